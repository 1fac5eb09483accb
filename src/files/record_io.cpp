#include "files/record_io.h"

#include <cmath>
#include <limits>

namespace RecordIO {

uint32_t ReadCount(CQNFile& file, uint64_t entryBytes)
{
    const uint32_t count = file.ReadU32();
    if (count > uint32_t(std::numeric_limits<int32_t>::max()))
        file.RequireAvailable(std::numeric_limits<uint64_t>::max());
    file.RequireAvailable(uint64_t(count) * entryBytes);
    return count;
}

void ThrowInvalid(int line)
{
    throw CQNXFileInvalid(kExceptionMessage, 0, line);
}

float ReadModelFloat(CQNFile& file, int line)
{
    const float value = file.ReadFloat();
    if (!(std::fabs(value) <= kMaxModelValue))
        ThrowInvalid(line);
    return value;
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
    file.Seek(0, CFile::end);
}

} // namespace RecordIO
