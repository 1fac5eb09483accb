// What a structure window tells the other windows while the user turns, moves, magnifies or drags in it: one
// "DocWndModified" for each step that changed something, heard by the palettes and the main frame; the selection
// heard by the window it changed in, and a first atom in an empty window by that window's own toolbar, whichever
// window that is.
#include "tool_window_fixture.h"

#include "app/doc_kind.h"
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "platform/messages/message_spy.h"
#include "platform/messages/window.h"
#include "question_answerer.h"
#include "support/wait_for.h"

#include <QEvent>

#include <functional>

namespace {

// A top-level window of the program that is not a frame, as a floating palette is.
class TopLevelWindow : public CWnd {
public:
    TopLevelWindow() { CreateWindowHandle(nullptr, kWindowTool); }
    ~TopLevelWindow() override { DestroyWindow(); }
};

class ChangeNoticesWindowTest : public ToolWindowFixture {
protected:
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), pane_->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane_, &event);
    }
    // The "DocWndModified" notices about the tested window, the main frame here, that it received while `step` ran.
    int Notices(const std::function<void()>& step)
    {
        MessageSpy spy;
        step();
        int count = 0;
        for (const SpiedMessage& m : spy.Messages(QNMsgDocWndModified))
            count += m.window == frame_->GetSafeHwnd() && m.lParam == reinterpret_cast<LPARAM>(frame_->GetSafeHwnd());
        return count;
    }
    QPoint Centre() const { return {pane_->width() / 2, pane_->height() / 2}; }
};

// Each rotate step is told once; the move tool's steps are told by its release, once; a magnifier click is told by
// the tool once, after the window's own answer to the new scale.
TEST_F(ChangeNoticesWindowTest, EachStepOfAViewToolIsToldOnce)
{
    ASSERT_EQ(GetThreadMainWindow(), frame_);
    const ToolbarInitRec layout[] = {{ToolCode("rota"), true}, {ToolCode("move"), true}, {ToolCode("magn"), true}};
    frame_->Toolbar()->SetLayout(layout, 3, false);
    const QPoint from = Centre();

    UseTool("rota");
    EXPECT_EQ(Notices([&] { Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton); }), 0);
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ(Notices([&] { Mouse(QEvent::MouseMove, from + QPoint(12 * step, 5 * step), Qt::LeftButton); }), 1)
            << "rotate step " << step;
    EXPECT_EQ(Notices([&] { Mouse(QEvent::MouseButtonRelease, from + QPoint(36, 15), Qt::NoButton); }), 0);

    UseTool("move");
    EXPECT_EQ(Notices([&] {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 3; ++step)
            Mouse(QEvent::MouseMove, from + QPoint(10 * step, 4 * step), Qt::LeftButton);
    }),
        0);
    EXPECT_EQ(Notices([&] { Mouse(QEvent::MouseButtonRelease, from + QPoint(30, 12), Qt::NoButton); }), 1);

    UseTool("magn");
    const float scale = structure_->plotScale;
    // The window answers the new scale with a notice of its own, as it does for every scale change.
    EXPECT_EQ(Notices([&] {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, from, Qt::NoButton);
    }),
        2);
    EXPECT_EQ(structure_->plotScale, 2 * scale);
}

// A drag of the selected atom is told once, when the button comes up, however many steps it took.
TEST_F(ChangeNoticesWindowTest, ASelectionDragIsToldOnceAtItsEnd)
{
    UseTool("arrw");
    const std::vector<int> atoms = PickableAtoms();
    ASSERT_FALSE(atoms.empty());
    ClickAtom(atoms.front());
    ASSERT_TRUE(structure_->atoms[atoms.front()].selected);
    const QPoint at(structure_->atoms[atoms.front()].pixelX, structure_->atoms[atoms.front()].pixelY);
    {
        // The first drag of a crystal with symmetry only asks; the symmetry goes.
        QuestionAnswerer discard(kAlertFirstButton);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseMove, at + QPoint(5, 0), Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at + QPoint(5, 0), Qt::NoButton);
    }
    structure_ = frame_->GetStructure();
    ASSERT_TRUE(structure_->spacegroup.IsP1());
    int dragged = -1;
    for (int a = 0; a < structure_->numAtoms; ++a)
        if (structure_->atoms[a].visible && structure_->atoms[a].selected)
            dragged = a;
    ASSERT_GE(dragged, 0);
    const QPoint start(structure_->atoms[dragged].pixelX, structure_->atoms[dragged].pixelY);
    const float before = structure_->sites[structure_->atoms[dragged].site].fract[0];

    EXPECT_EQ(Notices([&] {
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            Mouse(QEvent::MouseMove, start + QPoint(8 * step, 0), Qt::LeftButton);
    }),
        0);
    EXPECT_EQ(Notices([&] { Mouse(QEvent::MouseButtonRelease, start + QPoint(32, 0), Qt::NoButton); }), 1);
    EXPECT_NE(frame_->GetStructure()->sites[frame_->GetStructure()->atoms[dragged].site].fract[0], before)
        << "the drag moved the site";
}

// A structure window opened after the first is a frame of its own: what a tool changes in it is told to the
// palettes and to the main frame, not back to the window itself; a new selection there reaches its own view, which
// sums it up.
class SecondWindowNoticesTest : public ChangeNoticesWindowTest {
protected:
    void OpenEarlierWindows() override
    {
        first_ = OpenExample(QStringLiteral("Benzene.qnmf"));
        ASSERT_NE(first_, nullptr);
    }
    CGraphicsWnd* first_ = nullptr;
};

TEST_F(SecondWindowNoticesTest, AToolsNoticeReachesThePalettesAndTheMainFrame)
{
    ASSERT_EQ(GetThreadMainWindow(), first_);
    TopLevelWindow palette;
    UseTool("rota");
    const QPoint from = Centre();
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    const auto step = [&] { Mouse(QEvent::MouseMove, from + QPoint(20, 8), Qt::LeftButton); };
    MessageSpy spy;
    step();
    Mouse(QEvent::MouseButtonRelease, from + QPoint(20, 8), Qt::NoButton);
    int palettes = 0, mainFrame = 0, itself = 0;
    for (const SpiedMessage& m : spy.Messages(QNMsgDocWndModified)) {
        if (m.lParam != reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()))
            continue;
        palettes += m.window == palette.GetSafeHwnd();
        mainFrame += m.window == first_->GetSafeHwnd();
        itself += m.window == frame_->GetSafeHwnd();
    }
    EXPECT_EQ(palettes, 1);
    EXPECT_EQ(mainFrame, 1);
    EXPECT_EQ(itself, 0);
}

TEST_F(SecondWindowNoticesTest, ASelectionIsSummedUpInTheWindowItWasMadeIn)
{
    ASSERT_NE(GetThreadMainWindow(), frame_);
    frame_->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame_; }));
    UseTool("arrw");
    const std::vector<int> atoms = PickableAtoms();
    ASSERT_FALSE(atoms.empty());
    ClickAtom(atoms.front());
    ASSERT_TRUE(structure_->atoms[atoms.front()].selected);
    EXPECT_EQ(pane_->MessageText(), QStringLiteral("1 atom selected"));
}

// The first atom put into an empty window makes it a molecule window. Its own toolbar hears only notices about
// its own window, and enables the buttons that need a structure on hearing this one, in a window opened after the
// first too.
TEST_F(SecondWindowNoticesTest, TheFirstAtomOfAnEmptyWindowEnablesItsToolbar)
{
    CQNDocTemplate* docTemplate = FindDocTemplate(DocKind::kMolecule);
    ASSERT_NE(docTemplate, nullptr);
    CWinQNDoc* document = docTemplate->OpenDocumentFile(QString(), true);
    ASSERT_NE(document, nullptr);
    auto* empty = dynamic_cast<CGraphicsWnd*>(document->GetFrame());
    ASSERT_TRUE(empty && empty != frame_ && empty != GetThreadMainWindow());
    QApplication::processEvents();
    ASSERT_FALSE(empty->HasStructure());
    const ToolbarInitRec layout[] = {{ToolCode("aadd"), true}, {ToolCode("zoom"), true}};
    empty->Toolbar()->SetLayout(layout, 2, false);
    empty->Toolbar()->SelectTool(ToolCode("aadd"), true);
    empty->Toolbar()->UpdateButtons();
    const CQNToolbar::ToolItemRec* zoom = empty->Toolbar()->FindTool(ToolCode("zoom"));
    ASSERT_TRUE(zoom && zoom->window);
    const auto* button = dynamic_cast<const QWidget*>(zoom->window);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->isEnabled());

    CImagingPane* pane = empty->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    const QPointF at(pane->width() / 2, pane->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(pane, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pane->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(pane, &release);
    ASSERT_EQ(empty->GetStructure()->numAtoms, 1);
    EXPECT_TRUE(button->isEnabled());
}

} // namespace
