// A structure carries the GUID of the window that shows it: the model's messages name that window, and the window
// is found from the structure by that GUID alone.
#include "app/doc_kind.h"
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "platform/messages/message_spy.h"
#include "structure_window_fixture.h"
#include "window/find_graphics_wnd.h"

namespace {

using FindGraphicsWndTest = StructureWindowFixture;

TEST_F(FindGraphicsWndTest, AStructureIsFoundInTheWindowWhoseGuidItCarries)
{
    CGraphicsWnd* quartz = OpenExample(QStringLiteral("Quartz.qndf"));
    CGraphicsWnd* rutile = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(quartz, nullptr);
    ASSERT_NE(rutile, nullptr);
    StructureRec* quartzStructure = quartz->GetStructure();
    StructureRec* rutileStructure = rutile->GetStructure();
    EXPECT_FALSE(quartzStructure->guid.IsNil());
    EXPECT_EQ(quartzStructure->guid, quartz->Guid());
    EXPECT_EQ(rutileStructure->guid, rutile->Guid());
    EXPECT_EQ(FindGraphicsWnd(quartzStructure), quartz);
    EXPECT_EQ(FindGraphicsWnd(rutileStructure), rutile);

    // The GUID alone finds the window: any record that carries it.
    StructureRec stranger;
    stranger.CopyGuid(*rutileStructure);
    EXPECT_EQ(FindGraphicsWnd(&stranger), rutile);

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
    rutile->close();
    EXPECT_EQ(FindGraphicsWnd(&stranger), nullptr);
}

TEST_F(FindGraphicsWndTest, ANewDocumentKeepsItsWindowsGuidThroughItsReset)
{
    CQNDocTemplate* crystals = FindDocTemplate(DocKind::kCrystal);
    ASSERT_NE(crystals, nullptr);
    CWinQNDoc* document = crystals->OpenDocumentFile(QString(), true);
    ASSERT_NE(document, nullptr);
    auto* window = dynamic_cast<CGraphicsWnd*>(document->GetFrame());
    ASSERT_NE(window, nullptr);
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
