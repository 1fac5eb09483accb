/*
 * Implements lists that store a row count but no texts: CellText calls the text_ function for the
 * row when a text is wanted. The element and site lists capture the model by reference, so it must
 * outlive them. After the model's rows change, TakeRows has to be called, or the list keeps its
 * old count.
 */
#include "dialogs/cluster_lists.h"

#include "core/drawing_resolution.h"
#include "dialogs/dialog_exceptions.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/shapes.h"

#include <QPainter>

#include <new>

namespace {

constexpr int32_t kElementHeading = 3200;
constexpr int32_t kSiteHeading = 3202;

constexpr Gdiplus::ARGB kDisclosureColour = 0xFF888888;
constexpr float kDisclosureScale = 0.6f;

} // namespace

CClusterList::CClusterList(int32_t headingId, std::function<QString(int)> text, QWidget* parent)
    : CSubEditList(parent)
    , column_{0, 100, true, -1, -1, headingId, kColumnText}
    , text_(std::move(text))
{
}

bool CClusterList::IsCellEditable(int, int)
{
    return false;
}

bool CClusterList::IsColumnSortable(int) const
{
    return false;
}

// Hands out the address of a member, so the description stays valid as long as the list does.
bool CClusterList::GetColumnInfo(const ColumnDescRec** table, bool* stretch, int* stretchColumn)
{
    *table = &column_;
    *stretch = true;
    *stretchColumn = -1;
    return true;
}

// Rows count from 0 but the single text column is 1. A store request leaves the text as it is,
// since nothing can be typed here.
void CClusterList::CellText(int row, int column, bool store, QString& text)
{
    if (store)
        return;
    text = column == 1 && row >= 0 && row < GetItemCount() ? text_(row) : QString();
}

void CClusterList::TakeRows(int count, int line)
{
    BeginUpdate();
    SelectRows(0, -1, 1, false);
    try {
        SetItemCount(count);
    } catch (const std::bad_alloc&) {
        // Ends the update before throwing; otherwise redraw would stay held after the failure.
        EndUpdate();
        throw CQNXDefClusterMemErr(kExceptionMessage, 0, line);
    }
    EndUpdate();
}

CDefCluster::CElementList::CElementList(CClusterModel& model, QWidget* parent)
    : CClusterList(
        kElementHeading, [&model](int row) { return model.ElementText(row); }, parent)
{
}

// The base class draws the text first and the triangle goes on top. If no bitmap can be made, the
// base class's result is returned.
bool CDefCluster::CElementList::DrawCell(QPainter& painter, int row, int column, const QRect& cell)
{
    const bool drew = CClusterList::DrawCell(painter, row, column, cell);
    const int side = cell.height();
    if (side <= 0)
        return drew;
    Gdiplus::Bitmap square(side, side);
    if (square.GetLastStatus() != Gdiplus::Ok)
        return drew;
    square.SetResolution(float(gScreenRes), float(gScreenRes));
    square.Pixels().fill(Qt::transparent);
    {
        // The inner scope destroys the graphics object before the bitmap's pixels are read below.
        Gdiplus::Graphics graphics(&square);
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        graphics.SetSmoothingMode(gScreenRes < 300 ? Gdiplus::SmoothingModeHighQuality : Gdiplus::SmoothingModeNone);
        // A cell 20 high gives a triangle box of 12, set in by 4 on each side.
        const float scaled = side * kDisclosureScale;
        CQNRect box;
        box.SetXYWH((side - scaled) / 2, (side - scaled) / 2, scaled, scaled);
        DrawDisclosureTriangle(&graphics, box, kDisclosureColour, 0);
    }
    // QRect::right() is the last column inside the cell, hence the + 1: with left 0, width 100 and
    // height 20 the square starts at 80.
    painter.drawImage(QPoint(cell.right() + 1 - side, cell.top()), square.Pixels());
    return true;
}

CDefCluster::CSiteList::CSiteList(CClusterModel& model, QWidget* parent)
    : CClusterList(
        kSiteHeading, [&model](int row) { return model.SiteText(row); }, parent)
{
}
