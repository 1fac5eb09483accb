/*
 * Fills combo boxes whose items stand for ids, and paints and sizes their lists. AddItems takes a
 * fixed table of string ids and values, stores each value as its item's data and keeps pictures in
 * a map by id. Selecting, drawing and measuring go from an index to its id, and from there to the
 * picture. Typed text goes the other way: it finds an item by name, selects it and then calls the
 * parent's handler. The delegate hands the list's rows back to the combo, so the closed field and
 * the list take pictures from the same map.
 */
#include "ui/id_combo.h"

#include "platform/strings/string_table.h"
#include "render/image_services.h"
#include "ui/contrast_pictures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

using QNTypes::BondStyle;
using QNTypes::Units;

namespace {

// Named because GetBondStyleName also falls back to this text.
constexpr uint32_t kPlainCylinderName = 2810;
// The rows stand in the order of the list, not of the values. The end row's -1 is carried by no
// row, so AddItems falls back to the first item of the combo.
const IDComboItemRec<BondStyle> kBondStyles[] = {
    {2803, BondStyle(0)},
    {2811, BondStyle(2)},
    {2804, BondStyle(4)},
    {2805, BondStyle(6)},
    {kPlainCylinderName, BondStyle(9)},
    {2813, BondStyle(10)},
    {2806, BondStyle(11)},
    {2812, BondStyle(12)},
    {2808, BondStyle(1)},
    {2809, BondStyle(3)},
    {2807, BondStyle(5)},
    {0, BondStyle(-1)},
};

// The end row's id 0 is also the first row's, so filling an empty combo from this table selects
// that row.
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

// In the four unit tables the end row's Units(0) belongs to no item, so filling an empty combo
// selects the first row, here Units(6).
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
// The text ids agree with those in the combo tables above, so an id without an item shows the same
// name that its item would have elsewhere. Units(0) has no row and so no name.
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
    // The id is the character's code, 'P' being 80. The texts don't come from the string table, so
    // no letter can drop out for want of a string.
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

QString GetBondStyleName(BondStyle style)
{
    // Styles 7 and 8, for example, have no row and get the text of style 9.
    for (const IDComboItemRec<BondStyle>* row = kBondStyles; row->textId != 0; ++row)
        if (row->id == style)
            return LoadResString(row->textId);
    return LoadResString(kPlainCylinderName);
}

namespace {

// What an editable combo shows for an id that no item carries, by the kind of id.
template <typename E> QString NameOfId(E)
{
    return QString();
}
template <> QString NameOfId(Units units)
{
    return GetUnitsName(units);
}
template <> QString NameOfId(BondStyle style)
{
    return GetBondStyleName(style);
}

// An item keeps its id as a number: an element as its 16-bit code, other ids as they are.
template <typename E> qlonglong IdAsData(E id)
{
    return static_cast<qlonglong>(id);
}
template <> qlonglong IdAsData(QNTypes::CQNElement element)
{
    return element.Code();
}
template <typename E> E IdFromData(qlonglong data)
{
    return static_cast<E>(data);
}
// The 16-bit code was widened by IdAsData, so narrowing it here gives the same code back.
template <> QNTypes::CQNElement IdFromData(qlonglong data)
{
    return QNTypes::CQNElement::FromRawCode(static_cast<uint16_t>(data));
}

} // namespace

void DrawComboPicture(QPainter& painter, const Gdiplus::Bitmap& picture, const QRect& item, const QColor& window)
{
    const QImage image = InvertsPicturesOn(window) ? InvertedColours(picture.Pixels()) : picture.Pixels();
    if (image.isNull() || item.isEmpty())
        return;
    // The inset shrinks with a small item so that the target never gets a negative size: a width
    // of 3 loses 1 on each side and leaves 1, a width of 4 loses 2 and leaves 0.
    const int insetX = item.width() < 4 ? item.width() / 2 : 2;
    const int insetY = item.height() < 4 ? item.height() / 2 : 2;
    const QRect target = item.adjusted(insetX, insetY, -insetX, -insetY);
    // To the width, then to the height when that leaves it too tall; proportions kept.
    double width = target.width();
    // A 100 x 50 picture in a 60 x 20 target first gets height 30, which is too tall, so it
    // becomes 40 x 20 and is centred with 10 pixels on each side.
    double height = width * image.height() / std::max(1, image.width());
    if (height > target.height()) {
        height = target.height();
        width = height * image.width() / std::max(1, image.height());
    }
    // Only the position is rounded down to whole pixels; the size may stay fractional.
    const QRectF placed(std::floor(target.left() + (target.width() - width) / 2),
        std::floor(target.top() + (target.height() - height) / 2), width, height);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(placed, image, QRectF(image.rect()));
    painter.restore();
}

namespace {

// The list's rows, drawn and measured by the combo itself.
template <typename E> class CIDComboDelegate : public QStyledItemDelegate {
public:
    // The cast only makes the combo the delegate's parent, which deletes it along with the combo.
    // Drawing and measuring go through the const reference.
    CIDComboDelegate(const CIDCombo<E>& combo)
        : QStyledItemDelegate(const_cast<CIDCombo<E>*>(&combo))
        , combo_(combo)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        combo_.DrawItem(*painter, option, index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return combo_.MeasureItem(QStyledItemDelegate::sizeHint(option, index), index.row());
    }

private:
    const CIDCombo<E>& combo_;
};

} // namespace

template <typename E>
CIDCombo<E>::CIDCombo(QWidget* parent)
    : QComboBox(parent)
    , nameOf_(&NameOfId<E>)
{
    setItemDelegate(new CIDComboDelegate<E>(*this));
    // Only what the user types: the text an item's selection puts in the field is no edit.
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // A line edit's modified flag is set by typing and cleared by setText. So when
        // OnEditChange selects an item and the field's text is replaced, this does not call it
        // again.
        if (isEditable() && lineEdit() && lineEdit()->isModified())
            OnEditChange(text);
    });
}

template <typename E> void CIDCombo<E>::DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index) const
{
    const QRect item = option.rect;
    const bool enabled = option.state & QStyle::State_Enabled;
    // A disabled item shows neither its focus nor its selection.
    const bool focused = enabled && (option.state & QStyle::State_HasFocus);
    const bool selected = enabled && (option.state & QStyle::State_Selected);
    const QColor window = option.palette.color(QPalette::Base);
    const QColor highlight = option.palette.color(QPalette::Highlight);
    painter.save();
    // The focus outline shows only on a selected item: an item that is not selected is plain window colour.
    if (focused && selected) {
        // At most half the item, so that opposite bands don't overlap in a very small row.
        const int w = std::min(2, item.width() / 2);
        const int h = std::min(2, item.height() / 2);
        painter.fillRect(QRect(item.left(), item.top(), item.width(), h), highlight);
        // QRect's bottom() is the last row inside it: with top 0, height 20 and h 2 the band
        // starts at 18 and covers 18 and 19.
        painter.fillRect(QRect(item.left(), item.bottom() - h + 1, item.width(), h), highlight);
        painter.fillRect(QRect(item.left(), item.top(), w, item.height()), highlight);
        painter.fillRect(QRect(item.right() - w + 1, item.top(), w, item.height()), highlight);
    } else {
        painter.fillRect(item, window);
    }
    if (selected) {
        painter.setPen(QPen(highlight, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen draws one pixel beyond the rectangle's width and height, so one is taken
        // off to keep the outline inside the item.
        painter.drawRect(item.adjusted(0, 0, -1, -1));
    }
    const QString text = itemText(index);
    if (const Gdiplus::Bitmap* picture = Picture(ItemID(index))) {
        DrawComboPicture(painter, *picture, item, window);
    } else if (index >= 0 && !text.isEmpty()) {
        // Clears the inside, which the focus branch above leaves unpainted; the inset of 2 spares
        // the outline.
        painter.fillRect(item.adjusted(2, 2, -2, -2), window);
        painter.setPen(option.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter.setFont(font());
        // A row is as tall as its text (MeasureItem): the text takes the row's whole height.
        painter.drawText(item.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter.restore();
}

template <typename E> QSize CIDCombo<E>::MeasureItem(QSize itemSize, int index) const
{
    if (Picture(ItemID(index)))
        return itemSize;
    // Measured in the combo's own font, since DrawItem paints with that and not with the option's.
    return fontMetrics().size(Qt::TextSingleLine, itemText(index));
}

template <typename E> const Gdiplus::Bitmap* CIDCombo<E>::Picture(E id) const
{
    const auto found = pictures_.find(id);
    // The map owns the picture: the pointer holds only until DeleteItem removes the id's last
    // item.
    return found == pictures_.end() ? nullptr : found->second.get();
}

template <typename E> void CIDCombo<E>::DeleteItem(int index)
{
    if (index < 0 || index >= count())
        return;
    // Read before the removal, because the id is stored in the item. If two items share an id,
    // deleting one leaves the picture for the other.
    const E id = ItemID(index);
    removeItem(index);
    // The picture belongs to the id; it goes with the id's last item.
    for (int i = 0; i < count(); ++i)
        if (ItemID(i) == id)
            return;
    pictures_.erase(id);
}

template <typename E> void CIDCombo<E>::OnEditChange(const QString& text)
{
    // The whole name, in any case.
    const int found = findText(text, Qt::MatchFixedString);
    // A half-typed name matches no item, so the selection stays and the parent hears nothing.
    if (found < 0)
        return;
    if (found != currentIndex())
        setCurrentIndex(found);
    // Called after the selection, so the handler already gets the new id from GetSelectedID. It is
    // called as well when the named item was already the current one.
    if (editChanged_)
        editChanged_();
}

template <typename E> void CIDCombo<E>::showPopup()
{
    OnDropDown();
}

template <typename E> void CIDCombo<E>::OnDropDown()
{
    // The first row's height stands for all rows. An empty list gives -1, and the floor of 1 keeps
    // the divisions below valid.
    const int itemHeight = std::max(1, view()->sizeHintForRow(0));
    int above = 0;
    int below = 0;
    if (const QScreen* on = screen()) {
        const QRect room = on->geometry();
        const QRect at(mapToGlobal(QPoint(0, 0)), size());
        above = at.top() - room.top();
        below = room.bottom() - at.bottom();
    }
    // The height counts the combo's own field and edge as two rows; the list shows the rest.
    const int rows = std::max(1, DropDownHeight(itemHeight, above, below) / itemHeight - 2);
    // Three items of height 20 give DropDownHeight 100, that is 5 rows, less 2 is 3. With little
    // room the count never falls below one row.
    setMaxVisibleItems(rows);
    // The base class's method by name: a plain showPopup() would come back here through the
    // override without end.
    QComboBox::showPopup();
    // Styles that drop the whole list over the combo pass the row count by: the list is cut to it here.
    QWidget* popup = view()->window();
    // What the popup needs besides the rows, such as its borders; added again below so that the
    // visible part comes to exactly the wanted rows.
    const int frame = popup->height() - view()->viewport()->height();
    // If the view has no window of its own, `popup` is the dialog's window, which must not be
    // resized.
    if (popup != window() && view()->viewport()->height() > rows * itemHeight) {
        popup->resize(popup->width(), rows * itemHeight + frame);
        // Cutting the list can put the current row out of sight.
        view()->scrollTo(view()->currentIndex());
    }
}

template <typename E> void CIDCombo<E>::paintEvent(QPaintEvent* event)
{
    // An editable combo keeps its text field, so only a plain drop-down list shows a picture when
    // closed.
    const Gdiplus::Bitmap* picture = isEditable() ? nullptr : Picture(GetSelectedID());
    if (!picture) {
        QComboBox::paintEvent(event);
        return;
    }
    // The closed combo shows the selected item's picture in place of its text.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Cleared so that the style draws the frame and arrow but no text or icon beneath the picture.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    DrawComboPicture(painter, *picture,
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this),
        palette().color(QPalette::Base));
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
    // Each item carries its id itself, so that deleting an item leaves the others' ids as they were.
    addItem(text, QVariant::fromValue(IdAsData(id)));
    // addItem appends, so the new item is the last one.
    return count() - 1;
}

// Adds to what the combo already holds; nothing is cleared first.
template <typename E> int CIDCombo<E>::AddItems(const ItemRec* rows)
{
    const ItemRec* row = rows;
    for (; row->textId != 0; ++row) {
        const int index = AddItem(*row);
        // The rows added so far stay, and the end row's selection is not made.
        if (index < 0)
            return -1;
        // The first picture loaded for an id is kept for its later rows. If loading fails, the
        // item simply shows its text.
        if (row->picture >= 0 && !pictures_.count(row->id)) {
            if (std::unique_ptr<Gdiplus::Bitmap> picture = LoadBitmapResource(row->picture))
                pictures_[row->id] = std::move(picture);
        }
    }
    // The loop has stopped on the end row, so `row->id` is the id to select by default.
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
    const qlonglong id = itemData(index).toLongLong(&ok);
    // E{} can also be a real id, as 0 is for the first row of kTransforms, so the result alone
    // does not tell a missing item from that one.
    return ok ? IdFromData<E>(id) : E{};
}

template <typename E> int CIDCombo<E>::SelectID(E id)
{
    for (int i = 0; i < count(); ++i) {
        if (ItemID(i) == id) {
            setCurrentIndex(i);
            return i;
        }
    }
    // Must come before the name is set, because dropping the selection empties the edit field. The
    // setText that follows doesn't count as typing, so the parent is not notified.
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
    // An empty list or a single item still counts as two rows.
    int rows = std::max(count(), 2);
    if (dropDownRows_ > 0)
        rows = std::max(dropDownRows_, 2);
    int height = itemHeight * (rows + 2);
    // Only a negative setting is fitted to the screen, in whole rows of the roomier side. Thirty
    // items of height 20 ask for 640; with 300 above and 500 below they get 500. A list of 400
    // would stay 400, as it fits below.
    if (dropDownRows_ < 0 && itemHeight > 0 && (height > roomAbove || height > roomBelow)) {
        const int fit = std::max(roomBelow / itemHeight, roomAbove / itemHeight) * itemHeight;
        height = std::min(height, fit);
    }
    return height;
}

// The members' bodies are in this file, so each id type used elsewhere needs its line here and its
// extern line in the header. The type must also be ordered, as it is the key of the picture map,
// and convert to and from a number through IdAsData and IdFromData.
template class CIDCombo<QNTypes::BondStyle>;
template class CIDCombo<QNTypes::Units>;
template class CIDCombo<int32_t>;
template class CIDCombo<uint16_t>;
template class CIDCombo<QNTypes::CQNElement>;
