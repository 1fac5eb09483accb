/*
 * Shows the palette's current search record in three lists without keeping copies of the rows.
 * Refresh hands only a row count to TakeRows; contents are fetched by row index whenever a cell is
 * asked for its text, value or drawing. A changed tick is written to the record first, then the
 * list asks for a repaint and calls the palette's OnTickChanged. Columns are numbered from 1 in
 * the methods but from 0 in the column tables and the distance table's data functions, hence the
 * "column - 1" there. Refresh has to follow any change in the number of rows.
 */
#include "dialogs/distance_list_ctrls.h"

#include "core/drawing_resolution.h"
#include "core/status.h"
#include "core_ui/drawing_guards.h"
#include "core_ui/qn_pen.h"
#include "dialogs/dialog_exceptions.h"
#include "dialogs/distance_explorer_palette.h"
#include "dialogs/distance_table_model.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/shapes.h"
#include "ui/qn_dialog.h"

#include <QPainter>

#include <array>
#include <new>

namespace {

// The source line the table-rows failure reports.
constexpr int kTableRowsLine = 114;

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kCentred = 2;
constexpr QRgb kTriangleColour = 0xFF444444u;
constexpr QRgb kUntickedSwatch = 0xFFEEEEEEu;
// The progress texts while the lists and the table take their rows.
constexpr uint32_t kUpdatingSearchList = 3501;
constexpr uint32_t kUpdatingDistanceTable = 3518;

// Entry 0 describes column 1. The drawn column is the expander, painted by CFromListCtrl::DrawCell
// as column 2.
const ColumnDescRec kFromColumns[3] = {
    {kCentred, 15, true, -1, -1, -1, kColumnCheck},
    {kRight, 15, true, -1, -1, -1, kColumnDrawn},
    {kLeft, 70, true, -1, -1, -1, kColumnText},
};
// Here the drawn column comes last, so CToListCtrl::DrawCell paints its swatch in column 3.
// Reordering these entries means changing the column numbers tested in the methods too.
const ColumnDescRec kToColumns[3] = {
    {kCentred, 15, true, -1, -1, -1, kColumnCheck},
    {kLeft, 60, true, -1, -1, -1, kColumnText},
    {kCentred, 25, true, -1, -1, -1, kColumnDrawn},
};
// The order matters: entry i heads the column whose text and sorting are requested with index i.
constexpr std::array<int32_t, 7> kTableHeadings = {3514, 3510, 3512, 3517, 3511, 3516, 3515};
// Built once from the headings and kept for the program's life, because GetColumnInfo hands out a
// pointer into it.
const std::array<ColumnDescRec, 7> kTableColumns = [] {
    std::array<ColumnDescRec, 7> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = ColumnDescRec{kRight, 10, true, -1, -1, kTableHeadings[i], kColumnText};
    return columns;
}();

// Null for a row outside the list, which the callers treat as an empty cell. The pointer leads
// into the palette's own vector, so it must not be used once the rows have been rebuilt.
const FromListRow* FromRow(const CDistanceExplorer* palette, int row)
{
    const std::vector<FromListRow>& rows = palette->FromRows();
    return row >= 0 && size_t(row) < rows.size() ? &rows[size_t(row)] : nullptr;
}

// Unlike FromRow this gives write access: setting a field through the pointer changes the search
// record itself.
ToListSite* ToEntry(CDistanceExplorer* palette, int row)
{
    std::vector<ToListSite>& entries = palette->Current().toList;
    return row >= 0 && size_t(row) < entries.size() ? &entries[size_t(row)] : nullptr;
}

// The list's look in the palette: whole rows selected, every other row shaded.
void TakePaletteLook(CSubEditList& list, CDistanceExplorer* palette, int columns, int sortColumn)
{
    list.Init(palette, columns, 0);
    list.SetFullRowSelect(true);
    list.SetAlternateShading(true);
    list.SetSortArrow(sortColumn, true);
    list.SetRowHeight(list.CalcRowHeight(0));
}

// A rectangle scaled about its centre.
QRectF ScaledAboutCentre(const QRect& rect, double factor)
{
    // Half of a 40 by 20 rectangle at the origin is 20 by 10 at 10, 5. The centre is taken from a
    // QRectF because QRect's integer centre would be 19, 9 and shift the result.
    QRectF r(0, 0, rect.width() * factor, rect.height() * factor);
    r.moveCenter(QRectF(rect).center());
    return r;
}

// Holds a list's redraw, also while an exception passes.
class RedrawHold {
public:
    explicit RedrawHold(CSubEditList& list)
        : list_(list)
    {
        list_.BeginUpdate();
    }
    ~RedrawHold() { list_.EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;

private:
    CSubEditList& list_;
};

} // namespace

void CDistanceListCtrl::TakeRows(uint32_t progressText, int count, bool toTop)
{
    // While the program closes, the structure the rows would come from may already be gone.
    if (CQNDialog::IsAppClosing())
        return;
    CProgress<int> progress(progressText, 0, 0, 100);
    {
        // The block ends the hold before the repaint is requested below, and before the progress
        // display goes away.
        RedrawHold hold(*this);
        // Read before the row count is set, since that may move the list.
        const int top = toTop ? 0 : TopRow();
        try {
            SetRowCount(count);
        } catch (const std::bad_alloc&) {
            // A line of its own, so that the report points at this step and stays put as the file changes.
            throw CQNXDistExpMemErr(kExceptionMessage, 0, kTableRowsLine);
        }
        // If the list became shorter than the old position, say top row 40 with 12 rows left, no
        // scrolling is requested. An empty list skips it too.
        if (top < GetItemCount())
            ScrollRowToTop(top);
    }
    viewport()->update();
}

CFromListCtrl::CFromListCtrl(CDistanceExplorer* palette, QWidget* parent)
    : CDistanceListCtrl(parent)
    , palette_(palette)
{
    // Called from this constructor because virtual calls made here reach this class's
    // GetColumnInfo; from the base class constructor they would not.
    TakePaletteLook(*this, palette, 3, 3);
}

bool CFromListCtrl::IsCellEditable(int row, int column)
{
    return FromRow(palette_, row) && (column == 1 || column == 2);
}

bool CFromListCtrl::IsColumnSortable(int column) const
{
    return column == 3;
}

bool CFromListCtrl::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    *table = kFromColumns;
    *stretch = false;
    *stretchColumn = -1;
    return true;
}

// Serves both directions: with store false it fills in the value, with store true it applies it. A
// missing row or another column reads as 0 and ignores a store.
void CFromListCtrl::CellValue(int row, int column, bool store, int* value)
{
    const FromListRow* entry = FromRow(palette_, row);
    if (!entry || column != 1) {
        if (!store)
            *value = 0;
        return;
    }
    if (!store) {
        *value = FromRowState(palette_->Current(), *entry);
        return;
    }
    // Only the lowest bit carries the tick. State 1 alone counts as ticked, so for any other state
    // storing a tick goes through while storing an untick changes nothing. Unchanged ticks return
    // early and the palette is not notified.
    const bool ticked = (*value & 1) != 0;
    if (ticked == (FromRowState(palette_->Current(), *entry) == 1))
        return;
    SetFromRowTicked(palette_->Current(), *entry, ticked);
    viewport()->update();
    palette_->OnTickChanged();
}

bool CFromListCtrl::OnCellClick(
    bool press, bool flag, int row, int column, Qt::KeyboardModifiers modifiers, const QPoint* point)
{
    const FromListRow* entry = FromRow(palette_, row);
    // Only a press on a group row's expander is handled here; other clicks, including those on the
    // same column of a site row, go to the base class.
    if (press && column == 2 && entry && entry->group) {
        // The expander shows itself pressed while its group opens or closes.
        pressedGroup_ = entry->element;
        // repaint draws immediately. An update would merely be queued, and the pressed state would
        // be over before it was painted.
        viewport()->repaint(CellRect(row, column));
        // Toggling may rebuild the rows, so entry is not touched afterwards. The pressed group is
        // remembered by element because row numbers can shift.
        palette_->ToggleGroup(row);
        pressedGroup_.reset();
        viewport()->update();
        return true;
    }
    return CSubEditList::OnCellClick(press, flag, row, column, modifiers, point);
}

bool CFromListCtrl::DrawCell(QPainter& painter, int row, int column, const QRect& cell)
{
    const FromListRow* entry = FromRow(palette_, row);
    if (column == 3 && entry && !entry->group && palette_->Current().groupByElement) {
        // A site under its group is indented by a quarter of the cell.
        QRect indented = cell;
        // The full cell is erased first, as the base class is then given only the narrowed part. A
        // cell 80 wide starting at 20 has its text start at 40.
        EraseCellBackground(&painter, row, column, cell);
        indented.setLeft(cell.left() + cell.width() / 4);
        return CSubEditList::DrawCell(painter, row, column, indented);
    }
    if (column != 2)
        return CSubEditList::DrawCell(painter, row, column, cell);
    EraseCellBackground(&painter, row, column, cell);
    if (!entry || !entry->group)
        return true;
    // The expander, drawn by the drawing layer into a bitmap of the cell's size and put on the list from there.
    Gdiplus::Bitmap bitmap(cell.width(), cell.height());
    // Without a bitmap the cell keeps its erased background and still counts as drawn.
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return true;
    bitmap.SetResolution(float(gScreenRes), float(gScreenRes));
    // Transparent pixels let the row's shading or selection show around the triangle.
    bitmap.Pixels().fill(Qt::transparent);
    {
        // The inner block destroys the guard and then the Graphics before the bitmap's pixels are
        // put on the list.
        Gdiplus::Graphics graphics(&bitmap);
        CSmoothingModeGuard smoothing(&graphics, Gdiplus::SmoothingModeHighQuality);
        const QRectF box = ScaledAboutCentre(QRect(QPoint(0, 0), cell.size()), 0.5);
        CQNRect triangleBox;
        triangleBox.SetXYWH(float(box.x()), float(box.y()), float(box.width()), float(box.height()));
        // The triangle's types turn it by 0, 45 and 90 degrees.
        DrawDisclosureTriangle(&graphics, triangleBox, kTriangleColour, ExpanderAngle(row) / 45);
    }
    painter.drawImage(cell.topLeft(), bitmap.Pixels());
    return true;
}

int CFromListCtrl::ExpanderAngle(int row) const
{
    const FromListRow* entry = FromRow(palette_, row);
    if (!entry || !entry->group)
        return 0;
    // Being pressed takes precedence over the open or closed state, so the triangle shows halfway
    // during the toggle in OnCellClick.
    if (pressedGroup_ && *pressedGroup_ == entry->element)
        return 45;
    return IsFromGroupExpanded(palette_->Current(), entry->element) ? 90 : 0;
}

void CFromListCtrl::CellText(int row, int column, bool store, QString& text)
{
    // The text cannot be edited, so a store is ignored. Otherwise the text is cleared first, which
    // leaves missing rows and the other columns empty.
    if (store)
        return;
    text.clear();
    const FromListRow* entry = FromRow(palette_, row);
    if (entry && column == 3)
        text = FromRowText(palette_->Current(), *entry);
}

void CFromListCtrl::Refresh(bool toTop)
{
    // Only the number of rows is passed; changed contents with the same count still show, because
    // TakeRows ends with a repaint.
    TakeRows(kUpdatingSearchList, static_cast<int>(palette_->FromRows().size()), toTop);
}

CToListCtrl::CToListCtrl(CDistanceExplorer* palette, QWidget* parent)
    : CDistanceListCtrl(parent)
    , palette_(palette)
{
    TakePaletteLook(*this, palette, 3, 2);
}

bool CToListCtrl::IsCellEditable(int row, int column)
{
    return ToEntry(palette_, row) && column == 1;
}

bool CToListCtrl::IsColumnSortable(int column) const
{
    return column == 2;
}

bool CToListCtrl::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    *table = kToColumns;
    *stretch = false;
    *stretchColumn = -1;
    return true;
}

void CToListCtrl::CellValue(int row, int column, bool store, int* value)
{
    ToListSite* entry = ToEntry(palette_, row);
    if (!entry || column != 1) {
        if (!store)
            *value = 0;
        return;
    }
    if (!store) {
        *value = entry->ticked ? 1 : 0;
        return;
    }
    const bool ticked = (*value & 1) != 0;
    if (ticked == entry->ticked)
        return;
    // Writes straight into the record; this same flag decides whether DrawBars gives the element a
    // segment in the stacked bars.
    entry->ticked = ticked;
    viewport()->update();
    palette_->OnTickChanged();
}

bool CToListCtrl::DrawCell(QPainter& painter, int row, int column, const QRect& cell)
{
    if (column != 3)
        return CSubEditList::DrawCell(painter, row, column, cell);
    EraseCellBackground(&painter, row, column, cell);
    const ToListSite* entry = ToEntry(palette_, row);
    if (!entry)
        return true;
    // The element's colour while it is ticked, outlined a pixel inside its edge; a smaller pale box while not.
    const QRectF swatch = ScaledAboutCentre(cell, 0.75);
    const QRectF inner = swatch.adjusted(1, 1, -1, -1);
    painter.save();
    if (entry->ticked) {
        painter.fillRect(swatch, QColor::fromRgba(entry->argb));
        // The program's one-pixel pen, wider at a finer resolution, its stroke inside the rectangle.
        const qreal width = QNGraphics::CQNPen::ScaledWidth(1.0f);
        // A pen strokes half its width to either side of its path, so moving the path in by that
        // half keeps the whole outline within inner. A 1-pixel pen moves in by 0.5.
        const qreal half = width / 2;
        painter.setPen(QPen(QColor::fromRgba(kTriangleColour), width));
        painter.drawRect(inner.adjusted(half, half, -half, -half));
    } else {
        painter.fillRect(inner, QColor::fromRgba(kUntickedSwatch));
    }
    painter.restore();
    return true;
}

void CToListCtrl::CellText(int row, int column, bool store, QString& text)
{
    if (store)
        return;
    text.clear();
    const ToListSite* entry = ToEntry(palette_, row);
    if (entry && column == 2)
        text = ElementSymbolText(entry->element);
}

void CToListCtrl::Refresh(bool toTop)
{
    TakeRows(kUpdatingSearchList, static_cast<int>(palette_->Current().toList.size()), toTop);
}

CDistanceTable::CDistanceTable(CDistanceExplorer* palette, QWidget* parent)
    : CDistanceListCtrl(parent)
    , palette_(palette)
{
    TakePaletteLook(*this, palette, 7, 2);
}

bool CDistanceTable::IsColumnSortable(int column) const
{
    // Column 0 is excluded, as it would become index -1 in SetSortColumn.
    return column >= 1 && column <= 7;
}

bool CDistanceTable::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    *table = kTableColumns.data();
    *stretch = false;
    *stretchColumn = -1;
    return true;
}

void CDistanceTable::SetSortColumn(int column, bool ascending)
{
    CSubEditList::SetSortColumn(column, ascending);
    // The record is sorted rather than the list. Rows are read from it by index, so a repaint is
    // enough and the row count stays as it is.
    SortDistanceResults(palette_->Current(), column - 1, ascending);
    viewport()->update();
}

void CDistanceTable::CellText(int row, int column, bool store, QString& text)
{
    if (store)
        return;
    text = DistanceCellText(palette_->Current(), row, column - 1);
}

void CDistanceTable::Refresh()
{
    // Passing false keeps the scroll position where possible; this list offers no jump to the top.
    TakeRows(kUpdatingDistanceTable, static_cast<int>(palette_->Current().results.size()), false);
}
