#pragma once

// The site browser's table: Site, Colour, Vis, Lbl, r [Å] and Coordination. It shows the rows of its owner's
// atoms-list model and hands every cell question and every edit to it.
#include "prefs/pref_types.h"
#include "ui/sub_edit_list.h"

#include <array>
#include <cstdint>
#include <vector>

class CAtomsList;
class CAtomInfoSite;

class CAtomsListCtrl : public CSubEditList {
public:
    static constexpr int kColumnCount = 6;
    static constexpr int kMinRowHeight = 24;

    explicit CAtomsListCtrl(QWidget* parent = nullptr);

    int CalcRowHeight(int minimum) override;
    void Init(CWnd* owner, int columnCount, int ownerValue) override;
    bool IsCellEditable(int row, int column) override;
    bool IsColumnSortable(int column) const override;
    bool GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn) override;
    void GetCellControlRect(int column, const QRect& cell, QRect* out) const override;
    void SetSortColumn(int column, bool ascending) override;
    bool GetCellBkColor(int row, int column, QNGraphics::CColor* out) override;
    void CellValue(int row, int column, bool store, int* value) override;
    bool OnCellClick(
        bool press, bool flag, int row, int column, Qt::KeyboardModifiers modifiers, const QPoint* point) override;
    void CellColour(int row, int column, bool store, QNGraphics::CColor* colour, bool* disabled) override;
    bool DrawCell(QPainter& painter, int row, int column, const QRect& cell) override;
    void CellText(int row, int column, bool store, QString& text) override;

    // The model of the owner window; may be null.
    virtual CAtomsList* GetAtomsList();
    // The column layout to start with: by default the saved one of the preferences.
    virtual void GetColumnState(std::vector<QNTypes::ColumnStateRec>& states);

    // A line in the window colour along the cell's last pixel row (to the client's right edge when column 6 is
    // the last visible column).
    void DrawCellBottomRule(QPainter& painter, int row, int column, const QRect& cell);
    void SetSidebar(bool on) { sidebar_ = on; }
    bool IsSidebar() const { return sidebar_; }
    // The text of the Site column as painted (the element symbol, "*" added when several atom types show it).
    QString SiteCellText(int row);

protected:
    void RestoreColumnState();

private:
    // The widths of the column table at the list's font (see kDesignDigitWidth), and the headings' room.
    void FitColumnsToFont();
    void FitColumnsToHeadings();
    CAtomInfoSite* Entry(int row);
    void DrawSiteCell(QPainter& painter, int row, const QRect& cell);
    void DrawSiteSwatch(QPainter& painter, const CAtomInfoSite& entry, const QRect& square);
    // The soft drop shadow under a swatch: of its disc, or with `ring` of the ring that a hidden site shows.
    void DrawSwatchShadow(QPainter& painter, CAtomsList& model, bool ring, const QRect& square);

    bool sidebar_ = false;
    bool laidOut_ = false;
    std::array<ColumnDescRec, kColumnCount> columns_;
};

// The text drawer's flags for the Site column's text, placed by its top-left corner: one line, bold on a group row.
uint32_t SiteCellTextFlags(bool groupRow);

// The mean colour of the pixels of a sprite's middle row and middle column (opaque black for an empty one).
QNGraphics::CColor AverageSpriteColour(const QImage& sprite);
