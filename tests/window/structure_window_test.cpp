// The structure window with real documents: the picture from the renderer through the frame's buffer to the
// screen, the message callout, renders at a chosen size, the printed page, the preview and resizing.
#include "app/create_document.h"
#include "app/doc_template.h"
#include "app/frame_sizing.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/drawing_resolution.h"
#include "core/message.h"
#include "dialogs/document_icon_check.h"
#include "files/crystal_file.h"
#include "files/file_test_support.h"
#include "files/file_types.h"
#include "files/native_records.h"
#include "model/model_style.h"
#include "model/plot_range.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "open_example.h"
#include "paint_counter.h"
#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/gdiplus/image.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "render/atom_labels.h"
#include "render/atom_sprites.h"
#include "render/formatted_text.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render/render_window_host.h"
#include "render/sphere_shading.h"
#include "render/text_look.h"
#include "scoped_preferences.h"
#include "support/facet_picture_comparison.h"
#include "support/fresh_render_context.h"
#include "support/wait_for.h"
#include "ui/manual_timers.h"
#include "ui/structure_toolbar.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/info_pane.h"
#include "window/notes_pane.h"
#include "window/open_example.h"
#include "window/pane_view_commands.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kExamples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");

// Pixels of the picture that differ from `background` (alpha ignored).
int PixelsOtherThan(const QImage& picture, QRgb background)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (row[x] & 0xFFFFFFu) != (background & 0xFFFFFFu);
    }
    return count;
}

QImage Opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

class StructureWindowTest : public ::testing::Test {
protected:
    // The view fills the graphics pane: no ruler strip above it.
    void SetUp() override
    {
        CloseAllDocuments();
        if (g_pPreferences)
            g_pPreferences->ShowRulers.Set(false);
    }
    void TearDown() override { CloseAllDocuments(); }

    testsupport::FreshRenderContext render_;

    static CGraphicsWnd* Open(const QString& example) { return OpenExample(example); }

    // What the window shows, painted as the screen would get it.
    static QImage Shown(CImagingPane* pane) { return Opaque(pane->grab().toImage()); }

    static QRgb Background(CGraphicsWnd* frame) { return QRgb(frame->GetStructure()->display.backColor.GetValue()); }
};

struct ExampleCase {
    const char* file;
    const char* title;
};

class ExampleWindowTest : public StructureWindowTest, public ::testing::WithParamInterface<ExampleCase> { };

// The picture goes from the renderer into the frame's buffer and from there, unchanged, to the screen.
TEST_P(ExampleWindowTest, ShowsTheRenderedModelUnderTheDocumentsTitle)
{
    CGraphicsWnd* frame = Open(QString::fromLatin1(GetParam().file));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QString::fromLatin1(GetParam().title));
    CImagingPane* pane = frame->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    const QImage shown = Shown(pane);

    const CQNRect view = frame->GetImageRect();
    ASSERT_EQ(shown.size(), QSize(view.IntForm().Width, view.IntForm().Height));
    CImageBuffer& main = frame->MainBuffer();
    ASSERT_NE(main.GetBitmap(), nullptr);
    EXPECT_EQ(main.UsedRect().IntForm().Width, view.IntForm().Width);
    EXPECT_EQ(main.UsedRect().IntForm().Height, view.IntForm().Height);
    const QImage buffered = Opaque(main.GetBitmap()->ToQImage().copy(0, 0, shown.width(), shown.height()));
    EXPECT_TRUE(buffered == shown);
    EXPECT_GT(PixelsOtherThan(shown, Background(frame)), shown.width() * shown.height() / 50);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleWindowTest,
    ::testing::Values(ExampleCase{"Rutile.qndf", "Rutile"}, ExampleCase{"Welcome.qnmf", "Welcome"}));

// The toolbar and the panes carry the names that tell them apart from outside the program.
TEST_F(StructureWindowTest, TheToolbarAndPanesCarryTheirNames)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    struct Named {
        const QWidget* window;
        const char* name;
    };
    for (const Named& n : {Named{frame->Toolbar(), "WinQN Toolbar"},
             Named{frame->GetGraphicsPane(), "WinQN Graphics Pane"}, Named{frame->GetInfoPane(), "WinQN Info Pane"},
             Named{frame->GetNotesPane(), "WinQN Notes Pane"}, Named{frame->GetImagingPane(), "WinQN Imaging Pane"}}) {
        ASSERT_NE(n.window, nullptr) << n.name;
        EXPECT_EQ(n.window->objectName(), QLatin1String(n.name));
    }
}

// A window that reads another kind of structure wears that kind's document icon.
TEST_F(StructureWindowTest, ReadingAnotherKindOfStructureChangesTheWindowsIcon)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    CWinQNDoc* document = frame->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    const QString examples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");
    ASSERT_TRUE(document->LoadFile(QNFileType::kMolecule, examples + "Benzene.qnmf"));
    EXPECT_EQ(document->GetDocTemplate(), FindDocTemplate(DocKind::kMolecule));
    EXPECT_TRUE(WearsIcon(*frame, 1002)) << "the molecule icon";
    ASSERT_TRUE(document->LoadFile(QNFileType::kCrystal, examples + "Rutile.qndf"));
    EXPECT_TRUE(WearsIcon(*frame, 1001)) << "the crystal icon";
}

// A shown window that reads another structure draws it once the read is done, with nothing more asked of it: the
// redraws asked while the document was reading are not lost.
TEST_F(StructureWindowTest, AShownWindowDrawsTheStructureItReadsAgain)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QApplication::processEvents();
    CImagingPane* pane = frame->GetImagingPane();
    const QImage before = Opaque(pane->SurfaceImage());
    ASSERT_GT(PixelsOtherThan(before, Background(frame)), 0);
    ASSERT_TRUE(frame->GetActiveDocument()->LoadFile(QNFileType::kMolecule, kExamples + "Benzene.qnmf"));
    QApplication::processEvents();
    ASSERT_TRUE(frame->GetStructure()->isMolecule);
    const QImage after = Opaque(pane->SurfaceImage());
    ASSERT_NE(frame->MainBuffer().GetBitmap(), nullptr) << "nothing was rendered of what the window holds";
    const QImage rendered
        = Opaque(frame->MainBuffer().GetBitmap()->ToQImage().copy(0, 0, after.width(), after.height()));
    EXPECT_TRUE(after == rendered) << "the window shows a picture other than the one rendered of what it holds";
    EXPECT_FALSE(after == before) << "the picture of the structure read before stays";
    EXPECT_GT(PixelsOtherThan(after, Background(frame)), after.width() * after.height() / 100);
}

// A rendered frame reaches the screen only from the pane's own window, and not while the frame suppresses it.
TEST_F(StructureWindowTest, CopiesOnlyItsOwnFramesUnlessSuppressed)
{
    CGraphicsWnd* first = Open(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* second = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    CImagingPane* pane = first->GetImagingPane();
    const QImage before = Shown(pane);
    QImage red(before.size(), QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    Gdiplus::Bitmap picture(red);
    first->MainBuffer().SetUsedRect(first->GetImageRect());

    pane->OnFrameRendered(second->GetSafeHwnd(), &picture);
    EXPECT_TRUE(Opaque(pane->SurfaceImage()) == before);
    first->SetSuppressFrameCopy(true);
    pane->OnFrameRendered(first->GetSafeHwnd(), &picture);
    EXPECT_TRUE(Opaque(pane->SurfaceImage()) == before);
    first->SetSuppressFrameCopy(false);
    pane->OnFrameRendered(first->GetSafeHwnd(), &picture);
    EXPECT_EQ(PixelsOtherThan(pane->SurfaceImage(), qRgb(255, 0, 0)), 0);
}

// A callout stays over newly rendered frames and leaves with its text.
TEST_F(StructureWindowTest, MessageTextIsRedrawnOverNewFramesAndClears)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    const QImage plain = Shown(pane);

    pane->ShowMessageText(QStringLiteral("Measuring the distance"), true);
    const QImage withText = Shown(pane);
    EXPECT_FALSE(withText == plain);
    pane->SetForceRender();
    pane->RedrawPane();
    EXPECT_TRUE(Shown(pane) == withText);

    pane->ShowMessageText(QString(), true);
    EXPECT_TRUE(Shown(pane) == plain);
}

// A red/blue structure shows the merged picture of its stereo buffer, not one eye.
TEST_F(StructureWindowTest, AnaglyphShowsTheMergedPicture)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    StructureRec* structure = frame->GetStructure();
    structure->display.stereoEnabled = 1;
    structure->display.stereoMode = kStereoAnaglyph;
    pane->SetForceRender();
    pane->RedrawPane();
    const QImage shown = Shown(pane);

    ASSERT_NE(frame->StereoBuffer().GetBitmap(), nullptr);
    const QRect area(QPoint(0, 0), shown.size());
    EXPECT_TRUE(Opaque(frame->StereoBuffer().GetBitmap()->ToQImage().copy(area)) == shown);
    EXPECT_FALSE(Opaque(frame->MainBuffer().GetBitmap()->ToQImage().copy(area)) == shown);
    // The pane's own paints and previews work on the buffer that is on the screen.
    EXPECT_EQ(pane->GetFrameImageBuffer(), &frame->StereoBuffer());

    structure->display.stereoEnabled = 0;
    frame->ResetImageBuffers(false);
    pane->SetForceRender();
    pane->RedrawPane();
    EXPECT_EQ(pane->GetFrameImageBuffer(), &frame->MainBuffer());
}

// The wire frame's bond halos and wider lines, stepped straight into the picture, show in the window as their
// outlines filled through the coverage rows show: the same picture, up to a level of rounding on a few pixels.
TEST_F(StructureWindowTest, WireFrameLinesSteppedDirectlyShowAsTheirFilledOutlines)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    pane->ViewCommands().SetModelStyle(ModelStyle::WireFrame);
    auto picture = [&](bool direct) {
        render_.Context().paths.directNarrowLines = direct;
        pane->SetForceRender();
        pane->RedrawPane();
        return Shown(pane);
    };
    const QImage outlines = picture(false);
    const QImage stepped = picture(true);
    ASSERT_EQ(stepped.size(), outlines.size());
    EXPECT_GT(PixelsOtherThan(stepped, Background(frame)), stepped.width() * stepped.height() / 100);
    int differing = 0, worst = 0;
    for (int y = 0; y < stepped.height(); ++y)
        for (int x = 0; x < stepped.width(); ++x) {
            const QRgb a = stepped.pixel(x, y), b = outlines.pixel(x, y);
            const int channel = std::max(
                {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            differing += channel > 0;
            worst = std::max(worst, channel);
        }
    EXPECT_LE(worst, 1);
    EXPECT_LE(differing, PixelsOtherThan(stepped, Background(frame)) / 50);
}

// A cache request waits for the first rendered picture: it is posted again after each paint until one exists.
TEST_F(StructureWindowTest, CacheRequestWaitsForARenderedPicture)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    frame->ResetImageBuffers(false);
    pane->OnCacheFile();
    EXPECT_EQ(pane->PendingCacheRequests(), 1);
    // The paint takes the request off and posts it again; arriving while there is still no picture, it waits
    // once more.
    pane->SetForceRender();
    pane->RedrawPane();
    EXPECT_EQ(pane->PendingCacheRequests(), 0);
    frame->ResetImageBuffers(false);
    QApplication::processEvents();
    EXPECT_EQ(pane->PendingCacheRequests(), 1);
    // With a picture in the buffer the re-posted request is done.
    pane->SetForceRender();
    pane->RedrawPane();
    QApplication::processEvents();
    EXPECT_EQ(pane->PendingCacheRequests(), 0);
    EXPECT_TRUE(frame->MainBuffer().IsDirty());
}

// An open asks its new window, once, to keep the picture for the file cache. The window drew the document as it
// took it, so the request finds the picture and nothing is left waiting (a request that comes before any picture
// waits for one: CacheRequestWaitsForARenderedPicture).
TEST_F(StructureWindowTest, AnOpenAsksItsWindowOnceForTheCachedPicture)
{
    MessageSpy spy;
    CWinQNDoc* document = CreateNewDocument(0, kExamples + QStringLiteral("Rutile.qndf"));
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<CGraphicsWnd*>(document->GetFrame());
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    const std::vector<SpiedMessage> asked = spy.Messages(QNMsgCacheFile);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                  [frame](const SpiedMessage& m) { return m.window == frame->GetSafeHwnd(); }),
        1);
    EXPECT_TRUE(frame->MainBuffer().IsDirty());
    EXPECT_EQ(pane->PendingCacheRequests(), 0);
    QApplication::processEvents();
    EXPECT_EQ(pane->PendingCacheRequests(), 0);
}

TEST_F(StructureWindowTest, RendersAtAChosenSizeAndGoesBackToTheView)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    const QImage shown = Shown(pane);
    StructureRec* structure = frame->GetStructure();
    const float scale = structure->plotScale;
    const int width = shown.width() * 2, height = shown.height() * 2;

    const std::unique_ptr<Gdiplus::Bitmap> picture = frame->RenderImageAtSize(width, height, 96, false);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(int(picture->GetWidth()), width);
    EXPECT_EQ(int(picture->GetHeight()), height);
    // The model fills the larger picture as it fills the view: about four times the pixels.
    const double ratio = double(PixelsOtherThan(picture->ToQImage(), Background(frame)))
        / double(PixelsOtherThan(shown, Background(frame)));
    EXPECT_GT(ratio, 3.2);
    EXPECT_LT(ratio, 4.8);

    EXPECT_EQ(structure->plotScale, scale);
    EXPECT_EQ(gPlotRes, gScreenRes);
    EXPECT_EQ(CurrentTextLook().outputScale, 1.0f);
    EXPECT_FALSE(frame->MainBuffer().IsFixed());
    EXPECT_FALSE(frame->SuppressFrameCopy());
    EXPECT_TRUE(Shown(pane) == shown);
    EXPECT_EQ(frame->MainBuffer().UsedRect().IntForm().Width, shown.width());
}

// A picture too large to allocate fails as a failed render does: the window keeps drawing its view.
TEST_F(StructureWindowTest, APictureTooLargeToAllocateLeavesTheViewAsItWas)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    const QImage shown = Shown(frame->GetImagingPane());
    // Wider than any picture's rows can be.
    EXPECT_ANY_THROW(frame->RenderImageAtSize(600000000, 1, 96, false));
    ASSERT_NE(frame->MainBuffer().GetBitmap(), nullptr);
    EXPECT_FALSE(frame->MainBuffer().IsFixed());
    EXPECT_EQ(frame->MainBuffer().UsedRect().IntForm().Width, shown.width());
    EXPECT_TRUE(Shown(frame->GetImagingPane()) == shown);
}

// A picture at the view's own size and at the screen's resolution is the view itself, pens, labels and all, also
// on a screen that is not 72 dots per inch.
TEST_F(StructureWindowTest, APictureAtTheViewsSizeAndTheScreensResolutionIsWhatTheViewShows)
{
    const int savedScreenRes = gScreenRes;
    for (const int screenRes : {72, 96, 144}) {
        SCOPED_TRACE(screenRes);
        gScreenRes = screenRes;
        gPlotRes = screenRes;
        CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(frame, nullptr);
        CImagingPane* pane = frame->GetImagingPane();
        pane->SetRebuildSprites();
        pane->SetForceRender();
        pane->RedrawPane();
        QApplication::processEvents();
        const Gdiplus::Rect used = frame->MainBuffer().UsedRect().IntForm();
        ASSERT_GT(used.Width, 0);
        const QImage view
            = Opaque(frame->MainBuffer().GetBitmap()->ToQImage().copy(used.X, used.Y, used.Width, used.Height));
        const std::unique_ptr<Gdiplus::Bitmap> picture
            = frame->RenderImageAtSize(view.width(), view.height(), screenRes, false);
        ASSERT_NE(picture, nullptr);
        const QImage exported = Opaque(picture->ToQImage());
        ASSERT_EQ(exported.size(), view.size());
        int differing = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                differing += exported.pixel(x, y) != view.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "of " << view.width() * view.height();
        CloseAllDocuments();
    }
    gScreenRes = savedScreenRes;
    gPlotRes = savedScreenRes;
}

TEST_F(StructureWindowTest, PrintsOnePageToPdfAndRestoresTheView)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    const QImage before = Shown(pane);
    StructureRec* structure = frame->GetStructure();
    const float scale = structure->plotScale;
    float orientation[9];
    std::copy(structure->orientation, structure->orientation + 9, orientation);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(150);
    ASSERT_TRUE(frame->GetGraphicsPane()->PrintPage(printer));

    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(pdf.readAll());
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);

    EXPECT_EQ(structure->plotScale, scale);
    EXPECT_TRUE(std::equal(orientation, orientation + 9, structure->orientation));
    EXPECT_EQ(gPlotRes, gScreenRes);
    EXPECT_EQ(CurrentTextLook().outputScale, 1.0f);
    EXPECT_FALSE(frame->GetGraphicsPane()->IsPrinting());
    EXPECT_TRUE(Shown(pane) == before);
}

// The renderer finds the window that shows a structure and sees it export as the window does: then, and only
// then, the background is drawn past the cache.
TEST_F(StructureWindowTest, TheRendererSeesTheWindowThatShowsTheStructure)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    const CRenderView* view = RenderWindowHost().ViewShowing(frame->GetStructure());
    ASSERT_EQ(view, static_cast<const CRenderView*>(frame));
    EXPECT_FALSE(view->IsExportingOrPrinting());
    frame->SetExportRunning(true);
    EXPECT_TRUE(view->IsExportingOrPrinting());
    frame->SetExportRunning(false);
    EXPECT_EQ(RenderWindowHost().ViewShowing(nullptr), nullptr);
}

// The printed picture keeps the view's aspect, centred on the page, and is drawn at the printer's resolution.
TEST_F(StructureWindowTest, PrintedPictureIsCentredWithTheViewsAspect)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CGraphicsPane* graphics = frame->GetGraphicsPane();
    graphics->resize(300, 300);
    const QSize landscape(1200, 600);
    const QImage page = graphics->RenderPage(landscape, 192, false);
    ASSERT_EQ(page.size(), landscape);
    const QRgb back = Background(frame);
    // The square picture spans the page's height in its middle; the margins left and right stay white.
    EXPECT_EQ(PixelsOtherThan(page.copy(0, 0, 299, 600), qRgb(255, 255, 255)), 0);
    EXPECT_EQ(PixelsOtherThan(page.copy(901, 0, 299, 600), qRgb(255, 255, 255)), 0);
    EXPECT_GT(PixelsOtherThan(page.copy(300, 0, 600, 600), back), 600 * 600 / 50);
    EXPECT_EQ(page.pixel(302, 2) & 0xFFFFFF, back & 0xFFFFFF);
}

// Draft frames arm the full-quality redraw, which waits while an interaction lasts.
TEST_F(StructureWindowTest, DraftFramesAreFollowedByAFullQualityRedraw)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    pane->SetTimers(std::make_unique<ManualWindowTimers>());
    auto& timers = static_cast<ManualWindowTimers&>(pane->Timers());
    constexpr uint32_t kTimer = CImagingPane::kFullQualityTimer;

    pane->OnCrystalReplotted(false);
    EXPECT_FALSE(timers.IsRunning(kTimer));
    pane->OnCrystalReplotted(true);
    EXPECT_TRUE(timers.IsRunning(kTimer));
    CurrentRenderState().fastRotationInUse = true;
    CurrentRenderState().trackingUserAction = true;
    timers.Advance(CImagingPane::kFullQualityDelayMs);
    EXPECT_TRUE(timers.IsRunning(kTimer));
    EXPECT_TRUE(CurrentRenderState().fastRotationInUse);

    CurrentRenderState().trackingUserAction = false;
    frame->MainBuffer().GetBitmap()->Pixels().fill(Qt::red);
    timers.Advance(CImagingPane::kFullQualityDelayMs);
    EXPECT_FALSE(timers.IsRunning(kTimer));
    EXPECT_FALSE(CurrentRenderState().fastRotationInUse);
    // Rendered again: the buffer holds the model, not what was put there.
    EXPECT_GT(PixelsOtherThan(frame->MainBuffer().GetBitmap()->ToQImage(), qRgb(255, 0, 0)), 1000);
}

// Timers that count how often each was started.
class StartCountingTimers : public ManualWindowTimers {
public:
    void Start(uint32_t id, uint32_t periodMs) override
    {
        ++starts[id];
        ManualWindowTimers::Start(id, periodMs);
    }
    std::map<uint32_t, int> starts;
};

// A report of a new picture that waits in the pane's queue behind another is dropped: only the last of a run
// counts, and it alone says whether the picture shown is a draft.
TEST_F(StructureWindowTest, QueuedReplotReportsCountOnlyThroughTheLastOfThem)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    pane->SetTimers(std::make_unique<StartCountingTimers>());
    auto& timers = static_cast<StartCountingTimers&>(pane->Timers());
    constexpr uint32_t kTimer = CImagingPane::kFullQualityTimer;
    const auto report
        = [pane](bool draft) { return CQNMsgTarget(pane->GetSafeHwnd(), QNMsgCrystalReplotted, draft ? 1 : 0, 0); };
    struct Case {
        std::vector<bool> drafts; // posted in this order
        int starts;
    };
    const Case cases[]
        = {{{true}, 1}, {{true, true}, 1}, {{true, true, true}, 1}, {{true, false}, 0}, {{false, true}, 1}};
    for (const Case& c : cases) {
        timers.Kill(kTimer);
        timers.starts.clear();
        for (bool draft : c.drafts)
            ASSERT_TRUE(report(draft).Post());
        QApplication::processEvents();
        EXPECT_EQ(timers.starts[kTimer], c.starts) << c.drafts.size() << " reports, last draft " << c.drafts.back();
        EXPECT_EQ(timers.IsRunning(kTimer), c.starts > 0) << c.drafts.size();
    }
    // A sent report is dropped too while a posted one waits.
    timers.Kill(kTimer);
    timers.starts.clear();
    ASSERT_TRUE(report(false).Post());
    report(true).Send(CQNMessage::kSync);
    EXPECT_EQ(timers.starts[kTimer], 0);
    QApplication::processEvents();
    EXPECT_EQ(timers.starts[kTimer], 0);
    report(true).Send(CQNMessage::kSync);
    EXPECT_EQ(timers.starts[kTimer], 1);
}

// The message callout lets a trace of the picture under it show through.
TEST_F(StructureWindowTest, TheMessageCalloutShowsThePictureFaintlyThroughIt)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    frame->MainBuffer().GetBitmap()->Pixels().fill(Qt::red);
    pane->ShowMessageText(QStringLiteral("Measuring the distance"), true);
    const QImage shown = Shown(pane);
    // White at 95 % over red: 255, 242, 242 (give or take the rounding).
    int white = 0;
    int tinted = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            white += (p & 0xFFFFFFu) == 0xFFFFFFu;
            tinted += qRed(p) == 255 && std::abs(qGreen(p) - 242) <= 1 && std::abs(qBlue(p) - 242) <= 1;
        }
    EXPECT_EQ(white, 0);
    EXPECT_GT(tinted, 500);
}

// A window that closes draws nothing more: the full-quality redraw it had waiting is dropped.
TEST_F(StructureWindowTest, AClosingWindowIgnoresItsFullQualityTimer)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    pane->SetTimers(std::make_unique<ManualWindowTimers>());
    auto& timers = static_cast<ManualWindowTimers&>(pane->Timers());
    pane->OnCrystalReplotted(true);
    CurrentRenderState().trackingUserAction = false;
    CurrentRenderState().fastRotationInUse = true;
    frame->BeginClosing();
    timers.Advance(CImagingPane::kFullQualityDelayMs);
    EXPECT_TRUE(CurrentRenderState().fastRotationInUse) << "no full-quality redraw while closing";
    CurrentRenderState().fastRotationInUse = false;
}

// The window paints its frames in horizontal bands on all cores; what it shows, in full quality and in draft,
// with the cell, depth cueing and perspective on, is what one piece would show: for ball and stick and for the
// thermal ellipsoids, which the user picks from the Model menu.
TEST_F(StructureWindowTest, FramesPaintedInBandsShowWhatOnePieceShows)
{
    const struct {
        const char* document;
        std::optional<ModelStyle> style; // the Model menu's style; none keeps the document's
        int drawnPart; // at least this part of the picture is drawn (one cell's small ellipsoids cover less)
    } cases[] = {{"Rutile.qndf", std::nullopt, 50}, {"RutileEllipsoids.qndf", ModelStyle::ThermalEllipsoids, 200}};
    for (const auto& c : cases) {
        CGraphicsWnd* frame = Open(QString::fromLatin1(c.document));
        ASSERT_NE(frame, nullptr) << c.document;
        CImagingPane* pane = frame->GetImagingPane();
        if (c.style)
            pane->ViewCommands().SetModelStyle(*c.style);
        DisplaySettingsRec& display = frame->GetStructure()->display;
        display.showUnitCell = display.useDepthCueing = 1;
        const auto shownIn = [&](int bands) {
            render_.Context().paths.frameBands = bands;
            pane->SetForceRender();
            pane->RedrawPane();
            return Shown(pane);
        };
        for (const bool perspective : {false, true}) {
            display.usePerspective = perspective ? 1 : 0;
            for (const bool draft : {false, true}) {
                CurrentRenderState().fastRotationInUse = draft;
                const QImage whole = shownIn(1);
                EXPECT_GT(PixelsOtherThan(whole, Background(frame)), whole.width() * whole.height() / c.drawnPart)
                    << c.document;
                EXPECT_TRUE(shownIn(3) == whole)
                    << c.document << ", perspective " << perspective << ", draft " << draft;
                EXPECT_TRUE(shownIn(0) == whole)
                    << c.document << ", perspective " << perspective << ", draft " << draft;
            }
        }
        CurrentRenderState().fastRotationInUse = false;
    }
}

// While the user turns the thermal-ellipsoid example with its sites in the lit style (15), the window's draft
// frames show the lit bodies smoothed with every facet outlined, as its still frames do: the pixels of the graphics'
// own fill and outline of each facet, up to the rounding of partly covered pixels but for a few pixels at the ends
// of the outline's edges (support/facet_picture_comparison.h), with the frame painted in bands. The sizes are set
// here, not left to the one an earlier window stored; at the smaller ones the rims' short edges meet the diagonal
// within 1/64 pixel, where the painter steps a line along the axis it takes from its ends in sixty-fourths.
TEST_F(StructureWindowTest, DraftFramesShowTheLitEllipsoidsSmoothedAndOutlined)
{
    constexpr int kCoverageRounding = 4 * 3;
    CGraphicsWnd* frame = Open(QStringLiteral("RutileEllipsoids.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    pane->ViewCommands().SetModelStyle(ModelStyle::ThermalEllipsoids);
    StructureRec* structure = frame->GetStructure();
    for (int i = 0; i < structure->numSites; ++i)
        structure->sites[i].ellipsoidStyle = 15;
    const auto draftShown = [&](bool fast) {
        render_.Context().paths.fastFacetFill = fast;
        CurrentRenderState().fastRotationInUse = true;
        pane->SetForceRender();
        pane->RedrawPane();
        CurrentRenderState().fastRotationInUse = false;
        render_.Context().paths.fastFacetFill = true;
        return Shown(pane);
    };
    for (const QSize size : {QSize(555, 387), QSize(321, 300), QSize(363, 450)}) {
        frame->GetGraphicsPane()->resize(size);
        QApplication::processEvents();
        const QImage fast = draftShown(true), reference = draftShown(false);
        ASSERT_EQ(fast.size(), size);
        ASSERT_EQ(reference.size(), size);
        const int inked = PixelsOtherThan(fast, Background(frame));
        EXPECT_GT(inked, fast.width() * fast.height() / 200) << size.width();
        const testsupport::FacetPictureDifference d
            = testsupport::CompareFacetPictures(fast, reference, kCoverageRounding);
        EXPECT_EQ(d.apart, 0) << size.width() << " wide, first at " << d.where;
        EXPECT_LT(d.atEnds, inked / 200) << size.width() << " wide, worst " << d.worst;
    }
}

// A stereo mode without a picture of its own (a document may name any) is drawn as mono, and the render is
// announced as every render is: a draft frame asks for its full-quality redraw.
TEST_F(StructureWindowTest, AStereoModeWithoutAPictureOfItsOwnShowsTheMonoPicture)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    pane->SetTimers(std::make_unique<ManualWindowTimers>());
    auto& timers = static_cast<ManualWindowTimers&>(pane->Timers());
    StructureRec* structure = frame->GetStructure();
    CurrentRenderState().fastRotationInUse = true;
    pane->SetForceRender();
    pane->RedrawPane();
    const QImage mono = Shown(pane);
    structure->display.stereoEnabled = 1;
    structure->display.stereoMode = 5;
    pane->SetForceRender();
    pane->RedrawPane();
    EXPECT_TRUE(timers.IsRunning(CImagingPane::kFullQualityTimer));
    EXPECT_TRUE(Shown(pane) == mono);
}

// The thermal-ellipsoid example with one atom moved away from its stored ellipsoid axes (atom 10 at x = -1 in
// the atom record): its outline ellipse is thousands of pixels across. The window still draws the model, and
// the outline is cut to the picture, so the render ends instead of stroking tens of thousands of points.
TEST_F(StructureWindowTest, EllipsoidFarLargerThanThePictureIsCutToIt)
{
    const QString example = kExamples + QStringLiteral("RutileEllipsoids.qndf");
    QByteArray bytes = filetest::ReadFileBytes(example);
    ASSERT_FALSE(bytes.isEmpty());
    qsizetype entry = 0;
    {
        CQNCrystalFile file;
        ASSERT_TRUE(file.Open(example, CFile::modeRead | CFile::typeBinary));
        uint32_t magic = 0;
        QString version;
        file.ReadHeader(magic, version);
        uint64_t offset = 0;
        ASSERT_TRUE(file.FindRecord(NativeRecords::kATO7, &offset, nullptr));
        // Count, atoms in a cell, three repeats; then entries of index, site, sphere, flags, x, y, z, bond count
        // and the bonds.
        entry = qsizetype(offset + 4 + 20);
        // Byte by byte: the sanitizer build's compiler cannot tell that the file's bytes are never the empty array.
        const auto u32 = [&](qsizetype at) {
            uint32_t value = 0;
            for (int k = 3; k >= 0; --k)
                value = (value << 8) | uint8_t(bytes.at(at + k));
            return value;
        };
        while (u32(entry) != 10)
            entry += 4 + 4 + 4 + 1 + 12 + 4 + 4 * qsizetype(u32(entry + 25));
    }
    const float x = -1.0f;
    bytes.replace(entry + 13, 4, QByteArray(reinterpret_cast<const char*>(&x), 4));
    filetest::PutU32(bytes, bytes.size() - 4, filetest::BitwiseCrc(bytes.left(bytes.size() - 8)), true);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Moved.qndf"));
    filetest::WriteFileBytes(path, bytes);

    CWinQNDoc* document = FindDocTemplate(1)->OpenDocumentFile(path, true);
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<CGraphicsWnd*>(document->GetFrame());
    ASSERT_NE(frame, nullptr);
    frame->GetGraphicsPane()->resize(400, 300);
    QApplication::processEvents();
    CImagingPane* pane = frame->GetImagingPane();
    pane->SetForceRender();
    pane->RedrawPane();
    const QImage shown = Shown(pane);
    EXPECT_GT(PixelsOtherThan(shown, Background(frame)), shown.width() * shown.height() / 50);
}

// A document with an annotation whose position is not a number and another far beyond the view opens with the
// annotation beside them; the window draws that one where it was placed, and the render ends.
TEST_F(StructureWindowTest, AnnotationsThatCannotBeDrawnAreLeftOutOfAnOpenedDocument)
{
    StructureRec s;
    {
        CQNCrystalFile file(2);
        ASSERT_TRUE(file.Open(kExamples + QStringLiteral("Welcome.qnmf"), CFile::modeRead | CFile::typeBinary));
        file.ReadDocumentOrThrow(&s, nullptr);
    }
    const size_t stored = s.textBoxes.size();
    const QRgb green = qRgb(0, 255, 0);
    const auto addLine = [&](float fromX, float toX) {
        TextBoxRec* line = AddTextBox(&s);
        line->type = kTextBoxLine;
        line->textColor = QNGraphics::CColor(0xFF000000u | green);
        line->numArrows = 0;
        line->placement.leaderPos[0] = fromX;
        line->placement.leaderPos[1] = 0.05f;
        line->placement.secondPos[0] = toX;
        line->placement.secondPos[1] = 0.05f;
    };
    addLine(std::numeric_limits<float>::quiet_NaN(), 0.5f);
    addLine(0.1f, 0.6f);
    addLine(-1e30f, 1e30f);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Unplaced.qnmf"));
    {
        CQNCrystalFile file(2);
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        ASSERT_TRUE(file.WriteDocument(&s));
        file.Close();
    }

    CWinQNDoc* document = FindDocTemplate(DocKind::kMolecule)->OpenDocumentFile(path, true);
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<CGraphicsWnd*>(document->GetFrame());
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    const std::list<TextBoxRec>& read = frame->GetStructure()->textBoxes;
    ASSERT_EQ(read.size(), stored + 1);
    const TextBoxRec& line = read.back();
    EXPECT_EQ(line.placement.leaderPos[0], 0.1f);
    EXPECT_EQ(line.placement.secondPos[0], 0.6f);

    CImagingPane* pane = frame->GetImagingPane();
    pane->SetForceRender();
    pane->RedrawPane();
    const QImage shown = Shown(pane);
    const int32_t* from = line.placement.leaderPixel;
    const int32_t* to = line.placement.secondPixel;
    ASSERT_EQ(from[1], to[1]);
    ASSERT_GT(to[0] - from[0], shown.width() / 3);
    int onLine = 0;
    for (int x = from[0]; x <= to[0]; ++x)
        onLine += (shown.pixel(x, from[1]) & 0xFFFFFFu) == (green & 0xFFFFFFu);
    EXPECT_GT(onLine, (to[0] - from[0]) * 9 / 10);
}

// Rock salt seen down c puts each Na under a Cl on one pixel, bonded to it; their labels would land on the same
// place. Each label in front moves the one behind a line away, so no two labels of a stacked pair overlap.
// Labels of atoms seen one behind another on one pixel are not moved apart: at a fixed place they share their
// line and are drawn over each other.
TEST_F(StructureWindowTest, LabelsOfAtomsStackedOnOnePixelShareTheirLine)
{
    CGraphicsWnd* frame = Open(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    StructureRec* s = frame->GetStructure();
    s->display.atomLabelAutoPos = 0;
    s->display.atomLabelPos = 5;
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].labelShown = 1;
    pane->SetForceRender();
    pane->RedrawPane();
    Gdiplus::Graphics graphics(frame->MainBuffer().GetBitmap());
    int stacked = 0;
    for (int i = 0; i < s->numAtoms; ++i)
        for (int k = 0; k < s->atoms[i].numBonds; ++k) {
            const int j = s->atoms[i].bonds[k];
            const AtomRec &a = s->atoms[i], &b = s->atoms[j];
            if (j <= i || !a.visible || !b.visible || a.pixelX != b.pixelX || a.pixelY != b.pixelY)
                continue;
            ++stacked;
            QString textA, textB;
            CQNRect rectA, rectB;
            uint32_t flags = 0;
            ASSERT_TRUE(AtomLabelRect(&graphics, s, i, textA, rectA, flags));
            ASSERT_TRUE(AtomLabelRect(&graphics, s, j, textB, rectB, flags));
            const QRectF one = rectA.FloatForm().ToQt(), other = rectB.FloatForm().ToQt();
            EXPECT_EQ(one.center().y(), other.center().y()) << textA.toStdString() << " and " << textB.toStdString();
            EXPECT_TRUE(one.intersects(other))
                << textA.toStdString() << " and " << textB.toStdString() << " at " << a.pixelX << "," << a.pixelY;
        }
    EXPECT_GT(stacked, 4);
}

// The ruler takes its height off the image; full screen hides a shown ruler and brings it back, and leaves a
// hidden one hidden.
TEST_F(StructureWindowTest, RulerLeavesRoomAndFollowsFullScreen)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CGraphicsPane* graphics = frame->GetGraphicsPane();
    graphics->resize(400, 300);
    auto* ruler = new QWidget;
    ruler->setFixedHeight(20);
    graphics->SetRuler(ruler);
    if (!graphics->IsRulerShown())
        graphics->ToggleRuler();
    const auto imageHeight = [&] { return graphics->GetImageRect().IntForm().Height; };
    EXPECT_EQ(imageHeight(), 280);
    EXPECT_EQ(frame->GetImagingPane()->geometry(), QRect(0, 20, 400, 280));

    const auto screenMode = [&](bool entering) { graphics->OnMessage(QNMsgScreenMode, 0, entering ? 1 : 0); };
    screenMode(true);
    EXPECT_FALSE(graphics->IsRulerShown());
    EXPECT_EQ(imageHeight(), 300);
    screenMode(false);
    EXPECT_TRUE(graphics->IsRulerShown());
    EXPECT_EQ(imageHeight(), 280);

    graphics->ToggleRuler();
    for (int trip = 0; trip < 2; ++trip) {
        screenMode(true);
        screenMode(false);
        EXPECT_FALSE(graphics->IsRulerShown());
        EXPECT_EQ(imageHeight(), 300);
    }
}

TEST_F(StructureWindowTest, DropTargetTakesDocumentsFoldersAndPicturesAndFramesTheModel)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CGraphicsPaneDrop& drop = frame->GetGraphicsPane()->DropTarget();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("picture.png"))));
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a structure");
    text.close();
    const struct {
        QString path;
        bool accepted;
    } cases[] = {
        {dir.filePath(QStringLiteral("gone.qndf")), false},
        {dir.path(), true},
        {kExamples + QStringLiteral("Rutile.qndf"), true},
        {dir.filePath(QStringLiteral("picture.png")), true},
        {dir.filePath(QStringLiteral("notes.txt")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drop.AcceptsPath(frame->GetGraphicsPane(), c.path), c.accepted) << c.path.toStdString();

    CImagingPane* pane = frame->GetImagingPane();
    const auto feedback = [pane] {
        const QWidget* overlay = pane->findChild<QWidget*>(QStringLiteral("dropFeedback"));
        return overlay && overlay->isVisible();
    };
    drop.ShowDropFeedback(frame->GetGraphicsPane(), QPoint(), true);
    EXPECT_TRUE(feedback());
    drop.ShowDropFeedback(frame->GetGraphicsPane(), QPoint(), false);
    EXPECT_FALSE(feedback());
}

TEST(FitViewToPage, FitsTheAspectAndCentres)
{
    struct Case {
        float viewW, viewH;
        QRect page;
        float x, y, w, h;
    } cases[] = {
        {100, 100, QRect(0, 0, 800, 400), 200, 0, 400, 400},
        {100, 100, QRect(10, 20, 400, 800), 10, 220, 400, 400},
        {200, 100, QRect(0, 0, 400, 400), 0, 100, 400, 200},
        {0, 0, QRect(5, 5, 100, 50), 5, 5, 100, 50},
    };
    for (const Case& c : cases) {
        CQNRect view;
        view.SetXYWH(0, 0, c.viewW, c.viewH);
        const CQNRect fitted = FitViewToPage(view, c.page);
        EXPECT_FLOAT_EQ(fitted.FloatForm().X, c.x);
        EXPECT_FLOAT_EQ(fitted.FloatForm().Y, c.y);
        EXPECT_FLOAT_EQ(fitted.FloatForm().Width, c.w);
        EXPECT_FLOAT_EQ(fitted.FloatForm().Height, c.h);
    }
}

TEST_F(StructureWindowTest, PreviewFitsIntoFiveHundredTwelveSquare)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    const struct {
        QSize view, preview;
    } cases[] = {{{1000, 500}, {512, 256}}, {{300, 600}, {256, 512}}};
    for (const auto& c : cases) {
        frame->GetGraphicsPane()->resize(c.view);
        const std::unique_ptr<Gdiplus::Bitmap> preview = frame->MakePreviewImage();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(QSize(int(preview->GetWidth()), int(preview->GetHeight())), c.preview);
    }
}

// The frame grows or shrinks so that the model area gets a wanted size, as far as the desktop allows.
TEST_F(StructureWindowTest, SetImageRectSizesTheFrameAroundTheModel)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CQNRect wanted;
    wanted.SetXYWH(0, 0, 400, 300);
    EXPECT_TRUE(frame->SetImageRect(wanted));
    EXPECT_EQ(frame->GetImageRect().IntForm().Width, 400);
    EXPECT_EQ(frame->GetImageRect().IntForm().Height, 300);

    // Each edge moves by as much as the model area's: a wanted area further right and down moves the frame.
    const QRect before = frame->geometry();
    const auto present = frame->GetImageRect().IntForm();
    CQNRect moved;
    moved.SetXYWH(float(present.X + 30), float(present.Y + 20), 400, 300);
    EXPECT_TRUE(frame->SetImageRect(moved));
    EXPECT_EQ(frame->geometry(), before.translated(30, 20));

    // Limited to the whole work area, not to the margin inside it that new windows keep.
    CQNRect area;
    GetDesktopRect(area, frame);
    const int desktopWidth = area.right - area.left;
    ASSERT_GT(desktopWidth, 0);
    CQNRect tooLarge;
    tooLarge.SetXYWH(0, 0, float(desktopWidth + 500), 300);
    EXPECT_FALSE(frame->SetImageRect(tooLarge));
    EXPECT_EQ(frame->geometry().width(), desktopWidth);
    EXPECT_EQ(frame->GetImageRect().IntForm().Width, tooLarge.IntForm().Width);
}

// The user may drag the frame larger than the screen, up to 4196 x 2360 or the whole virtual screen.
TEST_F(StructureWindowTest, TheFrameMayBeDraggedPastTheScreen)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->windowHandle(), nullptr);
    const QSize virtualScreen = frame->screen()->virtualGeometry().size();
    EXPECT_EQ(frame->windowHandle()->maximumSize(),
        QSize(std::max(4196, virtualScreen.width()), std::max(2360, virtualScreen.height())));
}

TEST_F(StructureWindowTest, OwnBufferIsKeptDownToSixTenthsOfItsSize)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    pane->resize(500, 500);
    pane->PrepareGraphics();
    // The bitmap's width tells a kept buffer (the old width) from a new one (exactly the view's).
    const struct {
        QSize size;
        int bitmapWidth;
    } steps[] = {{{300, 300}, 500}, {{500, 500}, 500}, {{295, 500}, 295}, {{400, 500}, 400}};
    for (const auto& step : steps) {
        pane->resize(step.size);
        pane->PrepareGraphics();
        ASSERT_NE(pane->OwnBuffer().GetBitmap(), nullptr);
        EXPECT_EQ(int(pane->OwnBuffer().GetBitmap()->GetWidth()), step.bitmapWidth) << step.size.width();
        EXPECT_EQ(pane->OwnBuffer().UsedRect().IntForm().Width, step.size.width());
    }
}

// Resizing keeps the model's size relative to the view's diagonal; during interactive sizing of a slow model the
// scale waits for the end of the sizing.
TEST_F(StructureWindowTest, ResizingRescalesByTheDiagonal)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CGraphicsPane* graphics = frame->GetGraphicsPane();
    CImagingPane* pane = frame->GetImagingPane();
    StructureRec* structure = frame->GetStructure();
    graphics->resize(300, 200);
    const float scale = structure->plotScale;

    graphics->resize(600, 400);
    EXPECT_NEAR(structure->plotScale, scale * 2, scale * 1e-5);
    EXPECT_EQ(structure->viewWidth, 600);
    // The next paint draws the model anew at the new size instead of stretching the old picture.
    const QImage shown = Shown(pane);
    ASSERT_EQ(shown.size(), QSize(600, 400));
    EXPECT_TRUE(Opaque(frame->MainBuffer().GetBitmap()->ToQImage().copy(0, 0, 600, 400)) == shown);

    structure->lastRenderTime = 1.0f;
    frame->SetSystemCommandState(1);
    graphics->resize(300, 200);
    EXPECT_NEAR(structure->plotScale, scale * 2, scale * 1e-5);
    EXPECT_TRUE(pane->IsBlitOnly());
    EXPECT_TRUE(frame->MainBuffer().IsFixed());
    pane->OnExitSizeMove(2);
    EXPECT_NEAR(structure->plotScale, scale * 2, scale * 1e-5);
    frame->SetSystemCommandState(0);
    pane->OnExitSizeMove(1);
    EXPECT_NEAR(structure->plotScale, scale, scale * 1e-5);
    EXPECT_FALSE(frame->MainBuffer().IsFixed());
}

// Tile Windows turns a landscape window into a tall column: the width becomes the shorter side. Benzene, wider than
// it is tall and fitted to the old height, must still fit the new width whole rather than be cut at both sides.
TEST_F(StructureWindowTest, AWindowTiledIntoATallColumnKeepsTheWholeModelInView)
{
    // The view alone makes the column (a test that ran earlier may have left preferences that show the sidebar,
    // which would take most of a column of the test's small screen).
    const bool keptSidebar = g_pPreferences && g_pPreferences->ShowSidebar.Get();
    if (g_pPreferences)
        g_pPreferences->ShowSidebar.Set(false);
    CGraphicsWnd* frame = Open(QStringLiteral("Benzene.qnmf"));
    // The window stores its sidebar's state when it closes: the preference goes back after that.
    const auto restore = qScopeGuard([keptSidebar] {
        CloseAllDocuments();
        if (g_pPreferences)
            g_pPreferences->ShowSidebar.Set(keptSidebar);
    });
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    StructureRec* structure = frame->GetStructure();
    const auto still = [frame] { return frame->SystemCommandState() == CGraphicsWnd::kSysCommandNone; };
    // Whether the model keeps clear of the picture's left and right edges.
    const auto clearOfTheSides = [&] {
        const QImage shown = Shown(pane);
        const QRgb background = Background(frame) & 0xFFFFFFu;
        for (int y = 0; y < shown.height(); ++y)
            for (int x : {0, shown.width() - 1})
                if ((shown.pixel(x, y) & 0xFFFFFFu) != background)
                    return false;
        return true;
    };

    // As a document opens in a new window: landscape, the model fitted to the view.
    frame->resize(480, 360);
    ASSERT_TRUE(WaitFor(still));
    AutoScaleStructure(structure, true, true, true);
    pane->SetForceRender();
    pane->RedrawPane();
    const CQNRect before = frame->GetImageRect();
    ASSERT_GT(before.IntForm().Width, before.IntForm().Height);
    ASSERT_TRUE(clearOfTheSides()) << "the fitted model is whole before the tiling";
    const float scale = structure->plotScale;

    // The column a tiling of two windows gives on the screen (795 by 1169 on a 1600 by 1200 desktop): a window is
    // kept on the work area, so the column must fit the test's screen.
    const QRect desktop = frame->screen()->availableGeometry();
    frame->resize(desktop.width() / 2 - 5, desktop.height() - 31);
    ASSERT_TRUE(WaitFor(still));
    QApplication::processEvents();
    const CQNRect after = frame->GetImageRect();
    ASSERT_LT(after.IntForm().Width, after.IntForm().Height);
    EXPECT_GT(structure->plotScale, scale) << "the model grows with its window";
    EXPECT_TRUE(clearOfTheSides()) << "the model is cut at the sides at scale " << structure->plotScale << " in a "
                                   << after.IntForm().Width << " pixel wide view";
}

// The window manager sizing the frame is an interactive sizing until the frame keeps still: a slow model shows a
// preview meanwhile and takes its new scale when the sizing ends. A frame moved with its top far above the screen
// comes back down when the move ends; maximising tells the view, and is no sizing.
TEST_F(StructureWindowTest, TheWindowManagersSizingEndsWhenTheFrameKeepsStill)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    StructureRec* structure = frame->GetStructure();
    const auto still = [frame] { return frame->SystemCommandState() == CGraphicsWnd::kSysCommandNone; };
    ASSERT_TRUE(WaitFor(still));
    const auto endsTold = [pane](const MessageSpy& spy, int state) {
        int n = 0;
        for (const SpiedMessage& m : spy.Messages(QNMsgExitSizeMove))
            n += m.window == pane->GetSafeHwnd() && m.lParam == state ? 1 : 0;
        return n;
    };

    // The first size of a run is drawn as it comes; the sizes that follow it are previewed.
    MessageSpy spy;
    frame->resize(frame->width() + 100, frame->height() + 80);
    ASSERT_TRUE(WaitFor([&] { return frame->SystemCommandState() == CGraphicsWnd::kSysCommandSizing; }));
    const float scale = structure->plotScale;
    structure->lastRenderTime = 1.0f; // a slow model
    frame->resize(frame->width() + 100, frame->height() + 80);
    ASSERT_TRUE(WaitFor([&] { return pane->IsBlitOnly() || still(); }));
    EXPECT_EQ(frame->SystemCommandState(), CGraphicsWnd::kSysCommandSizing);
    EXPECT_TRUE(pane->IsBlitOnly()) << "a slow model is previewed while the frame is sized";
    EXPECT_EQ(structure->plotScale, scale);
    EXPECT_TRUE(frame->MainBuffer().IsFixed());
    ASSERT_TRUE(WaitFor(still));
    EXPECT_EQ(endsTold(spy, CGraphicsWnd::kSysCommandSizing), 1);
    EXPECT_GT(structure->plotScale, scale) << "drawn at its new scale once the sizing ended";
    EXPECT_FALSE(frame->MainBuffer().IsFixed());

    const int screenTop = frame->screen()->virtualGeometry().top();
    frame->move(frame->x(), screenTop - 300);
    ASSERT_TRUE(WaitFor([&] { return frame->frameGeometry().top() < screenTop - 200; }));
    ASSERT_TRUE(WaitFor([&] { return still() && frame->frameGeometry().top() == screenTop; }))
        << frame->frameGeometry().top() << " state " << frame->SystemCommandState() << " screen top " << screenTop;
    EXPECT_GE(endsTold(spy, CGraphicsWnd::kSysCommandMoving), 1);

    spy.Clear();
    frame->showMaximized();
    ASSERT_TRUE(WaitFor([&] { return endsTold(spy, CGraphicsWnd::kSysCommandMaximising) > 0; }));
    EXPECT_EQ(endsTold(spy, CGraphicsWnd::kSysCommandSizing), 0);
    frame->showNormal();
    ASSERT_TRUE(WaitFor(still));
}

// While the user sizes the frame the view draws in draft, fast rotation chosen or not, and the whole program knows
// a frame is being sized; both end with the sizing.
TEST_F(StructureWindowTest, TheViewDrawsInDraftWhileTheFrameIsSized)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    const auto still = [frame] { return frame->SystemCommandState() == CGraphicsWnd::kSysCommandNone; };
    ASSERT_TRUE(WaitFor(still));
    const bool fast = gFastRotation;
    gFastRotation = false;
    frame->resize(frame->width() + 60, frame->height() + 40);
    ASSERT_TRUE(WaitFor([&] { return frame->SystemCommandState() == CGraphicsWnd::kSysCommandSizing; }));
    EXPECT_TRUE(IsFrameSizing());
    EXPECT_TRUE(CurrentRenderState().fastRotationInUse) << "drawn in draft while sized";
    ASSERT_TRUE(WaitFor(still));
    EXPECT_FALSE(IsFrameSizing());
    EXPECT_FALSE(CurrentRenderState().fastRotationInUse) << "drawn in full once the sizing ended";
    gFastRotation = fast;
}

// A maximised window minimised is no longer maximised for the preferences; a change of the window's state is stored
// with them after the frame's next paint.
TEST_F(StructureWindowTest, MinimisingAMaximisedWindowClearsTheMaximisedPreference)
{
    ScopedPreferences preferences;
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(g_pPreferences, nullptr);
    const bool saved = g_pPreferences->GraphWinMaximized.Get();
    frame->showMaximized();
    ASSERT_TRUE(WaitFor([&] { return frame->isMaximized(); }));
    EXPECT_TRUE(g_pPreferences->GraphWinMaximized.Get());
    frame->showMinimized();
    ASSERT_TRUE(WaitFor([&] { return frame->isMinimized(); }));
    EXPECT_FALSE(g_pPreferences->GraphWinMaximized.Get());
    frame->showNormal();
    ASSERT_TRUE(WaitFor([&] { return !frame->isMinimized() && !frame->isMaximized(); }));

    // The ruler shown behind the preferences' back is stored at the next paint after a state change.
    g_pPreferences->ShowRulers.Set(!frame->IsRulerShown());
    frame->UpdateDisplay(0, 0, 0, 2);
    frame->repaint();
    EXPECT_EQ(g_pPreferences->ShowRulers.Get(), frame->IsRulerShown());
    g_pPreferences->GraphWinMaximized.Set(saved);
}

// The redraw after a model change does what its arguments ask: the ruler rescale and the extra argument leave the
// sprites and the view coordinates to be made again, redraw flags 4 render anew, 3 show the picture as it stands,
// other flags paint later, 0 leave the window alone; kind 1 marks the document modified.
TEST_F(StructureWindowTest, UpdateDisplayRedrawsAsItsArgumentsAsk)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    // Paints wait for the event loop, so that what was asked can be seen before the paint takes it.
    pane->SetDeferUpdate(true);
    const struct Case {
        int flags, rescale, extra, kind;
        bool painted, forced, rebuild, recompute, modified;
    } cases[] = {
        {0, 0, 0, 0, false, false, false, false, false},
        {0, 1, 1, 0, false, false, true, true, false},
        {3, 0, 0, 1, true, false, false, false, true},
        {4, 1, 0, 1, true, true, true, false, true},
        {2, 0, 1, 1, true, false, false, true, true},
        {1, 0, 0, 2, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << ' ' << c.rescale << ' ' << c.extra << ' ' << c.kind);
        // A paint that renders takes what an earlier case left pending.
        pane->SetForceRender();
        pane->SetDeferUpdate(false);
        pane->RedrawPane();
        pane->SetDeferUpdate(true);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        ASSERT_FALSE(pane->IsRebuildSpritesPending() || pane->IsRecomputeCoordinatesPending());
        frame->GetDocument()->SetModifiedFlag(false);
        PaintCounter panePaints(pane);
        frame->UpdateDisplay(c.flags, c.rescale, c.extra, c.kind);
        EXPECT_EQ(pane->IsForceRenderPending(), c.forced);
        EXPECT_EQ(pane->IsRebuildSpritesPending(), c.rebuild);
        EXPECT_EQ(pane->IsRecomputeCoordinatesPending(), c.recompute);
        EXPECT_EQ(frame->IsModified(), c.modified);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(panePaints.count > 0, c.painted);
    }
    pane->SetDeferUpdate(false);
}

// The sprites a window's frames draw are shaded once for what they show, not once a frame: frames drawn again, and
// the model turned, shade nothing, so stippled atoms keep their dots; a new scale shades them anew.
TEST_F(StructureWindowTest, SpritesAreShadedOnceForWhatTheyShow)
{
    static int shaded;
    shaded = 0;
    const SpriteShadersRec counting = {[](Gdiplus::Graphics* target, StructureRec* s, AtomSphereRec& sphere) {
                                           ++shaded;
                                           ShadeAtomSprite(target, s, sphere);
                                       },
        [](Gdiplus::Graphics* target, StructureRec* s, AtomSphereRec& sphere) {
            ++shaded;
            ShadeStickSprite(target, s, sphere);
        },
        [](Gdiplus::Graphics* target, StructureRec* s, AtomSphereRec& sphere) {
            ++shaded;
            ShadeCloudSprite(target, s, sphere);
        }};
    SetSpriteShaders(&counting);
    const auto restore = qScopeGuard([] { SetSpriteShaders(nullptr); });
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    StructureRec* s = frame->GetStructure();
    ASSERT_TRUE(ExecuteCommand(frame, CommandIds::kBallAndStick));
    for (int i = 0; i < s->numSpheres; ++i)
        s->spheres[i].style = 12; // stippled: random dots, shaded anew each time
    pane->ModelChanged(true);
    const QImage first = Shown(pane);
    ASSERT_GT(shaded, 0);
    const int once = shaded;
    for (int i = 0; i < 4; ++i) {
        pane->SetForceRender();
        pane->RedrawPane();
        Shown(pane);
    }
    EXPECT_EQ(shaded, once) << "frames drawn again";
    EXPECT_EQ(Shown(pane), first) << "the same dots";
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ExecuteCommand(frame, CommandIds::kRotateDown));
        Shown(pane);
    }
    EXPECT_EQ(shaded, once) << "the model turned";

    SetPlotScale(s, false, s->plotScale * 1.5f, true);
    pane->RedrawPane();
    Shown(pane);
    EXPECT_GT(shaded, once) << "a new scale needs sprites of its size";
}

// The picture goes onto the window pixel for pixel: translucent pixels replace what the window showed rather than
// blend with it.
TEST_F(StructureWindowTest, TheBufferedPictureReplacesTheWindowsPixels)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    pane->grab();
    CImageBuffer* buffer = pane->GetFrameImageBuffer();
    ASSERT_TRUE(buffer && buffer->GetBitmap());
    const QRgb translucent = qRgba(200, 10, 10, 0x40);
    QImage& pixels = buffer->GetBitmap()->Pixels();
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            pixels.setPixel(x, y, translucent);
    pane->BlitBuffer();
    EXPECT_EQ(pane->SurfaceImage().pixel(3, 3), translucent);
    EXPECT_EQ(pane->SurfaceImage().pixel(5, 5), translucent);
}

TEST(FitFrameToWorkArea, AFramedWindowIsCutToTheWorkAreaAndKeepsItsCascadePlace)
{
    const QRect work(3, 3, 1914, 1074);
    const struct Case {
        QRect frame, expected;
    } cases[] = {
        // Inside already: as it is.
        {QRect(100, 100, 640, 520), QRect(100, 100, 640, 520)},
        // A window sized to the work area with its title bar added below the screen: cut to the work area.
        {QRect(3, 3, 1914, 1104), QRect(3, 3, 1914, 1074)},
        // A cascaded window a little over the bottom or the right edge stays where the cascade put it.
        {QRect(500, 560, 640, 526), QRect(500, 560, 640, 526)},
        {QRect(1400, 100, 640, 520), QRect(1400, 100, 640, 520)},
        // Above and left of the work area: its corner comes onto it.
        {QRect(-20, -5, 640, 520), QRect(3, 3, 640, 520)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFrameToWorkArea(c.frame, work), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(PlaceNewFrame, CascadesAndKeepsFramesWhollyOnTheWorkArea)
{
    const QRect work(3, 3, 1000, 800);
    struct Case {
        QRect stored;
        bool first, cascaded;
        QPoint origin;
        int column, round;
        QRect expected;
        int columnAfter, roundAfter;
    } cases[] = {
        // The first window at the corner with the stored size; nothing stored gives 640 x 480.
        {QRect(400, 300, 500, 400), true, false, {}, 0, 0, QRect(3, 3, 500, 400), 0, 0},
        {QRect(), true, false, {}, 0, 0, QRect(3, 3, 640, 480), 0, 0},
        // Too small grows to 180 x 180, too large is cut to the work area.
        {QRect(0, 0, 100, 50), true, false, {}, 0, 0, QRect(3, 3, 180, 180), 0, 0},
        {QRect(0, 0, 1500, 900), true, false, {}, 0, 0, QRect(3, 3, 1000, 800), 0, 0},
        // A later window a caption height on from the last position.
        {QRect(0, 0, 500, 400), false, false, {100, 50}, 0, 0, QRect(120, 70, 500, 400), 0, 0},
        // Wholly on the work area, to its last row or column of pixels: it stays where the cascade put it.
        {QRect(0, 0, 500, 400), false, false, {100, 383}, 40, 0, QRect(120, 403, 500, 400), 40, 0},
        {QRect(0, 0, 500, 400), false, false, {483, 100}, 40, 0, QRect(503, 120, 500, 400), 40, 0},
        // One row or column of pixels over the bottom or the right edge: the next cascade column, at the top.
        {QRect(0, 0, 500, 400), false, false, {100, 384}, 40, 0, QRect(66, 3, 500, 400), 63, 0},
        {QRect(0, 0, 500, 400), false, false, {484, 100}, 40, 0, QRect(66, 3, 500, 400), 63, 0},
        {QRect(0, 0, 500, 400), false, false, {200, 600}, 40, 0, QRect(66, 3, 500, 400), 63, 0},
        // An already cascaded frame keeps the column.
        {QRect(0, 0, 500, 400), false, true, {200, 600}, 40, 0, QRect(43, 3, 500, 400), 40, 0},
        // The next column over the right edge: the columns begin again at the left, a pixel further right each round.
        {QRect(0, 0, 500, 400), false, false, {200, 600}, 480, 0, QRect(4, 3, 500, 400), 1, 1},
        {QRect(0, 0, 500, 400), false, false, {740, 100}, 480, 5, QRect(9, 3, 500, 400), 6, 6},
        {QRect(0, 0, 500, 400), false, false, {740, 100}, 480, 22, QRect(3, 3, 500, 400), 0, 0},
        // A window as large as the work area goes to its corner.
        {QRect(0, 0, 1500, 900), false, false, {100, 100}, 0, 0, QRect(3, 3, 1000, 800), 1, 1},
    };
    for (const Case& c : cases) {
        FramePlacementRec placement{c.origin, c.column, c.round, {}};
        EXPECT_EQ(PlaceNewFrame(c.stored, work, c.first, c.cascaded, 20, placement), c.expected)
            << c.expected.x() << "," << c.expected.y();
        EXPECT_EQ(placement.cascadeColumn, c.columnAfter) << c.expected.x() << "," << c.expected.y();
        EXPECT_EQ(placement.cascadeRound, c.roundAfter) << c.expected.x() << "," << c.expected.y();
    }
}

} // namespace
