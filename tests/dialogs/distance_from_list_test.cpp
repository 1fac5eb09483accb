// The distance explorer's "from" list grouped by element and not, the tick states of a group, and the tick
// summaries that enable the palette's buttons.
#include "dialogs/distance_from_list.h"
#include "model/geometry_test_support.h"

#include <gtest/gtest.h>

using namespace geometry_test;

namespace {

// Sites Fe2, O1, Fe12, Fe1 (labels out of order on purpose).
std::unique_ptr<StructureRec> MakeListFixture()
{
    auto s = MakeCrystal(CellSpec{5, 5, 5, 90, 90, 90},
        {SiteSpec{"Fe", {{0, 0, 0}}, 1.0f}, SiteSpec{"O", {{0.5f, 0, 0}}, 1.3f}, SiteSpec{"Fe", {{0, 0.5f, 0}}, 1.0f},
            SiteSpec{"Fe", {{0, 0, 0.5f}}, 1.0f}});
    const char* labels[] = {"Fe2", "O1", "Fe12", "Fe1"};
    for (int i = 0; i < 4; ++i)
        s->sites[i].label = QString::fromLatin1(labels[i]);
    return s;
}

QStringList Texts(const DistanceSearchRec& record)
{
    QStringList texts;
    for (const FromListRow& row : FromListRows(record))
        texts << FromRowText(record, row);
    return texts;
}

TEST(DistanceFromList, GroupsByElementAndSortsSitesByLabelNaturally)
{
    auto s = MakeListFixture();
    DistanceSearchRec record;
    AttachStructure(record, s.get());
    record.groupByElement = false;
    EXPECT_EQ(Texts(record), QStringList({"Fe1", "Fe2", "Fe12", "O1"}));
    record.groupByElement = true;
    EXPECT_EQ(Texts(record), QStringList({"Fe", "O"})); // O sorts after Fe by element code
    ToggleFromGroup(record, El("Fe"));
    EXPECT_EQ(Texts(record), QStringList({"Fe", "Fe1", "Fe2", "Fe12", "O"}));
    const std::vector<FromListRow> rows = FromListRows(record);
    EXPECT_TRUE(rows[0].group);
    EXPECT_FALSE(rows[1].group);
    EXPECT_EQ(record.fromList[size_t(rows[1].entry)].site, 3); // Fe1 is the fourth site
    ToggleFromGroup(record, El("Fe"));
    EXPECT_EQ(Texts(record), QStringList({"Fe", "O"}));
}

TEST(DistanceFromList, AGroupTickReadsIndeterminateAndTicksAllItsSites)
{
    auto s = MakeListFixture();
    DistanceSearchRec record;
    AttachStructure(record, s.get());
    ToggleFromGroup(record, El("Fe"));
    std::vector<FromListRow> rows = FromListRows(record);
    const FromListRow group = rows[0];
    EXPECT_EQ(FromRowState(record, group), 0);
    EXPECT_EQ(FromTickSummary(record).anyTicked, false);

    SetFromRowTicked(record, rows[2], true); // Fe2
    EXPECT_EQ(FromRowState(record, group), 2);
    EXPECT_EQ(FromRowState(record, rows[2]), 1);
    const TickSummary some = FromTickSummary(record);
    EXPECT_TRUE(some.anyTicked && some.anyUnticked);

    SetFromRowTicked(record, group, true);
    EXPECT_EQ(FromRowState(record, group), 1);
    EXPECT_EQ(FromRowState(record, rows.back()), 0); // O untouched
    EXPECT_TRUE(record.fromList[0].ticked && record.fromList[2].ticked && record.fromList[3].ticked);
    EXPECT_FALSE(record.fromList[1].ticked);

    SetAllFrom(record, true);
    EXPECT_FALSE(FromTickSummary(record).anyUnticked);
    SetAllTo(record, false);
    const TickSummary to = ToTickSummary(record);
    EXPECT_TRUE(!to.anyTicked && to.anyUnticked);
}

// The ticked sites come in the groups' own order, which the list keeps from how it was built: groups as their
// elements were first met and sites in site order, until a sort while grouping puts both in order; reading the
// sites again puts each group's sites back in site order, but the groups stay where the sort put them.
TEST(DistanceFromList, TickedSitesComeInTheGroupsOwnOrder)
{
    // Sites O1, Fe2, Fe1: O is met first but sorts after Fe, Fe2 comes before Fe1.
    auto s = MakeCrystal(CellSpec{5, 5, 5, 90, 90, 90},
        {SiteSpec{"O", {{0.5f, 0, 0}}, 1.3f}, SiteSpec{"Fe", {{0, 0, 0}}, 1.0f}, SiteSpec{"Fe", {{0, 0.5f, 0}}, 1.0f}});
    const char* labels[] = {"O1", "Fe2", "Fe1"};
    for (int i = 0; i < 3; ++i)
        s->sites[i].label = QString::fromLatin1(labels[i]);
    enum Step { kGroup, kUngroup, kReadAgain };
    const struct {
        const char* history;
        bool builtGrouped;
        std::vector<Step> steps;
        std::vector<int> sites;
    } cases[] = {
        {"built ungrouped", false, {}, {0, 1, 2}},
        {"built grouped", true, {}, {2, 1, 0}},
        {"built ungrouped, then grouped", false, {kGroup}, {2, 1, 0}},
        {"built grouped, then ungrouped", true, {kUngroup}, {2, 1, 0}},
        {"built grouped, ungrouped, read again", true, {kUngroup, kReadAgain}, {1, 2, 0}},
        {"built ungrouped, grouped, read again", false, {kGroup, kReadAgain}, {2, 1, 0}},
    };
    for (const auto& c : cases) {
        DistanceSearchRec record;
        record.groupByElement = c.builtGrouped;
        AttachStructure(record, s.get());
        for (Step step : c.steps) {
            if (step == kReadAgain)
                AttachStructure(record, s.get());
            else
                SetFromGrouping(record, step == kGroup);
        }
        SetAllFrom(record, true);
        EXPECT_EQ(TickedFromSites(record), c.sites) << c.history;
    }
}

TEST(DistanceFromList, WithoutAStructureThereAreNoRows)
{
    DistanceSearchRec record;
    AttachStructure(record, nullptr);
    EXPECT_TRUE(FromListRows(record).empty());
    const TickSummary none = FromTickSummary(record);
    EXPECT_FALSE(none.anyTicked || none.anyUnticked);
}

} // namespace
