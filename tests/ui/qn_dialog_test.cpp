#include "ui/qn_dialog.h"

#include "core/app_messages.h"
#include "core_ui/dpi_conversions.h"
#include "platform/messages/window.h"
#include "platform/system/os_version.h"
#include "platform_ui/commands/command_ids.h"
#include "ui/xp_menu_style.h"
#include "ui/xp_menus.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class DocWnd : public CWnd {
public:
    DocWnd() { CreateWindowHandle(nullptr); }
    bool IsDocWnd() const override { return true; }
    bool IsClosing() const override { return closing; }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM) override
    {
        if (message == QNMsgOptionsApplied && dialog) {
            // A document-window message that arrives while the dialog applies is ignored.
            dialog->SendMessage(QNMsgDocWndInactive, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
            ++applied;
        }
        return 1;
    }
    bool closing = false;
    int applied = 0;
    CWnd* dialog = nullptr;
};

CWnd* gActive = nullptr;
CWnd* ActiveDocWnd(CWnd*)
{
    return gActive;
}

// A dialog whose apply can fail, and one without an Apply button.
class TestDialog : public CQNDialog {
public:
    explicit TestDialog(bool withApply) { hasApply_ = withApply; }
    bool ApplyToDocument() override { return ok && CQNDialog::ApplyToDocument(); }
    bool ok = true;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { CQNDialog::SetDocWndFinder(ActiveDocWnd); }
    void TearDown() override
    {
        CQNDialog::SetDocWndFinder(nullptr);
        gActive = nullptr;
    }
    static LPARAM Of(CWnd& w) { return reinterpret_cast<LPARAM>(w.GetSafeHwnd()); }
    // A dialog started on `window`, which applies to it, with changes pending.
    static void StartWithChanges(TestDialog& dialog, DocWnd& window)
    {
        dialog.OnInitDialog();
        window.dialog = &dialog;
        dialog.EnableApply(true, false);
    }
};

TEST_F(DialogTest, TheTargetFollowsTheDocumentWindows)
{
    DocWnd first, second;
    gActive = &first;
    TestDialog dialog(true);
    EXPECT_TRUE(dialog.IsUpdating()); // until the dialog is initialised
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_FALSE(dialog.IsUpdating());
    EXPECT_EQ(dialog.Target(), &first);

    second.closing = true;
    dialog.SendMessage(QNMsgDocWndActive, 0, Of(second)); // a closing window is not taken
    EXPECT_EQ(dialog.Target(), &first);
    second.closing = false;
    gActive = &second;
    dialog.SendMessage(QNMsgDocWndActiveAsync, 0, Of(second));
    EXPECT_EQ(dialog.Target(), &second);
    dialog.SendMessage(QNMsgDocWndClosed, 0, Of(first)); // not the target: ignored
    EXPECT_EQ(dialog.Target(), &second);
    gActive = nullptr;
    dialog.SendMessage(QNMsgDocWndClosed, 0, Of(second));
    EXPECT_EQ(dialog.Target(), nullptr);
}

// The program runs on the oldest supported workstation system (5.1), or on the one after it (6.1).
void ReportWorkstationSystem(bool oldest)
{
    OsVersionInfo profile;
    profile.majorVersion = oldest ? 5 : 6;
    profile.minorVersion = 1;
    profile.productType = 1;
    SetOsVersionProfileForTesting(profile);
}

TEST_F(DialogTest, OnTheOldWorkstationSystemTheDialogWantsTheFlatMenus)
{
    for (const bool xp : {true, false}) {
        ReportWorkstationSystem(xp);
        TestDialog dialog(true);
        CQNDialogView view(&dialog);
        auto* bar = new QMenuBar(&view);
        bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Close"));
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(HasXPMenus(&dialog), xp);
        // Its menu bar is made flat there at once, and only there.
        EXPECT_EQ(bar->style() == FlatMenuStyle(), xp);
    }
    SetOsVersionProfileForTesting(OsVersionInfo{});
}

// A dialog that is a widget of its own (the file association dialog, the structure dialogs) wants the flat menus
// there as well, and its menu bar is made flat as it first shows.
TEST_F(DialogTest, OnTheOldWorkstationSystemAToolTipDialogWantsTheFlatMenus)
{
    class Plain : public CToolTipDialog {
    public:
        uint32_t GetTemplateID() const override { return 1020; }
    };
    for (const bool xp : {true, false}) {
        ReportWorkstationSystem(xp);
        Plain dialog;
        auto* bar = new QMenuBar(&dialog);
        bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Close"));
        dialog.show();
        EXPECT_EQ(HasDialogXPMenus(&dialog), xp);
        EXPECT_EQ(bar->style() == FlatMenuStyle(), xp);
    }
    SetOsVersionProfileForTesting(OsVersionInfo{});
}

// While the dialog takes a document window's notice, a notice sent meanwhile (here by the handler itself) is not
// taken, and an apply made meanwhile marks no document changed: it would be no change of the user's.
TEST_F(DialogTest, WhileANoticeIsTakenAnotherIsSkippedAndNothingIsApplied)
{
    class TakingDialog : public TestDialog {
    public:
        TakingDialog()
            : TestDialog(true)
        {
        }
        void OnDocWndActive(CWnd* window) override
        {
            TestDialog::OnDocWndActive(window);
            SendMessage(QNMsgDocWndInactive, 0, reinterpret_cast<LPARAM>(window->GetSafeHwnd()));
            ApplyToDocument();
        }
        void OnDocWndInactive(CWnd* window) override
        {
            ++inactiveNotices;
            TestDialog::OnDocWndInactive(window);
        }
        int inactiveNotices = 0;
    };
    DocWnd first, second;
    gActive = &first;
    TakingDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.Target(), &first);
    gActive = &second;
    second.dialog = &dialog;
    dialog.SendMessage(QNMsgDocWndActive, 0, Of(second));
    EXPECT_EQ(dialog.Target(), &second);
    EXPECT_EQ(dialog.inactiveNotices, 0) << "the notice sent while the last was taken was taken too";
    EXPECT_EQ(second.applied, 0) << "an apply while a notice was taken marked the document changed";
    gActive = nullptr;
    dialog.SendMessage(QNMsgDocWndInactive, 0, Of(second));
    EXPECT_EQ(dialog.inactiveNotices, 1) << "a notice after the last was taken";
    EXPECT_EQ(dialog.Target(), nullptr);
}

TEST_F(DialogTest, OkAppliesAndEndsOnlyWhenTheApplySucceeds)
{
    DocWnd window;
    gActive = &window;
    TestDialog dialog(true);
    StartWithChanges(dialog, window);
    EXPECT_TRUE(dialog.ApplyEnabled());
    CQNDialogView view(&dialog);
    view.show();
    ASSERT_NE(view.ApplyButton(), nullptr);
    EXPECT_TRUE(view.ApplyButton()->isEnabled());
    dialog.ok = false;
    dialog.ApplyNow();
    EXPECT_FALSE(dialog.Ended());
    EXPECT_TRUE(dialog.PendingChanges());
    dialog.ok = true;
    dialog.ApplyNow();
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(window.applied, 1);
    EXPECT_EQ(dialog.Target(), &window); // the inactive message sent during the apply was ignored
    EXPECT_FALSE(dialog.ApplyEnabled());

    TestDialog plain(false); // Enter without an Apply button does nothing
    plain.OnInitDialog();
    plain.ApplyNow();
    EXPECT_FALSE(plain.Ended());
    EXPECT_EQ(window.applied, 1);
}

// OK (control id 1) reaches the dialog as a command, from Enter or from its button, and applies there; the view's
// button goes the same way.
TEST_F(DialogTest, TheOkCommandAppliesThroughTheDialogsCommandRouting)
{
    DocWnd window;
    gActive = &window;
    TestDialog dialog(true);
    StartWithChanges(dialog, window);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CQNDialog::kIdOK, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(window.applied, 1);

    TestDialog viewed(true);
    StartWithChanges(viewed, window);
    CQNDialogView view(&viewed);
    bool heard = false;
    viewed.OnCommand(CQNDialog::kIdOK, [&heard](uint32_t) { heard = true; });
    view.ApplyButton()->click();
    EXPECT_TRUE(heard) << "the button's click is the OK command";
}

TEST_F(DialogTest, ToolTipsComeFromTheStringTableWithinTheirWidths)
{
    EXPECT_EQ(GetToolTipText(6201), QStringLiteral("Rotate tool (H)"));
    EXPECT_TRUE(GetToolTipText(1).isEmpty());
    EXPECT_TRUE(GetToolTipText(-1).isEmpty());

    // A third of the client width, kept between 144 and 288 points at the resolution of the main window's screen (of
    // the primary screen for none): the length in pixels of a point there is its logical dots per inch over 72.
    const auto* main = dynamic_cast<const QWidget*>(GetThreadMainWindow());
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double pixelsPerPoint = screen->logicalDotsPerInchX() / 72.0;
    EXPECT_FLOAT_EQ(PointsToPixelsX(9.0f), static_cast<float>(9 * pixelsPerPoint));
    const int narrowest = static_cast<int>(std::floor(144 * pixelsPerPoint));
    const int widest = static_cast<int>(std::ceil(288 * pixelsPerPoint));
    ASSERT_GT(narrowest, 0);
    struct Case {
        int clientWidth;
        int maxWidth;
    };
    const Case cases[] = {
        {0, narrowest},
        {30, narrowest},
        {3 * narrowest - 1, narrowest},
        {3 * narrowest + 30, narrowest + 10},
        {3 * widest - 3, widest - 1},
        {3 * widest + 2, widest},
        {30000, widest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolTipMaxWidth(c.clientWidth), c.maxWidth) << c.clientWidth;
}

} // namespace
