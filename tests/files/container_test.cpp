/*
 * These tests pin down the binary container around the native documents, byte by byte. One side is
 * ContainerFile, which writes a header, tagged records and a map of their offsets and reads them
 * back; the other is CraftedDocument, which builds the same bytes independently and can put a
 * chosen fault into them. The writer's output is compared with the crafted bytes, and crafted
 * bytes are fed to the reader through HeaderOutcome, which turns its exception into a number.
 * ReadHeader checks the header and takes in the map, and FindRecord answers from that map. Many
 * expected offsets rest on the 32-byte header and the payload sizes in ThreeRecords.
 */
#include "file_test_support.h"

#include "files/file_exceptions.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace filetest;

namespace {

constexpr uint32_t kContainerWriteNew = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
constexpr uint32_t kContainerRead = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

QString FixturePath(const char* name)
{
    return QStringLiteral(LUMENIC_SOURCE_DIR "/tests/files/data/") + QString::fromUtf8(name);
}

// A document put together byte by byte, with whatever faults a test asks for.
struct CraftedDocument {
    // Magic and creator must fill 16 bytes together. The platform then lands at byte 16, the level
    // at 17, the version at 18 and the map offset at 28, where Build() patches it.
    QByteArray magic = "QNDF";
    QByteArray creator = "VelmoraWorks";
    char platform = 'W';
    uint8_t level = 9;
    QByteArray version = "1.3.6";
    bool littleEndian = true;
    // Written in this order straight after the header, with no length stored beside them: a
    // record's extent follows only from the offsets in the map.
    std::vector<std::pair<QByteArray, QByteArray>> records; // tag, payload
    bool trailer = true;
    // Receives the offsets just before they are written; the last one is the map's own. The
    // header's map offset is taken earlier, so changing that last entry leaves the header as it
    // was.
    std::function<void(std::vector<uint32_t>&)> editEntries;
    std::optional<uint32_t> headerMapOffset;
    // Replaces only the count that is written. The entries themselves still follow in full, so
    // count and content can be made to disagree.
    std::optional<uint16_t> entryCount;

    // Lays out the header, the records, the map and the trailer, in that order. Without records
    // the size is 32 for the header, 4 + 2 + 4 for tag, count and one entry, and 8 for the
    // trailer: 50 bytes. Edits to the fields are covered by the checksum, so such a document is
    // refused for the edit itself and not for a wrong CRC.
    QByteArray Build() const
    {
        QByteArray bytes = magic + creator;
        bytes.append(platform);
        bytes.append(char(level));
        // Padded with zeros, and cut when longer, to ten bytes so that the map offset stays at
        // byte 28.
        bytes.append(version.leftJustified(10, '\0', true));
        // Holds the place of the map offset, which is unknown until the records have been laid
        // down.
        AppendU32(bytes, 0, littleEndian);
        std::vector<uint32_t> entries;
        for (const auto& [tag, payload] : records) {
            entries.push_back(uint32_t(bytes.size()));
            bytes.append(tag);
            bytes.append(payload);
        }
        const uint32_t map = uint32_t(bytes.size());
        entries.push_back(map);
        if (editEntries)
            editEntries(entries);
        // Must come before the checksum, which covers the header too.
        PutU32(bytes, 28, headerMapOffset.value_or(map), littleEndian);
        bytes.append("FMAP");
        AppendU16(bytes, entryCount.value_or(uint16_t(entries.size())), littleEndian);
        for (const uint32_t entry : entries)
            AppendU32(bytes, entry, littleEndian);
        if (trailer) {
            // Taken before the trailer's tag is appended, so it covers everything up to the tag
            // and neither the tag nor itself.
            const uint32_t crc = BitwiseCrc(bytes);
            bytes.append("CRCK");
            AppendU32(bytes, crc, littleEndian);
        }
        return bytes;
    }
};

// Reads the header of a document made of `bytes`; the exception's string id, or 0 when it was accepted.
uint32_t HeaderOutcome(const QByteArray& bytes, ContainerFile& file, const QString& path)
{
    WriteFileBytes(path, bytes);
    // A failed open gives a value that is neither 0 nor one of the expected ids, so it can't pass
    // for an accepted header or for a refusal under test.
    if (!file.Open(path, kContainerRead))
        return ~0u;
    try {
        uint32_t magic = 0;
        QString version;
        file.ReadHeader(magic, version);
        return 0;
    } catch (const CQNException& e) {
        return e.StringId();
    }
}

std::vector<std::pair<QByteArray, QByteArray>> ThreeRecords()
{
    // Lengths of 3 and 1 put the next tags at uneven offsets, 39 and 44, so padding added between
    // records would show up as a difference.
    return {{"REND", QByteArray("\x01\x02\x03", 3)}, {"MODL", QByteArray("\x04", 1)}, {"CELL", QByteArray(24, '\x07')}};
}

} // namespace

// Compares the writer with two references, the crafted bytes and a stored fixture. Agreement with
// both also ties CraftedDocument's defaults to a real file, which the later tests lean on.
TEST(NativeContainer, TheEmptyMoleculeDocumentIsWrittenByteForByte)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("empty.qnmf"));
    {
        // The inner block ends the writer's life before the file is read back.
        ContainerFile writer(2);
        ASSERT_TRUE(writer.Open(path, kContainerWriteNew));
        writer.WriteHeader(CQNCrystalFileBase::kMagicMolecule);
        writer.WriteFileMap();
        writer.Close();
    }
    const QByteArray written = ReadFileBytes(path);
    CraftedDocument expected;
    expected.magic = "QNMF";
    EXPECT_EQ(written.size(), 50);
    EXPECT_EQ(written.toHex(), expected.Build().toHex());
    EXPECT_EQ(written.toHex(), ReadFileBytes(FixturePath("empty_molecule.qnmf")).toHex());
}

TEST(NativeContainer, TheEmptyMoleculeDocumentReadsBack)
{
    ContainerFile file(2);
    ASSERT_TRUE(file.Open(FixturePath("empty_molecule.qnmf"), kContainerRead));
    uint32_t magic = 0;
    QString version;
    file.ReadHeader(magic, version);
    EXPECT_EQ(magic, FourCC("QNMF"));
    EXPECT_EQ(version, QStringLiteral("1.3.6"));
    EXPECT_EQ(file.FormatLevel(), 9);
    EXPECT_TRUE(file.WrittenOnWindows());
    EXPECT_TRUE(file.IsLittleEndian());
    // The header reader stops at the map. With no records the map begins right behind the 32-byte
    // header.
    EXPECT_EQ(file.GetPosition(), 32u);
    ASSERT_EQ(file.RecordMap().size(), 1u);
    uint64_t offset = 0;
    uint32_t length = 0;
    EXPECT_TRUE(file.FindRecord(FourCC("FMAP"), &offset, &length));
    EXPECT_EQ(offset, 32u);
    // The 50 bytes of the file less the offset 32 and the 4-byte tag leave 14: count 2, entry 4,
    // trailer 8.
    EXPECT_EQ(length, 14u); // the map runs to the end of the file, trailer included
    EXPECT_FALSE(file.HasPreview());
}

TEST(NativeContainer, WrittenRecordsAreFoundThroughTheMap)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("records.qndf"));
    const auto records = ThreeRecords();
    {
        ContainerFile writer;
        ASSERT_TRUE(writer.Open(path, kContainerWriteNew));
        writer.WriteHeader(CQNCrystalFileBase::kMagicCrystal);
        for (const auto& [tag, payload] : records) {
            // FourCC wants an array of five characters. QByteArray keeps a zero behind its data,
            // so a four-letter tag does have five bytes to look at.
            writer.BeginRecord(FourCC(*reinterpret_cast<const char(*)[5]>(tag.constData())));
            writer.WriteBytes(uint32_t(payload.size()), payload.constData());
        }
        writer.WriteFileMap();
        writer.Close();
    }
    CraftedDocument crafted;
    crafted.records = records;
    EXPECT_EQ(ReadFileBytes(path).toHex(), crafted.Build().toHex());

    ContainerFile reader;
    ASSERT_TRUE(reader.Open(path, kContainerRead));
    uint32_t magic = 0;
    QString version;
    reader.ReadHeader(magic, version);
    EXPECT_EQ(reader.RecordMap().size(), records.size() + 1);
    // Follows the layout by hand: 32, then 32 + 4 + 3 = 39, 39 + 4 + 1 = 44 and 44 + 4 + 24 = 72,
    // which must be where the map starts. Offsets point at the tag, while lengths count the
    // payload alone.
    uint64_t expectedOffset = 32;
    for (const auto& [tag, payload] : records) {
        SCOPED_TRACE(tag.constData());
        uint64_t offset = 0;
        uint32_t length = 0;
        ASSERT_TRUE(reader.FindRecord(FourCC(*reinterpret_cast<const char(*)[5]>(tag.constData())), &offset, &length));
        EXPECT_EQ(offset, expectedOffset);
        EXPECT_EQ(length, uint32_t(payload.size()));
        expectedOffset += 4 + payload.size();
    }
    EXPECT_EQ(reader.MapOffset(), expectedOffset);
    EXPECT_FALSE(reader.FindRecord(FourCC("PRVW"), nullptr, nullptr));

    // Later calls give the same answers without reading the header again, and leave the file at the map.
    reader.Seek(0, CFile::begin);
    reader.ReadHeader(magic, version);
    EXPECT_EQ(magic, FourCC("QNDF"));
    EXPECT_EQ(reader.GetPosition(), expectedOffset);
}

TEST(NativeContainer, AtMostOneHundredRecordsAreWritten)
{
    TempFolder folder;
    ContainerFile writer;
    ASSERT_TRUE(writer.Open(folder.path(QStringLiteral("many.qndf")), kContainerWriteNew));
    writer.WriteHeader(CQNCrystalFileBase::kMagicCrystal);
    // The limit counts records begun, even when they have no payload; the map has not been written
    // yet at this point.
    for (int i = 0; i < 100; ++i)
        writer.BeginRecord(FourCC("DATA"));
    try {
        writer.BeginRecord(FourCC("DATA"));
        ADD_FAILURE() << "a 101st record was written";
    } catch (const CQNXFileTooManyRecords& e) {
        EXPECT_EQ(e.Line(), 1087);
    }
    // The refused record must not leave an offset behind, or the map would list it.
    EXPECT_EQ(writer.RecordOffsets().size(), 100u);
}

TEST(NativeContainer, HeadersAreAcceptedOrRefusedWithTheirOwnError)
{
    using DocumentEdit = std::function<void(CraftedDocument&)>;
    using ByteEdit = std::function<void(QByteArray&)>;
    const DocumentEdit asBuilt = [](CraftedDocument&) {};
    const ByteEdit untouched = [](QByteArray&) {};
    // Byte 33 is the second letter of the first record's tag, beyond the header. The header fields
    // stay valid, so only the checksum can notice the change.
    const ByteEdit flipByte33 = [](QByteArray& b) { b[33] = char(b[33] ^ 0x01); };
    struct Case {
        const char* name;
        DocumentEdit editDocument;
        ByteEdit editBytes;
        uint32_t error;
    };
    const Case cases[] = {
        {"current document", asBuilt, untouched, 0},
        {"unknown magic", [](CraftedDocument& d) { d.magic = "QNXF"; }, untouched, 21084},
        {"format-5 magic", [](CraftedDocument& d) { d.magic = "QNM5"; }, untouched, 0},
        {"wrong creator", [](CraftedDocument& d) { d.creator = "VelmoraWorkz"; }, untouched, 21084},
        {"unreadable version", [](CraftedDocument& d) { d.version = "v1"; }, untouched, 21085},
        {"empty version", [](CraftedDocument& d) { d.version = ""; }, untouched, 21085},
        {"obsolete beta",
            [](CraftedDocument& d) {
                // The version tests depend on the platform: with 'M' this beta is refused, while
                // the table also has an even lower version, 1.0.0b1, accepted with 'W'.
                d.platform = 'M';
                d.version = "5.0.0b14";
            },
            untouched, 21106},
        {"early 7 beta",
            [](CraftedDocument& d) {
                d.platform = 'M';
                d.version = "7.0.0b5";
            },
            untouched, 21107},
        {"late 7 beta",
            [](CraftedDocument& d) {
                // Together with the b5 case this places the limit for 7.0.0 betas above 5 and no
                // higher than 10.
                d.platform = 'M';
                d.version = "7.0.0b10";
            },
            untouched, 0},
        {"7 release",
            [](CraftedDocument& d) {
                d.platform = 'M';
                d.version = "7.0.0";
            },
            untouched, 0},
        {"old beta written on Windows", [](CraftedDocument& d) { d.version = "1.0.0b1"; }, untouched, 0},
        {"newer level, refused before the CRC", [](CraftedDocument& d) { d.level = 10; }, flipByte33, 21115},
        {"changed byte", asBuilt, flipByte33, 21088},
        {"changed byte without trailer", [](CraftedDocument& d) { d.trailer = false; }, flipByte33, 0},
        {"map offset zero", [](CraftedDocument& d) { d.headerMapOffset = 0; }, untouched, 21095},
        {"map offset at the end",
            [](CraftedDocument& d) { d.headerMapOffset = uint32_t(CraftedDocument(d).Build().size()); }, untouched,
            21095},
        {"cut inside the header", asBuilt, [](QByteArray& b) { b.truncate(20); }, 21090},
        {"only the header", asBuilt, [](QByteArray& b) { b.truncate(32); }, 21095},
    };
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("header.qndf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CraftedDocument document;
        document.records = ThreeRecords();
        // Edits to the document come before Build() and get a matching checksum; edits to the
        // bytes come after it and leave the old one in place.
        c.editDocument(document);
        QByteArray bytes = document.Build();
        c.editBytes(bytes);
        ContainerFile file;
        EXPECT_EQ(HeaderOutcome(bytes, file, path), c.error);
        // A refused file must not count as having its header read, whichever check refused it.
        EXPECT_EQ(file.HeaderRead(), c.error == 0);
    }
}

TEST(NativeContainer, ACreatorInParenthesesTakesItsLevelFromTheVersion)
{
    CraftedDocument document;
    // Still twelve characters, so the fields behind it keep their places. The level byte remains 9
    // and the platform 'W', yet the reader must answer level 5 and not Windows: with this creator
    // neither byte decides.
    document.creator = "(VelmoraWork";
    document.version = "5.0.0";
    document.littleEndian = false; // level 5 keeps its payload big-endian
    document.records = ThreeRecords();
    TempFolder folder;
    ContainerFile file;
    ASSERT_EQ(HeaderOutcome(document.Build(), file, folder.path(QStringLiteral("old.qndf"))), 0u);
    EXPECT_EQ(file.FormatLevel(), 5);
    EXPECT_TRUE(file.IsOldFormat());
    EXPECT_FALSE(file.WrittenOnWindows());
    EXPECT_FALSE(file.IsLittleEndian());
    EXPECT_EQ(file.RecordMap().size(), 4u);
}

// Older maps are read as they stand: a tag listed twice keeps its first entry, and entries out of order, after a
// gap or closer than a tag give records that run to the next entry of the map, or to the end of the file where
// that entry lies before the payload. The three records sit at 32 (REND, 3 bytes), 39 (MODL, 1) and 44 (CELL,
// 24), the map at 72.
TEST(NativeContainer, OlderRecordMapsAreReadAsTheyStand)
{
    using MapEdit = std::function<void(CraftedDocument&)>;
    struct Expected {
        const char* tag;
        uint64_t offset;
        int64_t length; // -1: up to the end of the file
        uint64_t next;
    };
    struct Case {
        const char* name;
        MapEdit edit;
        std::vector<Expected> entries;
        size_t size;
    };
    const Case cases[] = {
        {"duplicated tag", [](CraftedDocument& d) { d.records[2].first = "REND"; },
            {{"REND", 32, 3, 39}, {"MODL", 39, 1, 44}}, 3},
        {"offsets out of order", [](CraftedDocument& d) { d.editEntries = [](auto& e) { std::swap(e[1], e[2]); }; },
            {{"REND", 32, 8, 44}, {"CELL", 44, -1, 39}, {"MODL", 39, 29, 72}}, 4},
        {"first record after a gap", [](CraftedDocument& d) { d.editEntries = [](auto& e) { e[0] += 4; }; },
            {{"MODL", 39, 1, 44}, {"CELL", 44, 24, 72}}, 4},
        {"map not listed last", [](CraftedDocument& d) { d.editEntries = [](auto& e) { e.back() -= 4; }; },
            {{"CELL", 44, 20, 68}}, 4},
        {"entries closer than a tag", [](CraftedDocument& d) { d.editEntries = [](auto& e) { e[2] = e[1] + 2; }; },
            {{"REND", 32, 3, 39}, {"MODL", 39, -1, 41}}, 4},
    };
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("map.qndf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CraftedDocument document;
        document.records = ThreeRecords();
        c.edit(document);
        // The header still points to the map at 72 in each case, since only entries or tags are
        // edited. The checksum is made afterwards, so these oddities reach the map reader.
        const QByteArray bytes = document.Build();
        ContainerFile file;
        ASSERT_EQ(HeaderOutcome(bytes, file, path), 0u);
        // The repeated tag leaves three entries out of four. The shifted offsets still give four,
        // because whatever four bytes stand at the new place serve as the tag.
        EXPECT_EQ(file.RecordMap().size(), c.size);
        for (const Expected& e : c.entries) {
            SCOPED_TRACE(e.tag);
            const auto it = file.RecordMap().find(FourCC(*reinterpret_cast<const char(*)[5]>(e.tag)));
            ASSERT_NE(it, file.RecordMap().end());
            EXPECT_EQ(it->second.offset, e.offset);
            // With four entries the file has 72 + 4 + 2 + 16 + 8 = 102 bytes, so the record at 44
            // with length -1 is expected to hold 102 - 44 - 4 = 54. In the swapped map MODL runs
            // from 39 to 72, giving 29.
            EXPECT_EQ(
                int64_t(it->second.length), e.length >= 0 ? e.length : int64_t(bytes.size()) - int64_t(e.offset) - 4);
            EXPECT_EQ(it->second.next, e.next);
        }
    }
}

// Maps that would send a reader outside the file.
TEST(NativeContainer, RecordMapsOutsideTheFileAreRefused)
{
    using MapEdit = std::function<void(CraftedDocument&)>;
    struct Case {
        const char* name;
        MapEdit edit;
    };
    const Case cases[] = {
        {"offset past the end", [](CraftedDocument& d) { d.editEntries = [](auto& e) { e[1] = 0xFFFFFFF0u; }; }},
        {"no entries", [](CraftedDocument& d) { d.entryCount = 0; }},
        {"more entries than the file holds", [](CraftedDocument& d) { d.entryCount = 0xFFFF; }},
        {"map offset inside the header", [](CraftedDocument& d) { d.headerMapOffset = 8; }},
    };
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("map.qndf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CraftedDocument document;
        document.records = ThreeRecords();
        c.edit(document);
        ContainerFile file;
        // The crafted checksum matches in each case, so this id comes from the map and not from a
        // damaged file.
        EXPECT_EQ(HeaderOutcome(document.Build(), file, path), 21095u);
        // Asking again refuses again: nothing of the bad map was kept.
        uint32_t magic = 0;
        QString version;
        EXPECT_THROW(file.ReadHeader(magic, version), CQNXFileMapError);
        EXPECT_TRUE(file.RecordMap().empty());
        EXPECT_FALSE(file.FindRecord(FourCC("REND"), nullptr, nullptr));
    }
}

TEST(NativeContainer, FindRecordAnswersFalseWithoutAnOpenFile)
{
    ContainerFile file;
    // A value FindRecord would not produce by chance; it must come through a failed search
    // untouched.
    uint64_t offset = 7;
    EXPECT_FALSE(file.FindRecord(FourCC("FMAP"), &offset, nullptr));
    EXPECT_EQ(offset, 7u);

    ASSERT_TRUE(file.Open(FixturePath("empty_molecule.qnmf"), kContainerRead));
    // No ReadHeader call comes first: the search has to fetch the map itself. After Close() the
    // same question must fail, so the map can't outlive the open file.
    EXPECT_TRUE(file.FindRecord(FourCC("FMAP"), nullptr, nullptr));
    file.Close();
    EXPECT_FALSE(file.FindRecord(FourCC("FMAP"), nullptr, nullptr));
}
