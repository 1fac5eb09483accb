// The progress frames and status texts the bond, coordination and polyhedron searches show while they run.
#include "core/status.h"
#include "core/status_manager.h"
#include "geometry_test_support.h"
#include "model/bond_search.h"
#include "model/polyhedra.h"
#include "model/spatial_index.h"

#include <functional>

using namespace geometry_test;

namespace {

// Registers the test thread for progress and keeps a copy of its whole frame stack at every update the
// searches make (the manager hands each one to its display on the reporting thread, at once).
class SearchProgressRecorder : public CStatusDisplay {
public:
    SearchProgressRecorder() { started = CQNStatusMgr::Start(nullptr, this) != nullptr && StatusRegisterThread(); }
    ~SearchProgressRecorder() override { StatusUnregisterThread(); }

    bool Show(const QString&, float) override { return true; }
    void Hide() override { }
    bool IsVisible() const override { return false; }
    void ServiceFromReportingThread() override
    {
        if (const ThreadStatusStack* stack = GetThreadProgress())
            stacks.emplace_back(stack->frames.begin(), stack->frames.end());
    }

    // "depth text" of the top frame at each update, repeats left out; depth 0 is the emptied stack.
    QStringList Steps() const
    {
        QStringList steps;
        for (const auto& frames : stacks) {
            const QString step
                = QString::number(frames.size()) + QLatin1Char(' ') + (frames.empty() ? QString() : frames.back().text);
            if (steps.isEmpty() || steps.back() != step)
                steps << step;
        }
        return steps;
    }

    // The fraction of the last update whose top frame showed `text`; -1 when none did.
    float LastFraction(const QString& text) const
    {
        float fraction = -1;
        for (const auto& frames : stacks) {
            if (!frames.empty() && frames.back().text == text)
                fraction = Fraction(frames.back());
        }
        return fraction;
    }

    // Every frame, from its push to its pop, stays within its range and never moves back.
    void ExpectForwardOnly() const
    {
        std::vector<float> last; // per depth, the frame's latest fraction
        for (size_t k = 0; k < stacks.size(); ++k) {
            const auto& frames = stacks[k];
            if (last.size() > frames.size())
                last.resize(frames.size()); // popped
            for (size_t d = 0; d < frames.size(); ++d) {
                const float f = Fraction(frames[d]);
                EXPECT_GE(f, 0.0f) << frames[d].text.toStdString();
                EXPECT_LE(f, 1.0f) << frames[d].text.toStdString();
                if (d < last.size()) {
                    EXPECT_GE(f, last[d]) << "update " << k << ": " << frames[d].text.toStdString();
                    last[d] = f;
                } else {
                    last.push_back(f);
                }
            }
        }
    }

    static float Fraction(const StatusFrame& frame)
    {
        return frame.maximum == frame.minimum ? 0.0f
                                              : (frame.current - frame.minimum) / (frame.maximum - frame.minimum);
    }

    bool started = false;
    std::vector<std::vector<StatusFrame>> stacks;
};

// Two TiO6 octahedra far apart: atoms 0 and 7 are the centres, each with six O at 1.9 A.
std::unique_ptr<StructureRec> MakeTwoOctahedra()
{
    std::initializer_list<AtomSpec> atoms = {
        {"Ti", {0, 0, 0}},
        {"O", {1.9f, 0, 0}},
        {"O", {-1.9f, 0, 0}},
        {"O", {0, 1.9f, 0}},
        {"O", {0, -1.9f, 0}},
        {"O", {0, 0, 1.9f}},
        {"O", {0, 0, -1.9f}},
        {"Ti", {10, 0, 0}},
        {"O", {11.9f, 0, 0}},
        {"O", {8.1f, 0, 0}},
        {"O", {10, 1.9f, 0}},
        {"O", {10, -1.9f, 0}},
        {"O", {10, 0, 1.9f}},
        {"O", {10, 0, -1.9f}},
    };
    return MakeMolecule(atoms);
}

TEST(SearchProgress, FramesNestAndTextsFollowTheSearch)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<StructureRec>()> make;
        std::function<void(StructureRec*)> run;
        QStringList steps;
        std::vector<std::pair<QString, float>> lastFractions;
    } cases[] = {
        {"crystal: automatic bonds run the bond search inside their own frame", [] { return MakeRockSalt(5.64f); },
            [](StructureRec* s) { AutoBondsAndPolyhedra(s); },
            {"1 Automatic bond search in progress...", "2 Preparing auto bond generation...", "2 Sorting atoms...",
                "2 Preparing to generate bonds", "2 Generating bonds from Na", "2 Generating bonds from Cl",
                "3 Preparing bond search", "3 Searching for bonds (Na - Cl)", "2 Generating bonds from Cl",
                "1 Automatic bond search in progress...", "1 Generating polyhedra...",
                "2 Defining polyhedra (site '') ...", "1 Generating polyhedra...", "0 "},
            {{"Searching for bonds (Na - Cl)", 1.0f}}},
        {"molecule: bonds as atoms are met, then one polyhedron per centre site", [] { return MakeTwoOctahedra(); },
            [](StructureRec* s) { AutoBondsAndPolyhedra(s); },
            {"1 Automatic bond search in progress...", "2 Preparing auto bond generation...", "2 Sorting atoms...",
                "2 Preparing to generate bonds", "2 Generating bonds from Ti", "2 Generating bonds from  O",
                "2 Generating bonds from Ti", "2 Generating bonds from  O", "1 Automatic bond search in progress...",
                "1 Generating polyhedra...", "2 Defining polyhedra (site '') ...",
                "2 Defining polyhedra (site 'Ti1') ...", "2 Defining polyhedra (site 'Ti8') ...",
                "1 Generating polyhedra...", "0 "},
            // 14 atoms, the last one met at 13/14; two centres, the second site reached after one polyhedron.
            {{"Generating bonds from  O", 13.0f / 14.0f}, {"Defining polyhedra (site 'Ti8') ...", 0.5f}}},
        {"coordination: one text per specification over the A sites",
            [] {
                auto s = MakeRockSalt(5.64f);
                SetSpec(*s, 0, "Na", "Cl", 0, 3.0f);
                SetSpec(*s, 1, "Cl", "Cl", 0, 4.0f);
                return s;
            },
            [](StructureRec* s) {
                bool nothing = false;
                SearchCoordination(s, nothing);
            },
            {"1 Preparing coordination search...", "1 Calculating site coordination numbers (Na - Cl)...",
                "1 Calculating site coordination numbers (Cl - Cl)...", "0 "},
            {{"Calculating site coordination numbers (Na - Cl)...", 0.5f},
                {"Calculating site coordination numbers (Cl - Cl)...", 1.0f}}},
        {"nothing to search: the frame still comes and goes", [] { return MakeRockSalt(5.64f); },
            [](StructureRec* s) {
                bool nothing = false;
                SearchCoordination(s, nothing);
            },
            {"1 Preparing coordination search...", "0 "}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = c.make();
        SearchProgressRecorder recorder;
        ASSERT_TRUE(recorder.started);
        c.run(s.get());
        EXPECT_EQ(recorder.Steps(), c.steps) << recorder.Steps().join(QLatin1Char('|')).toStdString();
        recorder.ExpectForwardOnly();
        for (const auto& [text, fraction] : c.lastFractions)
            EXPECT_FLOAT_EQ(recorder.LastFraction(text), fraction) << text.toStdString();
        EXPECT_TRUE(GetThreadProgress()->frames.empty());
    }
}

TEST(SearchProgress, AFailedSearchPopsItsFrames)
{
    // A cell without volume stops the automatic search while its frames are open.
    auto flat = MakeRockSalt();
    flat->alpha = 60;
    flat->beta = 60;
    flat->gamma = 120;
    SearchProgressRecorder recorder;
    ASSERT_TRUE(recorder.started);
    EXPECT_THROW(AutoBondsAndPolyhedra(flat.get()), CQNXDegenerateCell);
    EXPECT_TRUE(GetThreadProgress()->frames.empty());
    EXPECT_EQ(recorder.Steps(),
        (QStringList{"1 Automatic bond search in progress...", "2 Preparing auto bond generation...",
            "2 Sorting atoms...", "1 Automatic bond search in progress...", "0 "}));
}

} // namespace
