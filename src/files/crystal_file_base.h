#pragma once

#include "files/win_qn_file.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CPreviewImage;

// One record of a native document: where its tag is and how long its payload runs. Records that a reader knows
// but the file lacks have offset 0.
struct RecordMapEntry {
    uint64_t offset = 0;
    // The payload: up to the next entry of the map, or, when that entry lies before this one's payload (a map
    // out of order), up to the end of the file, so that nothing reads past the data.
    uint32_t length = 0;
    // Where a walk of the records goes after this one: the offset of the next entry of the map.
    uint64_t next = 0;
    std::function<void()> reader;
};

// The container of native crystal and molecule documents: a 32-byte header, tagged records without length
// fields, the record map "FMAP" that lists every record's offset and its own last, and the CRC trailer.
//
// Records run from one map entry to the next, in the order of the map. Older documents have maps whose first
// entry is not the first record, whose entries do not ascend, or that list a tag twice (the first entry counts):
// they are read as their maps say. The map itself, and every tag it lists, must lie in the file.
class CQNCrystalFileBase : public CWinQNFile {
public:
    static constexpr uint32_t kMagicCrystal = 0x514E4446u; // "QNDF"
    static constexpr uint32_t kMagicMolecule = 0x514E4D46u; // "QNMF"
    static constexpr uint32_t kMagicCrystal5 = 0x514E4435u; // "QND5"
    static constexpr uint32_t kMagicMolecule5 = 0x514E4D35u; // "QNM5"
    static constexpr uint32_t kMapTag = 0x464D4150u; // "FMAP"
    static constexpr uint32_t kPreviewTag = 0x50525657u; // "PRVW"
    static constexpr int kFormatLevel = 9;
    static constexpr uint64_t kHeaderSize = 32;
    static constexpr size_t kMaxRecords = 100;

    explicit CQNCrystalFileBase(int fileType = 1);

    bool IsOldFormat() const override;
    // Frees the scratch buffers first.
    void Close() override;

    // The payload of a record: the offset of its tag and the bytes after the tag. False for a tag the file does
    // not hold, and for a file that is not open or whose header or map is refused: the user is told nothing, the
    // failure goes to the warning log.
    virtual bool FindRecord(uint32_t tag, uint64_t* offset, uint32_t* length);
    // Whether the document holds a preview picture; false, as FindRecord, for a closed file.
    virtual bool HasPreview();
    // Gives back the memory that reading or writing a document kept for the next one.
    virtual void FreeScratchBuffers();
    // Validates the header and reads the record map, once per object; every call leaves the file at the map.
    virtual void ReadHeader(uint32_t& magic, QString& versionText);
    // The PRVW picture of the open document, decoded, or null: not open, without the record, without a codec, or
    // when the record is damaged, oversized or its picture is not of the size it declares. The user is told
    // nothing; a failure, a closed file's included, goes to the warning log. An open file is positioned at its
    // start again; a closed one stays closed.
    std::unique_ptr<CPreviewImage> ReadPreviewImage();

    // Writing: the header (with a map offset patched later), each record's start, then the map and trailer.
    void WriteHeader(uint32_t magic);
    void BeginRecord(uint32_t tag);
    void WriteFileMap();
    void ReadFileMap();

    uint32_t Magic() const { return magic_; }
    uint32_t PackedVersion() const { return packedVersion_; }
    int FormatLevel() const { return formatLevel_; }
    const QString& VersionText() const { return versionText_; }
    bool WrittenOnWindows() const { return writtenOnWindows_; }
    bool HeaderRead() const { return headerRead_; }
    uint64_t MapOffset() const { return mapOffset_; }
    uint64_t FirstRecordPosition() const { return firstRecordPosition_; }
    // By tag; readers join the entries of the tags they handle.
    std::map<uint32_t, RecordMapEntry>& RecordMap() { return recordMap_; }
    const std::map<uint32_t, RecordMapEntry>& RecordMap() const { return recordMap_; }
    const std::vector<uint32_t>& RecordOffsets() const { return recordOffsets_; }

protected:
    // The 10-byte version field: trimmed, parsed and normalised; CQNXFileBadVersion (at `line`) when it does not
    // parse.
    void ReadVersionField(int line, QString& text, uint32_t& packed);
    // A header of the older form, read by a subclass: its magic and version, the format level being the major
    // version.
    void AdoptOlderHeader(uint32_t magic, const QString& versionText, uint32_t packedVersion);

private:
    void ParseHeader();

    uint32_t packedVersion_ = 0;
    int formatLevel_ = 0;
    uint32_t magic_ = 0x20202020u; // "    " until a header is read
    bool writtenOnWindows_ = false;
    bool headerRead_ = false;
    std::map<uint32_t, RecordMapEntry> recordMap_;
    std::vector<uint32_t> recordOffsets_;
    uint64_t mapOffset_ = 0;
    uint64_t mapOffsetField_ = 0;
    uint64_t firstRecordPosition_ = 0;
    QString versionText_;
};
