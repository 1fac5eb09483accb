#pragma once

// The native crystal and molecule documents: the reader that fills a structure record from the tagged records
// and rebuilds its model, and the writer that stores a structure record as a level-9 document.
#include "files/crystal_file_base.h"
#include "files/document_exceptions.h"

#include "core/log_feed.h"
#include "model/plot_range.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct StructureRec;
struct TextBoxRec;
class CQNCrystalFile;

// The reader operation of one record tag: it starts just after the tag and reads the payload or less of it.
using RecordReaderFunction = void (*)(CQNCrystalFile& file, StructureRec& structure);

struct RecordReaderEntry {
    uint32_t tag;
    RecordReaderFunction read;
    // The record holds indices into the stored atoms: once the cell range has been reset those atoms are gone
    // (the sites make them again), so the record is passed over.
    bool namesStoredAtoms = false;
};

// The records that the reader knows, by family.
std::span<const RecordReaderEntry> StructureRecordReaders();
std::span<const RecordReaderEntry> DisplayRecordReaders();
// Every family's readers in one table, one entry per tag the reader knows; ReadContents enters each into the
// record map.
std::span<const RecordReaderEntry> ChunkReaderTable();

// Most atoms a document may make a structure generate: the stored cell repeats times the atoms of one cell.
// Beyond it the document is refused rather than allocated.
constexpr int64_t kMaxDocumentAtoms = kMaxGeneratedAtoms;

// A JPEG preview picture for the PRVW record: the caller encodes it (the file layer has no image codecs).
struct DocumentPreview {
    QByteArray jpeg;
    uint32_t width = 0;
    uint32_t height = 0;
};

class CQNCrystalFile : public CQNCrystalFileBase {
public:
    explicit CQNCrystalFile(int fileType = 1);
    ~CQNCrystalFile() override;

    // A native document is written as well as read.
    bool CanWrite() const override;
    void ReadContents(void* arg) override;
    void WriteContents(void* arg) override;

    // The atom count stored in a document (ATO7's first field); false when it has none, or when the document
    // cannot be read, which is reported (ReportFailure).
    virtual bool ReadMoleculeAtomCount(int& count);
    // Also forgets the saved atom indices of the last document.
    void FreeScratchBuffers() override;

    void SetPreview(DocumentPreview preview) { preview_ = std::move(preview); }

    // A crystal whose atoms came back unsorted or with a damaged cell range was rebuilt; the caller shows this
    // notice (CQNXFileUnsortedAtoms) to the user.
    const std::optional<CQNXFileUnsortedAtoms>& RepairNotice() const { return repairNotice_; }

    // Reader state that the record readers share.
    std::vector<int32_t>& SavedAtomIndices() { return savedAtomIndices_; }
    bool invalidSphereReported = false;
    bool richNotesRead = false;
    bool plainNotesRead = false;
    bool annotationsRead = false;
    // The annotations TBXU appended, in its order, for the exact sizes that follow it.
    std::vector<TextBoxRec*> annotationsFromTBXU;
    bool corruptedCellRange = false;

    // A red warning line from the string table; raises the warning count.
    template <typename... Args> void Warn(uint32_t stringId, Args... args)
    {
        SendLogStringColorRes(stringId, kWarningArgb, args...);
        SetWarningCount(WarningCount() + 1);
    }
    static constexpr uint32_t kWarningArgb = 0xFFFF0000u;

    // The view size the writer puts into SCA8, or nothing when none is known.
    std::optional<std::pair<int, int>> ViewSizeForWriting(const StructureRec& structure) const;
    const DocumentPreview& Preview() const { return preview_; }

private:
    void ReadRecords();
    void RepairAfterRead(StructureRec& structure);

    std::vector<int32_t> savedAtomIndices_;
    DocumentPreview preview_;
    std::optional<CQNXFileUnsortedAtoms> repairNotice_;
};

// The crystal repair of the atom array after reading: the first cell's atoms are repeated over the stored cell
// repeats and every atom the document stored takes its place again.
void RebuildAtomsFromCell(StructureRec& structure, const std::vector<int32_t>& savedIndices);

// Whether the writer stores atom i: every atom of a molecule, visible atoms, the atoms of the first cell and
// atoms inside the plot range.
bool IsAtomSaved(const StructureRec& structure, int i);
