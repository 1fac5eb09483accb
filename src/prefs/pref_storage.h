#pragma once

// How preference items are kept in the settings file. A scalar of up to 32 bits (numbers, truth values, colours,
// enumerations) is kept as a number and a text as a text; every other item, and every container, as bytes: the
// fields one after the other, little-endian and of fixed width, a text as its length in UTF-16 code units and
// then the units. Reading checks the stored type, the ranges and the length, and takes nothing from a value that
// does not fit its item: the item keeps what it held.
#include "platform/registry/registry.h"
#include "prefs/pref_types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <type_traits>

namespace PrefStorage {

class CByteWriter {
public:
    void Put(uint32_t value, int width);
    void Put(const QString& text);
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

class CByteReader {
public:
    explicit CByteReader(const QByteArray& bytes)
        : bytes_(bytes)
    {
    }
    bool Take(uint32_t& value, int width);
    bool Take(QString& text);
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

void Put(CByteWriter& out, bool item);
void Put(CByteWriter& out, uint8_t item);
void Put(CByteWriter& out, int16_t item);
void Put(CByteWriter& out, int32_t item);
void Put(CByteWriter& out, uint32_t item);
void Put(CByteWriter& out, float item);
void Put(CByteWriter& out, QNGraphics::CColor item);
void Put(CByteWriter& out, const QString& item);
void Put(CByteWriter& out, const CRect& item);
void Put(CByteWriter& out, const SYSTEMTIME& item);
void Put(CByteWriter& out, const OldTextBoxPrefsSubRec& item);
void Put(CByteWriter& out, QNTypes::CQNElement item);
void Put(CByteWriter& out, const ElementDataRec& item);
void Put(CByteWriter& out, const QNTypes::ColumnStateRec& item);
void Put(CByteWriter& out, const ToolbarInitRec& item);
void Put(CByteWriter& out, const FilterSelRec& item);
template <class E>
requires std::is_enum_v<E>
void Put(CByteWriter& out, E item)
{
    Put(out, int32_t(item));
}

bool Take(CByteReader& in, bool& item);
bool Take(CByteReader& in, uint8_t& item);
bool Take(CByteReader& in, int16_t& item);
bool Take(CByteReader& in, int32_t& item);
bool Take(CByteReader& in, uint32_t& item);
bool Take(CByteReader& in, float& item); // finite numbers only
bool Take(CByteReader& in, QNGraphics::CColor& item);
bool Take(CByteReader& in, QString& item);
bool Take(CByteReader& in, CRect& item);
bool Take(CByteReader& in, SYSTEMTIME& item);
bool Take(CByteReader& in, OldTextBoxPrefsSubRec& item);
bool Take(CByteReader& in, QNTypes::CQNElement& item);
bool Take(CByteReader& in, ElementDataRec& item);
bool Take(CByteReader& in, QNTypes::ColumnStateRec& item);
bool Take(CByteReader& in, ToolbarInitRec& item);
bool Take(CByteReader& in, FilterSelRec& item);
template <class E>
requires std::is_enum_v<E>
bool Take(CByteReader& in, E& item)
{
    int32_t number = 0;
    if (!Take(in, number))
        return false;
    item = E(number);
    return true;
}

// Items kept as a number.
template <class T>
inline constexpr bool kIsNumber
    = std::is_enum_v<
          T> || std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, QNGraphics::CColor>;

// The item's number: its bits, a signed one as its two's complement.
template <class T> uint32_t NumberOf(const T& item)
{
    if constexpr (std::is_same_v<T, QNGraphics::CColor>)
        return item.GetValue();
    else if constexpr (std::is_same_v<T, bool>)
        return item ? 1u : 0u;
    else
        return uint32_t(int64_t(item));
}

// The item a stored number gives, when the number is one of the item's.
template <class T> bool FromNumber(uint32_t number, T& item)
{
    if constexpr (std::is_same_v<T, QNGraphics::CColor>) {
        item = QNGraphics::CColor(number);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (number > 1)
            return false;
        item = number == 1;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
        if (number > 0xFF)
            return false;
        item = uint8_t(number);
    } else if constexpr (std::is_same_v<T, int16_t>) {
        const auto value = int32_t(number);
        if (value < INT16_MIN || value > INT16_MAX)
            return false;
        item = int16_t(value);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        item = number;
    } else {
        item = T(int32_t(number));
    }
    return true;
}

template <class T> RegistryValue ToStored(const T& item)
{
    if constexpr (kIsNumber<T>) {
        return {RegistryType::Dword, {}, NumberOf(item), {}};
    } else if constexpr (std::is_same_v<T, QString>) {
        return {RegistryType::String, item, 0, {}};
    } else {
        CByteWriter out;
        Put(out, item);
        return {RegistryType::Binary, {}, 0, out.Bytes()};
    }
}

template <class T> bool FromStored(const RegistryValue& stored, T& item)
{
    if constexpr (kIsNumber<T>) {
        return stored.type == RegistryType::Dword && FromNumber(stored.number, item);
    } else if constexpr (std::is_same_v<T, QString>) {
        if (stored.type != RegistryType::String)
            return false;
        item = stored.text;
        return true;
    } else {
        if (stored.type != RegistryType::Binary)
            return false;
        CByteReader in(stored.bytes);
        T read = item;
        if (!Take(in, read) || !in.AtEnd())
            return false;
        item = read;
        return true;
    }
}

// A container: its elements' bytes one after the other.
template <class Container> RegistryValue ContainerToStored(const Container& items)
{
    CByteWriter out;
    for (const auto& item : items)
        Put(out, item);
    return {RegistryType::Binary, {}, 0, out.Bytes()};
}

template <class Container> bool ContainerFromStored(const RegistryValue& stored, Container& items)
{
    if (stored.type != RegistryType::Binary)
        return false;
    CByteReader in(stored.bytes);
    Container read;
    while (!in.AtEnd()) {
        typename Container::value_type item{};
        if (!Take(in, item))
            return false;
        read.push_back(item);
    }
    items.swap(read);
    return true;
}

} // namespace PrefStorage
