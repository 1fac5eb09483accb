// The toolbar of a real structure window: its display modes change its height and the panes below follow, and
// a window opens with the bar hidden when the user hid it.
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "prefs/preferences.h"
#include "structure_window_fixture.h"
#include "ui/structure_toolbar.h"
#include "window/graphics_pane.h"

#include <QApplication>

namespace {

class ToolbarWindowTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        // The display modes and the bar's visibility are preferences, as in the program.
        if (!g_pPreferences)
            CPreferences::CreatePreferences(true);
        StructureWindowFixture::SetUp();
    }
    // Where the panes below the bar start, in the frame's coordinates.
    int PanesTop() const { return frame_->GetGraphicsPane()->mapTo(frame_, QPoint(0, 0)).y(); }
    int BarBottom() const { return frame_->Toolbar()->mapTo(frame_, QPoint(0, frame_->Toolbar()->height())).y(); }
};

TEST_F(ToolbarWindowTest, TheDisplayModesSetTheBarsHeightAndThePanesFollow)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CWinQNToolbar* bar = frame_->Toolbar();
    struct Mode {
        uint32_t command;
        const char* what;
    } modes[] = {
        {CommandIds::kToolbarIconAndText, "icon and text"},
        {CommandIds::kToolbarTextOnly, "text only"},
        {CommandIds::kToolbarSmallSize, "the other size"},
        {CommandIds::kToolbarIconOnly, "icon only"},
    };
    std::vector<int> heights;
    for (const Mode& mode : modes) {
        bar->OnToolbarCommand(mode.command);
        QApplication::processEvents();
        heights.push_back(bar->height());
        EXPECT_EQ(bar->height(), bar->BarHeight()) << mode.what;
        EXPECT_LE(std::abs(PanesTop() - BarBottom()), 1) << mode.what << ": the panes start under the bar";
    }
    EXPECT_NE(heights[0], heights[1]) << "captions under the icons need more room than text alone";
    EXPECT_NE(heights[2], heights[3]) << "the two sizes differ";
}

TEST_F(ToolbarWindowTest, AWindowOpensWithTheBarHiddenWhenTheUserHidIt)
{
    ASSERT_NE(g_pPreferences, nullptr);
    g_pPreferences->ToolbarVis.Set(false);
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    EXPECT_TRUE(frame_->Toolbar()->isHidden());
    EXPECT_FALSE(g_pPreferences->ToolbarVis.Get());
    g_pPreferences->ToolbarVis.Set(true);
}

} // namespace
