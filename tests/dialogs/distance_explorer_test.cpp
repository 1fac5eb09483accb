// The distance explorer's search record on a small crystal: the status line, the ranking, the report in both
// widths, the bins of the histogram and the refusal of an empty range.
#include "core/format_string.h"
#include "dialogs/distance_explorer_model.h"
#include "dialogs/distance_table_model.h"
#include "model/geometry_test_support.h"

#include <gtest/gtest.h>

using namespace geometry_test;

namespace {

// Fe1 at the origin and O2 half an edge away along a: every Fe sees two O at 2 A, one distance.
std::unique_ptr<StructureRec> MakeFixture()
{
    // The last number of each site is its radius: 1.0 + 1.3 gives the 2.3 that the ratio d/(r1+r2)
    // is divided by in the tests below.
    auto s = MakeCrystal(
        CellSpec{4, 5, 6, 90, 90, 90}, {SiteSpec{"Fe", {{0, 0, 0}}, 1.0f}, SiteSpec{"O", {{0.5f, 0, 0}}, 1.3f}});
    // An uncertainty of 0.001 along a on both ends gives a distance error of sqrt(2) * 0.001 * 4 A
    // = 0.0057 A. It stays out of the texts until a test sets hasCoordSU.
    s->sites[0].fractSU[0] = s->sites[1].fractSU[0] = 0.001f;
    return s;
}

// AttachStructure fills fromList with one entry per site, so call this only after it, with an
// index below the number of sites.
void TickFrom(DistanceSearchRec& record, int site)
{
    record.fromList[static_cast<size_t>(site)].ticked = true;
}

TEST(DistanceExplorer, ListsStartWithEveryElementTickedAndNoSite)
{
    auto s = MakeFixture();
    DistanceSearchRec record;
    // The record keeps using the structure behind this raw pointer, so the structure has to
    // outlive it. Declaring s before record ensures that, since locals are destroyed in reverse
    // order.
    AttachStructure(record, s.get());
    ASSERT_EQ(record.fromList.size(), 2u);
    EXPECT_FALSE(record.fromList[0].ticked || record.fromList[1].ticked);
    ASSERT_EQ(record.toList.size(), 2u);
    EXPECT_EQ(record.toList[0].element, El("Fe")); // in element order
    EXPECT_EQ(record.toList[1].element, El("O"));
    EXPECT_TRUE(record.toList[0].ticked && record.toList[1].ticked);
    EXPECT_EQ(FindRecordDistances(record).toStdString(), "No distances searched.");
    EXPECT_TRUE(record.results.empty());
}

TEST(DistanceExplorer, ACompletedSearchSaysSoAndTheReportHasBothWidths)
{
    auto s = MakeFixture();
    DistanceSearchRec record;
    AttachStructure(record, s.get());
    // A maximum of 2.5 A lets in the Fe-O distance at 2 A and leaves out the Fe-Fe one at 4 A, so
    // exactly one result is expected although Fe has two such O neighbours.
    ASSERT_TRUE(SetDistanceRange(record, 0, 2.5f, 0.1f));
    TickFrom(record, 0);
    EXPECT_EQ(FindRecordDistances(record).toStdString(), "Search terminated (100% complete). Found 1 distances.");
    ASSERT_EQ(record.results.size(), 1u);
    const DistanceResultRec& r = record.results[0];
    EXPECT_EQ(r.rank, 1);
    EXPECT_EQ(r.bondLabel, "Fe -  O");
    EXPECT_NEAR(r.d, 2.0f, 1e-5f);
    EXPECT_NEAR(r.dOverSumR, 2.0f / 2.3f, 1e-5f);

    const QString narrowRule(55, QLatin1Char('-'));
    EXPECT_EQ(DistanceReportLines(record),
        QStringList({"Distances found:", narrowRule, "                  From      To       Bond Distance     ",
            "      Bond        Site      Site     d [Å]    d/(r1+r2)", narrowRule,
            "   1. Fe -  O     Fe1    -  O2       2.0000   0.87", narrowRule}));

    // The flag on the structure alone switches the report to the wide layout: the error column
    // makes the rules 65 characters long instead of 55. The single row also shows that a repeated
    // search replaces the earlier results and doesn't append to them.
    s->hasCoordSU = 1;
    FindRecordDistances(record);
    const QString wideRule(65, QLatin1Char('-'));
    EXPECT_EQ(DistanceReportLines(record),
        QStringList({"Distances found:", wideRule, "                  From      To       Bond Distance               ",
            "      Bond        Site      Site     d [Å]  error       d/(r1+r2)", wideRule,
            "   1. Fe -  O     Fe1    -  O2       2.0000 +/- 0.0057   0.87", wideRule}));
}

TEST(DistanceExplorer, AStoppedSearchSaysHowFarItCame)
{
    auto s = MakeFixture();
    DistanceSearchRec record;
    AttachStructure(record, s.get());
    ASSERT_TRUE(SetDistanceRange(record, 0, 2.5f, 0.1f));
    TickFrom(record, 0);
    TickFrom(record, 1);
    // The callback answers true once and false from then on. With two sites ticked, the search
    // gets through one and stops, hence 50%, and the distance already found is kept.
    int asked = 0;
    EXPECT_EQ(FindRecordDistances(record, [&asked] { return ++asked <= 1; }).toStdString(),
        "Search terminated (50% complete). Found 1 distances.");
}

TEST(DistanceExplorer, BinsOfTheRangeAndAnEmptyRangeRefused)
{
    struct Case {
        float minimum, maximum, size;
        int bins;
    };
    // A partial bin counts as a whole one: 4.05 / 0.1 = 40.5 gives 41. As 0.1f lies slightly above
    // 0.1, the exact quotient of 4 and 0.1f is just under 40, so plain truncation could lose a
    // bin. Reversed or equal limits and a zero bin size give 0.
    for (const Case& c : {Case{0, 4, 0.1f, 40}, Case{0, 4.05f, 0.1f, 41}, Case{1, 2, 0.25f, 4}, Case{3, 2, 0.1f, 0},
             Case{2, 2, 0.1f, 0}, Case{0, 4, 0, 0}})
        EXPECT_EQ(DistanceBinCount(c.minimum, c.maximum, c.size), c.bins) << c.minimum << ".." << c.maximum;

    auto s = MakeFixture();
    DistanceSearchRec record;
    AttachStructure(record, s.get());
    ASSERT_TRUE(SetDistanceRange(record, 0, 4, 0.1f));
    EXPECT_EQ(record.binCount, 40);
    EXPECT_EQ(record.toList[0].histogram.size(), 40u);
    // A refused range must leave the previous one wholly in place, so limits and bin count are
    // checked after each refusal.
    for (const auto& [minimum, maximum] : {std::pair{3.0f, 2.0f}, std::pair{2.0f, 2.0f}}) {
        EXPECT_FALSE(SetDistanceRange(record, minimum, maximum, 0.1f));
        EXPECT_EQ(record.rangeMin, 0.0f);
        EXPECT_EQ(record.rangeMax, 4.0f);
        EXPECT_EQ(record.binCount, 40);
    }
}

TEST(DistanceExplorer, DistancesAreCountedIntoTheBinsOfTheirElement)
{
    auto s = MakeFixture();
    DistanceSearchRec record;
    AttachStructure(record, s.get());
    ASSERT_TRUE(SetDistanceRange(record, 0, 5, 0.5f));
    TickFrom(record, 0);
    FindRecordDistances(record);
    // From Fe: O at 2 A; Fe at 4 A (a) and 5 A (b, outside the last bin).
    const ToListSite& fe = record.toList[0];
    const ToListSite& o = record.toList[1];
    ASSERT_EQ(fe.histogram.size(), 10u);
    // The bin index is (d - minimum) / size: 2 / 0.5 = 4 for O and 4 / 0.5 = 8 for Fe. The two O
    // neighbours at the same distance count once.
    EXPECT_EQ(o.histogram[4], 1u);
    EXPECT_EQ(fe.histogram[8], 1u);
    // The sum over all bins catches a 5 A distance, whose index would be 10, being pushed into the
    // last bin or counted elsewhere.
    unsigned total = 0;
    for (const ToListSite& entry : record.toList)
        for (unsigned count : entry.histogram)
            total += count;
    EXPECT_EQ(total, 2u);
}

} // namespace

namespace {

TEST(DistanceTable, CellTextsAndAStableSortByAnyColumn)
{
    // Fe1 sees O2 at 2 A and itself at 4 A (along a) and 5 A (along b).
    auto s = MakeFixture();
    DistanceSearchRec record;
    AttachStructure(record, s.get());
    // 5.2 A takes in 2, 4 and 5 A but stops short of the next Fe-O distance, sqrt(2² + 5²) = 5.39
    // A.
    ASSERT_TRUE(SetDistanceRange(record, 0, 5.2f, 0.1f));
    TickFrom(record, 0);
    FindRecordDistances(record);
    ASSERT_EQ(record.results.size(), 3u);
    EXPECT_EQ(DistanceColumnHeader(4), "d[Å]");
    const QStringList first = {"1", "Fe -  O", "Fe1", "O2", "2.0000", "n/a", "0.8696"};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(DistanceCellText(record, 0, column), first[column]) << column;
    // Row 3 is one past the last of three rows and yields an empty text.
    EXPECT_EQ(DistanceCellText(record, 3, 0), "");
    // No new search is needed here: the cell text looks at the structure's flag when asked, so
    // "n/a" turns into the stored sigma at once.
    s->hasCoordSU = 1;
    EXPECT_EQ(DistanceCellText(record, 0, 5), FormatString(QStringLiteral("%.4f"), double(record.results[0].sigma)));

    SortDistanceResults(record, 4, false);
    EXPECT_EQ(DistanceCellText(record, 0, 4), "5.0000");
    EXPECT_EQ(DistanceCellText(record, 2, 4), "2.0000");
    // Equal keys keep their order in both directions: the two Fe-Fe rows stay 5 A before 4 A.
    const auto feFeDistances = [&record] {
        QStringList d;
        for (int row = 0; row < 3; ++row) {
            if (DistanceCellText(record, row, 1) == "Fe - Fe")
                d << DistanceCellText(record, row, 4);
        }
        return d;
    };
    // Descending order can't be had by reversing an ascending sort, as that would turn the tied
    // rows into 4 A before 5 A.
    for (bool ascending : {true, false}) {
        SortDistanceResults(record, 1, ascending);
        EXPECT_EQ(feFeDistances(), QStringList({"5.0000", "4.0000"})) << ascending;
    }
    EXPECT_EQ(DistanceCellText(record, 0, 1), "Fe - Fe"); // descending: "Fe - Fe" after "Fe -  O"
    // The rank travels with its row, so sorting by column 0 brings back the order of the search.
    SortDistanceResults(record, 0, true);
    EXPECT_EQ(DistanceCellText(record, 0, 4), "2.0000");
}

} // namespace
