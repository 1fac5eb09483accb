#pragma once

// Field helpers shared by the record encoders and decoders.
#include "core/element.h"
#include "files/document_exceptions.h"
#include "files/qn_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace RecordIO {

inline int32_t ReadI32(CQNFile& file)
{
    return int32_t(file.ReadU32());
}

inline int16_t ReadI16(CQNFile& file)
{
    return int16_t(file.ReadU16());
}

// A u32 count of entries that each take at least `entryBytes`: the file must still hold that many, and the count
// must fit the model's int counts.
uint32_t ReadCount(CQNFile& file, uint64_t entryBytes);

[[noreturn]] void ThrowInvalid(int line);

// Atom indices that a record stores, one entry per atom: an index named twice refuses the document.
void RefuseRepeatedIndices(std::span<const int32_t> indices, int line);

// A float of the model and display records (coordinates, cell, ranges, tensors, sizes, display settings): finite
// and within +-1e6, or the document is refused (CQNXFileInvalid at `line`). No value of a saved structure lies
// beyond that, and the model's geometry is not meant for it.
inline constexpr float kMaxModelValue = 1.0e6f;
float ReadModelFloat(CQNFile& file, int line);
// A size that the drawing takes (a line width, a radius or a fraction of one), whose cost grows with it: at most
// `maximum` in magnitude, far beyond what any user sets, or the document is refused with the field named
// (CQNXFileSizeBeyondDrawing at `line`). Not finite, or beyond kMaxModelValue: CQNXFileInvalid as above.
float ReadDrawingSize(CQNFile& file, int line, const char* field, float maximum);
// The far end of a drawn size that the record stores as a point (an ellipsoid axis stored as its end point): the
// size, the point less `start`, is bounded as by ReadDrawingSize; the point itself only as any model float.
float ReadDrawingEndPoint(CQNFile& file, int line, const char* field, float start, float maximum);

// A value of a record as the messages show it.
QString ValueText(float value);

// The shortest cell edge a crystal may have, in Angstrom, far below any real cell: a shorter (or non-positive)
// edge leaves nothing to expand, orient or draw.
inline constexpr float kMinCellEdge = 1.0e-3f;

// An element code normalised through its symbol: anything that is not a symbol becomes "??".
QNTypes::CQNElement ReadElement(CQNFile& file);

// Whether a stored orientation (fractional to view, row by row) can be used as it is: every row of some length
// and the rows far from coplanar. One that was never set (all zero) or is degenerate is not, and a structure
// with it is oriented again from its view direction.
bool IsOrientationUsable(const float orientation[9]);

// A length byte and that many Mac Roman bytes.
QString ReadPString(CQNFile& file);

// Writes `actual` over the provisional count at `countAt` when they differ, then returns to the end.
void PatchCount(CQNFile& file, uint64_t countAt, uint32_t actual, uint32_t provisional);

} // namespace RecordIO
