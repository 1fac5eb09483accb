#include "window/imaging_pane.h"
#include "window/polyhedron_request.h"

#include "app/report_caught.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/drawing_resolution.h"
#include "core/message.h"
#include "core_ui/dpi_conversions.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "platform/messages/queued_message.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "prefs/shell_services.h"
#include "render/background.h"
#include "render/formatted_text.h"
#include "render/render_driver.h"
#include "render/render_state.h"
#include "render/shapes.h"
#include "render/text_look.h"
#include "ui/scoped_flag.h"
#include "ui/window_timers.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/model_change_records.h"
#include "window/pane_annotation_commands.h"
#include "window/pane_appearance_commands.h"
#include "window/pane_report_commands.h"
#include "window/pane_selection_commands.h"
#include "window/pane_structure_operations.h"
#include "window/pane_view_commands.h"
#include "window/pane_visibility_commands.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr float kTinyFloat = 1.1920929e-7f;
// The message callout lets a trace of the model show through.
constexpr float kOverlayOpacity = 0.95f;

bool IsEmptyExtent(const CQNRect& rect)
{
    return rect.FloatForm().Width <= kTinyFloat || rect.FloatForm().Height <= kTinyFloat;
}

// A rectangle's size at the origin.
CQNRect AtOrigin(const CQNRect& rect)
{
    CQNRect out;
    out.SetXYWH(0, 0, rect.FloatForm().Width, rect.FloatForm().Height);
    return out;
}

// Runs an event entry point without letting an exception reach the event loop.
template <typename F> void Guarded(F&& body)
{
    try {
        body();
    } catch (...) {
        ReportCaughtException(std::current_exception(), kExceptionMessage);
    }
}

// With LUMENIC_TRACE_FRAMES set, each frame the pane paints of a plotted model is written to standard error with the
// time it was shown, the orientation it shows (the first two rows of the matrix) and the size of the picture, so a
// script turning the model can count the frames a user sees and tell a new turn from the same one drawn again, and
// one starting the program can tell when the first picture of the model was shown.
void TraceFrame(const StructureRec* structure, const QSize& size)
{
    static const bool traced = std::getenv("LUMENIC_TRACE_FRAMES") != nullptr;
    if (!traced || !structure || structure->awaitingFirstPlot)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const float* m = structure->orientation;
    std::fprintf(stderr, "lumenic: frame %lld %.9g %.9g %.9g %.9g %.9g %.9g %d %d\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()), double(m[0]),
        double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5]), size.width(), size.height());
    std::fflush(stderr);
}

} // namespace

CImagingPaneInput::~CImagingPaneInput() = default;
void CImagingPaneInput::MousePress(CImagingPane&, QMouseEvent*)
{
}
void CImagingPaneInput::MouseMove(CImagingPane&, QMouseEvent*)
{
}
void CImagingPaneInput::MouseRelease(CImagingPane&, QMouseEvent*)
{
}
void CImagingPaneInput::MouseDoubleClick(CImagingPane&, QMouseEvent*)
{
}
void CImagingPaneInput::Wheel(CImagingPane&, QWheelEvent*)
{
}
void CImagingPaneInput::KeyPress(CImagingPane&, QKeyEvent*)
{
}
void CImagingPaneInput::KeyRelease(CImagingPane&, QKeyEvent*)
{
}
void CImagingPaneInput::Enter(CImagingPane&)
{
}
void CImagingPaneInput::Leave(CImagingPane&)
{
}
void CImagingPaneInput::FocusIn(CImagingPane&)
{
}
void CImagingPaneInput::FocusOut(CImagingPane&, bool)
{
}
void CImagingPaneInput::Timer(CImagingPane&, uint32_t)
{
}
void CImagingPaneInput::EndDrag(CImagingPane&, bool)
{
}
bool CImagingPaneInput::KeepsMarks(const CImagingPane&) const
{
    return false;
}
void CImagingPaneInput::RedrawMarks(CImagingPane&)
{
}
bool CImagingPaneInput::Message(CImagingPane&, uint32_t, WPARAM, LPARAM)
{
    return false;
}

bool CImagingPaneInput::Command(CImagingPane&, uint32_t)
{
    return false;
}

CImagingPane::CImagingPane(CGraphicsPane* parent)
    : QWidget(parent)
    , graphicsPane_(parent)
    , view_(std::make_unique<CPaneViewCommands>(*this))
    , selection_(std::make_unique<CPaneSelectionCommands>(*this))
    , visibility_(std::make_unique<CPaneVisibilityCommands>(*this))
    , reports_(std::make_unique<CPaneReportCommands>(*this))
    , appearance_(std::make_unique<CPaneAppearanceCommands>(*this))
    , annotations_(std::make_unique<CPaneAnnotationCommands>(*this))
    , operations_(std::make_unique<CPaneStructureOperations>(*this))
    , timers_(std::make_unique<CQtWindowTimers>())
{
    setObjectName(QStringLiteral("WinQN Imaging Pane"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The surface holds every pixel of the window: Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timers_->SetHandler([this](uint32_t id) { OnTimer(id); });
    hide();
    EndDrag(true);
    InstallStructureCommands();
}

CImagingPane::~CImagingPane()
{
    timers_->Kill(kFullQualityTimer);
    showOwnBuffer_ = false;
    input_.reset();
    ownGraphics_.reset();
    DestroyWindow();
}

bool CImagingPane::Create(const QRect& rect)
{
    created_ = CreateWindowHandle(graphicsPane_, kWindowChild);
    if (!created_)
        return false;
    setGeometry(rect);
    if (IsEmptyExtent(storedViewRect_))
        storedViewRect_ = GetViewRect();
    return true;
}

CGraphicsWnd* CImagingPane::GetGraphicsWnd() const
{
    return GetSafeHwnd() && graphicsPane_ && graphicsPane_->GetSafeHwnd() ? graphicsPane_->GetGraphicsWnd() : nullptr;
}

CWinQNDoc* CImagingPane::GetDocument() const
{
    return GetSafeHwnd() && graphicsPane_ ? graphicsPane_->GetDocument() : nullptr;
}

StructureRec* CImagingPane::GetStructure() const
{
    CWinQNDoc* document = GetDocument();
    return document ? document->GetStructure() : nullptr;
}

CImageBuffer* CImagingPane::GetFrameImageBuffer() const
{
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (!frame)
        return nullptr;
    // A red/blue picture is composed in the stereo buffer: that is the one on the screen while it holds one.
    return frame->StereoBuffer().GetBitmap() ? &frame->StereoBuffer() : &frame->MainBuffer();
}

CQNRect FitViewToPage(const CQNRect& view, const QRect& page)
{
    const float pageWidth = float(page.width());
    const float pageHeight = float(page.height());
    const float e = view.FloatForm().Width;
    const float o = view.FloatForm().Height;
    float w = pageWidth, h = pageHeight;
    if (e > kTinyFloat && o > kTinyFloat) {
        const float r = o * pageWidth / e;
        if (pageHeight < r) {
            w = e * pageHeight / o;
            h = pageHeight;
        } else {
            h = r;
        }
    }
    const float x = (pageWidth - w) * 0.5f + float(page.left());
    const float y = (pageHeight - h) * 0.5f + float(page.top());
    CQNRect out;
    out.SetXYWH(x, y, w, h);
    out.left = int32_t(std::floor(x));
    out.right = int32_t(std::floor(x + w));
    return out;
}

CQNRect CImagingPane::GetViewRect() const
{
    const QSize size = DeviceSize(*this);
    CQNRect view;
    view.SetXYWH(0, 0, float(size.width()), float(size.height()));
    const PanePrintInfoRec* info = graphicsPane_ ? graphicsPane_->PrintInfo() : nullptr;
    if (!paintDevice_ || !paintDevice_->printing || !info)
        return view;
    return FitViewToPage(view, info->drawRect);
}

Gdiplus::Bitmap* CImagingPane::Surface()
{
    const QSize size = DeviceSize(*this);
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    if (!surface_ || int(surface_->GetWidth()) != w || int(surface_->GetHeight()) != h) {
        surface_ = std::make_unique<Gdiplus::Bitmap>(w, h);
        const float dpi = float(gScreenRes > 0 ? gScreenRes : Gdiplus::Bitmap::kDefaultDpi);
        surface_->SetResolution(dpi, dpi);
        surface_->Pixels().fill(palette().color(QPalette::Window));
        needsPaint_ = true;
    }
    return surface_.get();
}

QImage CImagingPane::SurfaceImage() const
{
    return surface_ ? surface_->ToQImage() : QImage();
}

std::unique_ptr<Gdiplus::Graphics> CImagingPane::CreateGraphics()
{
    Gdiplus::Bitmap* target = paintDevice_ ? paintDevice_->target : Surface();
    if (!target)
        return nullptr;
    auto graphics = std::make_unique<Gdiplus::Graphics>(target);
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    graphics->SetClip(GetViewRect().FloatForm());
    // Drawing on the window outside a paint pass shows at the next paint event.
    if (!paintDevice_)
        update();
    return graphics;
}

void CImagingPane::CopyBuffer(
    Gdiplus::Graphics* graphics, Gdiplus::Bitmap* source, const CQNRect& sourceRect, const CQNRect& dest)
{
    if (!graphics || !source)
        return;
    // The picture's pixels replace the view's as they are, translucent ones included, and are never resampled.
    const Gdiplus::CompositingMode previous = graphics->GetCompositingMode();
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    const Gdiplus::Rect s = sourceRect.IntForm(), d = dest.IntForm();
    graphics->DrawImage(source, Gdiplus::REAL(d.X), Gdiplus::REAL(d.Y), Gdiplus::REAL(s.X), Gdiplus::REAL(s.Y),
        Gdiplus::REAL(s.Width), Gdiplus::REAL(s.Height), Gdiplus::UnitPixel);
    graphics->SetCompositingMode(previous);
}

void CImagingPane::RedrawPane()
{
    needsPaint_ = true;
    // Painting synchronously from inside a paint event is not allowed; the flag makes the next one paint.
    if (deferUpdate_ || painting_ || !isVisible()) {
        update();
        return;
    }
    // A window shown but not yet on the screen takes no paint until it is: the picture is drawn into the surface
    // now, so that what shows first is the structure the window holds at this moment.
    if (!window()->testAttribute(Qt::WA_Mapped))
        PaintSurface();
    repaint();
}

void CImagingPane::RequestRedraw(int rebuild, int recompute, int kind)
{
    if (rebuild == 1)
        SetRebuildSprites();
    if (recompute == 1)
        SetRecomputeCoordinates();
    switch (kind) {
    case kRedrawNothing:
        return;
    case kRedrawRendered:
        SetForceRender();
        RedrawPane();
        return;
    case kRedrawAsItStands:
        RedrawPane();
        return;
    default:
        needsPaint_ = true;
        update();
        return;
    }
}

void CImagingPane::StoreViewRect()
{
    storedViewRect_ = GetViewRect();
    if (StructureRec* structure = GetStructure()) {
        structure->viewWidth = storedViewRect_.IntForm().Width;
        structure->viewHeight = storedViewRect_.IntForm().Height;
    }
}

void CImagingPane::PaintSurface()
{
    Surface();
    if (!needsPaint_)
        return;
    needsPaint_ = false;
    Guarded([this] { OnPaint(); });
    TraceFrame(GetStructure(), size());
    // A paint may rescale the model without a word to the ruler (a resized view is fitted again).
    UpdateRulerScale();
}

void CImagingPane::paintEvent(QPaintEvent*)
{
    PaintSurface();
    QPainter painter(this);
    // The surface has the device's pixels: drawn into the widget's logical size, each lands on one of them.
    DrawDevicePicture(painter, surface_->Pixels(), devicePixelRatioF());
}

void CImagingPane::OnPaint()
{
    CGraphicsWnd* frame = GetGraphicsWnd();
    // While the document reads a structure, the model's own notices ask for redraws of what it is about to replace:
    // the picture stays as it is and is drawn once the read is done, which asks for its own redraw.
    if (const CWinQNDoc* document = frame ? frame->GetDocument() : nullptr; document && document->IsLoading()) {
        needsPaint_ = true;
        return;
    }
    const bool paints = created_ && !painting_ && frame && frame->HasStructure() && !frame->IsExportRunning()
        && !(graphicsPane_ && graphicsPane_->IsPrinting());
    if (paints) {
        PaneDeviceRec device;
        device.target = Surface();
        Paint(device, frame);
    } else if (!painting_) {
        EraseBackground();
    }
    if (pendingCacheRequests_ > 0) {
        --pendingCacheRequests_;
        CQNMsgTarget(this, QNMsgCacheFileAsync, 0, 0).Post();
        setFocus();
    }
}

// What shows before a structure is built: its background, or the window colour without a structure.
void CImagingPane::EraseBackground()
{
    Gdiplus::Bitmap* surface = Surface();
    StructureRec* structure = GetStructure();
    if (structure && structure->awaitingFirstPlot) {
        Gdiplus::Graphics graphics(surface);
        const Gdiplus::GraphicsState state = graphics.Save();
        DrawViewBackground(&graphics, structure, GetViewRect(), false);
        graphics.Restore(state);
    } else if (!structure) {
        surface->Pixels().fill(palette().color(QPalette::Window));
    }
}

void CImagingPane::Paint(PaneDeviceRec& device, CGraphicsWnd* frame)
{
    if (painting_)
        return;
    CScopedFlag painting(painting_);
    BeginPaintPass(device, frame);
    try {
        if (blitOnly_) {
            CScopedFlag own(showOwnBuffer_);
            BlitBuffer();
        } else {
            UpdateModelView(frame, nullptr, recomputeCoordinates_, rebuildSprites_, forceRender_);
        }
    } catch (...) {
        EndPaintPass(frame);
        throw;
    }
    EndPaintPass(frame);
}

void CImagingPane::BeginPaintPass(PaneDeviceRec& device, CGraphicsWnd* frame)
{
    const CQNRect screen = GetViewRect();
    paintDevice_ = &device;
    const CQNRect target = GetViewRect();
    const int screenRes = gScreenRes > 0 ? gScreenRes : 96;
    if (screen.IntForm().Width > 0)
        gPlotRes = target.IntForm().Width * screenRes / screen.IntForm().Width;
    if (device.printing && device.printerDpiY > 0 && screen.FloatForm().Height > kTinyFloat)
        CurrentTextLook().outputScale
            = float(screenRes) * target.FloatForm().Height / (float(device.printerDpiY) * screen.FloatForm().Height);
    scaledStructure_ = GetStructure();
    if (scaledStructure_) {
        savedPlotScale_ = scaledStructure_->plotScale;
        scaledStructure_->plotScale = float(gPlotRes) * scaledStructure_->plotScale / float(screenRes);
    }
    if (device.printing && frame) {
        frame->ResetImageBuffers(true);
        rebuildSprites_ = true;
        recomputeCoordinates_ = false;
    }
}

void CImagingPane::EndPaintPass(CGraphicsWnd* frame)
{
    gPlotRes = gScreenRes;
    CurrentTextLook().outputScale = 1.0f;
    if (scaledStructure_)
        scaledStructure_->plotScale = savedPlotScale_;
    scaledStructure_ = nullptr;
    if (paintDevice_ && paintDevice_->printing) {
        if (frame)
            frame->ResetImageBuffers(false);
        // The screen needs its sprites at screen size again.
        rebuildSprites_ = true;
    } else {
        rebuildSprites_ = false;
    }
    recomputeCoordinates_ = false;
    forceRender_ = false;
    blitOnly_ = false;
    paintDevice_ = nullptr;
}

void CImagingPane::BlitBuffer()
{
    if (!graphicsPane_)
        return;
    const CQNRect dest = graphicsPane_->GetImageRect();
    if (IsEmptyExtent(dest))
        return;
    std::unique_ptr<Gdiplus::Graphics> graphics;
    if (graphicsPane_->IsImagingPaneCreated())
        graphics = CreateGraphics();
    CImageBuffer* source = showOwnBuffer_ ? &ownBuffer_ : GetFrameImageBuffer();
    if (source && source->GetBitmap()) {
        CopyBuffer(graphics.get(), source->GetBitmap(), dest, dest);
    } else if (CGraphicsWnd* frame = GetGraphicsWnd()) {
        frame->update();
    }
}

LRESULT CImagingPane::OnFrameRendered(HWND frameHandle, Gdiplus::Bitmap* picture)
{
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (!frame || frameHandle != frame->GetSafeHwnd() || frame->SuppressFrameCopy())
        return 1;
    // A turn, a zoom or a new size of the view leaves a measurement waiting for its next atom as it was: its
    // marks follow the atoms into the new picture.
    const bool keepsMarks = input_ && input_->KeepsMarks(*this);
    if (!dragPersists_ && !keepsMarks)
        EndDrag(false);
    CopyFrameToOwnBuffer(true);
    const bool printing = paintDevice_ && paintDevice_->printing;
    if (!messageText_.isEmpty() && !printing) {
        ShowMessageText(messageText_, true);
        return 1;
    }
    CQNRect source;
    source.SetXYWH(
        0, 0, frame->MainBuffer().UsedRect().FloatForm().Width, frame->MainBuffer().UsedRect().FloatForm().Height);
    const CQNRect dest = graphicsPane_->GetImageRect();
    std::unique_ptr<Gdiplus::Graphics> graphics;
    if (graphicsPane_->IsImagingPaneCreated())
        graphics = CreateGraphics();
    CopyBuffer(graphics.get(), picture, source, dest);
    if (keepsMarks && !printing)
        input_->RedrawMarks(*this);
    return 1;
}

void CImagingPane::CopyFrameToOwnBuffer(bool fit)
{
    if (!created_ || !ownBuffer_.GetBitmap() || !ownGraphics_)
        return;
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (!frame)
        return;
    // The stereo buffer only while a red/blue picture was composed in it: one allocated but never merged into
    // (or kept from an earlier stereo view) holds no picture of this model, and the copy would show it.
    CImageBuffer* source = frame->StereoBuffer().GetBitmap() && frame->StereoImagePresent() ? &frame->StereoBuffer()
                                                                                            : &frame->MainBuffer();
    if (!source->GetBitmap()) {
        forceRender_ = true;
        RedrawPane();
        source = &frame->MainBuffer();
        if (!source->GetBitmap())
            return;
    }
    const Gdiplus::CompositingMode previous = ownGraphics_->GetCompositingMode();
    ownGraphics_->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    // The used rectangles: a buffer's bitmap may carry headroom beyond the picture.
    const CQNRect sourceRect = AtOrigin(source->UsedRect());
    const CQNRect target = AtOrigin(ownBuffer_.UsedRect());
    CQNRect dest = sourceRect;
    if (fit) {
        dest.FitInto(target);
    } else {
        const auto diagonal
            = [](const CQNRect& r) { return std::hypot(double(r.FloatForm().Width), double(r.FloatForm().Height)); };
        const double from = diagonal(sourceRect);
        const float ratio = from > 0 ? float(diagonal(target) / from) : 1.0f;
        dest.SetXYWH(0, 0, sourceRect.FloatForm().Width * ratio, sourceRect.FloatForm().Height * ratio);
    }
    dest.CenterIn(target);
    // Fitted or scaled to the view: the one copy that resamples. Drawn at its size, the fitted rectangle would only
    // move the picture: a callout's backdrop or a sizing preview would show the last frame cut off or lost in a
    // corner instead of scaled by the diagonal ratio into the new view.
    const Gdiplus::RectF& s = sourceRect.FloatForm();
    ownGraphics_->DrawImage(source->GetBitmap(), dest.FloatForm(), s.X, s.Y, s.Width, s.Height, Gdiplus::UnitPixel);
    ownBuffer_.SetDirty(true);
    ownGraphics_->SetCompositingMode(previous);
}

void CImagingPane::PrepareGraphics()
{
    CQNRect view = GetViewRect();
    view.NormalizeAtOrigin();
    bool keep = false;
    if (ownBuffer_.GetBitmap() && !IsEmptyExtent(view)) {
        CQNRect bounds;
        ownBuffer_.GetBounds(bounds, true);
        const Gdiplus::RectF& b = bounds.FloatForm();
        const Gdiplus::RectF& v = view.FloatForm();
        keep = v.Width <= b.Width && v.Height <= b.Height && v.Width >= 0.6f * b.Width && v.Height >= 0.6f * b.Height;
    }
    if (keep) {
        ownBuffer_.SetUsedRect(view);
    } else {
        const std::unique_ptr<Gdiplus::Graphics> probe = CreateGraphics();
        const float dpiX = probe ? probe->GetDpiX() : Gdiplus::Bitmap::kDefaultDpi;
        const float dpiY = probe ? probe->GetDpiY() : Gdiplus::Bitmap::kDefaultDpi;
        ownGraphics_.reset();
        ownBuffer_.Allocate(view, dpiX, dpiY, true);
        ownGraphics_.reset(ownBuffer_.GetGraphics());
        if (ownGraphics_)
            ownGraphics_->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    }
    if (!ownGraphics_)
        return;
    ownGraphics_->SetClip(view.FloatForm());
    ownBuffer_.ClearIfDirty();
}

void CImagingPane::ShowMessageText(const QString& text, bool blit)
{
    messageText_ = text;
    const bool wasShown = showOwnBuffer_;
    CScopedFlag own(showOwnBuffer_);
    // The model goes under the callout fresh, so that a cleared text takes the previous callout away too.
    if (!wasShown) {
        PrepareGraphics();
        CopyFrameToOwnBuffer(true);
    }
    DrawMessageCallout();
    if (blit)
        BlitBuffer();
    // A fresh copy of the picture under the line: what the tools keep on it goes over it again.
    if (blit && !wasShown && input_)
        input_->RedrawMarks(*this);
}

void CImagingPane::DrawMessageCallout()
{
    if (!messageText_.isEmpty() && ownGraphics_)
        DrawOverlayMessage(ownGraphics_.get(), messageText_, GetViewRect(), kOverlayTextPoints, kOverlayOpacity);
}

CQNRect CImagingPane::AreaAboveMessage(const CQNRect& view)
{
    if (messageText_.isEmpty() || !ownGraphics_)
        return view;
    uint32_t flags = 0;
    const CQNRect message = PlaceOverlayMessage(ownGraphics_.get(), messageText_, view, kOverlayTextPoints, flags);
    const Gdiplus::RectF& v = view.FloatForm();
    const float bottom = message.FloatForm().Y;
    if (!(bottom > v.Y))
        return view;
    CQNRect area;
    area.SetXYWH(v.X, v.Y, v.Width, std::min(v.Height, bottom - v.Y));
    return area;
}

void CImagingPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    needsPaint_ = true;
    const bool defer = deferUpdate_;
    deferUpdate_ = true;
    Guarded([this] { OnSize(); });
    deferUpdate_ = defer;
}

void CImagingPane::BeginScreenTrip()
{
    StructureRec* structure = GetStructure();
    if (screenTrip_ || !created_ || !structure || !structure->IsPlotReady())
        return;
    const Gdiplus::Rect& view = storedViewRect_.IntForm();
    screenTrip_ = ScreenTrip{structure, structure->plotScale, QSize(view.Width, view.Height)};
}

void CImagingPane::EndScreenTrip()
{
    if (!screenTrip_)
        return;
    screenTrip_->ending = true;
    FinishScreenTrip();
}

void CImagingPane::FinishScreenTrip()
{
    if (!screenTrip_ || !screenTrip_->ending)
        return;
    StructureRec* structure = GetStructure();
    if (structure != screenTrip_->structure) {
        screenTrip_.reset();
        return;
    }
    const Gdiplus::Rect& view = storedViewRect_.IntForm();
    if (QSize(view.Width, view.Height) != screenTrip_->viewSize)
        return;
    const float scale = screenTrip_->plotScale;
    screenTrip_.reset();
    if (structure->plotScale == scale)
        return;
    structure->plotScale = scale;
    if (CGraphicsWnd* frame = GetGraphicsWnd())
        CQNMsgTarget(frame, QNMsgChangeScale, reinterpret_cast<LPARAM>(structure), 0).Send(CQNMessage::kSync);
    forceRender_ = true;
    RedrawPane();
}

void CImagingPane::OnSize()
{
    StructureRec* structure = GetStructure();
    if (!created_ || !structure || !structure->IsPlotReady())
        return;
    CGraphicsWnd* frame = GetGraphicsWnd();
    const bool sizing = frame && frame->SystemCommandState() == CGraphicsWnd::kSysCommandSizing;
    const float last = structure->lastRenderTime;
    if (!sizing || (last > 0 && last <= kLiveResizeRenderTime)) {
        RescaleToViewSize(structure, storedViewRect_.IntForm().Width, storedViewRect_.IntForm().Height);
        StoreViewRect();
        // The buffered picture belongs to the old size and scale.
        forceRender_ = true;
        FinishScreenTrip();
        return;
    }
    // Interactive sizing of a slow model: the last picture, scaled, stands in until the sizing ends.
    PrepareGraphics();
    if (CImageBuffer* buffer = GetFrameImageBuffer())
        buffer->SetFixed(true);
    blitOnly_ = true;
    if (ownGraphics_)
        DrawViewBackground(ownGraphics_.get(), structure, GetViewRect(), false);
    CopyFrameToOwnBuffer(false);
}

LRESULT CImagingPane::OnExitSizeMove(int systemCommandState)
{
    if (systemCommandState != CGraphicsWnd::kSysCommandSizing)
        return 1;
    CurrentRenderState().fastRotationInUse = gFastRotation;
    if (CImageBuffer* buffer = GetFrameImageBuffer())
        buffer->SetFixed(false);
    if (CGraphicsWnd* frame = GetGraphicsWnd())
        frame->ResetImageBuffers(false);
    StructureRec* structure = GetStructure();
    if (created_ && structure && structure->IsPlotReady())
        RescaleToViewSize(structure, storedViewRect_.IntForm().Width, storedViewRect_.IntForm().Height);
    StoreViewRect();
    forceRender_ = true;
    FinishScreenTrip();
    RedrawPane();
    return 1;
}

LRESULT CImagingPane::OnCrystalReplotted(bool draft)
{
    // Only the last of a run of reports counts: it says whether the picture now shown is a draft.
    const HWND self = GetSafeHwnd();
    if (HasQueuedMessage(self, QNMsgCrystalReplotted) || HasQueuedMessage(self, QNMsgCrystalReplottedAsync))
        return 1;
    if (draft)
        timers_->Start(kFullQualityTimer, kFullQualityDelayMs);
    return 1;
}

void CImagingPane::OnFullQualityTimer()
{
    if (CurrentRenderState().trackingUserAction || buttonDown_) {
        timers_->Start(kFullQualityTimer, kFullQualityDelayMs);
        return;
    }
    timers_->Kill(kFullQualityTimer);
    CurrentRenderState().fastRotationInUse = false;
    forceRender_ = true;
    RedrawPane();
}

void CImagingPane::OnTimer(uint32_t id)
{
    Guarded([this, id] {
        // A window on its way out draws nothing more.
        if (const CGraphicsWnd* frame = GetGraphicsWnd(); frame && frame->IsClosing())
            return;
        if (id == kFullQualityTimer)
            OnFullQualityTimer();
        else if (input_)
            input_->Timer(*this, id);
    });
}

LRESULT CImagingPane::OnCacheFile()
{
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (!frame)
        return 1;
    frame->AllocImageBuffers(nullptr, 0, 0);
    // The file cache that takes a ready request is not part of this program: a request waits only for the
    // first rendered picture.
    if (!frame->MainBuffer().GetBitmap() || !frame->MainBuffer().IsDirty())
        ++pendingCacheRequests_;
    return 1;
}

void CImagingPane::EndDrag(bool clearSubtitle)
{
    showOwnBuffer_ = false;
    dragPersists_ = false;
    if (clearSubtitle)
        messageText_.clear();
    if (input_)
        input_->EndDrag(*this, clearSubtitle);
}

void CImagingPane::SetInput(std::unique_ptr<CImagingPaneInput> input)
{
    input_ = std::move(input);
}

void CImagingPane::SetTimers(std::unique_ptr<CWindowTimers> timers)
{
    if (!timers)
        return;
    timers_ = std::move(timers);
    timers_->SetHandler([this](uint32_t id) { OnTimer(id); });
}

LRESULT CImagingPane::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    bool handled = true;
    Guarded([&] {
        if (message == QNMsgFrameRendered || message == QNMsgFrameRenderedAsync)
            result = OnFrameRendered(reinterpret_cast<HWND>(wParam), reinterpret_cast<Gdiplus::Bitmap*>(lParam));
        else if (message == QNMsgCrystalReplotted || message == QNMsgCrystalReplottedAsync)
            result = OnCrystalReplotted((lParam & 0xFF) != 0);
        else if (message == QNMsgExitSizeMove || message == QNMsgExitSizeMoveAsync)
            result = OnExitSizeMove(int(lParam));
        else if (message == QNMsgStatusSetSubtitle || message == QNMsgStatusSetSubtitleAsync) {
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            ShowMessageText(text ? QString::fromUtf16(text) : QString(), wParam != 0);
            result = 1;
        } else if (message == QNMsgCacheFile || message == QNMsgCacheFileAsync)
            result = OnCacheFile();
        else if (OnModelMessage(message, wParam, lParam))
            result = 1;
        else if (IsEitherForm(message, QNMsgDuplicateAtoms, QNMsgDuplicateAtomsAsync)) {
            // A posted record is this pane's; a sent one stays the sender's.
            auto* record = reinterpret_cast<DuplicateAtomsRec*>(lParam);
            const std::unique_ptr<DuplicateAtomsRec> owned(message == QNMsgDuplicateAtomsAsync ? record : nullptr);
            if (record) {
                const float copy[3] = {record->offset[0], record->offset[1], record->offset[2]};
                operations_->OnDuplicateAtoms(copy);
            }
            result = 1;
        } else if (IsEitherForm(message, QNMsgMakePolyhedron, QNMsgMakePolyhedronAsync)) {
            auto* request = reinterpret_cast<PolyhedronRequest*>(lParam);
            const std::unique_ptr<PolyhedronRequest> owned(message == QNMsgMakePolyhedronAsync ? request : nullptr);
            if (request)
                operations_->OnMakePolyhedron(*request);
            result = 1;
        } else if (input_ && input_->Message(*this, message, wParam, lParam))
            result = 1;
        else
            handled = false;
    });
    return handled ? result : CCmdWnd::OnMessage(message, wParam, lParam);
}

void CImagingPane::mousePressEvent(QMouseEvent* event)
{
    if (input_)
        Guarded([&] { input_->MousePress(*this, event); });
}

void CImagingPane::mouseMoveEvent(QMouseEvent* event)
{
    if (input_)
        Guarded([&] { input_->MouseMove(*this, event); });
}

void CImagingPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (input_)
        Guarded([&] { input_->MouseRelease(*this, event); });
}

void CImagingPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (input_)
        Guarded([&] { input_->MouseDoubleClick(*this, event); });
}

void CImagingPane::wheelEvent(QWheelEvent* event)
{
    if (input_)
        Guarded([&] { input_->Wheel(*this, event); });
}

void CImagingPane::keyPressEvent(QKeyEvent* event)
{
    if (input_)
        Guarded([&] { input_->KeyPress(*this, event); });
    else
        QWidget::keyPressEvent(event);
}

bool CImagingPane::focusNextPrevChild(bool)
{
    return false;
}

void CImagingPane::keyReleaseEvent(QKeyEvent* event)
{
    if (input_)
        Guarded([&] { input_->KeyRelease(*this, event); });
    else
        QWidget::keyReleaseEvent(event);
}

void CImagingPane::enterEvent(QEnterEvent*)
{
    if (input_)
        Guarded([&] { input_->Enter(*this); });
}

void CImagingPane::leaveEvent(QEvent*)
{
    if (input_)
        Guarded([&] { input_->Leave(*this); });
}

void CImagingPane::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (input_)
        Guarded([&] { input_->FocusIn(*this); });
}

void CImagingPane::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    const bool toOtherWindow
        = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (input_)
        Guarded([&] { input_->FocusOut(*this, toOtherWindow); });
}
