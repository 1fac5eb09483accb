// A structure carries the GUID of the window that shows it: the model's messages name that window, and the window
// is found from the structure by that GUID alone.
#include "app/main_frame.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "model/model_view_host.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "platform/messages/message_spy.h"
#include "structure_window_fixture.h"
#include "window/find_graphics_wnd.h"

namespace {

class FindGraphicsWndTest : public StructureWindowFixture {
protected:
    void OpenTwoWindows()
    {
        quartz_ = OpenExample(QStringLiteral("Quartz.qndf"));
        rutile_ = OpenExample(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(quartz_, nullptr);
        ASSERT_NE(rutile_, nullptr);
    }
    CGraphicsWnd* quartz_ = nullptr;
    CGraphicsWnd* rutile_ = nullptr;
};

TEST_F(FindGraphicsWndTest, AStructureIsFoundInTheWindowWhoseGuidItCarries)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoWindows());
    StructureRec* quartzStructure = quartz_->GetStructure();
    StructureRec* rutileStructure = rutile_->GetStructure();
    EXPECT_FALSE(quartzStructure->guid.IsNil());
    EXPECT_EQ(quartzStructure->guid, quartz_->Guid());
    EXPECT_EQ(rutileStructure->guid, rutile_->Guid());
    EXPECT_EQ(FindGraphicsWnd(quartzStructure), quartz_);
    EXPECT_EQ(FindGraphicsWnd(rutileStructure), rutile_);

    // The GUID alone finds the window: any record that carries it.
    StructureRec stranger;
    stranger.CopyGuid(*rutileStructure);
    EXPECT_EQ(FindGraphicsWnd(&stranger), rutile_);

    // A copy, a reset record and no record belong to no window.
    const StructureRec copy(quartzStructure);
    EXPECT_TRUE(copy.guid.IsNil());
    EXPECT_EQ(FindGraphicsWnd(&copy), nullptr);
    StructureRec reset;
    reset.CopyGuid(*quartzStructure);
    reset.Reset(true);
    EXPECT_EQ(FindGraphicsWnd(&reset), nullptr);
    EXPECT_EQ(FindGraphicsWnd(nullptr), nullptr);

    // A closing window is found no more.
    rutile_->close();
    EXPECT_EQ(FindGraphicsWnd(&stranger), nullptr);
}

// What the model asks before it changes a structure (may the selected atoms turn, losing symmetry?) needs the
// window whose document holds that very record: a record that only carries the window's GUID has none.
TEST_F(FindGraphicsWndTest, TheWindowHoldingAStructureIsTheOneWhoseDocumentHoldsTheRecord)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoWindows());
    StructureRec* rutileStructure = rutile_->GetStructure();
    EXPECT_EQ(FindGraphicsWndForStructure(quartz_->GetStructure()), quartz_);
    EXPECT_EQ(FindGraphicsWndForStructure(rutileStructure), rutile_);
    EXPECT_TRUE(ModelViewHost().HasWindow(rutileStructure));

    StructureRec stranger;
    stranger.CopyGuid(*rutileStructure);
    EXPECT_EQ(FindGraphicsWnd(&stranger), rutile_);
    EXPECT_EQ(FindGraphicsWndForStructure(&stranger), nullptr);
    EXPECT_FALSE(ModelViewHost().HasWindow(&stranger));
    EXPECT_FALSE(ModelViewHost().HasWindow(nullptr));

    rutile_->close();
    EXPECT_EQ(FindGraphicsWndForStructure(rutileStructure), nullptr);
    EXPECT_FALSE(ModelViewHost().HasWindow(rutileStructure));
}

TEST_F(FindGraphicsWndTest, ANewDocumentKeepsItsWindowsGuidThroughItsReset)
{
    CGraphicsWnd* window = OpenNewCrystalWindow();
    ASSERT_NE(window, nullptr);
    CWinQNDoc* document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetStructure()->guid, window->Guid());
    EXPECT_EQ(FindGraphicsWnd(document->GetStructure()), window);
}

TEST_F(FindGraphicsWndTest, TheRebuildsTellOfNewBondsNamingTheStructuresWindow)
{
    StructureRec* structure = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(structure, nullptr);
    MessageSpy spy;
    PlotStructure(structure, QString(), false, false, false, false, true);
    const std::vector<SpiedMessage> told = spy.Messages(QNMsgBondInfoChanged);
    ASSERT_FALSE(told.empty());
    for (const SpiedMessage& message : told)
        EXPECT_EQ(message.lParam, reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()));

    // The same rebuild of a copy names no window.
    StructureRec copy(structure);
    spy.Clear();
    PlotStructure(&copy, QString(), false, false, false, false, true);
    const std::vector<SpiedMessage> untold = spy.Messages(QNMsgBondInfoChanged);
    ASSERT_FALSE(untold.empty());
    EXPECT_EQ(untold.front().lParam, 0);
}

} // namespace
