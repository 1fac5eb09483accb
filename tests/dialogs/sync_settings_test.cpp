// The synchronisation settings dialog: the target radios by linked views and windows, the check-all button and
// OK's need of a checked box, and OK storing the settings while Cancel leaves them.
#include "app/crystal_sync_helper.h"
#include "dialogs/sync_settings_view.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "window/structure_window_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Checks how the synchronisation settings get from the global preferences into a model or dialog,
// and back on OK. The model tests pass the counts of linked views and windows to Load directly,
// while the dialog tests get them from a real window, its sessions and the open windows.
// Preferences are read on loading, so a test sets the boxes or target it depends on first.
void SetAllBoxPreferences(bool on)
{
    CPreferences& p = *g_pPreferences;
    for (CPrefBool* pref : {&p.SyncViewDir, &p.SyncRange, &p.SyncScale, &p.SyncAtomStyles, &p.SyncSiteVis,
             &p.SyncBondSpecs, &p.SyncRenderOpts, &p.SyncModelOpts, &p.SyncWindows})
        pref->Set(on);
}

TEST(SyncSettingsModel, TheTargetIsFixedUnlessViewsAndSeveralWindowsLeaveAChoice)
{
    struct Case {
        int views;
        int windows;
        int stored;
        int target;
        bool choosable;
    };
    // Without linked views the target is all windows whatever is stored, and with views but a
    // single window it is the active views. Only the remaining rows follow the stored value. The
    // last row stores 7, which matches neither radio: the target becomes 0, yet a choice is still
    // open.
    const Case cases[] = {
        {0, 1, CSyncSettingsModel::kTargetActiveViews, CSyncSettingsModel::kTargetAllWindows, false},
        {0, 3, CSyncSettingsModel::kTargetActiveViews, CSyncSettingsModel::kTargetAllWindows, false},
        {2, 1, CSyncSettingsModel::kTargetAllWindows, CSyncSettingsModel::kTargetActiveViews, false},
        {2, 3, CSyncSettingsModel::kTargetActiveViews, CSyncSettingsModel::kTargetActiveViews, true},
        {2, 3, CSyncSettingsModel::kTargetAllWindows, CSyncSettingsModel::kTargetAllWindows, true},
        {2, 0, 7, 0, true},
    };
    for (const Case& c : cases) {
        g_pPreferences->SyncTarget.Set(QNTypes::SyncTarget(c.stored));
        CSyncSettingsModel model;
        model.Load(c.views, c.windows);
        EXPECT_EQ(model.Target(), c.target) << c.views << " views, " << c.windows << " windows";
        EXPECT_EQ(model.TargetChoosable(), c.choosable) << c.views << " views, " << c.windows << " windows";
        // A fixed target cannot be changed, a free one can.
        model.SetTarget(CSyncSettingsModel::kTargetActiveViews);
        // In the rows without views the ignored call shows, as all windows stays the target. In
        // the row with two views and one window the fixed target already equals the one set.
        EXPECT_EQ(model.Target(), c.choosable ? CSyncSettingsModel::kTargetActiveViews : c.target);
    }
}

TEST(SyncSettingsModel, OkStoresTheBoxesAndAChosenTargetOnly)
{
    SetAllBoxPreferences(false);
    // A stored value that matches neither radio lets the test tell "no target chosen" from a
    // target written back by Apply.
    g_pPreferences->SyncTarget.Set(QNTypes::SyncTarget(5));
    CSyncSettingsModel model;
    // Two views and no windows leave the target open to choice, which the later SetTarget needs in
    // order to take effect.
    model.Load(2, 0);
    ASSERT_EQ(model.Target(), 0);
    model.SetChecked(2, true);
    model.Apply();
    EXPECT_TRUE(g_pPreferences->SyncScale.Get());
    EXPECT_FALSE(g_pPreferences->SyncViewDir.Get());
    EXPECT_EQ(int(g_pPreferences->SyncTarget.Get()), 5) << "no radio chosen leaves the target";
    model.SetTarget(CSyncSettingsModel::kTargetActiveViews);
    // The same model is applied again: now that a target is chosen, it replaces the stored 5.
    model.Apply();
    EXPECT_EQ(int(g_pPreferences->SyncTarget.Get()), CSyncSettingsModel::kTargetActiveViews);
}

class SyncSettingsTest : public StructureWindowFixture { };

TEST_F(SyncSettingsTest, CheckAllTogglesTheBoxesAndOkNeedsOne)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    SetAllBoxPreferences(false);
    {
        CSynchronizeDlg dialog(frame_);
        dialog.show();
        // One window without linked views: all windows, fixed.
        EXPECT_TRUE(dialog.AllWindowsRadio()->isChecked());
        EXPECT_FALSE(dialog.AllWindowsRadio()->isEnabled());
        EXPECT_FALSE(dialog.ActiveViewsRadio()->isEnabled());
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        EXPECT_EQ(dialog.CheckAllButton()->text(), "Check All");
        dialog.CheckAllButton()->click();
        // The nine boxes correspond to the nine preferences that SetAllBoxPreferences writes.
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(dialog.Box(i)->isChecked()) << i;
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        EXPECT_EQ(dialog.CheckAllButton()->text(), "Uncheck All");
        dialog.reject();
    }
    EXPECT_FALSE(g_pPreferences->SyncViewDir.Get()) << "Cancel stores nothing";

    // A new dialog reads the preferences afresh, so it starts with all boxes clear although the
    // cancelled one had them all ticked.
    CSynchronizeDlg dialog(frame_);
    dialog.show();
    // One ticked box is enough both to enable OK and to turn the button's caption to "Uncheck
    // All".
    dialog.Box(0)->click();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.CheckAllButton()->text(), "Uncheck All");
    dialog.OkButton()->click();
    EXPECT_TRUE(g_pPreferences->SyncViewDir.Get());
    EXPECT_FALSE(g_pPreferences->SyncRange.Get());
    EXPECT_EQ(int(g_pPreferences->SyncTarget.Get()), CSyncSettingsModel::kTargetAllWindows);
}

TEST_F(SyncSettingsTest, TheWindowsLinkedViewsAndTheOpenWindowsSetTheTargetRadios)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    SetAllBoxPreferences(false);
    // The session carries the window's own SyncWindowId, which is what gives this window linked
    // views.
    frame_->AddSession({NewSessionGuid(), QString(), frame_->SyncWindowId(), 5});
    // The stored target is the opposite of the one expected below, so the check fails if the
    // dialog merely shows what is stored.
    g_pPreferences->SyncTarget.Set(QNTypes::SyncTarget(CSyncSettingsModel::kTargetAllWindows));
    {
        // Linked views and this window alone: its views, fixed.
        CSynchronizeDlg dialog(frame_);
        dialog.show();
        EXPECT_TRUE(dialog.ActiveViewsRadio()->isChecked());
        EXPECT_FALSE(dialog.AllWindowsRadio()->isChecked());
        EXPECT_FALSE(dialog.ActiveViewsRadio()->isEnabled());
        dialog.reject();
    }

    ASSERT_NE(OpenExample(QStringLiteral("Rutile.qndf")), nullptr);
    CSynchronizeDlg dialog(frame_);
    dialog.show();
    // Linked views and two windows: the stored target, and the user may choose the other.
    EXPECT_TRUE(dialog.AllWindowsRadio()->isChecked());
    ASSERT_TRUE(dialog.ActiveViewsRadio()->isEnabled());
    dialog.ActiveViewsRadio()->click();
    // All boxes start clear and OK needs one ticked, so without this click the chosen target would
    // not be stored.
    dialog.Box(0)->click();
    dialog.OkButton()->click();
    EXPECT_EQ(int(g_pPreferences->SyncTarget.Get()), CSyncSettingsModel::kTargetActiveViews);
    // OK has just stored box 0 and the other target in the shared preferences, and both are put
    // back for later tests.
    g_pPreferences->SyncTarget.Set(QNTypes::SyncTarget(CSyncSettingsModel::kTargetAllWindows));
    SetAllBoxPreferences(false);
}

} // namespace
