// The synchronisation settings command of a structure window: offered while several windows are open, and OK with
// all windows as the target brings the other windows into step with the active one at once.
#include "command_group_runner.h"
#include "dialogs/sync_settings_view.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "window/all_windows.h"
#include "window/structure_window_fixture.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the synchronisation command from a structure window through its dialog to the other
// window. One window is opened, then a second, and the enabled state is asked after each. The
// choices travel through the global preferences, so these are set before the dialog opens and the
// scale group is cleared again at the end.
class SyncSettingsCommandTest : public StructureWindowFixture { };

TEST_F(SyncSettingsCommandTest, OfferedForSeveralWindowsAndOkSynchronisesThemAtOnce)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    EXPECT_FALSE(GroupEnables(frame_, CSyncSettingsModel::kCommand)) << "one window has nothing to keep in step";
    CGraphicsWnd* second = OpenExample(QStringLiteral("RutileEllipsoids.qndf"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(GroupEnables(frame_, CSyncSettingsModel::kCommand));

    CGraphicsWnd* active = ActiveGraphicsWnd();
    ASSERT_NE(active, nullptr);
    // Either window may be the active one after the second opens, so the other is found by
    // comparison.
    CGraphicsWnd* other = active == frame_ ? second : frame_;
    active->GetStructure()->plotScale *= 1.5f;
    ASSERT_NE(other->GetStructure()->plotScale, active->GetStructure()->plotScale);

    // With every group off, the click on the scale box can only turn it on. Had the scale been
    // stored as on, the same click would clear it.
    for (CPrefBool* group : {&g_pPreferences->SyncViewDir, &g_pPreferences->SyncRange, &g_pPreferences->SyncScale,
             &g_pPreferences->SyncAtomStyles, &g_pPreferences->SyncSiteVis, &g_pPreferences->SyncBondSpecs,
             &g_pPreferences->SyncRenderOpts, &g_pPreferences->SyncModelOpts, &g_pPreferences->SyncWindows})
        group->Set(false);
    g_pPreferences->SyncTarget.Set(QNTypes::SyncTarget(CSyncSettingsModel::kTargetAllWindows));
    const bool opened
        = RunGroupWithDialog<CSynchronizeDlg>(frame_, CSyncSettingsModel::kCommand, [](CSynchronizeDlg& dialog) {
              dialog.Box(2)->click(); // the plot scale
              dialog.OkButton()->click();
          });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(g_pPreferences->SyncScale.Get());
    EXPECT_FLOAT_EQ(other->GetStructure()->plotScale, active->GetStructure()->plotScale)
        << "the other window takes the scale at once";
    // The preferences outlive the test, so a later dialog would otherwise open with this box
    // ticked.
    g_pPreferences->SyncScale.Set(false);
}

} // namespace
