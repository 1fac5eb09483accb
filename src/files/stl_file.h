#pragma once

// The export of a structure's model as a binary STL file: an 80-byte header, a little-endian triangle count and
// one 50-byte record per triangle (facet normal, three corners, a zero attribute word). It exports what the
// COLLADA export does, through the same decisions and meshes, every mesh turned into triangles; lines (polyhedron
// edges, principal axes) have no area and are left out.
#include "files/collada_file.h"
#include "files/framework_file.h"

#include <QByteArray>
#include <QString>

class CQNCOLLADAFile::CQNSTLFile : public CFile {
public:
    static constexpr int kHeaderSize = 80;
    static constexpr int kRecordSize = 50;

    // The exporter's structure must be set; its plot centre becomes the origin of the file.
    explicit CQNSTLFile(CQNCOLLADAFile* exporter);
    ~CQNSTLFile() override;

    // Writes the file. The file is written beside the target and takes its place only when complete: a failed
    // open or write throws CQNXMFC and leaves what was at the path as it was. A model too large to export throws
    // CQNXFileExportTooLarge before the file is opened.
    void WriteModel(StructureRec* structure, const QString& path);

    uint32_t TriangleCount() const { return triangleCount_; }

private:
    void Facet(const Vector3& normal, const Vector3& a, const Vector3& b, const Vector3& c);
    void FlushRecords();
    void Advance(float step);

    void WriteAtoms();
    void WriteBonds();
    void WritePolyhedra();
    void WriteSurfaces();
    void WriteUnitCell();
    void WriteVectors();
    // The side quads and caps of the cylinder's segments k = first, first + every ...; side quads take the
    // weighted normals of bonds when `weighted`, else the mean of their two sides.
    void CylinderFacets(const ExportMeshRec& cylinder, int first, int every, bool weighted);
    void EllipsoidFacets(const ExportMeshRec& mesh);
    void FanFacets(const ExportMeshRec& mesh, size_t at, int corners, const Vector3& normal);

    CQNCOLLADAFile* exporter_;
    StructureRec* structure_ = nullptr;
    uint32_t triangleCount_ = 0;
    float centre_[3] = {};
    float progressValue_ = 0;
    QByteArray records_;
    ExportMeshRec mesh_;
    ExportDecorationsRec decorations_;
};
