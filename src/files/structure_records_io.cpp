// The records that hold the structure itself: atoms, sites, spheres, bonds, polyhedra, cell, symmetry, range and
// vectors.
#include "files/native_records.h"

#include "core/matrix3x3.h"
#include "core/status.h"
#include "files/crystal_file.h"
#include "files/record_io.h"
#include "model/crystal_geometry.h"
#include "model/model_globals.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/strings/code_pages.h"
#include "spacegroup/spacegroup_parse.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace NativeRecords {

namespace {

// Numbers handed to the exceptions and value readers below. They differ from each other, so a
// refusal can be traced to its check; kLineValue alone is shared by the plain float reads.
constexpr int kLineAtomEllipsoid = 3107;
constexpr int kLineEllipsoidMismatch = 3265;
constexpr int kLineEllSphereMismatch = 3322;
constexpr int kLineUncertainties = 3953;
constexpr int kLineAtomSite = 3010;
constexpr int kLineAtomBond = 3011;
constexpr int kLineTooManyAtoms = 3012;
constexpr int kLineRepeatedAtom = 3014;
constexpr int kLineCellEdge = 3015;
constexpr int kLineCellAngles = 3017;
constexpr int kLineEllSphereSite = 3323;
constexpr int kLineUnreadableCoordinates = 3016;
constexpr int kLineOperator = 3960;
constexpr int kLineValue = 3970;

constexpr uint32_t kProgressAtoms = 6611;
constexpr uint32_t kProgressSites = 6612;
constexpr uint32_t kProgressBonds = 6613;
constexpr uint32_t kProgressPolyhedra = 6614;
constexpr uint32_t kProgressSpheres = 6615;
constexpr uint32_t kProgressVectors = 6617;

constexpr uint32_t kWarnNoOccupancy = 1305;
constexpr uint32_t kWarnInvalidPolyhedra = 4103;
constexpr uint32_t kWarnInvalidAtoms = 4104;
constexpr uint32_t kWarnTooManyBondSpecs = 4190;

constexpr char16_t kCorruptedRangeText[] = u"Warning: This file has a corrupted unit cell range which has been reset.  "
                                           u"Please remember to re-save the file.\n";

// Fixed bytes of one entry, before its variable parts: what a count must leave room for.
constexpr uint64_t kAtomEntryBytes = 29;
// An occupant count, sphere, label length, CN, two style bytes and the visible byte: 1 + 4 + 1 + 4
// + 1 + 1 + 1. These sizes must follow any change to the write functions, or a good record could
// be refused for lack of bytes.
constexpr uint64_t kSiteEntryBytes = 13;
constexpr uint64_t kCrystalSiteExtraBytes = 24;
constexpr uint64_t kAtomEllipsoidBytes = 42;
constexpr uint64_t kSiteDisplacementBytes = 32;
// Element 2, style 1 and radius 4 leave six bytes for the colour; the bond and vector sizes below
// count a colour the same way.
constexpr uint64_t kSphereBytes = 13;
constexpr uint64_t kBondSpecBytes = 28;
constexpr uint64_t kCustomBondBytes = 24;
constexpr uint64_t kPolyhedronBytes = 13;
constexpr uint64_t kVectorBytes = 24;

// Bits of the flag byte in an ATO7 entry, and so part of the stored format: a visible atom with a
// label is 1 + 4 = 5.
constexpr uint8_t kFlagVisible = 1;
constexpr uint8_t kFlagSelected = 2;
constexpr uint8_t kFlagLabel = 4;
constexpr uint8_t kFlagVectors = 8;

// The code of "Zz": what a site without any occupant is given.
constexpr int kNoOccupantCode = 0x5A5A;
constexpr int kSymbolBytes = 20;

// The position of entry i of n on a 0..100 progress range.
void ShowProgress(int i, int n)
{
    // With n = 0 there is nothing to divide by and the bar goes straight to its end. Loops pass at
    // most n - 1, so with four entries the last one shows 75.
    StatusSetValue(n > 0 ? 100.0f * float(i) / float(n) : 100.0f);
}

void SetView(const StructureRec& s, AtomRec& atom)
{
    // The view position is the row-major orientation matrix times the fractional position. It is
    // derived, not stored in the file, so it has to be set whenever `fract` is read.
    for (int r = 0; r < 3; ++r)
        atom.view[r] = s.orientation[3 * r] * atom.fract[0] + s.orientation[3 * r + 1] * atom.fract[1]
            + s.orientation[3 * r + 2] * atom.fract[2];
}

// One ATO7 entry: its fields and its bond list.
struct AtomEntry {
    ReadAtomEntry head;
    AtomRec atom;
    std::vector<int32_t> bonds;
};

void ReadAtomEntryFields(CQNCrystalFile& file, StructureRec& s, AtomEntry& entry)
{
    // The whole entry, bond list included, is read before anything is judged. An entry object may
    // be used again for the next atom, since every field is set anew.
    entry.head.index = RecordIO::ReadI32(file);
    entry.head.site = RecordIO::ReadI32(file);
    const int32_t sphere = RecordIO::ReadI32(file);
    const uint8_t flags = file.ReadByte();
    for (float& v : entry.head.fract)
        v = RecordIO::ReadModelFloat(file, kLineValue);
    const uint32_t numBonds = RecordIO::ReadCount(file, 4);
    entry.bonds.resize(numBonds);
    for (int32_t& bond : entry.bonds)
        bond = RecordIO::ReadI32(file);

    // Must come before the sphere fallback below, which indexes the site array with this number.
    // It also means that the sites have to be read before the atoms.
    if (entry.head.site < 0 || entry.head.site >= s.numSites)
        RecordIO::ThrowInvalid(kLineAtomSite);
    AtomRec& atom = entry.atom;
    atom = gDefaultAtom;
    atom.site = entry.head.site;
    atom.sphere = sphere;
    // A sphere number that names nothing is repaired rather than refused: the atom takes its
    // site's sphere. The flag in `file` limits the warning to one per file, however many atoms are
    // affected.
    if (sphere < 0 || sphere >= s.numSpheres) {
        atom.sphere = s.sites[atom.site].sphere;
        if (!file.invalidSphereReported) {
            file.invalidSphereReported = true;
            file.Warn(kWarnInvalidAtoms);
        }
    }
    atom.visible = (flags & kFlagVisible) ? 1 : 0;
    atom.selected = (flags & kFlagSelected) ? 1 : 0;
    atom.labelShown = (flags & kFlagLabel) ? 1 : 0;
    atom.hasVectors = (flags & kFlagVectors) ? 1 : 0;
    std::copy_n(entry.head.fract, 3, atom.fract);
    SetView(s, atom);
}

// Gives the atom its own copy of the entry's bond list; every bonded index must name an atom.
void InstallBonds(AtomRec& atom, const std::vector<int32_t>& bonds, int numAtoms)
{
    // The complete list is checked before any of it is installed. `numAtoms` must be the final
    // size of the atom array, since bonds may name atoms that are read later.
    for (const int32_t bond : bonds) {
        if (bond < 0 || bond >= numAtoms)
            RecordIO::ThrowInvalid(kLineAtomBond);
    }
    SetBondList(atom, bonds.data(), int(bonds.size()));
}

// The atoms are made again from the sites: what named the stored atoms and was read before them (custom bonds
// come first in our own documents) names nothing any more, and the records after them are passed over.
void CorruptedRange(CQNCrystalFile& file, StructureRec& s)
{
    SendLogStringColorFmt(QString::fromUtf16(kCorruptedRangeText), CQNCrystalFile::kWarningArgb);
    file.corruptedCellRange = true;
    // The message went straight to the log, so the warning count is raised here by hand.
    file.SetWarningCount(file.WarningCount() + 1);
    ReplaceCustomBondArray(&s, 0);
    ReplaceVectorArray(&s, 0);
}

void ReadMoleculeAtoms(CQNCrystalFile& file, StructureRec& s, uint32_t n)
{
    // Checked while n is still unsigned; the conversions to int below rely on it.
    if (n > uint64_t(kMaxDocumentAtoms))
        throw CQNXFileTooManyAtoms(kExceptionMessage, 0, kLineTooManyAtoms);
    ReplaceAtomArray(&s, int(n));
    // A molecule is treated as one cell that holds all its atoms, which gives code that multiplies
    // cell counts the right total.
    s.numAtomsInCell = s.numAtoms;
    std::fill_n(s.numCells, 3, 1);
    AtomEntry entry;
    for (int e = 0; e < int(n); ++e) {
        ReadAtomEntryFields(file, s, entry);
        // A molecule's atoms are stored without gaps, so entry e must carry index e. Anything else
        // leaves the structure with no atoms, since the bond lists could not be matched to them.
        if (entry.head.index != e) {
            SendLogStringFmt(QStringLiteral("Atom IDs out of synch for molecule.\n"));
            FreeAtomArray(&s);
            return;
        }
        s.atoms[e] = entry.atom;
        InstallBonds(s.atoms[e], entry.bonds, s.numAtoms);
    }
}

void ReadCrystalAtoms(CQNCrystalFile& file, StructureRec& s, uint32_t n, uint32_t inCell, const uint32_t cells[3])
{
    // Entries are kept aside because the size of the atom array is known only after the cell
    // counts have been checked or recovered. `heads` repeats their fixed parts as one plain array
    // for RecoverCellCounts.
    std::vector<AtomEntry> entries(n);
    std::vector<ReadAtomEntry> heads(n);
    std::vector<int32_t>& saved = file.SavedAtomIndices();
    saved.assign(n, 0);
    for (uint32_t e = 0; e < n; ++e) {
        ReadAtomEntryFields(file, s, entries[e]);
        heads[e] = entries[e].head;
        saved[e] = entries[e].head.index;
    }
    // Our writer stores each atom once; a repeated index would let two entries claim one atom, and the rebuild
    // from the cell would then move that atom twice.
    RecordIO::RefuseRepeatedIndices(saved, kLineRepeatedAtom);
    FreeAtomArray(&s);
    if (n == 0) {
        // Nothing stored: the reader expands the sites itself.
        s.numAtomsInCell = 0;
        return;
    }

    // Counts too large for the model are as unusable as a product of 0, which the recovery handles.
    int counts[3] = {};
    // A count that does not fit becomes 0, which makes the product below 0 and so leads into the
    // recovery.
    for (int axis = 0; axis < 3; ++axis)
        counts[axis] = cells[axis] > uint32_t(kMaxDocumentAtoms) ? 0 : int(cells[axis]);
    if (inCell > uint32_t(kMaxDocumentAtoms))
        throw CQNXFileTooManyAtoms(kExceptionMessage, 0, kLineTooManyAtoms);
    s.numAtomsInCell = int32_t(inCell);
    if (int64_t(counts[0]) * counts[1] * counts[2] == 0) {
        // The recovery needs the sites' atom ranges and the stored entries. If it finds no counts,
        // the range is declared corrupted and no stored atom is used.
        if (!RecoverCellCounts(s, heads.data(), int(n), counts)) {
            CorruptedRange(file, s);
            return;
        }
    }
    const int64_t total = int64_t(counts[0]) * counts[1] * counts[2] * int64_t(inCell);
    // The cells are also checked on their own, because an inCell of 0 makes the total 0 whatever
    // the counts are.
    if (total > kMaxDocumentAtoms || int64_t(counts[0]) * counts[1] * counts[2] > kMaxDocumentAtoms)
        throw CQNXFileTooManyAtoms(kExceptionMessage, 0, kLineTooManyAtoms);
    std::copy_n(counts, 3, s.numCells);
    ReplaceAtomArray(&s, int(total));
    for (uint32_t e = 0; e < n; ++e) {
        // Entries are placed by their stored index, not by their order, because the writer leaves
        // out atoms that need no saving. An index outside the array means that the counts do not
        // fit the atoms.
        const int32_t index = entries[e].head.index;
        if (index < 0 || index >= s.numAtoms) {
            CorruptedRange(file, s);
            break;
        }
        ClearAtom(s.atoms[index]);
        s.atoms[index] = entries[e].atom;
        InstallBonds(s.atoms[index], entries[e].bonds, s.numAtoms);
    }
}

const SiteRec* SiteOf(const StructureRec& s, int atom)
{
    const int site = s.atoms[atom].site;
    // Null for an atom whose site number is out of range, so callers have to test the result.
    return site >= 0 && site < s.numSites ? &s.sites[site] : nullptr;
}

// Decides which atoms the file keeps. WriteAtoms and WriteAtomEllipsoids must both use it, or
// ellipsoids would name atoms that were not stored. The index must be valid; IsAtomSaved is the
// form that checks it.
bool SavedAtom(const StructureRec& s, int i)
{
    if (s.isMolecule)
        return true;
    const AtomRec& atom = s.atoms[i];
    if (atom.visible)
        return true;
    // Atoms of the site's first cell are kept even when hidden: with firstAtom 8 and numInCell 4,
    // that is up to index 11. The sum is made in 64 bits so that large values cannot overflow.
    if (const SiteRec* site = SiteOf(s, i); site && int64_t(i) <= int64_t(site->firstAtom) + site->numInCell - 1)
        return true;
    for (int axis = 0; axis < 3; ++axis) {
        // Lower limits belong to the range and upper limits do not, so a hidden atom at exactly 1
        // in a range of 0 to 1 is left out. The negated form also turns away NaN.
        if (!(atom.fract[axis] >= s.range[2 * axis] && atom.fract[axis] < s.range[2 * axis + 1]))
            return false;
    }
    return true;
}

} // namespace

// Finds the number of cells along each axis when the stored counts are unusable. It first tries
// the plot range and accepts it if its product matches the cell count of the first site; otherwise
// it works the counts out from the order of atom indices. `cells` is written only on success, and
// each entry must already have a valid site.
bool RecoverCellCounts(StructureRec& s, const ReadAtomEntry* entries, int count, int cells[3])
{
    if (s.numSites <= 0 || !s.sites)
        return false;
    // Counts that would divide by zero, or give no cell, tell nothing: the caller repairs the range.
    const SiteRec& first = s.sites[0];
    if (first.numInCell <= 0)
        return false;
    // Each cell adds numInCell atoms to a site: atoms 0 to 47 with 4 in the cell make 12 cells.
    const int64_t cellCount = (int64_t(first.lastAtom) - first.firstAtom + 1) / first.numInCell;
    if (cellCount <= 0)
        return false;

    int na = 0, nb = 0, nc = 0;
    GetPlotRangeCellCounts(&s, na, nb, nc);
    if (int64_t(na) * nb * nc == cellCount) {
        cells[0] = na;
        cells[1] = nb;
        cells[2] = nc;
        return true;
    }

    // The cell an entry lies in, counted from its site's first atom; none for a site without atoms in the cell.
    auto cellIndex = [&](const ReadAtomEntry& entry) -> std::optional<int64_t> {
        // Within a site the atoms are ordered cell by cell, so dividing the offset by numInCell
        // drops the place inside the cell: offset 21 with 4 in the cell is cell 5.
        const SiteRec& site = s.sites[entry.site];
        if (site.numInCell <= 0)
            return std::nullopt;
        return (int64_t(entry.index) - site.firstAtom) / site.numInCell;
    };
    const ReadAtomEntry* alongB = nullptr;
    const ReadAtomEntry* alongC = nullptr;
    for (int i = 0; i < count; ++i) {
        const ReadAtomEntry& entry = entries[i];
        // Two samples are enough: one beyond the first cell along b but not along c, which gives
        // na, and one beyond it along c, which then gives nb. Both have a floor of at least 1 on
        // that axis, so the divisions below never divide by zero.
        if (!alongB && entry.fract[1] >= 1 && entry.fract[2] < 1)
            alongB = &entry;
        if (!alongC && entry.fract[2] >= 1)
            alongC = &entry;
    }
    if (!alongB || !alongC)
        return false;
    const std::optional<int64_t> cellB = cellIndex(*alongB);
    const std::optional<int64_t> cellC = cellIndex(*alongC);
    if (!cellB || !cellC)
        return false;
    // Cells run along a first, then b, then c, so cell = x + na * (y + nb * z). An entry at (2.1,
    // 1.3, 0.2) in cell 5 gives na = (5 - 2) / 1 = 3.
    const int64_t na64 = (*cellB - int64_t(std::floor(alongB->fract[0]))) / int64_t(std::floor(alongB->fract[1]));
    if (na64 <= 0)
        return false;
    // The same relation solved for nb: with na = 3, an entry at (1.2, 1.4, 1.1) in cell 10 gives
    // (10 - 1 * 3 - 1) / (1 * 3) = 2. With 12 cells in all, nc is then 12 / 6 = 2.
    const int64_t nb64 = (*cellC - int64_t(std::floor(alongC->fract[1])) * na64 - int64_t(std::floor(alongC->fract[0])))
        / (int64_t(std::floor(alongC->fract[2])) * na64);
    if (nb64 <= 0)
        return false;
    const int64_t nc64 = cellCount / (na64 * nb64);
    // Each count is limited on its own here so that it fits an int; the caller checks the total
    // number of atoms.
    if (nc64 <= 0 || na64 > kMaxDocumentAtoms || nb64 > kMaxDocumentAtoms || nc64 > kMaxDocumentAtoms)
        return false;
    cells[0] = int(na64);
    cells[1] = int(nb64);
    cells[2] = int(nc64);
    return true;
}

// ---- ATO7 ----

void RefuseUnreadableCoordinates(const StructureRec& s)
{
    // NaN fails this comparison, so it counts as unreadable along with values that are too large.
    const auto readable = [](const float(&v)[3]) {
        return std::all_of(v, v + 3, [](float x) { return std::fabs(x) <= RecordIO::kMaxModelValue; });
    };
    bool refused = false;
    // Only atoms that will be written are tested; a hidden one that SavedAtom leaves out cannot
    // stop the save. Sites are tested without exception, since WriteSites writes them all.
    for (int i = 0; s.atoms && i < s.numAtoms && !refused; ++i)
        refused = SavedAtom(s, i) && !readable(s.atoms[i].fract);
    for (int i = 0; s.sites && i < s.numSites && !refused; ++i)
        refused = !readable(s.sites[i].fract);
    if (refused)
        throw CQNXFileUnsavableCoordinates(kExceptionMessage, 0, kLineUnreadableCoordinates);
}

void WriteAtoms(CQNCrystalFile& file, const StructureRec& s)
{
    CProgress<int> progress(kProgressAtoms, 0, 0, 100);
    file.BeginRecord(kATO7);
    const int numAtoms = s.atoms ? std::max(s.numAtoms, 0) : 0;
    // The place of the count is noted first, because the number of atoms kept is known only after
    // the loop. Until then the count holds numAtoms, the most it can be.
    const uint64_t countAt = file.GetPosition();
    file.WriteU32(uint32_t(numAtoms));
    if (!s.isMolecule) {
        file.WriteU32(uint32_t(s.numAtomsInCell));
        for (const int32_t n : s.numCells)
            file.WriteU32(uint32_t(n));
    }
    uint32_t written = 0;
    for (int i = 0; i < numAtoms; ++i) {
        if (!SavedAtom(s, i))
            continue;
        ShowProgress(i, numAtoms);
        const AtomRec& atom = s.atoms[i];
        // The atom's index is stored because skipped atoms leave gaps. Bonds refer to these same
        // indices, so renumbering here would break them.
        file.WriteU32(uint32_t(i));
        file.WriteU32(uint32_t(atom.site));
        file.WriteU32(uint32_t(atom.sphere));
        file.WriteByte(uint8_t((atom.visible ? kFlagVisible : 0) | (atom.selected ? kFlagSelected : 0)
            | (atom.labelShown ? kFlagLabel : 0) | (atom.hasVectors ? kFlagVectors : 0)));
        for (const float v : atom.fract)
            file.WriteFloat(v);
        const int numBonds = atom.bonds ? std::max(atom.numBonds, 0) : 0;
        file.WriteU32(uint32_t(numBonds));
        for (int b = 0; b < numBonds; ++b)
            file.WriteU32(uint32_t(atom.bonds[b]));
        ++written;
    }
    // Puts the real number of entries in place of numAtoms, which is passed as the value already
    // standing there.
    RecordIO::PatchCount(file, countAt, written, uint32_t(numAtoms));
}

void ReadAtoms(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t n = file.ReadU32();
    uint32_t inCell = 0;
    uint32_t cells[3] = {};
    if (!s.isMolecule) {
        inCell = file.ReadU32();
        for (uint32_t& c : cells)
            c = file.ReadU32();
    }
    // Comes before the readers size their arrays by n: a count of 1000 needs at least 29000 more
    // bytes, so a damaged count is refused before memory is taken for it.
    file.RequireAvailable(uint64_t(n) * kAtomEntryBytes);
    if (s.isMolecule)
        ReadMoleculeAtoms(file, s, n);
    else
        ReadCrystalAtoms(file, s, n, inCell, cells);
}

// ---- ATEL ----

void WriteAtomEllipsoids(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kATEL);
    const int numAtoms = s.atoms ? std::max(s.numAtoms, 0) : 0;
    const uint64_t countAt = file.GetPosition();
    file.WriteU32(uint32_t(numAtoms));
    uint32_t written = 0;
    for (int i = 0; i < numAtoms; ++i) {
        if (!SavedAtom(s, i))
            continue;
        const AtomRec& atom = s.atoms[i];
        // An atom without a valid site gets style 0 here. The reader drops this field, and the
        // styles themselves travel in the AUEL record.
        const SiteRec* site = SiteOf(s, i);
        file.WriteU32(uint32_t(i));
        file.WriteU16(uint16_t(site ? site->ellipsoidStyle : 0));
        for (const float v : atom.ellipsoidAxes)
            file.WriteFloat(v);
        ++written;
    }
    RecordIO::PatchCount(file, countAt, written, uint32_t(numAtoms));
}

// The longest stored ellipsoid axis drawn, in cell edges, far beyond any thermal motion.
constexpr float kMaxEllipsoidAxis = 100.0f;

void ReadAtomEllipsoids(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t n = RecordIO::ReadCount(file, kAtomEllipsoidBytes);
    for (uint32_t e = 0; e < n; ++e) {
        const uint32_t index = file.ReadU32();
        // Atoms have to be in place before this record is read, as the entries only refer to them
        // by index. Taking the index as unsigned makes a negative one fail the same test.
        if (index >= uint32_t(std::max(s.numAtoms, 0)))
            RecordIO::ThrowInvalid(kLineAtomEllipsoid);
        // The style is read only to move past it; ReadSiteDisplacements sets it for the site.
        file.ReadU16();
        // Each axis is stored as its end point, the atom's fractional position plus the axis, so the atom may lie
        // anywhere the model reaches; only the axis itself is bounded. A thermal ellipsoid's is a few tenths.
        AtomRec& atom = s.atoms[index];
        for (int k = 0; k < 9; ++k)
            atom.ellipsoidAxes[k] = RecordIO::ReadDrawingEndPoint(
                file, kLineValue, "thermal ellipsoid axis", atom.fract[k % 3], kMaxEllipsoidAxis);
    }
}

// ---- AUN7 ----

void WriteSites(CQNCrystalFile& file, const StructureRec& s)
{
    CProgress<int> progress(kProgressSites, 0, 0, 100);
    file.BeginRecord(kAUN7);
    const int numSites = s.sites ? std::max(s.numSites, 0) : 0;
    file.WriteU32(uint32_t(numSites));
    for (int i = 0; i < numSites; ++i) {
        ShowProgress(i, numSites);
        const SiteRec& site = s.sites[i];
        uint8_t k = 0;
        // Counts the slots that are in use, since only those are written. The slots close up on
        // the way: occupants in slots 0 and 2 come back in 0 and 1.
        for (const auto& element : site.elements)
            k += element.Code() != 0 ? 1 : 0;
        file.WriteByte(k);
        for (int slot = 0; slot < 3; ++slot) {
            if (site.elements[slot].Code() == 0)
                continue;
            file.WriteU16(site.elements[slot].Code());
            file.WriteFloat(site.occupancies[slot]);
        }
        file.WriteU32(uint32_t(site.sphere));
        file.WriteMacRomanPString(site.label.GetText());
        file.WriteU32(uint32_t(site.CN));
        // Styles are stored one higher, so that "no polyhedron" (-1) is the byte 0.
        file.WriteByte(uint8_t(std::clamp(site.pstyl + 1, 0, 255)));
        file.WriteByte(uint8_t(site.atomStyle));
        // A molecule's sites have no cell position or atom range to store; ReadSites makes up the
        // values instead, so both sides must test the same flag.
        if (!s.isMolecule) {
            for (const float v : site.fract)
                file.WriteFloat(v);
            file.WriteU32(uint32_t(site.firstAtom));
            file.WriteU32(uint32_t(site.lastAtom));
            file.WriteU32(uint32_t(site.numInCell));
        }
        file.WriteBool(site.visible != 0);
    }
}

void ReadSiteOccupants(CQNCrystalFile& file, SiteRec& site, int index, QNTypes::CQNElement noOccupant)
{
    const uint8_t k = file.ReadByte();
    for (int j = 0; j < k; ++j) {
        const QNTypes::CQNElement element = RecordIO::ReadElement(file);
        const float occupancy = RecordIO::ReadModelFloat(file, kLineValue);
        // Occupants beyond the three slots are still read, because the site's other fields follow
        // them directly.
        if (j < 3) {
            site.elements[j] = element;
            site.occupancies[j] = occupancy;
        }
    }
    // A site must have something in its first slot, so an empty one gets the placeholder element
    // at full occupancy, with a warning that names the site.
    if (k == 0) {
        file.Warn(kWarnNoOccupancy, long(index));
        site.elements[0] = noOccupant;
        site.occupancies[0] = 1.0f;
    }
}

void ReadSites(CQNCrystalFile& file, StructureRec& s)
{
    // The smallest possible entry takes 13 bytes for a molecule and 13 + 24 = 37 for a crystal;
    // labels and occupants only add to that.
    const uint32_t n = RecordIO::ReadCount(file, kSiteEntryBytes + (s.isMolecule ? 0 : kCrystalSiteExtraBytes));
    ReplaceSiteArray(&s, int(n));
    for (int i = 0; i < s.numSites; ++i) {
        SiteRec& site = s.sites[i];
        ReadSiteOccupants(file, site, i, QNTypes::CQNElement(kNoOccupantCode));
        site.sphere = RecordIO::ReadI32(file);
        site.label = RecordIO::ReadPString(file);
        site.CN = RecordIO::ReadI32(file);
        // A zero byte is a site written with no polyhedron (-1). Reading it back as style 0 would give the site a
        // polyhedron it never had, and its atoms would vanish from the polyhedral model after a save and reopen.
        site.pstyl = int32_t(file.ReadByte()) - 1;
        site.atomStyle = file.ReadByte();
        if (s.isMolecule) {
            std::fill_n(site.fract, 3, 0.0f);
            // In a molecule each site stands for exactly one atom, the one with the same index.
            site.firstAtom = i;
            site.lastAtom = i;
            site.numInCell = 1;
        } else {
            for (float& v : site.fract)
                v = RecordIO::ReadModelFloat(file, kLineValue);
            site.firstAtom = RecordIO::ReadI32(file);
            site.lastAtom = RecordIO::ReadI32(file);
            site.numInCell = RecordIO::ReadI32(file);
        }
        site.visible = file.ReadBool() ? 1 : 0;
    }
}

// ---- AUEL ----

void WriteSiteDisplacements(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kAUEL);
    const int numSites = s.sites ? std::max(s.numSites, 0) : 0;
    file.WriteU32(uint32_t(numSites));
    for (int i = 0; i < numSites; ++i) {
        const SiteRec& site = s.sites[i];
        file.WriteU16(uint16_t(site.ellipsoidStyle));
        file.WriteU16(uint16_t(site.adpType));
        file.WriteFloat(site.Uiso);
        for (const int at : {0, 4, 8, 5, 2, 1}) // U11, U22, U33, U23, U13, U12
            file.WriteFloat(site.U[at]);
    }
}

void ReadSiteDisplacements(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t n = file.ReadU32();
    // The entries carry no site number and are matched by position alone, so any difference in
    // count would give values to the wrong sites.
    if (n != uint32_t(std::max(s.numSites, 0)))
        throw CQNXFileEllipsoidMismatch(kExceptionMessage, 0, kLineEllipsoidMismatch);
    file.RequireAvailable(uint64_t(n) * kSiteDisplacementBytes);
    for (uint32_t i = 0; i < n; ++i) {
        SiteRec& site = s.sites[i];
        site.ellipsoidStyle = file.ReadU16();
        site.adpType = file.ReadU16();
        site.Uiso = RecordIO::ReadModelFloat(file, kLineValue);
        // Same order as in WriteSiteDisplacements. U is a 3 by 3 matrix stored by rows, so element
        // 5 is row 1, column 2.
        for (const int at : {0, 4, 8, 5, 2, 1})
            site.U[at] = RecordIO::ReadModelFloat(file, kLineValue);
        // Only the upper half is stored; the lower half is filled in by symmetry, 7 from 5, 6 from
        // 2 and 3 from 1.
        site.U[7] = site.U[5];
        site.U[6] = site.U[2];
        site.U[3] = site.U[1];
        // Cleared here and set again by ReadEllipsoidSpheres, so the AUES record has to be read
        // after this one.
        site.ellipsoidAsSphere = 0;
        if (site.adpType >= 1 && site.adpType <= 3)
            s.hasADP = 1;
    }
}

// ---- AUES ----

void WriteEllipsoidSpheres(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kAUES);
    const uint64_t countAt = file.GetPosition();
    // Starts as 0 and is filled in at the end, since the flagged sites are counted while they are
    // written.
    file.WriteU32(0);
    uint32_t written = 0;
    for (int i = 0; s.sites && i < s.numSites; ++i) {
        if (s.sites[i].ellipsoidAsSphere) {
            file.WriteU32(uint32_t(i));
            ++written;
        }
    }
    RecordIO::PatchCount(file, countAt, written, 0);
}

void ReadEllipsoidSpheres(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t n = file.ReadU32();
    // A site is listed at most once by the writer, so there can be no more entries than sites. It
    // also ensures that numSites is positive whenever the loop below runs.
    if (n > uint32_t(std::max(s.numSites, 0)))
        throw CQNXFileEllSphereMismatch(kExceptionMessage, 0, kLineEllSphereMismatch);
    file.RequireAvailable(uint64_t(n) * 4);
    for (uint32_t e = 0; e < n; ++e) {
        const uint32_t site = file.ReadU32();
        if (site >= uint32_t(s.numSites))
            RecordIO::ThrowInvalid(kLineEllSphereSite);
        s.sites[site].ellipsoidAsSphere = 1;
    }
}

// ---- SPH7 ----

void WriteSpheres(CQNCrystalFile& file, const StructureRec& s)
{
    CProgress<int> progress(kProgressSpheres, 0, 0, 100);
    file.BeginRecord(kSPH7);
    const int numSpheres = s.spheres ? std::max(s.numSpheres, 0) : 0;
    file.WriteU32(uint32_t(numSpheres));
    for (int i = 0; i < numSpheres; ++i) {
        ShowProgress(i, numSpheres);
        const AtomSphereRec& sphere = s.spheres[i];
        file.WriteU16(sphere.element.Code());
        file.WriteByte(uint8_t(sphere.style));
        file.WriteFloat(sphere.radius);
        file.WriteColour(sphere.color);
    }
}

void ReadSpheres(CQNCrystalFile& file, StructureRec& s)
{
    ReadSphereEntries(file, s, RecordIO::ReadCount(file, kSphereBytes));
}

void ReadSphereEntries(CQNCrystalFile& file, StructureRec& s, uint32_t n)
{
    // The count comes from the caller and may not have been measured against the bytes left, so it
    // is checked here before the array is sized.
    file.RequireAvailable(uint64_t(n) * kSphereBytes);
    ReplaceSphereArray(&s, int(n));
    for (int i = 0; i < s.numSpheres; ++i) {
        AtomSphereRec& sphere = s.spheres[i];
        sphere.element = RecordIO::ReadElement(file);
        sphere.style = file.ReadByte();
        sphere.radius = RecordIO::ReadModelFloat(file, kLineValue);
        sphere.color = file.ReadColour();
    }
}

// ---- BON7 ----

void WriteBondSpecs(CQNCrystalFile& file, const StructureRec& s)
{
    CProgress<int> progress(kProgressBonds, 0, 0, 100);
    file.BeginRecord(kBON7);
    // bondSpecs has room for kMaxBondSpecs entries, so the count is held to that before it is
    // written or used as a loop limit.
    const int n = std::clamp(s.numBondSpecs, 0, int(StructureRec::kMaxBondSpecs));
    file.WriteU32(uint32_t(n));
    for (int i = 0; i < n; ++i) {
        ShowProgress(i, n);
        const BondSpecRec& spec = s.bondSpecs[i];
        file.WriteU16(spec.elementFrom.Code());
        file.WriteU16(spec.elementTo.Code());
        file.WriteFloat(spec.Bmin);
        file.WriteFloat(spec.Bmax);
        file.WriteU16(uint16_t(spec.style));
        file.WriteColour(spec.color1);
        file.WriteColour(spec.color2);
        file.WriteU16(0);
    }
}

void ReadBondSpecs(CQNCrystalFile& file, StructureRec& s)
{
    ReadBondSpecEntries(file, s, RecordIO::ReadCount(file, kBondSpecBytes));
}

void ReadBondSpecEntries(CQNCrystalFile& file, StructureRec& s, uint32_t n)
{
    // Surplus specs are dropped with a warning instead of refusing the file. Their bytes are not
    // read here, so on return the position may be short of the last entry.
    if (n > uint32_t(StructureRec::kMaxBondSpecs)) {
        file.Warn(kWarnTooManyBondSpecs, int(n));
        n = StructureRec::kMaxBondSpecs;
    }
    s.numBondSpecs = int32_t(n);
    for (uint32_t i = 0; i < n; ++i) {
        BondSpecRec& spec = s.bondSpecs[i];
        spec.elementFrom = RecordIO::ReadElement(file);
        spec.elementTo = RecordIO::ReadElement(file);
        spec.Bmin = RecordIO::ReadModelFloat(file, kLineValue);
        spec.Bmax = RecordIO::ReadModelFloat(file, kLineValue);
        spec.style = file.ReadU16();
        spec.color1 = file.ReadColour();
        spec.color2 = file.ReadColour();
        // Matches the zero that WriteBondSpecs puts at the end of each entry; without this read
        // the next entry would start two bytes early.
        file.ReadU16();
    }
}

// ---- CBO7 ----

void WriteCustomBonds(CQNCrystalFile& file, const StructureRec& s)
{
    CProgress<int> progress(kProgressBonds, 0, 0, 100);
    file.BeginRecord(kCBO7);
    const int n = s.customBonds ? std::max(s.numCustomBonds, 0) : 0;
    file.WriteU32(uint32_t(n));
    for (int i = 0; i < n; ++i) {
        ShowProgress(i, n);
        const CustomBondRec& bond = s.customBonds[i];
        file.WriteU32(uint32_t(bond.atomFrom));
        file.WriteU32(uint32_t(bond.atomTo));
        file.WriteU16(uint16_t(bond.style));
        file.WriteColour(bond.color1);
        file.WriteColour(bond.color2);
        file.WriteU16(0);
    }
}

void ReadCustomBonds(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t n = RecordIO::ReadCount(file, kCustomBondBytes);
    // An empty record leaves the structure's custom bonds as they are, unlike ReadVectors, which
    // replaces its array even for a count of 0.
    if (n == 0)
        return;
    ReplaceCustomBondArray(&s, int(n));
    for (uint32_t i = 0; i < n; ++i) {
        CustomBondRec& bond = s.customBonds[i];
        // The atom numbers cannot be compared with numAtoms at this point, because custom bonds
        // come ahead of the atoms in our own documents.
        bond.atomFrom = RecordIO::ReadI32(file);
        bond.atomTo = RecordIO::ReadI32(file);
        bond.style = file.ReadU16();
        bond.color1 = file.ReadColour();
        bond.color2 = file.ReadColour();
        file.ReadU16();
    }
}

// ---- POL7 ----

void WritePolyhedra(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kPOL7);
    const int numAtoms = s.atoms ? std::max(s.numAtoms, 0) : 0;
    uint32_t n = 0;
    // A first pass counts the polyhedra, so the number can be written once and needs no filling in
    // later.
    for (int i = 0; i < numAtoms; ++i)
        n += s.atoms[i].polyPtr ? 1 : 0;
    file.WriteU32(n);
    CProgress<int> progress(kProgressPolyhedra, 0, 0, numAtoms);
    for (int i = 0; i < numAtoms; ++i) {
        StatusSetValue(float(i));
        const PolyhedronRec* poly = s.atoms[i].polyPtr;
        if (!poly)
            continue;
        file.WriteU32(uint32_t(poly->nFaces));
        file.WriteU32(uint32_t(poly->centreAtom));
        // Signed, so that every style, -1 included, comes back as it was.
        file.WriteByte(uint8_t(int8_t(poly->style)));
        file.WriteU32(uint32_t(poly->nVert));
        for (int f = 0; f < poly->nFaces; ++f) {
            const PolyFaceRec& face = poly->Faces()[f];
            // A face without a vertex array is written as a face with no vertices, which keeps the
            // number of faces equal to nFaces.
            const int count = face.vertices ? std::max(face.numVertices, 0) : 0;
            file.WriteU32(uint32_t(count));
            for (int v = 0; v < count; ++v)
                file.WriteU32(uint32_t(face.vertices[v]));
        }
    }
}

void ReadPolyhedra(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t n = RecordIO::ReadCount(file, kPolyhedronBytes);
    bool dropped = false;
    std::vector<std::vector<int32_t>> faces;
    for (uint32_t e = 0; e < n; ++e) {
        // Each face takes at least the four bytes of its own vertex count, which bounds nFaces
        // before the list is sized.
        const uint32_t nFaces = RecordIO::ReadCount(file, 4);
        const int32_t centre = RecordIO::ReadI32(file);
        const int8_t style = int8_t(file.ReadByte());
        const int32_t nVert = RecordIO::ReadI32(file);
        faces.assign(nFaces, {});
        bool valid = true;
        for (auto& face : faces) {
            face.resize(RecordIO::ReadCount(file, 4));
            for (int32_t& v : face) {
                // Reading goes on after a bad vertex, because the rest of the entry must be
                // consumed for the next polyhedron to start at the right byte.
                v = RecordIO::ReadI32(file);
                valid = valid && v >= 0 && v < s.numAtoms;
            }
        }
        // The range tests on `centre` come first, since the later ones index the atom array with
        // it. A second polyhedron on the same atom is refused, as it would replace a pointer that
        // is already owned, and so is one on an atom without bonds.
        valid = valid && centre >= 0 && centre < s.numAtoms && !s.atoms[centre].polyPtr && s.atoms[centre].numBonds > 0
            && s.atoms[centre].bonds;
        if (!valid) {
            dropped = true;
            continue;
        }
        PolyhedronRec* poly = NewPolyhedron(int(nFaces));
        poly->centreAtom = centre;
        poly->style = style;
        poly->nVert = nVert;
        for (uint32_t f = 0; f < nFaces; ++f) {
            PolyFaceRec& face = poly->Faces()[f];
            face.numVertices = int32_t(faces[f].size());
            // Each face gets its own array, and the polyhedron belongs to its centre atom from the
            // assignment below. Nothing is allocated for an entry until it has been found valid.
            face.vertices = face.numVertices > 0 ? new int32_t[faces[f].size()] : nullptr;
            std::copy(faces[f].begin(), faces[f].end(), face.vertices);
        }
        s.atoms[centre].polyPtr = poly;
    }
    // One warning covers all dropped entries, and the valid ones are kept.
    if (dropped)
        file.Warn(kWarnInvalidPolyhedra);
}

// ---- CELL ----

void WriteCell(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kCELL);
    for (const float v : {s.a, s.b, s.c, s.alpha, s.beta, s.gamma})
        file.WriteFloat(v);
}

void ReadCell(CQNCrystalFile& file, StructureRec& s)
{
    for (float* v : {&s.a, &s.b, &s.c, &s.alpha, &s.beta, &s.gamma})
        *v = RecordIO::ReadModelFloat(file, kLineValue);
    // A molecule's cell is never used; a crystal's edges scale everything it holds, and a cell without volume
    // cannot be inverted to place, pick or search anything.
    if (!s.isMolecule) {
        // Testing the shortest edge covers all three.
        const float shortest = std::min({s.a, s.b, s.c});
        if (!(shortest >= RecordIO::kMinCellEdge))
            throw CQNXFileCellEdgeTooShort(kExceptionMessage, 0, kLineCellEdge,
                qUtf16Printable(RecordIO::ValueText(shortest)),
                qUtf16Printable(RecordIO::ValueText(RecordIO::kMinCellEdge)));
        // Good edges are not enough, because the angles may flatten the cell: at 120, 120 and 120
        // degrees the squared volume factor is 1 + 2cos³ - 3cos² = 1 - 0.25 - 0.75 = 0.
        if (!IsCellUsable(&s))
            throw CQNXFileCellWithoutVolume(kExceptionMessage, 0, kLineCellAngles,
                qUtf16Printable(RecordIO::ValueText(s.alpha)), qUtf16Printable(RecordIO::ValueText(s.beta)),
                qUtf16Printable(RecordIO::ValueText(s.gamma)));
    }
    // The tensor is derived from the six values and not stored, so it is computed again once they
    // have all been read and checked.
    ComputeMetricTensor(&s);
}

// ---- ERR7 ----

void WriteUncertainties(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kERR7);
    for (const float v : s.cellSU)
        file.WriteFloat(v);
    const int numSites = s.sites ? std::max(s.numSites, 0) : 0;
    file.WriteU32(uint32_t(numSites));
    for (int i = 0; i < numSites; ++i)
        for (const float v : s.sites[i].fractSU)
            file.WriteFloat(v);
}

void ReadUncertainties(CQNCrystalFile& file, StructureRec& s)
{
    for (float& v : s.cellSU)
        v = RecordIO::ReadModelFloat(file, kLineValue);
    const uint32_t n = file.ReadU32();
    // Fewer entries than sites are accepted, and the sites beyond them keep the values they have.
    // More are refused, since they would run past the site array.
    if (n > uint32_t(std::max(s.numSites, 0)))
        RecordIO::ThrowInvalid(kLineUncertainties);
    file.RequireAvailable(uint64_t(n) * 12);
    for (uint32_t i = 0; i < n; ++i)
        for (float& v : s.sites[i].fractSU)
            v = RecordIO::ReadModelFloat(file, kLineValue);
    s.hasCoordSU = 1;
}

// ---- SYMM and SYMX ----

int ResolveOriginChoice(const QString& symbol, float alpha, float beta, float gamma, float shift[3])
{
    // The file stores the shift as seen from origin choice 2, so a group written in choice 1 has
    // its offset added in. This undoes that: it returns 0 when the group has no second origin, 2
    // with the shift left alone, or 1 with the offset taken out of `shift`.
    CSpacegroup group;
    group.InitFromSymbol(symbol, alpha, beta, gamma);
    Vector3 offset;
    if (!group.GetOriginShift(&offset))
        return 0;
    // Shifts pass through floats, so a difference below about 0.001 counts as none.
    constexpr float kTiny = 1.0f / 1024.0f;
    const float d[3] = {offset.x, offset.y, offset.z};
    float moved[3];
    int nonZero = 0, nonZeroMoved = 0;
    bool zero = true, atOffset = true;
    for (int i = 0; i < 3; ++i) {
        moved[i] = shift[i] - d[i];
        zero = zero && std::fabs(shift[i]) < kTiny;
        atOffset = atOffset && std::fabs(moved[i]) < kTiny;
        nonZero += shift[i] != 0 ? 1 : 0;
        nonZeroMoved += moved[i] != 0 ? 1 : 0;
    }
    if (zero)
        return 2;
    // When neither case is exact, the reading with fewer non-zero parts wins. With an offset of
    // (0.25, 0.25, 0.25), a stored (0.5, 0, 0) stays in choice 2, because removing the offset
    // would leave three parts. A stored (0.75, 0.25, 0.25) becomes choice 1 with (0.5, 0, 0). The
    // atOffset test keeps tiny remainders from being counted as parts.
    if (!atOffset && nonZero < nonZeroMoved)
        return 2;
    std::copy_n(moved, 3, shift);
    return 1;
}

void WriteSpacegroup(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kSYMM);
    CSpacegroup group = s.spacegroup;
    float shift[3] = {s.originShift[0], s.originShift[1], s.originShift[2]};
    std::vector<CSymOp> operators;
    // A group from the table is stored by symbol alone, with no operators; any other group gets an
    // empty symbol followed by its operators. ReadSpacegroup tells the two apart by the empty
    // symbol.
    if (group.IsFromTable()) {
        file.WriteMacRomanString(kSymbolBytes, group.GetSymbol(kSymbolPreferred), true);
        const QString full = group.GetSymbol(kSymbolFull);
        file.WriteByte(full.isEmpty() ? uint8_t('P') : uint8_t(full.at(0).unicode()));
        Vector3 offset;
        // Must mirror ResolveOriginChoice, which subtracts the same offset. Only the local copy of
        // the shift changes, so saving does not move the structure.
        if (group.GetOriginChoice(false) == 1 && group.GetOriginShift(&offset)) {
            shift[0] += offset.x;
            shift[1] += offset.y;
            shift[2] += offset.z;
        }
    } else {
        file.WriteMacRomanString(kSymbolBytes, QString(), true);
        file.WriteByte(uint8_t(group.GetLatticeLetter()));
        group.GetOperators(operators);
    }
    for (const float v : shift)
        file.WriteFloat(v);
    // The count is a 16-bit field, so at most 65535 operators are written; the loops below use the
    // same limit to agree with it.
    file.WriteU16(uint16_t(std::min<size_t>(operators.size(), 0xFFFF)));
    bool exact = true;
    for (size_t i = 0; i < std::min<size_t>(operators.size(), 0xFFFF); ++i) {
        // For a group from the table the list is empty, so `exact` stays true and no SYMX record
        // follows.
        file.WriteU32(uint32_t(operators[i].GetCode()));
        exact = exact && operators[i].IsCodeExact();
    }
    // A translation the packed codes cannot express (eighths, for one) is kept as the operator's text.
    if (!exact) {
        file.BeginRecord(kSYMX);
        file.WriteU16(uint16_t(std::min<size_t>(operators.size(), 0xFFFF)));
        for (size_t i = 0; i < std::min<size_t>(operators.size(), 0xFFFF); ++i) {
            const CSymOp& op = operators[i];
            file.WriteMacRomanPString(op.GetComponent(0) + u',' + op.GetComponent(1) + u',' + op.GetComponent(2));
        }
    }
}

void ReadSpacegroup(CQNCrystalFile& file, StructureRec& s)
{
    QString symbol;
    // One byte more than kSymbolBytes, which has to match what WriteSpacegroup's call puts out for
    // the symbol; otherwise the lattice letter and all after it would be read from the wrong
    // place.
    file.ReadMacRomanString(kSymbolBytes + 1, symbol);
    const char16_t lattice = char16_t(file.ReadByte());
    for (float& v : s.originShift)
        v = RecordIO::ReadModelFloat(file, kLineValue);
    const uint16_t count = file.ReadU16();
    file.RequireAvailable(uint64_t(count) * 4);
    std::vector<CSymOp> operators;
    operators.reserve(count);
    // Only the low 24 bits of each stored word are used as the operator's code.
    for (uint16_t i = 0; i < count; ++i)
        operators.emplace_back(int32_t(file.ReadU32() & 0xFFFFFF));

    // Needs the cell angles, so the cell must be read before this record. The call may change
    // s.originShift in place and must therefore run once only, after the shift has been read.
    const int originChoice
        = symbol.trimmed().isEmpty() ? 0 : ResolveOriginChoice(symbol, s.alpha, s.beta, s.gamma, s.originShift);
    CSpacegroup group;
    // When the symbol is blank or cannot be parsed, the group is built from the operators and the
    // lattice letter instead.
    if (!symbol.trimmed().isEmpty()
        && ParseSpaceGroupSymbol(symbol, 0, s.alpha, s.beta, s.gamma, originChoice, group)) {
        s.spacegroup = group;
    } else {
        group.InitFromOperators(operators, lattice);
        s.spacegroup = group;
    }
}

void ReadExactOperators(CQNCrystalFile& file, StructureRec& s)
{
    // The SYMX record refines a group built from operators, so SYMM has to be read first. A group
    // found in the table is already complete and is left alone.
    if (s.spacegroup.IsFromTable())
        return;
    const uint16_t count = file.ReadU16();
    // Every operator text has at least its length byte, so a count larger than the bytes left is
    // refused before space is reserved.
    file.RequireAvailable(count);
    std::vector<CSymOp> operators;
    operators.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const QStringList parts = RecordIO::ReadPString(file).split(u',');
        // The text must have exactly three non-empty parts, as in "x,y,z". One bad operator
        // refuses the record, since a group with an operator missing would place atoms wrongly.
        if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty())
            RecordIO::ThrowInvalid(kLineOperator);
        const std::optional<CSymOp> op = CSymOp::ParseXYZ(parts[0], parts[1], parts[2]);
        if (!op)
            RecordIO::ThrowInvalid(kLineOperator);
        operators.push_back(*op);
    }
    CSpacegroup group;
    // The exact operators replace the whole group that was built from the packed codes; only its
    // lattice letter is carried over.
    group.InitFromOperators(operators, s.spacegroup.GetLatticeLetter());
    s.spacegroup = group;
}

// ---- SYST, DENS, CVOL, CFOR ----

void WriteCrystalSystem(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kSYST);
    // A group that is not in the table has no row to look up and is written as 0.
    file.WriteByte(uint8_t(s.spacegroup.IsFromTable() ? CrystalSystemFromIndex(s.spacegroup.GetRow()) : 0));
}

void WriteDensity(CQNCrystalFile& file, const StructureRec& s)
{
    double density = 0, volume = 0;
    // Density and volume come from one calculation, so when it fails both records are left out.
    if (!CrystalDensity(&s, density, &volume))
        return;
    file.BeginRecord(kDENS);
    file.WriteFloat(float(density));
    file.BeginRecord(kCVOL);
    file.WriteFloat(float(volume));
}

void WriteFormula(CQNCrystalFile& file, const StructureRec& s)
{
    QString formula;
    if (!FormulaText(&s, formula))
        return;
    QByteArray bytes = EncodeMacRoman(formula);
    // The length is a single byte. A longer formula keeps 252 bytes and gets three dots, 255 in
    // all; Mac Roman uses one byte per character, so the cut cannot split one.
    if (bytes.size() > 255)
        bytes = bytes.left(252) + "...";
    file.BeginRecord(kCFOR);
    file.WriteByte(uint8_t(bytes.size()));
    file.WriteBytes(uint32_t(bytes.size()), bytes.constData());
}

// ---- RAN7 ----

void WriteRange(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kRAN7);
    for (const float v : s.range)
        file.WriteFloat(v);
}

void ReadRange(CQNCrystalFile& file, StructureRec& s)
{
    // The limits are stored in pairs, lower then upper, for each axis in turn; SavedAtom reads
    // them as range[2 * axis] and range[2 * axis + 1].
    for (float& v : s.range)
        v = RecordIO::ReadModelFloat(file, kLineValue);
}

// ---- AVE7 ----

void WriteVectors(CQNCrystalFile& file, const StructureRec& s)
{
    CProgress<int> progress(kProgressVectors, 0, 0, 100);
    file.BeginRecord(kAVE7);
    const int n = s.vectors ? std::max(s.numVectors, 0) : 0;
    file.WriteU32(uint32_t(n));
    for (int i = 0; i < n; ++i) {
        ShowProgress(i, n);
        const VectorRec& vector = s.vectors[i];
        file.WriteU32(uint32_t(vector.atom));
        file.WriteColour(vector.color);
        for (const float v : vector.UVW)
            file.WriteFloat(v);
        file.WriteBool(vector.selected != 0);
        file.WriteByte(uint8_t(vector.style));
    }
}

void ReadVectors(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t n = RecordIO::ReadCount(file, kVectorBytes);
    // Done for a count of 0 as well, so an empty record removes the vectors the structure had.
    ReplaceVectorArray(&s, int(n));
    for (uint32_t i = 0; i < n; ++i) {
        VectorRec& vector = s.vectors[i];
        vector.atom = RecordIO::ReadI32(file);
        vector.color = file.ReadColour();
        for (float& v : vector.UVW)
            v = RecordIO::ReadModelFloat(file, kLineValue);
        vector.selected = file.ReadBool() ? 1 : 0;
        vector.style = file.ReadByte();
    }
}

} // namespace NativeRecords

// The checked form of SavedAtom for callers with an index of their own: no atom array, or an index
// outside it, gives false.
bool IsAtomSaved(const StructureRec& structure, int i)
{
    return structure.atoms && i >= 0 && i < structure.numAtoms && NativeRecords::SavedAtom(structure, i);
}
