// The imaging pane's bond, fragment, lattice-plane, cell and symmetry operations on small crystals: which atoms
// they show, hide or move, what they refuse and report, what they ask first, and when they are offered.
#include "app/command_filter.h"
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/log_feed.h"
#include "core/matrix3x3.h"
#include "model/bend_atoms.h"
#include "model/bond_search.h"
#include "model/cell_transform.h"
#include "model/crystal_fixture.h"
#include "model/molecular_fragments.h"
#include "model/orientation.h"
#include "model/projection.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "render/lattice_plane.h"
#include "support/log_collector.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/lattice_plane_edits.h"
#include "window/open_example.h"
#include "window/pane_structure_operations.h"
#include "window/pane_tools_fixture.h"
#include "window/question_answerer.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using crystal_fixture::CellInput;
using crystal_fixture::SiteInput;

constexpr float kTolerance = 1e-4f;

struct BondInput {
    const char* from;
    const char* to;
    float bmax;
};

// A shown atom as the tests compare them: its site label and its place relative to the lowest shown atom, so
// that a range moved by whole cells gives the same picture.
using PlacedAtom = std::tuple<QString, long, long, long>;

// A chain of CO molecules along a (C-O 1 Angstrom, next C 4 Angstrom on), cut by a range that ends after the
// next molecule's C.
const std::vector<SiteInput> kCarbonMonoxide = {{"C1", "C", 0.1f, 0.1f, 0.1f}, {"O1", "O", 0.3f, 0.1f, 0.1f}};
const std::vector<BondInput> kCarbonOxygenBond = {{"C", "O", 1.2f}};
constexpr CellInput kCube5 = {5, 5, 5, 90, 90, 90};
constexpr std::array<float, 6> kCutRange = {0, 1.2f, 0, 1, 0, 1};
constexpr std::array<float, 6> kOneCell = {0, 1, 0, 1, 0, 1};

class StructureOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsurePreferences();
        CloseAllDocuments();
        // The operations are outside the product's menus; the window decides their states here.
        SetCommandFilter(nullptr);
    }
    void TearDown() override
    {
        CloseAllDocuments();
        gLogWnd = nullptr;
    }

    // A window that shows a crystal of our own in place of the example it opened.
    void OpenCrystal(const CellInput& cell, const QString& symbol, const std::vector<SiteInput>& sites,
        const std::vector<BondInput>& bonds, const std::array<float, 6>& range)
    {
        frame = OpenExample(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(frame, nullptr);
        structure = frame->GetStructure();
        const CUuid guid = structure->guid;
        const QString title = structure->title;
        crystal_fixture::MakeCrystal(*structure, cell, symbol, sites);
        structure->guid = guid;
        structure->title = title;
        structure->numBondSpecs = static_cast<int32_t>(bonds.size());
        for (size_t i = 0; i < bonds.size(); ++i) {
            BondSpecRec& spec = structure->bondSpecs[i];
            spec = BondSpecRec();
            spec.elementFrom = QNTypes::CQNElement(QString::fromLatin1(bonds[i].from));
            spec.elementTo = QNTypes::CQNElement(QString::fromLatin1(bonds[i].to));
            spec.Bmax = bonds[i].bmax;
        }
        std::copy(range.begin(), range.end(), structure->range);
        PlotStructure(structure, title, true, true, false, true, false);
        frame->GetDocument()->SetModifiedFlag(false);
    }

    std::vector<PlacedAtom> Shown() const
    {
        std::vector<int> shown;
        float low[3] = {1e9f, 1e9f, 1e9f};
        for (int i = 0; i < structure->numAtoms; ++i)
            if (structure->atoms[i].visible) {
                shown.push_back(i);
                for (int k = 0; k < 3; ++k)
                    low[k] = std::min(low[k], structure->atoms[i].fract[k]);
            }
        std::vector<PlacedAtom> placed;
        for (int i : shown) {
            const AtomRec& atom = structure->atoms[i];
            auto at = [&](int k) { return std::lround((atom.fract[k] - low[k]) * 1000); };
            placed.emplace_back(structure->sites[atom.site].label.GetText(), at(0), at(1), at(2));
        }
        std::sort(placed.begin(), placed.end());
        return placed;
    }

    // The shown atom of a site at a fractional x (of the original cell frame).
    int AtomAt(const char* label, float x) const
    {
        for (int i = 0; i < structure->numAtoms; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (atom.visible && structure->sites[atom.site].label.GetText() == QLatin1String(label)
                && std::fabs(atom.fract[0] - x) < kTolerance)
                return i;
        }
        return -1;
    }

    bool EveryShownAtomFullyBonded() const
    {
        for (int i = 0; i < structure->numAtoms; ++i)
            if (structure->atoms[i].visible && !IsAtomFullyBonded(structure, i))
                return false;
        return true;
    }

    // The product's filter keeps these commands out of its menus, so the tests hand them to the pane's dispatcher.
    bool Run(uint32_t id) { return frame->GetImagingPane()->OnStructureCommand(id); }

    CGraphicsWnd* frame = nullptr;
    StructureRec* structure = nullptr;
};

// A cut-off molecule: C at 1.1 has lost its O at 1.3 to the range.
const std::vector<PlacedAtom> kCutChain = {{"C1", 0, 0, 0}, {"C1", 1000, 0, 0}, {"O1", 200, 0, 0}};
const std::vector<PlacedAtom> kOneMolecule = {{"C1", 0, 0, 0}, {"O1", 200, 0, 0}};
const std::vector<PlacedAtom> kTwoMolecules
    = {{"C1", 0, 0, 0}, {"C1", 1000, 0, 0}, {"O1", 200, 0, 0}, {"O1", 1200, 0, 0}};

TEST_F(StructureOperationsTest, WithheldByTheProductAndCarriedOutByThePane)
{
    OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kCutRange);
    CGraphicsWnd* molecule = OpenExample(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(frame && molecule);
    // Whatever the window shows, the product offers none of them and a posted one is never carried out.
    SetCommandFilter(&FilterCommandUI);
    structure->atoms[0].selected = structure->atoms[1].selected = 1;
    structure->showLatticePlane = 1;
    struct Case {
        uint32_t id;
        bool carriedOut; // false: its dialog is not part of the program
    };
    const Case cases[] = {{CommandIds::kRemoveCustomBonds, true}, {CommandIds::kRepairBondingAtSelection, true},
        {CommandIds::kCompleteMolecules, true}, {CommandIds::kAutoGenerateBonds, true},
        {CommandIds::kDiscardSymmetry, true}, {CommandIds::kReportPlaneDistances, true},
        {CommandIds::kHideStrandedAtoms, true}, {CommandIds::kHideFragments, true},
        {CommandIds::kRepairFragments, true}, {CommandIds::kMoleculesInUnitCell, true},
        {CommandIds::kShowAsymmetricUnit, true}, {CommandIds::kBendStructure, false}, {CommandIds::kInsertSpace, false},
        {CommandIds::kMoveOriginToSelection, false}, {CommandIds::kSliceAtLatticePlane, false},
        {CommandIds::kCellTransformation, false}};
    QuestionAnswerer answer(kAlertSecondButton);
    for (const Case& c : cases) {
        for (CGraphicsWnd* window : {frame, molecule}) {
            CCmdUI ui(c.id);
            if (!AskCommandFilter(&ui))
                ui.DoUpdate(window, true);
            EXPECT_FALSE(ui.Enabled()) << c.id;
            const std::vector<PlacedAtom> before = Shown();
            EXPECT_FALSE(ExecuteCommand(window, c.id)) << c.id;
            EXPECT_EQ(Shown(), before) << c.id;
        }
        SetCommandFilter(nullptr);
        CCmdUI ui(c.id);
        ui.DoUpdate(frame, true);
        EXPECT_FALSE(ui.Enabled()) << c.id;
        SetCommandFilter(&FilterCommandUI);
    }
    SetCommandFilter(nullptr);
    // The pane's dispatcher takes exactly the commands that can run.
    structure->atoms[0].selected = structure->atoms[1].selected = 0;
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.id), c.carriedOut) << c.id;
}

TEST_F(StructureOperationsTest, AutomaticBondsOnlyAfterTheUserAgrees)
{
    struct Case {
        int button;
        bool dontShow;
        bool asked;
        bool generated;
    };
    for (const Case c : {Case{kAlertSecondButton, false, true, false}, Case{kAlertFirstButton, false, true, true},
             Case{kAlertSecondButton, true, false, true}}) {
        OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, {}, kOneCell);
        ClearBondsAndPolyhedra(structure);
        g_pPreferences->DontShowAutoGenerate.Set(c.dontShow);
        QuestionAnswerer answer(c.button);
        EXPECT_TRUE(Run(CommandIds::kAutoGenerateBonds));
        EXPECT_EQ(answer.questions, c.asked ? 1 : 0);
        EXPECT_EQ(structure->numBondSpecs > 0, c.generated);
        const int carbon = AtomAt("C1", 0.1f);
        ASSERT_GE(carbon, 0);
        EXPECT_EQ(structure->atoms[carbon].numBonds, c.generated ? 1 : 0);
        EXPECT_EQ(frame->GetDocument()->IsModified(), c.generated);
        CloseAllDocuments();
    }
    g_pPreferences->DontShowAutoGenerate.Set(false);
}

TEST_F(StructureOperationsTest, RemovingCustomBondsTouchesOnlyAStructureThatHasThem)
{
    OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kOneCell);
    EXPECT_TRUE(Run(CommandIds::kRemoveCustomBonds));
    EXPECT_FALSE(frame->GetDocument()->IsModified());
    structure->AddCustomBond();
    structure->customBonds[0].atomFrom = 0;
    structure->customBonds[0].atomTo = 1;
    EXPECT_TRUE(Run(CommandIds::kRemoveCustomBonds));
    EXPECT_EQ(structure->numCustomBonds, 0);
    EXPECT_EQ(structure->customBonds, nullptr);
    EXPECT_TRUE(frame->GetDocument()->IsModified());
}

// Hiding stranded atoms and hiding fragments both drop the C whose O lies outside the range.
TEST_F(StructureOperationsTest, CutMoleculesAreHidden)
{
    for (uint32_t id : {CommandIds::kHideStrandedAtoms, CommandIds::kHideFragments}) {
        OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kCutRange);
        ASSERT_EQ(Shown(), kCutChain);
        EXPECT_TRUE(Run(id)) << id;
        EXPECT_EQ(Shown(), kOneMolecule) << id;
        EXPECT_TRUE(frame->GetDocument()->IsModified()) << id;
        CloseAllDocuments();
    }
}

TEST_F(StructureOperationsTest, FragmentCommandsRefuseAFrameworkAndLeaveItAsItWas)
{
    // Simple cubic: every atom bonded to its six neighbours.
    const std::vector<SiteInput> sites = {{"Na1", "Na", 0, 0, 0}};
    const std::vector<BondInput> bonds = {{"Na", "Na", 2.1f}};
    struct Case {
        uint32_t id;
        bool select;
        uint32_t report;
    };
    for (const Case c :
        {Case{CommandIds::kHideFragments, false, 23181}, Case{CommandIds::kCompleteMolecules, true, 23198}}) {
        OpenCrystal({2, 2, 2, 90, 90, 90}, QStringLiteral("P 1"), sites, bonds, kOneCell);
        structure->atoms[0].selected = c.select;
        const std::vector<PlacedAtom> before = Shown();
        const std::array<float, 6> range = {structure->range[0], structure->range[1], structure->range[2],
            structure->range[3], structure->range[4], structure->range[5]};
        QuestionAnswerer answer(kAlertFirstButton);
        EXPECT_TRUE(Run(c.id)) << c.id;
        ASSERT_EQ(answer.headlines.size(), 1) << c.id;
        EXPECT_EQ(answer.headlines[0], LoadResString(c.report).section(QLatin1Char('|'), 1, 1)) << c.id;
        EXPECT_EQ(Shown(), before) << c.id;
        EXPECT_EQ(Shown().size(), 8u) << c.id;
        EXPECT_TRUE(std::equal(range.begin(), range.end(), structure->range)) << c.id;
        CloseAllDocuments();
    }
}

// Repairing all fragments, the selection's bonding, or the molecules around the selection brings back the O of
// the cut-off C and keeps both molecules whole. In the narrow cell the range has to grow by more than half a cell
// below the selected C along b and c, so the range comes back moved by a whole cell.
TEST_F(StructureOperationsTest, RepairsCompleteTheCutMolecule)
{
    for (const CellInput& cell : {kCube5, CellInput{5, 1.8f, 1.8f, 90, 90, 90}}) {
        for (uint32_t id :
            {CommandIds::kRepairFragments, CommandIds::kRepairBondingAtSelection, CommandIds::kCompleteMolecules}) {
            OpenCrystal(cell, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kCutRange);
            ASSERT_EQ(Shown(), kCutChain);
            const int cut = AtomAt("C1", 1.1f);
            ASSERT_GE(cut, 0);
            structure->atoms[cut].selected = 1;
            EXPECT_TRUE(Run(id)) << id << " b " << cell.b;
            EXPECT_EQ(Shown(), kTwoMolecules) << id << " b " << cell.b;
            EXPECT_TRUE(EveryShownAtomFullyBonded()) << id << " b " << cell.b;
            CloseAllDocuments();
        }
    }
}

TEST_F(StructureOperationsTest, RepairAtSelectionRefusesWhatItCannotRepair)
{
    // Nothing missing: the selected molecule is whole.
    OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kCutRange);
    structure->atoms[AtomAt("O1", 0.3f)].selected = 1;
    EXPECT_THROW(Run(CommandIds::kRepairBondingAtSelection), CQNXCantRepairBonding);
    EXPECT_EQ(Shown(), kCutChain);
    // No bond specifications.
    structure->numBondSpecs = 0;
    structure->atoms[AtomAt("C1", 1.1f)].selected = 1;
    EXPECT_THROW(Run(CommandIds::kRepairBondingAtSelection), CQNXCantRepairBonding);
    EXPECT_EQ(Shown(), kCutChain);
    // No selection: nothing happens.
    structure->numBondSpecs = 1;
    for (int i = 0; i < structure->numAtoms; ++i)
        structure->atoms[i].selected = 0;
    EXPECT_TRUE(Run(CommandIds::kRepairBondingAtSelection));
    EXPECT_EQ(Shown(), kCutChain);
    EXPECT_FALSE(frame->GetDocument()->IsModified());
    // A molecule is never repaired.
    CGraphicsWnd* molecule = OpenExample(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(molecule, nullptr);
    molecule->GetStructure()->atoms[0].selected = 1;
    EXPECT_THROW(molecule->GetImagingPane()->StructureOperations().OnRepairBondingAtSelection(), CQNXCantRepairBonding);
}

TEST_F(StructureOperationsTest, MoleculesInUnitCellShowThoseCentredInTheCell)
{
    struct Case {
        std::vector<SiteInput> sites;
        float centre; // the molecule's mean fractional x inside the cell
    };
    const Case cases[] = {
        {kCarbonMonoxide, 0.2f},
        // The O belongs to the C of the neighbouring cell: the molecule across the origin is the one shown.
        {{{"C1", "C", 0.95f, 0.1f, 0.1f}, {"O1", "O", 0.15f, 0.1f, 0.1f}}, 0.05f},
    };
    for (const Case& c : cases) {
        OpenCrystal(kCube5, QStringLiteral("P 1"), c.sites, kCarbonOxygenBond, kCutRange);
        EXPECT_TRUE(Run(CommandIds::kMoleculesInUnitCell));
        EXPECT_EQ(Shown(), kOneMolecule) << c.centre;
        float mean = 0;
        for (int i = 0; i < structure->numAtoms; ++i)
            if (structure->atoms[i].visible)
                mean += structure->atoms[i].fract[0] / 2;
        EXPECT_NEAR(mean - std::floor(mean), c.centre, kTolerance);
        EXPECT_TRUE(structure->display.showUnitCell && structure->display.singleUnitCell);
        EXPECT_TRUE(EveryShownAtomFullyBonded());
        CloseAllDocuments();
    }
}

// The pane's operations reach fit to window, which is bound on the graphics pane, the way a menu command does:
// one unit cell of whole molecules ends with the view fitted whether the structure was rebuilt or put back.
TEST_F(StructureOperationsTest, ThePanesOperationsReachFitToWindow)
{
    OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kCutRange);
    ASSERT_TRUE(Run(CommandIds::kFitToWindow));
    const float fitted = structure->plotScale;
    // Zoomed in well beyond a fit (two fits land within a fraction of a percent of each other).
    structure->plotScale = fitted * 3;
    EXPECT_TRUE(frame->GetImagingPane()->RouteCommand(CommandIds::kFitToWindow));
    EXPECT_NEAR(structure->plotScale, fitted, fitted * 0.01f);

    structure->plotScale = fitted * 3;
    EXPECT_TRUE(Run(CommandIds::kMoleculesInUnitCell));
    EXPECT_EQ(Shown(), kOneMolecule);
    const float cell = structure->plotScale;
    EXPECT_NE(cell, fitted * 3);
    ASSERT_TRUE(Run(CommandIds::kFitToWindow));
    EXPECT_NEAR(structure->plotScale, cell, cell * 0.01f);
}

// Completing the molecules around a selection that needs no repair reports it and leaves the selection extended
// over the bonds, the structure otherwise untouched.
TEST_F(StructureOperationsTest, CompleteMoleculesWithNothingToRepairKeepsTheSelectionExtended)
{
    OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kCutRange);
    const int carbon = AtomAt("C1", 0.1f);
    const int oxygen = AtomAt("O1", 0.3f);
    ASSERT_TRUE(carbon >= 0 && oxygen >= 0);
    structure->atoms[carbon].selected = 1;
    QuestionAnswerer answer(kAlertFirstButton);
    EXPECT_TRUE(Run(CommandIds::kCompleteMolecules));
    EXPECT_EQ(answer.headlines, QStringList{LoadResString(23175).section(QLatin1Char('|'), 1, 1)});
    EXPECT_EQ(Shown(), kCutChain);
    EXPECT_TRUE(structure->atoms[carbon].selected);
    EXPECT_TRUE(structure->atoms[oxygen].selected);
    EXPECT_FALSE(structure->atoms[AtomAt("C1", 1.1f)].selected);
}

TEST_F(StructureOperationsTest, FragmentCommandsWithoutBondSpecificationsReportAndChangeNothing)
{
    for (uint32_t id : {CommandIds::kHideStrandedAtoms, CommandIds::kHideFragments, CommandIds::kRepairFragments,
             CommandIds::kMoleculesInUnitCell, CommandIds::kCompleteMolecules}) {
        OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, {}, kCutRange);
        structure->atoms[0].selected = 1;
        QuestionAnswerer answer(kAlertFirstButton);
        EXPECT_TRUE(Run(id)) << id;
        EXPECT_EQ(answer.headlines, QStringList{LoadResString(23175).section(QLatin1Char('|'), 1, 1)}) << id;
        EXPECT_EQ(Shown(), kCutChain) << id;
        EXPECT_FALSE(frame->GetDocument()->IsModified()) << id;
        CloseAllDocuments();
    }
}

TEST_F(StructureOperationsTest, DiscardSymmetryAsksEveryTimeAndExpandsOnlyOnYes)
{
    struct Case {
        const char* example;
        int button;
        int sitesAfter; // 0: unchanged
    };
    for (const Case c : {Case{"Rutile.qndf", kAlertSecondButton, 0}, Case{"Rutile.qndf", kAlertFirstButton, 6},
             Case{nullptr, kAlertFirstButton, 0}}) {
        if (c.example) {
            frame = OpenExample(QString::fromLatin1(c.example));
            ASSERT_NE(frame, nullptr);
            structure = frame->GetStructure();
        } else {
            OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kOneCell);
        }
        const int sites = structure->numSites;
        const bool p1 = structure->spacegroup.IsP1();
        QuestionAnswerer answer(c.button);
        EXPECT_TRUE(Run(CommandIds::kDiscardSymmetry));
        EXPECT_EQ(answer.questions, 1);
        EXPECT_EQ(structure->numSites, c.sitesAfter ? c.sitesAfter : sites);
        EXPECT_EQ(structure->spacegroup.IsP1(), p1 || c.sitesAfter > 0);
        CloseAllDocuments();
    }
}

// Showing the asymmetric unit changes only what the window shows: the picture is drawn again, the document is not
// modified and the other windows are not told of a change.
TEST_F(StructureOperationsTest, AsymmetricUnitShowsEachSiteOnceAtItsOwnPlace)
{
    frame = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    structure = frame->GetStructure();
    ASSERT_GT(structure->numAtoms, structure->numSites);
    CImagingPane* pane = frame->GetImagingPane();
    pane->SetForceRender();
    const QImage before = pane->grab().toImage();
    frame->GetDocument()->SetModifiedFlag(false);
    MessageSpy spy;
    EXPECT_TRUE(Run(CommandIds::kShowAsymmetricUnit));
    EXPECT_FALSE(frame->GetDocument()->IsModified());
    EXPECT_TRUE(spy.Messages(QNMsgDocWndModified).empty());
    EXPECT_NE(pane->grab().toImage(), before);
    int shown = 0;
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        int own = 0;
        for (int i = site.firstAtom; i <= site.lastAtom; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (!atom.visible)
                continue;
            ++own;
            for (int k = 0; k < 3; ++k) {
                const float d = atom.fract[k] - site.fract[k];
                EXPECT_NEAR(d, std::round(d), 0.001f);
            }
        }
        EXPECT_EQ(own, 1) << s;
        shown += own;
    }
    EXPECT_EQ(shown, structure->numSites);
}

TEST_F(StructureOperationsTest, BendingAFullCircleClosesTheRow)
{
    const std::vector<SiteInput> row
        = {{"C1", "C", 0.1f, 0.5f, 0.5f}, {"C2", "C", 0.5f, 0.5f, 0.5f}, {"C3", "C", 0.9f, 0.5f, 0.5f}};
    OpenCrystal({10, 10, 10, 90, 90, 90}, QStringLiteral("P 1"), row, {}, {0, 0.99f, 0, 0.99f, 0, 0.99f});
    ASSERT_EQ(structure->numAtoms, 3);
    for (int i = 0; i < 3; ++i)
        structure->atoms[i].selected = 1;
    auto views = [this] {
        std::array<Vector3, 3> v;
        for (int i = 0; i < 3; ++i) {
            const int atom = AtomAt(qPrintable(QStringLiteral("C%1").arg(i + 1)), 0.1f + 0.4f * float(i));
            v[i] = {structure->atoms[atom].view[0], structure->atoms[atom].view[1], structure->atoms[atom].view[2]};
        }
        return v;
    };
    // A radius of 0 has no circle.
    const std::array<Vector3, 3> before = views();
    frame->GetImagingPane()->StructureOperations().BendSelectedAtoms(0);
    EXPECT_EQ(views()[0].x, before[0].x);

    const float radius = FullCircleBendRadius(structure);
    EXPECT_NEAR(radius, std::fabs(before[2].x - before[0].x) / (2 * 3.14159265f), kTolerance);
    std::array<int, 3> atoms;
    for (int i = 0; i < 3; ++i)
        atoms[i] = AtomAt(qPrintable(QStringLiteral("C%1").arg(i + 1)), 0.1f + 0.4f * float(i));
    frame->GetImagingPane()->StructureOperations().BendSelectedAtoms(radius);
    std::array<Vector3, 3> after;
    for (int i = 0; i < 3; ++i)
        after[i] = {
            structure->atoms[atoms[i]].view[0], structure->atoms[atoms[i]].view[1], structure->atoms[atoms[i]].view[2]};
    // The ends meet at the top of the circle, the middle stays where it was in x and becomes the lowest point's
    // opposite: the ends keep their height, the middle rises by the diameter.
    EXPECT_NEAR(after[0].x, after[2].x, 1e-3f);
    EXPECT_NEAR(after[1].x, before[1].x, 1e-3f);
    EXPECT_NEAR(after[0].y, before[0].y, 1e-3f);
    EXPECT_NEAR(after[1].y, before[1].y + 2 * radius, 1e-3f);
    EXPECT_NEAR(after[2].z, before[2].z, 1e-3f);
    // The fractional positions follow the view positions.
    const Matrix3x3 m = OrientationOf(structure);
    for (int i = 0; i < 3; ++i) {
        const AtomRec& atom = structure->atoms[atoms[i]];
        const Vector3 view = m * Vector3(atom.fract[0], atom.fract[1], atom.fract[2]);
        EXPECT_NEAR(view.x, after[i].x, 1e-3f) << i;
        EXPECT_NEAR(view.y, after[i].y, 1e-3f) << i;
    }
    EXPECT_TRUE(frame->GetDocument()->IsModified());
}

// The plane (1 0 0) through the mean position of the shown atoms.
void ShowPlaneAcrossA(StructureRec* structure)
{
    structure->planeFaceNormal[0] = 1;
    structure->planeFaceNormal[1] = 0;
    structure->planeFaceNormal[2] = 0;
    structure->showLatticePlane = 1;
    SetLatticePlaneFromIndices(structure);
    float mean[3] = {};
    int shown = 0;
    for (int i = 0; i < structure->numAtoms; ++i)
        if (structure->atoms[i].visible) {
            ++shown;
            for (int k = 0; k < 3; ++k)
                mean[k] += structure->atoms[i].view[k];
        }
    for (float& m : mean)
        m /= float(shown);
    MoveLatticePlaneThrough(structure, mean);
    BuildLatticePlanePolygon(structure);
}

TEST_F(StructureOperationsTest, PlaneDistancesOfTheSelectedAtomsGoToTheLog)
{
    OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kOneCell);
    ShowPlaneAcrossA(structure);
    LogCollector log;
    gLogWnd = &log;
    const int carbon = AtomAt("C1", 0.1f);
    const int oxygen = AtomAt("O1", 0.3f);
    structure->atoms[carbon].selected = structure->atoms[oxygen].selected = 1;
    EXPECT_TRUE(Run(CommandIds::kReportPlaneDistances));
    ASSERT_EQ(log.lines.size(), 2);
    // C at 0.5 and O at 1.5 Angstrom along a, the plane through the middle at 1.0: one on each side.
    const QRegularExpression line(
        QStringLiteral("^Atom: (C1|O1) +no\\. +([0-9]+) \\( ([CO])\\)  lies +(-?)0\\.500 Å from plane$"));
    QStringList signs;
    for (const QString& text : log.lines) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << qPrintable(text);
        EXPECT_EQ(match.captured(1).left(1), match.captured(3));
        signs.append(match.captured(4));
    }
    EXPECT_NE(signs[0], signs[1]);
    EXPECT_NEAR(std::fabs(DistanceFromLatticePlane(structure, structure->atoms[carbon].view)), 0.5f, kTolerance);
}

// A replot after a cell edit names the structure in the log by its window's title.
TEST_F(StructureOperationsTest, AReplotAfterAnEditNamesTheStructureByItsWindowsTitle)
{
    OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kOneCell);
    const QString title = frame->windowTitle();
    ASSERT_FALSE(title.isEmpty());
    LogCollector log;
    gLogWnd = &log;
    ShiftOrigin(structure, 0.1f, 0, 0);
    gLogWnd = nullptr;
    const QString named = QStringLiteral("Plotting the structure of ") + title + u';';
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const QString& line) {
        return line.startsWith(named);
    })) << qPrintable(log.lines.join(u'\n'));
}

TEST_F(StructureOperationsTest, SlicingSelectsTheSmallerSideOfThePlane)
{
    // Three atoms: the plane through their middle (2.5 Angstrom) leaves C and O at 0.5 and 1.5 on one side and
    // the cut-off C at 5.5 on the other. Two atoms: one on each side, and the positive side stays selected.
    for (const auto& range : {kCutRange, kOneCell}) {
        OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, range);
        ShowPlaneAcrossA(structure);
        // The drawing list is made when the model is drawn.
        frame->GetImagingPane()->SetForceRender();
        frame->GetImagingPane()->RedrawPane();
        frame->GetImagingPane()->grab();
        EXPECT_EQ(SelectSmallerSideOfLatticePlane(structure), 1);
        const int selected = std::find_if(structure->atoms, structure->atoms + structure->numAtoms,
                                 [](const AtomRec& atom) { return atom.selected; })
            - structure->atoms;
        if (range == kCutRange)
            EXPECT_EQ(selected, AtomAt("C1", 1.1f));
        else
            EXPECT_GT(DistanceFromLatticePlane(structure, structure->atoms[selected].view), 0);
        CloseAllDocuments();
    }
}

TEST_F(StructureOperationsTest, InsertedSpaceMovesTheFarSideAndLengthensTheCutAxis)
{
    struct Case {
        float width;
        float a;
        float bondLength;
    };
    for (const Case c : {Case{0, 5, 1}, Case{1, 6, 2}, Case{-0.5f, 4.5f, 0.5f}}) {
        OpenCrystal(kCube5, QStringLiteral("P 1"), kCarbonMonoxide, kCarbonOxygenBond, kOneCell);
        ShowPlaneAcrossA(structure);
        EXPECT_NEAR(NearestCellAtomToLatticePlane(structure, LatticePlanePolygonCentre(structure)), 0.5f, kTolerance);
        frame->GetImagingPane()->StructureOperations().InsertSpaceAtPlane(c.width);
        EXPECT_FALSE(structure->showLatticePlane);
        EXPECT_NEAR(structure->a, c.a, kTolerance) << c.width;
        EXPECT_NEAR(structure->b, 5, kTolerance) << c.width;
        EXPECT_NEAR(structure->c, 5, kTolerance) << c.width;
        const SiteRec& carbon = structure->sites[0];
        const SiteRec& oxygen = structure->sites[1];
        ASSERT_EQ(carbon.label.GetText(), QStringLiteral("C1"));
        EXPECT_NEAR((oxygen.fract[0] - carbon.fract[0]) * structure->a, c.bondLength, 1e-3f) << c.width;
        EXPECT_NEAR(carbon.fract[0] * structure->a, 0.5f, 1e-3f) << c.width;
        EXPECT_TRUE(frame->GetDocument()->IsModified());
        CloseAllDocuments();
    }
    // A crystal with symmetry has to be converted to P 1 first.
    frame = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    structure = frame->GetStructure();
    ShowPlaneAcrossA(structure);
    const float a = structure->a;
    frame->GetDocument()->SetModifiedFlag(false);
    frame->GetImagingPane()->StructureOperations().InsertSpaceAtPlane(1);
    EXPECT_EQ(structure->a, a);
    EXPECT_TRUE(structure->showLatticePlane);
    EXPECT_FALSE(frame->GetDocument()->IsModified());
}

} // namespace
