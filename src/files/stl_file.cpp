/*
 * Turns a structure's model into STL triangles, taking the geometry and the choice of what to draw
 * from the exporter and adding only the split into triangles and the byte layout. WriteModel
 * drives the run: it has the exporter build its lists, opens the file, writes the header and a
 * zero count, then calls the Write methods one after another. Those fetch meshes and pass each
 * triangle to Facet, which appends a record to records_ and counts it. The last records must be
 * flushed before the count is filled in, because Seek and Write know nothing of buffered records.
 */
#include "files/stl_file.h"

#include "core/exception.h"
#include "core/status.h"
#include "model/float3.h"

#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kWritingStl = 6628;
// Readers take a header that starts with "solid" for a text file; this one never does.
constexpr char kHeaderText[] = "VelmoraWorks STL file";
// Records are gathered and written in blocks of this size.
constexpr int kRecordBlock = 64 * 1024;

// The value is copied byte by byte, so `out` need not be aligned: the second record of a block
// starts at byte 50, which is no multiple of 4. `out` is a reference and is left just past the
// value, which lets calls be chained.
void PutFloat(char*& out, float value)
{
    qToLittleEndian(value, out);
    out += 4;
}

void PutPoint(char*& out, const Vector3& p)
{
    PutFloat(out, p.x);
    PutFloat(out, p.y);
    PutFloat(out, p.z);
}

} // namespace

CQNCOLLADAFile::CQNSTLFile::CQNSTLFile(CQNCOLLADAFile* exporter)
    : exporter_(exporter)
{
    // Without an exporter or a structure the centre stays at zero. WriteModel takes the centre
    // again from the structure it is given, so this copy matters only until then.
    if (exporter_ && exporter_->Structure())
        std::copy(exporter_->Structure()->plotCentre, exporter_->Structure()->plotCentre + 3, centre_);
}

CQNCOLLADAFile::CQNSTLFile::~CQNSTLFile() = default;

void CQNCOLLADAFile::CQNSTLFile::Facet(const Vector3& normal, const Vector3& a, const Vector3& b, const Vector3& c)
{
    // Corners are moved so that the plot centre becomes the origin; the normal is a direction and
    // must not be moved.
    const Vector3 shift = ToVector3(centre_);
    const qsizetype at = records_.size();
    records_.resize(at + kRecordSize);
    char* out = records_.data() + at;
    PutPoint(out, normal);
    PutPoint(out, a - shift);
    PutPoint(out, b - shift);
    PutPoint(out, c - shift);
    // Twelve floats fill 48 bytes, and these two zero bytes complete the 50 of kRecordSize.
    out[0] = out[1] = 0;
    ++triangleCount_;
    // Tested only after a whole record, so no record is split between two writes: 1310 records
    // make 65500 bytes, and the 1311th brings the block to 65550 and over the limit.
    if (records_.size() >= kRecordBlock)
        FlushRecords();
}

void CQNCOLLADAFile::CQNSTLFile::FlushRecords()
{
    // When Write throws, the records stay in the buffer; the handlers in WriteModel clear them so
    // that they cannot leak into a later export.
    if (!records_.isEmpty())
        Write(records_.constData(), uint32_t(records_.size()));
    records_.clear();
}

void CQNCOLLADAFile::CQNSTLFile::Advance(float step)
{
    progressValue_ += step;
    StatusSetValue(progressValue_);
}

void CQNCOLLADAFile::CQNSTLFile::WriteModel(StructureRec* structure, const QString& path)
{
    auto fail = [&](CFileException* failure) {
        // Calls made since the failure, Abort among them, may have changed errno, so it is set
        // again from the failure itself before the exception is built.
        errno = failure->SystemError();
        throw CQNXMFC(failure, kExceptionMessage, 86, true);
    };
    structure_ = structure;
    exporter_->SetStructure(structure);
    std::copy(structure->plotCentre, structure->plotCentre + 3, centre_);
    // The exporter's own lists, so that its decisions (stick ends and joints) see the bonds exported here.
    exporter_->BuildExportLists();
    // Has to stay ahead of Open: a model refused here has touched no file, and nothing needs to be
    // aborted.
    exporter_->CheckExportSize();

    // Truncating: CFile writes the new file beside the old one and puts it in place on Close.
    CFileException openError(path, 0);
    // The error is copied to the heap because its pointer travels on in the thrown exception,
    // while openError ends with this function.
    if (!Open(path, typeBinary | modeCreate | modeWrite, &openError))
        fail(new CFileException(openError));

    try {
        CProgress<float> progress(kWritingStl, 0.0f, 0.0f, 100.0f);
        progressValue_ = 0;
        // The array starts zeroed and the text is copied without its terminator, so the rest of
        // the 80 bytes is zero.
        char header[kHeaderSize] = {};
        std::memcpy(header, kHeaderText, sizeof kHeaderText - 1);
        Write(header, kHeaderSize);
        // The number of triangles is known only after the last part is written, so four zero bytes
        // hold its place here, at offset 80.
        const uint64_t countAt = GetPosition();
        triangleCount_ = 0;
        const char zero[4] = {};
        Write(zero, 4);
        records_.reserve(kRecordBlock + kRecordSize);

        WriteAtoms();
        // Each part steps the bar by its share and then sets a fixed end mark, which absorbs
        // rounding and covers a part that had nothing to step through.
        StatusSetValue(progressValue_ = 25);
        WriteBonds();
        StatusSetValue(progressValue_ = 50);
        WritePolyhedra();
        StatusSetValue(progressValue_ = 70);
        WriteSurfaces();
        StatusSetValue(progressValue_ = 80);
        WriteUnitCell();
        StatusSetValue(progressValue_ = 90);
        WriteVectors();
        FlushRecords();

        Seek(int64_t(countAt), begin);
        char count[4];
        qToLittleEndian(triangleCount_, count);
        Write(count, 4);
        Seek(0, end);
        Close();
    } catch (CFileException* failure) {
        // The buffer is emptied and the file given up before `fail`, because `fail` throws and
        // nothing after it would run.
        records_.clear();
        Abort();
        fail(failure);
    } catch (...) {
        records_.clear();
        Abort();
        throw;
    }
}

void CQNCOLLADAFile::CQNSTLFile::EllipsoidFacets(const ExportMeshRec& mesh)
{
    // Indices are taken three at a time, and an incomplete group at the end is passed over. A
    // record has room for one normal, so it gets the mean of the three corner normals.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        const Vector3 normal = (mesh.normals[size_t(i0)] + mesh.normals[size_t(i1)] + mesh.normals[size_t(i2)]) / 3.0f;
        Facet(normal, mesh.positions[size_t(i0)], mesh.positions[size_t(i1)], mesh.positions[size_t(i2)]);
    }
}

void CQNCOLLADAFile::CQNSTLFile::FanFacets(const ExportMeshRec& mesh, size_t at, int corners, const Vector3& normal)
{
    // `at` is a position in mesh.indices, not in mesh.positions. The polygon is split around its
    // first corner, which suits convex faces: five corners give (0,1,2), (0,2,3) and (0,3,4), and
    // fewer than three give nothing.
    const Vector3& first = mesh.positions[size_t(mesh.indices[at])];
    for (int t = 1; t + 1 < corners; ++t)
        Facet(normal, first, mesh.positions[size_t(mesh.indices[at + size_t(t)])],
            mesh.positions[size_t(mesh.indices[at + size_t(t + 1)])]);
}

void CQNCOLLADAFile::CQNSTLFile::CylinderFacets(const ExportMeshRec& cylinder, int first, int every, bool weighted)
{
    const int n = cylinder.sides, m = cylinder.segments;
    const size_t normals = cylinder.normals.size();
    for (int k = first; k < m; k += every) {
        for (int i = 0; i < n; ++i) {
            // Quads are stored segment by segment, four indices each: with n = 8, quad 3 of
            // segment 2 starts at 4 * (2 * 8 + 3) = 76.
            const int* q = &cylinder.indices[size_t(4 * (k * n + i))];
            const Vector3& ni = cylinder.normals[size_t(i)];
            const Vector3& nj = cylinder.normals[size_t((i + 1) % n)];
            const Vector3& p0 = cylinder.positions[size_t(q[0])];
            const Vector3& p1 = cylinder.positions[size_t(q[1])];
            const Vector3& p2 = cylinder.positions[size_t(q[2])];
            const Vector3& p3 = cylinder.positions[size_t(q[3])];
            if (weighted) {
                // The weights count corners per side: the first triangle is taken to have one
                // corner on side i and two on the next side, the second triangle the reverse.
                Facet((ni + nj * 2.0f) / 3.0f, p0, p1, p2);
                Facet((ni * 2.0f + nj) / 3.0f, p0, p2, p3);
            } else {
                Facet((ni + nj) / 2.0f, p0, p1, p2);
                Facet((ni + nj) / 2.0f, p0, p2, p3);
            }
        }
        // All side quads come first, then two caps of n corners for each segment: with n = 8, m =
        // 6 and k = 2 the caps start at 192 + 32 = 224 and at 232. Every segment's caps share the
        // last two normals.
        const size_t caps = size_t(4 * n * m + 2 * n * k);
        FanFacets(cylinder, caps, n, cylinder.normals[normals - 2]);
        FanFacets(cylinder, caps + size_t(n), n, cylinder.normals[normals - 1]);
    }
}

void CQNCOLLADAFile::CQNSTLFile::WriteAtoms()
{
    const float step = structure_->numSites > 0 ? 25.0f / float(structure_->numSites) : 0;
    exporter_->ForEachExportedAtom([&](int) { Advance(step); },
        [&](int atom) {
            ExportShapeRec shape;
            exporter_->AtomShape(atom, shape);
            exporter_->BuildEllipsoidMesh(shape, mesh_);
            EllipsoidFacets(mesh_);
            exporter_->BuildEllipsoidDecorations(atom, shape, decorations_);
            // Runs on across all three traces, because ribbonNormals is one list with a normal per
            // quad while the corner lists are separate.
            int quad = 0;
            for (int t = 0; t < 3; ++t) {
                const ExportPoints& points = decorations_.traces[t];
                const std::vector<int>& corners = decorations_.traceQuads[t];
                for (size_t k = 0; k + 3 < corners.size(); k += 4, ++quad) {
                    const Vector3& normal = decorations_.ribbonNormals[size_t(quad)];
                    const Vector3 &a = points[size_t(corners[k])], &b = points[size_t(corners[k + 1])];
                    const Vector3 &c = points[size_t(corners[k + 2])], &d = points[size_t(corners[k + 3])];
                    Facet(normal, a, b, c);
                    Facet(normal, a, c, d);
                }
            }
        });
}

void CQNCOLLADAFile::CQNSTLFile::WriteBonds()
{
    const ExportBondSet& bonds = exporter_->Bonds();
    const float step = bonds.empty() ? 0 : 25.0f / float(bonds.size());
    for (const ExportBondRec& bond : bonds) {
        exporter_->BuildCylinderMesh(bond.radiusA, ToVector3(bond.posA), ToVector3(bond.posB), bond.radiusB,
            bond.radius, bond.segments, mesh_, true);
        // The halves alternate along the cylinder: with a HalfCount of 2, half 0 takes segments 0,
        // 2, 4 and half 1 takes 1, 3, 5. A half that does not exist leaves its segments out.
        for (int h = 0; h < bond.HalfCount(); ++h)
            if (bond.HalfExists(h))
                CylinderFacets(mesh_, h, bond.HalfCount(), true);
        Advance(step);
    }
}

void CQNCOLLADAFile::CQNSTLFile::WritePolyhedra()
{
    const std::vector<int>& centres = exporter_->PolyCentres();
    const float step = centres.empty() ? 0 : 20.0f / float(centres.size());
    for (int centre : centres) {
        // Stepped before the tests below, so that centres which are skipped still move the bar.
        Advance(step);
        if (!exporter_->PolyFaceColor(centre, nullptr) || !exporter_->BuildPolyhedronMesh(centre, mesh_))
            continue;
        const bool single = structure_->atoms[centre].polyPtr->nFaces == 1;
        if (single && mesh_.faceSizes.size() == 2) {
            // Each front triangle is followed by its back copy.
            const int k = mesh_.faceSizes[0];
            const auto corner = [&](int i) { return mesh_.positions[size_t(mesh_.indices[size_t(i)])]; };
            for (int t = 0; t + 2 < k; ++t) {
                Facet(mesh_.normals[0], corner(0), corner(t + 1), corner(t + 2));
                Facet(-mesh_.normals[0], corner(0), corner(t + 2), corner(t + 1));
            }
            continue;
        }
        // Face corners lie end to end in mesh_.indices, so the start of a face is the sum of the
        // sizes before it: sizes 3, 4, 3 start at 0, 3 and 7.
        size_t at = 0;
        for (size_t face = 0; face < mesh_.faceSizes.size(); ++face) {
            FanFacets(mesh_, at, mesh_.faceSizes[face], mesh_.normals[face]);
            at += size_t(mesh_.faceSizes[face]);
        }
    }
}

void CQNCOLLADAFile::CQNSTLFile::WriteSurfaces()
{
    const float step = structure_->numSites > 0 ? 10.0f / float(structure_->numSites) : 0;
    exporter_->ForEachSurfaceAtom([&](int) { Advance(step); },
        [&](int atom) {
            ExportShapeRec shape;
            exporter_->SurfaceShape(atom, shape);
            exporter_->BuildEllipsoidMesh(shape, mesh_);
            EllipsoidFacets(mesh_);
        });
}

void CQNCOLLADAFile::CQNSTLFile::WriteUnitCell()
{
    if (!structure_->display.showUnitCell)
        return;
    std::vector<ExportMeshRec> edges;
    exporter_->BuildUnitCellMesh(structure_->display.unitCellLineWidth, edges);
    // Broken lines come from leaving out every second segment of the same mesh, so segments 0, 2,
    // 4 are written.
    const int every = structure_->display.unitCellSolidLines ? 1 : 2;
    for (const ExportMeshRec& edge : edges)
        CylinderFacets(edge, 0, every, false);
}

void CQNCOLLADAFile::CQNSTLFile::WriteVectors()
{
    for (int vector : exporter_->ExportVectors()) {
        int k = 0, c = 0;
        if (!exporter_->BuildVectorMesh(vector, mesh_, k, c))
            continue;
        // The shaft: side quads with the mean of their sides' normals, then its two caps.
        for (int i = 0; i < k; ++i) {
            // The mesh holds k side quads, two caps of k corners, c head triangles and the head's
            // base, in that order. With k = 8 the caps start at indices 32 and 40 and the head at
            // 48.
            const int* q = &mesh_.indices[size_t(4 * i)];
            const Vector3 normal = (mesh_.normals[size_t(i)] + mesh_.normals[size_t((i + 1) % k)]) / 2.0f;
            Facet(normal, mesh_.positions[size_t(q[0])], mesh_.positions[size_t(q[1])], mesh_.positions[size_t(q[2])]);
            Facet(normal, mesh_.positions[size_t(q[0])], mesh_.positions[size_t(q[2])], mesh_.positions[size_t(q[3])]);
        }
        FanFacets(mesh_, size_t(4 * k), k, mesh_.normals[size_t(k)]);
        FanFacets(mesh_, size_t(5 * k), k, mesh_.normals[size_t(k + 1)]);
        // The head: its sides with the mean of the two base corners' radial normals and the axis, then its base.
        const size_t head = size_t(6 * k);
        // Normals follow their own order: k sides, two caps, the axis, then the c radial ones,
        // with the base's last. With k = 8 the axis is normal 10 and the radial ones start at 11.
        const int axis = k + 2;
        for (int t = 0; t < c; ++t) {
            const int* tri = &mesh_.indices[head + size_t(3 * t)];
            const Vector3 normal = (mesh_.normals[size_t(axis + 1 + t)] + mesh_.normals[size_t(axis + 1 + (t + 1) % c)]
                                       + mesh_.normals[size_t(axis)])
                / 3.0f;
            Facet(normal, mesh_.positions[size_t(tri[0])], mesh_.positions[size_t(tri[1])],
                mesh_.positions[size_t(tri[2])]);
        }
        FanFacets(mesh_, head + size_t(3 * c), c, mesh_.normals.back());
    }
}
