/*
 * Turns preference items into CRC bytes and diagnostic text, and keeps values registered in their
 * owner's list. The value templates call PrefItem::Crc and PrefItem::Text with an item they have
 * locked or copied. Record overloads split the item into fields, and the CRC path ends in
 * FoldLittleEndian, so the host's byte order has no influence. The order and width of the folded
 * fields define the fingerprint: changing either changes the CRC of unchanged settings.
 */
#include "prefs/pref_value.h"

#include "core/crc32.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

namespace {

// Folds the low `count` bytes of `value`, lowest first.
uint32_t FoldLittleEndian(uint32_t crc, uint64_t value, int count)
{
    // The buffer limits count to 8. For value 0x1234 and count 2 the bytes are 34 12.
    uint8_t bytes[8];
    for (int i = 0; i < count; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    return QNCrc32::Update(crc, bytes, size_t(count));
}

QString Hex8(uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

} // namespace

uint32_t PrefCrcUpdate(uint32_t crc, const void* bytes, size_t count)
{
    return QNCrc32::Update(crc, bytes, count);
}

QRect StoredWindowRect(const CRect& stored)
{
    // Far beyond any screen, and far enough from the ends of int that a size or a frame added to it cannot overflow.
    const auto clamp = [](int32_t v) { return std::clamp<int32_t>(v, -(1 << 24), 1 << 24); };
    // Clamping comes before the emptiness test, so a rectangle wholly past the limit collapses:
    // left 20000000 and right 30000000 both become 16777216, and the result is a null QRect.
    const int32_t left = clamp(stored.left);
    const int32_t top = clamp(stored.top);
    const int32_t right = clamp(stored.right);
    const int32_t bottom = clamp(stored.bottom);
    if (right <= left || bottom <= top)
        return QRect();
    // CRect's right and bottom lie just outside the area while QRect's corner points are inside
    // it, hence the 1. Stored (10, 20, 110, 70) gives a QRect 100 wide and 50 high.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Needs a real calendar date, so 29 February passes in 2000 but not in 1900. Second 60 is refused;
// the weekday and the milliseconds take no part in the decision.
bool IsValidSystemTime(const SYSTEMTIME& time)
{
    if (time.wYear < 100 || time.wYear > 9999)
        return false;
    if (!QDate::isValid(time.wYear, time.wMonth, time.wDay))
        return false;
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60;
}

SYSTEMTIME CurrentSystemTimeUtc()
{
    // One reading serves both date and clock; two readings could fall on either side of midnight
    // and give a time a day off.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate date = now.date();
    const QTime clock = now.time();
    SYSTEMTIME time;
    time.wYear = uint16_t(date.year());
    time.wMonth = uint16_t(date.month());
    time.wDayOfWeek = uint16_t(date.dayOfWeek() % 7); // Qt counts Monday 1 ... Sunday 7
    time.wDay = uint16_t(date.day());
    time.wHour = uint16_t(clock.hour());
    time.wMinute = uint16_t(clock.minute());
    time.wSecond = uint16_t(clock.second());
    time.wMilliseconds = uint16_t(clock.msec());
    return time;
}

CPrefValue::CMutexLock::CMutexLock(const CPrefValue& value)
    : CQNMutexLock(&value.Lock())
{
}

CPrefValue::CMutexLock::~CMutexLock() = default;

CPrefValue::CPrefValue(const QString& key, uint16_t flags, PrefValueList* owner)
    : flags_(flags)
    , key_(key)
    , owner_(owner)
{
    // The list receives the address while the derived part is still unbuilt, so nothing may call
    // virtual methods through it until construction has finished. The list must also outlive the
    // value, whose destructor edits it.
    if (owner_)
        owner_->push_back(this);
}

CPrefValue::CPrefValue(const CPrefValue& other)
    : flags_(other.flags_)
    , key_(other.key_)
    , owner_(nullptr)
{
}

CPrefValue::~CPrefValue()
{
    LeaveOwner();
}

void CPrefValue::LeaveOwner()
{
    if (!owner_)
        return;
    // Drops this pointer and keeps the others in their order. Clearing owner_ makes a later call,
    // such as the destructor's after an assignment, return at once.
    owner_->erase(std::remove(owner_->begin(), owner_->end(), this), owner_->end());
    owner_ = nullptr;
}

// Scalar assignment comes through here and so takes its target out of the store's list; code that
// must keep a setting in its store copies the item with Set or TakeItemFrom instead.
void CPrefValue::TakeHeader(const CPrefValue& other)
{
    // A value that has no owner link must not stay in a list, which would then hold it after its end.
    LeaveOwner();
    key_ = other.key_;
    flags_ = other.flags_;
}

namespace PrefItem {

uint32_t Crc(uint32_t crc, bool item)
{
    return FoldLittleEndian(crc, item ? 1 : 0, 1);
}
uint32_t Crc(uint32_t crc, uint8_t item)
{
    return FoldLittleEndian(crc, item, 1);
}
uint32_t Crc(uint32_t crc, int16_t item)
{
    return FoldLittleEndian(crc, uint16_t(item), 2);
}
uint32_t Crc(uint32_t crc, int32_t item)
{
    return FoldLittleEndian(crc, uint32_t(item), 4);
}
uint32_t Crc(uint32_t crc, uint32_t item)
{
    return FoldLittleEndian(crc, item, 4);
}
uint32_t Crc(uint32_t crc, float item)
{
    // Folds the bit pattern, not the numeric value, so 0.0 and -0.0 give different CRCs though
    // they compare equal.
    return FoldLittleEndian(crc, std::bit_cast<uint32_t>(item), 4);
}
uint32_t Crc(uint32_t crc, QNGraphics::CColor item)
{
    return FoldLittleEndian(crc, item.GetValue(), 4);
}

uint32_t Crc(uint32_t crc, const QString& item)
{
    // Neither a length nor a terminator is folded: an empty text leaves the CRC as it was, and a
    // list of "ab" and "c" gives the same CRC as "a" and "bc".
    for (const QChar unit : item)
        crc = FoldLittleEndian(crc, unit.unicode(), 2);
    return crc;
}

uint32_t Crc(uint32_t crc, const CRect& item)
{
    for (const int32_t side : {item.left, item.top, item.right, item.bottom})
        crc = Crc(crc, side);
    return crc;
}

uint32_t Crc(uint32_t crc, const SYSTEMTIME& item)
{
    for (const uint16_t field : {item.wYear, item.wMonth, item.wDayOfWeek, item.wDay, item.wHour, item.wMinute,
             item.wSecond, item.wMilliseconds})
        crc = FoldLittleEndian(crc, field, 2);
    return crc;
}

uint32_t Crc(uint32_t crc, const OldTextBoxPrefsSubRec& item)
{
    crc = Crc(crc, item.backColor);
    crc = Crc(crc, item.textColor);
    crc = Crc(crc, item.textSize);
    crc = Crc(crc, item.textStyle);
    for (const int32_t field : {item.lineAnchor, item.hasFrame, item.hasShadow, item.isOpaque, item.opacity,
             item.hasLine, item.lineThrough, item.numArrows})
        crc = Crc(crc, field);
    return crc;
}

uint32_t Crc(uint32_t crc, QNTypes::CQNElement item)
{
    return FoldLittleEndian(crc, item.Code(), 2);
}

uint32_t Crc(uint32_t crc, const ElementDataRec& item)
{
    crc = FoldLittleEndian(crc, item.element.Code(), 4); // two bytes of padding follow the code
    crc = Crc(crc, item.color);
    return Crc(crc, item.radius);
}

uint32_t Crc(uint32_t crc, const QNTypes::ColumnStateRec& item)
{
    crc = Crc(crc, item.width);
    crc = Crc(crc, item.order);
    // The first byte is ascending, the second isSortColumn, the last two zero padding; with both
    // flags set the bytes are 01 01 00 00.
    return FoldLittleEndian(crc, uint32_t(item.ascending) | (uint32_t(item.isSortColumn) << 8), 4);
}

uint32_t Crc(uint32_t crc, const ToolbarInitRec& item)
{
    crc = Crc(crc, item.code);
    return FoldLittleEndian(crc, item.shown ? 1 : 0, 4);
}

uint32_t Crc(uint32_t crc, const FilterSelRec& item)
{
    crc = Crc(crc, item.hash);
    return Crc(crc, item.index);
}

QString Text(bool item)
{
    return item ? QStringLiteral("true") : QStringLiteral("false");
}
QString Text(uint8_t item)
{
    return QString::number(item);
}
QString Text(int16_t item)
{
    return QString::number(item);
}
QString Text(int32_t item)
{
    return QString::number(item);
}
QString Text(uint32_t item)
{
    return QString::number(item);
}

QString Text(float item)
{
    // The shortest decimal form that reads back to the same float.
    char buffer[32];
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, item);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString Text(QNGraphics::CColor item)
{
    return Hex8(item.GetValue());
}
QString Text(const QString& item)
{
    return item;
}

QString Text(const CRect& item)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(item.left).arg(item.top).arg(item.right).arg(item.bottom);
}

QString Text(const SYSTEMTIME& item)
{
    // Each arg call fills the lowest-numbered marker left, so the calls must follow the markers'
    // order. Midnight on 1 January 1970 reads 1970-01-01 00:00:00.000 day 4.
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7 day %8")
        .arg(item.wYear, 4, 10, QLatin1Char('0'))
        .arg(item.wMonth, 2, 10, QLatin1Char('0'))
        .arg(item.wDay, 2, 10, QLatin1Char('0'))
        .arg(item.wHour, 2, 10, QLatin1Char('0'))
        .arg(item.wMinute, 2, 10, QLatin1Char('0'))
        .arg(item.wSecond, 2, 10, QLatin1Char('0'))
        .arg(item.wMilliseconds, 3, 10, QLatin1Char('0'))
        .arg(item.wDayOfWeek);
}

QString Text(const OldTextBoxPrefsSubRec& item)
{
    return QStringLiteral("%1 %2 %3").arg(Text(item.backColor), Text(item.textColor)).arg(item.textSize);
}

QString Text(QNTypes::CQNElement item)
{
    return item.GetSymbol();
}

QString Text(const ElementDataRec& item)
{
    return QStringLiteral("%1 %2 %3").arg(item.element.GetSymbol(), Text(item.color), Text(item.radius));
}

QString Text(const QNTypes::ColumnStateRec& item)
{
    return QStringLiteral("%1 %2 %3 %4").arg(item.width).arg(item.order).arg(item.ascending).arg(item.isSortColumn);
}

QString Text(const ToolbarInitRec& item)
{
    return QStringLiteral("%1 %2").arg(Hex8(item.code), Text(item.shown));
}

QString Text(const FilterSelRec& item)
{
    return QStringLiteral("%1 %2").arg(item.hash).arg(item.index);
}

} // namespace PrefItem
