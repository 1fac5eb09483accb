/*
 * Shows the bonding model's rows and lets the user edit them in place. Text cells go through
 * CellText, while DrawCell paints the coordination and, for From and To cells, positions a real
 * combo box over the cell. Combos are kept by row serial, not by row index, so they stay with
 * their row when the model is sorted. TakeRows must be called after rows are added or removed, to
 * match combos and row count to the model. Sorting and scrolling hide the combos that ended up in
 * the wrong place, and the repaint that follows puts them back.
 */
#include "dialogs/bonds_list.h"

#include "core/app_messages.h"
#include "core/core_exceptions.h"
#include "dialogs/edit_bonding_model.h"
#include "platform_ui/gdiplus/font.h"
#include "ui/qn_dialog.h"
#include "ui/report_guard.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <new>

namespace {

constexpr int kLeft = 0;
constexpr int kCentred = 2;

// The coordination column shows arrows and brackets in a Unicode sans face.
constexpr char kCoordinationFace[] = "Lucida Sans Unicode";

// One entry per column in the order of the model's column numbers; DrawCell paints the two
// kColumnCustom entries and the kColumnDrawn one itself.
const ColumnDescRec kBondColumns[6] = {
    {kLeft, 8, true, -1, -1, 3602, kColumnText},
    {kCentred, 16, true, -1, -1, 3604, kColumnCustom},
    {kCentred, 16, true, -1, -1, 3606, kColumnCustom},
    {kLeft, 16, true, -1, -1, 3601, kColumnText},
    {kLeft, 16, true, -1, -1, 3600, kColumnText},
    {kLeft, 30, true, -1, -1, 3603, kColumnDrawn},
};

bool IsElementColumn(int column)
{
    return column == CEditBondingModel::kFrom || column == CEditBondingModel::kTo;
}

} // namespace

CBondListCombo::CBondListCombo(CWnd* owner, int serial, QWidget* parent)
    : CIDCombo<QNTypes::CQNElement>(parent)
    , serial_(serial)
{
    // Qt emits activated for a choice by the user and not for a selection made in code, so
    // ShowElements does not send the message back to the owner. The serial is sent because a row
    // index would change with sorting.
    connect(this, &QComboBox::activated, this, [owner, serial] {
        RunReported([&] {
            if (owner)
                owner->SendMessage(QNMsgEditBondingSelElement, 0, serial);
        });
    });
}

CBondsList::CBondsList(CEditBondingModel& model, QWidget* parent)
    : CSubEditList(parent)
    , model_(model)
{
}

void CBondsList::Init(CWnd* owner, int columnCount, int ownerValue)
{
    CSubEditList::Init(owner, columnCount, ownerValue);
    SetFullRowSelect(true);
    // Two lines of coordination text in every row.
    const QFontMetrics metrics(font());
    // With a line height of 15 and a leading of 1, two lines need 31 pixels; a taller title bar
    // metric wins over that.
    SetRowHeight(CalcRowHeight(
        std::max(2 * metrics.height() + metrics.leading(), style()->pixelMetric(QStyle::PM_TitleBarHeight))));
    SetSortArrow(CEditBondingModel::kNumber, true);
}

bool CBondsList::IsCellEditable(int, int column)
{
    return column >= CEditBondingModel::kFrom && column <= CEditBondingModel::kBmax;
}

bool CBondsList::IsColumnSortable(int column) const
{
    return column >= CEditBondingModel::kNumber && column <= CEditBondingModel::kCoordination;
}

// The table has static storage, so the pointer handed out stays valid after the call.
bool CBondsList::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    *table = kBondColumns;
    *stretch = true;
    *stretchColumn = -1;
    return true;
}

void CBondsList::SetSortColumn(int column, bool ascending)
{
    CSubEditList::SetSortColumn(column, ascending);
    // The base class has recorded the column by now, so the model sorts by what the list itself
    // reports. The combos still lie over the old positions until they are hidden and drawn again.
    model_.Sort(SortColumn(), IsSortAscending(SortColumn()));
    HideMisplacedCombos();
    viewport()->update();
}

bool CBondsList::DescendingByNumber() const
{
    return SortColumn() == CEditBondingModel::kNumber && !IsSortAscending(CEditBondingModel::kNumber);
}

void CBondsList::CellText(int row, int column, bool store, QString& text)
{
    // A row the model does not have reads as empty text and ignores a store.
    if (row < 0 || row >= model_.RowCount()) {
        if (!store)
            text.clear();
        return;
    }
    const bool distance = column == CEditBondingModel::kBmin || column == CEditBondingModel::kBmax;
    if (!store) {
        // The element and coordination columns give no text here, because DrawCell fills them.
        text = distance || column == CEditBondingModel::kNumber ? model_.CellText(row, column) : QString();
        return;
    }
    if (!distance)
        return;
    model_.SetDistance(row, column, text);
    // The coordination text is derived from the row's distances, so it goes stale when one of them
    // is stored.
    RedrawCell(row, CEditBondingModel::kCoordination);
}

QFont CBondsList::CoordinationFont() const
{
    QFont face = font();
    face.setFamily(Gdiplus::InstalledFamilyFor(QString::fromLatin1(kCoordinationFace)));
    return face;
}

bool CBondsList::DrawCell(QPainter& painter, int row, int column, const QRect& cell)
{
    if (row < 0 || row >= model_.RowCount())
        return CSubEditList::DrawCell(painter, row, column, cell);
    if (IsElementColumn(column)) {
        EraseCellBackground(&painter, row, column, cell);
        // Painting is what places and shows the combo, so a cell that is not drawn keeps its combo
        // hidden.
        PlaceCombo(ElementCombo(row, column), cell);
        return true;
    }
    if (column != CEditBondingModel::kCoordination)
        return CSubEditList::DrawCell(painter, row, column, cell);
    EraseCellBackground(&painter, row, column, cell);
    QNGraphics::CColor text;
    QNGraphics::CColor background;
    GetCellColours(row, column, &text, &background);
    QColor ink = QColor::fromRgba(text.GetValue());
    // Forces an opaque pen, since fromRgba takes over the alpha of the cell's colour and a low one
    // would make the text faint or invisible.
    ink.setAlpha(255);
    painter.setPen(ink);
    painter.setFont(CoordinationFont());
    painter.drawText(
        cell.adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, model_.CellText(row, column));
    return true;
}

QRect CBondsList::ComboRect(const QRect& cell)
{
    // The combo takes 70% of the cell's width and two thirds of its height: a 100 by 30 cell gets
    // a 70 by 20 combo in its centre.
    QRect r(0, 0, int(cell.width() * 0.7), int(cell.height() * 2 / 3));
    r.moveCenter(cell.center());
    return r;
}

void CBondsList::PlaceCombo(CBondListCombo* combo, const QRect& cell)
{
    if (!combo)
        return;
    const QRect r = ComboRect(cell);
    // This runs during painting, so an unchanged rectangle is left alone; setting geometry each
    // time could cause further repaints.
    if (r != combo->LastRect()) {
        combo->LastRect() = r;
        combo->setGeometry(r);
    }
    if (combo->isHidden())
        combo->show();
}

void CBondsList::HideMisplacedCombos()
{
    for (int row = 0; row < model_.RowCount(); ++row) {
        for (const int column : {int(CEditBondingModel::kFrom), int(CEditBondingModel::kTo)}) {
            CBondListCombo* combo = ElementCombo(row, column);
            if (!combo || combo->isHidden())
                continue;
            if (combo->geometry() != ComboRect(CellRect(row, column))) {
                // Clearing LastRect below makes PlaceCombo set the geometry again, even if the new
                // rectangle equals the one it gave last.
                combo->hide();
                // The cell draws it where it belongs, when it is in view.
                combo->LastRect() = QRect();
            }
        }
    }
    viewport()->update();
}

void CBondsList::scrollContentsBy(int dx, int dy)
{
    CSubEditList::scrollContentsBy(dx, dy);
    HideMisplacedCombos();
}

CBondListCombo* CBondsList::MakeCombo(int serial, int controlId)
{
    // The viewport is the parent, so the combo shares the coordinates of the cell rectangles and
    // is clipped to the list. It stays hidden until its cell is first drawn.
    auto* combo = new CBondListCombo(Owner(), serial, viewport());
    TagControlId(combo, controlId);
    combo->setFont(font());
    for (const QNTypes::CQNElement element : model_.ElementChoices())
        combo->AddTextItem(element.GetSymbol(), element);
    combo->hide();
    return combo;
}

void CBondsList::TakeRows(int line)
{
    // Rows that are gone take their element lists with them.
    for (auto it = combos_.begin(); it != combos_.end();) {
        // Rows are matched by serial, so a row that merely moved keeps its combos; erase returns
        // the next iterator, which keeps the loop valid.
        if (model_.FindRow(it->first) >= 0) {
            ++it;
            continue;
        }
        delete it->second.from;
        delete it->second.to;
        it = combos_.erase(it);
    }
    for (int row = 0; row < model_.RowCount(); ++row) {
        const int serial = model_.Row(row).serial;
        if (combos_.count(serial))
            continue;
        // Spaces the control ids by serial, so a row's two ids stay the same when it moves.
        const int step = CEditBondingModel::kComboIdStep * serial;
        combos_[serial] = RowCombos{MakeCombo(serial, CEditBondingModel::kFirstFromCombo + step),
            MakeCombo(serial, CEditBondingModel::kFirstToCombo + step)};
        // Existing rows skip this, so a changed element in a kept row needs its own call to
        // ShowElements.
        ShowElements(row);
    }
    try {
        SetRowCount(model_.RowCount());
    } catch (const std::bad_alloc&) {
        throw CQNXAllocationFailed(kExceptionMessage, 0, line);
    }
    HideMisplacedCombos();
}

void CBondsList::ShowElements(int row)
{
    for (const int column : {int(CEditBondingModel::kFrom), int(CEditBondingModel::kTo)}) {
        if (CBondListCombo* combo = ElementCombo(row, column)) {
            const EditBondingRow& shown = model_.Row(row);
            combo->SelectID(column == CEditBondingModel::kFrom ? shown.from : shown.to);
        }
    }
}

CBondListCombo* CBondsList::ElementCombo(int row, int column) const
{
    // The row is checked before model_.Row is called with it, which lets callers pass an index
    // that is out of range and get null.
    if (row < 0 || row >= model_.RowCount() || !IsElementColumn(column))
        return nullptr;
    const auto found = combos_.find(model_.Row(row).serial);
    if (found == combos_.end())
        return nullptr;
    return column == CEditBondingModel::kFrom ? found->second.from : found->second.to;
}
