#pragma once

// The older forms of the structure records, which the reader still accepts and the writer never writes: the
// same data as their current forms with 16-bit counts, atoms numbered from 1 and narrower fields. Every atom
// and site number they give is checked against the structure read so far; one outside it refuses the document
// (CQNXFileInvalid), except inside POLY, whose bad entries end that record with a warning.
#include "files/crystal_file.h"

#include <span>

namespace NativeRecords {

inline constexpr uint32_t kATOM = FourCC("ATOM");
inline constexpr uint32_t kAUNI = FourCC("AUNI");
inline constexpr uint32_t kSPHE = FourCC("SPHE");
inline constexpr uint32_t kBONS = FourCC("BONS");
inline constexpr uint32_t kCBON = FourCC("CBON");
inline constexpr uint32_t kCATM = FourCC("CATM");
inline constexpr uint32_t kPOLY = FourCC("POLY");
inline constexpr uint32_t kERRS = FourCC("ERRS");
inline constexpr uint32_t kRANG = FourCC("RANG");
inline constexpr uint32_t kAVEC = FourCC("AVEC");

// The most atoms the older atom record can describe.
inline constexpr int kMaxOldFormAtoms = 20000;

void ReadOldAtoms(CQNCrystalFile& file, StructureRec& s);
void ReadOldSites(CQNCrystalFile& file, StructureRec& s);
void ReadOldSpheres(CQNCrystalFile& file, StructureRec& s);
void ReadOldBondSpecs(CQNCrystalFile& file, StructureRec& s);
// CBON is known and passed over: its entries name elements where custom bonds need atoms.
void PassOverOldCustomBonds(CQNCrystalFile& file, StructureRec& s);
void ReadOldAtomSpheres(CQNCrystalFile& file, StructureRec& s);
void ReadOldPolyhedra(CQNCrystalFile& file, StructureRec& s);
void ReadOldUncertainties(CQNCrystalFile& file, StructureRec& s);
void ReadOldRange(CQNCrystalFile& file, StructureRec& s);
void ReadOldVectors(CQNCrystalFile& file, StructureRec& s);

} // namespace NativeRecords

std::span<const RecordReaderEntry> LegacyRecordReaders();
