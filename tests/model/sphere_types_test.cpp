/*
 * Checks how sites and atoms are regrouped onto shared sphere types, and how a table of element
 * colours and radii is applied to them. Each test starts from the same ungrouped record, in which
 * every type has its own colour and radius, so the values of a resulting type tell which old type
 * it came from. The atoms must follow their sites whenever the types are renumbered.
 */
#include "crystal_fixture.h"
#include "model/sphere_types.h"

using namespace crystal_fixture;

namespace {

const QNTypes::CQNElement kSi(QStringLiteral("Si"));
const QNTypes::CQNElement kOxygenElement(QStringLiteral("O"));

// Sites Si, Si, O, Si (not grouped), each with a type of its own in a colour of its own, one atom per site plus
// an atom of the first site with a type of its own.
void UngroupedSilica(StructureRec& s)
{
    MakeCrystal(s, {5, 5, 5, 90, 90, 90}, "P 1",
        {{"Si1", "Si", 0, 0, 0}, {"Si2", "Si", 0.5f, 0, 0}, {"O1", "O", 0, 0.5f, 0}, {"Si3", "Si", 0, 0, 0.5f}});
    // Colours run from 0xFF000010 to 0xFF000014 and radii from 1 to 5. Type 4 belongs to no site;
    // only the extra atom uses it.
    for (int i = 0; i < 5; ++i) {
        s.AddSphere();
        s.spheres[i].element = i == 2 ? kOxygenElement : kSi;
        s.spheres[i].color = QNGraphics::CColor(0xFF000010u + uint32_t(i));
        s.spheres[i].radius = 1.0f + float(i);
        s.spheres[i].style = i == 3 ? 2 : 0;
    }
    for (int i = 0; i < 4; ++i) {
        s.sites[i].sphere = i;
        s.sites[i].atomStyle = i == 3 ? 2 : 0;
    }
    s.atoms = NewAtomArray(5, 0, 0, 0, s.numAtoms);
    for (int i = 0; i < 5; ++i) {
        // Atom 4 belongs to site 0 but uses type 4, so it ends up right only if the regrouping
        // goes through its site and not through its old type.
        s.atoms[i].site = i < 4 ? i : 0;
        s.atoms[i].sphere = i;
    }
}

TEST(SphereTypes, ByElementRunsMakeOneTypePerRunCopiedFromItsFirstSite)
{
    StructureRec s;
    UngroupedSilica(s);
    SetSphereTypesByElementRuns(&s);
    ASSERT_EQ(s.numSpheres, 3);
    // Si1 and Si2 form one run, O1 the next, and Si3 a third, because oxygen separates it from the
    // other silicon sites. The types come from sites 0, 2 and 3, hence the colours ending in 10,
    // 12 and 13.
    const int expectedSiteTypes[] = {0, 0, 1, 2};
    const uint32_t expectedColours[] = {0xFF000010u, 0xFF000012u, 0xFF000013u};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.sites[i].sphere, expectedSiteTypes[i]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.spheres[i].color.GetValue(), expectedColours[i]);
    EXPECT_EQ(s.spheres[2].style, 2);
    for (int a = 0; a < s.numAtoms; ++a)
        EXPECT_EQ(s.atoms[a].sphere, s.sites[s.atoms[a].site].sphere) << "atom " << a;
}

TEST(SphereTypes, ElementTableDefaultsOnePerElementAndStyle)
{
    StructureRec s;
    UngroupedSilica(s);
    const std::vector<ElementDataRec> table{{kSi, QNGraphics::CColor(0xFF112233u), 1.1f}};
    SetSphereTypesToElementTable(&s, table);
    // Si style 0, O, Si style 2.
    ASSERT_EQ(s.numSpheres, 3);
    // The same numbers as for the runs, for another reason: Si3 gets its own type because its
    // style is 2, not because oxygen stands before it.
    const int expectedSiteTypes[] = {0, 0, 1, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.sites[i].sphere, expectedSiteTypes[i]);
    EXPECT_EQ(s.spheres[0].color.GetValue(), 0xFF112233u);
    EXPECT_FLOAT_EQ(s.spheres[2].radius, 1.1f);
    // Oxygen is not in the table: the default type's look.
    const AtomSphereRec plain;
    EXPECT_EQ(s.spheres[1].element, kOxygenElement);
    EXPECT_EQ(s.spheres[1].color, plain.color);
    EXPECT_FLOAT_EQ(s.spheres[1].radius, plain.radius);
    EXPECT_EQ(s.atoms[4].sphere, 0);
}

TEST(SphereTypes, ApplyingAnElementTableChangesOnlyListedElementsAndSaysWhetherAnythingChanged)
{
    StructureRec s;
    UngroupedSilica(s);
    const std::vector<ElementDataRec> table{{kOxygenElement, QNGraphics::CColor(0xFF445566u), 0.6f}};
    EXPECT_TRUE(ApplyElementTable(&s, table));
    EXPECT_EQ(s.spheres[2].color.GetValue(), 0xFF445566u);
    EXPECT_FLOAT_EQ(s.spheres[2].radius, 0.6f);
    EXPECT_EQ(s.spheres[0].color.GetValue(), 0xFF000010u);
    // The second call finds the table's values already in place and reports no change. A null
    // structure also counts as unchanged.
    EXPECT_FALSE(ApplyElementTable(&s, table));
    EXPECT_FALSE(ApplyElementTable(nullptr, table));
}

} // namespace
