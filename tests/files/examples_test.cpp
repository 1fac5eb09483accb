// The example documents shipped in examples/ open through the reader and rebuild into bonded models.
#include "files/document_test_support.h"

#include "model/structure_rec.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One row of expectations per example; molecule also selects the file type used for reading.
struct ExampleCase {
    const char* file;
    bool molecule;
    int sites;
    bool ellipsoids;
    int model;
    int firstSiteCN; // what chemistry says of the first site
};

// A bond is counted at both of its atoms, hence the halving: 60 visible atoms with 3 bonds each
// give 180 / 2 = 90. Hidden atoms add nothing.
int CountBonds(const StructureRec& s)
{
    int bonds = 0;
    for (int i = 0; i < s.numAtoms; ++i)
        bonds += s.atoms[i].visible ? s.atoms[i].numBonds : 0;
    return bonds / 2;
}

TEST(Examples, EachOpensAndRebuilds)
{
    const ExampleCase cases[] = {
        {"RockSalt.qndf", false, 2, false, 1, 6},
        {"Rutile.qndf", false, 2, false, 3, 6},
        {"Quartz.qndf", false, 2, false, 1, 4},
        {"Calcite.qndf", false, 3, false, 1, 6},
        {"RutileEllipsoids.qndf", false, 2, true, 6, 6},
        {"Benzene.qnmf", true, 12, false, 1, 3},
        {"Welcome.qnmf", true, 60, false, 1, 3},
    };
    const QDir folder(QStringLiteral(LUMENIC_SOURCE_DIR "/examples"));
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh record for each example keeps one document's contents from satisfying the checks
        // of the next.
        StructureRec s;
        CQNCrystalFile file(c.molecule ? 2 : 1);
        ASSERT_TRUE(file.Open(folder.filePath(QString::fromLatin1(c.file)), CFile::modeRead | CFile::typeBinary));
        // Opening and reading use ASSERT, so a failure here ends the whole test and the later
        // examples are not tried; the EXPECT checks below let the loop continue.
        ASSERT_TRUE(file.ReadDocument(&s, nullptr));
        EXPECT_EQ(file.WarningCount(), 0);
        EXPECT_EQ(file.WrittenOnWindows(), true);
        EXPECT_EQ(file.FormatLevel(), 9);
        EXPECT_EQ(s.isMolecule, c.molecule ? 1 : 0);
        EXPECT_EQ(s.numSites, c.sites);
        EXPECT_EQ(s.hasADP, c.ellipsoids ? 1 : 0);
        EXPECT_EQ(s.model, c.model);
        // Nothing here calls a rebuild, so atoms and bonds can only be present if ReadDocument
        // generated them.
        EXPECT_GT(s.numAtoms, 0);
        EXPECT_GT(CountBonds(s), 0);
        EXPECT_EQ(s.sites[0].CN, c.firstSiteCN);
        // Each atom's sphere is an index into the structure's spheres, so it must lie from 0 to
        // numSpheres - 1.
        for (int i = 0; i < s.numAtoms; ++i)
            ASSERT_TRUE(s.atoms[i].sphere >= 0 && s.atoms[i].sphere < s.numSpheres);
    }
}

// The rutile example is drawn as polyhedra: its titanium atoms carry their octahedra.
TEST(Examples, RutileCarriesOctahedra)
{
    StructureRec s;
    CQNCrystalFile file(1);
    ASSERT_TRUE(file.Open(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf"), CFile::modeRead));
    ASSERT_TRUE(file.ReadDocument(&s, nullptr));
    int octahedra = 0;
    // The null test comes first because an atom may have no polyhedron; six vertices identify an
    // octahedron here.
    for (int i = 0; i < s.numAtoms; ++i)
        octahedra += s.atoms[i].polyPtr && s.atoms[i].polyPtr->nVert == 6 ? 1 : 0;
    EXPECT_GT(octahedra, 0);
}

// The welcome molecule is buckminsterfullerene: 60 carbon atoms with three bonds each.
TEST(Examples, WelcomeMoleculeIsFullerene)
{
    StructureRec s;
    CQNCrystalFile file(2);
    ASSERT_TRUE(file.Open(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Welcome.qnmf"), CFile::modeRead));
    ASSERT_TRUE(file.ReadDocument(&s, nullptr));
    // With the count fixed at 60, the loop can't pass by running over an empty or partial atom
    // list.
    ASSERT_EQ(s.numAtoms, 60);
    for (int i = 0; i < s.numAtoms; ++i)
        EXPECT_EQ(s.atoms[i].numBonds, 3) << i;
}

} // namespace
