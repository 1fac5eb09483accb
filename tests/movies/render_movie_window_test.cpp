// A view painted by the render driver, as the movies see it: the first frame of a movie, taken from the window's
// current image, must be the picture that every later frame arrives as with "FrameRendered".
#include "movies/render_movie_window.h"

#include "core/drawing_resolution.h"
#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/model_view_host.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "render/gdiplus_startup.h"
#include "render/render_state.h"
#include "render/render_view.h"
#include "support/fresh_render_context.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;

// Keeps a copy of every picture it announces instead of sending it.
class AnnouncingView : public CRenderView {
public:
    using CRenderView::CRenderView;
    void OnFrameRendered(Gdiplus::Bitmap* picture) override
    {
        announced = picture->Pixels().copy(0, 0, kWidth, kHeight);
    }
    QImage announced;
};

class RenderMovieWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartGdiPlus();
        gScreenRes = gPlotRes = 96;
        CQNCrystalFile file(QNFileType::kCrystal);
        ASSERT_TRUE(file.Open(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf"), CFile::modeRead));
        ASSERT_TRUE(file.ReadDocument(&s_, nullptr));
        s_.viewWidth = kWidth;
        s_.viewHeight = kHeight;
        s_.awaitingFirstPlot = 0;
        AutoScaleStructure(&s_, true, true, false);
    }
    testsupport::FreshRenderContext render_;

    // Installed for the test's life: the model fits itself to this size.
    CFixedSizeViewHost host_{kWidth, kHeight};
    StructureRec s_;
};

TEST_F(RenderMovieWindow, CurrentImageIsThePictureLastAnnounced)
{
    for (const bool anaglyph : {false, true}) {
        s_.display.stereoEnabled = anaglyph ? 1 : 0;
        s_.display.stereoMode = kStereoAnaglyph;
        AnnouncingView view(&s_);
        CQNRect rect;
        rect.SetXYWH(0, 0, kWidth, kHeight);
        view.SetImageRect(rect);
        CRenderMovieWindow window(view, QStringLiteral("Rutile.qndf"));
        EXPECT_TRUE(window.HasStructure());
        EXPECT_FALSE(window.GetImageRect() != rect);

        window.RenderModelView();
        ASSERT_FALSE(view.announced.isNull()) << anaglyph;
        EXPECT_EQ(window.CurrentImage().copy(0, 0, kWidth, kHeight), view.announced) << anaglyph;
        // Only the red/blue merge differs from the last eye painted into the main buffer.
        const QImage main = view.MainBuffer().GetBitmap()->Pixels().copy(0, 0, kWidth, kHeight);
        EXPECT_EQ(main == view.announced, !anaglyph);

        // A turn about the view's vertical axis shows a new picture.
        const QImage before = view.announced;
        window.RotateStructure(0, 40, 0);
        window.RenderModelView();
        EXPECT_NE(view.announced, before) << anaglyph;
    }
}

} // namespace
