// The line of text a structure window shows over its model: what is selected, and what the chosen tool does; and
// where the status popup and alerts appear.
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/status.h"
#include "core_ui/alert.h"
#include "core_ui/status_window.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "platform/messages/window.h"
#include "platform/strings/string_table.h"
#include "poll_while_modal.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "ui/qn_toolbar.h"
#include "ui/tool_code.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace {

// The program reports status from its user-interface thread, as here once registered.
class StatusSubtitleTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        StatusRegisterThread();
    }
    void TearDown() override
    {
        StructureWindowFixture::TearDown();
        StatusUnregisterThread();
    }
    QString Shown() const { return frame_->GetImagingPane()->MessageText(); }
};

TEST_F(StatusSubtitleTest, SelectingAtomsAndVectorsIsSummedUpAndClearingEmptiesTheLine)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(frame_->OnCmdMsg(CImagingPane::kCmdSelectAll, CCmdTarget::kCommandCode, nullptr));
    const int atoms = CountSelectedAtoms(s);
    ASSERT_GT(atoms, 1);
    EXPECT_EQ(Shown(), QStringLiteral("%1 atoms selected").arg(atoms));

    // One atom and one vector: singular words joined by a comma.
    for (int a = 0; a < s->numAtoms; ++a)
        s->atoms[a].selected = a == 0;
    s->AddVector();
    s->vectors[s->numVectors - 1].selected = 1;
    CImagingPane::SendSelectionChanged();
    EXPECT_EQ(Shown(), QStringLiteral("1 atom, 1 vector selected"));

    s->vectors[s->numVectors - 1].selected = 0;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(frame_->GetImagingPane(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(frame_->GetImagingPane(), &release);
    EXPECT_EQ(CountSelectedAtoms(s), 0);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().toStdString();
}

// A new selection is a change of the document: it is marked modified and the windows are told.
TEST_F(StatusSubtitleTest, ASummedUpSelectionMarksTheDocumentModifiedAndTellsTheWindows)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    frame_->GetDocument()->SetModifiedFlag(false);
    s->atoms[0].selected = 1;
    MessageSpy spy;
    CImagingPane::SendSelectionChanged();
    EXPECT_EQ(Shown(), QStringLiteral("1 atom selected"));
    EXPECT_TRUE(frame_->IsModified());
    const std::vector<SpiedMessage> told = spy.Messages(QNMsgDocWndModified);
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [this](const SpiedMessage& m) {
        return m.lParam == reinterpret_cast<LPARAM>(frame_->GetSafeHwnd());
    })) << "no window heard of the change";
}

TEST_F(StatusSubtitleTest, ChoosingAToolShowsWhatItDoes)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    frame_->UpdateCommandStates();
    frame_->Toolbar()->OnButtonClicked(6203);
    EXPECT_EQ(Shown(), LoadResString(6721));
    frame_->Toolbar()->OnButtonClicked(6204);
    EXPECT_EQ(Shown(), LoadResString(6713));
}

// Holding Space turns the view with the rotate tool without announcing it, and releasing it gives the user's tool
// back as a choice of the user's: announced to every window and toolbar, with its hint.
TEST_F(StatusSubtitleTest, ReleasingSpaceAnnouncesTheToolItGivesBack)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    frame_->UpdateCommandStates();
    frame_->Toolbar()->OnButtonClicked(6203);
    const uint32_t chosen = frame_->Toolbar()->GetSelectedTool();
    ASSERT_NE(chosen, ToolCode("rota"));
    CImagingPane* pane = frame_->GetImagingPane();
    const auto space = [pane](QEvent::Type type) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(pane, &key);
    };
    MessageSpy spy;
    space(QEvent::KeyPress);
    EXPECT_EQ(frame_->Toolbar()->GetSelectedTool(), ToolCode("rota"));
    EXPECT_TRUE(spy.Messages(QNMsgNewTool).empty()) << "the held tool was announced";

    ClearStatusSubtitle(true);
    ASSERT_TRUE(WaitFor([&] { return Shown().isEmpty(); }));
    space(QEvent::KeyRelease);
    EXPECT_EQ(frame_->Toolbar()->GetSelectedTool(), chosen);
    const std::vector<SpiedMessage> told = spy.Messages(QNMsgNewTool);
    ASSERT_FALSE(told.empty()) << "the tool given back was not announced";
    for (const SpiedMessage& m : told)
        EXPECT_EQ(uint32_t(m.lParam), chosen);
    EXPECT_TRUE(WaitFor([&] { return Shown() == LoadResString(6721); })) << "no hint: " << Shown().toStdString();
}

// The tool's hint belongs to the window the user works in: the window left behind drops it.
TEST_F(StatusSubtitleTest, AWindowNoLongerActiveDropsTheToolsHint)
{
    CGraphicsWnd* first = OpenExample(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(first && second);
    first->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == first; }));
    first->UpdateCommandStates();
    first->Toolbar()->OnButtonClicked(6201);
    ASSERT_EQ(first->GetImagingPane()->MessageText(), LoadResString(6726));

    second->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == second; }));
    EXPECT_TRUE(first->GetImagingPane()->MessageText().isEmpty())
        << first->GetImagingPane()->MessageText().toStdString();
}

} // namespace

// The status popup and an alert without an owner appear over the main structure window, even while a dialog over
// it is the active window: the alert goes over the window the dialog belongs to.
namespace {

class PopupPlacementTest : public StructureWindowFixture { };

TEST_F(PopupPlacementTest, StatusPopupAndAlertCentreOnTheMainWindowNotTheActiveDialog)
{
    OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame_, nullptr);
    ASSERT_EQ(dynamic_cast<QWidget*>(GetThreadMainWindow()), frame_);
    frame_->showNormal();
    frame_->setGeometry(60, 70, 520, 380);
    ASSERT_TRUE(WaitFor([&] { return frame_->size() == QSize(520, 380); }));

    QDialog dialog(frame_);
    dialog.setGeometry(640, 500, 150, 90);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));

    const StatusWindowLook look = CurrentStatusWindowLook();
    EXPECT_EQ(look.owner, QRectF(frame_->mapToGlobal(QPoint(0, 0)), QSizeF(frame_->size())));

    CQNAlert alert;
    const QString parts[6] = {QStringLiteral("Title"), QStringLiteral("Headline"), QStringLiteral("Body"),
        QStringLiteral("OK"), QString(), QString()};
    alert.SetContents(CQNAlert::kInformation, parts, QString());
    alert.InitDialog();
    const QPoint centre = frame_->frameGeometry().center();
    EXPECT_EQ(alert.pos(), centre - QPoint(alert.width() / 2, alert.height() / 2));
}

// A question that a command of a later window raises opens over that window, not over the first window opened.
TEST_F(PopupPlacementTest, AQuestionOpensOverTheWindowWhoseCommandRaisedIt)
{
    CGraphicsWnd* first = OpenExample(QStringLiteral("RockSalt.qndf"));
    CGraphicsWnd* calcite = OpenExample(QStringLiteral("Calcite.qndf"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(calcite, nullptr);
    ASSERT_NE(dynamic_cast<QWidget*>(GetThreadMainWindow()), calcite);
    first->showNormal();
    first->setGeometry(40, 50, 500, 400);
    calcite->showNormal();
    calcite->setGeometry(700, 520, 520, 380);
    ASSERT_TRUE(WaitFor([&] { return first->size() == QSize(500, 400) && calcite->size() == QSize(520, 380); }));
    calcite->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == calcite; }));

    // The real alert, answered No as the user would once it shows.
    const bool console = std::exchange(gConsoleMode, false);
    const auto restore = qScopeGuard([console] { gConsoleMode = console; });
    QPoint shownAt;
    QPoint overCalcite;
    PollWhileModal([&] {
        auto* alert = dynamic_cast<CQNAlert*>(QApplication::activeModalWidget());
        if (!alert || !alert->isVisible())
            return false;
        shownAt = alert->pos();
        overCalcite = calcite->frameGeometry().center() - QPoint(alert->width() / 2, alert->height() / 2);
        alert->reject();
        return true;
    });
    frame_ = calcite;
    RunOnPane(CommandIds::kDiscardSymmetry);

    EXPECT_EQ(shownAt, overCalcite);
}

} // namespace
