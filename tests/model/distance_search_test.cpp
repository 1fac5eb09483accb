/*
 * Checks FindDistances, the search for atoms within a distance range of chosen sites, mostly
 * against a brute-force reference. MakeObliqueCrystal supplies a skewed cell with an inversion
 * centre, AllPairs walks a block of translated cells around each starting site and keeps the
 * distinct distances, and Sorted puts the search's hits into the same tuple form, so that the two
 * lists can be compared entry by entry. The remaining tests cover what that comparison leaves out:
 * the propagated uncertainty, stopping through the callback, and molecules, which have no lattice
 * to repeat.
 */
#include "model/distance_search.h"

#include "geometry_test_support.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace geometry_test;

namespace {

// An oblique cell with an inversion centre: every site holds a pair of atoms at +x and -x, so the second atom
// of a site sees the same distances as the first.
std::unique_ptr<StructureRec> MakeObliqueCrystal()
{
    // The inversion partner is written as 1 - x rather than -x so that both atoms stay inside the
    // cell: 0.12 pairs with 0.88.
    const auto pair = [](float x, float y, float z) { return std::vector<Vector3>{{x, y, z}, {1 - x, 1 - y, 1 - z}}; };
    return MakeCrystal(CellSpec{4.1f, 5.3f, 4.7f, 83, 101, 95},
        {SiteSpec{"Si", pair(0.12f, 0.23f, 0.31f), 1.1f}, SiteSpec{"O", pair(0.41f, 0.08f, 0.27f), 1.3f},
            SiteSpec{"O", pair(0.18f, 0.62f, 0.05f), 1.3f}, SiteSpec{"Na", pair(0.77f, 0.35f, 0.69f), 1.2f}});
}

using Found = std::vector<std::tuple<int, int, float>>; // from site, to site, distance

// Every atom of every "to" site under every translation of a wide box, against the first atom of each
// "from" site: the pairs the search must find, each distinct distance once.
Found AllPairs(const StructureRec& s, const std::vector<int>& fromSites, const std::vector<QNTypes::CQNElement>& to,
    float minimum, float maximum)
{
    Found all;
    for (int from : fromSites) {
        const float* centre = s.atoms[s.sites[from].firstAtom].fract;
        std::vector<std::pair<int, float>> found;
        for (int atom = 0; atom < s.numAtoms; ++atom) {
            const int site = s.atoms[atom].site;
            if (std::find(to.begin(), to.end(), s.sites[site].elements[0]) == to.end())
                continue;
            // The widest case reaches 9 A and the shortest edge is 4.1 A, so a little over two
            // cells are needed; four each way leave room for the oblique angles and for coordinate
            // differences of almost one cell.
            for (int l = -4; l <= 4; ++l)
                for (int m = -4; m <= 4; ++m)
                    for (int n = -4; n <= 4; ++n) {
                        const float image[3] = {s.atoms[atom].fract[0] + l - centre[0],
                            s.atoms[atom].fract[1] + m - centre[1], s.atoms[atom].fract[2] + n - centre[2]};
                        float view[3];
                        ApplyOrientation(s, image, view);
                        const float d = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
                        // Drops only the centre atom itself at zero translation. Translated images
                        // of the same site stay, since the search has to report those too.
                        if (d >= minimum && d <= maximum && !(site == from && d < 1e-4f))
                            found.emplace_back(site, d);
                    }
        }
        // Sorting by site and then distance puts repeats side by side, so the loop below needs to
        // compare only neighbours. A site's own images at +a and -a, for example, lie equally far
        // away and leave one entry.
        std::sort(found.begin(), found.end());
        for (size_t i = 0; i < found.size(); ++i) {
            if (i > 0 && found[i].first == found[i - 1].first && found[i].second - found[i - 1].second < 1e-4f)
                continue;
            all.emplace_back(from, found[i].first, found[i].second);
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

Found Sorted(const std::vector<DistanceHitRec>& hits)
{
    Found out;
    for (const DistanceHitRec& h : hits)
        out.emplace_back(h.fromSite, h.toSite, h.distance);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DistanceSearch, FindsWhatAnAllPairsSearchFindsAcrossCellFaces)
{
    auto s = MakeObliqueCrystal();
    struct Case {
        std::vector<int> from;
        std::vector<const char*> to;
        float minimum, maximum;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {"Si", "O", "Na"}, 0.0f, 4.0f},
        {{0}, {"O"}, 1.0f, 6.5f}, // beyond the shortest cell edge
        {{3, 1}, {"Na"}, 2.5f, 9.0f}, // images of the site itself, two cells away
        {{2}, {"Si", "Na"}, 2.5f, 3.5f},
    };
    for (const Case& c : cases) {
        std::vector<QNTypes::CQNElement> to;
        for (const char* e : c.to)
            to.push_back(El(e));
        std::vector<DistanceHitRec> hits;
        const DistanceSearchProgress progress = FindDistances(s.get(), c.from, to, c.minimum, c.maximum, hits);
        EXPECT_TRUE(progress.Complete());
        EXPECT_DOUBLE_EQ(progress.Percent(), 100.0);
        const Found expected = AllPairs(*s, c.from, to, c.minimum, c.maximum);
        const Found actual = Sorted(hits);
        // An empty reference would let the loop below pass without checking anything, and would
        // leave hits.front() with nothing to read.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(actual.size(), expected.size()) << c.minimum << ".." << c.maximum;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(std::get<0>(actual[i]), std::get<0>(expected[i]));
            EXPECT_EQ(std::get<1>(actual[i]), std::get<1>(expected[i]));
            EXPECT_NEAR(std::get<2>(actual[i]), std::get<2>(expected[i]), 1e-4f);
        }
        // Site by site in the asked order, nearest first within a site.
        for (size_t i = 1; i < hits.size(); ++i) {
            if (hits[i].fromSite == hits[i - 1].fromSite) {
                EXPECT_LE(hits[i - 1].distance, hits[i].distance);
            }
        }
        EXPECT_EQ(hits.front().fromSite, c.from.front());
    }
}

TEST(DistanceSearch, UncertaintyFollowsTheCoordinateUncertainties)
{
    // Two sites on the a axis, 1.5 A apart: σ(d) = a × sqrt(σx1² + σx2²) without cell uncertainties.
    auto s = MakeCrystal(
        CellSpec{5, 6, 7, 90, 90, 90}, {SiteSpec{"Fe", {{0.1f, 0.5f, 0.5f}}}, SiteSpec{"O", {{0.4f, 0.5f, 0.5f}}}});
    // Combined in quadrature, 0.003 and 0.004 give 0.005, and times the 5 A edge that is the 0.025
    // A expected at the end.
    s->sites[0].fractSU[0] = 0.003f;
    s->sites[1].fractSU[0] = 0.004f;
    std::vector<DistanceHitRec> hits;
    FindDistances(s.get(), {0}, {El("O")}, 0, 2, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_EQ(hits[0].su, 0.0f); // the structure carries no uncertainties
    s->hasCoordSU = 1;
    hits.clear();
    FindDistances(s.get(), {0}, {El("O")}, 0, 2, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].su, 5 * 0.005f, 1e-6f);
}

TEST(DistanceSearch, StopsWhenAskedAndSaysHowFarItCame)
{
    auto s = MakeObliqueCrystal();
    int asked = 0;
    std::vector<DistanceHitRec> hits;
    // The callback agrees on its first two calls and refuses the third, so two of the four sites
    // are searched, which is 50 percent. Hits from those two sites are kept.
    const DistanceSearchProgress progress
        = FindDistances(s.get(), {0, 1, 2, 3}, {El("O")}, 0, 4, hits, [&asked] { return ++asked <= 2; });
    EXPECT_EQ(progress.searched, 2);
    EXPECT_FALSE(progress.Complete());
    EXPECT_DOUBLE_EQ(progress.Percent(), 50.0);
    ASSERT_FALSE(hits.empty());
    for (const DistanceHitRec& h : hits)
        EXPECT_TRUE(h.fromSite == 0 || h.fromSite == 1);
}

TEST(DistanceSearch, MoleculeAtomsWhereTheyAre)
{
    // Coordinates are in Angstrom here. From the oxygen at x = 1.2 the carbon is 1.2 away and the
    // other oxygen 2.4; the starting atom is not reported although its element is asked for, and
    // hydrogen is not asked for.
    auto m = MakeMolecule({{"C", {0, 0, 0}}, {"O", {1.2f, 0, 0}}, {"O", {-1.2f, 0, 0}}, {"H", {0, 3, 0}}});
    std::vector<DistanceHitRec> hits;
    FindDistances(m.get(), {1}, {El("C"), El("O")}, 0, 3, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].toSite, 0);
    EXPECT_NEAR(hits[0].distance, 1.2f, 1e-6f);
    EXPECT_EQ(hits[1].toSite, 2);
    EXPECT_NEAR(hits[1].distance, 2.4f, 1e-6f);
}

} // namespace
