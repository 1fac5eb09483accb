/*
 * Reads a crystal or molecule document into a structure record and writes such a record back as a
 * document. Reading goes from the header to a walk over the tagged records, where a table of tags
 * and functions decides who gets each payload, and ends with a repair step that rebuilds the
 * model. Writing checks the coordinates, then stores the header, the records in a fixed order, and
 * last the file map, which needs the offsets of everything before it. The record readers share
 * state through the file object, such as the saved atom indices and the corrupted cell range flag.
 */
#include "files/crystal_file.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "core/status.h"
#include "files/annotation_records.h"
#include "files/doc_file_info.h"
#include "files/document_rebuild.h"
#include "files/file_cache.h"
#include "files/file_types.h"
#include "files/legacy_records.h"
#include "files/native_records.h"
#include "model/model_view_host.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int kLineWriteNotOpen = 2051;
constexpr int kLineUnsupportedType = 1699;
constexpr int kLineCantRead = 1712;
constexpr int kLineUnlistedRecord = 1760;
constexpr int kLineUnsortedAtoms = 1825;
constexpr int kLineCountNotOpen = 698;
// A view narrower or lower than this has no size to keep.
constexpr float kMinViewExtent = 1.1920929e-7f;

constexpr uint32_t kWarnReadAsCrystal = 1304;
constexpr uint32_t kWarnReadAsMolecule = 4171;
constexpr uint32_t kLogReadingWindows = 1303;
constexpr uint32_t kLogReadingOther = 1302;

// The order of this table has no effect on reading, because ReadRecords runs the readers in the
// order in which the records lie in the file. The entries marked true (ATEL, CBO7, POL7 and AVE7)
// are passed over while corruptedCellRange is set.
constexpr RecordReaderEntry kStructureReaders[] = {
    {NativeRecords::kATO7, NativeRecords::ReadAtoms},
    {NativeRecords::kATEL, NativeRecords::ReadAtomEllipsoids, true},
    {NativeRecords::kAUN7, NativeRecords::ReadSites},
    {NativeRecords::kAUEL, NativeRecords::ReadSiteDisplacements},
    {NativeRecords::kAUES, NativeRecords::ReadEllipsoidSpheres},
    {NativeRecords::kSPH7, NativeRecords::ReadSpheres},
    {NativeRecords::kBON7, NativeRecords::ReadBondSpecs},
    {NativeRecords::kCBO7, NativeRecords::ReadCustomBonds, true},
    {NativeRecords::kPOL7, NativeRecords::ReadPolyhedra, true},
    {NativeRecords::kCELL, NativeRecords::ReadCell},
    {NativeRecords::kERR7, NativeRecords::ReadUncertainties},
    {NativeRecords::kSYMM, NativeRecords::ReadSpacegroup},
    {NativeRecords::kSYMX, NativeRecords::ReadExactOperators},
    {NativeRecords::kRAN7, NativeRecords::ReadRange},
    {NativeRecords::kAVE7, NativeRecords::ReadVectors, true},
};

// None of these entries sets namesStoredAtoms, so display settings are still read after the cell
// range was found corrupted. A tag added here must be absent from the other families: ReadRecords
// assigns readers by tag, and a later assignment replaces an earlier one.
constexpr RecordReaderEntry kDisplayReaders[] = {
    {NativeRecords::kMODL, NativeRecords::ReadModel},
    {NativeRecords::kREND, NativeRecords::ReadShading},
    {NativeRecords::kSURF, NativeRecords::ReadSurface},
    {NativeRecords::kDCUE, NativeRecords::ReadDepthCue},
    {NativeRecords::kDOPC, NativeRecords::ReadDepthOpacity},
    {NativeRecords::kDPRX, NativeRecords::ReadDepthRamp},
    {NativeRecords::kPRSP, NativeRecords::ReadPerspective},
    {NativeRecords::kSTER, NativeRecords::ReadStereo},
    {NativeRecords::kBSSR, NativeRecords::ReadSphereSizes},
    {NativeRecords::kBRAD, NativeRecords::ReadBondRadii},
    {NativeRecords::kBDEF, NativeRecords::ReadBondDefaults},
    {NativeRecords::kELPR, NativeRecords::ReadEllipsoidProbability},
    {NativeRecords::kELSR, NativeRecords::ReadEllipsoidSphereRadius},
    {NativeRecords::kUCEL, NativeRecords::ReadUnitCell},
    {NativeRecords::kAXES, NativeRecords::ReadAxes},
    {NativeRecords::kLABL, NativeRecords::ReadLabels},
    {NativeRecords::kLABX, NativeRecords::ReadLabelsExtra},
    {NativeRecords::kBACK, NativeRecords::ReadBackground},
    {NativeRecords::kBAKG, NativeRecords::ReadBackgroundGradient},
    {NativeRecords::kBCOL, NativeRecords::ReadBackgroundColour},
    {NativeRecords::kBPTH, NativeRecords::ReadBackgroundPicture},
    {NativeRecords::kBURL, NativeRecords::ReadBackgroundPictureUrl},
    {NativeRecords::kBPIC, NativeRecords::ReadMacBackgroundPicture},
    {NativeRecords::kLATP, NativeRecords::ReadLatticePlane},
    {NativeRecords::kGRID, NativeRecords::ReadGrid},
    {NativeRecords::kSCAL, NativeRecords::ReadScale},
    {NativeRecords::kSCA8, NativeRecords::ReadViewSize},
    {NativeRecords::kVIEW, NativeRecords::ReadView},
};

} // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const RecordReaderEntry> StructureRecordReaders()
{
    return kStructureReaders;
}

std::span<const RecordReaderEntry> DisplayRecordReaders()
{
    return kDisplayReaders;
}

CQNCrystalFile::CQNCrystalFile(int fileType)
    : CQNCrystalFileBase(fileType)
{
}

CQNCrystalFile::~CQNCrystalFile() = default;

// The base class's Close reaches this override through its virtual call. Clearing the vector alone
// would keep its capacity, so shrink_to_fit asks for the memory back as well.
void CQNCrystalFile::FreeScratchBuffers()
{
    CQNCrystalFileBase::FreeScratchBuffers();
    savedAtomIndices_.clear();
    savedAtomIndices_.shrink_to_fit();
}

// Settles the document's type first and refuses unsupported formats before any record is read, so
// such a refusal has changed nothing in the structure but isMolecule.
void CQNCrystalFile::ReadContents(void*)
{
    // The notice belongs to one document. Left in place, it would make RepairNotice report a
    // repair for a later file that needed none.
    repairNotice_.reset();
    StructureRec& s = *ReadTarget();
    uint32_t magic = 0;
    QString versionText;
    ReadHeader(magic, versionText);
    const QString path = GetFilePath();
    const bool cacheFile = IsCacheFilePath(path);

    if (magic == kMagicCrystal || magic == kMagicCrystal5) {
        // The magic in the file outranks the type the object was made with. Example: a kMolecule
        // object that meets kMagicCrystal becomes kCrystal, warns, and sets isMolecule to 0. A
        // cache file switches the type without the warning.
        if (GetFileType() != QNFileType::kCrystal && GetFileType() != QNFileType::kCrystal5) {
            SetFileType(magic == kMagicCrystal ? QNFileType::kCrystal : QNFileType::kCrystal5);
            if (!cacheFile)
                Warn(kWarnReadAsCrystal);
        }
        s.isMolecule = 0;
    } else if (magic == kMagicMolecule || magic == kMagicMolecule5) {
        if (GetFileType() != QNFileType::kMolecule && GetFileType() != QNFileType::kMolecule5) {
            SetFileType(magic == kMagicMolecule ? QNFileType::kMolecule : QNFileType::kMolecule5);
            if (!cacheFile)
                Warn(kWarnReadAsMolecule);
        }
        s.isMolecule = 1;
    } else {
        throw CQNXFileUnsupportedType(kExceptionMessage, 0, kLineUnsupportedType, qUtf16Printable(path));
    }
    // A format-5 magic is refused whatever type the object was made for (a type-1 object keeps its type).
    if (GetFileType() == QNFileType::kCrystal5 || GetFileType() == QNFileType::kMolecule5 || IsOldFormat()
        || magic == kMagicCrystal5 || magic == kMagicMolecule5)
        throw CQNXFileViewerCantRead(kExceptionMessage, 0, kLineCantRead);
    // IsOldFormat has refused the levels below the current one and the header parser those above
    // it, so from here on the document has exactly the current format level.
    if (!cacheFile) {
        SendLogStringRes(WrittenOnWindows() ? kLogReadingWindows : kLogReadingOther, qUtf16Printable(versionText),
            qUtf16Printable(QFileInfo(path).fileName()));
    }

    ReadRecords();
    s.awaitingFirstPlot = 0;
    // Has to wait for the whole walk, because atoms, sites and cell arrive in separate records.
    RepairAfterRead(s);
}

// The families are joined once, on the first call, and the static table is never changed
// afterwards, so the returned span stays valid.
std::span<const RecordReaderEntry> ChunkReaderTable()
{
    static const std::vector<RecordReaderEntry> table = [] {
        std::vector<RecordReaderEntry> all;
        for (const auto family :
            {StructureRecordReaders(), DisplayRecordReaders(), AnnotationRecordReaders(), LegacyRecordReaders()})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return table;
}

// Gives the record map its readers, then walks the file from record to record. Looping over the
// map instead would run the readers in order of tag value, not in the order in which the records
// were written.
void CQNCrystalFile::ReadRecords()
{
    auto& map = RecordMap();
    for (const RecordReaderEntry& entry : ChunkReaderTable()) {
        // Indexing creates an entry for each known tag, even one the document does not hold, so
        // lookups must also test for an offset other than 0. The flag is tested when the record's
        // turn comes, not here, so a reader that raises it affects the records after its own.
        map[entry.tag].reader = [this, entry] {
            if (!(entry.namesStoredAtoms && corruptedCellRange))
                entry.read(*this, *ReadTarget());
        };
    }

    // The walk starts after the header and follows the map: a listed record's reader runs from just after its
    // tag, and the walk goes on where the map's next entry is; four bytes of anything the map does not list are
    // passed over. Reads past the end of the file fail, and a walk that comes back to a record it has read
    // (a map that leads round in a circle) is refused.
    annotationsFromTBXU.clear();
    uint64_t position = FirstRecordPosition();
    std::set<uint64_t> visited;
    for (;;) {
        Seek(int64_t(position), begin);
        const uint32_t tag = ReadU32BigEndian();
        if (tag == kMapTag)
            break;
        const auto it = map.find(tag);
        if (it == map.end() || it->second.offset == 0) {
            // Example: standing at 500 on an unlisted tag, the walk tries 504, then 508, until a
            // listed tag or the map's tag turns up.
            position += 4;
            continue;
        }
        // Entries are found by tag, and a tag listed twice keeps its first entry. Example: with A
        // at 100, B at 200 and a second A at 300, the second A also leads to 200, where B was
        // already read, and the document is refused.
        if (!visited.insert(position).second)
            throw CQNXFileMapError(kExceptionMessage, 0, kLineUnlistedRecord);
        if (it->second.reader) {
            // A reader keeps to its record: what follows is the next record's tag and payload.
            SetReadEnd(position + 4 + it->second.length);
            // The guard lifts the limit even when the reader throws. Without it the limit would
            // still hold when the next tag is read.
            const auto readEndGoes = qScopeGuard([this] { ClearReadEnd(); });
            it->second.reader();
        }
        // Taken from the map and not from the file position, since a reader may stop before the
        // end of its payload.
        position = it->second.next;
    }
    // They point into the record being read, which the caller is about to take over.
    annotationsFromTBXU.clear();
}

// The sort test looks at the atoms as they were stored, so it comes before the rebuild. The notice
// is kept rather than thrown: reading goes on, and the rebuild runs with or without it. Molecules
// are not tested, and a crystal without atoms does not count as unsorted.
void CQNCrystalFile::RepairAfterRead(StructureRec& s)
{
    if (!s.isMolecule) {
        const bool unsorted = s.numAtoms > 0 && !AreAtomsSortedBySite(&s);
        if (unsorted || corruptedCellRange)
            repairNotice_.emplace(kExceptionMessage, 0, kLineUnsortedAtoms);
    }
    RebuildReadStructure(*this, s);
}

// Gets the count from the start of the atom record without reading the structure. When the
// document has neither atom record, count keeps the caller's value. Unless an exception is caught,
// the file position is back at 0 on return.
bool CQNCrystalFile::ReadMoleculeAtomCount(int& count)
{
    try {
        if (!IsOpen())
            throw CQNXFileNotOpen(kExceptionMessage, 0, kLineCountNotOpen);
        uint32_t magic = 0;
        QString versionText;
        ReadHeader(magic, versionText);
        // The older atom record counts in 16 bits; a document with both forms is counted by the older one.
        const auto stored = [&](uint32_t tag) {
            // A tag that is missing from the map and one that has an entry but no record both give
            // 0, which the tests below take as absent.
            const auto it = RecordMap().find(tag);
            return it != RecordMap().end() && it->second.offset != 0 ? it->second.offset : uint64_t(0);
        };
        bool found = false;
        if (const uint64_t at = stored(NativeRecords::kATOM)) {
            // The offset is that of the tag, so the count lies four bytes further on: for a record
            // at 200 it is at 204.
            Seek(int64_t(at + 4), begin);
            count = int16_t(ReadU16());
            found = true;
        } else if (const uint64_t at = stored(NativeRecords::kATO7)) {
            Seek(int64_t(at + 4), begin);
            count = int(ReadU32());
            found = true;
        }
        Seek(0, begin);
        return found;
    } catch (CQNXFile& error) {
        ReportFailure(error);
    } catch (CFrameworkException* error) {
        // Framework exceptions arrive as pointers and are not caught by the handler above;
        // wrapping one lets it be reported in the same way.
        CQNXMFC converted(error, kExceptionMessage, 0, true);
        ReportFailure(converted);
    }
    return false;
}

bool CQNCrystalFile::CanWrite() const
{
    return true;
}

// Tries the cache entry, then the window, then the size stored in the structure. Only the first
// two are measured on screen and need the stereo correction. An empty result means that no source
// had a usable size.
std::optional<std::pair<int, int>> CQNCrystalFile::ViewSizeForWriting(const StructureRec& structure) const
{
    // The view the structure was last shown in: its cache entry's, else its window's. A side-by-side stereo view
    // holds two pictures, and the document keeps the size of one.
    std::optional<std::pair<int, int>> shown;
    if (structure.cacheEntry) {
        CQNRect view;
        structure.cacheEntry->GetViewState(view);
        const Gdiplus::RectF& extent = view.FloatForm();
        // Both extents must pass, or the window is asked instead. The conversion drops the
        // fraction, so 640.7 becomes 640.
        if (extent.Width > kMinViewExtent && extent.Height > kMinViewExtent)
            shown = std::make_pair(int(extent.Width), int(extent.Height));
    }
    if (!shown) {
        // The graphics pane of the structure window that shows the structure.
        int width = 0, height = 0;
        if (ModelViewHost().GetImageSize(const_cast<StructureRec*>(&structure), width, height)
            && float(width) > kMinViewExtent && float(height) > kMinViewExtent)
            shown = std::make_pair(width, height);
    }
    if (shown) {
        // Example: a side-by-side view of 1280 by 720 is stored as 640 by 720. The division drops
        // the remainder, so a width of 1281 also gives 640.
        if (structure.display.stereoEnabled && structure.display.stereoMode == kStereoSideBySide)
            shown->first /= 2;
        return shown;
    }
    // Never shown since it was read: the size it was saved with, already that of one picture.
    if (structure.viewWidth > 0 && structure.viewHeight > 0)
        return std::make_pair(int(structure.viewWidth), int(structure.viewHeight));
    return std::nullopt;
}

// The order of the calls is the order of the records in the file, and ReadRecords later runs the
// readers in that same order. Moving a call therefore changes what a reader finds already loaded.
void CQNCrystalFile::WriteContents(void*)
{
    if (!IsOpen() || !WriteSource())
        throw CQNXFileNotOpen(kExceptionMessage, 0, kLineWriteNotOpen);
    const StructureRec& s = *WriteSource();
    // Comes before WriteHeader, so a structure that is refused stops the write before the first
    // byte.
    NativeRecords::RefuseUnreadableCoordinates(s);
    WriteHeader(s.isMolecule ? kMagicMolecule : kMagicCrystal);

    NativeRecords::WriteShading(*this, s);
    NativeRecords::WriteDepthCue(*this, s);
    NativeRecords::WriteDepthOpacity(*this, s);
    NativeRecords::WriteDepthRamp(*this, s);
    NativeRecords::WritePerspective(*this, s);
    NativeRecords::WriteModel(*this, s);
    NativeRecords::WriteSphereSizes(*this, s);
    NativeRecords::WriteBondRadii(*this, s);
    NativeRecords::WriteBondDefaults(*this, s);
    NativeRecords::WriteSurface(*this, s);
    NativeRecords::WriteUnitCell(*this, s);
    NativeRecords::WriteAxes(*this, s);
    NativeRecords::WriteLabels(*this, s);
    NativeRecords::WriteLabelsExtra(*this, s);
    NativeRecords::WriteBackground(*this, s);
    NativeRecords::WriteBackgroundGradient(*this, s);
    NativeRecords::WriteBackgroundColour(*this, s);
    if (!s.display.backPictureKey.isEmpty())
        NativeRecords::WriteBackgroundPicture(*this, s);
    NativeRecords::WriteCell(*this, s);
    NativeRecords::WriteFormula(*this, s);
    NativeRecords::WriteView(*this, s);
    NativeRecords::WriteRange(*this, s);
    NativeRecords::WriteScale(*this, s);
    NativeRecords::WriteViewSize(*this, s);
    if (!s.isMolecule) {
        NativeRecords::WriteSpacegroup(*this, s);
        NativeRecords::WriteCrystalSystem(*this, s);
        NativeRecords::WriteDensity(*this, s);
    }
    NativeRecords::WriteSites(*this, s);
    // hasADP is tested here and again after WriteAtoms, where the ellipsoids of the atoms follow.
    // The two tests must stay alike, or a document would hold one group without the other.
    if (s.hasADP) {
        NativeRecords::WriteEllipsoidProbability(*this, s);
        NativeRecords::WriteEllipsoidSphereRadius(*this, s);
        NativeRecords::WriteSiteDisplacements(*this, s);
        NativeRecords::WriteEllipsoidSpheres(*this, s);
    }
    if (s.hasCoordSU)
        NativeRecords::WriteUncertainties(*this, s);
    if (s.showLatticePlane)
        NativeRecords::WriteLatticePlane(*this, s);
    NativeRecords::WriteSpheres(*this, s);
    NativeRecords::WriteBondSpecs(*this, s);
    if (s.numCustomBonds > 0)
        NativeRecords::WriteCustomBonds(*this, s);
    NativeRecords::WriteAtoms(*this, s);
    if (s.hasADP)
        NativeRecords::WriteAtomEllipsoids(*this, s);
    if (s.numVectors > 0)
        NativeRecords::WriteVectors(*this, s);
    NativeRecords::WritePolyhedra(*this, s);
    NativeRecords::WriteGrid(*this, s);
    NativeRecords::WriteStereo(*this, s);
    NativeRecords::WriteAnnotationAndNoteRecords(*this, s);
    NativeRecords::WritePreview(*this, s);
    // Must stay last: it lists the offsets gathered so far and then writes the checksum, so a
    // record added after it would not be in the map.
    WriteFileMap();
}

// Replaces the atom array with one generated from the first cell, then puts the stored atoms back
// at their own indices. The saved indices must therefore count positions in both the old and the
// new array. Nothing changes when there is no cell copy to start from.
void RebuildAtomsFromCell(StructureRec& s, const std::vector<int32_t>& savedIndices)
{
    std::unique_ptr<AtomRec[]> cell = CopyCellAtoms(&s);
    if (!cell)
        return;
    // Generated atoms start hidden. A stored atom brings its own visible flag along in the move
    // below, so the repair does not show atoms that the document never stored.
    for (int i = 0; i < s.numAtomsInCell; ++i)
        cell[size_t(i)].visible = 0;
    int count = 0;
    AtomRec* rebuilt = NewAtomArray(s.numAtomsInCell, s.numCells[0], s.numCells[1], s.numCells[2], count);
    ReplicateCellAtoms(
        cell.get(), rebuilt, s.numAtomsInCell, s.numCells[0], s.numCells[1], s.numCells[2], s.hasADP != 0);
    // The stored atoms keep their flags, coordinates, bonds and polyhedra; they move into the new array. An index
    // stored twice names one atom, which moves once: a second move would replace it with the emptied original.
    std::vector<bool> moved(size_t(std::max(count, 0)), false);
    for (const int32_t index : savedIndices) {
        // The index must fit the new array (count) and the old one (numAtoms). Example: with 32
        // atoms in each and the indices 0, 5, 5, 40, atoms 0 and 5 move, while the second 5 and
        // the 40 are skipped.
        if (index < 0 || index >= count || index >= s.numAtoms || moved[size_t(index)])
            continue;
        MoveAtom(rebuilt[index], s.atoms[index]);
        moved[size_t(index)] = true;
    }
    // Comes after the moves, which still take their atoms from the old array. From here on the new
    // array belongs to the structure.
    AdoptAtomArray(&s, rebuilt, count);
}
