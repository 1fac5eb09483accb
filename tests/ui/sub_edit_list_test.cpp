#include "ui/sub_edit_list.h"

#include "core/app_messages.h"
#include "core/system_colours.h"
#include "core_ui/widget_services.h"
#include "support/context_menu.h"
#include "ui/colour_popup.h"
#include "ui/sub_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace {

using QNGraphics::CColor;

// The list's owner: counts what the list tells it.
class ListOwner : public CWnd {
public:
    ListOwner() { CreateWindowHandle(nullptr, 0); }

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QNMsgEditEnd)
            ++ends;
        else if (message == QNMsgEditCancel)
            ++cancels;
        else if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const SubEditNotifyHeader*>(lParam);
            senders.push_back({wParam, header->hwndFrom, header->idFrom});
            if (header->code == LVN_ODSTATECHANGED)
                ranges.push_back(*reinterpret_cast<const SubEditRangeNotify*>(lParam));
            else if (header->code == LVN_ITEMCHANGED)
                items.push_back(*reinterpret_cast<const SubEditItemNotify*>(lParam));
        } else if (message == WM_KEYDOWN)
            keys.push_back(static_cast<int>(wParam));
        return 1;
    }

    int ends = 0;
    int cancels = 0;
    std::vector<SubEditRangeNotify> ranges;
    std::vector<SubEditItemNotify> items;
    struct Sender {
        WPARAM wParam;
        HWND hwndFrom;
        uint32_t idFrom;
    };
    std::vector<Sender> senders;
    std::vector<int> keys;
};

// A list of `rows` rows over a table of columns; cells hold "r,c" until edited.
class TestList : public CSubEditList {
public:
    TestList(std::vector<ColumnDescRec> table, int rows, bool stretch = true, int stretchColumn = -1)
        : table_(std::move(table))
        , stretch_(stretch)
        , stretchColumn_(stretchColumn)
    {
        setFrameStyle(QFrame::NoFrame);
        resize(400, 300);
        show();
        Init(&owner, static_cast<int>(table_.size()), 0);
        SetItemCount(rows);
        for (int r = 0; r < rows; ++r) {
            cells.emplace_back();
            for (size_t c = 0; c <= table_.size(); ++c)
                cells.back().push_back(QStringLiteral("%1,%2").arg(r).arg(c));
        }
        checks.assign(rows, 0);
    }

    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override
    {
        *table = table_.data();
        *stretch = stretch_;
        *stretchColumn = stretchColumn_;
        return !table_.empty();
    }
    bool IsCellEditable(int row, int column) override
    {
        return !readOnlyColumns.count(column) && !readOnlyCells.count({row, column})
            && CSubEditList::IsCellEditable(row, column);
    }
    bool IsColumnSortable(int column) const override { return column == sortableColumn; }
    void CellText(int row, int column, bool store, QString& text) override
    {
        if (store)
            cells[row][column] = text;
        else
            text = cells[row][column];
    }
    void CellValue(int row, int, bool store, int* value) override
    {
        if (store)
            checks[row] = *value;
        else
            *value = checks[row];
    }
    void CellButton(int, int, bool store, QMenu** menu, int* command, bool* disabled) override
    {
        if (store) {
            commands.push_back(*command);
            return;
        }
        *menu = buttonMenu;
        *command = 0;
        *disabled = false;
    }
    void CellColour(int row, int, bool store, CColor* colour, bool* disabled) override
    {
        if (store)
            colours.push_back({row, colour->GetValue()});
        else
            *colour = CColor(0xFF102030);
        *disabled = disabledRows.count(row) > 0;
    }

    bool OnCellClick(
        bool press, bool flag, int row, int column, Qt::KeyboardModifiers modifiers, const QPoint* point) override
    {
        cellClicks.push_back({press, row, column});
        return CSubEditList::OnCellClick(press, flag, row, column, modifiers, point);
    }

    // Presses and releases the left button in the middle of a cell (or of its control).
    void Click(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool onControl = false)
    {
        QRect target = CellRect(row, column);
        if (onControl)
            GetCellControlRect(column, target, &target);
        OnLButtonDown(target.center(), modifiers);
        OnLButtonUp(target.center(), modifiers);
    }
    std::vector<int> Selected() const
    {
        std::vector<int> rows;
        for (int r = 0; r < GetItemCount(); ++r)
            if (IsRowSelected(r))
                rows.push_back(r);
        return rows;
    }

    ListOwner owner;
    std::vector<std::vector<QString>> cells;
    std::vector<int> checks;
    std::vector<std::pair<int, uint32_t>> colours;
    struct CellClick {
        bool press;
        int row;
        int column;
        bool operator==(const CellClick&) const = default;
    };
    std::vector<CellClick> cellClicks;
    std::set<int> readOnlyColumns;
    std::set<std::pair<int, int>> readOnlyCells; // (row, column)
    std::set<int> disabledRows; // whose check boxes and swatches are disabled
    QMenu* buttonMenu = nullptr; // what every button cell drops
    std::vector<int> commands; // chosen from it
    int sortableColumn = -1;

private:
    std::vector<ColumnDescRec> table_;
    bool stretch_;
    int stretchColumn_;
};

ColumnDescRec Col(int width, bool percent = false, int minimum = -1, int maximum = -1, int type = kColumnText)
{
    ColumnDescRec desc;
    desc.width = width;
    desc.widthIsPercent = percent;
    desc.minWidth = minimum;
    desc.maxWidth = maximum;
    desc.type = type;
    return desc;
}

// The system colours of the desktop's palette, as the program takes them, for the life of a test.
class PaletteColours {
public:
    PaletteColours()
        : previous_(SetDesktopServices(&services_))
    {
    }
    ~PaletteColours() { SetDesktopServices(previous_); }

private:
    CWidgetServices services_;
    IDesktopServices* previous_;
};

// The window-system position of a point of a list's rows, for input that the window system hands on.
QPoint InWindow(const CSubEditList& list, const QPoint& point)
{
    return list.viewport()->mapTo(list.window(), point);
}

// A test before may have left a button held in the application's mouse state, which would send the moves to come
// to the widget it was pressed on: it is let go over the list's window first.
void LetGoOfHeldButtons(QWindow* window)
{
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (QGuiApplication::mouseButtons() & button)
            QTest::mouseRelease(window, button, Qt::NoModifier, QPoint(1, 1));
}

// The colour painted at the right end of a cell, clear of its text.
uint32_t PaintedBackground(CSubEditList& list, int row, int column)
{
    const QRect cell = list.CellRect(row, column);
    return list.viewport()->grab().toImage().pixel(cell.right() - 3, cell.center().y()) | 0xFF000000u;
}

TEST(SubEditListTest, ColumnsAreLaidOutFromTheirDescriptions)
{
    struct Case {
        const char* what;
        std::vector<ColumnDescRec> table;
        bool stretch;
        int stretchColumn;
        std::vector<int> widths; // columns 1 and up
    };
    const Case cases[] = {
        {"pixels and percent, last stretched", {Col(100), Col(20, true)}, true, -1, {100, 300}},
        {"percent above 100 counts as 100", {Col(150, true)}, false, -1, {400}},
        {"minimum and maximum", {Col(10, false, 30), Col(500, false, -1, 200)}, false, -1, {30, 200}},
        {"a chosen column stretches", {Col(100), Col(100)}, true, 1, {300, 100}},
        {"no room: the stretch column keeps its minimum", {Col(500), Col(200, false, 40)}, true, -1, {500, 40}},
        {"no room and no minimum: -1", {Col(500), Col(200)}, true, -1, {500, -1}},
    };
    for (const Case& c : cases) {
        TestList list(c.table, 0, c.stretch, c.stretchColumn);
        ASSERT_EQ(list.viewport()->width(), 400) << c.what;
        std::vector<int> widths;
        for (int i = 1; i < list.GetColumnCount(); ++i)
            widths.push_back(list.ColumnWidth(i));
        EXPECT_EQ(widths, c.widths) << c.what;
        EXPECT_EQ(list.ColumnWidth(0), 0) << c.what;
    }

    TestList empty({}, 3);
    EXPECT_EQ(empty.GetColumnCount(), 1); // only the hidden column 0
    EXPECT_THROW(empty.Column(1), std::out_of_range);

    // A wider client area lays the columns out again when the window is done moving.
    TestList list({Col(100), Col(20, true)}, 0);
    list.resize(500, 300);
    list.SendMessage(QNMsgSubEditExitSizeMove, 0, 0);
    EXPECT_EQ(list.ColumnWidth(2), 400);

    // A hidden column cannot be dragged wider; a shown one can.
    list.HideColumn(1);
    list.Header()->resizeSection(1, 80);
    EXPECT_EQ(list.ColumnWidth(1), 0);
    EXPECT_EQ(list.Header()->sectionSize(1), 0);
    list.Header()->resizeSection(2, 80);
    EXPECT_EQ(list.ColumnWidth(2), 80);
}

TEST(SubEditListTest, ClicksSelectRowsWithShiftAndCtrl)
{
    TestList list({Col(100), Col(100)}, 10);
    list.Click(2, 1);
    EXPECT_EQ(list.Selected(), (std::vector<int>{2}));
    list.owner.ranges.clear();

    list.Click(5, 2, Qt::ShiftModifier);
    EXPECT_EQ(list.Selected(), (std::vector<int>{2, 3, 4, 5}));
    ASSERT_EQ(list.owner.ranges.size(), 2u); // everything deselected, then the span up to the clicked row
    EXPECT_EQ(list.owner.ranges[1].from, 2);
    EXPECT_EQ(list.owner.ranges[1].to, 4);
    EXPECT_EQ(list.owner.ranges[1].newState, LVIS_SELECTED);

    list.owner.ranges.clear();
    list.Click(3, 1, Qt::ControlModifier); // toggles one row, leaves the others
    list.Click(8, 1, Qt::ControlModifier);
    EXPECT_EQ(list.Selected(), (std::vector<int>{2, 4, 5, 8}));
    EXPECT_TRUE(list.owner.ranges.empty());

    list.Click(0, 1, Qt::ShiftModifier | Qt::ControlModifier); // Shift wins, from the mark the Ctrl-click moved
    EXPECT_EQ(list.Selected(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    list.OnLButtonDown(QPoint(10, list.viewport()->height() - 2), Qt::NoModifier); // below the rows
    EXPECT_TRUE(list.Selected().empty());

    TestList fresh({Col(100)}, 10);
    fresh.Click(4, 1, Qt::ShiftModifier);
    EXPECT_EQ(fresh.Selected(), (std::vector<int>{4}));

    fresh.SetIgnoreModifiers(true);
    fresh.Click(6, 1, Qt::ControlModifier);
    EXPECT_EQ(fresh.Selected(), (std::vector<int>{6}));

    // A click on a heading leaves nothing selected.
    emit fresh.Header()->sectionClicked(1);
    EXPECT_TRUE(fresh.Selected().empty());

    // A click off the rows of a list without a mark sets none: a Shift-click afterwards selects its own row only.
    TestList unmarked({Col(100)}, 10);
    unmarked.OnLButtonDown(QPoint(10, unmarked.viewport()->height() - 2), Qt::NoModifier);
    EXPECT_EQ(unmarked.SelectionMark(), -1);
    unmarked.Click(3, 1, Qt::ShiftModifier);
    EXPECT_EQ(unmarked.Selected(), (std::vector<int>{3}));
}

// A row selected or deselected alone (a click, a Ctrl-click, Shift's own row, an arrow) tells the owner by itself;
// rows changed as a range are told only by the range. Each notification names the list and its id.
TEST(SubEditListTest, EachRowSelectedAloneTellsTheOwnerAndRangesTellOnce)
{
    TestList list({Col(100), Col(100)}, 10);
    list.SetControlId(3002);
    ListOwner& owner = list.owner;
    using Item = std::pair<int, uint32_t>;
    const auto items = [&owner] {
        std::vector<Item> seen;
        for (const SubEditItemNotify& n : owner.items) {
            EXPECT_EQ(n.oldState, n.newState ^ LVIS_SELECTED);
            EXPECT_EQ(n.changed, LVIF_STATE);
            seen.push_back({n.item, n.newState});
        }
        owner.items.clear();
        return seen;
    };
    list.Click(2, 1);
    EXPECT_EQ(items(), (std::vector<Item>{{2, LVIS_SELECTED}}));
    EXPECT_TRUE(owner.ranges.empty()) << "nothing was selected to clear";
    list.Click(5, 1, Qt::ControlModifier);
    list.Click(2, 1, Qt::ControlModifier);
    EXPECT_EQ(items(), (std::vector<Item>{{5, LVIS_SELECTED}, {2, 0}}));
    EXPECT_TRUE(owner.ranges.empty());

    list.Click(8, 1, Qt::ShiftModifier); // from the mark at row 2
    EXPECT_EQ(list.Selected(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(items(), (std::vector<Item>{{8, LVIS_SELECTED}})) << "the rows of the span come as one range";
    ASSERT_EQ(owner.ranges.size(), 2u);
    EXPECT_EQ(std::make_pair(owner.ranges[1].from, owner.ranges[1].to), std::make_pair(2, 7));
    owner.ranges.clear();

    list.OnKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(items(), (std::vector<Item>{{9, LVIS_SELECTED}}));
    ASSERT_EQ(owner.ranges.size(), 1u);
    EXPECT_EQ(owner.ranges[0].newState, 0u) << "the others went as one range";

    for (const ListOwner::Sender& sender : owner.senders) {
        EXPECT_EQ(sender.wParam, WPARAM(3002));
        EXPECT_EQ(sender.idFrom, 3002u);
        EXPECT_EQ(sender.hwndFrom, list.GetSafeHwnd());
    }
}

TEST(SubEditListTest, BackgroundsShadeAlternateRowsAndSelectionHighlights)
{
    TestList list({Col(100), Col(100)}, 4);
    CColor text;
    CColor even;
    CColor odd;
    list.GetCellColours(0, 1, &text, &even);
    list.GetCellColours(1, 1, &text, &odd);
    CColor darker = ColorRefToColor(GetThemeSysColor(nullptr, kColorWindow));
    darker.Darken(0.05f);
    EXPECT_EQ(odd.GetValue(), darker.GetValue());
    EXPECT_NE(even.GetValue(), odd.GetValue());

    list.SetAlternateShading(false);
    list.GetCellColours(1, 1, &text, &odd);
    EXPECT_EQ(odd.GetValue(), even.GetValue());

    list.Click(2, 1);
    list.clearFocus();
    CColor selected;
    list.GetCellColours(2, 2, &text, &selected);
    EXPECT_EQ(selected.GetValue(), ColorRefToColor(GetThemeSysColor(nullptr, kColorHighlight)).GetValue());
    list.SetHighlightMode(2);
    list.GetCellColours(2, 2, &text, &selected);
    EXPECT_EQ(selected.GetValue(), even.GetValue());

    list.setEnabled(false);
    list.GetCellColours(0, 1, &text, &even);
    EXPECT_EQ(even.GetValue(), ColorRefToColor(GetThemeSysColor(nullptr, kColorBtnFace)).GetValue());

    // Painted, the rows wear those backgrounds: the window colour, then the shaded one.
    list.setEnabled(true);
    list.SetAlternateShading(true);
    const QImage picture = list.viewport()->grab().toImage();
    const auto backgroundOf = [&](int row) {
        const QRect cell = list.CellRect(row, 2);
        return picture.pixel(cell.right() - 2, cell.center().y()) | 0xFF000000u;
    };
    EXPECT_EQ(backgroundOf(0), ColorRefToColor(GetThemeSysColor(nullptr, kColorWindow)).GetValue() | 0xFF000000u);
    EXPECT_EQ(backgroundOf(1), darker.GetValue() | 0xFF000000u);
}

TEST(SubEditListTest, ARowsColourReachesTheRightEdgePastItsLastColumn)
{
    // Columns narrower than the list: each row's end beyond them wears the row's colour, shaded or selected.
    TestList list({Col(100), Col(100)}, 4, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.Click(2, 1);
    list.clearFocus();
    const QImage picture = list.viewport()->grab().toImage();
    const int x = list.viewport()->width() - 3;
    ASSERT_GT(x, list.CellRect(0, 2).right() + 10);
    for (int row = 0; row < 4; ++row) {
        CColor text;
        CColor background;
        list.GetCellColours(row, 2, &text, &background);
        const QPoint inside = list.CellRect(row, 2).center();
        EXPECT_EQ(picture.pixel(x, inside.y()) | 0xFF000000u, background.GetValue() | 0xFF000000u) << "row " << row;
    }
}

TEST(SubEditListTest, AColourChosenInACellsPopupLeavesItsSwatchUp)
{
    // The popup opens under the pointer on the press and takes its release: the list never sees that release.
    TestList list({Col(100, false, -1, -1, kColumnColour)}, 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QRect swatch;
    list.GetCellControlRect(1, list.CellRect(1, 1), &swatch);
    const QPoint at = list.viewport()->mapTo(list.window(), swatch.center());
    QTest::mousePress(list.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    CColorPopup* popup = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* open = dynamic_cast<CColorPopup*>(window); open && open->isVisible())
            popup = open;
    ASSERT_NE(popup, nullptr);
    const QPoint red = popup->CellRect(3).center();
    QTest::mouseMove(popup->windowHandle(), red);
    const CColor chosen = popup->CellColour(3);
    QTest::mouseRelease(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, red);
    ASSERT_EQ(list.colours, (std::vector<std::pair<int, uint32_t>>{{1, chosen.GetValue()}}));
    EXPECT_FALSE(list.IsPressedControl(1, 1));
}

TEST(SubEditListTest, CheckBoxesToggleAndColoursAreStored)
{
    TestList list({Col(100, false, -1, -1, kColumnCheck), Col(100, false, -1, -1, kColumnColour)}, 3);
    list.checks[1] = 2; // mixed
    list.Click(1, 1, Qt::NoModifier, true);
    EXPECT_EQ(list.checks[1], 1);
    list.Click(1, 1, Qt::NoModifier, true);
    EXPECT_EQ(list.checks[1], 0);
    list.Click(1, 1); // beside the box: no change
    EXPECT_EQ(list.checks[1], 0);
    list.readOnlyColumns = {1};
    list.Click(1, 1, Qt::NoModifier, true);
    EXPECT_EQ(list.checks[1], 0);

    // A colour chosen in the popup is stored when it differs from the cell's.
    list.Click(2, 2, Qt::NoModifier, true);
    list.SendMessage(kColorSelEndOK, 0, ColorToColorRef(CColor(0xFF102030)));
    EXPECT_TRUE(list.colours.empty());
    list.Click(2, 2, Qt::NoModifier, true);
    list.SendMessage(kColorSelEndOK, 0, ColorToColorRef(CColor(0xFFFF0000)));
    EXPECT_EQ(list.colours, (std::vector<std::pair<int, uint32_t>>{{2, 0xFFFF0000u}}));
    int popups = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* popup = dynamic_cast<CColorPopup*>(window); popup && popup->isVisible()) {
            ++popups;
            popup->EndSelection(kColorSelEndCancel);
        }
    }
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(list.colours.size(), 1u);
}

// Every release after a press on a cell reaches OnCellClick with the cell it is let go over (none off the cells);
// only a release over the pressed cell toggles its box.
TEST(SubEditListTest, EveryReleaseIsHandedOnWithTheCellUnderIt)
{
    TestList list({Col(100, false, -1, -1, kColumnCheck), Col(100)}, 3);
    QRect box;
    QRect otherBox;
    list.GetCellControlRect(1, list.CellRect(0, 1), &box);
    list.GetCellControlRect(1, list.CellRect(2, 1), &otherBox);
    using Click = TestList::CellClick;
    list.OnLButtonDown(box.center(), Qt::NoModifier);
    list.OnLButtonUp(otherBox.center(), Qt::NoModifier);
    list.OnLButtonDown(box.center(), Qt::NoModifier);
    list.OnLButtonUp(QPoint(box.center().x(), list.viewport()->height() - 2), Qt::NoModifier); // below the rows
    EXPECT_EQ(list.cellClicks, (std::vector<Click>{{true, 0, 1}, {false, 2, 1}, {true, 0, 1}, {false, -1, -1}}));
    EXPECT_EQ(list.checks, (std::vector<int>{0, 0, 0}));
    list.OnLButtonDown(box.center(), Qt::NoModifier);
    list.OnLButtonUp(box.center(), Qt::NoModifier);
    EXPECT_EQ(list.checks, (std::vector<int>{1, 0, 0}));
}

// A check box sits at the top of its cell, moved along the row by the column's alignment; a centred column centres it
// in the cell both ways.
TEST(SubEditListTest, ACheckBoxSitsAtItsCellsTopUnlessItsColumnCentresIt)
{
    TestList list({Col(100, false, -1, -1, kColumnCheck)}, 3);
    std::vector<ColumnDescRec> table{Col(100), Col(100, false, -1, -1, kColumnCheck)};
    table[1].format = 2;
    TestList centred(table, 3);
    list.SetRowHeight(30);
    centred.SetRowHeight(30);
    QRect left;
    const QRect cell = list.CellRect(1, 1);
    list.GetCellControlRect(1, cell, &left);
    EXPECT_EQ(left.top(), cell.top());
    EXPECT_EQ(left.left(), cell.left() + cell.width() * 5 / 100);
    QRect middle;
    const QRect centredCell = centred.CellRect(1, 2);
    centred.GetCellControlRect(2, centredCell, &middle);
    EXPECT_LE(std::abs(middle.center().y() - centredCell.center().y()), 1);
    EXPECT_LE(std::abs(middle.center().x() - centredCell.center().x()), 1);
}

// A control sits in its cell by the column's alignment: 5 % in from the left, ending at 95 % of the cell's width, or
// centred. A button keeps a pixel of its cell on every side before it is moved.
TEST(SubEditListTest, ControlsArePlacedByTheirColumnsAlignment)
{
    struct Case {
        int type;
        int format;
        std::optional<int> left; // from the cell's left edge, for a cell 200 pixels wide (none: a swatch's own width)
        int right; // one past the control, from the cell's left edge
    };
    const int box = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth) + 1;
    const Case cases[] = {
        {kColumnButton, 0, 11, 209},
        {kColumnButton, 1, -8, 190},
        {kColumnCheck, 0, 10, 10 + box},
        {kColumnCheck, 1, 190 - box, 190},
        {kColumnColour, 1, std::nullopt, 190},
    };
    for (const Case& c : cases) {
        ColumnDescRec desc = Col(200, false, -1, -1, c.type);
        desc.format = c.format;
        TestList list({desc, Col(100)}, 3, false);
        const QRect cell = list.CellRect(1, 1);
        QRect control;
        list.GetCellControlRect(1, cell, &control);
        EXPECT_EQ(control.left() - cell.left(), c.left.value_or(c.right - control.width()))
            << c.type << " " << c.format;
        EXPECT_EQ(control.right() + 1 - cell.left(), c.right) << c.type << " " << c.format;
        if (c.type == kColumnButton) {
            EXPECT_EQ(control.top(), cell.top() + 1);
            EXPECT_EQ(control.bottom(), cell.bottom() - 1);
        }
    }

    // Painted, a right-aligned swatch's last pixel is the one before 95 % of the cell; a press on the pixel left of
    // a left-aligned button's face misses it.
    ColumnDescRec swatchColumn = Col(200, false, -1, -1, kColumnColour);
    swatchColumn.format = 1;
    TestList list({swatchColumn, Col(100, false, -1, -1, kColumnButton)}, 3, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QRect cell = list.CellRect(1, 1);
    const QImage picture = list.viewport()->grab().toImage();
    const QRgb background = picture.pixel(cell.left() + 2, cell.center().y());
    EXPECT_NE(picture.pixel(cell.left() + 189, cell.center().y()), background);
    EXPECT_EQ(picture.pixel(cell.left() + 190, cell.center().y()), background);
    const QRect buttonCell = list.CellRect(1, 2);
    for (const int x : {5, 6}) {
        const QPoint at(buttonCell.left() + x, buttonCell.center().y());
        list.OnLButtonDown(at, Qt::NoModifier);
        EXPECT_EQ(list.IsPressedControl(1, 2), x == 6) << x;
        list.OnLButtonUp(at, Qt::NoModifier);
    }
}

// A disabled check box, button or swatch is drawn greyed, and a disabled list draws all of them so; a disabled
// check box held down is drawn pressed.
TEST(SubEditListTest, DisabledControlsAreDrawnGreyedUnlessHeldDown)
{
    TestList list({Col(60, false, -1, -1, kColumnCheck), Col(100, false, -1, -1, kColumnButton),
                      Col(60, false, -1, -1, kColumnColour)},
        4, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.checks.assign(4, 1);
    list.cells[0][2] = list.cells[2][2] = QStringLiteral("Go");
    list.disabledRows = {2};
    list.readOnlyCells = {{2, 2}}; // the button
    // The inside of each control of a row, clear of the cell around it.
    const auto controls = [&list](int row) {
        const QImage picture = list.viewport()->grab().toImage();
        std::vector<QImage> parts;
        for (int column = 1; column <= 3; ++column) {
            const QRect cell = list.CellRect(row, column);
            QRect control;
            list.GetCellControlRect(column, cell, &control);
            // A button's face is drawn on its cell, two pixels to the left.
            if (column == 2)
                control = cell.translated(-2, 0).adjusted(1, 2, -1, -2);
            parts.push_back(picture.copy(control.adjusted(3, 3, -3, -3)));
        }
        return parts;
    };
    const std::vector<QImage> enabled = controls(0);
    const std::vector<QImage> disabled = controls(2);
    for (int column = 1; column <= 3; ++column)
        EXPECT_NE(disabled[column - 1], enabled[column - 1]) << "column " << column;

    QRect box;
    list.GetCellControlRect(1, list.CellRect(0, 1), &box);
    list.OnLButtonDown(box.center(), Qt::NoModifier);
    const QImage pressed = controls(0)[0];
    list.OnLButtonUp(box.center(), Qt::NoModifier);
    list.GetCellControlRect(1, list.CellRect(2, 1), &box);
    list.OnLButtonDown(box.center(), Qt::NoModifier);
    EXPECT_EQ(controls(2)[0], pressed) << "held down, a disabled box is drawn pressed";
    list.OnLButtonUp(box.center(), Qt::NoModifier);

    list.checks.assign(4, 1); // as they were before the clicks
    list.clearFocus();
    list.setEnabled(false);
    const std::vector<QImage> inDisabledList = controls(0);
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(inDisabledList[column - 1], disabled[column - 1]) << "column " << column;
}

// Without an ellipsis in its flags, a text too long for its cell runs on into the cell's right margin.
TEST(SubEditListTest, TextFlagsDecideWhetherALongTextEndsInAnEllipsis)
{
    TestList list({Col(60), Col(100)}, 2, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.cells[0][1] = QStringLiteral("0123456789012345678901234567890");
    const auto inkInRightMargin = [&list] {
        const QImage picture = list.viewport()->grab().toImage();
        const QRect cell = list.CellRect(0, 1);
        const QRgb background = picture.pixel(cell.right(), cell.top());
        int ink = 0;
        for (int x = cell.right() - 4; x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                ink += picture.pixel(x, y) != background;
        return ink;
    };
    EXPECT_EQ(inkInRightMargin(), 0);
    list.SetColumnTextFlags(1, 0x134);
    EXPECT_GT(inkInRightMargin(), 0);
    EXPECT_THROW(list.SetColumnTextFlags(3, 0x134), std::out_of_range);
}

TEST(SubEditListTest, SortableColumnsToggleTheirDirection)
{
    TestList list({Col(100), Col(100), Col(100)}, 3);
    list.sortableColumn = 2;
    list.OnColumnClick(2);
    EXPECT_EQ(list.SortColumn(), 2);
    EXPECT_TRUE(list.IsSortAscending(2));
    list.OnColumnClick(2);
    EXPECT_FALSE(list.IsSortAscending(2));
    list.OnColumnClick(3); // not sortable
    EXPECT_EQ(list.SortColumn(), 2);
}

// A click on a heading the list does not sort by leaves the sort arrow on the column the rows are sorted by.
TEST(SubEditListTest, AClickOnAnUnsortableHeadingLeavesTheArrowWhereItWas)
{
    TestList list({Col(100), Col(100), Col(100)}, 3);
    list.sortableColumn = 2;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QHeaderView* header = list.Header();
    const auto clickHeading = [header](int column) {
        const QPoint middle(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    };
    clickHeading(2);
    ASSERT_TRUE(header->isSortIndicatorShown());
    ASSERT_EQ(header->sortIndicatorSection(), 2);
    const Qt::SortOrder order = header->sortIndicatorOrder();
    clickHeading(3);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), order);
    EXPECT_EQ(list.SortColumn(), 2);
}

TEST(SubEditListTest, ArrowsHomeEndAndPageKeysMoveTheSelectedRow)
{
    TestList list({Col(100)}, 20);
    list.SetRowHeight(20);
    list.resize(400, list.Header()->sizeHint().height() + 100);
    QApplication::processEvents();
    ASSERT_EQ(list.RowsPerPage(), 5);
    list.Click(0, 1);
    const struct {
        int key;
        int row;
    } steps[] = {
        {Qt::Key_PageDown, 4}, // the last row of the page
        {Qt::Key_PageDown, 8}, // a page further
        {Qt::Key_PageUp, 4}, // the first row of the page, which now begins at row 4
        {Qt::Key_PageUp, 0},
        {Qt::Key_End, 19},
        {Qt::Key_PageDown, 19},
        {Qt::Key_Home, 0},
        {Qt::Key_Down, 1},
        {Qt::Key_Up, 0},
        {Qt::Key_Up, 0},
    };
    for (const auto& step : steps) {
        list.OnKeyDown(step.key, Qt::NoModifier);
        EXPECT_EQ(list.Selected(), std::vector<int>{step.row}) << "key " << std::hex << step.key;
        EXPECT_GE(step.row, list.TopRow());
        EXPECT_LT(step.row, list.TopRow() + list.RowsPerPage());
    }
}

// Ctrl with an arrow moves only the focus, leaving every row's selection as it was; Ctrl+Space toggles the focused
// row; a plain arrow then selects from the focused row. Keys go through the widget as the user presses them.
TEST(SubEditListTest, CtrlArrowsMoveTheFocusAndCtrlSpaceTogglesTheFocusedRow)
{
    TestList list({Col(100)}, 6);
    list.Click(1, 1);
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
        int focus;
    } steps[] = {
        {Qt::Key_Down, Qt::ControlModifier, {1}, 2},
        {Qt::Key_Down, Qt::ControlModifier, {1}, 3},
        {Qt::Key_Space, Qt::ControlModifier, {1, 3}, 3},
        {Qt::Key_End, Qt::ControlModifier, {1, 3}, 5},
        {Qt::Key_Space, Qt::ControlModifier, {1, 3, 5}, 5},
        {Qt::Key_Space, Qt::ControlModifier, {1, 3}, 5},
        {Qt::Key_Up, Qt::ControlModifier, {1, 3}, 4},
        {Qt::Key_Up, Qt::NoModifier, {3}, 3},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&list, static_cast<Qt::Key>(step.key), step.modifiers);
        EXPECT_EQ(list.Selected(), step.selected) << "key " << std::hex << step.key;
        EXPECT_EQ(list.FocusedRow(), step.focus) << "key " << std::hex << step.key;
    }
}

// The focused row wears a dotted outline in the window text colour while the list has the focus, apart from its
// selection: the mark moves with Ctrl+arrows over rows that stay unselected, and goes with the focus.
TEST(SubEditListTest, TheFocusedRowIsMarkedWhileTheListHasTheFocus)
{
    TestList list({Col(100), Col(100)}, 6);
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    list.Click(1, 1);
    const QRgb ink = ColorRefToColor(GetThemeSysColor(nullptr, kColorWindowText)).GetValue() | 0xFF000000u;
    // Pixels of the ink along a row's top edge, right of the text, out to the client's right edge.
    const auto inkOnTopEdge = [&](const QImage& picture, int row) {
        const QRect cell = list.CellRect(row, 2);
        int count = 0;
        for (int x = cell.center().x(); x < picture.width(); ++x)
            count += (picture.pixel(x, cell.top()) | 0xFF000000u) == ink;
        return count;
    };
    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
    QImage picture = list.viewport()->grab().toImage();
    EXPECT_GT(inkOnTopEdge(picture, 2), 20) << "the focused row is marked";
    EXPECT_EQ(inkOnTopEdge(picture, 3), 0);
    EXPECT_EQ(inkOnTopEdge(picture, 4), 0);

    QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
    picture = list.viewport()->grab().toImage();
    EXPECT_EQ(inkOnTopEdge(picture, 2), 0) << "the mark left the row";
    EXPECT_GT(inkOnTopEdge(picture, 3), 20);
    EXPECT_EQ(list.Selected(), std::vector<int>{1});

    list.clearFocus();
    picture = list.viewport()->grab().toImage();
    EXPECT_EQ(inkOnTopEdge(picture, 3), 0) << "no mark without the focus";
}

TEST(SubEditListTest, KeysReachTheOwnerAndEnterOpensTheFirstEditableTextCell)
{
    TestList list({Col(100, false, -1, -1, kColumnCheck), Col(100), Col(100)}, 3);
    list.readOnlyColumns = {2};
    list.Click(1, 1);
    list.OnKeyDown(Qt::Key_Delete, Qt::NoModifier);
    list.OnKeyDown(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(list.owner.keys, (std::vector<int>{0x2E, 0x08}));
    list.OnKeyDown(Qt::Key_Return, Qt::NoModifier);
    ASSERT_TRUE(list.IsEditing());
    EXPECT_EQ(list.EditColumn(), 3);
    EXPECT_EQ(list.Editor()->text(), QStringLiteral("1,3"));

    TestList none({Col(100, false, -1, -1, kColumnCheck)}, 3);
    none.Click(0, 1);
    none.OnKeyDown(Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(none.IsEditing());
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest()
        : list({Col(100), Col(100), Col(100)}, 4)
    {
        list.readOnlyColumns = {2};
    }

    void Open(int row, int column, const char* typed)
    {
        list.ActivateCell(row, column, false);
        ASSERT_TRUE(list.IsEditing());
        ASSERT_EQ(list.EditColumn(), column);
        list.Editor()->setText(QString::fromLatin1(typed));
    }

    TestList list;
};

TEST_F(EditorTest, EnterAndFocusLossCommitOnceAndEscapeCancels)
{
    Open(1, 1, "entered");
    EXPECT_TRUE(list.Editor()->OnKeyDown(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(list.cells[1][1], QStringLiteral("entered"));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_FALSE(list.Editor()->isVisible());
    EXPECT_EQ(std::make_pair(list.owner.ends, list.owner.cancels), std::make_pair(1, 0));

    Open(1, 3, "dropped");
    list.Editor()->OnKeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(list.cells[1][3], QStringLiteral("1,3"));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(std::make_pair(list.owner.ends, list.owner.cancels), std::make_pair(1, 1));

    Open(2, 1, "left");
    list.Editor()->OnKillFocus();
    list.Editor()->OnKillFocus(); // a second loss of focus finds no edit
    EXPECT_EQ(list.cells[2][1], QStringLiteral("left"));
    EXPECT_EQ(std::make_pair(list.owner.ends, list.owner.cancels), std::make_pair(2, 1));

    // Messages without an open edit are ignored and not passed on.
    list.SendMessage(QNMsgEditEnd, 0, 0);
    list.SendMessage(QNMsgEditCancel, 0, 0);
    EXPECT_EQ(std::make_pair(list.owner.ends, list.owner.cancels), std::make_pair(2, 1));
}

// The editor's own context menu leaves the edit open: Paste and Cut chosen from it change the text that Enter then
// stores in the cell.
TEST_F(EditorTest, TheEditorsContextMenuKeepsTheEditOpenForItsCommands)
{
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    struct Case {
        const char* action;
        const char* stored;
        const char* clipboardAfter;
    };
    const Case cases[] = {
        {"Paste", "pasted", "pasted"},
        {"Cut", "", "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        Open(1, 1, "typed");
        CSubEdit* editor = list.Editor();
        editor->selectAll();
        ASSERT_EQ(QApplication::focusWidget(), editor);
        const auto stillEditing = [&] {
            EXPECT_TRUE(list.IsEditing());
            EXPECT_TRUE(editor->IsShown());
            EXPECT_TRUE(editor->isVisible());
        };
        EXPECT_TRUE(UseContextMenu(editor, QString::fromLatin1(c.action), stillEditing));
        stillEditing();
        EXPECT_EQ(list.cells[1][1], QStringLiteral("1,1")) << "nothing stored yet";
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(list.IsEditing());
        EXPECT_EQ(list.cells[1][1], QString::fromLatin1(c.stored));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.clipboardAfter));
        EXPECT_EQ(list.owner.ends, 1);
        list.owner.ends = 0;
        list.cells[1][1] = QStringLiteral("1,1");
    }
}

// Scrolling the edited row out of view leaves the edit open with its text and focus; the editor stops following the
// row and stays where it was, and sits on the cell again when the row comes back, by the scroll bar or by the wheel.
TEST(SubEditListTest, AnEditScrolledOutOfViewStaysOpenAndFollowsItsRowBack)
{
    TestList list({Col(100), Col(100)}, 20);
    list.SetRowHeight(20);
    list.resize(400, list.Header()->sizeHint().height() + 100);
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    ASSERT_EQ(list.RowsPerPage(), 5);
    list.ActivateCell(1, 2, false);
    ASSERT_TRUE(list.IsEditing());
    CSubEdit* editor = list.Editor();
    ASSERT_TRUE(editor->hasFocus());
    editor->setText(QStringLiteral("typed"));

    const auto scrollTo = [&](int top, bool wheel) {
        if (!wheel) {
            list.verticalScrollBar()->setValue(top);
            return;
        }
        // One row a notch-third, a notch at a time, as a wheel turns.
        const int steps = list.verticalScrollBar()->value() - top;
        const QPoint at = list.viewport()->rect().center();
        for (int i = 0; i < std::abs(steps); ++i) {
            QWheelEvent turn(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 40 : -40),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list.viewport(), &turn);
        }
    };
    for (const bool wheel : {false, true}) {
        SCOPED_TRACE(wheel ? "wheel" : "scroll bar");
        const QRect placed = editor->geometry();
        scrollTo(8, wheel);
        ASSERT_EQ(list.TopRow(), 8);
        EXPECT_TRUE(list.IsEditing());
        EXPECT_EQ(list.owner.ends, 0) << "nothing was committed";
        EXPECT_EQ(list.cells[1][2], QStringLiteral("1,2"));
        EXPECT_TRUE(editor->hasFocus());
        // The wheel turns the rows one at a time: the editor followed its row as long as the row was in view.
        const QRect stopped = editor->geometry();
        if (!wheel) {
            EXPECT_EQ(stopped, placed) << "the editor stays where it was";
        }
        EXPECT_TRUE(stopped.intersects(list.viewport()->rect()));
        scrollTo(12, wheel);
        ASSERT_EQ(list.TopRow(), 12);
        EXPECT_EQ(editor->geometry(), stopped) << "the editor no longer follows its row";
        EXPECT_TRUE(list.IsEditing());

        scrollTo(0, wheel);
        ASSERT_EQ(list.TopRow(), 0);
        const QRect cell = list.CellRect(1, 2);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->geometry().center(), cell.center()) << "the editor sits on its cell again";
        EXPECT_EQ(editor->text(), QStringLiteral("typed"));
    }
    EXPECT_TRUE(editor->OnKeyDown(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(list.cells[1][2], QStringLiteral("typed"));
    EXPECT_EQ(list.owner.ends, 1);
}

TEST_F(EditorTest, TabStoresAndMovesAlongTheRowSkippingCellsThatCannotBeEdited)
{
    Open(0, 1, "a");
    list.Editor()->OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(list.cells[0][1], QStringLiteral("a"));
    ASSERT_TRUE(list.IsEditing());
    EXPECT_EQ(list.EditColumn(), 3); // column 2 cannot be edited
    EXPECT_EQ(list.Editor()->text(), QStringLiteral("0,3"));
    EXPECT_EQ(list.owner.ends, 1);

    list.Editor()->setText(QStringLiteral("b"));
    list.Editor()->OnKeyDown(Qt::Key_Tab, Qt::NoModifier); // past the last column, round to the first
    EXPECT_EQ(list.cells[0][3], QStringLiteral("b"));
    EXPECT_EQ(list.EditColumn(), 1);

    list.Editor()->OnKeyDown(Qt::Key_Tab, Qt::ShiftModifier); // backward from the first: the last
    EXPECT_EQ(list.EditColumn(), 3);
    EXPECT_EQ(list.owner.ends, 3);
    EXPECT_EQ(list.owner.cancels, 0);

    // The only editable text cell of a row: Tab stores and closes.
    list.Editor()->OnKeyDown(Qt::Key_Escape, Qt::NoModifier);
    list.readOnlyColumns = {2, 3};
    Open(3, 1, "only");
    list.Editor()->OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(list.cells[3][1], QStringLiteral("only"));
    EXPECT_FALSE(list.IsEditing());
}

TEST_F(EditorTest, ASecondClickOnTheCurrentRowOpensTheEditorOverTheCell)
{
    list.Click(2, 3);
    EXPECT_FALSE(list.IsEditing());
    list.Click(2, 3);
    ASSERT_TRUE(list.IsEditing());
    EXPECT_EQ(list.EditColumn(), 3);
    const QRect cell = list.CellRect(2, 3);
    EXPECT_EQ(list.Editor()->geometry().center().y(), cell.center().y());
    EXPECT_LE(list.Editor()->height(), cell.height() + 4);
    // A Ctrl-click does not open it.
    list.Editor()->OnKeyDown(Qt::Key_Escape, Qt::NoModifier);
    list.Click(1, 1);
    list.Click(1, 1, Qt::ControlModifier);
    EXPECT_FALSE(list.IsEditing());
}

// The pointer of a hot-tracking list makes the cell under it current and lights it where its row is selected;
// an open edit keeps its cell current, so that the text typed goes to the cell it was typed in.
TEST(SubEditListTest, TheCellUnderThePointerOfAHotTrackingListIsCurrentAndLit)
{
    const PaletteColours palette;
    const uint32_t hot = ColorRefToColor(GetThemeSysColor(nullptr, kColorHotLight)).GetValue();
    const uint32_t highlight = ColorRefToColor(GetThemeSysColor(nullptr, kColorHighlight)).GetValue();
    const uint32_t window = ColorRefToColor(GetThemeSysColor(nullptr, kColorWindow)).GetValue();
    ASSERT_NE(hot, highlight);
    TestList list({Col(100), Col(100), Col(100)}, 6);
    list.SetHotTracking(true);
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QWindow* screen = list.window()->windowHandle();
    LetGoOfHeldButtons(screen);
    const auto pointAt
        = [&](int row, int column) { QTest::mouseMove(screen, InWindow(list, list.CellRect(row, column).center())); };
    list.Click(2, 1);
    ASSERT_TRUE(list.hasFocus());

    pointAt(2, 2);
    EXPECT_EQ(std::make_pair(list.CurrentRow(), list.CurrentColumn()), std::make_pair(2, 2));
    EXPECT_EQ(PaintedBackground(list, 2, 2), hot);
    EXPECT_EQ(PaintedBackground(list, 2, 1), window) << "only the current cell of a selected row is highlighted";
    pointAt(4, 3);
    EXPECT_EQ(std::make_pair(list.CurrentRow(), list.CurrentColumn()), std::make_pair(4, 3));
    EXPECT_EQ(PaintedBackground(list, 2, 2), window);

    // With whole rows selected, the cell under the pointer is lit and the rest of its row highlighted, until the
    // pointer leaves the rows for the headings.
    list.SetFullRowSelect(true);
    pointAt(2, 3);
    EXPECT_EQ(PaintedBackground(list, 2, 3), hot);
    EXPECT_EQ(PaintedBackground(list, 2, 1), highlight);
    QTest::mouseMove(screen, list.Header()->mapTo(&list, list.Header()->rect().center()));
    EXPECT_EQ(PaintedBackground(list, 2, 3), highlight);
    list.clearFocus();
    pointAt(2, 3);
    EXPECT_EQ(PaintedBackground(list, 2, 3), highlight) << "only the focused list lights a cell";
    list.setFocus();

    list.ActivateCell(1, 1, false);
    ASSERT_TRUE(list.IsEditing());
    list.Editor()->setText(QStringLiteral("typed"));
    pointAt(3, 2);
    EXPECT_EQ(std::make_pair(list.CurrentRow(), list.CurrentColumn()), std::make_pair(1, 1));
    EXPECT_TRUE(list.Editor()->OnKeyDown(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(list.cells[1][1], QStringLiteral("typed"));
    EXPECT_EQ(list.cells[3][2], QStringLiteral("3,2"));
}

// A button's menu takes the release of the press that opened it. The list lets the button up as that release
// would have, so that the next click on the row counts as a click on the current row and the pointer moves the
// current cell again; a press on the list that closes the menu only closes it.
TEST(SubEditListTest, AButtonsMenuLeavesTheButtonReleasedAndAPressThatClosesItDoesNothingElse)
{
    TestList list({Col(100), Col(100, false, -1, -1, kColumnButton)}, 6);
    QMenu menu;
    menu.addAction(QStringLiteral("First"))->setData(11);
    menu.addAction(QStringLiteral("Second"))->setData(12);
    list.buttonMenu = &menu;
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QWindow* screen = list.window()->windowHandle();
    LetGoOfHeldButtons(screen);
    const auto pressButton = [&](int row, const std::function<void(QMenu*)>& whileShown) {
        QRect button;
        list.GetCellControlRect(2, list.CellRect(row, 2), &button);
        QTimer::singleShot(0, &list, [&] {
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_EQ(shown, &menu);
            whileShown(shown);
        });
        QTest::mousePress(screen, Qt::LeftButton, Qt::NoModifier, InWindow(list, button.center()));
    };

    pressButton(2, [](QMenu* shown) {
        shown->setActiveAction(shown->actions().at(1));
        QTest::keyClick(shown, Qt::Key_Return);
    });
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(list.commands, (std::vector<int>{12}));
    EXPECT_EQ(list.Selected(), (std::vector<int>{2}));
    EXPECT_FALSE(list.IsPressedControl(2, 2));
    list.SetHotTracking(true);
    QTest::mouseMove(screen, InWindow(list, list.CellRect(4, 1).center()));
    EXPECT_EQ(std::make_pair(list.CurrentRow(), list.CurrentColumn()), std::make_pair(4, 1));
    list.SetHotTracking(false);
    list.Click(2, 1);
    EXPECT_TRUE(list.IsEditing()) << "a click on the row whose button was used opens its editor";
    list.Editor()->OnKeyDown(Qt::Key_Escape, Qt::NoModifier);

    // The window system closes a menu pressed beside and hands that press on again afterwards, to the window under
    // the pointer (a test screen cannot grab the pointer for the menu, so the test hands it on).
    const QPoint beside = InWindow(list, list.CellRect(0, 1).center());
    pressButton(3, [&](QMenu* shown) {
        QCoreApplication::postEvent(screen,
            new QMouseEvent(QEvent::MouseButtonPress, beside, beside, screen->mapToGlobal(beside), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier));
        shown->close();
    });
    EXPECT_FALSE(menu.isVisible());
    QApplication::processEvents();
    QTest::mouseRelease(screen, Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_EQ(list.Selected(), (std::vector<int>{3})) << "the press that closed the menu left the selection alone";
    EXPECT_EQ(list.commands, (std::vector<int>{12}));
}

// A button's menu drops below the button, or opens above it near the foot of the screen: it never covers the button.
TEST(SubEditListTest, AButtonsMenuOpensBesideTheButtonNeverOverIt)
{
    TestList list({Col(100), Col(100, false, -1, -1, kColumnButton)}, 6);
    QMenu menu;
    for (int i = 0; i < 6; ++i)
        menu.addAction(QStringLiteral("Command %1").arg(i))->setData(20 + i);
    list.buttonMenu = &menu;
    const QRect area = list.screen()->availableGeometry();
    for (const bool nearTheFoot : {false, true}) {
        list.move(area.left() + 20, area.top() + 20);
        if (nearTheFoot) {
            // The last row's button ends ten pixels above the foot of the screen.
            const QRect last = list.CellRect(5, 2);
            const int bottom = list.viewport()->mapToGlobal(last.bottomLeft()).y();
            list.move(list.pos() + QPoint(0, area.bottom() - 10 - bottom));
        }
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        QWindow* screen = list.window()->windowHandle();
        LetGoOfHeldButtons(screen);
        const int row = nearTheFoot ? 5 : 0;
        QRect control;
        list.GetCellControlRect(2, list.CellRect(row, 2), &control);
        const QRect button(list.viewport()->mapToGlobal(control.topLeft()), control.size());
        QRect shownAt;
        QTimer::singleShot(0, &list, [&] {
            if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shownAt = shown->geometry();
                shown->close();
            }
        });
        QTest::mousePress(screen, Qt::LeftButton, Qt::NoModifier, InWindow(list, control.center()));
        QTest::mouseRelease(screen, Qt::LeftButton, Qt::NoModifier, InWindow(list, control.center()));
        ASSERT_FALSE(shownAt.isEmpty()) << "the menu opened";
        EXPECT_FALSE(shownAt.intersects(button)) << nearTheFoot;
        if (nearTheFoot)
            EXPECT_EQ(shownAt.bottom() + 1, button.top());
        else
            EXPECT_EQ(shownAt.top(), button.bottom() + 1);
        EXPECT_EQ(shownAt.left(), button.left());
    }
}

// A disabled list draws its swatches disabled: veiled, with no colour of their own.
TEST(SubEditListTest, ADisabledListVeilsItsSwatches)
{
    TestList list({Col(100, false, -1, -1, kColumnColour)}, 2);
    QRect swatch;
    list.GetCellControlRect(1, list.CellRect(0, 1), &swatch);
    EXPECT_EQ(list.viewport()->grab().toImage().pixel(swatch.center()), 0xFF102030u);
    list.setEnabled(false);
    EXPECT_NE(list.viewport()->grab().toImage().pixel(swatch.center()), 0xFF102030u);
}

// Dragging a heading to another place takes the focus to the headings, ends an open edit with its text and leaves
// no row selected, both when the drag starts and when it ends.
TEST(SubEditListTest, DraggingAHeadingEndsTheEditAndLeavesNoRowSelected)
{
    TestList list({Col(100), Col(100), Col(100)}, 6);
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.ActivateCell(1, 2, false);
    ASSERT_TRUE(list.IsEditing());
    ASSERT_TRUE(list.Editor()->hasFocus());
    list.Editor()->setText(QStringLiteral("typed"));
    QWindow* screen = list.window()->windowHandle();
    LetGoOfHeldButtons(screen);
    QHeaderView* headings = list.Header();
    const auto onHeading
        = [&](int x) { return headings->viewport()->mapTo(&list, QPoint(x, headings->viewport()->height() / 2)); };
    const int from = headings->sectionViewportPosition(1) + 50;
    QTest::mousePress(screen, Qt::LeftButton, Qt::NoModifier, onHeading(from));
    QTest::mouseMove(screen, onHeading(from + 40));
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(list.cells[1][2], QStringLiteral("typed"));
    EXPECT_EQ(list.owner.ends, 1);
    EXPECT_TRUE(list.Selected().empty());
    EXPECT_TRUE(headings->hasFocus());

    // A row selected while the heading moves is let go when it is dropped.
    list.SelectRows(4, 4, 1, true);
    list.setFocus();
    QTest::mouseMove(screen, onHeading(from + 160));
    QTest::mouseRelease(screen, Qt::LeftButton, Qt::NoModifier, onHeading(from + 160));
    EXPECT_EQ(headings->visualIndex(1), 2) << "the column moved";
    EXPECT_TRUE(list.Selected().empty());
    EXPECT_TRUE(headings->hasFocus());
}

} // namespace
