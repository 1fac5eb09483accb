#pragma once

#include "movies/movie_window.h"
#include "movies/video_controller.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <map>
#include <utility>
#include <vector>

class CVideoController;

// A structure window whose model is a pattern turned by the rotations it receives: each render draws the
// pattern at the current angles and hands the image to the controller, as the window's "FrameRendered" does.
class FakeMovieWindow : public CMovieWindow {
public:
    FakeMovieWindow(int width, int height);

    bool HasStructure() const override { return hasStructure; }
    CQNRect GetImageRect() const override;
    QImage CurrentImage() override { return image; }
    QString Title() const override { return title; }
    void RotateStructure(float x, float y, float z) override;
    void RenderModelView() override;
    void SetNoCopy(bool on) override { noCopy = on; }

    // The picture of the model at the current angles.
    QImage Draw() const;

    CVideoController* controller = nullptr;
    int width;
    int height;
    bool hasStructure = true;
    bool noCopy = false;
    QString title = QStringLiteral("quartz.crystal");
    float angle[3] = {0, 0, 0};
    QImage image;
    std::vector<QImage> rendered; // every image handed to the controller
    std::vector<float> renderedPans; // the y angle of each
};

// Posts go to a queue that the test drains, as the event loop would.
class FakeControllerHost : public CVideoControllerHost {
public:
    void PostVideoCmd(uint32_t command, CMovieWindow* target) override { posted.emplace_back(command, target); }
    bool PostRecordQTVRFrame() override
    {
        posted.emplace_back(kQTVRFrame, nullptr);
        return true;
    }
    bool DraftFlags() const override { return draft; }
    void SetDraftFlags(bool on) override { draft = on; }
    bool BusyFlag() const override { return busy; }
    void SetBusyFlag(bool on) override { busy = on; }
    QWidget* RecorderParent() const override { return window; }

    // Delivers the queued messages to the controller until none are left (at most `limit`).
    void Drain(CVideoController& controller, CMovieWindow* window, int limit = 10000);

    static constexpr uint32_t kQTVRFrame = 0xFFFFFFFF;
    std::deque<std::pair<uint32_t, CMovieWindow*>> posted;
    bool draft = true;
    bool busy = false;
    QWidget* window = nullptr; // the window the controller belongs to
};

// The movie save dialog answers with the proposed name in `dir`.
void SaveMoviesInto(const QTemporaryDir& dir);

// Preferences for the run, in a configuration folder of their own.
void EnsureMoviePreferences();

// Output of a program run with the arguments; empty when it failed.
QByteArray RunTool(const QString& program, const QStringList& args);
bool HaveFfmpeg();

// MD5 of the frame's pixels as B, G, R, A bytes, top row first, in hexadecimal.
QString FrameMd5(const QImage& frame);
// The MD5s of `ffmpeg -f framemd5` on the file, decoded to 8-bit BGRA.
QStringList FfmpegFrameMd5s(const QString& path);
// One field of ffprobe's first video stream (or of the format with `format` set).
QString ProbeField(const QString& path, const QString& field, bool countFrames = false);

// Atoms of a QuickTime file, walked by their size and type headers.
struct WalkedAtom {
    QString path; // e.g. "moov/trak/mdia/hdlr"
    QByteArray payload;
};
std::vector<WalkedAtom> WalkQuickTimeAtoms(const QByteArray& file);
// The QT atoms of an atom container (12-byte header, then the root atom): its leaf atoms in order.
struct ContainerAtom {
    QByteArray type;
    uint32_t id;
    QByteArray data;
};
std::vector<ContainerAtom> ContainerAtoms(const QByteArray& container);

// What one track of a walked movie holds.
struct TrackInfo {
    QByteArray handler;
    QByteArray description; // the first sample description entry
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes;
    std::map<QByteArray, uint32_t> references; // reference type -> track id
    bool allSync = true; // no sync-sample table: every sample is a key frame
    std::vector<uint32_t> syncSamples; // the sync-sample table's sample numbers, from 1
};
std::vector<TrackInfo> Tracks(const std::vector<WalkedAtom>& atoms);
// The tracks of a walked object movie, checked against what the format wants of one: the views in a video
// track, a QTVR track that refers to the object track, an object track that refers to the video track, and the
// movie's controller type 'qtvr'. The tracks found are returned for further checks.
std::vector<TrackInfo> ExpectObjectMovieTracks(const std::vector<WalkedAtom>& atoms, size_t views);

uint32_t ReadBE32(const QByteArray& bytes, qsizetype at);
uint16_t ReadBE16(const QByteArray& bytes, qsizetype at);
float ReadBEFloat(const QByteArray& bytes, qsizetype at);
QByteArray ReadFile(const QString& path);
