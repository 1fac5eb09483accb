// The structure window's history lists: the imaging pane puts the document back to the newest redo entry, an
// empty history leaves it as it is, and the window abandons its lists when it goes.
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "files/file_cache.h"
#include "model/structure_rec.h"
#include "platform/messages/message_spy.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "ui/qn_rich_edit.h"
#include "window/frame_cache_lists.h"
#include "window/notes_pane.h"

#include <QApplication>
#include <QTextCursor>

#include <memory>

namespace {

class HistoryRestoreTest : public StructureWindowFixture {
protected:
    // How often `message` with `lParam` reached the window `window`.
    static int Count(const MessageSpy& spy, const CWnd* window, uint32_t message, LPARAM lParam)
    {
        int n = 0;
        for (const SpiedMessage& m : spy.Messages(message))
            n += m.window == window->GetSafeHwnd() && m.lParam == lParam ? 1 : 0;
        return n;
    }
    std::shared_ptr<CFileCacheEntry> Entry(StructureRec* model)
    {
        auto entry = std::make_shared<CFileCacheEntry>(
            &frame_->CacheLists(), QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf"));
        entry->SetModel(model);
        return entry;
    }
};

TEST_F(HistoryRestoreTest, AnEmptyHistoryLeavesTheDocumentAsItIs)
{
    StructureRec* structure = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(structure, nullptr);
    structure->sites[0].visible = 0; // an edit the restore must not lose
    frame_->GetDocument()->SetModifiedFlag(true);
    const int sites = structure->numSites;
    MessageSpy spy;
    for (const int kind : {0, 1, 2}) {
        EXPECT_FALSE(frame_->GetImagingPane()->RestoreFromHistory(kind)) << kind;
        EXPECT_EQ(frame_->GetStructure(), structure);
        EXPECT_EQ(structure->numSites, sites);
        EXPECT_EQ(structure->sites[0].visible, 0) << kind;
        EXPECT_TRUE(frame_->GetDocument()->IsModified()) << kind;
    }
    // Kinds 1 and 2 tell the windows that the history changed; kind 0 does not.
    ASSERT_TRUE(WaitFor([&] { return Count(spy, frame_, QNMsgCacheUpdatedAsync, 3) == 2; }));
    QApplication::processEvents();
    EXPECT_EQ(Count(spy, frame_, QNMsgCacheUpdatedAsync, 3), 2);
    EXPECT_EQ(Count(spy, frame_, QNMsgDocWndModified, LPARAM(frame_->GetSafeHwnd())), 0);
}

TEST_F(HistoryRestoreTest, TheNewestRedoEntryComesBackAndTheUndoListDecidesTheModifiedFlag)
{
    StructureRec* structure = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(structure, nullptr);
    ASSERT_GT(structure->numSites, 1);
    ASSERT_NE(structure->sites[1].visible, 0);
    StructureRec older;
    older = *structure;
    older.sites[1].visible = 0;
    StructureRec newer;
    newer = *structure;
    CFrameCacheLists& lists = frame_->CacheLists();
    lists.Undo().Add(Entry(&older));
    frame_->GetDocument()->SetModifiedFlag(true);

    // Kind 1: the newest undo entry moves onto the redo list and the document becomes it; nothing left to undo.
    MessageSpy spy;
    ASSERT_TRUE(frame_->GetImagingPane()->RestoreFromHistory(1));
    EXPECT_TRUE(lists.Undo().empty());
    EXPECT_EQ(lists.Redo().size(), 1u);
    EXPECT_EQ(frame_->GetStructure(), structure) << "the same record, reloaded";
    EXPECT_EQ(structure->sites[1].visible, 0);
    EXPECT_FALSE(frame_->GetDocument()->IsModified());
    EXPECT_GE(Count(spy, frame_, QNMsgDocWndModified, LPARAM(frame_->GetSafeHwnd())), 1);
    // The change is queued for the window's own links, not sent to the linked windows.
    EXPECT_EQ(frame_->QueuedRecords(), 1u);
    ASSERT_TRUE(WaitFor([&] { return Count(spy, frame_, QNMsgCacheUpdatedAsync, 3) == 1; }));
    EXPECT_TRUE(WaitFor([&] { return frame_->QueuedRecords() == 0; }));

    // Kind 2 with something left to undo: the newest redo entry again, and the document counts as modified.
    lists.Undo().Add(Entry(&newer));
    structure->sites[1].visible = 1;
    ASSERT_TRUE(frame_->GetImagingPane()->RestoreFromHistory(2));
    EXPECT_EQ(lists.Undo().size(), 1u);
    EXPECT_EQ(structure->sites[1].visible, 0);
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
}

TEST_F(HistoryRestoreTest, AClosedWindowAbandonsItsListsAndSaysSo)
{
    CGraphicsWnd* other = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    StructureRec model;
    model = *frame_->GetStructure();
    const std::shared_ptr<CFileCacheEntry> undo = Entry(&model);
    const std::shared_ptr<CFileCacheEntry> redo = Entry(&model);
    frame_->CacheLists().Undo().Add(undo);
    frame_->CacheLists().Redo().Add(redo);
    const auto id = LPARAM(frame_->GetSafeHwnd());
    EXPECT_FALSE(undo->IsAbandoned());
    MessageSpy spy;
    frame_->GetDocument()->SetModifiedFlag(false);
    frame_->close();
    frame_ = nullptr;
    ASSERT_TRUE(WaitFor([&] { return undo->IsAbandoned(); }));
    EXPECT_TRUE(redo->IsAbandoned());
    EXPECT_FALSE(undo->FileExists());
    // One message for each list that held entries; the empty first list says nothing.
    ASSERT_TRUE(WaitFor([&] { return Count(spy, other, QNMsgCacheUpdatedAsync, id) == 2; }));
    QApplication::processEvents();
    EXPECT_EQ(Count(spy, other, QNMsgCacheUpdatedAsync, id), 2);
}

// The reloaded model is what the window shows after its next paint, with no other redraw asked for.
TEST_F(HistoryRestoreTest, TheReloadedModelIsDrawnAtTheNextPaint)
{
    StructureRec* structure = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(structure, nullptr);
    CImagingPane* pane = frame_->GetImagingPane();
    pane->grab();
    const QRgb newBackground = qRgb(12, 200, 34);
    ASSERT_NE(pane->SurfaceImage().pixel(1, 1) | 0xFF000000u, newBackground);
    StructureRec older;
    older = *structure;
    older.display.backColor = QNGraphics::CColor(newBackground);
    frame_->CacheLists().Undo().Add(Entry(&older));

    ASSERT_TRUE(pane->RestoreFromHistory(1));
    EXPECT_TRUE(WaitFor([&] { return (pane->SurfaceImage().pixel(1, 1) | 0xFF000000u) == newBackground; }))
        << "the window still shows the model before the reload";
}

// The notes are a view of the document too: after the reload they show the reloaded notes, and what the user types
// next goes on from those, not from the notes before.
TEST_F(HistoryRestoreTest, TheNotesShowTheReloadedNotes)
{
    StructureRec* structure = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(structure, nullptr);
    CQNRichEdit* editor = frame_->GetNotesPane()->Editor();
    ASSERT_NE(editor, nullptr);
    StructureRec older;
    older = *structure;
    older.notesText = QStringLiteral("Grown in air");
    older.notesRtf.clear();
    frame_->CacheLists().Undo().Add(Entry(&older));
    editor->insertPlainText(QStringLiteral("Grown at 900 C"));
    ASSERT_EQ(structure->notesText, QStringLiteral("Grown at 900 C"));

    ASSERT_TRUE(frame_->GetImagingPane()->RestoreFromHistory(1));
    EXPECT_EQ(editor->GetPlainText(), QStringLiteral("Grown in air"));
    EXPECT_EQ(structure->notesText, QStringLiteral("Grown in air"));
    QTextCursor end = editor->textCursor();
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    editor->insertPlainText(QStringLiteral("."));
    EXPECT_EQ(structure->notesText, QStringLiteral("Grown in air."));
}

} // namespace
