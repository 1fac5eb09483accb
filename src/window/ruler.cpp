#include "window/ruler.h"

#include "core/app_messages.h"
#include "core/drawing_resolution.h"
#include "core/format_string.h"
#include "core/message.h"
#include "core/system_colours.h"
#include "core_ui/dpi_conversions.h"
#include "model/current_structure.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "prefs/preferences.h"
#include "ui/contrast_pictures.h"
#include "ui/sub_edit_list.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr float kLabelPoints = 7.0f;
const QString kRulerFont = QStringLiteral("Arial");

Gdiplus::Color SysColour(int index)
{
    const COLORREF c = GetThemeSysColor(nullptr, index);
    return Gdiplus::Color(255, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The ink of the ticks, numbers and unit: the 3-D dark shadow, except on a dark face (a dark desktop palette),
// where that shadow can barely be seen and the face's text colour stands out instead.
Gdiplus::Color RulerInk()
{
    const Gdiplus::Color face = SysColour(kColorBtnFace);
    return IsDarkFace(QColor(face.GetR(), face.GetG(), face.GetB())) ? SysColour(kColorBtnText)
                                                                     : SysColour(kColor3DDkShadow);
}

// With the point, whatever the user's locale.
QString FormatRulerNumber(float value, float majorStep)
{
    return FormatString(majorStep < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"), double(value));
}

// The ruler's text is in points, so it is drawn at the screen's resolution to stand as large as the model's labels.
void SetScreenResolution(Gdiplus::Bitmap& bitmap)
{
    const float dpi = float(gScreenRes > 0 ? gScreenRes : Gdiplus::Bitmap::kDefaultDpi);
    bitmap.SetResolution(dpi, dpi);
}

} // namespace

CRuler::CRuler() = default;

CRuler::~CRuler() = default;

namespace {

bool gRulerCreationFails = false;

} // namespace

void CRuler::SetCreationFailsForTests(bool fail)
{
    gRulerCreationFails = fail;
}

bool CRuler::Create(int length, QWidget* parentWidget, CWnd* parentWnd)
{
    if (gRulerCreationFails)
        return false;
    parentWnd_ = parentWnd;
    setParent(parentWidget);
    // As high as nine tenths of a list's header row.
    setGeometry(0, 0, length, int(0.9 * GetListHeaderHeight()));
    if (!CreateWindowHandle(parentWnd, kWindowChild))
        return false;
    created_ = true;
    SetScale();
    show();
    return true;
}

void CRuler::SetLength(int length)
{
    if (created_ && length != width())
        resize(length, height());
}

StructureRec* CRuler::Structure() const
{
    // The structure of the window the ruler measures, not that of whichever window is active.
    return GetCurrentStructure(const_cast<CRuler*>(this));
}

void CRuler::SetScale()
{
    Measure();
    if (CurrentLook() != pictureLook_)
        update();
}

void CRuler::Measure()
{
    const StructureRec* structure = Structure();
    scale_ = structure && structure->plotScale > 0 ? structure->plotScale : 1.0f;
    if (unit_ == kUnitNanometre)
        scale_ *= 10;
    CalcTickSpacing();
    if (labelUnit_ == unit_)
        return;
    labelUnit_ = unit_;
    unitLabel_ = LoadResString(unit_ == kUnitNanometre ? 1112 : 1105);
    Gdiplus::Bitmap probe(1, 1);
    SetScreenResolution(probe);
    Gdiplus::Graphics graphics(&probe);
    Gdiplus::Font font(kRulerFont, kLabelPoints);
    Gdiplus::RectF box;
    graphics.MeasureString(unitLabel_, -1, &font, Gdiplus::PointF(0, 0), nullptr, &box);
    labelRect_ = QRect(1, 1, int(std::ceil(box.Width)), int(std::ceil(box.Height)));
}

CRuler::Look CRuler::CurrentLook() const
{
    Look look;
    const QSize size = DeviceSize(*this);
    look.width = size.width();
    look.height = size.height();
    look.scale = scale_;
    look.unit = unit_;
    look.centred = g_pPreferences && g_pPreferences->DrawCenteredRuler.Get();
    const StructureRec* structure = Structure();
    look.plotReady = structure && structure->IsPlotReady();
    const int colours[] = {kColorBtnFace, kColor3DLight, kColorBtnShadow};
    for (size_t i = 0; i < std::size(colours); ++i)
        look.colours[i] = SysColour(colours[i]).GetValue();
    look.colours[3] = RulerInk().GetValue();
    return look;
}

void CRuler::CalcTickSpacing()
{
    spacing_ = ::CalcTickSpacing(float(DeviceSize(*this).width()), scale_);
}

bool CRuler::GetGridSpacing(int& subdivisions, float& stepPixels) const
{
    if (!(spacing_.majorStep > 0))
        return false;
    subdivisions = spacing_.subdivisions;
    stepPixels = spacing_.majorStep * scale_;
    return true;
}

QImage CRuler::Draw() const
{
    // In device pixels, as the model below: the scale's pixels are the same on both.
    const QSize size = DeviceSize(*this);
    const int w = std::max(1, size.width());
    const int h = std::max(1, size.height());
    Gdiplus::Bitmap bitmap(w, h);
    SetScreenResolution(bitmap);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(SysColour(kColorBtnFace));
    Gdiplus::Pen light(SysColour(kColor3DLight));
    Gdiplus::Pen shadow(SysColour(kColorBtnShadow));
    graphics.DrawLine(&light, 0, 0, 0, h - 1);
    graphics.DrawLine(&shadow, 0, h - 1, w - 1, h - 1);
    graphics.SetClip(Gdiplus::RectF(0, 0, float(w), float(h - 1)));

    const StructureRec* structure = Structure();
    if (structure && structure->IsPlotReady()) {
        const Gdiplus::Color ink = RulerInk();
        Gdiplus::Pen pen(ink);
        Gdiplus::SolidBrush brush(ink);
        Gdiplus::Font font(kRulerFont, kLabelPoints);
        const bool centred = g_pPreferences && g_pPreferences->DrawCenteredRuler.Get();
        const float bottom = float(h - 1);
        for (const RulerTickRec& tick : RulerTicks(float(w), scale_, spacing_, centred)) {
            const float length
                = tick.kind == kRulerMajorTick ? bottom : bottom * (tick.kind == kRulerMiddleTick ? 0.4f : 0.25f);
            graphics.DrawLine(&pen, tick.x, bottom, tick.x, bottom - length);
            // Numbers start right of their tick and never over the unit label.
            if (tick.kind == kRulerMajorTick && tick.x + 2 > float(labelRect_.x() + labelRect_.width() + 1)) {
                const Gdiplus::RectF box(tick.x + 2, -1, float(w) - tick.x - 2, float(h));
                graphics.DrawString(FormatRulerNumber(tick.value, spacing_.majorStep), -1, &font, box, nullptr, &brush);
            }
        }
    }
    graphics.ResetClip();
    Gdiplus::SolidBrush face(SysColour(kColorBtnFace));
    graphics.FillRectangle(&face,
        Gdiplus::RectF(float(labelRect_.x() - 1), float(labelRect_.y() - 1), float(labelRect_.width() + 2),
            float(labelRect_.height() + 2)));
    Gdiplus::SolidBrush ink(RulerInk());
    Gdiplus::Font font(kRulerFont, kLabelPoints);
    graphics.DrawString(
        unitLabel_, -1, &font, Gdiplus::PointF(float(labelRect_.x()), float(labelRect_.y())), nullptr, &ink);
    return bitmap.ToQImage();
}

void CRuler::ToggleUnit()
{
    unit_ = unit_ == kUnitAngstrom ? kUnitNanometre : kUnitAngstrom;
    if (parentWnd_)
        CQNMsgTarget(parentWnd_, QNMsgChangeUnits, unit_, 0).Send(CQNMessage::kSync);
    SetScale();
}

LRESULT CRuler::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == QNMsgChangeScale || message == QNMsgChangeScaleAsync) {
        if (const auto* structure = reinterpret_cast<const StructureRec*>(lParam))
            unit_ = structure->display.LengthsInNanometres() ? kUnitNanometre : kUnitAngstrom;
        SetScale();
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CRuler::paintEvent(QPaintEvent*)
{
    // The scale may have changed without word to the ruler (a resized view rescales the model): measure again.
    // The ruler is painted whenever its parent is, but drawn again only when it would look different.
    Measure();
    const Look look = CurrentLook();
    if (picture_.isNull() || look != pictureLook_) {
        picture_ = Draw();
        pictureLook_ = look;
    }
    QPainter painter(this);
    DrawDevicePicture(painter, picture_, devicePixelRatioF());
}

void CRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        ToggleUnit();
}
