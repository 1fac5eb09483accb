#pragma once

#include "core/colour.h"
#include "core/core_exceptions.h"
#include "platform/messages/window.h"
#include "ui/sub_edit_header.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class CSubEdit;
class QMenu;
class QPainter;
class QStandardItemModel;
class QTimer;

QN_DECLARE_EXCEPTION(CQNXSubEditList, CQNXProduct, 21480);
// The editor or a column of a list cannot be made.
QN_DECLARE_EXCEPTION(CQNXSubEditInit, CQNXSubEditList, 21481);

// Plain window messages a list sends its owner.
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_KEYDOWN = 0x0100;
// Notification codes of the list's WM_NOTIFY messages to its owner (wParam the list's control id): a range of rows
// whose selection the list changed (lParam a SubEditRangeNotify), and one row whose selection changed (lParam a
// SubEditItemNotify).
constexpr int LVN_ODSTATECHANGED = -115;
constexpr int LVN_ITEMCHANGED = -101;
constexpr uint32_t LVIS_SELECTED = 0x0002;
constexpr uint32_t LVIF_STATE = 0x0008;

// What every notification starts with: the list that sends it, its control id and the code.
struct SubEditNotifyHeader {
    HWND hwndFrom = nullptr;
    uint32_t idFrom = 0;
    int code = 0;
};

struct SubEditRangeNotify {
    SubEditNotifyHeader hdr{nullptr, 0, LVN_ODSTATECHANGED};
    int from = 0;
    int to = 0;
    uint32_t newState = 0;
    uint32_t oldState = 0;
};

struct SubEditItemNotify {
    SubEditNotifyHeader hdr{nullptr, 0, LVN_ITEMCHANGED};
    int item = -1;
    int subItem = 0;
    uint32_t newState = 0;
    uint32_t oldState = 0;
    uint32_t changed = LVIF_STATE;
};

// What a cell holds, by column.
enum SubEditColumnType : int32_t {
    kColumnHidden = 0, // column 0
    kColumnText = 1,
    kColumnDrawn = 2, // drawn by the subclass
    kColumnColour = 3,
    kColumnCheck = 4,
    kColumnButton = 5, // a button with a drop-down menu
    kColumnCustom = 6, // editable, neither drawn nor edited by the base
};

// One visible column as a subclass describes it (the entry for column i + 1 is the i-th).
struct ColumnDescRec {
    int32_t format = 0; // low two bits: 0 left, 1 right, 2 centred
    int32_t width = 0; // pixels, or percent of the client width
    bool widthIsPercent = false;
    int32_t minWidth = -1; // -1: none
    int32_t maxWidth = -1;
    int32_t headingId = -1; // string id, -1 for no heading
    int32_t type = kColumnText;
};

// A column as the list keeps it, column 0 (always hidden) included.
struct ColumnRec {
    int32_t type = kColumnHidden;
    int32_t format = 0;
    int32_t width = 0;
    int32_t savedWidth = 0;
    int32_t minWidth = -1;
    int32_t maxWidth = -1;
    uint32_t textFlags = 0xA124;
    bool sortAscending = true;
    bool visible = true;
};

// Text flags of a cell: vertically centred single line, ellipsis at the end, and the alignment.
constexpr uint32_t kCellTextFlags = 0xA124;
constexpr uint32_t kTextCentre = 0x1;
constexpr uint32_t kTextRight = 0x2;
// A text too long for its cell runs on to the cell's edge instead of stopping at the margin.
constexpr uint32_t kTextNoClip = 0x100;
// A text too long for its cell ends in an ellipsis.
constexpr uint32_t kTextEndEllipsis = 0x8000;

// The list behind every tabular editor: rows are not stored, only counted; a subclass answers every question
// about a cell (text, check state, colour, button menu, editability) and the list lays out the columns,
// paints, selects rows with the mouse and keys, and edits text cells in place (CSubEdit), sending "EditEnd"
// and "EditCancel" on to its owner once it is done with them.
class CSubEditList : public QAbstractScrollArea, public CWnd {
public:
    explicit CSubEditList(QWidget* parent = nullptr);
    ~CSubEditList() override;

    // What a subclass answers (the base's answers are for a list without cells of its own).
    virtual int CalcRowHeight(int minimum);
    // Makes the columns from GetColumnInfo and the editor; throws CQNXSubEditInit when either fails.
    virtual void Init(CWnd* owner, int columnCount, int ownerValue);
    virtual bool IsCellEditable(int row, int column);
    virtual bool IsColumnVisible(int column) const;
    virtual bool IsColumnSortable(int column) const;
    virtual void OnCellDoubleClick(Qt::KeyboardModifiers modifiers, const QPoint& point);
    virtual bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn);
    virtual void GetCellControlRect(int column, const QRect& cell, QRect* out) const;
    virtual void SetSortColumn(int column, bool ascending);
    virtual bool GetCellBkColor(int row, int column, QNGraphics::CColor* out);
    virtual void CellValue(int row, int column, bool store, int* value);
    virtual bool OnCellClick(
        bool press, bool flag, int row, int column, Qt::KeyboardModifiers modifiers, const QPoint* point);
    virtual void CellColour(int row, int column, bool store, QNGraphics::CColor* colour, bool* disabled);
    virtual bool DrawCell(QPainter& painter, int row, int column, const QRect& cell);
    virtual void EraseCellBackground(QPainter* painter, int row, int column, QRect cell);
    virtual void CellButton(int row, int column, bool store, QMenu** menu, int* command, bool* disabled);
    virtual void CellText(int row, int column, bool store, QString& text);
    virtual bool GetCellTextColor(int row, int column, QNGraphics::CColor* out);

    CWnd* Owner() const { return owner_; }
    // The id the list's notifications carry (0 unless the list's dialog gives it one).
    void SetControlId(uint32_t id) { controlId_ = id; }
    uint32_t ControlId() const { return controlId_; }
    int OwnerValue() const { return ownerValue_; }

    // Rows.
    void SetItemCount(int count);
    int GetItemCount() const { return rowCount_; }
    void SetRowHeight(int size);
    int RowHeight() const { return rowHeight_; }
    int RowsPerPage() const;
    int TopRow() const;

    // Columns.
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    // Throws std::out_of_range for a column without a record.
    const ColumnRec& Column(int column) const;
    int ColumnWidth(int column) const;
    void ApplyColumnLayout(const ColumnDescRec* table, bool stretch, int stretchColumn);
    void RelayoutIfResized();
    void HideColumn(int column);
    // How a column's texts are drawn (kCellTextFlags and its companions above); throws std::out_of_range for a
    // column without a record.
    void SetColumnTextFlags(int column, uint32_t flags);
    void SetSortArrow(int column, bool ascending);
    bool IsSortAscending(int column) const;
    int SortColumn() const { return sortColumn_; }
    // A click on a column's heading.
    void OnColumnClick(int column);
    int GetLastVisibleColumn() const;
    // The columns in display order (column 0 first).
    std::vector<int> DisplayOrder() const;
    QHeaderView* Header() const { return header_; }

    // Selection.
    void SelectRows(int first, int last, int subItem, bool select);
    void SelectCell(int row, int column, Qt::KeyboardModifiers modifiers);
    bool IsRowSelected(int row) const;
    int GetFirstSelectedRow() const;
    int GetSelectedCount() const;
    // The selected rows, top first.
    std::vector<int> GetSelectedRows() const;
    int SelectionMark() const { return selectionMark_; }
    int FocusedRow() const { return focusRow_; }
    int CurrentRow() const { return currentRow_; }
    int CurrentColumn() const { return currentColumn_; }
    void SetIgnoreModifiers(bool ignore) { ignoreModifiers_ = ignore; }
    void SetAlternateShading(bool on) { shadeAlternate_ = on; }
    void SetFullRowSelect(bool on) { fullRowSelect_ = on; }
    bool FullRowSelect() const { return fullRowSelect_; }
    // A list whose cells follow the pointer (the control's track-select and click-activate styles): the cell under
    // the pointer becomes the current one, and a selected cell under the pointer of the focused list is lit.
    void SetHotTracking(bool on) { hotTracking_ = on; }
    // 0 normal, 1 keep highlighting while disabled, 2 never paint a selection.
    void SetHighlightMode(int mode) { highlightMode_ = mode; }

    // Geometry, in viewport coordinates.
    QRect CellRect(int row, int column) const;
    bool HitTestCell(const QPoint& point, int* row, int* column) const;
    void EnsureRowVisible(int row);
    void EnsureCellVisible(int row, int column);
    void ScrollRowToTop(int row);
    void RedrawItem(int row);
    void RedrawCell(int row, int column);
    void BeginUpdate();
    bool EndUpdate();

    // The colours a cell is painted with: text and background.
    void GetCellColours(int row, int column, QNGraphics::CColor* text, QNGraphics::CColor* background);
    // Whether the control of a cell is drawn held down: the button is down, the press began in this control and the
    // pointer is still on it.
    bool IsPressedControl(int row, int column) const;

    // Input, as the Qt events hand it on; tests call these directly.
    void OnLButtonDown(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void OnLButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void OnLButtonDblClk(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The pointer of a hot-tracking list came over a cell: it becomes the current cell, unless an edit is open or a
    // control is held down (false).
    bool OnHotTrack(int row, int column);

    // In-place editing.
    void ActivateCell(int row, int column, bool force);
    bool IsEditing() const { return editing_; }
    int EditColumn() const { return editColumn_; }
    CSubEdit* Editor() const { return editor_; }
    void EndEdit(bool store);
    void MoveToNextEditCell();
    int NextColumn(int column, bool forward) const;
    void RepositionEditor(bool trackVisibility);

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void UpdateScrollBars();
    void NotifyRange(int first, int last, bool select);
    // A row changed alone tells the owner; rows changed as part of a range (`alone` false) are told by the range.
    void SetRowSelected(int row, bool select, bool alone = true);
    void NotifyOwner(SubEditNotifyHeader& header);
    void TrackButtonMenu(int row, int column, const QRect& cell, QMenu* menu, int* command);
    void OnEditStart(int row, int column);
    void OnColourChosen(QNGraphics::CColor colour);
    // `mayBeHot`: the cell is lit when the pointer is on it.
    void GetSelectionColours(
        int row, int column, bool mayBeHot, QNGraphics::CColor* text, QNGraphics::CColor* background);
    bool IsPointerInCell(int row, int column) const;
    // Presses that reach the list before the queued events now pending have been handled are dropped.
    void DropPendingPresses();
    void DrawCheckBox(QPainter& painter, int row, int column, const QRect& cell);
    void DrawButton(QPainter& painter, int row, int column, const QRect& cell);
    // The dotted outline of the row that has the keyboard focus, while the list has it.
    void DrawFocusMark(QPainter& painter);
    // The cell's text with 5-pixel margins, aligned, cut and ended as the text flags say.
    void DrawCellText(QPainter& painter, int row, int column, const QRect& cell, uint32_t textFlags);

    CWnd* owner_ = nullptr;
    int ownerValue_ = 0;
    uint32_t controlId_ = 0;
    std::vector<ColumnRec> columns_;
    CSubEditHeader* header_ = nullptr;
    QStandardItemModel* headerModel_ = nullptr;
    CSubEdit* editor_ = nullptr;

    int rowCount_ = 0;
    int rowHeight_ = 18;
    std::vector<bool> selected_;
    int selectionMark_ = -1;
    int focusRow_ = -1;

    int currentRow_ = -1;
    int currentColumn_ = 0;
    int previousRow_ = -1; // the first selected row after the last click
    int editColumn_ = -1;
    bool editing_ = false;
    bool tabPending_ = false;
    bool tabForward_ = true;
    bool editorHidden_ = false;

    int sortColumn_ = 0;
    int highlightMode_ = 0;
    bool hasChecks_ = false;
    bool hasColours_ = false;
    bool hasButtons_ = false;
    bool shadeAlternate_ = true;
    bool ignoreModifiers_ = false;
    bool fullRowSelect_ = false;
    bool hotTracking_ = false;
    int layoutWidth_ = -1;
    bool layoutBusy_ = false;
    int redrawLocks_ = 0;
    int menuRow_ = -1;

    // The control a press began in, while the button is down.
    bool buttonDown_ = false;
    int pressRow_ = -1;
    int pressColumn_ = -1;
    bool pressInControl_ = false;
    QPoint pressPoint_;
    QPoint movePoint_;
    bool pointerInView_ = false;
    int hoverRow_ = -1; // the cell under the pointer of a hot-tracking list
    int hoverColumn_ = -1;
    bool droppingPresses_ = false;
    int colourRow_ = -1;
    int colourColumn_ = -1;
    QImage dropArrow_;
    QTimer* sizeSettled_ = nullptr;
};

// The height of a list's column headings.
int GetListHeaderHeight();
