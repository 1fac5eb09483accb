#pragma once

#include "core/qn_rect.h"
#include "movies/movie_window.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// Four-character movie types, as the preference VideoType keeps them.
constexpr uint32_t kMovieTypeAvi = 0x6176696D; // 'avim'
constexpr uint32_t kMovieTypeQT = 0x71746C6D; // 'qtlm'
constexpr uint32_t kMovieTypeQTVR = 0x71747672; // 'qtvr'
constexpr uint32_t kMovieTypeNone = 0x6E6F6E65; // 'none'

// The base of the movie writers. A recorder is bound to one structure window by Open, takes its rendered images
// one by one (each cut to the frame size fixed when the movie began) and turns them into a movie file.
class CMovieRecorder {
public:
    explicit CMovieRecorder(QWidget* parent);
    virtual ~CMovieRecorder();
    CMovieRecorder(const CMovieRecorder&) = delete;
    CMovieRecorder& operator=(const CMovieRecorder&) = delete;

    virtual void Finish() = 0;
    virtual bool Open(CMovieWindow* window);
    virtual bool IsRecording() const = 0;
    // Adds one frame; null means the window's current image. A frame that cannot be written throws the
    // recorder's account of the failure, for the caller to stop the recording and report it once.
    virtual bool AddFrame(const QImage* image) = 0;
    virtual bool BeginMovie() = 0;
    virtual void Pause() { }
    virtual void Close() = 0;
    virtual bool ShowCompressionOptions(QWidget* parent) = 0;
    virtual bool ShowRecordingOptions() { return false; }
    virtual bool HasCompressionOptions() const { return true; }
    virtual bool NeedsRecordingOptions() const { return false; }
    virtual int32_t GetFrameCount() const { return frameCount_; }
    virtual void GetFrameRect(CQNRect& rect) const { rect = frameRect_; }
    virtual int32_t GetFrameSize() = 0;
    virtual CMovieWindow* GetWindow() const { return window_.Get(); }
    virtual QString GetFilePath() const { return filePath_; }
    virtual int32_t GetTotalSize();
    virtual float GetDuration() const = 0;
    virtual void SetParentWnd(QWidget* parent) { parent_ = parent; }
    virtual void SetFrameCount(int32_t count) { frameCount_ = count; }
    virtual bool SetFrameRect(const CQNRect& rect);
    virtual uint32_t GetType() const = 0;
    virtual void ResetDataRate() { }
    // Writes the prepared frame and returns its bytes; a failure throws (see AddFrame).
    virtual int32_t WriteFrame() = 0;
    virtual bool GetFileFilter(QString& filter, QString& extension) const = 0;

    void SetFilePath(const QString& path) { filePath_ = path; }
    // The movie save dialog: true with the chosen full path in `path` (left alone otherwise).
    bool PromptMoviePath(QString name, QString& path, QWidget* parent);

protected:
    // Copies the top-left frame-size part of the image (the window's current one when null) into the frame
    // bitmap over opaque black; false when there is nothing to copy.
    bool RenderFrame(const QImage* image);
    // The movie file's folder has room for `bytes`; raises CQNXFileNotEnoughSpace when it has not.
    void CheckFreeSpace(qint64 bytes) const;

    QWidget* parent_ = nullptr;
    CMovieWindowPointer window_;
    QImage frame_;
    int32_t frameCount_ = 0;
    int32_t lastFrameSize_ = 0;
    int32_t totalSize_ = 0;
    CQNRect frameRect_;
    QString filePath_;
    bool closed_ = false;
};

// A new recorder of the movie type, or null for 'none', another type or a failed construction.
std::unique_ptr<CMovieRecorder> CreateMovieRecorder(uint32_t type, QWidget* parent);

// The name the movie save dialog proposes, trimmed: `name`, else the active window's title without its last
// extension, else (also when that leaves nothing) "Lumenic Movie".
QString ProposedMovieName(const QString& name, const CMovieWindow* activeWindow);

// What the movies ask of the application: the active structure window, and the save dialog (title, filter,
// default extension, proposed name, out path). The application installs its own; tests replace them.
struct MovieServices {
    std::function<CMovieWindow*()> activeWindow;
    std::function<bool(const QString& title, const QString& filter, const QString& extension, const QString& name,
        QWidget* parent, QString* path)>
        saveDialog;
};
MovieServices& GetMovieServices();

// Reports what a recorder operation caught (inside a catch block), as a message of type 2 when it is not one of
// ours.
void ReportCaughtMovieError();

// The frame-rate preference, made positive (12) when it is not.
float MovieFrameRate();
