// The commands that change the selected atoms' look, the vectors and annotations, work with the centre of the
// selection, and copy the selected atoms: on a crystal and a molecule, with the exact atoms, spheres, vectors and
// annotations they change, and the states they show.
#include "app/command_filter.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/desktop_services.h"
#include "core/log_feed.h"
#include "core/matrix3x3.h"
#include "core/sound_utils.h"
#include "core/status_manager.h"
#include "model/atom_appearance.h"
#include "model/atom_duplication.h"
#include "model/float3.h"
#include "model/orientation.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/messages/message_spy.h"
#include "platform/messages/window.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "render/render_state.h"
#include "support/fresh_render_context.h"
#include "support/wait_for.h"
#include "window/colour_dialog_seam.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/open_example.h"
#include "window/pane_annotation_commands.h"
#include "window/pane_appearance_commands.h"
#include "window/pane_selection_host.h"
#include "window/pane_structure_operations.h"
#include "window/pane_view_commands.h"

#include "command_test_support.h"
#include "platform/command_names.h"
#include "scoped_preferences.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

class SelectionEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseAllDocuments();
        SetCommandFilter(nullptr);
    }
    void TearDown() override
    {
        SetColourDialog({});
        CloseAllDocuments();
        SetCommandFilter(nullptr);
    }

    testsupport::FreshRenderContext render_;

    // Opens the example with nothing selected.
    void Open(const QString& example)
    {
        frame = OpenExample(example);
        ASSERT_NE(frame, nullptr);
        s = frame->GetStructure();
        pane = frame->GetImagingPane();
        ASSERT_TRUE(s && pane);
        for (int i = 0; i < s->numAtoms; ++i)
            s->atoms[i].selected = 0;
    }
    void Select(std::initializer_list<int> atoms)
    {
        for (int i : atoms)
            s->atoms[i].selected = 1;
    }
    const AtomSphereRec& SphereOf(int atom) const { return s->spheres[s->atoms[atom].sphere]; }
    int SelectedCount() const
    {
        int n = 0;
        for (int i = 0; i < s->numAtoms; ++i)
            n += s->atoms[i].selected;
        return n;
    }
    bool Enabled(uint32_t id)
    {
        CCmdUI ui(id);
        if (!AskCommandFilter(&ui))
            ui.DoUpdate(frame, true);
        return ui.Enabled();
    }

    CGraphicsWnd* frame = nullptr;
    StructureRec* s = nullptr;
    CImagingPane* pane = nullptr;
};

// Two selected carbons that share their sphere with the other carbons get one new entry between them; an atom
// that owns its entry has it edited in place; the dialog starts from the selection's colour, and cancelling it
// changes nothing.
TEST_F(SelectionEditsTest, ColourGivesTheSelectionOneEntryOfItsOwn)
{
    Open(QStringLiteral("Benzene.qnmf"));
    const int carbon = s->atoms[0].sphere;
    ASSERT_EQ(s->atoms[1].sphere, carbon);
    const int spheres = s->numSpheres;
    const uint32_t original = SphereOf(0).color.GetValue();
    std::vector<uint32_t> offered;
    std::optional<uint32_t> answer = kRed;
    SetColourDialog([&](QWidget*, uint32_t initial) {
        offered.push_back(initial);
        return answer;
    });

    Select({0, 1});
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kSelectionColour));
    EXPECT_EQ(offered, std::vector<uint32_t>{original});
    EXPECT_EQ(s->numSpheres, spheres + 1);
    EXPECT_EQ(s->atoms[0].sphere, s->atoms[1].sphere);
    EXPECT_EQ(SphereOf(0).color.GetValue(), kRed);
    EXPECT_EQ(SphereOf(0).radius, s->spheres[carbon].radius);
    for (int i = 2; i < s->numAtoms; ++i)
        EXPECT_NE(SphereOf(i).color.GetValue(), kRed) << i;

    // Atom 0 alone: its entry is shared with atom 1, so it gets a new one; then it owns that and it is edited.
    s->atoms[1].selected = 0;
    answer = kGreen;
    pane->AppearanceCommands().OnSetSelectionColour();
    const int own = s->atoms[0].sphere;
    EXPECT_NE(own, s->atoms[1].sphere);
    EXPECT_EQ(s->numSpheres, spheres + 2);
    answer = 0xFF123456u;
    pane->AppearanceCommands().OnSetSelectionColour();
    EXPECT_EQ(s->atoms[0].sphere, own);
    EXPECT_EQ(s->numSpheres, spheres + 2);
    EXPECT_EQ(SphereOf(0).color.GetValue(), 0xFF123456u);

    // The colour it already has: nothing new.
    answer = 0xFF123456u;
    pane->AppearanceCommands().OnSetSelectionColour();
    EXPECT_EQ(s->numSpheres, spheres + 2);
    answer.reset();
    pane->AppearanceCommands().OnSetSelectionColour();
    EXPECT_EQ(SphereOf(0).color.GetValue(), 0xFF123456u);
    EXPECT_EQ(offered.back(), 0xFF123456u);
}

// Every style command gives the selected atom its style; the other atoms of its site keep theirs, and entries
// left unused go.
TEST_F(SelectionEditsTest, StyleCommandsSetTheirStyleOnTheSelectionOnly)
{
    Open(QStringLiteral("Rutile.qndf"));
    pane->ViewCommands().SetModelStyle(ModelStyle::BallAndStick); // every atom is drawn
    // The atom nearest the viewer, which nothing hides.
    int front = 0;
    for (int i = 0; i < s->numAtoms; ++i)
        if (s->atoms[i].visible && s->atoms[i].view[2] > s->atoms[front].view[2])
            front = i;
    const SiteRec& site = s->sites[s->atoms[front].site];
    ASSERT_LT(site.firstAtom, site.lastAtom);
    const int other = site.firstAtom == front ? site.lastAtom : site.firstAtom;
    const int otherStyle = SphereOf(other).style;
    const int spheres = s->numSpheres;
    const std::pair<uint32_t, int> table[] = {{CommandIds::kStyle1, 20}, {CommandIds::kStyle2, 0},
        {CommandIds::kStyle3, 6}, {CommandIds::kStyle4, 5}, {CommandIds::kStyle5, 7}, {CommandIds::kStyle6, 3},
        {CommandIds::kStyle7, 16}, {CommandIds::kStyle8, 4}, {CommandIds::kStyle9, 18}, {CommandIds::kStyle10, 17},
        {CommandIds::kStyle11, 19}, {CommandIds::kStyle12, 14}, {CommandIds::kStyle13, 13}, {CommandIds::kStyle14, 15},
        {CommandIds::kStyle15, 2}, {CommandIds::kStyle16, 1}, {CommandIds::kStyle17, 12}, {CommandIds::kStyle18, 10}};
    Select({front});
    QApplication::processEvents();
    const QImage before = pane->grab().toImage();
    const int firstStyle = SphereOf(front).style;
    for (const auto& [id, style] : table) {
        ASSERT_TRUE(pane->OnStructureCommand(id)) << id;
        EXPECT_EQ(SphereOf(front).style, style) << id;
        EXPECT_EQ(SphereOf(other).style, otherStyle) << id;
        EXPECT_LE(s->numSpheres, spheres + 1) << id;
        // The picture shows every style other than the atom's first one.
        QApplication::processEvents();
        if (style != firstStyle) {
            EXPECT_NE(pane->grab().toImage(), before) << id;
        }
    }
}

// In a molecule the site follows its atom's new style and entry.
TEST_F(SelectionEditsTest, MoleculeSitesFollowTheirAtomsStyle)
{
    Open(QStringLiteral("Benzene.qnmf"));
    Select({2});
    pane->AppearanceCommands().OnSetSelectionStyle(7);
    EXPECT_EQ(s->sites[2].atomStyle, 7);
    EXPECT_EQ(s->sites[2].sphere, s->atoms[2].sphere);
    EXPECT_EQ(SphereOf(2).style, 7);
    EXPECT_NE(SphereOf(3).style, 7);
}

// A crystal's atoms come back to their sites' look and the extra entries go.
TEST_F(SelectionEditsTest, CrystalResetGivesAtomsTheirSitesLook)
{
    Open(QStringLiteral("Rutile.qndf"));
    const int spheres = s->numSpheres;
    SetColourDialog([](QWidget*, uint32_t) { return std::optional<uint32_t>(kRed); });
    Select({0, 1});
    pane->AppearanceCommands().OnSetSelectionColour();
    pane->AppearanceCommands().OnSetSelectionStyle(20);
    ASSERT_GT(s->numSpheres, spheres);
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kResetAppearance));
    EXPECT_EQ(s->numSpheres, spheres);
    for (int i = 0; i < s->numAtoms; ++i)
        EXPECT_EQ(s->atoms[i].sphere, s->sites[s->atoms[i].site].sphere) << i;

    // An atom that took another site's look (no entry is left over to remove) comes back all the same.
    int a = 0;
    while (a < s->numAtoms && s->atoms[a].site == s->atoms[0].site)
        ++a;
    ASSERT_LT(a, s->numAtoms);
    const AtomSphereRec look = SphereOf(a);
    EXPECT_EQ(AssignAtomSphere(s, 0, look.style, look.element, look.radius, look.color), s->atoms[a].sphere);
    pane->AppearanceCommands().OnResetAtomAppearance();
    EXPECT_EQ(s->atoms[0].sphere, s->sites[s->atoms[0].site].sphere);
    EXPECT_EQ(s->numSpheres, spheres);
}

// After the question, every element takes the look of its first site, and atoms recoloured since lose their
// own colours; declining changes nothing.
TEST_F(SelectionEditsTest, MoleculeResetMergesEachElementIntoItsFirstSitesLook)
{
    Open(QStringLiteral("Benzene.qnmf"));
    const QNTypes::CQNElement carbon = s->sites[0].elements[0];
    std::vector<int> carbons;
    for (int i = 0; i < s->numSites; ++i)
        if (s->sites[i].elements[0] == carbon)
            carbons.push_back(i);
    ASSERT_GE(carbons.size(), 3u);
    // Three carbon sites of different colours (a molecule's atom i sits on site i).
    const uint32_t colours[] = {kRed, kGreen, 0xFF0000FFu};
    for (int k = 0; k < 3; ++k) {
        const AtomSphereRec look = SphereOf(carbons[k]);
        s->sites[carbons[k]].sphere
            = AssignAtomSphere(s, carbons[k], look.style, look.element, look.radius, QNGraphics::CColor(colours[k]));
    }
    // The first carbon atom recoloured on its own: its site keeps red.
    SetColourDialog([](QWidget*, uint32_t) { return std::optional<uint32_t>(kGreen); });
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].selected = i == carbons[0];
    pane->AppearanceCommands().OnSetSelectionColour();
    ASSERT_EQ(SphereOf(carbons[0]).color.GetValue(), kGreen);
    ASSERT_EQ(s->spheres[s->sites[carbons[0]].sphere].color.GetValue(), kRed);
    const int before = s->numSpheres;
    {
        QuestionAnswerer declining(kAlertSecondButton);
        pane->AppearanceCommands().OnResetAtomAppearance();
        EXPECT_EQ(declining.titles, QStringList{LoadResString(23167).section(QLatin1Char('|'), 0, 0)});
    }
    EXPECT_EQ(s->numSpheres, before);
    EXPECT_EQ(SphereOf(carbons[1]).color.GetValue(), kGreen);
    // The question comes every time and offers no "don't show again": a user who asked not to see the element
    // defaults' question again is still asked here, and declining still changes nothing.
    ScopedPreferences preferences;
    ASSERT_NE(g_pPreferences, nullptr);
    g_pPreferences->DontShowApplyDefaultColours.Set(true);
    {
        QuestionAnswerer declining(kAlertSecondButton);
        ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kResetAppearance));
        EXPECT_EQ(declining.questions, 1);
        EXPECT_EQ(declining.dontShowOffered, QList<bool>{false});
    }
    EXPECT_EQ(s->numSpheres, before);
    EXPECT_EQ(SphereOf(carbons[1]).color.GetValue(), kGreen);
    {
        QuestionAnswerer agreeing(kAlertFirstButton);
        ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kResetAppearance));
        EXPECT_EQ(agreeing.questions, 1);
    }
    EXPECT_TRUE(g_pPreferences->DontShowApplyDefaultColours.Get()) << "the element defaults' choice is kept";
    g_pPreferences->DontShowApplyDefaultColours.Set(false);
    std::set<uint16_t> elements;
    for (int i = 0; i < s->numSites; ++i)
        elements.insert(s->sites[i].elements[0].Code());
    EXPECT_EQ(s->numSpheres, int(elements.size()));
    for (int c : carbons) {
        EXPECT_EQ(SphereOf(c).color.GetValue(), kRed) << c;
        EXPECT_EQ(s->atoms[c].sphere, s->sites[c].sphere) << c;
    }
}

// Labels of the selection: any shown turns all off, none shown turns all on; the command's text says which.
TEST_F(SelectionEditsTest, LabelToggleFollowsAnyLabelledSelectedAtom)
{
    Open(QStringLiteral("Benzene.qnmf"));
    Select({0, 1, 2});
    s->atoms[1].labelShown = 1;
    s->atoms[5].labelShown = 1; // not selected: stays
    EXPECT_TRUE(AnyLabelledSelection(s));
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kLabels));
    for (int i : {0, 1, 2})
        EXPECT_EQ(s->atoms[i].labelShown, 0) << i;
    EXPECT_EQ(s->atoms[5].labelShown, 1);
    EXPECT_FALSE(AnyLabelledSelection(s));
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kLabels));
    for (int i : {0, 1, 2})
        EXPECT_EQ(s->atoms[i].labelShown, 1) << i;
}

// Labelling the selection makes one selected text box per visible selected atom and turns their own labels off.
TEST_F(SelectionEditsTest, LabelSelectedAtomsMakesATextBoxPerVisibleSelectedAtom)
{
    Open(QStringLiteral("Benzene.qnmf"));
    Select({0, 3, 4});
    s->atoms[0].labelShown = 1;
    s->atoms[4].visible = 0;
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kLabelSelection));
    ASSERT_EQ(s->textBoxes.size(), 2u);
    for (const TextBoxRec& box : s->textBoxes) {
        EXPECT_EQ(box.type, kTextBoxText);
        EXPECT_TRUE(box.selected);
        EXPECT_FALSE(box.text.isEmpty());
    }
    EXPECT_EQ(s->atoms[0].labelShown, 0);
}

// Vectors: selected exactly when their atom is visible; deleting the selected ones keeps an atom's flag while
// another of its vectors remains; deleting all clears every flag.
TEST_F(SelectionEditsTest, VectorCommandsFollowTheirAtoms)
{
    Open(QStringLiteral("Rutile.qndf"));
    for (int atom : {0, 0, 1, 2}) {
        s->AddVector();
        s->vectors[s->numVectors - 1].atom = atom;
        s->atoms[atom].hasVectors = 1;
    }
    s->vectors[3].selected = 1;
    s->atoms[1].visible = 0;
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kSelectVectors));
    const uint8_t expected[] = {1, 1, 0, 1};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(s->vectors[v].selected, expected[v]) << v;

    s->vectors[1].selected = 0;
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kDeleteSelectedVectors));
    ASSERT_EQ(s->numVectors, 2);
    EXPECT_EQ(s->vectors[0].atom, 0);
    EXPECT_EQ(s->vectors[1].atom, 1);
    EXPECT_EQ(s->atoms[0].hasVectors, 1);
    EXPECT_EQ(s->atoms[2].hasVectors, 0);

    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kDeleteAllVectors));
    EXPECT_EQ(s->numVectors, 0);
    EXPECT_EQ(s->atoms[0].hasVectors, 0);
    EXPECT_EQ(s->atoms[1].hasVectors, 0);
}

struct AnnotationCase {
    uint32_t id;
    int type;
    uint8_t throughBox;
    int arrows;
};

// Each new annotation is the only selection, at the front, with the standard text, laid out inside the view.
TEST_F(SelectionEditsTest, NewAnnotationsOfEachKind)
{
    Open(QStringLiteral("Rutile.qndf"));
    const AnnotationCase cases[] = {
        {CommandIds::kNewArrowAnnotation, kTextBoxLine, 1, 1}, {CommandIds::kNewBoxAnnotation, kTextBoxScaleBar, 1, 2}};
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kNewTextAnnotation));
    const TextBoxRec& box = s->textBoxes.front();
    EXPECT_EQ(box.type, kTextBoxText);
    EXPECT_EQ(box.text, LoadResString(2316));
    EXPECT_EQ(box.nChars, box.text.size());
    EXPECT_GT(box.placement.boxRect[2], 0);
    EXPECT_NEAR(box.placement.boxCentre[0], 0.5f, 0.02f);
    for (const AnnotationCase& c : cases) {
        Select({0});
        ASSERT_TRUE(pane->OnStructureCommand(c.id)) << c.id;
        const TextBoxRec& a = s->textBoxes.front();
        EXPECT_EQ(a.type, c.type) << c.id;
        EXPECT_EQ(a.hasLine, 1) << c.id;
        EXPECT_EQ(a.lineThrough, c.throughBox) << c.id;
        EXPECT_EQ(a.numArrows, c.arrows) << c.id;
        EXPECT_TRUE(a.selected) << c.id;
        // A horizontal line across the view's centre.
        EXPECT_NEAR(a.placement.leaderPos[1], a.placement.secondPos[1], 1e-6f) << c.id;
        EXPECT_NEAR((a.placement.leaderPos[0] + a.placement.secondPos[0]) / 2, 0.5f, 0.02f) << c.id;
        EXPECT_EQ(SelectedCount(), 0) << c.id;
        EXPECT_EQ(s->CountSelectedTextBoxes(), 1) << c.id;
    }
    EXPECT_TRUE(frame->GetDocument()->IsModified());

    // Select Annotations selects the visible ones only.
    for (TextBoxRec& a : s->textBoxes)
        a.selected = 0;
    s->textBoxes.back().visible = 0;
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kSelectAnnotations));
    EXPECT_EQ(s->CountSelectedTextBoxes(), 2);
    EXPECT_FALSE(s->textBoxes.back().selected);
}

// Centring puts the plot centre on the mean view position of the selection; with nothing selected nothing moves.
TEST_F(SelectionEditsTest, CentreOnSelection)
{
    Open(QStringLiteral("Benzene.qnmf"));
    const float before[3] = {s->plotCentre[0], s->plotCentre[1], s->plotCentre[2]};
    pane->AnnotationCommands().OnCentreOnSelection();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s->plotCentre[k], before[k]);
    Select({0, 3});
    s->atoms[3].visible = 0; // hidden atoms count as well
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kCentreOnSelection));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(s->plotCentre[k], (s->atoms[0].view[k] + s->atoms[3].view[k]) / 2) << k;
}

// Two selected atoms are each half their distance from their centre; one atom reports nothing.
TEST_F(SelectionEditsTest, DistancesToTheCentreOfTwoAtomsAreHalfTheirDistance)
{
    Open(QStringLiteral("Benzene.qnmf"));
    LogCatcher log;
    Select({0});
    pane->AnnotationCommands().OnReportDistancesToCentre();
    EXPECT_TRUE(log.lines.empty());
    Select({3});
    ASSERT_TRUE(pane->OnStructureCommand(CommandIds::kReportDistances));
    const float* a = s->atoms[0].view;
    const float* b = s->atoms[3].view;
    const double half = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) / 2;
    const QString distance = QString::asprintf("distance = %.4f Å", half);
    int lines = 0;
    for (const QString& line : log.lines)
        lines += line.endsWith(distance);
    EXPECT_EQ(lines, 2);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), QStringLiteral("Mean of 2 selected atoms:"));
    EXPECT_EQ(log.lines.back(), QString::asprintf("Mean distance to center of selection = %.4f Å", half));
}

// A molecule's two bonded selected atoms moved 2 Angstrom to the right: the copies are bonded to each other only,
// selected, with sites of their own; the sources are no longer selected.
TEST_F(SelectionEditsTest, MoleculeCopiesAreShiftedBondedAmongThemselvesAndSelected)
{
    Open(QStringLiteral("Benzene.qnmf"));
    ASSERT_GT(s->atoms[0].numBonds, 0);
    const int partner = std::abs(s->atoms[0].bonds[0]);
    const int n = s->numAtoms;
    Select({0, partner});
    const float offset[3] = {2, 0, 0};
    const float shifted[3] = {s->atoms[0].view[0] + 2, s->atoms[0].view[1], s->atoms[0].view[2]};
    frame->OnMessage(QNMsgDuplicateAtoms, 0, reinterpret_cast<LPARAM>(offset));
    ASSERT_EQ(s->numAtoms, n + 2);
    ASSERT_EQ(s->numSites, n + 2);
    const int copy0 = n; // copies follow their sources' order
    const int copyPartner = n + 1;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s->atoms[copy0].view[k], shifted[k], 1e-5f);
    EXPECT_EQ(s->atoms[copy0].numBonds, 1);
    EXPECT_EQ(s->atoms[copy0].bonds[0], copyPartner);
    EXPECT_EQ(s->atoms[copyPartner].bonds[0], copy0);
    for (int i = 0; i < s->numAtoms; ++i)
        EXPECT_EQ(s->atoms[i].selected, i >= n) << i;
    EXPECT_EQ(s->sites[copy0].label.GetText(), s->sites[0].label.GetText());
    EXPECT_EQ(s->sites[copy0].firstAtom, copy0);
    // The copy's fractional position is that of its view position.
    const Vector3 view
        = OrientationOf(s) * Vector3(s->atoms[copy0].fract[0], s->atoms[copy0].fract[1], s->atoms[copy0].fract[2]);
    EXPECT_NEAR(view.x, shifted[0], 1e-4f);

    // Nothing selected: reported, nothing changes.
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].selected = 0;
    EXPECT_FALSE(pane->StructureOperations().OnDuplicateAtoms(offset));
    EXPECT_EQ(s->numAtoms, n + 2);
}

// Duplicating redraws the window and tells the other windows once, through the atom-info notice the window answers.
// A crystal is rebuilt first, and the rebuild's own notice is told as well: counted from that notice on.
TEST_F(SelectionEditsTest, DuplicatingTellsTheOtherWindowsOnce)
{
    struct Case {
        const char* example;
        int notices;
    };
    for (const Case& c : {Case{"Benzene.qnmf", 1}, Case{"Rutile.qndf", 2}}) {
        SCOPED_TRACE(c.example);
        Open(QString::fromLatin1(c.example));
        ASSERT_EQ(GetThreadMainWindow(), frame);
        Select({0});
        MessageSpy spy;
        {
            QuestionAnswerer agreeing(kAlertFirstButton);
            const float offset[3] = {0.5f, 0, 0};
            frame->OnMessage(QNMsgDuplicateAtoms, 0, reinterpret_cast<LPARAM>(offset));
        }
        ASSERT_TRUE(frame->IsModified());
        const HWND window = frame->GetSafeHwnd();
        int told = 0;
        for (const SpiedMessage& m : spy.Messages()) {
            if (m.window != window)
                continue;
            if (m.message == QNMsgAtomInfoChanged && m.wParam == 0xFFFF)
                told = 0; // the rebuild's notice
            told += m.message == QNMsgDocWndModified && m.lParam == reinterpret_cast<LPARAM>(window);
        }
        EXPECT_EQ(told, c.notices);
        CloseAllDocuments();
    }
}

// Duplicating in a crystal rebuilds it and scales the model to the view it is shown in, once: a view whose
// recorded size is half the real one (it grew since the model was last scaled) shows the model larger by the ratio
// of the diagonals, about twice, not about four times.
TEST_F(SelectionEditsTest, CrystalCopiesScaleTheModelToTheViewOnce)
{
    Open(QStringLiteral("Rutile.qndf"));
    const float scale = s->plotScale;
    ASSERT_GT(scale, 0);
    ASSERT_GT(s->viewWidth, 2);
    ASSERT_GT(s->viewHeight, 2);
    const double diagonal = std::hypot(s->viewWidth, s->viewHeight);
    s->viewWidth /= 2;
    s->viewHeight /= 2;
    const double grown = diagonal / std::hypot(s->viewWidth, s->viewHeight);
    Select({0});
    const float offset[3] = {0.5f, 0, 0};
    {
        QuestionAnswerer agreeing(kAlertFirstButton);
        frame->OnMessage(QNMsgDuplicateAtoms, 0, reinterpret_cast<LPARAM>(offset));
    }
    ASSERT_TRUE(s->spacegroup.IsP1());
    EXPECT_NEAR(s->plotScale, grown * scale, 0.01 * scale);
}

// A crystal with symmetry asks first: declining changes nothing. Accepting copies each site with a selected
// atom 0.001 Angstrom along the view's x axis (a zero offset), and selects every atom generated from the copies,
// the ones outside the plot range too, and nothing else. The arrow tool's Alt press duplicates in place this way.
TEST_F(SelectionEditsTest, CrystalCopiesNeedTheSymmetryGoneAndNeverLieOnTheirSources)
{
    Open(QStringLiteral("Rutile.qndf"));
    ASSERT_FALSE(s->spacegroup.IsP1());
    const int sites = s->numSites;
    Select({0});
    {
        QuestionAnswerer declining(kAlertSecondButton);
        EXPECT_FALSE(CPaneSelectionHost(*pane).DuplicateSelectedAtoms());
        EXPECT_EQ(declining.titles.size(), 1);
    }
    EXPECT_EQ(s->numSites, sites);
    EXPECT_FALSE(s->spacegroup.IsP1());

    const Vector3 source = ToVector3(s->sites[s->atoms[0].site].fract);
    {
        QuestionAnswerer agreeing(kAlertFirstButton);
        EXPECT_TRUE(CPaneSelectionHost(*pane).DuplicateSelectedAtoms());
    }
    ASSERT_TRUE(s->spacegroup.IsP1());
    Matrix3x3 inverse;
    Invert3x3(OrientationOf(s), inverse);
    const Vector3 copy = source + inverse * Vector3(0.001f, 0, 0);
    int copies = 0;
    int copiesHidden = 0;
    for (int i = 0; i < s->numAtoms; ++i) {
        const AtomRec& atom = s->atoms[i];
        const Vector3 d = ToVector3(s->sites[atom.site].fract) - copy;
        const auto sameInCell = [](float v) { return std::fabs(v - std::round(v)) < 1e-5f; };
        const bool isCopy = sameInCell(d.x) && sameInCell(d.y) && sameInCell(d.z);
        EXPECT_EQ(bool(atom.selected), isCopy) << i;
        copies += isCopy;
        copiesHidden += isCopy && !atom.visible;
    }
    EXPECT_GE(copies, 1);
    ASSERT_GE(copiesHidden, 1) << "the fixture needs a copy atom outside the plot range to tell";
}

// Keeping the symmetry copies nothing, yet the other windows still hear of the request and the view gets the keys
// back from the question; the document is not marked modified for it.
TEST_F(SelectionEditsTest, KeepingTheSymmetryStillTellsTheWindowsAndGivesTheViewTheKeys)
{
    Open(QStringLiteral("Rutile.qndf"));
    ASSERT_FALSE(s->spacegroup.IsP1());
    frame->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame; }));
    frame->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), frame);
    frame->GetDocument()->SetModifiedFlag(false);
    const int sites = s->numSites;
    Select({0});
    MessageSpy spy;
    {
        QuestionAnswerer declining(kAlertSecondButton);
        const float offset[3] = {0.5f, 0, 0};
        frame->OnMessage(QNMsgDuplicateAtoms, 0, reinterpret_cast<LPARAM>(offset));
        EXPECT_EQ(declining.questions, 1);
    }
    EXPECT_EQ(s->numSites, sites);
    EXPECT_FALSE(s->spacegroup.IsP1());
    EXPECT_FALSE(frame->IsModified());
    int told = 0;
    for (const SpiedMessage& m : spy.Messages(QNMsgAtomInfoChanged))
        told += m.window == frame->GetSafeHwnd() && m.lParam == reinterpret_cast<LPARAM>(s) && m.wParam == 1;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(QApplication::focusWidget(), pane);
}

// Atoms the user hid stay hidden when a crystal is rebuilt for its copies: the rebuild alone would bring back every
// atom inside the plot range, such as one image of a site on the cell's edge while its other images stay shown.
TEST_F(SelectionEditsTest, CrystalCopiesLeaveTheAtomsTheUserHidHidden)
{
    Open(QStringLiteral("Rutile.qndf"));
    {
        QuestionAnswerer agreeing(kAlertFirstButton);
        Select({0});
        ASSERT_TRUE(CPaneSelectionHost(*pane).DuplicateSelectedAtoms());
    }
    ASSERT_TRUE(s->spacegroup.IsP1());
    // One shown image of every site that has more than one shown; the first shown atom of another site is copied.
    std::vector<std::pair<QString, Vector3>> hidden;
    int source = -1;
    for (int i = 0; i < s->numSites; ++i) {
        std::vector<int> shown;
        for (int a = s->sites[i].firstAtom; a <= s->sites[i].lastAtom; ++a)
            if (s->atoms[a].visible)
                shown.push_back(a);
        if (shown.size() > 1) {
            s->atoms[shown.back()].visible = 0;
            hidden.emplace_back(s->sites[i].label.GetText(), ToVector3(s->atoms[shown.back()].fract));
        } else if (shown.size() == 1 && source < 0) {
            source = shown.front();
        }
    }
    ASSERT_FALSE(hidden.empty());
    ASSERT_GE(source, 0);
    Select({source});
    const float offset[3] = {0.3f, 0, 0};
    frame->OnMessage(QNMsgDuplicateAtoms, 0, reinterpret_cast<LPARAM>(offset));
    int stillThere = 0;
    for (int i = 0; i < s->numAtoms; ++i) {
        const AtomRec& atom = s->atoms[i];
        for (const auto& [label, fract] : hidden) {
            const Vector3 d = ToVector3(atom.fract) - fract;
            if (s->sites[atom.site].label.GetText() == label
                && std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 1e-4f) {
                ++stillThere;
                EXPECT_FALSE(atom.visible) << i;
            }
        }
    }
    EXPECT_EQ(stillThere, int(hidden.size()));
}

// The product shows every one of these disabled, whatever is selected, so a menu never carries them out; so is
// the centroid polyhedron.
TEST_F(SelectionEditsTest, TheProductShowsTheseCommandsDisabled)
{
    Open(QStringLiteral("Benzene.qnmf"));
    Select({0, 1});
    s->AddVector();
    s->vectors[0].selected = 1;
    SetCommandFilter(&FilterCommandUI);
    // The appearance, vector, annotation and centroid commands of the selection.
    std::vector<uint32_t> ids = pane->AppearanceCommands().Commands();
    const std::vector<uint32_t> annotationIds = pane->AnnotationCommands().Commands();
    ids.insert(ids.end(), annotationIds.begin(), annotationIds.end());
    for (uint32_t id : ids)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(CommandIds::kMakePolyhedron));
    const int spheres = s->numSpheres;
    EXPECT_FALSE(ExecuteCommand(frame, CommandIds::kStyle1));
    EXPECT_EQ(s->numSpheres, spheres);
    EXPECT_NE(SphereOf(0).style, 20);
}

} // namespace

// With the view's turning off, an arrow key turns the selected atoms; a crystal with symmetry asks first, keeps its
// group when the user keeps it, and goes to P 1 (turning the atoms) on "Discard".
TEST_F(SelectionEditsTest, TurningSelectedAtomsOfACrystalAsksToDiscardItsSymmetry)
{
    const ScopedPreferences preferences;
    g_pPreferences->DontShowDiscardSymmetry.Set(false);
    Open(QStringLiteral("Rutile.qndf"));
    ASSERT_FALSE(s->spacegroup.IsP1());
    frame->OnMessage(QNMsgRotationModeChange, 0, 0);
    ASSERT_FALSE(frame->RotatesView());
    auto pressRight = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(pane, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(pane, &release);
    };
    Select({0});
    {
        QuestionAnswerer keeping(kAlertSecondButton);
        pressRight();
        EXPECT_EQ(keeping.questions, 1);
    }
    EXPECT_FALSE(s->spacegroup.IsP1());
    {
        QuestionAnswerer discarding(kAlertFirstButton);
        pressRight();
        EXPECT_EQ(discarding.questions, 1);
    }
    EXPECT_TRUE(s->spacegroup.IsP1());
}
