/*
 * Checks record fields as they come off a CQNFile, so that decoders get bounded counts and finite
 * floats or an exception. A drawn size passes the general float check before its own maximum. The
 * helpers keep no state; reads advance the file's position, so calls must follow the order of the
 * stored fields.
 */
#include "files/record_io.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace RecordIO {

uint32_t ReadCount(CQNFile& file, uint64_t entryBytes)
{
    const uint32_t count = file.ReadU32();
    // No file holds UINT64_MAX more bytes, so a count above 2147483647 ends in the same
    // CQNXFileEOF as a truncated file.
    if (count > uint32_t(std::numeric_limits<int32_t>::max()))
        file.RequireAvailable(std::numeric_limits<uint64_t>::max());
    file.RequireAvailable(uint64_t(count) * entryBytes);
    return count;
}

void ThrowInvalid(int line)
{
    throw CQNXFileInvalid(kExceptionMessage, 0, line);
}

void RefuseRepeatedIndices(std::span<const int32_t> indices, int line)
{
    // Sorting a copy keeps the caller's order and brings repeats together: 4, 1, 4 becomes 1, 4,
    // 4.
    std::vector<int32_t> sorted(indices.begin(), indices.end());
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        ThrowInvalid(line);
}

float ReadModelFloat(CQNFile& file, int line)
{
    const float value = file.ReadFloat();
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(std::fabs(value) <= kMaxModelValue))
        ThrowInvalid(line);
    return value;
}

QString ValueText(float value)
{
    return QString::number(value, 'g', 7);
}

float ReadDrawingSize(CQNFile& file, int line, const char* field, float maximum)
{
    return ReadDrawingEndPoint(file, line, field, 0.0f, maximum);
}

float ReadDrawingEndPoint(CQNFile& file, int line, const char* field, float start, float maximum)
{
    const float value = ReadModelFloat(file, line);
    const float size = value - start;
    if (std::fabs(size) > maximum)
        throw CQNXFileSizeBeyondDrawing(kExceptionMessage, 0, line, qUtf16Printable(QString::fromLatin1(field)),
            qUtf16Printable(ValueText(size)), qUtf16Printable(ValueText(maximum)));
    return value;
}

bool IsOrientationUsable(const float orientation[9])
{
    constexpr double kMinimumRow = kMinCellEdge; // Angstrom per cell edge
    constexpr double kMinimumSineVolume = 1.0e-3; // |det| against the product of the row lengths
    double rows = 1.0;
    for (int r = 0; r < 3; ++r) {
        const double x = orientation[3 * r], y = orientation[3 * r + 1], z = orientation[3 * r + 2];
        const double length = std::sqrt(x * x + y * y + z * z);
        // An all-zero or NaN row stops here.
        if (!(length >= kMinimumRow))
            return false;
        rows *= length;
    }
    const float* m = orientation;
    const double det = double(m[0]) * (double(m[4]) * m[8] - double(m[5]) * m[7])
        - double(m[1]) * (double(m[3]) * m[8] - double(m[5]) * m[6])
        + double(m[2]) * (double(m[3]) * m[7] - double(m[4]) * m[6]);
    // Scaling by the row lengths makes the test independent of cell size: three rows of length 10
    // need a determinant of at least 1.
    return std::fabs(det) >= kMinimumSineVolume * rows;
}

QNTypes::CQNElement ReadElement(CQNFile& file)
{
    return QNTypes::CQNElement(int(file.ReadU16()));
}

QString ReadPString(CQNFile& file)
{
    QString text;
    file.ReadMacRomanString(file.ReadByte(), text);
    return text;
}

void PatchCount(CQNFile& file, uint64_t countAt, uint32_t actual, uint32_t provisional)
{
    if (actual == provisional)
        return;
    file.Seek(int64_t(countAt), CFile::begin);
    file.WriteU32(actual);
    // Later writes must append, not overwrite what follows the count.
    file.Seek(0, CFile::end);
}

} // namespace RecordIO
