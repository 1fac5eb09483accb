#pragma once

#include "core/element.h"
#include "platform_ui/gdiplus/image.h"
#include "prefs/pref_types.h"

#include <QComboBox>

class QPainter;
class QStyleOptionViewItem;

#include <functional>
#include <map>
#include <memory>

// One row of a combo's item table: the text's string id (0 ends the table; the end row's id is selected after
// filling), the item's id and its picture's bitmap id (-1 for none).
template <typename E> struct IDComboItemRec {
    uint32_t textId = 0;
    E id{};
    int picture = -1;
};

// A combo box whose items stand for values of E: the dialog sets and reads the selection by id, never by
// index. Each item carries its text from the string table and optionally a picture drawn in place of the
// text. With an edit field, an id that no item carries shows its name (the unit and bond-style names for those
// ids, none for others unless SetNameOfId gives them), and typing an item's name selects it.
template <typename E> class CIDCombo : public QComboBox {
public:
    using ItemRec = IDComboItemRec<E>;
    using NameOf = QString (*)(E id);

    explicit CIDCombo(QWidget* parent = nullptr);
    ~CIDCombo() override = default;

    // Adds one item; -1, adding nothing, when its text cannot be loaded.
    int AddItem(const ItemRec& row);
    // Adds an item whose text is given.
    int AddTextItem(const QString& text, E id);
    // Adds every row up to the end row, then selects the end row's id (the first item when no item has it);
    // returns the selected index, or -1 when a row stopped the filling.
    int AddItems(const ItemRec* rows);
    // Selects the first item with the id; -1 when none has it (a drop-down list then has no selection, an
    // editable combo shows the id's name).
    int SelectID(E id);
    // The selected item's id; E{} (0, the empty element) without a selection.
    E GetSelectedID() const;
    // The id of item `index` (E{} outside the items).
    E ItemID(int index) const;
    bool HasPicture(E id) const { return pictures_.count(id) != 0; }
    // The picture shown for an id (null when it shows its text).
    const Gdiplus::Bitmap* Picture(E id) const;
    // Removes item `index` with its picture.
    void DeleteItem(int index);
    void SetNameOfId(NameOf name) { nameOf_ = name; }
    // The parent's notice of text typed into the edit field; it comes only when the text names an item, once that
    // item is selected.
    void SetEditChangeHandler(std::function<void()> handler) { editChanged_ = std::move(handler); }

    // Rows of the drop-down list: 0 all items, n > 0 n rows, negative as many as fit on the screen.
    void SetDropDownRows(int rows) { dropDownRows_ = rows; }
    // The height that the drop-down list takes for `itemHeight` with the screen's room above and below.
    int DropDownHeight(int itemHeight, int roomAbove, int roomBelow) const;

    // Drops the list down with the rows DropDownHeight gives (OnDropDown).
    void showPopup() override;
    void OnDropDown();

    // Draws row `index` of the list on the window colour: the selected row in a 1-pixel outline of the highlight
    // colour, in a 2-pixel one as well when it has the focus; its picture in place of its text where its id has one.
    void DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index) const;
    // The size of row `index`: its text's, or for a row with a picture `itemSize`, the size the list gives a row.
    QSize MeasureItem(QSize itemSize, int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A typed text that is an item's name, in any case, selects that item and tells the parent.
    void OnEditChange(const QString& text);

    int dropDownRows_ = 0;
    std::map<E, std::unique_ptr<Gdiplus::Bitmap>> pictures_;
    NameOf nameOf_ = nullptr;
    std::function<void()> editChanged_;
};

// Draws an item's picture scaled into `item` less 2 pixels each side, keeping its proportions, centred; with its
// colours inverted in high contrast when the list's background `window` is dark.
void DrawComboPicture(QPainter& painter, const Gdiplus::Bitmap& picture, const QRect& item, const QColor& window);

// The fixed item tables, each ending in its end row.
const IDComboItemRec<QNTypes::BondStyle>* BondStyleComboItems();
// Cell transformations by their ids (0 Custom ... 11 3x3x3 Supercell).
const IDComboItemRec<int32_t>* TransformComboItems();
// Fills a combo with the lattice letters P, A, B, C, I, F and R, whose ids are their character codes.
void FillLatticeCombo(CIDCombo<int32_t>& combo);
// The unit tables of the plot size dialog and of picture export (size, length, resolution).
const IDComboItemRec<QNTypes::Units>* PlotSizeUnitItems();
const IDComboItemRec<QNTypes::Units>* ExportSizeUnitItems();
const IDComboItemRec<QNTypes::Units>* ExportLengthUnitItems();
const IDComboItemRec<QNTypes::Units>* ExportResolutionUnitItems();
// The name of a unit; empty for a value without one.
QString GetUnitsName(QNTypes::Units units);
// The name of a bond style; a style without a name of its own is named as the plain cylinder.
QString GetBondStyleName(QNTypes::BondStyle style);

extern template class CIDCombo<QNTypes::BondStyle>;
extern template class CIDCombo<QNTypes::Units>;
extern template class CIDCombo<int32_t>;
extern template class CIDCombo<uint16_t>;
extern template class CIDCombo<QNTypes::CQNElement>;
