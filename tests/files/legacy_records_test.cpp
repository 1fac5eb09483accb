// The older forms of the structure records: what each reads into the structure, the 1-based numbers it
// checks, and the polyhedra that a bad entry stops without refusing the document.
#include "files/document_test_support.h"
#include "files/legacy_file_exceptions.h"
#include "files/legacy_records.h"
#include "model/failing_allocations.h"

#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

using namespace NativeRecords;
using filetest::TempFolder;

namespace {

using Payload = std::function<void(CQNCrystalFile&)>;
using Reader = void (*)(CQNCrystalFile&, StructureRec&);

// Writes a document holding one record and runs a reader on its payload against `s`; returns the warnings.
int ReadOneRecord(
    uint32_t tag, const Payload& payload, Reader reader, StructureRec& s, std::vector<int32_t>* savedIndices = nullptr)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("old.qnmf"));
    {
        // Writer and reader are separate objects, so what the reader sees has gone through the
        // file; the scope ends the first before the second opens it.
        CQNCrystalFile file(2);
        EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        file.WriteHeader(CQNCrystalFileBase::kMagicMolecule);
        file.BeginRecord(tag);
        payload(file);
        file.WriteFileMap();
        file.Close();
    }
    CQNCrystalFile file(2);
    EXPECT_TRUE(file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary));
    uint64_t offset = 0;
    EXPECT_TRUE(file.FindRecord(tag, &offset, nullptr));
    // The readers expect to stand on the payload, four bytes past the offset that FindRecord
    // gives. What a reader throws passes through to the caller.
    file.Seek(int64_t(offset) + 4, CFile::begin);
    reader(file, s);
    if (savedIndices)
        *savedIndices = file.SavedAtomIndices();
    return file.WarningCount();
}

void AddSites(StructureRec& s, int count)
{
    for (int i = 0; i < count; ++i)
        doctest::AddSite(s, "C1", "C", 0, 0, 0, 0);
}

// Gives the structure an atom array without reading a record, for records that refer to atoms by
// number. The count is taken from made, which NewAtomArray fills in, rather than from the request.
void MakeAtoms(StructureRec& s, int count)
{
    int made = 0;
    s.atoms = NewAtomArray(count, 0, 0, 0, made);
    s.numAtoms = made;
}

// One ATOM entry.
void WriteOldAtom(
    CQNCrystalFile& f, uint16_t number, uint8_t visible, std::initializer_list<int16_t> bonds, float x = 0.25f)
{
    // Numbers on disk count from 1 and those in the structure from 0: the sphere byte 2 stands for
    // index 1. Two coordinates are fixed, while x can be chosen so that a test can recognise an
    // entry.
    f.WriteU16(number);
    f.WriteByte(visible);
    f.WriteByte(2); // sphere 1
    f.WriteFloat(x);
    f.WriteFloat(0.5f);
    f.WriteFloat(1.0f);
    f.WriteByte(uint8_t(bonds.size()));
    f.WriteByte(3); // label and selected
    // The cast keeps the bits of a negative number: -3 is written as 65533.
    for (const int16_t b : bonds)
        f.WriteU16(uint16_t(b));
}

} // namespace

TEST(OlderRecords, MoleculeAtomsFromTheOldAtomRecord)
{
    StructureRec s;
    s.isMolecule = 1;
    AddSites(s, 3);
    // Sets the diagonal, at 0, 4 and 8, to 2, so view coordinates are twice the stored ones: x
    // 0.25 becomes 0.5 and z 1.0 becomes 2.0.
    for (int i = 0; i < 9; ++i)
        s.orientation[i] = (i % 4 == 0) ? 2.0f : 0.0f;
    ReadOneRecord(
        kATOM,
        [](CQNCrystalFile& f) {
            f.WriteU16(3);
            WriteOldAtom(f, 1, 1, {2, -3});
            WriteOldAtom(f, 2, 0xFF, {});
            WriteOldAtom(f, 3, 0, {-1});
        },
        ReadOldAtoms, s);
    ASSERT_EQ(s.numAtoms, 3);
    EXPECT_EQ(s.numAtomsInCell, 3);
    const AtomRec& first = s.atoms[0];
    EXPECT_EQ(first.visible, 1);
    // In a molecule each atom is its own site, so atom number 1 gets site 0.
    EXPECT_EQ(first.site, 0);
    EXPECT_EQ(first.sphere, 1);
    EXPECT_EQ(first.selected, 1);
    EXPECT_EQ(first.labelShown, 1);
    ASSERT_EQ(first.numBonds, 2);
    // Bonds 2 and -3 become indices 1 and 2: the sign is dropped and one is taken off.
    EXPECT_EQ(first.bonds[0], 1);
    EXPECT_EQ(first.bonds[1], 2);
    EXPECT_FLOAT_EQ(first.view[0], 0.5f);
    EXPECT_FLOAT_EQ(first.view[2], 2.0f);
    EXPECT_EQ(s.atoms[1].visible, 0); // 0xFF is -1 as a signed byte
    EXPECT_EQ(s.atoms[1].numBonds, 0);
    // No bonds means a null array, so numBonds has to be looked at before bonds.
    EXPECT_EQ(s.atoms[1].bonds, nullptr);
    EXPECT_EQ(s.atoms[2].site, 2);
    EXPECT_EQ(s.atoms[2].bonds[0], 0);
}

TEST(OlderRecords, CrystalAtomsFollowTheSitesCounts)
{
    StructureRec s;
    // isMolecule stays 0, which selects the crystal form: it has one count per site after the
    // total, where a molecule's record goes straight on to the entries.
    AddSites(s, 2);
    std::vector<int32_t> saved;
    ReadOneRecord(
        kATOM,
        [](CQNCrystalFile& f) {
            // Three atoms in all, then 2 for the first site and 1 for the second: atoms 1 and 2
            // belong to site 0, atom 3 to site 1.
            f.WriteU16(3);
            f.WriteU16(2);
            f.WriteU16(1);
            // Entries come in the order 2, 1, 3, each with its own x, so that placing by number
            // and placing by order give different results.
            WriteOldAtom(f, 2, 1, {3}, 0.1f);
            WriteOldAtom(f, 1, 1, {}, 0.2f);
            WriteOldAtom(f, 3, 1, {2}, 0.3f);
        },
        ReadOldAtoms, s, &saved);
    ASSERT_EQ(s.numAtoms, 3);
    EXPECT_EQ(s.atoms[0].site, 0);
    EXPECT_FLOAT_EQ(s.atoms[0].fract[0], 0.2f);
    EXPECT_EQ(s.atoms[1].site, 0);
    EXPECT_EQ(s.atoms[2].site, 1);
    EXPECT_EQ(s.atoms[2].bonds[0], 1);
    // One index per entry in file order: the first entry went to 1, the second to 0, the third to
    // 2.
    EXPECT_EQ(saved, (std::vector<int32_t>{1, 0, 2}));
}

TEST(OlderRecords, AtomsOutsideTheStructureAreRefused)
{
    struct Case {
        const char* name;
        bool molecule;
        Payload payload;
        bool tooMany;
    };
    const Case cases[] = {
        {"20001 atoms", true, [](CQNCrystalFile& f) { f.WriteU16(20001); }, true},
        {"site counts beyond 20000", false,
            [](CQNCrystalFile& f) {
                f.WriteU16(3);
                // 20000 + 1 passes the limit although the leading count is only 3, so the sum has
                // to be checked too.
                f.WriteU16(20000);
                f.WriteU16(1);
            },
            true},
        {"a molecule with more atoms than sites", true, [](CQNCrystalFile& f) { f.WriteU16(3); }, false},
        {"atom number 0", true,
            [](CQNCrystalFile& f) {
                f.WriteU16(2);
                WriteOldAtom(f, 0, 1, {});
            },
            false},
        {"atom number beyond the atoms", true,
            [](CQNCrystalFile& f) {
                f.WriteU16(2);
                WriteOldAtom(f, 3, 1, {});
            },
            false},
        {"coordinate beyond the model's reach", true,
            [](CQNCrystalFile& f) {
                f.WriteU16(2);
                WriteOldAtom(f, 1, 1, {}, 3.6e15f);
            },
            false},
        {"bond to a missing atom", true,
            [](CQNCrystalFile& f) {
                f.WriteU16(2);
                // Without its sign this names atom 7, and there are two.
                WriteOldAtom(f, 1, 1, {-7});
            },
            false},
    };
    for (const Case& c : cases) {
        StructureRec s;
        s.isMolecule = c.molecule ? 1 : 0;
        AddSites(s, 2);
        if (c.tooMany)
            EXPECT_THROW(ReadOneRecord(kATOM, c.payload, ReadOldAtoms, s), CQNXFileTooManyAtoms) << c.name;
        else
            EXPECT_THROW(ReadOneRecord(kATOM, c.payload, ReadOldAtoms, s), CQNXFileInvalid) << c.name;
    }
}

TEST(OlderRecords, SitesOfTheOldForm)
{
    StructureRec s;
    const int warnings = ReadOneRecord(
        kAUNI,
        [](CQNCrystalFile& f) {
            f.WriteU16(2);
            // Four occupants, each an element code followed by its occupancy; with 0 occupants the
            // record goes straight on to the sphere byte.
            f.WriteByte(4);
            for (const char* e : {"Fe", "Ni", "Co", "Cu"}) {
                f.WriteU16(QNTypes::CQNElement(QString::fromLatin1(e)).Code());
                f.WriteFloat(0.25f);
            }
            f.WriteByte(3);
            // Labels fill six bytes, here with zero bytes after the text and in the second site
            // with blanks. The blank inside the text is removed as well, giving Fe1.
            f.WriteBytes(6, "Fe 1\0\0");
            // These three bytes go to CN, pstyl and atomStyle. Only pstyl is shifted: 5 becomes 4,
            // while 6 and 2 are kept.
            f.WriteByte(6);
            f.WriteByte(5);
            f.WriteByte(2);
            for (const float v : {0.1f, 0.2f, 0.3f})
                f.WriteFloat(v);
            // First and last atom count from 1 and become 0 and 3; the number in the cell, 4, is
            // kept as it is.
            f.WriteU16(1);
            f.WriteU16(4);
            f.WriteU16(4);
            f.WriteByte(1);

            f.WriteByte(0); // no occupant
            f.WriteByte(0);
            f.WriteBytes(6, "O2    ");
            f.WriteByte(0);
            f.WriteByte(0);
            f.WriteByte(0);
            for (int i = 0; i < 3; ++i)
                f.WriteFloat(0.5f);
            f.WriteU16(5);
            f.WriteU16(5);
            f.WriteU16(1);
            f.WriteByte(0);
        },
        ReadOldSites, s);
    EXPECT_EQ(warnings, 1);
    ASSERT_EQ(s.numSites, 2);
    const SiteRec& iron = s.sites[0];
    EXPECT_EQ(iron.elements[2].Code(), QNTypes::CQNElement(QStringLiteral("Co")).Code());
    EXPECT_FLOAT_EQ(iron.occupancies[2], 0.25f);
    EXPECT_EQ(iron.sphere, 2);
    EXPECT_EQ(iron.label.GetText(), QStringLiteral("Fe1"));
    EXPECT_EQ(iron.CN, 6);
    EXPECT_EQ(iron.pstyl, 4);
    EXPECT_EQ(iron.atomStyle, 2);
    EXPECT_FLOAT_EQ(iron.fract[2], 0.3f);
    EXPECT_EQ(iron.firstAtom, 0);
    EXPECT_EQ(iron.lastAtom, 3);
    EXPECT_EQ(iron.numInCell, 4);
    EXPECT_EQ(iron.visible, 1);
    const SiteRec& empty = s.sites[1];
    // A site without occupants gets element code 0 with occupancy 1.
    EXPECT_EQ(empty.elements[0].Code(), 0);
    EXPECT_FLOAT_EQ(empty.occupancies[0], 1.0f);
    EXPECT_EQ(empty.label.GetText(), QStringLiteral("O2"));
    // A stored 0 means none and becomes -1, by the same subtraction that turns the iron site's 3
    // into 2.
    EXPECT_EQ(empty.sphere, -1);
    EXPECT_EQ(empty.pstyl, -1);
    EXPECT_EQ(empty.visible, 0);
}

TEST(OlderRecords, SpheresBondSpecificationsRangeAndUncertainties)
{
    StructureRec s;
    const int warnings = ReadOneRecord(
        kBONS,
        [](CQNCrystalFile& f) {
            // Twenty more than the structure takes: the first 100 are kept, and the excess gives
            // one warning, not twenty.
            f.WriteU16(120);
            for (int i = 0; i < 120; ++i) {
                f.WriteU16(0x4300);
                f.WriteU16(0x4300);
                f.WriteFloat(1.0f);
                f.WriteFloat(float(i));
                f.WriteU16(2);
                f.WriteColour(QNGraphics::CColor(0xFF000000u));
                f.WriteColour(QNGraphics::CColor(0xFF000000u));
                f.WriteU16(0);
            }
        },
        ReadOldBondSpecs, s);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(s.numBondSpecs, 100);
    EXPECT_FLOAT_EQ(s.bondSpecs[99].Bmax, 99.0f);

    ReadOneRecord(
        kSPHE,
        [](CQNCrystalFile& f) {
            f.WriteU16(1);
            f.WriteU16(QNTypes::CQNElement(QStringLiteral("Na")).Code());
            f.WriteByte(3);
            f.WriteFloat(1.02f);
            f.WriteColour(QNGraphics::CColor(0xFF102030u));
        },
        ReadOldSpheres, s);
    ASSERT_EQ(s.numSpheres, 1);
    EXPECT_FLOAT_EQ(s.spheres[0].radius, 1.02f);
    EXPECT_EQ(s.spheres[0].style, 3);

    ReadOneRecord(
        kRANG,
        [](CQNCrystalFile& f) {
            for (const float v : {-0.5f, 1.5f, 0.f, 1.f, 0.f, 2.f})
                f.WriteFloat(v);
            f.WriteU16(24);
            f.WriteU16(7);
            f.WriteU16(7);
        },
        ReadOldRange, s);
    EXPECT_FLOAT_EQ(s.range[0], -0.5f);
    EXPECT_FLOAT_EQ(s.range[5], 2.0f);
    EXPECT_EQ(s.numAtomsInCell, 24);

    AddSites(s, 2);
    // Makes a payload for n sites: six cell values, the count, then three values per site. n is
    // captured by value because the payload runs after this call has returned.
    auto uncertainties = [](uint16_t n) {
        return [n](CQNCrystalFile& f) {
            for (int i = 0; i < 6; ++i)
                f.WriteFloat(0.01f);
            f.WriteU16(n);
            for (int i = 0; i < 3 * n; ++i)
                f.WriteFloat(0.002f);
        };
    };
    ReadOneRecord(kERRS, uncertainties(2), ReadOldUncertainties, s);
    EXPECT_EQ(s.hasCoordSU, 1);
    EXPECT_FLOAT_EQ(s.sites[1].fractSU[2], 0.002f);
    EXPECT_FLOAT_EQ(s.cellSU[5], 0.01f);
    // Three sets for two sites are refused rather than cut, unlike the bond specifications above.
    EXPECT_THROW(ReadOneRecord(kERRS, uncertainties(3), ReadOldUncertainties, s), CQNXFileInvalid);
}

TEST(OlderRecords, AtomSpheresAndVectorsNameExistingAtoms)
{
    StructureRec s;
    s.isMolecule = 1;
    AddSites(s, 3);
    MakeAtoms(s, 3);
    ReadOneRecord(
        kCATM,
        [](CQNCrystalFile& f) {
            f.WriteU16(1);
            f.WriteU16(3);
            f.WriteByte(5);
        },
        ReadOldAtomSpheres, s);
    EXPECT_EQ(s.atoms[2].sphere, 4);

    auto vectors = [](uint16_t atom, uint8_t style) {
        return [atom, style](CQNCrystalFile& f) {
            f.WriteU16(1);
            f.WriteU16(atom);
            f.WriteColour(QNGraphics::CColor(0xFF00FF00u));
            for (const float v : {1.f, 0.f, 0.f})
                f.WriteFloat(v);
            f.WriteBool(true);
            f.WriteByte(style);
        };
    };
    ReadOneRecord(kAVEC, vectors(2, 7), ReadOldVectors, s);
    ASSERT_EQ(s.numVectors, 1);
    EXPECT_EQ(s.vectors[0].atom, 1);
    // Style 7 is not accepted and falls back to 1, while the 2 written below is kept.
    EXPECT_EQ(s.vectors[0].style, 1);
    EXPECT_EQ(s.vectors[0].selected, 1);
    EXPECT_EQ(s.atoms[1].hasVectors, 1);
    // Reading again replaces the vectors instead of adding to them: index 0 now has the new style.
    ReadOneRecord(kAVEC, vectors(2, 2), ReadOldVectors, s);
    EXPECT_EQ(s.vectors[0].style, 2);

    // Held as functions so that each read happens inside EXPECT_THROW. The numbers 4 and 0 lie
    // outside atoms 1 to 3.
    const std::function<void()> refused[] = {
        [&] { ReadOneRecord(kAVEC, vectors(4, 1), ReadOldVectors, s); },
        [&] { ReadOneRecord(kAVEC, vectors(0, 1), ReadOldVectors, s); },
        [&] {
            ReadOneRecord(
                kCATM,
                [](CQNCrystalFile& f) {
                    f.WriteU16(1);
                    f.WriteU16(4);
                    f.WriteByte(1);
                },
                ReadOldAtomSpheres, s);
        },
        [&] {
            StructureRec noAtoms;
            ReadOneRecord(kAVEC, vectors(1, 1), ReadOldVectors, noAtoms);
        },
    };
    for (const auto& read : refused)
        EXPECT_THROW(read(), CQNXFileInvalid);
}

TEST(OlderRecords, PolyhedraByLigandNumbers)
{
    StructureRec s;
    s.isMolecule = 1;
    AddSites(s, 5);
    // The polyhedron takes its style from the site of its central atom, which is why the atoms get
    // their sites before the read.
    s.sites[0].pstyl = 3;
    MakeAtoms(s, 5);
    for (int i = 0; i < 5; ++i)
        s.atoms[i].site = i;
    for (const int j : {4, 3, 2, 1})
        AddBondToAtom(s.atoms[0], j);
    const int warnings = ReadOneRecord(
        kPOLY,
        [](CQNCrystalFile& f) {
            // Atom 1 gives a polyhedron, number 9 exceeds the five atoms and stops the reading
            // with one warning, and the entry for atom 2 is not reached. What was built before the
            // stop is kept.
            f.WriteU16(3);
            f.WriteU16(1);
            f.WriteByte(252);
            f.WriteU16(9); // no such atom: ends the record
            f.WriteByte(255);
            f.WriteU16(2);
            f.WriteByte(255);
        },
        ReadOldPolyhedra, s);
    EXPECT_EQ(warnings, 1);
    const PolyhedronRec* poly = s.atoms[0].polyPtr;
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->nFaces, 4);
    EXPECT_EQ(poly->style, 3);
    std::vector<int32_t> vertices = GetPolyhedronVertices(poly);
    std::sort(vertices.begin(), vertices.end());
    EXPECT_EQ(vertices, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(s.atoms[1].polyPtr, nullptr);

    // A general entry whose faces name more ligands than the atom has gives no polyhedron, and no warning.
    StructureRec t;
    t.isMolecule = 1;
    AddSites(t, 2);
    MakeAtoms(t, 2);
    t.atoms[0].site = 0;
    AddBondToAtom(t.atoms[0], 1);
    EXPECT_EQ(ReadOneRecord(
                  kPOLY,
                  [](CQNCrystalFile& f) {
                      f.WriteU16(1);
                      f.WriteU16(1);
                      f.WriteByte(0);
                      // The first count announces one face, whose three ligand numbers follow the
                      // six counts. The atom has a single bond, so the face cannot be made and the
                      // atom stays without a polyhedron.
                      for (const uint8_t count : {1, 0, 0, 0, 0, 0})
                          f.WriteByte(count);
                      for (const uint8_t ligand : {0, 1, 2})
                          f.WriteByte(ligand);
                  },
                  ReadOldPolyhedra, t),
        0);
    EXPECT_EQ(t.atoms[0].polyPtr, nullptr);

    // With no atoms at all the record itself is refused, where a single bad number above costs
    // only a warning.
    StructureRec bare;
    EXPECT_THROW(ReadOneRecord(
                     kPOLY, [](CQNCrystalFile& f) { f.WriteU16(1); }, ReadOldPolyhedra, bare),
        CQNXFileInvalid);
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// Reader is a plain function pointer and cannot carry captures, so the test and its reader
// exchange the setting and the two results through these globals.
int gPolyhedraSkipped = 0;
bool gPolyhedraFailed = false;
bool gPolyhedraEscaped = false;

// Reads POLY with the allocation after gPolyhedraSkipped others failing.
void ReadPolyhedraShortOfMemory(CQNCrystalFile& file, StructureRec& s)
{
    gPolyhedraEscaped = false;
    // Armed only around the read, so the allocations for writing and opening the file in
    // ReadOneRecord are not counted.
    FailAllocationAfter(gPolyhedraSkipped);
    try {
        ReadOldPolyhedra(file, s);
    } catch (...) {
        gPolyhedraEscaped = true;
    }
    // Reached even after a throw, because everything is caught above; otherwise a failure still
    // armed could hit the test's own allocations.
    gPolyhedraFailed = StopFailingAllocations();
}

// Running out of memory while an entry is built costs that entry, never the document.
TEST(OlderRecords, AnEntryThatRunsOutOfMemoryIsDroppedInsideTheRecord)
{
    bool completed = false;
    int failures = 0;
    // Each round lets one more allocation succeed before the failing one, from 0 on, until a round
    // gets through without a failure. The limit of 10000 ends the loop if that never happens.
    for (gPolyhedraSkipped = 0; !completed && gPolyhedraSkipped < 10000; ++gPolyhedraSkipped) {
        StructureRec s;
        s.isMolecule = 1;
        AddSites(s, 5);
        MakeAtoms(s, 5);
        for (int i = 0; i < 5; ++i)
            s.atoms[i].site = i;
        for (const int j : {4, 3, 2, 1})
            AddBondToAtom(s.atoms[0], j);
        const int warnings = ReadOneRecord(
            kPOLY,
            [](CQNCrystalFile& f) {
                f.WriteU16(1);
                f.WriteU16(1);
                f.WriteByte(252);
            },
            ReadPolyhedraShortOfMemory, s);
        EXPECT_FALSE(gPolyhedraEscaped) << gPolyhedraSkipped;
        if (gPolyhedraFailed) {
            ++failures;
            EXPECT_EQ(warnings, 1);
            EXPECT_EQ(s.atoms[0].polyPtr, nullptr);
        } else {
            completed = true;
            EXPECT_EQ(warnings, 0);
            EXPECT_NE(s.atoms[0].polyPtr, nullptr);
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GE(failures, 1);
}
#endif

TEST(OlderRecords, ReaderAcceptsADocumentOfOlderRecords)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("older.qnmf"));
    {
        CQNCrystalFile file(2);
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        file.WriteHeader(CQNCrystalFileBase::kMagicMolecule);
        file.BeginRecord(kSPHE);
        // WriteOldAtom gives its atoms sphere number 2, so the document holds two spheres even
        // though both are alike.
        file.WriteU16(2);
        for (int i = 0; i < 2; ++i) {
            file.WriteU16(QNTypes::CQNElement(QStringLiteral("C")).Code());
            file.WriteByte(1);
            file.WriteFloat(0.7f);
            file.WriteColour(QNGraphics::CColor(0xFF333333u));
        }
        file.BeginRecord(kAUNI);
        file.WriteU16(2);
        for (const char* label : {"C1\0\0\0\0", "C2\0\0\0\0"}) {
            file.WriteByte(1);
            file.WriteU16(QNTypes::CQNElement(QStringLiteral("C")).Code());
            file.WriteFloat(1.0f);
            file.WriteByte(1);
            file.WriteBytes(6, label);
            // The molecule form of a site has no coordinates and no atom numbers: the three bytes
            // after the label are followed at once by the visible byte.
            file.WriteByte(1);
            file.WriteByte(0);
            file.WriteByte(0);
            file.WriteByte(1);
        }
        file.BeginRecord(kATOM);
        file.WriteU16(2);
        WriteOldAtom(file, 1, 1, {2}, 0.0f);
        WriteOldAtom(file, 2, 1, {1}, 1.4f);
        file.BeginRecord(kAVEC);
        file.WriteU16(0);
        file.WriteFileMap();
        file.Close();
    }
    StructureRec read;
    // Goes through the whole document reader, so the older tags have to reach their readers and
    // the references between the records have to hold.
    ASSERT_NO_THROW(doctest::ReadDocumentFile(path, read, 2));
    EXPECT_EQ(read.isMolecule, 1);
    ASSERT_EQ(read.numSites, 2);
    EXPECT_EQ(read.sites[1].label.GetText(), QStringLiteral("C2"));
    ASSERT_EQ(read.numAtoms, 2);
    EXPECT_EQ(read.atoms[1].site, 1);
}
