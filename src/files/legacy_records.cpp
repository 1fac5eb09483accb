/*
 * Reads the records of the older document form into a StructureRec, one function per record tag,
 * and lists them in the table that LegacyRecordReaders returns. Most records start with a 16-bit
 * count, which is held against the bytes available before entries are read. The readers build on
 * each other through the structure: atoms need the site count from ReadOldSites, and atom spheres,
 * polyhedra and vectors need the atoms. Atom numbers are stored from 1 and become indices through
 * AtomIndex or, for polyhedron centres, a check of their own.
 */
#include "files/legacy_records.h"

#include "files/legacy_file_exceptions.h"
#include "files/native_records.h"
#include "files/record_io.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/system/framework_exception.h"

#include <cstdlib>
#include <limits>
#include <vector>

namespace NativeRecords {

namespace {

constexpr int kLegacyLineTooManyAtoms = 5088;
constexpr int kLineAtomNumber = 5089;
constexpr int kLegacyLineAtomBond = 5090;
constexpr int kLineAtomSites = 5091;
constexpr int kLegacyLineRepeatedAtom = 5092;
constexpr int kLineCatmAtom = 5356;
constexpr int kLineErrsSites = 5493;
constexpr int kLinePolyNoSites = 5560;
constexpr int kLinePolyNoAtoms = 5563;
constexpr int kLinePolyBadCentre = 5582;
constexpr int kLinePolyCentreSite = 5674;
constexpr int kLineVectorsNoAtoms = 5807;
constexpr int kLineVectorAtom = 5838;
constexpr int kLegacyLineValue = 5839;

constexpr uint32_t kLegacyWarnInvalidPolyhedra = 4103;

constexpr int kOldLabelBytes = 6;
constexpr uint8_t kTetrahedronCode = 252;
constexpr uint8_t kTriangleCode = 255;
constexpr size_t kMaxStoredLigands = 255;
constexpr uint64_t kOldAtomEntryBytes = 19;
constexpr uint64_t kOldSiteEntryBytes = 11;
constexpr uint64_t kOldSphereBytes = 13;
constexpr uint64_t kOldBondSpecBytes = 28;
constexpr uint64_t kOldVectorBytes = 22;

// A 1-based atom number as an index into the atoms read so far.
int32_t AtomIndex(uint32_t number, const StructureRec& s, int line)
{
    // With 5 atoms, 1 to 5 become 0 to 4, while 0 and 6 are refused. The max keeps a negative atom
    // count from turning into a huge unsigned limit.
    if (number == 0 || number > uint32_t(std::max(s.numAtoms, 0)))
        RecordIO::ThrowInvalid(line);
    return int32_t(number) - 1;
}

void SetViewFromFract(const StructureRec& s, AtomRec& atom)
{
    // The orientation is a 3 by 3 matrix stored row by row: view[1] uses m[3], m[4] and m[5]. The
    // record holds only fract, so view has to be worked out here.
    const float* m = s.orientation;
    for (int r = 0; r < 3; ++r)
        atom.view[r] = m[3 * r] * atom.fract[0] + m[3 * r + 1] * atom.fract[1] + m[3 * r + 2] * atom.fract[2];
}

void ReadOldAtomEntry(CQNCrystalFile& file, StructureRec& s, int site)
{
    // The entry names its own slot. Entries come grouped by site, so their order in the file need
    // not be the order of the atoms.
    const int32_t index = AtomIndex(file.ReadU16(), s, kLineAtomNumber);
    AtomRec& atom = s.atoms[index];
    ClearAtom(atom);
    atom.site = site;
    // The byte is taken as signed, so 0x80 to 0xFF count as hidden just like 0.
    atom.visible = int8_t(file.ReadByte()) > 0 ? 1 : 0;
    // Sphere numbers are stored from 1; 0 becomes -1, no sphere of its own.
    atom.sphere = int32_t(file.ReadByte()) - 1;
    for (float& v : atom.fract)
        v = RecordIO::ReadModelFloat(file, kLegacyLineValue);
    const uint8_t bonds = file.ReadByte();
    const uint8_t flags = file.ReadByte();
    atom.labelShown = (flags & 1) ? 1 : 0;
    atom.selected = (flags & 2) ? 1 : 0;
    SetViewFromFract(s, atom);
    // The bond count is a single byte, so 255 places hold the longest list an entry can announce.
    int32_t list[std::numeric_limits<uint8_t>::max()];
    for (int b = 0; b < bonds; ++b)
        list[b] = AtomIndex(uint32_t(std::abs(int32_t(RecordIO::ReadI16(file)))), s, kLegacyLineAtomBond);
    SetBondList(atom, list, bonds);
    if (!s.isMolecule)
        file.SavedAtomIndices().push_back(index);
}

// One POLY entry, built on the centre atom's bonds; throws for a bad entry.
void ReadOldPolyhedron(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t number = file.ReadU16();
    // The centre must be an existing atom that belongs to a site, because the style is looked up
    // through that site further down.
    if (number == 0 || number > uint32_t(s.numAtoms) || s.atoms[number - 1].site < 0)
        throw CQNXFilePre5BadPolyhedron(kExceptionMessage, 0, kLinePolyBadCentre);
    const int32_t centre = number - 1;
    SavedPolyhedronRec saved;
    const uint8_t code = file.ReadByte();
    bool bad = false;
    if (code == kTetrahedronCode) {
        saved.faceCounts[0] = 4;
        // The four triangles of a tetrahedron, written as ligand positions: each leaves out one of
        // the four.
        saved.ligands = {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3};
    } else if (code == kTriangleCode) {
        saved.faceCounts[0] = 1;
        saved.ligands = {0, 1, 2};
    } else {
        size_t total = 0;
        for (int j = 0; j < 6; ++j) {
            // Slot j counts the faces with j + 3 corners, and each corner takes one ligand byte. A
            // cube has 6 in slot 1, so 6 * 4 = 24 bytes follow.
            saved.faceCounts[j] = file.ReadByte();
            total += size_t(saved.faceCounts[j]) * size_t(j + 3);
        }
        file.RequireAvailable(total);
        for (size_t k = 0; k < total; ++k) {
            const uint8_t ligand = file.ReadByte();
            // Ligands beyond the limit are still read, so that the next entry starts at the right
            // byte, but they make this entry bad.
            if (k < kMaxStoredLigands)
                saved.ligands.push_back(ligand);
            else
                bad = true;
        }
    }
    AtomRec& atom = s.atoms[centre];
    PolyhedronRec* poly = nullptr;
    if (!bad && atom.visible) {
        if (atom.site >= s.numSites)
            RecordIO::ThrowInvalid(kLinePolyCentreSite);
        saved.style = uint8_t(s.sites[atom.site].pstyl);
        // The new polyhedron is built before the old one is freed, so an exception from here
        // leaves the atom's pointer as this function found it.
        poly = RestoreSavedPolyhedron(&s, centre, saved);
        // The saved style is only a byte, in which -1 turns into 255; the site's own value is put
        // back here.
        if (poly)
            poly->style = s.sites[atom.site].pstyl;
    }
    // The entry decides: a bad one, or one on a hidden atom, leaves the atom without a polyhedron.
    FreePolyhedron(atom.polyPtr);
    atom.polyPtr = poly;
}

} // namespace

// ---- ATOM ----

void ReadOldAtoms(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t n = file.ReadU16();
    if (n > kMaxOldFormAtoms)
        throw CQNXFileTooManyAtoms(kExceptionMessage, 0, kLegacyLineTooManyAtoms);
    // The starting value of 1 serves molecules, which store no counts per site; for crystals each
    // element is replaced by the number read.
    std::vector<int> perSite(size_t(std::max(s.numSites, 0)), 1);
    int total = s.numSites;
    if (s.isMolecule) {
        // One atom per site, in site order.
        if (int(n) != s.numSites)
            RecordIO::ThrowInvalid(kLineAtomSites);
    } else {
        file.RequireAvailable(uint64_t(perSite.size()) * 2);
        total = 0;
        for (int& count : perSite) {
            count = file.ReadU16();
            total += count;
        }
        // The sum of the site counts, not n, sets the size of the array, so it is held to the
        // limit as well. With n = 10 and site counts of 4 and 8, 12 entries are read.
        if (total > kMaxOldFormAtoms)
            throw CQNXFileTooManyAtoms(kExceptionMessage, 0, kLegacyLineTooManyAtoms);
    }
    file.RequireAvailable(uint64_t(total) * kOldAtomEntryBytes);
    ReplaceAtomArray(&s, total);
    // A crystal takes this number from the RANG record instead.
    if (s.isMolecule)
        s.numAtomsInCell = s.numAtoms;
    file.SavedAtomIndices().clear();
    for (int site = 0; site < int(perSite.size()); ++site) {
        for (int k = 0; k < perSite[size_t(site)]; ++k)
            ReadOldAtomEntry(file, s, site);
    }
    // A crystal has as many entries as array slots, so an atom named twice would mean that another
    // slot was left unfilled.
    RecordIO::RefuseRepeatedIndices(file.SavedAtomIndices(), kLegacyLineRepeatedAtom);
}

// ---- AUNI ----

void ReadOldSites(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t n = file.ReadU16();
    // 11 bytes is the least an entry takes besides its occupants: sphere 1, label 6, CN 1, pstyl
    // 1, atomStyle 1 and visible 1. A crystal's coordinates and atom numbers come on top.
    file.RequireAvailable(uint64_t(n) * kOldSiteEntryBytes);
    ReplaceSiteArray(&s, n);
    for (int i = 0; i < s.numSites; ++i) {
        SiteRec& site = s.sites[i];
        ReadSiteOccupants(file, site, i, QNTypes::CQNElement()); // the older form leaves such a site empty
        site.sphere = int32_t(file.ReadByte()) - 1;
        QString label;
        file.ReadMacRomanString(kOldLabelBytes, label);
        site.label = label;
        site.CN = file.ReadByte();
        site.pstyl = int32_t(file.ReadByte()) - 1; // 0: no polyhedron (-1), as in the current form, not style 0
        site.atomStyle = file.ReadByte();
        // A molecule stores none of these fields. Its atom i stands on site i, which ReadOldAtoms
        // relies on when it insists on one atom per site.
        if (s.isMolecule) {
            site.firstAtom = i;
            site.lastAtom = i;
            site.numInCell = 1;
        } else {
            for (float& v : site.fract)
                v = RecordIO::ReadModelFloat(file, kLegacyLineValue);
            site.firstAtom = int32_t(file.ReadU16()) - 1;
            site.lastAtom = int32_t(file.ReadU16()) - 1;
            site.numInCell = file.ReadU16();
        }
        site.visible = file.ReadByte() != 0 ? 1 : 0;
    }
}

// ---- SPHE and BONS ----

void ReadOldSpheres(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t n = file.ReadU16();
    file.RequireAvailable(uint64_t(n) * kOldSphereBytes);
    ReadSphereEntries(file, s, n);
}

void ReadOldBondSpecs(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t n = file.ReadU16();
    // The byte check covers kMaxBondSpecs entries at most, while the shared reader receives the
    // count as stored.
    file.RequireAvailable(uint64_t(std::min<int>(n, StructureRec::kMaxBondSpecs)) * kOldBondSpecBytes);
    ReadBondSpecEntries(file, s, n);
}

// ---- CATM ----

void ReadOldAtomSpheres(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t n = file.ReadU16();
    file.RequireAvailable(uint64_t(n) * 3);
    for (uint16_t i = 0; i < n; ++i) {
        const int32_t index = AtomIndex(file.ReadU16(), s, kLineCatmAtom);
        // Replaces the sphere that the atom's own entry gave, so this record has to be read after
        // the atoms. Each entry takes 3 bytes, two for the atom number and one for the sphere.
        s.atoms[index].sphere = int32_t(file.ReadByte()) - 1;
    }
}

// ---- POLY ----

void ReadOldPolyhedra(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t n = file.ReadU16();
    // An empty record is accepted even in a document without sites or atoms, so this test comes
    // before the two below.
    if (n == 0)
        return;
    if (s.numSites <= 0 || !s.sites)
        RecordIO::ThrowInvalid(kLinePolyNoSites);
    if (s.numAtoms <= 0 || !s.atoms)
        RecordIO::ThrowInvalid(kLinePolyNoAtoms);
    // Missing sites or atoms, tested above, throw to the caller; trouble inside an entry ends in a
    // warning. Entries vary in length, so after a bad one the start of the next is unknown and the
    // loop is not resumed. Polyhedra already built stay on their atoms.
    try {
        for (uint16_t e = 0; e < n; ++e)
            ReadOldPolyhedron(file, s);
    } catch (CFrameworkException* e) {
        // Framework exceptions are thrown as heap pointers and belong to whoever catches them.
        delete e;
        file.Warn(kLegacyWarnInvalidPolyhedra);
    } catch (...) {
        // Whatever stops an entry, bad data or too little memory, costs the rest of the record, never the document.
        file.Warn(kLegacyWarnInvalidPolyhedra);
    }
}

// ---- ERRS ----

void ReadOldUncertainties(CQNCrystalFile& file, StructureRec& s)
{
    for (float& v : s.cellSU)
        v = RecordIO::ReadModelFloat(file, kLegacyLineValue);
    const uint16_t n = file.ReadU16();
    // The record may cover fewer sites than the structure has but not more. The first n sites get
    // values of three floats, 12 bytes each, and the others are left as they are.
    if (n > std::max(s.numSites, 0) || (n > 0 && !s.sites))
        RecordIO::ThrowInvalid(kLineErrsSites);
    file.RequireAvailable(uint64_t(n) * 12);
    for (int i = 0; i < n; ++i) {
        for (float& v : s.sites[i].fractSU)
            v = RecordIO::ReadModelFloat(file, kLegacyLineValue);
    }
    s.hasCoordSU = 1;
}

// ---- RANG ----

void ReadOldRange(CQNCrystalFile& file, StructureRec& s)
{
    for (float& v : s.range)
        v = RecordIO::ReadModelFloat(file, kLegacyLineValue);
    s.numAtomsInCell = file.ReadU16();
    // Two more 16-bit values are read and dropped.
    file.ReadU16();
    file.ReadU16();
}

// ---- CBON ----

void PassOverOldCustomBonds(CQNCrystalFile&, StructureRec&)
{
    // Its entries name two elements where a custom bond joins two atoms: taken as atom numbers they would join
    // atoms nobody chose, or none at all. The walk of the records goes on at the next record.
}

// ---- AVEC ----

void ReadOldVectors(CQNCrystalFile& file, StructureRec& s)
{
    const uint16_t n = file.ReadU16();
    if (n > 0 && (s.numAtoms <= 0 || !s.atoms))
        RecordIO::ThrowInvalid(kLineVectorsNoAtoms);
    file.RequireAvailable(uint64_t(n) * kOldVectorBytes);
    // Runs for a count of 0 too, so an empty record leaves the structure with an empty vector
    // array.
    ReplaceVectorArray(&s, n);
    for (int i = 0; i < n; ++i) {
        VectorRec& vector = s.vectors[i];
        const int32_t atom = AtomIndex(file.ReadU16(), s, kLineVectorAtom);
        vector.atom = atom;
        vector.color = file.ReadColour();
        for (float& v : vector.UVW)
            v = RecordIO::ReadModelFloat(file, kLegacyLineValue);
        vector.selected = file.ReadBool() ? 1 : 0;
        const uint8_t style = file.ReadByte();
        // Only styles 1 and 2 are kept; another value, such as 0 or 7, becomes 1.
        vector.style = (style == 1 || style == 2) ? style : 1;
        // Marks the atom as carrying vectors. Several entries may name the same atom, so a repeat
        // is no error here.
        s.atoms[atom].hasVectors = 1;
    }
}

} // namespace NativeRecords

std::span<const RecordReaderEntry> LegacyRecordReaders()
{
    using namespace NativeRecords;
    // The returned span only points at the rows, so the table must be static to outlive the call.
    // Row order does not express what depends on what: ATOM stands before AUNI, although
    // ReadOldAtoms needs the sites.
    static constexpr RecordReaderEntry kReaders[] = {
        {kATOM, ReadOldAtoms},
        {kAUNI, ReadOldSites},
        {kSPHE, ReadOldSpheres},
        {kBONS, ReadOldBondSpecs},
        {kCBON, PassOverOldCustomBonds},
        {kCATM, ReadOldAtomSpheres},
        {kPOLY, ReadOldPolyhedra},
        {kERRS, ReadOldUncertainties},
        {kRANG, ReadOldRange},
        {kAVEC, ReadOldVectors},
    };
    return kReaders;
}
