/*
 * Checks how sites get their colours, labels and order, and how atoms are added to a molecule.
 * SitesOf and Molecule build bare records by hand, and MakeCrystal supplies the crystals. The
 * tests run an operation on such a record and read the result straight from its arrays. Sites,
 * atoms and spheres refer to each other by index, so after a sort or an insertion the checks
 * follow these indices as well as the values.
 */
#include "crystal_fixture.h"
#include "failing_allocations.h"
#include "model/crystal_geometry.h"
#include "model/projection.h"
#include "model/site_appearance.h"

#include <set>

using namespace crystal_fixture;

namespace {

// Frees the sites the record already has before the new array takes their place. Only the first
// element of a site is set, so a test that needs labels, coordination numbers or occupancies fills
// them in afterwards.
void SitesOf(StructureRec& s, const std::vector<const char*>& elements)
{
    FreeSiteArray(&s);
    s.numSites = static_cast<int>(elements.size());
    s.sites = NewSiteArray(s.numSites);
    for (int i = 0; i < s.numSites; ++i)
        s.sites[i].elements[0] = QNTypes::CQNElement(QString::fromLatin1(elements[static_cast<size_t>(i)]));
}

// A molecule: one atom per site, atom i of site i.
void Molecule(StructureRec& s, const std::vector<const char*>& labels)
{
    s.isMolecule = 1;
    // Every site is carbon whatever its label says; a test that needs the O of O3 to be oxygen
    // sets the element itself.
    SitesOf(s, std::vector<const char*>(labels.size(), "C"));
    s.atoms = NewAtomArray(s.numSites, 0, 0, 0, s.numAtoms);
    for (int i = 0; i < s.numSites; ++i) {
        s.sites[i].label = QString::fromLatin1(labels[static_cast<size_t>(i)]);
        s.sites[i].firstAtom = s.sites[i].lastAtom = i;
        s.atoms[i].site = i;
        s.atoms[i].view[0] = static_cast<float>(i);
        s.atoms[i].fract[0] = static_cast<float>(i) / 10.0f;
    }
    // With 10 on the diagonal the orientation turns fractional into view coordinates: atom 2 has
    // fract x 0.2 and view x 2. The two sets of coordinates filled in above agree only with this
    // matrix.
    const float cube[9] = {10, 0, 0, 0, 10, 0, 0, 0, 10};
    std::copy(cube, cube + 9, s.orientation);
}

std::vector<QString> Labels(const StructureRec& s)
{
    std::vector<QString> labels;
    for (int i = 0; i < s.numSites; ++i)
        labels.push_back(s.sites[i].label.GetText());
    return labels;
}

TEST(SiteAppearance, ColoursPerSiteAndByCoordination)
{
    StructureRec s;
    MakeCrystal(
        s, {5, 5, 5, 90, 90, 90}, "P 1", {{"A", "Fe", 0, 0, 0}, {"B", "O", 0.5f, 0, 0}, {"C", "O", 0, 0.5f, 0}});
    GenerateSiteColours(&s);
    ASSERT_EQ(s.numSpheres, 3);
    // Three sites share the colour circle evenly, 360 / 3 = 120 degrees apart. B and C are both
    // oxygen and still differ, because the colour goes by site and not by element.
    const float hues[3] = {0, 120, 240};
    for (int i = 0; i < 3; ++i) {
        float hue = -1, lightness = 0, saturation = 0;
        s.spheres[i].color.GetHLS(&hue, &lightness, &saturation);
        EXPECT_NEAR(hue, hues[i], 1.0f);
        EXPECT_EQ(s.sites[i].sphere, i);
    }

    // The lowest coordination number gets hue 240 and the highest hue 0. In the first case 6 lies
    // halfway between 4 and 8 and gets 120. When all numbers are equal there is no span to divide
    // by, and every site gets 240.
    const struct {
        std::vector<int> cn;
        std::vector<float> hue;
    } cases[] = {{{6, 4, 8, 6}, {120, 240, 0, 120}}, {{4, 4, 4}, {240, 240, 240}}};
    for (const auto& c : cases) {
        StructureRec t;
        SitesOf(t, std::vector<const char*>(c.cn.size(), "Fe"));
        for (size_t i = 0; i < c.cn.size(); ++i)
            t.sites[i].CN = c.cn[i];
        GenerateCoordinationColours(&t);
        ASSERT_EQ(t.numSpheres, static_cast<int>(c.cn.size()));
        for (size_t i = 0; i < c.cn.size(); ++i) {
            float hue = -1;
            t.spheres[i].color.GetHLS(&hue, nullptr, nullptr);
            EXPECT_NEAR(hue, c.hue[i], 1.0f) << i;
        }
    }

    // All four sites start on one shared type. Silicon keeps it, and oxygen moves to a new type
    // that starts with the colour its sites had before.
    StructureRec e;
    SitesOf(e, {"Si", "O", "Si", "O"});
    e.AddSphere();
    e.spheres[0].color = QNGraphics::CColor(0xFF123456u);
    for (int i = 0; i < 4; ++i)
        e.sites[i].sphere = 0;
    GenerateElementColours(&e);
    EXPECT_EQ(e.numSpheres, 2);
    EXPECT_EQ(e.sites[2].sphere, 0);
    EXPECT_EQ(e.sites[3].sphere, 1);
    EXPECT_EQ(e.spheres[1].color.GetValue(), 0xFF123456u);
}

TEST(SiteAppearance, GreysKeepBrightnessAndAlpha)
{
    StructureRec s;
    s.AddSphere();
    s.AddSphere();
    s.AddSphere();
    // The expected greys fit the weights 0.30, 0.59 and 0.11 with the fraction dropped: red gives
    // 76.5, so 76; green 150.45, so 150; blue 28.05, so 28. White stays at 255 because the weights
    // add up to 1.
    s.spheres[0].color = QNGraphics::CColor(0xFFFF0000u);
    s.spheres[1].color = QNGraphics::CColor(0xFFFFFFFFu);
    s.spheres[2].color = QNGraphics::CColor(0x8000FF00u);
    s.numBondSpecs = 1;
    s.bondSpecs[0].color1 = QNGraphics::CColor(0xFF0000FFu);
    s.bondSpecs[1].color1 = QNGraphics::CColor(0xFF0000FFu); // beyond the count: untouched
    s.display.backColor = QNGraphics::CColor(0xFFFF0000u);
    ConvertColoursToGreyscale(&s);
    EXPECT_EQ(s.spheres[0].color.GetValue(), 0xFF4C4C4Cu) << "76";
    EXPECT_EQ(s.spheres[1].color.GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(s.spheres[2].color.GetValue(), 0x80969696u) << "150, alpha kept";
    EXPECT_EQ(s.bondSpecs[0].color1.GetValue(), 0xFF1C1C1Cu);
    EXPECT_EQ(s.bondSpecs[1].color1.GetValue(), 0xFF0000FFu);
    EXPECT_EQ(s.display.backColor.GetValue(), 0xFFFF0000u);
}

TEST(SiteAppearance, LabelsNumberRunsOfOneElement)
{
    StructureRec s;
    SitesOf(s, {"Si", "O", "Si", "O", "O"});
    GenerateSiteLabels(&s);
    // The count starts again with each run, so two separate silicon runs both have a Si1 and
    // labels are not unique.
    EXPECT_EQ(Labels(s), (std::vector<QString>{"Si1", "O1", "Si1", "O1", "O2"}));

    // The labels here have at most six characters. Si20000 would need seven, so the number turns
    // hexadecimal: 20000 is 4e20. 70000 has five digits in hexadecimal too, so there the element
    // loses its second letter instead. O70000 fits as it is.
    const struct {
        const char* element;
        int count;
        const char* last;
    } runs[] = {{"Si", 120, "Si120"}, {"Si", 20000, "Si4e20"}, {"Si", 70000, "S70000"},
        // Four hexadecimal digits by the count of 16^4, whose fifth is cut from the label.
        {"Si", 65536, "Si1000"}, {"O", 70000, "O70000"}, {"C", 9999, "C9999"}};
    for (const auto& r : runs) {
        StructureRec t;
        SitesOf(t, std::vector<const char*>(static_cast<size_t>(r.count), r.element));
        GenerateSiteLabels(&t);
        // The first label shows that the form is chosen for the whole run: in the run that ends in
        // S70000 even number 1 is S1. A second character above 0x39, the digit 9, is a letter, so
        // two letters are kept.
        EXPECT_EQ(t.sites[0].label.GetText(), QString::fromLatin1(r.last).left(r.last[1] > 0x39 ? 2 : 1) + "1");
        EXPECT_EQ(t.sites[r.count - 1].label.GetText(), QString::fromLatin1(r.last)) << r.count;
    }
}

TEST(SiteAppearance, SortingFollowsNaturalOrder)
{
    StructureRec s;
    SitesOf(s, {"O", "O", "O", "Fe"});
    // Numbers compare by value, so O10 comes after O2, where a plain text comparison would put it
    // before.
    const char* labels[] = {"O2", "O10", "O1", "Fe3"};
    for (int i = 0; i < 4; ++i)
        s.sites[i].label = QString::fromLatin1(labels[i]);
    s.atoms = NewAtomArray(1, 0, 0, 0, s.numAtoms);
    s.atoms[0].site = 0;
    SortSitesByLabel(&s);
    EXPECT_EQ(Labels(s), (std::vector<QString>{"Fe3", "O1", "O2", "O10"}));
    EXPECT_EQ(s.atoms[0].site, 0) << "atoms wait for the next rebuild";

    StructureRec m;
    Molecule(m, {"C2", "H1", "C1"});
    LinkAtoms(&m, 0, 1);
    LinkAtoms(&m, 0, 2);
    // Unlike SortSitesByLabel, this moves the atoms along with their sites, so the bond lists have
    // to be renumbered too.
    SortAtomsBySiteLabel(&m);
    EXPECT_EQ(Labels(m), (std::vector<QString>{"C1", "C2", "H1"}));
    // Old atom 0 (C2) is now atom 1, bonded to old 1 (H1, now 2) and old 2 (C1, now 0).
    ASSERT_EQ(m.atoms[1].numBonds, 2);
    EXPECT_EQ(std::set<int>(m.atoms[1].bonds, m.atoms[1].bonds + 2), (std::set<int>{0, 2}));
    EXPECT_EQ(m.atoms[2].bonds[0], 1);
    // Old atom 0 had view x 0, so its coordinates moved with it to index 1.
    EXPECT_FLOAT_EQ(m.atoms[1].view[0], 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.atoms[i].site, i);
        EXPECT_EQ(m.sites[i].firstAtom, i);
    }
}

TEST(SiteAppearance, AtomsAddedToAMolecule)
{
    StructureRec m;
    Molecule(m, {"C1", "C2", "O3"});
    m.sites[2].elements[0] = QNTypes::CQNElement(QStringLiteral("O"));
    // The formula counts these fields, so without them the three original atoms would not appear
    // in it as whole atoms.
    for (int i = 0; i < m.numSites; ++i) {
        m.sites[i].numInCell = 1;
        m.sites[i].occupancies[0] = 1.0f;
    }
    const Vector3 positions[2] = {{1, 2, 3}, {-1, 0, 5}};
    const QNTypes::CQNElement hydrogen(QStringLiteral("H"));
    AddAtomsToMolecule(&m, hydrogen, positions, 2);
    ASSERT_EQ(m.numAtoms, 5);
    EXPECT_EQ(m.numSites, 5);
    // The new labels carry on from the three atoms already there, and the sites are then in label
    // order. The hydrogens land at 2 and 3 and push O3 to index 4.
    EXPECT_EQ(Labels(m), (std::vector<QString>{"C1", "C2", "H4", "H5", "O3"}));
    // View z 3 divided by the 10 of the orientation.
    EXPECT_FLOAT_EQ(m.atoms[2].fract[2], 0.3f);
    EXPECT_FLOAT_EQ(m.atoms[3].view[0], -1.0f);
    EXPECT_EQ(m.spheres[m.atoms[3].sphere].element, hydrogen);
    EXPECT_EQ(m.atoms[2].sphere, m.atoms[3].sphere);
    // Each added site holds one whole atom, so the added atoms count in the formula.
    for (int i : {2, 3}) {
        EXPECT_EQ(m.sites[i].numInCell, 1) << i;
        EXPECT_FLOAT_EQ(m.sites[i].occupancies[0], 1.0f) << i;
    }
    QString formula;
    EXPECT_TRUE(FormulaText(&m, formula));
    EXPECT_EQ(formula, QStringLiteral("C 2.00 H 2.00 O 1.00"));

    // A record that is not a molecule is left as it was.
    StructureRec crystal;
    MakeCrystal(crystal, {5, 5, 5, 90, 90, 90}, "P 1", {{"A", "Fe", 0, 0, 0}});
    AddAtomsToMolecule(&crystal, hydrogen, positions, 2);
    EXPECT_EQ(crystal.numSites, 1);
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// Each allocation the addition makes is failed in turn: a failure leaves the molecule as it was, sphere
// included, and the run that no failure reaches adds the atoms.
TEST(SiteAppearance, AtomsAddedToAMoleculeOnlyWhenMemoryLasts)
{
    const Vector3 positions[2] = {{1, 2, 3}, {-1, 0, 5}};
    const QNTypes::CQNElement hydrogen(QStringLiteral("H"));
    bool completed = false;
    int failures = 0;
    // Each round lets one more allocation through on a fresh molecule, and the loop ends with the
    // first round that never reaches its failure. The upper limit only stops a loop that would not
    // end.
    for (int skipped = 0; !completed && skipped < 10000; ++skipped) {
        StructureRec m;
        Molecule(m, {"C1", "C2", "O3"});
        const AtomRec* atoms = m.atoms;
        const SiteRec* sites = m.sites;
        bool failed = false;
        {
            // Armed after the molecule is built, so the allocations of the fixture do not count.
            FailingAllocation failing(skipped);
            try {
                AddAtomsToMolecule(&m, hydrogen, positions, 2);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            // A failure that was raised but did not come out as bad_alloc leaves both flags false.
            // Such a round must still have added the atoms.
            completed = !StopFailingAllocations();
        }
        if (failed) {
            ++failures;
            EXPECT_EQ(m.numAtoms, 3) << skipped;
            EXPECT_EQ(m.numSites, 3) << skipped;
            EXPECT_EQ(m.numSpheres, 0) << skipped;
            // The same blocks as before, not equal copies: pointers held from before the call stay
            // valid after a failure.
            EXPECT_EQ(m.atoms, atoms);
            EXPECT_EQ(m.sites, sites);
            EXPECT_EQ(Labels(m), (std::vector<QString>{"C1", "C2", "O3"}));
        } else {
            EXPECT_EQ(Labels(m), (std::vector<QString>{"C1", "C2", "H4", "H5", "O3"})) << skipped;
            EXPECT_EQ(m.numSpheres, 1);
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GE(failures, 3); // the atoms, the sites and the sphere at least
}
#endif

} // namespace
