// The stdio file: its stream modes, the mapped view of read-only files, and writes that replace a file only whole.
#include "file_test_support.h"

#include "core/exception.h"
#include "files/stdio_file.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using filetest::ReadFileBytes;
using filetest::TempFolder;
using filetest::WriteFileBytes;

// No file is opened here: the flags are set directly and the mode string is built from them.
// Access alone decides the type: plain reading gives "b" and the binary bit, anything that writes
// gives "t" and the text bit, even where the caller passed the opposite.
TEST(StdioFile, ModeStringAndTypeBitFollowTheAccess)
{
    struct Case {
        uint32_t flags;
        const char* mode;
        uint32_t type;
    } const cases[] = {
        {CFile::modeRead | CFile::typeText, "rbS", CFile::typeBinary},
        {CFile::modeWrite | CFile::typeBinary, "wtS", CFile::typeText},
        {CFile::modeWrite | CFile::modeNoTruncate, "atS", CFile::typeText},
        {CFile::modeReadWrite | CFile::modeCreate | CFile::typeBinary, "w+tS", CFile::typeText},
        {CFile::modeReadWrite | CFile::modeNoTruncate, "a+tS", CFile::typeText},
        {CFile::modeReadWrite, "r+tS", CFile::typeText},
    };
    for (const Case& c : cases) {
        CQNStdioFileBase file;
        // The flags must be in place before BuildModeString, which reads them and also rewrites
        // their type bits.
        file.SetOpenFlags(c.flags);
        file.BuildModeString();
        EXPECT_EQ(file.ModeString().toStdString(), c.mode);
        EXPECT_EQ(file.GetOpenFlags() & (CFile::typeText | CFile::typeBinary), c.type);
        // Only the type bits may change; modeCreate, modeNoTruncate and the access bits must come
        // back as given.
        EXPECT_EQ(file.GetOpenFlags() & ~uint32_t(CFile::typeText | CFile::typeBinary),
            c.flags & ~uint32_t(CFile::typeText | CFile::typeBinary));
    }
}

// Whatever type bit the caller gives, a written file is a text stream whose line breaks are CR LF; a file read
// gives its bytes as they are.
TEST(StdioFile, WrittenLineBreaksAreCrLf)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("lines.txt"));
    // The 0u case passes neither type bit.
    for (const uint32_t type : {uint32_t(CFile::typeBinary), uint32_t(CFile::typeText), 0u}) {
        SCOPED_TRACE(type);
        {
            // modeCreate starts each pass from an empty file, although the pass before left its
            // lines at the same path.
            CQNStdioFileBase file(path, type | CFile::modeCreate | CFile::modeReadWrite);
            std::fputs("<a>\n\n", file.Stream());
            std::fprintf(file.Stream(), "%s\n", "b");
            // The content reaches the path only through Close, so it has to come before the bytes
            // are read back.
            file.Close();
        }
        EXPECT_EQ(ReadFileBytes(path), QByteArray("<a>\r\n\r\nb\r\n"));
        CQNStdioFileBase read(path, CFile::modeRead);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(read.Data()), qsizetype(read.DataSize())),
            QByteArray("<a>\r\n\r\nb\r\n"));
    }
}

TEST(StdioFile, MissingFileFailsUntouchedUnlessCreated)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("missing.txt"));
    CQNStdioFileBase file;
    // The message and 12345 are markers: a failed Open that filled in the exception would
    // overwrite them.
    CFileException error(QStringLiteral("untouched"), 12345);
    EXPECT_FALSE(file.Open(path, CFile::modeRead, &error));
    EXPECT_EQ(error.SystemError(), 12345);
    EXPECT_EQ(file.GetOpenFlags(), 0u);
    EXPECT_EQ(file.GetLength(), 0u);

    // The same object must be usable again after its failed Open.
    ASSERT_TRUE(file.Open(path, CFile::modeWrite | CFile::modeCreate, &error));
    std::fputs("line\n", file.Stream());
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), QByteArray("line\r\n"));
    // A second Close, and a Flush with nothing open, must do nothing and not throw.
    file.Close();
    file.Flush();
}

TEST(StdioFile, ReadOnlyFilesAreMappedAndEmptyOnesBuffered)
{
    TempFolder folder;
    const QString full = folder.path(QStringLiteral("full.bin"));
    const QByteArray bytes("\x01\x02\x03\x04\x05", 5);
    WriteFileBytes(full, bytes);
    CQNStdioFileBase mapped(full, CFile::modeRead);
    ASSERT_TRUE(mapped.IsMapped());
    EXPECT_EQ(mapped.DataSize(), 5u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(mapped.Data()), 5), bytes);
    // DataLast points at the last byte, not one past it: index 4 of 5 bytes.
    EXPECT_EQ(mapped.DataLast(), mapped.Data() + 4);
    EXPECT_EQ(mapped.DataCursor(), mapped.Data());
    EXPECT_EQ(mapped.GetLength(), 5u);

    const QString empty = folder.path(QStringLiteral("empty.bin"));
    WriteFileBytes(empty, QByteArray());
    // A mapping cannot have zero length, so an empty file falls back to the stream buffer.
    CQNStdioFileBase buffered(empty, CFile::modeRead);
    EXPECT_FALSE(buffered.IsMapped());
    // Unmapped, DataSize is the buffer's capacity and says nothing about the file's length, which
    // is 0 here.
    EXPECT_EQ(buffered.DataSize(), CQNStdioFileBase::kStreamBufferSize);
}

TEST(StdioFile, OpeningConstructorThrowsForAFolder)
{
    TempFolder folder;
    try {
        // A constructor cannot return false as Open does, so the failure arrives as an exception.
        CQNStdioFileBase file(folder.path(QString()), CFile::modeRead);
        ADD_FAILURE() << "a folder opened as a file";
    } catch (const CQNXMFC& e) {
        EXPECT_EQ(e.Line(), 398);
        EXPECT_EQ(e.Type(), kExceptionMessage);
    }
}

// A file given up before Close, or whose stream could not write everything, leaves the old file in place.
TEST(StdioFile, OldFileSurvivesAnAbandonedOrFailedWrite)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("kept.txt"));
    WriteFileBytes(path, QByteArray("old"));
    {
        // The block ends without Close, so the destructor must drop the new text instead of
        // putting it in place.
        CQNStdioFileBase file(path, CFile::modeReadWrite | CFile::modeCreate);
        std::fputs("new", file.Stream());
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old"));

    // A file-size limit stands in for a full disk.
    std::optional<filetest::FileSizeLimit> limit(std::in_place, 4096);
    // Without a working limit the write below would succeed and prove nothing.
    ASSERT_TRUE(limit->active());
    bool threw = false;
    {
        CQNStdioFileBase file(path, CFile::modeReadWrite | CFile::modeCreate);
        // Each line is 34 bytes once its break is CR LF, so 1000 lines make 34,000 bytes, far past
        // the 4096 allowed. The fputs results are ignored on purpose: Close has to report the
        // loss.
        for (int i = 0; i < 1000; ++i)
            std::fputs("0123456789abcdef0123456789abcdef\n", file.Stream());
        try {
            file.Close();
        } catch (CFileException* failure) {
            threw = true;
            // This exception is thrown as a pointer, and whoever catches it must delete it.
            delete failure;
        }
    }
    // The limit outlasts the file object, so the clean-up after the failure also runs under it.
    limit.reset();
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old"));
    // Only kept.txt may remain; a leftover temporary file, even a hidden one, would make the count
    // 2.
    EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
