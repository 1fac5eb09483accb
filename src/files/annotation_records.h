#pragma once

// The records of a native document that carry what it holds beside the model: annotations (TBXU, the exact text
// sizes of its entries in TBXS, and the older TBOX), the notes as rich text (NOTR, and the older NRTF) and plain text
// (NOTU, and the older NOTE; NOTF is passed over), and the file information of older files (PREV). Each writer begins
// its own record; each reader starts just after the tag.
#include "files/crystal_file.h"

#include <span>

struct StructureRec;

namespace NativeRecords {

inline constexpr uint32_t kTBXU = FourCC("TBXU");
inline constexpr uint32_t kTBOX = FourCC("TBOX");
inline constexpr uint32_t kTBXS = FourCC("TBXS");
inline constexpr uint32_t kNOTR = FourCC("NOTR");
inline constexpr uint32_t kNRTF = FourCC("NRTF");
inline constexpr uint32_t kNOTU = FourCC("NOTU");
inline constexpr uint32_t kNOTE = FourCC("NOTE");
inline constexpr uint32_t kNOTF = FourCC("NOTF");
inline constexpr uint32_t kPREV = FourCC("PREV");

// Annotation lists hold at most this many entries in a document.
inline constexpr int kMaxStoredAnnotations = 65535;

// Written when the structure has annotations.
void WriteAnnotations(CQNCrystalFile& file, const StructureRec& s);
void ReadAnnotations(CQNCrystalFile& file, StructureRec& s);
// The text sizes of the TBXU entries in points, as the user gave them, beside the whole pixels TBXU holds; readers
// that do not know the record pass over it. Written right after TBXU, with as many entries. A size is taken only
// when it gives the pixels TBXU stored for its entry, so it can refine the stored size but never contradict it.
void WriteAnnotationSizes(CQNCrystalFile& file, const StructureRec& s);
void ReadAnnotationSizes(CQNCrystalFile& file, StructureRec& s);
// Ignored once TBXU was read.
void ReadOldAnnotations(CQNCrystalFile& file, StructureRec& s);
// Written when the rich-text notes are not empty; the 8-bit form is Mac Roman.
void WriteRichNotes(CQNCrystalFile& file, const StructureRec& s);
void ReadRichNotes(CQNCrystalFile& file, StructureRec& s);
void ReadUnicodeRichNotes(CQNCrystalFile& file, StructureRec& s);
// Written when the plain notes are not empty.
void WritePlainNotes(CQNCrystalFile& file, const StructureRec& s);
void ReadPlainNotes(CQNCrystalFile& file, StructureRec& s);
void ReadOldPlainNotes(CQNCrystalFile& file, StructureRec& s);
void SkipSizedRecord(CQNCrystalFile& file, StructureRec& s);
void ReadFileInformation(CQNCrystalFile& file, StructureRec& s);

// The writer's steps for annotations and notes, each under its own condition.
void WriteAnnotationAndNoteRecords(CQNCrystalFile& file, const StructureRec& s);

// Alignment of a text box as stored: 1 none, 2 centred (style bit 0x200), 3 right-aligned (0x100, which wins).
int AlignmentCode(int32_t textStyle);
// Text sizes are stored in screen pixels, whole and rounded half away from zero.
int16_t PointsToStoredPixels(float points);
float StoredPixelsToPoints(int16_t pixels);

} // namespace NativeRecords

std::span<const RecordReaderEntry> AnnotationRecordReaders();
