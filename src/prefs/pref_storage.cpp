/*
 * Turns preference items into a fixed little-endian byte layout and reads them back. The writer
 * and reader move raw integers and texts; the Put and Take overloads build on them, records
 * calling the overloads of their fields in order. Each Take must read the fields and widths that
 * its Put writes, since the bytes carry no names or type marks. A failed Take returns false and
 * stops the chain, but fields of a record read before it may already be changed, so callers should
 * read into a temporary, as FromStored does.
 */
#include "prefs/pref_storage.h"

#include <bit>
#include <cmath>

namespace PrefStorage {

namespace {

// More UTF-16 code units than any setting holds: a longer stored text is damage, not a setting.
constexpr uint32_t kMaxStoredText = 1 << 20;

// Reads `width` bytes and converts them to the field's type; the field is left alone when too few
// bytes remain.
template <class Field> bool TakeField(CByteReader& in, Field& field, int width)
{
    uint32_t value = 0;
    if (!in.Take(value, width))
        return false;
    field = Field(value);
    return true;
}

} // namespace

void CByteWriter::Put(uint32_t value, int width)
{
    // Lowest byte first whatever the machine's byte order: 300 at width 2 is written as 2C 01.
    for (int i = 0; i < width; ++i)
        bytes_.append(char(uint8_t(value >> (8 * i))));
}

void CByteWriter::Put(const QString& text)
{
    Put(uint32_t(text.size()), 4);
    for (const QChar unit : text)
        Put(unit.unicode(), 2);
}

bool CByteReader::Take(uint32_t& value, int width)
{
    // Checked before anything is read, so a failed call moves neither the position nor the value.
    if (bytes_.size() - at_ < width)
        return false;
    value = 0;
    // The step through uint8_t matters where char is signed: byte 80 would otherwise widen to
    // FFFFFF80 and set the higher bits.
    for (int i = 0; i < width; ++i)
        value |= uint32_t(uint8_t(bytes_[at_ + i])) << (8 * i);
    at_ += width;
    return true;
}

bool CByteReader::Take(QString& text)
{
    uint32_t length = 0;
    // The length is tested against the bytes left before memory is set aside for it. Dividing the
    // remainder avoids doubling the length: with 5 bytes left, 5 / 2 = 2, so a length of 3 is
    // refused.
    if (!Take(length, 4) || length > kMaxStoredText || (bytes_.size() - at_) / 2 < qsizetype(length))
        return false;
    QString read(qsizetype(length), Qt::Uninitialized);
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t unit = 0;
        // Cannot fail, as the length test has made sure of two bytes for every unit.
        Take(unit, 2);
        read[qsizetype(i)] = QChar(char16_t(unit));
    }
    text = read;
    return true;
}

void Put(CByteWriter& out, bool item)
{
    out.Put(item ? 1 : 0, 1);
}
void Put(CByteWriter& out, uint8_t item)
{
    out.Put(item, 1);
}
void Put(CByteWriter& out, int16_t item)
{
    out.Put(uint16_t(item), 2);
}
void Put(CByteWriter& out, int32_t item)
{
    out.Put(uint32_t(item), 4);
}
void Put(CByteWriter& out, uint32_t item)
{
    out.Put(item, 4);
}
void Put(CByteWriter& out, float item)
{
    // The float's bit pattern is kept, so the exact number comes back; 1.0 is stored as 00 00 80
    // 3F.
    out.Put(std::bit_cast<uint32_t>(item), 4);
}
void Put(CByteWriter& out, QNGraphics::CColor item)
{
    out.Put(item.GetValue(), 4);
}
void Put(CByteWriter& out, const QString& item)
{
    out.Put(item);
}
void Put(CByteWriter& out, const CRect& item)
{
    for (const int32_t side : {item.left, item.top, item.right, item.bottom})
        Put(out, side);
}
void Put(CByteWriter& out, const SYSTEMTIME& item)
{
    for (const uint16_t field : {item.wYear, item.wMonth, item.wDayOfWeek, item.wDay, item.wHour, item.wMinute,
             item.wSecond, item.wMilliseconds})
        out.Put(field, 2);
}
void Put(CByteWriter& out, const OldTextBoxPrefsSubRec& item)
{
    Put(out, item.backColor);
    Put(out, item.textColor);
    Put(out, item.textSize);
    Put(out, item.textStyle);
    for (const int32_t field : {item.lineAnchor, item.hasFrame, item.hasShadow, item.isOpaque, item.opacity,
             item.hasLine, item.lineThrough, item.numArrows})
        Put(out, field);
}
void Put(CByteWriter& out, QNTypes::CQNElement item)
{
    out.Put(item.Code(), 2);
}
void Put(CByteWriter& out, const ElementDataRec& item)
{
    Put(out, item.element);
    Put(out, item.color);
    Put(out, item.radius);
}
void Put(CByteWriter& out, const QNTypes::ColumnStateRec& item)
{
    // 4 + 4 + 1 + 1 = 10 bytes, written field by field so that no struct padding enters the data.
    Put(out, item.width);
    Put(out, item.order);
    Put(out, item.ascending);
    Put(out, item.isSortColumn);
}
void Put(CByteWriter& out, const ToolbarInitRec& item)
{
    Put(out, item.code);
    Put(out, item.shown);
}
void Put(CByteWriter& out, const FilterSelRec& item)
{
    Put(out, item.hash);
    Put(out, item.index);
}

bool Take(CByteReader& in, bool& item)
{
    uint32_t value = 0;
    // A byte of 2 or more is refused rather than taken as true, though it has been consumed.
    if (!in.Take(value, 1) || value > 1)
        return false;
    item = value == 1;
    return true;
}
bool Take(CByteReader& in, uint8_t& item)
{
    return TakeField(in, item, 1);
}
bool Take(CByteReader& in, int16_t& item)
{
    uint32_t value = 0;
    if (!in.Take(value, 2))
        return false;
    item = int16_t(uint16_t(value));
    return true;
}
bool Take(CByteReader& in, int32_t& item)
{
    return TakeField(in, item, 4);
}
bool Take(CByteReader& in, uint32_t& item)
{
    return in.Take(item, 4);
}
bool Take(CByteReader& in, float& item)
{
    uint32_t bits = 0;
    // Infinities and NaN are refused before the item is touched.
    if (!in.Take(bits, 4) || !std::isfinite(std::bit_cast<float>(bits)))
        return false;
    item = std::bit_cast<float>(bits);
    return true;
}
bool Take(CByteReader& in, QNGraphics::CColor& item)
{
    uint32_t value = 0;
    if (!in.Take(value, 4))
        return false;
    item = QNGraphics::CColor(value);
    return true;
}
bool Take(CByteReader& in, QString& item)
{
    return in.Take(item);
}
bool Take(CByteReader& in, CRect& item)
{
    return Take(in, item.left) && Take(in, item.top) && Take(in, item.right) && Take(in, item.bottom);
}
bool Take(CByteReader& in, SYSTEMTIME& item)
{
    // Pointers, so that the loop fills the item itself; the order matches the list in Put, with
    // the day of week before the day.
    for (uint16_t* field : {&item.wYear, &item.wMonth, &item.wDayOfWeek, &item.wDay, &item.wHour, &item.wMinute,
             &item.wSecond, &item.wMilliseconds})
        if (!TakeField(in, *field, 2))
            return false;
    return true;
}
bool Take(CByteReader& in, OldTextBoxPrefsSubRec& item)
{
    if (!Take(in, item.backColor) || !Take(in, item.textColor) || !Take(in, item.textSize) || !Take(in, item.textStyle))
        return false;
    for (int32_t* field : {&item.lineAnchor, &item.hasFrame, &item.hasShadow, &item.isOpaque, &item.opacity,
             &item.hasLine, &item.lineThrough, &item.numArrows})
        if (!Take(in, *field))
            return false;
    return true;
}
bool Take(CByteReader& in, QNTypes::CQNElement& item)
{
    uint32_t code = 0;
    if (!in.Take(code, 2))
        return false;
    item = QNTypes::CQNElement::FromRawCode(uint16_t(code));
    return true;
}
bool Take(CByteReader& in, ElementDataRec& item)
{
    return Take(in, item.element) && Take(in, item.color) && Take(in, item.radius);
}
bool Take(CByteReader& in, QNTypes::ColumnStateRec& item)
{
    return Take(in, item.width) && Take(in, item.order) && Take(in, item.ascending) && Take(in, item.isSortColumn);
}
bool Take(CByteReader& in, ToolbarInitRec& item)
{
    return Take(in, item.code) && Take(in, item.shown);
}
bool Take(CByteReader& in, FilterSelRec& item)
{
    return Take(in, item.hash) && Take(in, item.index);
}

} // namespace PrefStorage
