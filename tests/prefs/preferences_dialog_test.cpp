/*
 * Drives the preferences dialog through its handlers in the order of a real session, OnInitDialog,
 * OnButtonClicked and OnOK, and checks what ends up in the global preference set. A click picks
 * one of three exclusive choices, and OnOK carries it out: take over the active structure's look,
 * or restore the defaults in one of two ways. Results are read back through prefs() and its
 * default structure; the bare restore also posts a command to the active frame.
 */
#include "prefs_test_support.h"

#include "model/structure_rec.h"
#include "platform/messages/message_spy.h"
#include "platform/messages/message_types.h"
#include "platform/messages/window.h"
#include "prefs/preferences_dialog.h"

#include <QCoreApplication>

namespace {

using namespace prefs_test;
using QNGraphics::CColor;

constexpr int kTake = CPreferencesDlg::kIdTakeCurrent;
constexpr int kRestore = CPreferencesDlg::kIdRestoreDefaults;
constexpr int kBare = CPreferencesDlg::kIdRestoreBare;

TEST(PreferencesDialogChoice, ExactlyOneChoiceIsChecked)
{
    CPreferencesDlg dialog;
    EXPECT_TRUE(dialog.OnInitDialog());
    // Clicking the checked choice again must not clear it, and an id that is no choice must change
    // nothing: 1 comes after kRestore, so kRestore stays checked.
    const struct {
        int click;
        int checked;
    } clicks[] = {{kBare, kBare}, {kBare, kBare}, {kRestore, kRestore}, {1, kRestore}, {kTake, kTake}};
    for (const auto& c : clicks) {
        dialog.OnButtonClicked(c.click);
        for (const int id : {kTake, kRestore, kBare})
            EXPECT_EQ(dialog.IsChecked(id), id == c.checked) << "click " << c.click << ", control " << id;
    }
}

class FrameWnd : public CWnd {
public:
    FrameWnd() { CreateWindowHandle(nullptr); }
    bool IsFrameWnd() const override { return true; }
};

using PreferencesDialog = PrefsTest;

TEST_F(PreferencesDialog, DefaultChoiceTakesTheActiveLookAndTheFastRotationFlag)
{
    StructureRec active;
    active.display.atomStyle = 7;
    active.display.backColor = CColor(0xFF203040u);
    SetActiveStructureProvider([&active] { return &active; });
    // RequestFastRotn is true by default, so the false expected below can only come from this
    // flag.
    gFastRotation = false;

    CPreferencesDlg dialog;
    dialog.OnInitDialog();
    dialog.OnOK();

    EXPECT_EQ(prefs().AtomStyle.Get(), 7);
    EXPECT_FALSE(prefs().RequestFastRotn.Get());
    EXPECT_EQ(prefs().GetDefaultStructure()->display.backColor, CColor(0xFF203040u));
}

TEST_F(PreferencesDialog, RestoreReplacesTheSetAndRefreshesTheDefaultStructure)
{
    // Moves the width away from its default of 225; otherwise a restore that did nothing would
    // pass.
    prefs().SidebarWidth.Set(999);
    CPreferencesDlg dialog;
    dialog.OnInitDialog();
    dialog.OnButtonClicked(kRestore);
    dialog.OnOK();

    ASSERT_NE(g_pPreferences, nullptr);
    EXPECT_EQ(prefs().SidebarWidth.Get(), 225);
    EXPECT_EQ(prefs().BackColor.Get(), CColor(0xFFF7F7F7u));
    EXPECT_EQ(prefs().GetDefaultStructure()->display.backColor, CColor(0xFFF7F7F7u));
}

TEST_F(PreferencesDialog, BareRestoreKeepsTheBlackBackgroundAndTellsTheActiveFrame)
{
    FrameWnd frame;
    SetPrefsShellServices({{}, [&frame] { return static_cast<CWnd*>(&frame); }});
    MessageSpy spy;
    prefs().SidebarWidth.Set(999);

    CPreferencesDlg dialog;
    dialog.OnInitDialog();
    dialog.OnButtonClicked(kBare);
    dialog.OnOK();

    EXPECT_EQ(prefs().SidebarWidth.Get(), 225);
    EXPECT_EQ(prefs().BackColor.Get(), CColor(0xFF000000u));
    EXPECT_EQ(prefs().GetDefaultStructure()->display.backColor, CColor(0xFF000000u));

    // The command is posted: it arrives once the queue is worked.
    for (int i = 0; i < 100 && spy.Messages(WM_COMMAND).empty(); ++i)
        QCoreApplication::processEvents();
    // The loop gives up after 100 rounds, so a command that never arrives fails the size check
    // below instead of hanging the test.
    const std::vector<SpiedMessage> commands = spy.Messages(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].window, frame.GetSafeHwnd());
    EXPECT_EQ(commands[0].wParam, WPARAM(CPreferencesDlg::kCommandAfterBareRestore));
    EXPECT_FALSE(commands[0].sent);
}

} // namespace
