/*
 * Runs the binary file layer on real files in a temporary folder: checksums and their trailer,
 * number, string and rectangle fields, buffered writing, opening, and the replacement of an old
 * file. Where a format is at stake, the bytes on disk are compared with literal expectations as
 * well as read back, so matching mistakes in reader and writer cannot cancel out. Checksums are
 * held against a separate bitwise sum, and random contents come from fixed seeds. A file opened
 * with kWriteNew appears under its name only after Close, so a test must close the writer before
 * it looks at the path.
 */
#include "file_test_support.h"

#include "core/crc32.h"
#include "core/qn_rect.h"
#include "files/file_exceptions.h"

#include <QRandomGenerator>

#include <QDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace filetest;

namespace {

// Creating without modeNoTruncate builds a replacement that takes the old file's place at Close.
// Adding modeNoTruncate, as one test below does, changes what happens to a file that is never
// closed.
constexpr uint32_t kWriteNew = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
constexpr uint32_t kReadOnly = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

// The same size and seed give the same bytes on each run, so a failure can be repeated.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// The exception type is named by the caller and the action is deduced. The line number an
// exception carries is treated as part of its expected behaviour. An exception of an unrelated
// type is not caught here and fails the test by itself.
template <typename Exception, typename Action> void ExpectThrowsAt(Action action, int line)
{
    try {
        action();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Line(), line);
        EXPECT_EQ(e.Type(), kExceptionMessage);
    }
}

} // namespace

// The nine digits are the usual check text for CRC variants. The widespread zlib CRC-32 gives
// 0xCBF43926 for them, so this table also rules out mixing up the two.
TEST(QNFileCrc, MatchesTheCatalogueCheckValuesInMemoryAndThroughEveryKindOfOpen)
{
    struct Case {
        QByteArray text;
        uint32_t crc;
    };
    const Case cases[] = {
        {QByteArray(), 0x00000000u},
        {QByteArray("abc"), 0x648CBB73u},
        {QByteArray("123456789"), 0xFC891918u},
    };
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("crc.bin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.constData());
        EXPECT_EQ(QNCrc32::Compute(c.text.constData(), size_t(c.text.size())), c.crc);
        EXPECT_EQ(BitwiseCrc(c.text), c.crc); // the reference the other tests compare with

        WriteFileBytes(path, c.text);
        PlainFile reader;
        ASSERT_TRUE(reader.Open(path, kReadOnly));
        // With false the whole file is summed; with true the last 8 bytes are left out.
        EXPECT_EQ(reader.ComputeCRC(false), c.crc);

        PlainFile writer;
        // This open is for writing only, yet the sum has to cover what was written. The writer is
        // never closed, so the file at the path keeps its old contents.
        ASSERT_TRUE(writer.Open(path, kWriteNew));
        writer.WriteBytes(uint32_t(c.text.size()), c.text.constData());
        EXPECT_EQ(writer.ComputeCRC(false), c.crc); // unflushed data counts
        EXPECT_EQ(writer.GetPosition(), uint64_t(c.text.size()));
    }
}

TEST(QNFileCrc, LargeFilesMatchTheBitwiseSumWithAndWithoutTheTrailer)
{
    // Larger than the read-back chunk, so the sum spans several reads.
    const QByteArray data = RandomBytes(700 * 1024 + 13, 7);
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("large.bin"));
    WriteFileBytes(path, data);

    PlainFile reader;
    ASSERT_TRUE(reader.Open(path, kReadOnly));
    EXPECT_EQ(reader.ComputeCRC(false), BitwiseCrc(data));
    // The 8 bytes are the size of a trailer, a four-byte tag and a four-byte sum. They are dropped
    // without a look at the tag, since this data ends in random bytes.
    EXPECT_EQ(reader.ComputeCRC(true), BitwiseCrc(data.left(data.size() - 8)));

    PlainFile appender;
    // Without modeCreate the existing contents stay and can be summed. The sum must also put the
    // position back to 100, although it has to read from the start.
    ASSERT_TRUE(appender.Open(path, CFile::modeReadWrite | CFile::typeBinary));
    appender.Seek(100, CFile::begin);
    EXPECT_EQ(appender.ComputeCRC(false), BitwiseCrc(data));
    EXPECT_EQ(appender.GetPosition(), 100u);
}

// The fields are written one after another and the whole file is compared, so a wrong width in one
// of them would shift the rest.
TEST(QNFilePrimitives, FollowTheFileByteOrderExceptForTags)
{
    struct Case {
        bool littleEndian;
        QByteArray expected;
    };
    // The tag reads 51 4e 44 46 in both orders. A colour is three 16-bit units with the component
    // in the high byte: red 0x12 is 0x1200, stored as 00 12 or 12 00.
    const Case cases[] = {
        {true,
            QByteArray::fromHex("3412"
                                "efcdab89"
                                "0000c03f"
                                "514e4446"
                                "07"
                                "ff"
                                "00"
                                "001200340056")},
        {false,
            QByteArray::fromHex("1234"
                                "89abcdef"
                                "3fc00000"
                                "514e4446"
                                "07"
                                "ff"
                                "00"
                                "120034005600")},
    };
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("fields.bin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.littleEndian ? "little-endian" : "big-endian");
        {
            PlainFile writer;
            ASSERT_TRUE(writer.Open(path, kWriteNew));
            // The order belongs to the file object and is not recorded in these bytes, so the
            // reader below has to be told it again.
            writer.SetLittleEndian(c.littleEndian);
            writer.WriteU16(0x1234);
            writer.WriteU32(0x89ABCDEFu);
            writer.WriteFloat(1.5f);
            writer.WriteU32BigEndian(FourCC("QNDF"));
            writer.WriteByte(7);
            writer.WriteBool(true);
            writer.WriteBool(false);
            writer.WriteColour(QNGraphics::CColor(0x80123456u));
            writer.Close();
        }
        EXPECT_EQ(ReadFileBytes(path).toHex(), c.expected.toHex());

        QByteArray withOddBool = c.expected;
        // Offset 15 is the byte written for true: 2 + 4 + 4 + 4 bytes of numbers and tag, then 1
        // plain byte. It was written as ff and is changed to 01 to show that readers accept other
        // values.
        withOddBool[15] = char(0x01);
        WriteFileBytes(path, withOddBool);
        PlainFile reader;
        ASSERT_TRUE(reader.Open(path, kReadOnly));
        reader.SetLittleEndian(c.littleEndian);
        EXPECT_EQ(reader.ReadU16(), 0x1234);
        EXPECT_EQ(reader.ReadU32(), 0x89ABCDEFu);
        EXPECT_EQ(reader.ReadFloat(), 1.5f);
        EXPECT_EQ(reader.ReadU32BigEndian(), FourCC("QNDF"));
        EXPECT_EQ(reader.ReadByte(), 7);
        EXPECT_TRUE(reader.ReadBool()); // any non-zero byte
        EXPECT_FALSE(reader.ReadBool());
        EXPECT_EQ(reader.ReadColour().GetValue(), 0xFF123456u); // alpha is not stored
        // All 23 bytes must be used up, which shows that each read took as much as its write put
        // down.
        EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    }
}

TEST(QNFilePrimitives, ShortReadsThrowEndOfFileAfterTakingWhatRemains)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("short.bin"));
    WriteFileBytes(path, QByteArray("abcdef"));
    PlainFile file;
    ASSERT_TRUE(file.Open(path, kReadOnly));
    ASSERT_TRUE(file.HasBuffer());

    // A null destination skips the bytes: the position moves on and nothing is copied.
    file.ReadBytes(3, nullptr);
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_EQ(file.ReadByte(), 'd');
    // Two of the four bytes are left. They are consumed before the exception, so the position ends
    // at 6 and not at 4.
    ExpectThrowsAt<CQNXFileEOF>([&] { file.ReadU32(); }, 4353);
    EXPECT_EQ(file.GetPosition(), 6u);

    file.Seek(1, CFile::begin);
    ExpectThrowsAt<CQNXFileEOF>([&] { file.ReadBytes(6, nullptr); }, 4353);
    EXPECT_EQ(file.GetPosition(), 6u);

    // Counts read from a file are checked against what is left before anything is allocated for them.
    file.Seek(2, CFile::begin);
    // Exactly the four remaining bytes are asked for, which is allowed and moves nothing. Asking
    // for five throws and leaves the position at the end, as a failed read does.
    file.RequireAvailable(4);
    EXPECT_EQ(file.GetPosition(), 2u);
    ExpectThrowsAt<CQNXFileEOF>([&] { file.RequireAvailable(5); }, 4353);
    EXPECT_EQ(file.GetPosition(), 6u);
    file.Seek(0, CFile::begin);
    QString text;
    // This many units would take 2 GiB. The end-of-file exception shows that the count was held
    // against the six-byte file first.
    ExpectThrowsAt<CQNXFileEOF>([&] { file.ReadUTF16String(0x40000000u, text); }, 4353);
    file.Seek(0, CFile::begin);
    ExpectThrowsAt<CQNXFileEOF>([&] { file.ReadMacRomanString(7, text); }, 4353);
}

TEST(QNFilePrimitives, AnEmptyFileHasNoBufferAndReadsNothing)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("empty.bin"));
    WriteFileBytes(path, QByteArray());
    PlainFile file;
    ASSERT_TRUE(file.Open(path, kReadOnly));
    // An open file without a buffer is a valid state, so code that reads must not take a buffer
    // for granted. With no trailer to contradict it, the empty file also passes VerifyCRC.
    EXPECT_FALSE(file.HasBuffer());
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_THROW(file.ReadByte(), CQNXFileEOF);
    EXPECT_TRUE(file.VerifyCRC());
}

TEST(QNFileStrings, MacRomanFieldsArePaddedTerminatedOrRefused)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("mac.bin"));
    const QString accented = QString::fromUtf8("Caf\u00e9 \u00a9");
    {
        PlainFile writer;
        ASSERT_TRUE(writer.Open(path, kWriteNew));
        // The six characters take one byte each and four zeros fill the field. The last argument
        // of the next call, true, adds a zero after its three-byte field, so that one takes four
        // bytes.
        writer.WriteMacRomanString(10, accented, false);
        writer.WriteMacRomanString(3, QStringLiteral("abc"), true);
        writer.WriteMacRomanString(4, QStringLiteral("wxyz"), false);
        // Five characters do not fit a field of four. The text is refused instead of cut, and
        // nothing of it reaches the file, which stays at 10 + 4 + 4 = 18 bytes.
        ExpectThrowsAt<CQNXFileStringTooLong>(
            [&] { writer.WriteMacRomanString(4, QStringLiteral("wxyz!"), false); }, 3933);
        writer.Close();
    }
    const QByteArray bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.toHex(),
        QByteArray("Caf\x8e \xa9\0\0\0\0"
                   "abc\0"
                   "wxyz",
            18)
            .toHex());

    PlainFile reader;
    ASSERT_TRUE(reader.Open(path, kReadOnly));
    QString text;
    // The result counts the characters before the first zero, while the position moves over the
    // whole field. The next read therefore starts at "abc".
    EXPECT_EQ(reader.ReadMacRomanString(10, text), 6);
    EXPECT_EQ(text, accented);
    EXPECT_EQ(reader.ReadMacRomanString(4, text), 3);
    EXPECT_EQ(text, QStringLiteral("abc"));
    EXPECT_EQ(reader.ReadMacRomanString(4, text), 4); // a full field needs no terminator
    EXPECT_EQ(text, QStringLiteral("wxyz"));
}

TEST(QNFileStrings, LengthPrefixedStringsHoldAtMost254Bytes)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("pstring.bin"));
    // Each of these letters is one byte in Mac Roman but would be two in UTF-8, so the test shows
    // that the limit counts stored bytes.
    const QString longest(254, u'\u00e9');
    {
        PlainFile writer;
        ASSERT_TRUE(writer.Open(path, kWriteNew));
        EXPECT_EQ(writer.WriteMacRomanPString(longest), 254);
        ExpectThrowsAt<CQNXFileStringTooLong>([&] { writer.WriteMacRomanPString(longest + u'x'); }, 4006);
        writer.Close();
    }
    PlainFile reader;
    ASSERT_TRUE(reader.Open(path, kReadOnly));
    EXPECT_EQ(reader.GetLength(), 255u); // nothing of the refused string was written
    // The prefix is a single byte, read on its own here and then passed on as the field length.
    const int length = reader.ReadByte();
    QString text;
    EXPECT_EQ(reader.ReadMacRomanString(length, text), 254);
    EXPECT_EQ(text, longest);
}

TEST(QNFileStrings, Utf16TextsEndAtTheFirstZeroUnit)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("utf16.bin"));
    // Five units: one each for the first three characters and a surrogate pair for the last.
    const QString text = QString::fromUtf8("H\u00e9\u20ac\U0001F600");
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian);
        {
            PlainFile writer;
            ASSERT_TRUE(writer.Open(path, kWriteNew));
            writer.SetLittleEndian(littleEndian);
            EXPECT_EQ(writer.WriteUTF16String(text), 5);
            writer.WriteU16(0);
            writer.WriteU16(u'z');
            writer.Close();
        }
        PlainFile reader;
        ASSERT_TRUE(reader.Open(path, kReadOnly));
        reader.SetLittleEndian(littleEndian);
        QString out = QStringLiteral("old");
        // Asking for no units must still clear the output, or the caller would keep the old text.
        EXPECT_EQ(reader.ReadUTF16String(0, out), 0);
        EXPECT_TRUE(out.isEmpty());
        // All seven units are consumed, 14 bytes, but the text ends at the zero unit and the z
        // behind it is dropped.
        EXPECT_EQ(reader.ReadUTF16String(7, out), 5);
        EXPECT_EQ(out, text);
        EXPECT_EQ(reader.GetPosition(), 14u);
    }
}

TEST(QNFileBuffer, WritesSeeksAndPatchesLandInTheFileAcrossTheBufferBoundary)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("big.bin"));
    // One MiB more than the write buffer, so the contents cannot fit in it whatever its size.
    QByteArray expected = RandomBytes(CQNFile::kWriteBufferSize + 1024 * 1024, 3);
    const QByteArray head = expected.left(1000);
    {
        PlainFile writer;
        ASSERT_TRUE(writer.Open(path, kWriteNew));
        writer.WriteBytes(uint32_t(head.size()), head.constData());
        // Small writes stay in the buffer; a write larger than its room goes straight to the file.
        const QByteArray rest = expected.mid(head.size());
        writer.WriteBytes(uint32_t(rest.size()), rest.constData());
        // The length must include bytes that are still waiting in the buffer.
        EXPECT_EQ(writer.GetLength(), uint64_t(expected.size()));

        // One patch near the start, one 100 bytes before the end and one append: seeking has to
        // keep both buffered and already written data in step with the position.
        writer.Seek(10, CFile::begin);
        writer.WriteU32BigEndian(0x01020304u);
        writer.Seek(-100, CFile::end);
        writer.WriteU32BigEndian(0x05060708u);
        writer.Seek(0, CFile::end);
        writer.WriteU32BigEndian(0x090A0B0Cu);

        // Reading back sees what was written, whether it is still buffered or not.
        writer.Seek(10, CFile::begin);
        EXPECT_EQ(writer.ReadU32BigEndian(), 0x01020304u);
        // The append made the file 4 bytes longer, so the patch made at -100 is now at -104.
        writer.Seek(-104, CFile::end);
        EXPECT_EQ(writer.ReadU32BigEndian(), 0x05060708u);
        writer.Close();
    }
    PutU32(expected, 10, 0x01020304u, false);
    // Has to come before the append below, because the offset is counted from the old end.
    PutU32(expected, expected.size() - 100, 0x05060708u, false);
    AppendU32(expected, 0x090A0B0Cu, false);
    EXPECT_TRUE(ReadFileBytes(path) == expected);
}

TEST(QNFileBuffer, DataLeftInTheBufferReachesTheFileWhenTheObjectEnds)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("unclosed.bin"));
    {
        PlainFile writer;
        // With modeNoTruncate the destructor keeps the data. The same unclosed writer opened with
        // plain kWriteNew would leave the old file as it was, as the replacement test shows.
        ASSERT_TRUE(writer.Open(path, kWriteNew | CFile::modeNoTruncate));
        writer.WriteU32BigEndian(FourCC("QNDF"));
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("QNDF"));
}

// A file created anew replaces the old one only when it is closed: given up, left open, or cut short by a write
// that fails, it leaves the old file byte for byte and nothing beside it.
TEST(QNFileReplacement, OldFileStaysUntilTheNewOneIsComplete)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("document.bin"));
    const QByteArray old = RandomBytes(3000, 5);
    WriteFileBytes(path, old);
    // Hidden files are listed too, so a temporary file left beside the document would show up.
    const auto onlyTheDocument = [&] { return QDir(folder.path(QString())).entryList(QDir::Files | QDir::Hidden); };

    {
        // Goes out of scope without Close, which has to count as giving up and not as finishing.
        PlainFile abandoned;
        ASSERT_TRUE(abandoned.Open(path, kWriteNew));
        abandoned.WriteU32BigEndian(FourCC("QNDF"));
        EXPECT_EQ(ReadFileBytes(path), old); // nothing shows before the close
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    {
        PlainFile aborted;
        ASSERT_TRUE(aborted.Open(path, kWriteNew));
        aborted.WriteU32BigEndian(FourCC("QNDF"));
        aborted.Abort();
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(onlyTheDocument(), QStringList{QStringLiteral("document.bin")});

    // A size limit makes the write fail part way, as a full disk would.
    {
        PlainFile cut;
        ASSERT_TRUE(cut.Open(path, kWriteNew));
        // The limit applies to the whole process, so it is saved here and put back before anything
        // else is checked or written.
        struct rlimit saved { };
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process. Ignored, it lets the write past 1000 bytes
        // return an error that the file layer can report.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        limited.rlim_cur = 1000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool failed = false;
        try {
            const QByteArray data = RandomBytes(100000, 6);
            cut.WriteBytes(uint32_t(data.size()), data.constData());
            // The data may sit in the buffer until now, so the failure can come from either call
            // and both are inside the try block.
            cut.Close();
        } catch (CFrameworkException* e) {
            // Framework exceptions are thrown as pointers and belong to whoever catches them; the
            // other kind is caught by reference and needs no delete.
            delete e;
            failed = true;
        } catch (const CQNException&) {
            failed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(failed);
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(onlyTheDocument(), QStringList{QStringLiteral("document.bin")});

    {
        PlainFile complete;
        ASSERT_TRUE(complete.Open(path, kWriteNew));
        complete.WriteU32BigEndian(FourCC("QNDF"));
        complete.Close();
    }
    EXPECT_EQ(ReadFileBytes(path), QByteArray("QNDF"));
    EXPECT_EQ(onlyTheDocument(), QStringList{QStringLiteral("document.bin")});
}

// Only regular files open: a named pipe would otherwise block the open until some writer came along.
TEST(QNFileOpen, WhatIsNotARegularFileIsRefusedAtOnce)
{
    TempFolder folder;
    const QString pipe = folder.path(QStringLiteral("pipe.qndf"));
    // Nothing ever opens the other end of this pipe, so a blocking open would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const uint32_t mode : {kReadOnly, kWriteNew}) {
        PlainFile file;
        // Starts with system error 0, so a non-zero value afterwards must have been set by the
        // failed open.
        CFileException error(QString(), 0);
        EXPECT_FALSE(file.Open(pipe, mode, &error));
        EXPECT_NE(error.SystemError(), 0);
    }
    PlainFile folderAsFile;
    EXPECT_FALSE(folderAsFile.Open(folder.path(QString()), kReadOnly));
}

TEST(QNFileBuffer, AReadOnlyOpenIsUnaffectedByAnotherProcessShorteningTheFile)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("shrinking.bin"));
    const QByteArray data = RandomBytes(5000, 11);
    WriteFileBytes(path, data);
    PlainFile reader;
    ASSERT_TRUE(reader.Open(path, kReadOnly));
    // Shortened after the open, through the path and not through the reader. Reads from a mapped
    // file would hit missing pages here, so the full 5000 bytes can only come from a copy of the
    // contents.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 10), 0);

    EXPECT_EQ(reader.GetLength(), 5000u);
    QByteArray got(data.size(), Qt::Uninitialized);
    reader.ReadBytes(uint32_t(got.size()), got.data());
    EXPECT_TRUE(got == data);
    EXPECT_EQ(reader.ComputeCRC(false), BitwiseCrc(data));
    // A seek beyond the copy stops at its end.
    EXPECT_EQ(reader.Seek(9000, CFile::begin), 5000u);
}

TEST(QNFileCrc, VerifyAcceptsMissingOrMatchingTrailersOnly)
{
    const QByteArray body("some document body");
    // The trailer is the tag CRCK followed by the sum in little-endian order. The sum covers the
    // body alone, not the tag.
    QByteArray good = body;
    good.append("CRCK");
    AppendU32(good, BitwiseCrc(body), true);
    QByteArray wrong = good;
    wrong[3] = 'X';
    QByteArray wrongStored = good;
    // Flips the lowest bit of the last byte, the smallest damage the stored sum can have.
    wrongStored[good.size() - 1] = char(wrongStored[good.size() - 1] ^ 1);

    struct Case {
        const char* name;
        QByteArray bytes;
        bool passes;
    };
    // A file without the tag passes, so VerifyCRC returning true does not prove that a sum was
    // there. The three-byte file is too short for stepping back 8 bytes from its end.
    const Case cases[] = {
        {"no trailer", body, true},
        {"shorter than a trailer", QByteArray("CRC"), true},
        {"matching trailer", good, true},
        {"changed body", wrong, false},
        {"changed stored value", wrongStored, false},
    };
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("trailer.bin"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path, c.bytes);
        PlainFile file;
        ASSERT_TRUE(file.Open(path, kReadOnly));
        EXPECT_EQ(file.VerifyCRC(), c.passes);
    }

    // WriteCRC produces the matching trailer.
    {
        PlainFile writer;
        ASSERT_TRUE(writer.Open(path, kWriteNew));
        writer.WriteBytes(uint32_t(body.size()), body.constData());
        // Must follow the last body byte, since it sums what has been written so far. No byte
        // order was set on this writer, so the match with the expected bytes also fixes
        // little-endian as its default.
        writer.WriteCRC();
        writer.Close();
    }
    EXPECT_EQ(ReadFileBytes(path), good);
}

TEST(QNFileOpen, RemembersItsModeAndReportsFailures)
{
    TempFolder folder;
    PlainFile file;
    CFileException error(QString(), 0);
    EXPECT_FALSE(file.Open(folder.path(QStringLiteral("missing.qndf")), kReadOnly, &error));
    EXPECT_EQ(error.SystemError(), ENOENT);
    // A failed open must leave no mode behind, just as Close resets it to 0 further down.
    EXPECT_EQ(file.GetOpenMode(), 0u);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetStructureCountOfFile(folder.path(QStringLiteral("missing.qndf"))), 0);

    const QString path = folder.path(QStringLiteral("Some Name.v2.qndf"));
    WriteFileBytes(path, QByteArray("x"));
    // A readable file counts as one structure whatever it holds, and a missing one as none. The
    // call leaves this object closed, so it can still be opened afterwards.
    EXPECT_EQ(file.GetStructureCountOfFile(path), 1);
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(path, kReadOnly));
    // The stored mode has extra private bits added, so comparing it directly with the flags passed
    // to Open would fail.
    EXPECT_EQ(file.GetOpenMode(), kReadOnly | CQNFile::kPrivateModeBits);
    // Only the last suffix is removed; the earlier dot belongs to the title.
    EXPECT_EQ(file.GetFileTitle(), QStringLiteral("Some Name.v2"));
    try {
        file.LockRange(0, 1);
        ADD_FAILURE() << "locking succeeded";
    } catch (CFrameworkException* e) {
        // Locking is refused with an exception thrown as a pointer, which has to be deleted here.
        EXPECT_NE(dynamic_cast<CNotSupportedException*>(e), nullptr);
        delete e;
    }
    file.Close();
    EXPECT_EQ(file.GetOpenMode(), 0u);
}

TEST(QNFilePrimitives, RectanglesAreReadInTheOrderTopLeftBottomRight)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("rect.bin"));
    // top 10, left -20, bottom 110, right 300, little-endian
    WriteFileBytes(path,
        QByteArray::fromHex("0a00"
                            "ecff"
                            "6e00"
                            "2c01"));
    PlainFile file;
    ASSERT_TRUE(file.Open(path, kReadOnly));
    CQNRect rect;
    file.ReadRect(rect);
    EXPECT_EQ(rect.left, -20);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 110);
    EXPECT_EQ(rect.IntForm().X, -20);
    EXPECT_EQ(rect.IntForm().Y, 10);
    // Right minus left is 300 - (-20) = 320, and bottom minus top is 110 - 10 = 100, with no extra
    // one for an inclusive edge.
    EXPECT_EQ(rect.IntForm().Width, 320);
    EXPECT_EQ(rect.IntForm().Height, 100);
    EXPECT_EQ(rect.FloatForm().X, -20.0f);
    EXPECT_EQ(rect.FloatForm().Width, 320.0f);
    EXPECT_EQ(rect.FloatForm().Height, 100.0f);
}
