// Native documents written and read back: every stored field survives, the repairs of the reader, and damaged
// documents refused without touching the structure already open.
#include "files/document_test_support.h"
#include "files/file_exceptions.h"
#include "files/legacy_crystal_file.h"
#include "files/native_records.h"

#include "core/element.h"
#include "core/version_utils.h"
#include "model/model_style.h"
#include "model/structure_rec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace doctest;
using filetest::TempFolder;

namespace {

// Sets the alpha byte because the format brings colours back opaque. A fixture colour with alpha 0
// would differ after the round trip although nothing was lost.
QNGraphics::CColor Opaque(uint32_t rgb)
{
    return QNGraphics::CColor(0xFF000000u | rgb);
}

// Rock salt in F m -3 m with one cell of atoms stored by hand, and everything a crystal document can carry:
// displacement parameters, uncertainties, a lattice plane, a polyhedron, a vector, a custom bond.
void MakeCrystal(StructureRec& s)
{
    // The fixture gives neighbouring fields different values wherever it can, so two fields
    // swapped or skipped by the writer or the reader show up in ExpectSameStructure. A field left
    // at its default would compare equal even if it were never stored.
    s.isMolecule = 0;
    s.a = s.b = s.c = 5.64f;
    SetMetric(s);
    ASSERT_TRUE(ParseSpaceGroupSymbol(QStringLiteral("F m -3 m"), 0, 90, 90, 90, 0, s.spacegroup));
    // Indices 0, 4 and 8 are the diagonal of the 3 x 3 matrix, so the orientation is the identity
    // scaled by the cell edge.
    for (int i = 0; i < 9; ++i)
        s.orientation[i] = (i % 4 == 0) ? 5.64f : 0.0f;
    s.viewDirection[2] = -1.0f / 5.64f; // the negated third column of the orientation's inverse
    s.range[1] = s.range[3] = s.range[5] = 1.0f;
    // Four sodium and four chlorine atoms; the sites' atom ranges and the atom array below have to
    // add up to the same eight.
    s.numAtomsInCell = 8;
    std::fill_n(s.numCells, 3, 1);
    s.model = ModelCodeOf(ModelStyle::SpaceFilling);
    s.maxDim = 9.5f;
    s.plotCentre[0] = 1.5f;
    s.plotScale = 40.0f;
    s.viewWidth = 640;
    s.viewHeight = 480;
    DistinctDisplaySettings(s);

    s.numSpheres = 2;
    s.spheres = NewSphereArray(2);
    s.spheres[0].element = QNTypes::CQNElement(QStringLiteral("Na"));
    s.spheres[0].radius = 1.02f;
    s.spheres[0].color = Opaque(0xAB47BC);
    s.spheres[0].style = 14;
    s.spheres[1].element = QNTypes::CQNElement(QStringLiteral("Cl"));
    s.spheres[1].radius = 1.81f;
    s.spheres[1].color = Opaque(0x66BB6A);
    s.spheres[1].style = 3;

    AddSite(s, "Na1", "Na", 0, 0, 0, 0);
    AddSite(s, "Cl1", "Cl", 0.5f, 0.5f, 0.5f, 1);
    // Atom ranges include both ends: 0 to 3 here and 4 to 7 for the second site, four atoms each.
    // The loop that fills the atoms assigns sites by the same split.
    s.sites[0].firstAtom = 0;
    s.sites[0].lastAtom = 3;
    s.sites[0].numInCell = 4;
    s.sites[0].CN = 6;
    s.sites[0].pstyl = 4;
    s.sites[1].firstAtom = 4;
    s.sites[1].lastAtom = 7;
    s.sites[1].numInCell = 4;
    s.sites[1].CN = 6;
    s.sites[1].pstyl = -1; // no polyhedron: its atoms must stay drawn in the polyhedral model
    s.sites[1].elements[1] = QNTypes::CQNElement(QStringLiteral("Br"));
    // The shares add up to 1, and both are exact in binary, as the comparison for equality
    // requires of nothing but the stored bits.
    s.sites[1].occupancies[0] = 0.75f;
    s.sites[1].occupancies[1] = 0.25f;
    s.sites[1].atomStyle = 2;

    s.hasADP = 1;
    s.hasCoordSU = 1;
    for (int i = 0; i < 2; ++i) {
        SiteRec& site = s.sites[i];
        site.adpType = 2;
        site.ellipsoidStyle = 5 + i;
        site.Uiso = 0.01f * float(i + 1);
        // A symmetric matrix, with each off-diagonal value appearing twice: 0.002 at 1 and 3,
        // 0.003 at 2 and 6, 0.004 at 5 and 7. The six distinct values would reveal a mixed-up
        // order.
        const float u[9] = {0.011f, 0.002f, 0.003f, 0.002f, 0.012f, 0.004f, 0.003f, 0.004f, 0.013f};
        std::copy_n(u, 9, site.U);
        site.fractSU[0] = 0.001f * float(i + 1);
        site.fractSU[2] = 0.003f;
    }
    s.sites[1].ellipsoidAsSphere = 1;
    for (int i = 0; i < 6; ++i)
        s.cellSU[i] = 0.001f * float(i + 1);

    const float fcc[4][3] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
    int made = 0;
    // The number of atoms comes back through the last argument, and numAtoms is taken from it.
    s.atoms = NewAtomArray(8, 0, 0, 0, made);
    s.numAtoms = made;
    for (int i = 0; i < 8; ++i) {
        AtomRec& atom = s.atoms[i];
        atom.site = i < 4 ? 0 : 1;
        // Works because each site uses the sphere with its own index.
        atom.sphere = atom.site;
        for (int k = 0; k < 3; ++k) {
            // Chlorine sits half a cell further along each axis. Taking off the floor brings the
            // result back below 1: atom 5 starts at (0.5, 0.5, 0), moves to (1, 1, 0.5) and ends
            // at (0, 0, 0.5).
            atom.fract[k] = fcc[i % 4][k] + (i < 4 ? 0.0f : 0.5f);
            atom.fract[k] -= std::floor(atom.fract[k]);
            for (int p = 0; p < 3; ++p)
                atom.ellipsoidAxes[3 * p + k] = atom.fract[k] + (p == k ? 0.05f : 0.0f);
        }
        // Comes after the loop over k, when all three fractional coordinates are final.
        SetView(s, atom);
    }
    s.atoms[1].selected = 1;
    s.atoms[2].labelShown = 1;
    s.atoms[3].visible = 0;
    // Goes with the entry in the vector list further down, which names atom 0.
    s.atoms[0].hasVectors = 1;
    // Bonds are listed per atom and not mirrored: atom 0 names 4, 5 and 6, but only atom 4 names 0
    // in return. A reader that completed or pruned the lists would be caught.
    for (const int j : {4, 5, 6})
        AddBondToAtom(s.atoms[0], j);
    AddBondToAtom(s.atoms[4], 0);
    PolyhedronRec* poly = NewPolyhedron(1);
    poly->centreAtom = 0;
    poly->style = 4;
    poly->nVert = 3;
    poly->Faces()[0].numVertices = 3;
    // Vertices are indices into the atom array, here the three chlorine atoms bonded to the
    // centre.
    poly->Faces()[0].vertices = new int32_t[3]{4, 5, 6};
    s.atoms[0].polyPtr = poly;

    s.numBondSpecs = 1;
    s.bondSpecs[0].elementFrom = QNTypes::CQNElement(QStringLiteral("Na"));
    s.bondSpecs[0].elementTo = QNTypes::CQNElement(QStringLiteral("Cl"));
    s.bondSpecs[0].Bmin = 0.5f;
    s.bondSpecs[0].Bmax = 3.0f;
    s.bondSpecs[0].style = 2;
    s.bondSpecs[0].color1 = Opaque(0x123456);
    s.bondSpecs[0].color2 = Opaque(0x654321);

    s.numCustomBonds = 1;
    s.customBonds = NewCustomBondArray(1);
    // The three integers differ from each other, and so do the two colours, so an exchange of ends
    // or colours can't go unnoticed.
    s.customBonds[0] = CustomBondRec{1, 7, 3, Opaque(0x010203), Opaque(0x040506)};
    s.numVectors = 1;
    s.vectors = NewVectorArray(1);
    s.vectors[0].atom = 0;
    s.vectors[0].color = Opaque(0xFF0000);
    s.vectors[0].UVW[2] = 1.5f;
    s.vectors[0].selected = 1;
    s.vectors[0].style = 2;

    s.showLatticePlane = 1;
    // Deliberately not of unit length: it is compared exactly, so a reader that normalised it to 1
    // would fail.
    s.planeFaceNormal[1] = 2.0f;
    s.planePivot[0] = 0.25f;
    s.latticePlane.normalFract[0] = 1.0f;
    s.latticePlane.normalView[2] = 1.0f;
    // One negative and one positive value, so a lost sign is seen as well as a swap.
    s.latticePlane.storedValues[0] = -3;
    s.latticePlane.storedValues[1] = 7;
    s.numPlaneVertices = 3;
    for (int v = 0; v < 3; ++v) {
        s.latticePlane.vertices[v].fract[v] = 1.0f;
        s.latticePlane.vertices[v].view[v] = 5.64f;
        // Gives 0, -10, -20 across and 0, 20, 40 down, which also takes negative pixel positions
        // through the file.
        s.latticePlane.vertices[v].pixelX = -10 * v;
        s.latticePlane.vertices[v].pixelY = 20 * v;
    }
}

// The fields the format does not store: they come back as a new structure has them, or are derived again.
void TakeUnstoredFields(const StructureRec& read, StructureRec& expected)
{
    // Copies from what was read into the expectation, so the settings can then be compared as a
    // whole. A display field not copied here has to survive the round trip; adding one to this
    // list takes it out of the test.
    DisplaySettingsRec& d = expected.display;
    const DisplaySettingsRec& r = read.display;
    d.atomStyle = r.atomStyle;
    d.ellipsoidStyle = r.ellipsoidStyle;
    d.ellipsoidScale = r.ellipsoidScale;
    d.polyStyle = r.polyStyle;
    d.stickCentreRadFrac = r.stickCentreRadFrac;
    std::copy_n(r.axisColor, 3, d.axisColor);
}

// Compares floats for equality, because values stored as they stand must come back bit for bit.
// Counts are asserted before the loops over them, since a shorter array on either side would be
// read past its end. A failed assertion leaves only this function, and the calling test carries on
// after it.
void ExpectSameStructure(const StructureRec& expected, const StructureRec& read)
{
    EXPECT_EQ(read.isMolecule, expected.isMolecule);
    EXPECT_EQ(read.hasADP, expected.hasADP);
    EXPECT_EQ(read.hasCoordSU, expected.hasCoordSU);
    EXPECT_EQ(read.showLatticePlane, expected.showLatticePlane);
    EXPECT_EQ(read.overlaySurface, expected.overlaySurface);
    EXPECT_EQ(read.model, expected.model);
    EXPECT_EQ(read.maxDim, expected.maxDim);
    EXPECT_EQ(read.plotScale, expected.plotScale);
    EXPECT_EQ(read.viewWidth, expected.viewWidth);
    EXPECT_EQ(read.viewHeight, expected.viewHeight);
    EXPECT_TRUE(std::equal(read.plotCentre, read.plotCentre + 3, expected.plotCentre));
    // Walks the six cell parameters through pointers to members, so one check serves them all.
    for (const auto field : {&StructureRec::a, &StructureRec::b, &StructureRec::c, &StructureRec::alpha,
             &StructureRec::beta, &StructureRec::gamma})
        EXPECT_EQ(read.*field, expected.*field);
    EXPECT_TRUE(std::equal(read.metricTensor, read.metricTensor + 9, expected.metricTensor));
    EXPECT_TRUE(std::equal(read.cellSU, read.cellSU + 6, expected.cellSU));
    EXPECT_TRUE(std::equal(read.orientation, read.orientation + 9, expected.orientation));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(read.viewDirection[i], expected.viewDirection[i], 1e-6);
    EXPECT_TRUE(std::equal(read.range, read.range + 6, expected.range));
    EXPECT_TRUE(std::equal(read.numCells, read.numCells + 3, expected.numCells));
    EXPECT_EQ(read.numAtomsInCell, expected.numAtomsInCell);
    EXPECT_TRUE(read.spacegroup == expected.spacegroup);
    EXPECT_TRUE(std::equal(read.originShift, read.originShift + 3, expected.originShift));
    // Compared only where the expected structure shows a plane; otherwise its fields say nothing
    // about the round trip. Uncertainties and displacement parameters are treated alike below,
    // each under its own flag.
    if (expected.showLatticePlane) {
        EXPECT_TRUE(std::equal(read.planeFaceNormal, read.planeFaceNormal + 3, expected.planeFaceNormal));
        EXPECT_TRUE(std::equal(read.planePivot, read.planePivot + 3, expected.planePivot));
        EXPECT_EQ(read.numPlaneVertices, expected.numPlaneVertices);
        const LatticePlaneRec& p = read.latticePlane;
        const LatticePlaneRec& q = expected.latticePlane;
        EXPECT_TRUE(std::equal(p.normalFract, p.normalFract + 3, q.normalFract));
        EXPECT_TRUE(std::equal(p.normalView, p.normalView + 3, q.normalView));
        EXPECT_TRUE(std::equal(p.storedValues, p.storedValues + 2, q.storedValues));
        for (int v = 0; v < expected.numPlaneVertices; ++v) {
            EXPECT_TRUE(std::equal(p.vertices[v].fract, p.vertices[v].fract + 3, q.vertices[v].fract));
            EXPECT_TRUE(std::equal(p.vertices[v].view, p.vertices[v].view + 3, q.vertices[v].view));
            EXPECT_EQ(p.vertices[v].pixelX, q.vertices[v].pixelX);
            EXPECT_EQ(p.vertices[v].pixelY, q.vertices[v].pixelY);
        }
    }

    // The expected structure is const, so its settings are copied into a fresh one that can take
    // over the unstored fields.
    StructureRec withDisplay;
    withDisplay.display = expected.display;
    TakeUnstoredFields(read, withDisplay);
    EXPECT_TRUE(read.display == withDisplay.display);

    ASSERT_EQ(read.numSites, expected.numSites);
    for (int i = 0; i < read.numSites; ++i) {
        SCOPED_TRACE(i);
        const SiteRec& r = read.sites[i];
        const SiteRec& e = expected.sites[i];
        EXPECT_TRUE(std::equal(r.elements, r.elements + 3, e.elements));
        EXPECT_TRUE(std::equal(r.occupancies, r.occupancies + 3, e.occupancies));
        EXPECT_EQ(r.sphere, e.sphere);
        EXPECT_EQ(r.pstyl, e.pstyl);
        EXPECT_EQ(r.atomStyle, e.atomStyle);
        EXPECT_EQ(r.label.GetText(), e.label.GetText());
        EXPECT_EQ(r.CN, e.CN);
        EXPECT_EQ(r.visible, e.visible);
        EXPECT_TRUE(std::equal(r.fract, r.fract + 3, e.fract));
        EXPECT_EQ(r.firstAtom, e.firstAtom);
        EXPECT_EQ(r.lastAtom, e.lastAtom);
        EXPECT_EQ(r.numInCell, e.numInCell);
        if (expected.hasCoordSU) {
            EXPECT_TRUE(std::equal(r.fractSU, r.fractSU + 3, e.fractSU));
        }
        if (expected.hasADP) {
            EXPECT_EQ(r.ellipsoidStyle, e.ellipsoidStyle);
            EXPECT_EQ(r.adpType, e.adpType);
            EXPECT_EQ(r.Uiso, e.Uiso);
            EXPECT_TRUE(std::equal(r.U, r.U + 9, e.U));
            EXPECT_EQ(r.ellipsoidAsSphere, e.ellipsoidAsSphere);
        }
    }
    ASSERT_EQ(read.numSpheres, expected.numSpheres);
    for (int i = 0; i < read.numSpheres; ++i) {
        EXPECT_EQ(read.spheres[i].element, expected.spheres[i].element);
        EXPECT_EQ(read.spheres[i].style, expected.spheres[i].style);
        EXPECT_EQ(read.spheres[i].radius, expected.spheres[i].radius);
        EXPECT_EQ(read.spheres[i].color.GetValue(), expected.spheres[i].color.GetValue());
    }
    ASSERT_EQ(read.numBondSpecs, expected.numBondSpecs);
    for (int i = 0; i < read.numBondSpecs; ++i) {
        const BondSpecRec& r = read.bondSpecs[i];
        const BondSpecRec& e = expected.bondSpecs[i];
        EXPECT_EQ(r.elementFrom, e.elementFrom);
        EXPECT_EQ(r.elementTo, e.elementTo);
        EXPECT_EQ(r.Bmin, e.Bmin);
        EXPECT_EQ(r.Bmax, e.Bmax);
        EXPECT_EQ(r.style, e.style);
        EXPECT_EQ(r.color1.GetValue(), e.color1.GetValue());
        EXPECT_EQ(r.color2.GetValue(), e.color2.GetValue());
    }
    ASSERT_EQ(read.numCustomBonds, expected.numCustomBonds);
    for (int i = 0; i < read.numCustomBonds; ++i) {
        const CustomBondRec& r = read.customBonds[i];
        const CustomBondRec& e = expected.customBonds[i];
        EXPECT_EQ(r.atomFrom, e.atomFrom);
        EXPECT_EQ(r.atomTo, e.atomTo);
        EXPECT_EQ(r.style, e.style);
        EXPECT_EQ(r.color1.GetValue(), e.color1.GetValue());
        EXPECT_EQ(r.color2.GetValue(), e.color2.GetValue());
    }
    ASSERT_EQ(read.numVectors, expected.numVectors);
    for (int i = 0; i < read.numVectors; ++i) {
        const VectorRec& r = read.vectors[i];
        const VectorRec& e = expected.vectors[i];
        EXPECT_EQ(r.atom, e.atom);
        EXPECT_EQ(r.color.GetValue(), e.color.GetValue());
        EXPECT_TRUE(std::equal(r.UVW, r.UVW + 3, e.UVW));
        EXPECT_EQ(r.selected, e.selected);
        EXPECT_EQ(r.style, e.style);
    }
    ASSERT_EQ(read.numAtoms, expected.numAtoms);
    for (int i = 0; i < read.numAtoms; ++i) {
        SCOPED_TRACE(i);
        const AtomRec& r = read.atoms[i];
        const AtomRec& e = expected.atoms[i];
        EXPECT_EQ(r.site, e.site);
        EXPECT_EQ(r.sphere, e.sphere);
        EXPECT_EQ(r.visible, e.visible);
        EXPECT_EQ(r.selected, e.selected);
        EXPECT_EQ(r.labelShown, e.labelShown);
        EXPECT_EQ(r.hasVectors, e.hasVectors);
        EXPECT_TRUE(std::equal(r.fract, r.fract + 3, e.fract));
        EXPECT_TRUE(std::equal(r.view, r.view + 3, e.view));
        if (expected.hasADP) {
            EXPECT_TRUE(std::equal(r.ellipsoidAxes, r.ellipsoidAxes + 9, e.ellipsoidAxes));
        }
        // The number of bonds must agree first, because it bounds the comparison of the two lists.
        ASSERT_EQ(r.numBonds, e.numBonds);
        EXPECT_TRUE(std::equal(r.bonds, r.bonds + r.numBonds, e.bonds));
        // Either both atoms have a polyhedron or neither has. Past this point a look at the
        // expected pointer is enough to follow both.
        ASSERT_EQ(r.polyPtr != nullptr, e.polyPtr != nullptr);
        if (e.polyPtr) {
            EXPECT_EQ(r.polyPtr->centreAtom, e.polyPtr->centreAtom);
            EXPECT_EQ(r.polyPtr->style, e.polyPtr->style);
            EXPECT_EQ(r.polyPtr->nVert, e.polyPtr->nVert);
            ASSERT_EQ(r.polyPtr->nFaces, e.polyPtr->nFaces);
            for (int f = 0; f < e.polyPtr->nFaces; ++f) {
                const PolyFaceRec& rf = r.polyPtr->Faces()[f];
                const PolyFaceRec& ef = e.polyPtr->Faces()[f];
                ASSERT_EQ(rf.numVertices, ef.numVertices);
                EXPECT_TRUE(std::equal(rf.vertices, rf.vertices + rf.numVertices, ef.vertices));
            }
        }
    }
}

TEST(DocumentRoundTrip, CrystalKeepsEveryStoredField)
{
    TempFolder folder;
    StructureRec original;
    MakeCrystal(original);
    const QString path = folder.path(QStringLiteral("salt.qndf"));
    WriteDocumentFile(path, original);

    StructureRec read;
    // An identity of its own for the receiving record; the check below that it isn't nil makes
    // sure the text was parsed, as a nil identity would make the later comparison prove little.
    const CUuid window(QStringLiteral("6f1d2c3b-0a9e-4d8c-b7a6-5e4f3a2b1c0d"));
    ASSERT_FALSE(window.IsNil());
    read.guid = window;
    ASSERT_NO_THROW(ReadDocumentFile(path, read));
    ExpectSameStructure(original, read);
    EXPECT_TRUE(read.guid == window); // the open record keeps its identity
    EXPECT_EQ(read.awaitingFirstPlot, 0);
    EXPECT_EQ(read.updatePending, 0);
}

// Colours are stored as red, green and blue: a colour with alpha comes back opaque.
TEST(DocumentRoundTrip, ColoursLoseTheirAlpha)
{
    TempFolder folder;
    StructureRec original;
    MakeCrystal(original);
    original.spheres[1].color = QNGraphics::CColor(0x8066BB6Au);
    const QString path = folder.path(QStringLiteral("alpha.qndf"));
    WriteDocumentFile(path, original);
    StructureRec read;
    ASSERT_NO_THROW(ReadDocumentFile(path, read));
    // Only the top byte changes, from 80 to FF; the red, green and blue parts stay 66BB6A.
    EXPECT_EQ(read.spheres[1].color.GetValue(), 0xFF66BB6Au);
}

TEST(DocumentRoundTrip, WrittenHeaderNamesThisProgram)
{
    TempFolder folder;
    StructureRec original;
    MakeCrystal(original);
    const QString path = folder.path(QStringLiteral("salt.qndf"));
    WriteDocumentFile(path, original);
    const QByteArray bytes = filetest::ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 32);
    EXPECT_EQ(bytes.left(4), QByteArray("QNDF"));
    // The header holds four bytes of magic and twelve of creator, so the platform is byte 16, the
    // level byte 17 and the version the ten bytes from 18.
    EXPECT_EQ(bytes.at(16), 'W');
    EXPECT_EQ(bytes.at(17), 9);
    const QByteArray version = bytes.mid(18, 10);
    uint32_t packed = 0;
    // Reading from constData() stops at the first zero, which drops the padding behind the version
    // text.
    ASSERT_TRUE(CUtils::ParseVersion(QString::fromLatin1(version.constData()).trimmed(), &packed));
    // A lower bound instead of an exact version, so the test still holds when the program's
    // version goes up.
    EXPECT_GE(packed, CUtils::PackVersion(1, 3, 6, u'd', 0));
}

} // namespace

// A full disc is the writer's to report, in the system's words; the caller hears only that the write failed.
TEST(DocumentWriter, AFullDiscIsReportedAndGivesFalse)
{
    StructureRec benzene;
    // The 2 goes with molecule documents in these tests; the file object that writes this
    // structure below is made with it too.
    ASSERT_NO_THROW(ReadDocumentFile(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Benzene.qnmf"), benzene, 2));
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("benzene.qnmf"));
    CQNCrystalFile file(2);
    std::vector<int> reportedAt;
    QString systemMessage;
    // The reporter runs while the exception is alive, so what the test needs is copied out: the
    // place it was reported from and, for the framework's own exception, the system's text.
    file.SetFailureReporter([&](CQNException& e) {
        reportedAt.push_back(e.Line());
        if (auto* framework = dynamic_cast<CQNXMFC*>(&e))
            systemMessage = framework->SystemMessage();
    });
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    // Starts as true, so the false expected below can only have come from WriteDocument.
    bool written = true;
    {
        // The limit is set only after the file is open and lasts just for this block, so it
        // strikes the writing itself and is gone before Abort().
        filetest::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        EXPECT_NO_THROW(written = file.WriteDocument(&benzene));
    }
    file.Abort();
    EXPECT_FALSE(written);
    // One element means one report: the failure must not be announced a second time on its way
    // out.
    EXPECT_EQ(reportedAt, std::vector<int>{1329});
    EXPECT_FALSE(systemMessage.isEmpty());
}

// A file object that was never opened is refused by the writer before anything else, at the writer's own line;
// one opened and not given a structure is refused by the record writer.
TEST(DocumentWriter, WritingToAFileNotOpenIsReportedWhereItWasFound)
{
    StructureRec benzene;
    ASSERT_NO_THROW(ReadDocumentFile(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Benzene.qnmf"), benzene, 2));
    TempFolder folder;
    const struct {
        const char* name;
        bool open;
        const StructureRec* source;
        int line;
    } cases[] = {
        {"never opened", false, &benzene, 1304},
        {"opened without a structure", true, nullptr, 2051},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQNCrystalFile file(2);
        // Declared inside the loop, so each case is judged by its own reports.
        std::vector<int> reportedAt;
        file.SetFailureReporter([&](CQNException& e) {
            // Both cases raise the same type, even with the file open and only the structure
            // absent. The number from Line() is what tells the two refusals apart.
            EXPECT_NE(dynamic_cast<CQNXFileNotOpen*>(&e), nullptr);
            reportedAt.push_back(e.Line());
        });
        if (c.open) {
            ASSERT_TRUE(file.Open(folder.path(QStringLiteral("benzene.qnmf")),
                CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        }
        EXPECT_FALSE(file.WriteDocument(c.source));
        EXPECT_EQ(reportedAt, std::vector<int>{c.line});
        // Also called on the file that was never opened, so Abort() has to cope with that state.
        file.Abort();
    }
}

// Only the native document among the file objects answers that it can be written.
TEST(DocumentWriter, TheNativeDocumentSaysItCanBeWritten)
{
    const CQNCrystalFile document(1);
    const CQNCrystalFilePreview preview(1);
    EXPECT_TRUE(document.CanRead());
    EXPECT_TRUE(document.CanWrite());
    EXPECT_TRUE(preview.CanRead());
    EXPECT_FALSE(preview.CanWrite());
}

// A document we write must open again: coordinates the reader would refuse are refused before anything is
// written, and the file already there stays as it was, with nothing left beside it.
TEST(DocumentWriter, UnreadableCoordinatesAreRefusedAndTheOldFileStays)
{
    StructureRec benzene;
    ASSERT_NO_THROW(ReadDocumentFile(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Benzene.qnmf"), benzene, 2));
    // The loop below changes atom 3, so there must be at least four.
    ASSERT_GT(benzene.numAtoms, 3);
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("benzene.qnmf"));
    WriteDocumentFile(path, benzene);
    const QByteArray before = filetest::ReadFileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    for (const float bad :
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0e30f, 1.5e6f}) {
        for (const bool inSite : {false, true}) {
            SCOPED_TRACE(testing::Message() << bad << (inSite ? " in a site" : " in an atom"));
            StructureRec broken;
            // The assignment has to give the copy arrays of its own. The same benzene is the
            // source for all eight rounds, and a shared array would carry one round's bad value
            // into the next.
            broken = benzene;
            (inSite ? broken.sites[2].fract : broken.atoms[3].fract)[1] = bad;
            CQNCrystalFile file(2);
            std::vector<int> refusedAt;
            file.SetFailureReporter([&](CQNException& e) {
                EXPECT_NE(dynamic_cast<CQNXFileUnsavableCoordinates*>(&e), nullptr);
                refusedAt.push_back(e.Line());
            });
            // Opened with modeCreate over the existing file, yet the old bytes are expected
            // afterwards: opening for writing must not empty the file at this path.
            ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
            EXPECT_FALSE(file.WriteDocument(&broken));
            // Told apart from a cell edge the reader refuses (3015).
            EXPECT_EQ(refusedAt, std::vector<int>{3016});
            file.Abort();
            EXPECT_EQ(filetest::ReadFileBytes(path), before);
            // Hidden files are counted as well, so a temporary file left beside the document would
            // make two.
            EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
    // The largest value the reader takes is written.
    StructureRec far;
    far = benzene;
    // Exactly representable as a float, so the writer and the reader see the limit itself and no
    // rounded neighbour. Both have to include it: a writer stricter than the reader would fail
    // here, and so would a reader stricter than the writer.
    far.atoms[3].fract[1] = 1.0e6f;
    WriteDocumentFile(path, far);
    StructureRec reopened;
    ASSERT_NO_THROW(ReadDocumentFile(path, reopened, 2));
}
