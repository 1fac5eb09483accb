#pragma once

#include "movies/movie_recorder_qt.h"

#include <QByteArray>

#include <functional>

// The view grid of an object movie: pan (columns) and tilt (rows) ranges in degrees.
struct QTVRSettingsRec {
    float startPan = 0.0f;
    float endPan = 360.0f;
    float startTilt = 0.0f;
    float endTilt = 0.0f;
    int32_t rows = 1;
    int32_t columns = 36;
};

// A QuickTime movie recorder whose movie becomes a QuickTime VR object movie: the video track holds the views
// row by row, and Finish adds the QTVR and object tracks with their big-endian atoms.
class CMovieRecorderQTVR : public CMovieRecorderQT {
public:
    explicit CMovieRecorderQTVR(QWidget* parent);

    bool ShowRecordingOptions() override;
    bool NeedsRecordingOptions() const override { return true; }
    uint32_t GetType() const override { return kMovieTypeQTVR; }
    void CompleteMovie() override;

    const QTVRSettingsRec& Settings() const { return settings_; }
    void LoadSettings();

    // The 88-byte object sample atom of the settings and a view duration (units of 1/600 s).
    static QByteArray ObjectSampleAtom(const QTVRSettingsRec& settings, int32_t viewDuration);

    // The options dialog of object movies, which writes the settings into the preferences; true on OK. The
    // application installs it; without one the stored settings are used as they are.
    static std::function<bool(CMovieRecorderQTVR&, QWidget*)>& OptionsDialog();

private:
    void BuildObjectMovie();

    QTVRSettingsRec settings_;
};
