// The main frame's answers: palettes set up after the first paint, subtitles passed to the active window, the
// application's activation told to the other windows, and the close-all commands.
#include "app/create_document.h"
#include "app/doc_template.h"
#include "app/frame_sizing.h"
#include "app/main_frame.h"
#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/qn_rect.h"
#include "model/model_preferences.h"
#include "model/preferences_transfer.h"
#include "model/structure_rec.h"
#include "platform/messages/window.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_ids.h"
#include "prefs/pref_value.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "support/fake_desktop.h"
#include "support/wait_for.h"
#include "ui/qn_dialog.h"
#include "ui/structure_toolbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kExamplesFolder = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");

// Stands in for a window of the application and keeps what "MainFrameActivate" told it.
class ActivationListener : public CWnd {
public:
    ActivationListener() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgMainFrameActivate)
            told.push_back(lParam);
        return 1;
    }
    std::vector<LPARAM> told;
};

// Stands in for a top-level window of the application (a floating palette with the tool-window style), keeps the
// parameters of every "ResetPalette" it is sent and answers with its own number.
class PaletteListener : public CWnd {
public:
    PaletteListener(uint32_t styles, LRESULT answer)
        : answer_(answer)
    {
        CreateWindowHandle(nullptr, styles);
    }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QNMsgResetPalette)
            heard.emplace_back(wParam, lParam);
        return answer_;
    }
    std::vector<std::pair<WPARAM, LPARAM>> heard;

private:
    LRESULT answer_;
};

// The main window's stored placement, put back as it was when the test that sets it ends.
class StoredPlacementScope {
public:
    StoredPlacementScope()
    {
        if (!g_pPreferences)
            CPreferences::CreatePreferences(true);
        rect_ = g_pPreferences->MainFrameRect.Get();
        maximised_ = g_pPreferences->MainFrameMaximized.Get();
    }
    ~StoredPlacementScope()
    {
        g_pPreferences->MainFrameRect.Set(rect_);
        g_pPreferences->MainFrameMaximized.Set(maximised_);
    }
    StoredPlacementScope(const StoredPlacementScope&) = delete;
    StoredPlacementScope& operator=(const StoredPlacementScope&) = delete;

private:
    CRect rect_;
    bool maximised_ = false;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { CloseAllDocuments(); }
    void TearDown() override { CloseAllDocuments(); }

    static CWinQNMainFrame* Open(const QString& example)
    {
        CWinQNDoc* document = CreateNewDocument(0, kExamplesFolder + example);
        return document ? dynamic_cast<CWinQNMainFrame*>(document->GetFrame()) : nullptr;
    }

    // Whether the frame offers command `id`. The command filter disables some in this product: without it the
    // frame's own states show.
    static bool offered(CWinQNMainFrame* frame, uint32_t id)
    {
        const CommandFilter filter = SetCommandFilter(nullptr);
        CCmdUI state(id);
        state.Enable(false);
        EXPECT_TRUE(state.DoUpdate(frame, true)) << id;
        SetCommandFilter(filter);
        return state.Enabled();
    }
};

} // namespace

TEST_F(MainFrameTest, PalettesAreInitialisedOnceTheFrameHasPainted)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->show();
    EXPECT_TRUE(WaitFor([&] { return frame->ArePalettesInitialised(); }));
    // Further answers do not count below zero.
    EXPECT_EQ(frame->SendMessage(QNMsgInitPalettes, 1, 0), 1);
    EXPECT_TRUE(frame->ArePalettesInitialised());
}

TEST_F(MainFrameTest, ASubtitleWithoutAnotherActiveWindowIsAnsweredHere)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    const QString text = QStringLiteral("Working");
    EXPECT_EQ(frame->SendMessage(QNMsgStatusSetSubtitle, 1, reinterpret_cast<LPARAM>(text.utf16())), 1);
}

TEST_F(MainFrameTest, ActivationOfTheApplicationIsToldToItsWindows)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    ActivationListener listener;
    // The desktop tells the application that it lost and regained the user's attention.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(frame->IsAppActive());
    ASSERT_FALSE(listener.told.empty());
    EXPECT_EQ(listener.told.back(), 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(frame->IsAppActive());
    EXPECT_EQ(listener.told.back(), 0);
}

// The window's placement is remembered only while the user works in the application: a window moved by another
// program while this one is in the background is not taken as the user's choice.
TEST_F(MainFrameTest, WindowStateIsStoredOnlyWhileTheApplicationIsActive)
{
    if (!g_pPreferences)
        CPreferences::CreatePreferences(true);
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(GetThreadMainWindow(), frame);
    frame->showNormal();
    ASSERT_TRUE(WaitFor([&] { return frame->ArePalettesInitialised(); }));
    frame->setGeometry(QRect(40, 50, 700, 500));
    const CRect stored(1, 2, 3, 4);
    g_pPreferences->MainFrameRect.Set(stored);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_FALSE(frame->IsAppActive());
    frame->SendMessage(QNMsgIdle, 0, 0);
    EXPECT_EQ(g_pPreferences->MainFrameRect.Get(), stored) << "stored while the application was in the background";
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    frame->SendMessage(QNMsgIdle, 0, 0);
    EXPECT_EQ(g_pPreferences->MainFrameRect.Get(), CRect(40, 50, 740, 550));

    // Minimised, the window is remembered where it will come back to.
    frame->setGeometry(QRect(60, 70, 640, 480));
    frame->showMinimized();
    ASSERT_TRUE(WaitFor([&] { return frame->isMinimized(); }));
    g_pPreferences->MainFrameRect.Set(stored);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    frame->SendMessage(QNMsgIdle, 0, 0);
    EXPECT_EQ(g_pPreferences->MainFrameRect.Get(), CRect(60, 70, 700, 550)) << "not stored while minimised";
    EXPECT_FALSE(g_pPreferences->MainFrameMaximized.Get());
    frame->showNormal();
}

// The preferences reach the main frame's placement themselves (saving every setting at once asks the frame, not
// only the document window).
TEST_F(MainFrameTest, ThePreferencesStoreTheMainFramesPlacementThroughIt)
{
    if (!g_pPreferences)
        CPreferences::CreatePreferences(true);
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(GetThreadMainWindow(), frame);
    frame->showNormal();
    ASSERT_TRUE(WaitFor([&] { return frame->ArePalettesInitialised(); }));
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    frame->setGeometry(QRect(30, 40, 600, 450));
    ASSERT_TRUE(WaitFor([&] { return frame->geometry() == QRect(30, 40, 600, 450); }));
    g_pPreferences->MainFrameRect.Set(CRect(1, 2, 3, 4));
    g_pPreferences->MainFrameMaximized.Set(true);
    g_pPreferences->SaveMainFrameState();
    EXPECT_EQ(g_pPreferences->MainFrameRect.Get(), CRect(30, 40, 630, 490));
    EXPECT_FALSE(g_pPreferences->MainFrameMaximized.Get());
}

// A stored placement partly off its monitor, or on a monitor that has gone, opens whole on the nearest one.
TEST_F(MainFrameTest, AStoredPlacementOffItsMonitorOpensWholeOnIt)
{
    const StoredPlacementScope storedPlacement;
    ScopedFakeDesktop desktop;
    // Two monitors side by side; a panel takes the top 30 pixels of each.
    desktop->monitors
        = {{RECT{0, 0, 1600, 1000}, RECT{0, 30, 1600, 1000}}, {RECT{1600, 0, 3200, 1000}, RECT{1600, 30, 3200, 1000}}};
    struct Case {
        CRect stored;
        QRect placed;
    };
    const Case cases[] = {
        {CRect(100, 80, 800, 580), QRect(100, 80, 700, 500)}, // on its monitor: as stored
        {CRect(2800, 700, 3500, 1200), QRect(2500, 500, 700, 500)}, // over the right and bottom edges
        {CRect(1400, -50, 2100, 450), QRect(1600, 30, 700, 500)}, // mostly on the right one, over its left and top
        {CRect(4000, 100, 4700, 600), QRect(2500, 100, 700, 500)}, // on a monitor that has gone
    };
    for (const Case& c : cases) {
        g_pPreferences->MainFrameRect.Set(c.stored);
        g_pPreferences->MainFrameMaximized.Set(false);
        CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->geometry(), c.placed) << c.stored.left << ", " << c.stored.top;
        CloseAllDocuments();
    }
}

// With no stored placement the main window's normal placement is the default window (1088 x 816 centred in the work
// area, kept whole on its monitor) with the caption height taken off each side, maximised or not.
TEST_F(MainFrameTest, WithNoStoredPlacementTheWindowIsTheDefaultDeflatedByTheCaptionHeight)
{
    const StoredPlacementScope storedPlacement;
    ScopedFakeDesktop desktop;
    // A work area of just the default size below a 30-pixel panel: kept whole on it, the default window fills it.
    desktop->monitors = {{RECT{0, 0, 1088, 846}, RECT{0, 30, 1088, 846}}};
    desktop->caption = 20;
    g_pPreferences->MainFrameRect.Set(CRect(0, 0, 0, 0));
    for (const bool maximised : {false, true}) {
        g_pPreferences->MainFrameMaximized.Set(maximised);
        CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(
            frame->normalGeometry().isValid() ? frame->normalGeometry() : frame->geometry(), QRect(20, 50, 1048, 776))
            << (maximised ? "maximised" : "normal");
        CloseAllDocuments();
    }
}

TEST_F(MainFrameTest, CloseAllWithoutAskingClosesEveryFrameModifiedOrNot)
{
    CWinQNMainFrame* first = Open(QStringLiteral("Quartz.qndf"));
    CWinQNMainFrame* second = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(first && second);
    second->GetActiveDocument()->SetModifiedFlag(true);
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    CCmdUI state(CWinQNMainFrame::kCmdCloseAllDiscarding);
    first->DispatchOwnCmdMsg(CWinQNMainFrame::kCmdCloseAllDiscarding, CCmdTarget::kCommandCode, &state);
    EXPECT_TRUE(state.Enabled());
    EXPECT_TRUE(first->DispatchOwnCmdMsg(CWinQNMainFrame::kCmdCloseAllDiscarding, CCmdTarget::kCommandCode, nullptr));
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    EXPECT_TRUE(DocumentFrames().empty());
}

// File > Exit, as the menu sends it to a structure window, marks the application closing before any window closes,
// so that a palette closed on the way out reads the ending and not a user's choice; every window then closes.
TEST_F(MainFrameTest, FileExitMarksTheApplicationClosingBeforeItsWindowsClose)
{
    // A top-level window that notes the flag as it is closed, as a palette's close handler reads it.
    class Witness : public QWidget {
    public:
        bool closed = false;
        bool sawClosing = false;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            closed = true;
            sawClosing = CQNDialog::IsAppClosing();
            QWidget::closeEvent(event);
        }
    };
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    Witness witness;
    witness.show();
    ASSERT_FALSE(CQNDialog::IsAppClosing());

    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(CommandIds::kAppExit), 0), 0);
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    const bool closing = CQNDialog::IsAppClosing();
    CQNDialog::SetAppClosing(false);

    EXPECT_TRUE(closing);
    EXPECT_TRUE(witness.closed);
    EXPECT_TRUE(witness.sawClosing) << "the flag was set before the windows closed";
    EXPECT_TRUE(DocumentFrames().empty());
}

TEST_F(MainFrameTest, PlayingCachedFilesTakesEscapeAndPutsTheScreenModeBackAtTheEnd)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    CCancelWatches& watches = CQNApp::Instance()->CancelWatches();
    const size_t before = watches.size();
    frame->SetScreenMode(2);
    ASSERT_EQ(watches.size(), before + 1);

    EXPECT_EQ(frame->SendMessage(QNMsgPlayCacheFilesBegin, 0, 0), 1);
    EXPECT_TRUE(frame->IsPlayingCacheFiles());
    EXPECT_EQ(watches.size(), before);
    // The player changes the mode as it likes meanwhile; no watch comes back while it plays.
    frame->SetScreenMode(0);
    frame->SetScreenMode(1);
    EXPECT_EQ(watches.size(), before);

    EXPECT_EQ(frame->SendMessage(QNMsgPlayCacheFilesEnd, 0, 0), 1);
    EXPECT_FALSE(frame->IsPlayingCacheFiles());
    EXPECT_EQ(frame->ScreenMode(), 2);
    EXPECT_EQ(watches.size(), before + 1);
    frame->SetScreenMode(0);
    EXPECT_EQ(watches.size(), before);

    // Started windowed, the playing ends windowed and without a watch.
    frame->SendMessage(QNMsgPlayCacheFilesBeginAsync, 0, 0);
    frame->SetScreenMode(1);
    frame->SendMessage(QNMsgPlayCacheFilesEndAsync, 0, 0);
    EXPECT_EQ(frame->ScreenMode(), 0);
    EXPECT_EQ(watches.size(), before);
}

TEST_F(MainFrameTest, FastRotationCommandsToggleTheRequestAndShowItAsTheirChecks)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    const bool saved = gFastRotation;
    gFastRotation = false;
    const auto checks = [&] {
        CCmdUI on(CWinQNMainFrame::kCmdFastRotationOn), off(CWinQNMainFrame::kCmdFastRotationOff);
        // The command filter disables both in this product: without it the frame's own states show.
        const CommandFilter filter = SetCommandFilter(nullptr);
        frame->OnCmdMsg(on.Id(), CCmdTarget::kUpdateCode, &on);
        frame->OnCmdMsg(off.Id(), CCmdTarget::kUpdateCode, &off);
        SetCommandFilter(filter);
        return std::pair(on.Check(), off.Check());
    };
    EXPECT_EQ(checks(), std::pair(0, 1));
    ASSERT_TRUE(frame->OnCmdMsg(CWinQNMainFrame::kCmdFastRotationOn, CCmdTarget::kCommandCode, nullptr));
    EXPECT_TRUE(gFastRotation);
    EXPECT_EQ(checks(), std::pair(1, 0));
    ASSERT_TRUE(frame->OnCmdMsg(CWinQNMainFrame::kCmdFastRotationOff, CCmdTarget::kCommandCode, nullptr));
    EXPECT_FALSE(gFastRotation);
    gFastRotation = saved;
}

TEST_F(MainFrameTest, ThePreferencesCommandShowsNothingAndChangesNothing)
{
    if (!g_pPreferences)
        CPreferences::CreatePreferences(true);
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    const CPreferences* set = g_pPreferences;
    const auto preferenceTexts = [] {
        std::vector<std::pair<QString, QString>> texts;
        for (const CPrefValue* value : g_pPreferences->Values())
            texts.emplace_back(value->GetKey(), value->FormatText());
        return texts;
    };
    const std::vector<std::pair<QString, QString>> preferences = preferenceTexts();
    ASSERT_FALSE(preferences.empty());
    const QWidgetList before = QApplication::topLevelWidgets();
    ASSERT_TRUE(frame->OnCmdMsg(CWinQNMainFrame::kCmdPreferences, CCmdTarget::kCommandCode, nullptr));
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(g_pPreferences, set) << "the set was replaced";
    EXPECT_EQ(preferenceTexts(), preferences);
}

TEST_F(MainFrameTest, StructureWindowsAreFoundByTheirFile)
{
    CWinQNMainFrame* quartz = Open(QStringLiteral("Quartz.qndf"));
    CWinQNMainFrame* rutile = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(quartz, nullptr);
    ASSERT_NE(rutile, nullptr);
    // Another spelling of the same file finds it; another case does not name the same file here.
    EXPECT_EQ(FindGraphicsWndByPath(kExamplesFolder + QStringLiteral("../examples/Rutile.qndf")), rutile);
    EXPECT_EQ(FindGraphicsWndByPath(kExamplesFolder + QStringLiteral("Quartz.qndf")), quartz);
    EXPECT_EQ(FindGraphicsWndByPath(kExamplesFolder + QStringLiteral("quartz.qndf")), nullptr);
    EXPECT_EQ(FindGraphicsWndByPath(kExamplesFolder + QStringLiteral("Calcite.qndf")), nullptr);

    // A file deleted while its window is open: the window is still found by the path it was opened from.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("Gone.qndf"));
    ASSERT_TRUE(QFile::copy(kExamplesFolder + QStringLiteral("Rutile.qndf"), copy));
    CWinQNDoc* document = CreateNewDocument(0, copy);
    ASSERT_NE(document, nullptr);
    auto* gone = dynamic_cast<CWinQNMainFrame*>(document->GetFrame());
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(FindGraphicsWndByPath(folder.path() + QStringLiteral("/./Gone.qndf")), gone);
    EXPECT_EQ(FindGraphicsWndByPath(folder.filePath(QStringLiteral("Other.qndf"))), nullptr);
}

TEST_F(MainFrameTest, StructureWindowsAreFoundByTheRecordTheirDocumentHolds)
{
    CWinQNMainFrame* quartz = Open(QStringLiteral("Quartz.qndf"));
    CWinQNMainFrame* rutile = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(quartz, nullptr);
    ASSERT_NE(rutile, nullptr);
    const StructureRec* rutileStructure = rutile->GetActiveDocument()->GetStructure();
    EXPECT_EQ(FindGraphicsWndForStructure(rutileStructure), rutile);
    EXPECT_EQ(FindGraphicsWndForStructure(quartz->GetActiveDocument()->GetStructure()), quartz);
    // The record itself, not a copy of it, nor one that carries the window's GUID.
    StructureRec other;
    other.CopyGuid(*rutileStructure);
    EXPECT_EQ(FindGraphicsWndForStructure(&other), nullptr);
    // No record: only a window that holds none.
    EXPECT_EQ(FindGraphicsWndForStructure(nullptr), nullptr);
    CWinQNMainFrame empty;
    EXPECT_EQ(FindGraphicsWndForStructure(nullptr), &empty);
    // A window that is closing is found no more.
    rutile->close();
    EXPECT_EQ(FindGraphicsWndForStructure(rutileStructure), nullptr);
}

// The windows' command without a menu entry is offered while another window is open, but not in full screen.
TEST_F(MainFrameTest, TheMultiWindowCommandIsOfferedWithTwoWindowsOutsideFullScreen)
{
    const auto offered = [](CWinQNMainFrame* frame) {
        CCmdUI state(CWinQNMainFrame::kCmdMultiWindow);
        state.DoUpdate(frame, true);
        return state.Enabled();
    };
    CWinQNMainFrame* quartz = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(quartz, nullptr);
    EXPECT_FALSE(offered(quartz));
    EXPECT_FALSE(ExecuteCommand(quartz, CWinQNMainFrame::kCmdMultiWindow));
    CWinQNMainFrame* rutile = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(rutile, nullptr);
    EXPECT_TRUE(offered(quartz));
    EXPECT_TRUE(offered(rutile));
    EXPECT_TRUE(ExecuteCommand(rutile, CWinQNMainFrame::kCmdMultiWindow));
    rutile->SetScreenMode(1);
    EXPECT_FALSE(offered(rutile));
    EXPECT_FALSE(ExecuteCommand(rutile, CWinQNMainFrame::kCmdMultiWindow));
    rutile->SetScreenMode(0);
    EXPECT_TRUE(offered(rutile));
}

// Minimise Window on a minimised window brings it back as it was: maximised when it went from maximised.
TEST_F(MainFrameTest, MinimiseWindowOnAMinimisedWindowRestoresItAsItWas)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->show();
    for (const bool maximised : {true, false}) {
        maximised ? frame->showMaximized() : frame->showNormal();
        ASSERT_TRUE(ExecuteCommand(frame, CWinQNMainFrame::kCmdMinimise));
        ASSERT_TRUE(WaitFor([&] { return frame->isMinimized(); }));
        ASSERT_TRUE(ExecuteCommand(frame, CWinQNMainFrame::kCmdMinimise));
        ASSERT_TRUE(WaitFor([&] { return !frame->isMinimized(); }));
        EXPECT_EQ(frame->isMaximized(), maximised);
    }
}

// The record's message goes with both its parameters to every palette, waited for, and to no other window; the
// caller gets the palettes' answer.
TEST_F(MainFrameTest, SendToPalettesReachesEveryPaletteWithTheRecordAndGivesTheAnswer)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    PaletteListener first(kWindowTool, 7);
    PaletteListener second(kWindowTool, 7);
    PaletteListener ordinary(0, 9);
    const LRESULT answer = SendToPalettes({.message = QNMsgResetPalette, .wParam = 3, .lParam = 5});
    const std::vector<std::pair<WPARAM, LPARAM>> once{{3, 5}};
    EXPECT_EQ(first.heard, once);
    EXPECT_EQ(second.heard, once);
    EXPECT_TRUE(ordinary.heard.empty());
    EXPECT_EQ(answer, 7);
    // Asked as a posted message, it is still sent and waited for.
    SendToPalettes({.message = QNMsgResetPaletteAsync, .wParam = 4, .lParam = 6});
    EXPECT_EQ(first.heard.size(), 2u);
}

// A frame docks its toolbar above what its client column holds; with no client column there is no dock, and the
// frame takes no toolbar.
TEST_F(MainFrameTest, AFrameDocksItsToolbarAtTheTopOfItsClientColumnOnly)
{
    CWinQNMainFrame frame;
    auto refused = std::make_unique<CWinQNToolbar>();
    EXPECT_FALSE(frame.CreateToolbar(refused.get()));
    EXPECT_EQ(frame.GetToolbar(), nullptr);
    EXPECT_FALSE(frame.IsToolbarVisible());
    EXPECT_FALSE(frame.ToolbarLock().IsLocked());

    auto* client = new QWidget(&frame);
    auto* column = new QVBoxLayout(client);
    column->addWidget(new QWidget(client));
    frame.setCentralWidget(client);
    auto* docked = new CWinQNToolbar;
    ASSERT_TRUE(frame.CreateToolbar(docked));
    EXPECT_EQ(frame.GetToolbar(), docked);
    ASSERT_NE(column->itemAt(0), nullptr);
    EXPECT_EQ(column->itemAt(0)->widget(), docked);
    EXPECT_EQ(docked->objectName(), QStringLiteral("WinQN Toolbar"));
    EXPECT_TRUE(frame.ToolbarLock().IsLocked());
}

// Restore brings a maximised frame to its normal size and a minimised one back as it was before; a frame in its
// normal state stays so.
TEST_F(MainFrameTest, RestoreWindowBringsTheFrameBackAsItWas)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->show();
    const struct {
        const char* name;
        bool maximised;
        bool minimised;
        bool maximisedAfter;
    } cases[] = {
        {"normal", false, false, false},
        {"maximised", true, false, false},
        {"minimised from normal", false, true, false},
        {"minimised from maximised", true, true, true},
    };
    for (const auto& c : cases) {
        frame->showNormal();
        ASSERT_TRUE(WaitFor([&] { return !frame->isMaximized() && !frame->isMinimized(); })) << c.name;
        if (c.maximised) {
            frame->showMaximized();
            ASSERT_TRUE(WaitFor([&] { return frame->isMaximized(); })) << c.name;
        }
        if (c.minimised) {
            frame->showMinimized();
            ASSERT_TRUE(WaitFor([&] { return frame->isMinimized(); })) << c.name;
        }
        frame->RestoreWindow();
        EXPECT_TRUE(WaitFor([&] { return !frame->isMinimized() && frame->isMaximized() == c.maximisedAfter; }))
            << c.name;
    }
}

TEST_F(MainFrameTest, AWindowGrowsByTheShortfallOfItsClientAreaUpToTheLimit)
{
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    const QPoint place = window.geometry().topLeft();
    GrowWindowForClientSize(&window, QSize(250, 260));
    EXPECT_EQ(window.size(), QSize(300, 260));
    EXPECT_EQ(window.geometry().topLeft(), place);
    GrowWindowForClientSize(&window, QSize(200, 100));
    EXPECT_EQ(window.size(), QSize(300, 260));
    const QSize screen = window.screen()->virtualSize();
    GrowWindowForClientSize(&window, QSize(100000, 100000));
    // The limit holds the whole window, its frame included.
    EXPECT_EQ(window.frameGeometry().size(), QSize(std::max(screen.width(), 4196), std::max(screen.height(), 2360)));
}

TEST_F(MainFrameTest, SizingAFrameSetsTheProcessFlagUntilTheSizingEnds)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->show();
    ASSERT_FALSE(IsFrameSizing());
    // A step of the window manager's sizing.
    frame->OnSizing();
    EXPECT_TRUE(IsFrameSizing());
    // The program's own resizing is no sizing of the user's, and the flag clears once the dragging pauses.
    EXPECT_TRUE(WaitFor([] { return !IsFrameSizing(); }));
    frame->resize(frame->size() + QSize(20, 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsFrameSizing());
}

// The style new text boxes take when the current settings become the defaults: the text-box preferences, brought
// up to the settings of the annotation editor the main window holds, and written back into the preferences.
TEST_F(MainFrameTest, TheCurrentTextBoxStyleComesFromThePreferencesAndTheAnnotationEditor)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    CPreferences::CreatePreferences(true);
    InstallPreferencesModelLink();
    CPreferences* preferences = g_pPreferences;
    ASSERT_NE(preferences, nullptr);
    preferences->TextBoxTextSize.Set(12.0f);
    preferences->TextBoxForeColor.Set(QNGraphics::CColor(0xFF112233u));
    preferences->TextBoxHasFrame.Set(false);
    TextBoxStyleRec style;
    frame->GetCurrentTextBoxStyle(style);
    EXPECT_EQ(style.textSize, 12.0f);
    EXPECT_EQ(style.textColor.GetValue(), 0xFF112233u);

    class Editor : public CTextBoxStyleEditor {
    public:
        void UpdateTextBoxStyle(TextBoxStyleRec& s) override
        {
            s.textColor = QNGraphics::CColor(0xFF445566u);
            s.hasFrame = true;
        }
    } editor;
    frame->SetTextBoxStyleEditor(&editor);
    TextBoxStyleRec edited;
    frame->GetCurrentTextBoxStyle(edited);
    EXPECT_EQ(edited.textSize, 12.0f);
    EXPECT_EQ(edited.textColor.GetValue(), 0xFF445566u);
    EXPECT_TRUE(edited.hasFrame);

    // The current settings are those of the frame's structure.
    StructureRec* structure = frame->GetActiveDocument()->GetStructure();
    ASSERT_NE(structure, nullptr);
    SetActiveStructureProvider([structure] { return structure; });
    CWnd* kept = GetThreadMainWindow();
    SetThreadMainWindow(frame);
    SetTextBoxStyleSource(&MainWindowTextBoxStyle);
    preferences->SaveCurrentAsDefaults(true);
    SetTextBoxStyleSource(nullptr);
    SetThreadMainWindow(kept);
    SetActiveStructureProvider(nullptr);
    frame->SetTextBoxStyleEditor(nullptr);
    EXPECT_EQ(preferences->TextBoxForeColor.Get().GetValue(), 0xFF445566u);
    EXPECT_TRUE(preferences->TextBoxHasFrame.Get());
    EXPECT_EQ(preferences->TextBoxTextSize.Get(), 12.0f);
    preferences->SetDefaults();
}

namespace {

// Keeps whether the window was to be shown without activation at the moment it was shown.
class ShowWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            withoutActivating.push_back(static_cast<QWidget*>(watched)->testAttribute(Qt::WA_ShowWithoutActivating));
        return false;
    }
    std::vector<bool> withoutActivating;
};

} // namespace

TEST_F(MainFrameTest, InitialOpenShowsTheFrameWithoutActivatingItUnlessItOpensMaximised)
{
    if (!g_pPreferences)
        CPreferences::CreatePreferences(true);
    const bool keptMaximised = g_pPreferences->MainFrameMaximized.Get();
    const bool keptConsole = gConsoleMode;
    gConsoleMode = false;
    for (const bool storedMaximised : {false, true}) {
        SCOPED_TRACE(storedMaximised ? "stored maximised" : "stored normal");
        g_pPreferences->MainFrameMaximized.Set(storedMaximised);
        CWinQNMainFrame frame;
        ShowWatcher watcher;
        frame.installEventFilter(&watcher);
        ASSERT_FALSE(frame.isVisible());
        EXPECT_EQ(frame.SendMessage(QNMsgInitialOpen, 0, 0), 1);
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.isMaximized(), storedMaximised);
        // Only around the show: a later show of the window activates it as usual.
        EXPECT_EQ(watcher.withoutActivating, std::vector<bool>{!storedMaximised});
        EXPECT_FALSE(frame.testAttribute(Qt::WA_ShowWithoutActivating));
    }
    gConsoleMode = keptConsole;
    g_pPreferences->MainFrameMaximized.Set(keptMaximised);
}

TEST_F(MainFrameTest, TheDesktopRectIsTheWorkAreaInEveryForm)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect work = screen->availableGeometry();
    ASSERT_FALSE(work.isEmpty());
    CQNRect rect;
    rect.SetXYWH(-7.5f, -7.5f, 3.25f, 3.25f); // whatever it held before
    GetDesktopRect(rect);
    const RECT& win = rect.WinForm();
    EXPECT_EQ(CRect(win.left, win.top, win.right, win.bottom),
        CRect(work.left(), work.top(), work.right() + 1, work.bottom() + 1));
    EXPECT_EQ(rect.IntForm().X, work.left());
    EXPECT_EQ(rect.IntForm().Width, work.width());
    EXPECT_EQ(rect.IntForm().Height, work.height());
    EXPECT_EQ(rect.FloatForm().Y, float(work.top()));
    EXPECT_EQ(rect.FloatForm().Width, float(work.width()));
    EXPECT_EQ(rect.FloatForm().Height, float(work.height()));
    // Tiling uses it inset by 3 pixels.
    EXPECT_EQ(GetDesktopRectInset(), work.adjusted(3, 3, -3, -3));
}

// The reserved window commands: the first and last of the range are offered with more than one window, the others
// unless the window is in full screen without its menu window, and the command after a bare restore unless in full
// screen at all.
TEST_F(MainFrameTest, TheReservedWindowCommandsFollowTheWindowsAndTheScreenMode)
{
    const uint32_t first = CommandIds::kFrameReservedWindowsFirst;
    const uint32_t last = CommandIds::kFrameReservedWindowsLast;
    const uint32_t inner = CommandIds::kFrameReservedBeforeTools;
    const uint32_t restore = CommandIds::kAfterPreferencesRestore;
    CWinQNMainFrame* quartz = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(quartz, nullptr);
    EXPECT_FALSE(offered(quartz, first));
    EXPECT_FALSE(offered(quartz, last));
    EXPECT_TRUE(offered(quartz, inner));
    EXPECT_TRUE(offered(quartz, restore));
    CWinQNMainFrame* rutile = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(rutile, nullptr);
    EXPECT_TRUE(offered(rutile, first));
    EXPECT_TRUE(offered(rutile, last));
    rutile->SetScreenMode(1);
    EXPECT_TRUE(offered(rutile, inner));
    EXPECT_FALSE(offered(rutile, restore));
    rutile->SetScreenMode(2);
    EXPECT_FALSE(offered(rutile, inner));
    EXPECT_FALSE(offered(rutile, restore));
    rutile->SetScreenMode(0);
    EXPECT_TRUE(offered(rutile, inner));
    EXPECT_TRUE(offered(rutile, restore));
}

// Tiling moves every window that is not minimised into its cell; a minimised window stays minimised where it was,
// its cell left empty.
TEST_F(MainFrameTest, TilingLeavesAMinimisedWindowMinimised)
{
    CWinQNMainFrame* quartz = Open(QStringLiteral("Quartz.qndf"));
    CWinQNMainFrame* rutile = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(quartz, nullptr);
    ASSERT_NE(rutile, nullptr);
    rutile->showMinimized();
    ASSERT_TRUE(WaitFor([&] { return rutile->isMinimized(); }));
    const QRect rutileBefore = rutile->normalGeometry();
    const std::vector<CQNDocWnd*> frames = DocumentFrames();
    ASSERT_EQ(frames.size(), 2u);
    const QRect area = GetDesktopRectInset();
    const TileGrid grid = ComputeTileGrid(2, area);
    quartz->TileWindows();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rutile->isMinimized());
    EXPECT_EQ(rutile->normalGeometry(), rutileBefore);
    const auto k = std::find(frames.begin(), frames.end(), quartz) - frames.begin();
    EXPECT_EQ(quartz->frameGeometry(), TileCellRect(grid, area, static_cast<int>(k)));
}

// Snapshot, Add Favourite and the structure command without a menu entry are offered while the active structure
// window holds a structure.
TEST_F(MainFrameTest, StructureCommandsAreOfferedWhileTheActiveWindowHasAStructure)
{
    const uint32_t ids[] = {CommandIds::kSnapshot, CommandIds::kAddFavourite, CommandIds::kStructureCommandNotOffered};
    CWinQNMainFrame empty;
    for (const uint32_t id : ids) {
        // No window holds a structure.
        EXPECT_FALSE(offered(&empty, id)) << id;
    }
    CWinQNMainFrame* quartz = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(quartz, nullptr);
    ASSERT_TRUE(quartz->HasStructure());
    for (const uint32_t id : ids) {
        EXPECT_TRUE(offered(quartz, id)) << id;
        // The state is the active window's, whichever frame asks.
        EXPECT_TRUE(offered(&empty, id)) << id;
    }
}

// Sent to the main frame, "CacheUpdated" and "FindSGSymbol" are taken; their posted forms are not answered here.
TEST_F(MainFrameTest, CacheUpdatedAndFindSGSymbolSentToTheFrameAreTaken)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->SendMessage(QNMsgCacheUpdated, 0, 0), 1);
    EXPECT_EQ(frame->SendMessage(QNMsgFindSGSymbol, 0, 0), 1);
}
