#include "ui/id_combo.h"

#include "platform/strings/string_table.h"
#include "render/image_services.h"

#include <QLineEdit>

#include <algorithm>

using QNTypes::BondStyle;
using QNTypes::Units;

namespace {

const IDComboItemRec<BondStyle> kBondStyles[] = {
    {2803, BondStyle(0)},
    {2811, BondStyle(2)},
    {2804, BondStyle(4)},
    {2805, BondStyle(6)},
    {2810, BondStyle(9)},
    {2813, BondStyle(10)},
    {2806, BondStyle(11)},
    {2812, BondStyle(12)},
    {2808, BondStyle(1)},
    {2809, BondStyle(3)},
    {2807, BondStyle(5)},
    {0, BondStyle(-1)},
};

const IDComboItemRec<int32_t> kTransforms[] = {
    {3006, 0},
    {3018, 1},
    {3000, 2},
    {3003, 3},
    {3005, 4},
    {3004, 5},
    {3010, 6},
    {3022, 7},
    {3020, 8},
    {3019, 9},
    {3023, 10},
    {3024, 11},
    {0, 0},
};

const IDComboItemRec<Units> kPlotSizeUnits[]
    = {{1117, Units(6)}, {1106, Units(4)}, {1110, Units(5)}, {1108, Units(3)}, {0, Units(0)}};
const IDComboItemRec<Units> kExportSizeUnits[] = {{1116, Units(8)}, {1117, Units(6)}, {0, Units(0)}};
const IDComboItemRec<Units> kExportLengthUnits[]
    = {{1116, Units(8)}, {1108, Units(3)}, {1106, Units(4)}, {1110, Units(5)}, {0, Units(0)}};
const IDComboItemRec<Units> kExportResolutionUnits[] = {{3100, Units(9)}, {3101, Units(10)}, {0, Units(0)}};

struct UnitName {
    Units units;
    uint32_t textId;
};
const UnitName kUnitNames[] = {
    {Units(1), 1105},
    {Units(2), 1112},
    {Units(3), 1108},
    {Units(4), 1106},
    {Units(5), 1110},
    {Units(6), 1117},
    {Units(7), 1118},
    {Units(8), 1116},
    {Units(9), 3100},
    {Units(10), 3101},
};

} // namespace

const IDComboItemRec<BondStyle>* BondStyleComboItems()
{
    return kBondStyles;
}
const IDComboItemRec<int32_t>* TransformComboItems()
{
    return kTransforms;
}
const IDComboItemRec<Units>* PlotSizeUnitItems()
{
    return kPlotSizeUnits;
}
const IDComboItemRec<Units>* ExportSizeUnitItems()
{
    return kExportSizeUnits;
}
const IDComboItemRec<Units>* ExportLengthUnitItems()
{
    return kExportLengthUnits;
}
const IDComboItemRec<Units>* ExportResolutionUnitItems()
{
    return kExportResolutionUnits;
}

void FillLatticeCombo(CIDCombo<int32_t>& combo)
{
    for (const char letter : {'P', 'A', 'B', 'C', 'I', 'F', 'R'})
        combo.AddTextItem(QString(QLatin1Char(letter)), letter);
}

QString GetUnitsName(Units units)
{
    for (const UnitName& name : kUnitNames)
        if (name.units == units)
            return LoadResString(name.textId);
    return QString();
}

template <typename E> int CIDCombo<E>::AddItem(const ItemRec& row)
{
    const QString text = LoadResString(row.textId);
    if (text.isEmpty())
        return -1;
    return AddTextItem(text, row.id);
}

template <typename E> int CIDCombo<E>::AddTextItem(const QString& text, E id)
{
    ids_.push_back(id);
    addItem(text, QVariant::fromValue(static_cast<qlonglong>(ids_.size() - 1)));
    return count() - 1;
}

template <typename E> int CIDCombo<E>::AddItems(const ItemRec* rows)
{
    const ItemRec* row = rows;
    for (; row->textId != 0; ++row) {
        const int index = AddItem(*row);
        if (index < 0)
            return -1;
        if (row->picture >= 0 && !pictures_.count(row->id)) {
            if (std::unique_ptr<Gdiplus::Bitmap> picture = LoadBitmapResource(row->picture))
                pictures_[row->id] = std::move(picture);
        }
    }
    int selected = SelectID(row->id);
    if (selected < 0 && count() > 0) {
        setCurrentIndex(0);
        selected = 0;
    }
    return selected;
}

template <typename E> E CIDCombo<E>::ItemID(int index) const
{
    if (index < 0 || index >= count())
        return E{};
    bool ok = false;
    const qlonglong slot = itemData(index).toLongLong(&ok);
    if (!ok || slot < 0 || slot >= static_cast<qlonglong>(ids_.size()))
        return E{};
    return ids_[static_cast<size_t>(slot)];
}

template <typename E> int CIDCombo<E>::SelectID(E id)
{
    for (int i = 0; i < count(); ++i) {
        if (ItemID(i) == id) {
            setCurrentIndex(i);
            return i;
        }
    }
    setCurrentIndex(-1);
    if (isEditable() && lineEdit())
        lineEdit()->setText(nameOf_ ? nameOf_(id) : QString());
    return -1;
}

template <typename E> E CIDCombo<E>::GetSelectedID() const
{
    return ItemID(currentIndex());
}

template <typename E> int CIDCombo<E>::DropDownHeight(int itemHeight, int roomAbove, int roomBelow) const
{
    int rows = std::max(count(), 2);
    if (dropDownRows_ > 0)
        rows = std::max(dropDownRows_, 2);
    int height = itemHeight * (rows + 2);
    if (dropDownRows_ < 0 && itemHeight > 0 && (height > roomAbove || height > roomBelow)) {
        const int fit = std::max(roomBelow / itemHeight, roomAbove / itemHeight) * itemHeight;
        height = std::min(height, fit);
    }
    return height;
}

template class CIDCombo<QNTypes::BondStyle>;
template class CIDCombo<QNTypes::Units>;
template class CIDCombo<int32_t>;
template class CIDCombo<uint16_t>;
