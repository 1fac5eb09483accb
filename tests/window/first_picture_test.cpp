// The first picture of a window that takes a new or a read document: drawn as the window takes the document, also
// in a window not yet on the screen, and at the size of the view whatever size the buffers had before.
#include "app/create_document.h"
#include "app/doc_kind.h"
#include "app/doc_wnd.h"
#include "app/win_qn_app.h"
#include "app/win_qn_doc.h"
#include "model/structure_rec.h"
#include "structure_window_fixture.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <vector>

namespace first_picture_test {

const QString kExamples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");

class FirstPictureTest : public StructureWindowFixture {
protected:
    static CGraphicsWnd* WindowOf(const CWinQNDoc* document)
    {
        return document ? dynamic_cast<CGraphicsWnd*>(document->GetFrame()) : nullptr;
    }
    // Pixels of what the pane holds for the screen that are in the structure's background colour, and all others.
    struct SurfaceCounts {
        int background = 0;
        int other = 0;
    };
    static SurfaceCounts CountSurface(CGraphicsWnd* frame)
    {
        SurfaceCounts counts;
        const QImage image = frame->GetImagingPane()->SurfaceImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = QRgb(frame->GetStructure()->display.backColor.GetValue()) & 0xFFFFFFu;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++((row[x] & 0xFFFFFFu) == background ? counts.background : counts.other);
        }
        return counts;
    }
};

// Read into a window of its own, the structure is drawn before the window first paints: the picture the window
// shows first is the model, and that paint renders nothing again.
TEST_F(FirstPictureTest, AFileOpenedIntoANewWindowIsDrawnAsTheWindowTakesIt)
{
    CGraphicsWnd* frame = WindowOf(CreateNewDocument(0, kExamples + QStringLiteral("Rutile.qndf")));
    ASSERT_NE(frame, nullptr);
    CImagingPane* pane = frame->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_GT(frame->GetStructure()->numZSortItems, 0) << "the model was not rendered";
    EXPECT_FALSE(pane->IsForceRenderPending());
    const SurfaceCounts counts = CountSurface(frame);
    EXPECT_GT(counts.background, counts.other) << "the view's background was not drawn";
    EXPECT_GT(counts.other, 1000) << "no model in the picture";

    const QImage first = pane->SurfaceImage();
    QApplication::processEvents();
    EXPECT_TRUE(pane->SurfaceImage() == first) << "the first paint drew another picture";
}

// A new document, made by the program's open path and by the application's New command, shows its background at
// once, in the window made for it.
TEST_F(FirstPictureTest, ANewDocumentsWindowShowsItsBackgroundAsTheWindowTakesIt)
{
    CGraphicsWnd* fresh = WindowOf(CreateNewDocument(DocKind::kCrystal, QString()));
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(fresh->IsEmpty());
    SurfaceCounts counts = CountSurface(fresh);
    EXPECT_GT(counts.background, 0);
    EXPECT_EQ(counts.other, 0);

    // New from a window that shows a structure: the new document gets a window of its own.
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    CWinQNApp* app = CWinQNApp::Instance();
    ASSERT_NE(app, nullptr);
    const bool firstNew = app->IsFirstNew();
    app->SetFirstNew(false);
    const std::vector<CQNDocWnd*> before = DocumentFrames();
    ASSERT_TRUE(app->OnFileNew(CWinQNApp::kCmdFileNew));
    app->SetFirstNew(firstNew);
    CGraphicsWnd* made = nullptr;
    for (CQNDocWnd* frame : DocumentFrames())
        if (std::find(before.begin(), before.end(), frame) == before.end())
            made = dynamic_cast<CGraphicsWnd*>(frame);
    ASSERT_NE(made, nullptr);
    counts = CountSurface(made);
    EXPECT_GT(counts.background, 0);
    EXPECT_EQ(counts.other, 0);
    // The command the application handed on to the new window runs before the window goes.
    QApplication::processEvents();
}

// A window whose buffers an earlier render fixed at a size of its own draws the document read into it at the size
// of the view.
TEST_F(FirstPictureTest, ADocumentReadIntoAWindowIsDrawnAtTheSizeOfItsView)
{
    CGraphicsWnd* frame = WindowOf(CreateNewDocument(DocKind::kCrystal, QString()));
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    CQNRect fixed;
    fixed.SetXYWH(0, 0, 123, 77);
    frame->AllocImageBuffers(&fixed, 96, 96);
    ASSERT_TRUE(frame->MainBuffer().IsFixed());

    CWinQNDoc* rutile = CreateNewDocument(0, kExamples + QStringLiteral("Rutile.qndf"));
    ASSERT_NE(rutile, nullptr);
    ASSERT_EQ(WindowOf(rutile), frame);
    EXPECT_FALSE(frame->MainBuffer().IsFixed());
    const Gdiplus::Rect used = frame->MainBuffer().UsedRect().IntForm();
    const Gdiplus::Rect view = frame->GetImageRect().IntForm();
    EXPECT_EQ(used.Width, view.Width);
    EXPECT_EQ(used.Height, view.Height);
}

} // namespace first_picture_test
