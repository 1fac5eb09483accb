// Movies written through the video controller and read back by ffprobe and ffmpeg, and by our own walk of the
// QuickTime atoms.
#include "movie_test_support.h"

#include "movies/movie_recorder.h"
#include "movies/movie_recorder_avi.h"
#include "movies/movie_recorder_qt.h"
#include "movies/movie_recorder_qtvr.h"
#include "movies/video_controller.h"
#include "prefs/preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Recording {
    QString path;
    std::vector<QImage> frames; // what the movie should hold, frame by frame
};

class MovieFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveFfmpeg())
            GTEST_SKIP() << "ffmpeg and ffprobe are test tools installed by tools/setup.sh";
        EnsureMoviePreferences();
        g_pPreferences->VideoFrameRate.Set(12.0f);
        SaveMoviesInto(dir_);
    }

    // A rotation movie of `frames` frames of a 320 x 240 window; `configure` may change the recorder first.
    Recording RecordRotation(uint32_t type, int frames, const std::function<void(CMovieRecorder&)>& configure = {})
    {
        FakeMovieWindow window(320, 240);
        FakeControllerHost host;
        CVideoController controller(&host, &window);
        window.controller = &controller;
        EXPECT_TRUE(controller.PrepareRecorder(type, &window));
        if (configure)
            configure(*controller.GetRecorder());
        Recording result;
        result.frames.push_back(window.image.copy(0, 0, 320, 240));
        controller.Arm();
        host.Drain(controller, &window);
        EXPECT_EQ(controller.GetState(), CVideoController::kRecording);
        result.path = controller.GetRecorder()->GetFilePath();
        const size_t first = window.rendered.size();
        while (controller.RecordRotationFrame(frames)) { }
        // The last render turns the model back to its start once the movie is complete; it is not recorded.
        EXPECT_EQ(window.rendered.size() - first, size_t(frames));
        for (size_t i = first; i + 1 < window.rendered.size(); ++i)
            result.frames.push_back(window.rendered[i].copy(0, 0, 320, 240));
        EXPECT_FALSE(window.noCopy);
        host.Drain(controller, &window);
        EXPECT_EQ(controller.GetState(), CVideoController::kFinished);
        EXPECT_EQ(window.angle[1], 360.0f);
        return result;
    }

    static QStringList Md5s(const std::vector<QImage>& frames)
    {
        QStringList md5s;
        for (const QImage& frame : frames)
            md5s << FrameMd5(frame);
        return md5s;
    }

    QTemporaryDir dir_;
};

TEST_F(MovieFiles, UncompressedAviHoldsTheSourceFramesExactly)
{
    const Recording movie = RecordRotation(
        kMovieTypeAvi, 36, [](CMovieRecorder& r) { static_cast<CMovieRecorderAVI&>(r).Compressor().settings_ = {}; });
    ASSERT_EQ(movie.frames.size(), 36u);
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("codec_name")), QStringLiteral("rawvideo"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("width")), QStringLiteral("320"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("height")), QStringLiteral("240"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("r_frame_rate")), QStringLiteral("12/1"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("nb_read_frames"), true), QStringLiteral("36"));
    EXPECT_EQ(FfmpegFrameMd5s(movie.path), Md5s(movie.frames));
}

TEST_F(MovieFiles, MotionJpegAviHas36FramesAtTheFrameRate)
{
    const Recording movie = RecordRotation(kMovieTypeAvi, 36);
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("codec_name")), QStringLiteral("mjpeg"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("width")), QStringLiteral("320"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("height")), QStringLiteral("240"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("r_frame_rate")), QStringLiteral("12/1"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("nb_read_frames"), true), QStringLiteral("36"));
    EXPECT_EQ(FfmpegFrameMd5s(movie.path).size(), 36);
}

TEST_F(MovieFiles, QuickTimeMovieIsLosslessAnimationAtTimeScale600)
{
    g_pPreferences->PlayOptionsLoop.Set(true);
    g_pPreferences->PlayOptionsBackForth.Set(true);
    const Recording movie = RecordRotation(kMovieTypeQT, 36);
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("codec_name")), QStringLiteral("qtrle"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("time_base")), QStringLiteral("1/600"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("duration")).toDouble(), 3.0); // 36 frames of 50 units
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("nb_read_frames"), true), QStringLiteral("36"));
    EXPECT_EQ(FfmpegFrameMd5s(movie.path), Md5s(movie.frames));

    const auto atoms = WalkQuickTimeAtoms(ReadFile(movie.path));
    const auto loop = std::find_if(atoms.begin(), atoms.end(), [](auto& a) { return a.path == "moov/udta/LOOP"; });
    ASSERT_NE(loop, atoms.end());
    EXPECT_EQ(ReadBE32(loop->payload, 0), 1u); // back and forth
}

// The codec the codec dialog chose writes the movie: Photo JPEG frames, every one whole.
TEST_F(MovieFiles, QuickTimeMovieInPhotoJpegAfterTheCodecDialogChoseIt)
{
    CCompressorStateQT* state = GetCompressorStateQT();
    const QtCompressionSettings before = state->Settings();
    CMovieRecorderQT::CodecDialogRunner() = [](QtCompressionSettings& settings, QWidget*) {
        settings.codec = kQtCodecPhotoJpeg;
        settings.spatialQuality = 768;
        return true;
    };
    const Recording movie
        = RecordRotation(kMovieTypeQT, 4, [](CMovieRecorder& r) { EXPECT_TRUE(r.ShowCompressionOptions(nullptr)); });
    CMovieRecorderQT::CodecDialogRunner() = {};
    state->Take(before);
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("codec_name")), QStringLiteral("mjpeg"));
    EXPECT_EQ(ProbeField(movie.path, QStringLiteral("nb_read_frames"), true), QStringLiteral("4"));
}

// Cancel in the codec dialog gives no frame size and leaves the settings as they were.
TEST_F(MovieFiles, TheCodecDialogsCancelChangesNothing)
{
    CCompressorStateQT* state = GetCompressorStateQT();
    const QtCompressionSettings before = state->Settings();
    FakeMovieWindow window(320, 240);
    CMovieRecorderQT recorder(nullptr);
    ASSERT_TRUE(recorder.Open(&window));
    bool asked = false;
    CMovieRecorderQT::CodecDialogRunner() = [&](QtCompressionSettings& settings, QWidget*) {
        asked = true;
        settings.codec = kQtCodecPhotoJpeg;
        settings.frameRate = 5;
        return false;
    };
    EXPECT_EQ(recorder.ConfigureCompression(true, nullptr), 0);
    EXPECT_FALSE(recorder.ShowCompressionOptions(nullptr));
    CMovieRecorderQT::CodecDialogRunner() = {};
    EXPECT_TRUE(asked);
    EXPECT_EQ(state->Settings().codec, before.codec);
    EXPECT_EQ(state->Settings().frameRate, before.frameRate);
    EXPECT_GT(recorder.ConfigureCompression(false, nullptr), 0);
}

TEST_F(MovieFiles, LoopUserDataFollowsThePlaybackOptions)
{
    g_pPreferences->PlayOptionsLoop.Set(false);
    g_pPreferences->PlayOptionsAutoPlay.Set(true);
    const Recording movie = RecordRotation(kMovieTypeQT, 4);
    const auto atoms = WalkQuickTimeAtoms(ReadFile(movie.path));
    const auto has = [&](const char* path) {
        return std::any_of(atoms.begin(), atoms.end(), [&](auto& a) { return a.path == path; });
    };
    EXPECT_FALSE(has("moov/udta/LOOP"));
    ASSERT_TRUE(has("moov/udta/play"));
    g_pPreferences->PlayOptionsLoop.Set(true);
}

} // namespace
