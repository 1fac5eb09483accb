// A document written of a structure window carries the window's picture as its preview and the size of the
// window's pane; the file cache takes its preview of an open document from the window that shows it.
#include "started_program_window_fixture.h"

#include "app/win_qn_doc.h"
#include "files/crystal_file.h"
#include "files/file_cache.h"
#include "files/native_records.h"
#include "window/graphics_pane.h"

#include <QTemporaryDir>

namespace {

using DocumentPreviewWindowTest = StartedProgramWindowFixture;

TEST_F(DocumentPreviewWindowTest, ASavedDocumentCarriesTheWindowsPictureAndPaneSize)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("saved.qnmf"));
    CWinQNDoc* document = frame_->GetDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->DoSave(path));

    const CQNRect pane = frame_->GetGraphicsPane()->GetImageRect();
    ASSERT_GT(pane.IntForm().Width, 0);
    CQNCrystalFile reader(2);
    ASSERT_TRUE(reader.Open(path, CFile::modeRead | CFile::typeBinary));
    uint64_t offset = 0;
    ASSERT_TRUE(reader.FindRecord(NativeRecords::kPRVW, &offset, nullptr));
    reader.Seek(int64_t(offset + 4), CFile::begin);
    EXPECT_EQ(reader.ReadU32BigEndian(), FourCC("JPEG"));
    const uint32_t width = reader.ReadU32(), height = reader.ReadU32();
    // The pane's picture fitted into 512 x 512 with its aspect kept.
    EXPECT_GT(std::min(width, height), 0u);
    EXPECT_LE(std::max(width, height), 512u);
    EXPECT_NEAR(double(width) / height, double(pane.IntForm().Width) / pane.IntForm().Height, 0.01);
    ASSERT_TRUE(reader.FindRecord(NativeRecords::kSCA8, &offset, nullptr));
    reader.Seek(int64_t(offset + 4), CFile::begin);
    EXPECT_EQ(int32_t(reader.ReadU32()), pane.IntForm().Width);
    EXPECT_EQ(int32_t(reader.ReadU32()), pane.IntForm().Height);
    reader.Close();

    // The window now shows the document at that path: a cache entry for it draws its preview from the window.
    IFileCacheOwner* noOwner = nullptr;
    CFileCacheEntry entry(noOwner, path);
    EXPECT_TRUE(entry.LoadPreviewFromDocument());
}

} // namespace
