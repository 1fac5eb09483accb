/*
 * Turns a recorded QuickTime movie into a QuickTime VR object movie. The base class records the
 * frames, and its Finish calls CompleteMovie before the file is completed; BuildObjectMovie then
 * adds a node track and an object track beside the video track and links the three by references.
 * The helpers lay out the big-endian atoms for those tracks. The view grid comes from the
 * preferences, read at construction and again after the options dialog.
 */
#include "movies/movie_recorder_qtvr.h"

#include "movies/video_exceptions.h"
#include "platform_ui/video/byte_sink.h"
#include "platform_ui/video/qt_atom_container.h"
#include "prefs/preferences.h"

namespace {

constexpr uint32_t kNodeTypeObject = FourCC("obje");
// The node and object samples are written with sample flag 1: not key frames.
constexpr bool kNotKeyFrame = false;

QByteArray WorldHeader()
{
    CByteSink s;
    s.PutBE16(2); // version 2.0
    s.PutBE16(0);
    s.PutBE32(0); // name atom
    // Has to match the node id in NodeHeader and the id of the vrni atom in BuildObjectMovie, all
    // 1.
    s.PutBE32(1); // default node
    s.PutBE32(0); // flags
    s.PutZeros(8);
    return s.Bytes();
}

QByteArray PanoramaImaging(uint32_t mode, uint32_t quality, uint32_t directDraw)
{
    CByteSink s;
    s.PutBE16(2);
    s.PutBE16(0);
    s.PutBE32(mode);
    s.PutBE32(7); // valid flags
    s.PutBE32(2); // full correction
    s.PutBE32(quality);
    s.PutBE32(directDraw);
    s.PutZeros(6 * 4 + 8); // imaging properties and reserved words
    return s.Bytes();
}

QByteArray NodeLocation()
{
    CByteSink s;
    s.PutBE16(2);
    s.PutBE16(0);
    s.PutFourCC(kNodeTypeObject);
    s.PutBE32(0); // location flags
    s.PutBE32(0); // location data
    s.PutZeros(8);
    return s.Bytes();
}

QByteArray NodeHeader()
{
    CByteSink s;
    s.PutBE16(2);
    s.PutBE16(0);
    s.PutFourCC(kNodeTypeObject);
    s.PutBE32(1); // node id
    s.PutBE32(0); // name atom
    s.PutBE32(0); // comment atom
    s.PutZeros(8);
    return s.Bytes();
}

// A sample description header (size, format, reserved, data reference) followed by `body`.
QByteArray SampleDescription(uint32_t format, uint16_t dataReference, const QByteArray& body)
{
    CByteSink s;
    // The size includes the header's own 16 bytes (4 + 4 + 4 + 2 + 2), so the object track's empty
    // body gives 16.
    s.PutBE32(uint32_t(16 + body.size()));
    s.PutFourCC(format);
    s.PutBE32(0);
    s.PutBE16(0);
    s.PutBE16(dataReference);
    s.PutBytes(body);
    return s.Bytes();
}

} // namespace

CMovieRecorderQTVR::CMovieRecorderQTVR(QWidget* parent)
    : CMovieRecorderQT(parent)
{
    LoadSettings();
}

void CMovieRecorderQTVR::LoadSettings()
{
    // Without preferences the settings keep their defaults: pan 0 to 360 degrees in 36 columns,
    // one row.
    if (!g_pPreferences)
        return;
    settings_.startPan = g_pPreferences->VideoStartPan.Get();
    settings_.endPan = g_pPreferences->VideoEndPan.Get();
    settings_.startTilt = g_pPreferences->VideoStartTilt.Get();
    settings_.endTilt = g_pPreferences->VideoEndTilt.Get();
    settings_.rows = g_pPreferences->VideoNumRows.Get();
    settings_.columns = g_pPreferences->VideoNumCols.Get();
}

std::function<bool(CMovieRecorderQTVR&, QWidget*)>& CMovieRecorderQTVR::OptionsDialog()
{
    static std::function<bool(CMovieRecorderQTVR&, QWidget*)> dialog;
    return dialog;
}

bool CMovieRecorderQTVR::ShowRecordingOptions()
{
    try {
        if (OptionsDialog() && !OptionsDialog()(*this, parent_))
            return false;
        // The dialog leaves its choice in the preferences, so it has to be read back; after a
        // Cancel settings_ stays as it was.
        LoadSettings();
        return true;
    } catch (...) {
        return false;
    }
}

// Six fields of 2 bytes and nineteen of 4 make the 88 bytes; their order and widths are fixed by
// the format.
QByteArray CMovieRecorderQTVR::ObjectSampleAtom(const QTVRSettingsRec& q, int32_t viewDuration)
{
    const float panRange = q.endPan - q.startPan;
    CByteSink s;
    s.PutBE16(2); // version 2.0
    s.PutBE16(0);
    s.PutBE16(1); // movie type
    s.PutBE16(1); // view states
    s.PutBE16(1); // default view state
    s.PutBE16(1); // mouse-down view state
    s.PutBE32(uint32_t(viewDuration));
    s.PutBE32(uint32_t(q.columns));
    s.PutBE32(uint32_t(q.rows));
    s.PutBEFloat(panRange); // mouse motion scale
    s.PutBEFloat(q.startPan);
    s.PutBEFloat(q.endPan);
    s.PutBEFloat(q.startPan + panRange / 2.0f); // the middle of the pan range
    s.PutBEFloat(q.startTilt);
    s.PutBEFloat(q.endTilt);
    // The view opens level when the tilt range, running down from start to end, contains 0: 90 to
    // -90 gives 0, while 60 to 30 gives the end, 30.
    s.PutBEFloat(q.endTilt <= 0.0f && 0.0f <= q.startTilt ? 0.0f : q.endTilt);
    s.PutBEFloat(1.0f); // minimum field of view
    s.PutBEFloat(180.0f); // field of view
    s.PutBEFloat(180.0f); // default field of view
    s.PutBEFloat(0.0f); // default view centre
    s.PutBEFloat(0.0f);
    s.PutBEFloat(1.0f); // view rate
    s.PutBEFloat(1.0f); // frame rate
    s.PutBE32(0); // animation settings
    // Only a full turn wraps: pan 0 to 360 gives 5, 0 to 180 gives 4.
    s.PutBE32(panRange >= 360.0f ? 5 : 4); // wrap pan and zoom, or zoom
    return s.Bytes();
}

// The base version is not called, so no LOOP or play user data is written. Exceptions end here so
// that Finish can still write the movie; a CQNException is reported, others are dropped silently.
void CMovieRecorderQTVR::CompleteMovie()
{
    try {
        BuildObjectMovie();
    } catch (CQNException& error) {
        error.ReportException();
    } catch (...) {
    }
}

void CMovieRecorderQTVR::BuildObjectMovie()
{
    if (!movie_ || videoTrack_ < 0)
        return;
    // The node sample and the object sample each span the whole video track: 36 views of 50 units
    // make 1800.
    const uint32_t duration = movie_->TrackDuration(videoTrack_);
    const int32_t width = frameRect_.IntForm().Width;
    const int32_t height = frameRect_.IntForm().Height;
    movie_->SetPlayHints(CQtMovieWriter::kHintHighQuality, CQtMovieWriter::kHintHighQuality);

    // This container goes into the qtvr track's sample description, while nodeInfo below becomes
    // that track's single sample.
    CQtAtomContainer world;
    world.Insert(CQtAtomContainer::kRoot, FourCC("vrsc"), 1, WorldHeader());
    const int imaging = world.Insert(CQtAtomContainer::kRoot, FourCC("imgp"), 1);
    world.Insert(imaging, FourCC("impn"), 0, PanoramaImaging(2, 256, 1));
    world.Insert(imaging, FourCC("impn"), 0, PanoramaImaging(1, 768, 0));
    const int nodes = world.Insert(CQtAtomContainer::kRoot, FourCC("vrnp"), 1);
    const int node = world.Insert(nodes, FourCC("vrni"), 1);
    world.Insert(node, FourCC("nloc"), 1, NodeLocation());

    CQtAtomContainer nodeInfo;
    nodeInfo.Insert(CQtAtomContainer::kRoot, FourCC("ndhd"), 1, NodeHeader());

    // A failure takes the tracks made so far with it, so the movie is written as the plain movie it was.
    const int tracksBefore = movie_->TrackCount();
    int vr = -1;
    int objectTrack = -1;
    try {
        vr = movie_->AddTrack(FourCC("qtvr"), width, height);
        movie_->SetSampleDescription(vr, SampleDescription(FourCC("qtvr"), 0, world.Bytes()));
        QString reason;
        if (!movie_->AddSample(vr, nodeInfo.Bytes(), duration, kNotKeyFrame, &reason))
            throw CQNXVideoQuickTimeFileErr(-2014, 180, reason);

        CQtAtomContainer object;
        // The view duration is the frame duration of the shared codec settings, so one view
        // corresponds to one video frame.
        object.Insert(CQtAtomContainer::kRoot, FourCC("obji"), 1,
            ObjectSampleAtom(settings_, GetCompressorStateQT()->frameDuration_));
        objectTrack = movie_->AddTrack(kNodeTypeObject, width, height);
        movie_->SetSampleDescription(objectTrack, SampleDescription(kNodeTypeObject, 1, {}));
        if (!movie_->AddSample(objectTrack, object.Bytes(), duration, kNotKeyFrame, &reason))
            throw CQNXVideoQuickTimeFileErr(-2014, 188, reason);
    } catch (...) {
        // Removing from the end keeps the indices of the earlier tracks valid, videoTrack_ among
        // them. CompleteMovie catches what is rethrown.
        while (movie_->TrackCount() > tracksBefore)
            movie_->RemoveTrack(movie_->TrackCount() - 1);
        throw;
    }

    // Added only once both tracks have their samples, so the removal above has no references to
    // undo. They lead from the node track to the object track, and from there to the video track
    // with the pictures.
    movie_->AddTrackReference(vr, kNodeTypeObject, objectTrack);
    movie_->AddTrackReference(objectTrack, FourCC("imgt"), videoTrack_);
    // This user data asks the player for the QuickTime VR controller in place of the ordinary
    // movie controller.
    CByteSink controller;
    controller.PutFourCC(FourCC("qtvr"));
    movie_->AddUserData(FourCC("ctyp"), controller.Bytes());
}
