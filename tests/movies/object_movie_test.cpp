// QuickTime VR object movies: the views the controller records and the tracks and atoms of the finished file,
// read by a walk of the atom headers as the file format documents them.
#include "movie_test_support.h"

#include "movies/movie_recorder.h"
#include "movies/movie_recorder_qtvr.h"
#include "movies/video_controller.h"
#include "platform_ui/video/qt_movie_writer.h"
#include "prefs/preferences.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

class ObjectMovie : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureMoviePreferences();
        g_pPreferences->VideoFrameRate.Set(12.0f);
        SaveMoviesInto(dir_);
    }

    void SetGrid(float startPan, float endPan, float startTilt, float endTilt, int rows, int columns)
    {
        g_pPreferences->VideoStartPan.Set(startPan);
        g_pPreferences->VideoEndPan.Set(endPan);
        g_pPreferences->VideoStartTilt.Set(startTilt);
        g_pPreferences->VideoEndTilt.Set(endTilt);
        g_pPreferences->VideoNumRows.Set(rows);
        g_pPreferences->VideoNumCols.Set(columns);
    }

    // Records the object movie of the window through a controller; the movie's path.
    static QString Record(FakeMovieWindow& window)
    {
        FakeControllerHost host;
        CVideoController controller(&host, &window);
        window.controller = &controller;
        EXPECT_TRUE(controller.PrepareRecorder(kMovieTypeQTVR, &window));
        controller.Arm();
        host.Drain(controller, &window);
        EXPECT_EQ(controller.GetState(), CVideoController::kFinished);
        window.controller = nullptr;
        return controller.GetRecorder() ? controller.GetRecorder()->GetFilePath() : QString();
    }

    QTemporaryDir dir_;
};

TEST_F(ObjectMovie, RecordsTheGridAndWritesTheVrTracks)
{
    SetGrid(0, 360, 0, 0, 1, 36);
    FakeMovieWindow window(160, 120);
    const QString path = Record(window);

    // 36 views 10 degrees apart, and the model back where it started.
    EXPECT_EQ(window.rendered.size(), 37u); // the views and the render after turning back
    for (float a : window.angle)
        EXPECT_NEAR(a, 0.0f, 1e-3f);
    EXPECT_FALSE(window.noCopy);

    const QByteArray file = ReadFile(path);
    const auto atoms = WalkQuickTimeAtoms(file);
    const auto tracks = ExpectObjectMovieTracks(atoms, 36);
    ASSERT_EQ(tracks.size(), 3u);

    // The QTVR sample description: a big-endian header, then the VR world container.
    const QByteArray vrDescription = tracks[1].description;
    ASSERT_GE(vrDescription.size(), 16);
    EXPECT_EQ(vrDescription.mid(4, 4), "qtvr");
    std::map<QByteArray, std::vector<ContainerAtom>> world;
    for (const ContainerAtom& atom : ContainerAtoms(vrDescription.mid(16)))
        world[atom.type].push_back(atom);
    ASSERT_EQ(world["vrsc"].size(), 1u);
    EXPECT_EQ(ReadBE16(world["vrsc"][0].data, 0), 2); // version 2.0
    EXPECT_EQ(ReadBE32(world["vrsc"][0].data, 8), 1u); // default node
    ASSERT_EQ(world["impn"].size(), 2u);
    EXPECT_EQ(ReadBE32(world["impn"][0].data, 4), 2u); // motion
    EXPECT_EQ(ReadBE32(world["impn"][1].data, 4), 1u); // static
    EXPECT_EQ(world["nloc"][0].data.mid(4, 4), "obje");
    // The object track's description is a whole 16-byte header.
    EXPECT_EQ(ReadBE32(tracks[2].description, 0), 16u);
    EXPECT_EQ(tracks[2].description.mid(4, 4), "obje");

    // The node header and the object sample atom, from the tracks' samples.
    ASSERT_EQ(tracks[1].offsets.size(), 1u);
    const auto node = ContainerAtoms(file.mid(tracks[1].offsets[0], tracks[1].sizes[0]));
    ASSERT_EQ(node.size(), 1u);
    EXPECT_EQ(node[0].type, "ndhd");
    EXPECT_EQ(node[0].data.mid(4, 4), "obje");
    const auto object = ContainerAtoms(file.mid(tracks[2].offsets[0], tracks[2].sizes[0]));
    ASSERT_EQ(object.size(), 1u);
    EXPECT_EQ(object[0].type, "obji");
    const QByteArray& obji = object[0].data;
    ASSERT_EQ(obji.size(), 88);
    EXPECT_EQ(ReadBE16(obji, 0), 2);
    EXPECT_EQ(ReadBE32(obji, 12), 50u); // view duration: one frame at 12 per second
    EXPECT_EQ(ReadBE32(obji, 16), 36u); // columns
    EXPECT_EQ(ReadBE32(obji, 20), 1u); // rows
    EXPECT_EQ(ReadBEFloat(obji, 36), 180.0f); // default pan
    EXPECT_EQ(ReadBE32(obji, 84), 5u); // wraps
    // The movie plays at high quality: every track's load settings carry the hint and preload nothing.
    std::vector<QByteArray> loads;
    for (const WalkedAtom& atom : atoms)
        if (atom.path == QStringLiteral("moov/trak/load"))
            loads.push_back(atom.payload);
    ASSERT_EQ(loads.size(), 3u);
    for (const QByteArray& load : loads) {
        ASSERT_EQ(load.size(), 16);
        EXPECT_EQ(ReadBE32(load, 8), 0u); // preload flags: none
        EXPECT_EQ(ReadBE32(load, 12), 0x0100u); // default hints: high quality
    }
    // The node and object samples are marked as no key frames.
    for (const size_t vrTrack : {size_t(1), size_t(2)}) {
        EXPECT_FALSE(tracks[vrTrack].allSync) << vrTrack;
        EXPECT_TRUE(tracks[vrTrack].syncSamples.empty()) << vrTrack;
    }
}

// A four-character code as the movie writer takes it, first character highest.
uint32_t Code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8
        | uint32_t(uint8_t(text[3]));
}

// A track taken out of a movie leaves the others whole: no reference to it remains, and references to the
// tracks after it follow them down.
TEST(QuickTimeMovieWriter, ARemovedTrackLeavesNoTraceInTheMovie)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tracks.mov"));
    CQtMovieWriter movie;
    QString error;
    ASSERT_TRUE(movie.Open(path, &error)) << error.toStdString();
    const int video = movie.AddTrack(Code("vide"), 8, 8);
    ASSERT_TRUE(movie.AddSample(video, QByteArray(64, 'v'), 50, true, &error));
    const int vr = movie.AddTrack(Code("qtvr"), 8, 8);
    ASSERT_TRUE(movie.AddSample(vr, QByteArray(16, 'q'), 50, false, &error));
    const int object = movie.AddTrack(Code("obje"), 8, 8);
    ASSERT_TRUE(movie.AddSample(object, QByteArray(16, 'o'), 50, false, &error));
    movie.AddTrackReference(vr, Code("obje"), object);
    movie.AddTrackReference(object, Code("imgt"), video);
    movie.AddTrackReference(video, Code("chap"), object);
    movie.RemoveTrack(vr);
    EXPECT_EQ(movie.TrackCount(), 2);
    ASSERT_TRUE(movie.Finish(&error)) << error.toStdString();

    const auto tracks = Tracks(WalkQuickTimeAtoms(ReadFile(path)));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].handler, "vide");
    EXPECT_EQ(tracks[1].handler, "obje");
    EXPECT_EQ(tracks[1].references, (std::map<QByteArray, uint32_t>{{"imgt", 1u}}));
    EXPECT_EQ(tracks[0].references, (std::map<QByteArray, uint32_t>{{"chap", 2u}}));

    // Taking out a track others refer to takes their references to it too.
    CQtMovieWriter second;
    const QString secondPath = dir.filePath(QStringLiteral("second.mov"));
    ASSERT_TRUE(second.Open(secondPath, &error));
    const int first = second.AddTrack(Code("vide"), 8, 8);
    ASSERT_TRUE(second.AddSample(first, QByteArray(64, 'v'), 50, true, &error));
    const int referred = second.AddTrack(Code("obje"), 8, 8);
    second.AddTrackReference(first, Code("chap"), referred);
    second.RemoveTrack(referred);
    ASSERT_TRUE(second.Finish(&error));
    const auto left = Tracks(WalkQuickTimeAtoms(ReadFile(secondPath)));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].references.empty());
}

TEST(ObjectSampleAtom, PanTiltAndControlSettings)
{
    struct Case {
        QTVRSettingsRec grid;
        float defaultPan;
        float defaultTilt;
        uint32_t control;
    };
    const Case cases[] = {
        {{0, 360, 0, 0, 1, 36}, 180, 0, 5},
        {{0, 180, 0, 0, 1, 7}, 90, 0, 4},
        {{90, 270, 0, 0, 1, 7}, 180, 0, 4}, // the middle of the range, not half its width
        {{0, 360, 30, -30, 3, 36}, 180, 0, 5},
        {{0, 360, 60, 20, 3, 36}, 180, 20, 5},
    };
    for (const Case& c : cases) {
        const QByteArray atom = CMovieRecorderQTVR::ObjectSampleAtom(c.grid, 50);
        ASSERT_EQ(atom.size(), 88);
        EXPECT_EQ(ReadBEFloat(atom, 24), c.grid.endPan - c.grid.startPan);
        EXPECT_EQ(ReadBEFloat(atom, 28), c.grid.startPan);
        EXPECT_EQ(ReadBEFloat(atom, 32), c.grid.endPan);
        EXPECT_EQ(ReadBEFloat(atom, 36), c.defaultPan) << c.grid.startPan << ".." << c.grid.endPan;
        EXPECT_EQ(ReadBEFloat(atom, 40), c.grid.startTilt);
        EXPECT_EQ(ReadBEFloat(atom, 44), c.grid.endTilt);
        EXPECT_EQ(ReadBEFloat(atom, 48), c.defaultTilt);
        EXPECT_EQ(ReadBE32(atom, 84), c.control);
    }
}

TEST_F(ObjectMovie, HalfTurnViewsAreCentredOnTheStartingView)
{
    SetGrid(0, 180, 0, 0, 1, 7);
    FakeMovieWindow window(64, 48);
    Record(window);
    const std::vector<float>& pans = window.renderedPans;
    ASSERT_EQ(pans.size(), 8u); // the seven views and the render after turning back
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(pans[size_t(i)], 90.0f - 30.0f * float(i), 1e-3f) << i;
    EXPECT_NEAR(window.angle[1], 0.0f, 1e-3f);
}

} // namespace
