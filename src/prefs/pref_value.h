#pragma once

// Typed preference values. Each value carries its key name, a flag word, a link to the value list of the store
// that owns it and a lock of its own; every accessor holds that lock while it copies the item in or out (and a
// reference handed out holds it for as long as it lives), so any thread may read or change a value. Values live in
// memory only: Read reports that nothing was read and Write stores nothing.
#include "core/mutex.h"
#include "prefs/pref_types.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <stdexcept>
#include <type_traits>
#include <vector>

class CPrefValue;

// The values of one store in construction order. The store owns the list, not the values.
using PrefValueList = std::vector<CPrefValue*>;

// Folds bytes into a running CRC-32 (polynomial 0x04C11DB7, most significant bit first, no reflection, no
// initial value and no final complement: the caller passes the running value).
uint32_t PrefCrcUpdate(uint32_t crc, const void* bytes, size_t count);

class CPrefValue {
public:
    // Holds one value's lock for a scope, for work on a scalar's item or an array's container in place.
    class CMutexLock : public CQNMutexLock {
    public:
        explicit CMutexLock(const CPrefValue& value);
        ~CMutexLock() override;
    };

    virtual ~CPrefValue();
    CPrefValue& operator=(const CPrefValue&) = delete;

    // The running CRC with the value's bytes folded in (numbers little-endian, texts as UTF-16 code units, no
    // padding bytes of records: those count as zero).
    virtual uint32_t UpdateCRC(uint32_t crc) const = 0;
    // Values are not stored anywhere: Read returns false and changes nothing, Write does nothing.
    virtual bool Read() = 0;
    virtual void Write() = 0;
    // Number of items: 1 for a scalar.
    virtual int GetCount() const = 0;
    // Byte size of one item as stored (4 for a text: the width of a string handle).
    virtual int GetElementSize() const = 0;
    // The item, or the elements separated by "; ", as text for diagnostics.
    virtual QString FormatText() const = 0;

    const QString& GetKey() const { return key_; }
    uint16_t GetFlags() const { return flags_; }
    PrefValueList* GetOwner() const { return owner_; }

protected:
    // Joins the owner's list when one is given.
    CPrefValue(const QString& key, uint16_t flags, PrefValueList* owner);
    // Key and flag word of the other value, no owner, a lock of its own.
    CPrefValue(const CPrefValue& other);

    // Takes the other's key and flag word and leaves every list (call with this value's lock held).
    void TakeHeader(const CPrefValue& other);
    CQNThreadMutex& Lock() const { return lock_; }

private:
    void LeaveOwner();

    uint16_t flags_;
    QString key_;
    PrefValueList* owner_;
    mutable CQNThreadMutex lock_;
};

// How items are made, measured, fingerprinted and shown. Items start zero-initialised, colours opaque black.
namespace PrefItem {

template <class T> T Initial()
{
    if constexpr (std::is_same_v<T, QNGraphics::CColor>)
        return QNGraphics::CColor(0xFF000000u);
    else if constexpr (std::is_same_v<T, ElementDataRec>)
        return ElementDataRec{QNTypes::CQNElement(), QNGraphics::CColor(0xFF000000u), 0.0f};
    else
        return T{};
}

template <class T> constexpr int Size()
{
    if constexpr (std::is_same_v<T, QString>)
        return 4;
    else
        return int(sizeof(T));
}

uint32_t Crc(uint32_t crc, bool item);
uint32_t Crc(uint32_t crc, uint8_t item);
uint32_t Crc(uint32_t crc, int16_t item);
uint32_t Crc(uint32_t crc, int32_t item);
uint32_t Crc(uint32_t crc, uint32_t item);
uint32_t Crc(uint32_t crc, float item);
uint32_t Crc(uint32_t crc, QNGraphics::CColor item);
uint32_t Crc(uint32_t crc, const QString& item);
uint32_t Crc(uint32_t crc, const CRect& item);
uint32_t Crc(uint32_t crc, const SYSTEMTIME& item);
uint32_t Crc(uint32_t crc, const OldTextBoxPrefsSubRec& item);
uint32_t Crc(uint32_t crc, QNTypes::CQNElement item);
uint32_t Crc(uint32_t crc, const ElementDataRec& item);
uint32_t Crc(uint32_t crc, const QNTypes::ColumnStateRec& item);
uint32_t Crc(uint32_t crc, const ToolbarInitRec& item);
uint32_t Crc(uint32_t crc, const FilterSelRec& item);
template <class E>
requires std::is_enum_v<E> uint32_t Crc(uint32_t crc, E item)
{
    return Crc(crc, int32_t(item));
}

QString Text(bool item);
QString Text(uint8_t item);
QString Text(int16_t item);
QString Text(int32_t item);
QString Text(uint32_t item);
QString Text(float item);
QString Text(QNGraphics::CColor item);
QString Text(const QString& item);
QString Text(const CRect& item);
QString Text(const SYSTEMTIME& item);
QString Text(const OldTextBoxPrefsSubRec& item);
QString Text(QNTypes::CQNElement item);
QString Text(const ElementDataRec& item);
QString Text(const QNTypes::ColumnStateRec& item);
QString Text(const ToolbarInitRec& item);
QString Text(const FilterSelRec& item);
template <class E>
requires std::is_enum_v<E> QString Text(E item)
{
    return Text(int32_t(item));
}

} // namespace PrefItem

template <class T> class CPrefScalar : public CPrefValue {
public:
    CPrefScalar(const QString& key, uint16_t flags, PrefValueList* owner)
        : CPrefValue(key, flags, owner)
        , item_(PrefItem::Initial<T>())
    {
    }
    // The copy belongs to no store.
    CPrefScalar(const CPrefScalar& other)
        : CPrefValue(other)
        , item_(other.Get())
    {
    }
    // Takes the other's key, flag word and item; the value leaves its store's list (the target's lock is
    // taken first, then the source's).
    CPrefScalar& operator=(const CPrefScalar& other)
    {
        CMutexLock hold(*this);
        if (&other != this) {
            TakeHeader(other);
            item_ = other.Get();
        }
        return *this;
    }

    T Get() const
    {
        CMutexLock hold(*this);
        return item_;
    }
    T GetValue() const { return Get(); }
    T Set(const T& item)
    {
        CMutexLock hold(*this);
        item_ = item;
        return item_;
    }
    // The item itself, with this value's lock held for as long as the returned reference lives: work through it
    // briefly and let it go (a check box that writes the item does so through one).
    class CItemRef {
    public:
        explicit CItemRef(CPrefScalar& value)
            : hold_(value)
            , item_(value.item_)
        {
        }
        CItemRef(const CItemRef&) = delete;
        CItemRef& operator=(const CItemRef&) = delete;
        T& operator*() const { return item_; }
        T* operator->() const { return &item_; }

    private:
        CMutexLock hold_;
        T& item_;
    };
    CItemRef GetRef() { return CItemRef(*this); }
    // Copies only the item of another value of the same type: key, flag word and store stay this value's.
    void TakeItemFrom(const CPrefScalar& other)
    {
        if (&other != this)
            Set(other.Get());
    }

    uint32_t UpdateCRC(uint32_t crc) const override
    {
        CMutexLock hold(*this);
        return PrefItem::Crc(crc, item_);
    }
    bool Read() override { return false; }
    void Write() override { }
    int GetCount() const override { return 1; }
    int GetElementSize() const override { return PrefItem::Size<T>(); }
    QString FormatText() const override { return PrefItem::Text(Get()); }

private:
    T item_;
};

template <class T, template <class...> class Container> class CPrefArray : public CPrefValue {
public:
    using ContainerType = Container<T>;
    static constexpr bool kIsVector = std::is_same_v<ContainerType, std::vector<T>>;
    static constexpr bool kIsDeque = std::is_same_v<ContainerType, std::deque<T>>;
    static constexpr bool kIsList = std::is_same_v<ContainerType, std::list<T>>;
    static_assert(kIsVector || kIsDeque || kIsList);

    CPrefArray(const QString& key, uint16_t flags, PrefValueList* owner)
        : CPrefValue(key, flags, owner)
    {
    }
    CPrefArray(const CPrefArray&) = delete;
    CPrefArray& operator=(const CPrefArray&) = delete;
    ~CPrefArray() override
    {
        CMutexLock hold(*this);
        ContainerType().swap(items_);
    }

    uint32_t UpdateCRC(uint32_t crc) const override
    {
        CMutexLock hold(*this);
        for (const T& item : items_)
            crc = PrefItem::Crc(crc, item);
        return crc;
    }
    bool Read() override { return false; }
    void Write() override { }
    int GetCount() const override
    {
        CMutexLock hold(*this);
        return int(items_.size());
    }
    int GetElementSize() const override { return PrefItem::Size<T>(); }
    QString FormatText() const override
    {
        CMutexLock hold(*this);
        QString text;
        for (const T& item : items_) {
            if (!text.isEmpty())
                text += QStringLiteral("; ");
            text += PrefItem::Text(item);
        }
        return text;
    }

    virtual bool IsEmpty() const
    {
        CMutexLock hold(*this);
        return items_.empty();
    }

    // A copy of every element.
    ContainerType Get() const
    {
        CMutexLock hold(*this);
        return items_;
    }
    // The container itself, for work in place while a CMutexLock on this value is held.
    ContainerType& Items() { return items_; }
    const ContainerType& Items() const { return items_; }

    // Vectors: removes the elements, keeping the capacity unless `releaseStorage`.
    void Clear(bool releaseStorage) requires kIsVector
    {
        CMutexLock hold(*this);
        if (releaseStorage)
            ContainerType().swap(items_);
        else
            items_.clear();
    }
    // Deques and lists: removes the elements and their storage.
    void Clear() requires(!kIsVector)
    {
        CMutexLock hold(*this);
        ContainerType().swap(items_);
    }

    // Element i, growing the container to i + 1 elements first when needed (new elements are zero, colours
    // opaque black). The reference is not guarded once returned.
    T& At(unsigned index) requires(!kIsList)
    {
        CMutexLock hold(*this);
        if (index >= items_.size())
            items_.resize(size_t(index) + 1, PrefItem::Initial<T>());
        return items_[index];
    }
    // Element i of a deque; throws std::out_of_range past the end and never grows.
    T At(unsigned index) const requires kIsDeque
    {
        CMutexLock hold(*this);
        if (index >= items_.size())
            throw std::out_of_range("preference element index past the end");
        return items_[index];
    }

    // Replaces the whole vector.
    CPrefArray& Set(const ContainerType& items) requires kIsVector
    {
        CMutexLock hold(*this);
        items_ = items;
        return *this;
    }

    void Append(const T& item) requires kIsList
    {
        CMutexLock hold(*this);
        items_.push_back(item);
    }
    // Exchanges the two lists under both values' locks, taken in address order so that two swaps of the same
    // pair in opposite directions cannot wait on each other.
    void Swap(CPrefArray& other) requires kIsList
    {
        if (&other == this)
            return;
        const bool thisFirst = std::less<const CPrefArray*>()(this, &other);
        CMutexLock first(thisFirst ? *this : other);
        CMutexLock second(thisFirst ? other : *this);
        items_.swap(other.items_);
    }

private:
    ContainerType items_;
};

// The instances the preferences use.
using CPrefBool = CPrefScalar<bool>;
using CPrefByte = CPrefScalar<uint8_t>;
using CPrefShort = CPrefScalar<int16_t>;
using CPrefInt = CPrefScalar<int32_t>;
using CPrefUnsigned = CPrefScalar<uint32_t>;
using CPrefFloat = CPrefScalar<float>;
using CPrefColor = CPrefScalar<QNGraphics::CColor>;
using CPrefString = CPrefScalar<QString>;
using CPrefPath = CPrefScalar<QString>;
using CPrefRect = CPrefScalar<CRect>;
using CPrefTime = CPrefScalar<SYSTEMTIME>;
using CPrefElementVector = CPrefArray<QNTypes::CQNElement, std::vector>;
using CPrefElementDataVector = CPrefArray<ElementDataRec, std::vector>;
using CPrefColumnStateVector = CPrefArray<QNTypes::ColumnStateRec, std::vector>;
using CPrefToolbarStateVector = CPrefArray<ToolbarInitRec, std::vector>;
using CPrefFilterSelVector = CPrefArray<FilterSelRec, std::vector>;
using CPrefFloatDeque = CPrefArray<float, std::deque>;
using CPrefColorDeque = CPrefArray<QNGraphics::CColor, std::deque>;
using CPrefPathList = CPrefArray<QString, std::list>;
using CPrefRecordOldTextBox = CPrefScalar<OldTextBoxPrefsSubRec>;
using CPrefAtomStyle = CPrefScalar<QNTypes::AtomStyle>;
using CPrefEllipsoidStyle = CPrefScalar<QNTypes::EllipsoidStyle>;
using CPrefPolyStyle = CPrefScalar<QNTypes::PolyStyle>;
using CPrefBondStyle = CPrefScalar<QNTypes::BondStyle>;
using CPrefSurfaceStyle = CPrefScalar<QNTypes::SurfaceStyle>;
using CPrefAxialVectorType = CPrefScalar<QNTypes::AxialVectorType>;
using CPrefAtomLabelPosition = CPrefScalar<QNTypes::AtomLabelPosition>;
using CPrefAtomLabelType = CPrefScalar<QNTypes::AtomLabelType>;
using CPrefGradientStyle = CPrefScalar<QNTypes::GradientStyle>;
using CPrefBackPicLayout = CPrefScalar<QNTypes::BackPicLayout>;
using CPrefPolyFrameStyle = CPrefScalar<QNTypes::PolyFrameStyle>;
using CPrefSyncTarget = CPrefScalar<QNTypes::SyncTarget>;
using CPrefLineAnchor = CPrefScalar<QNTypes::LineAnchor>;
using CPrefAtomVectorStyle = CPrefScalar<QNTypes::AtomVectorStyle>;
using CPrefVideoType = CPrefScalar<QNTypes::VideoType>;
using CPrefUnits = CPrefScalar<QNTypes::Units>;
