/*
 * Holds what the movie writers share: the frame bitmap, the counters, the free-space check, the
 * save dialog and the factory that picks a writer by type. Open binds a window and resets the
 * counters, SetFrameRect allocates the bitmap, and RenderFrame then paints into it, so rendering
 * fails until a rectangle has been set. The active window and the dialog are reached through the
 * shared MovieServices object.
 */
#include "movies/movie_recorder.h"

#include "files/file_exceptions.h"
#include "movies/movie_recorder_avi.h"
#include "movies/movie_recorder_qtvr.h"
#include "movies/movie_window.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QStorageInfo>

#include <exception>

namespace {
constexpr float kDefaultFrameRate = 12.0f;
constexpr double kBytesPerMegabyte = 1048576.0;
} // namespace

CMovieRecorder::CMovieRecorder(QWidget* parent)
    : parent_(parent)
{
}

CMovieRecorder::~CMovieRecorder()
{
    window_ = nullptr;
    parent_ = nullptr;
}

bool CMovieRecorder::Open(CMovieWindow* window)
{
    closed_ = false;
    window_ = window;
    frameCount_ = 0;
    lastFrameSize_ = 0;
    totalSize_ = 0;
    frameRect_ = CQNRect();
    filePath_.clear();
    // Called for its side effect: a frame-rate preference that is not positive is replaced before
    // recording starts.
    MovieFrameRate();
    return true;
}

int32_t CMovieRecorder::GetTotalSize()
{
    // Outside a recording the size of one frame is reported instead.
    return IsRecording() ? totalSize_ : GetFrameSize();
}

bool CMovieRecorder::SetFrameRect(const CQNRect& rect)
{
    const int width = rect.IntForm().Width;
    const int height = rect.IntForm().Height;
    // A bitmap of the right size is reused. One of another size is dropped first, so an empty
    // rectangle leaves no bitmap, returns false and keeps the old frameRect_.
    if (!frame_.isNull() && frame_.size() != QSize(width, height))
        frame_ = QImage();
    if (frame_.isNull() && width > 0 && height > 0) {
        frame_ = QImage(width, height, QImage::Format_ARGB32);
        if (frame_.isNull())
            return false; // no memory for it: the rectangle stays
    }
    if (!frame_.isNull())
        frameRect_ = rect;
    return !frame_.isNull();
}

bool CMovieRecorder::RenderFrame(const QImage* image)
{
    if (frame_.isNull())
        return false;
    QImage current;
    if (!image) {
        if (!window_)
            return false;
        current = window_->CurrentImage();
        image = &current;
    }
    if (image->isNull())
        return false;
    // An image smaller than the frame leaves part of this black showing, and its transparent
    // pixels blend onto it through SourceOver.
    frame_.fill(0xFF000000u);
    QPainter painter(&frame_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(0, 0), *image, QRect(QPoint(0, 0), frame_.size()));
    return true;
}

void CMovieRecorder::CheckFreeSpace(qint64 bytes) const
{
    const QStorageInfo volume(QFileInfo(filePath_).absolutePath());
    // A volume that cannot be queried is no proof of a shortage, so the check passes; a negative
    // free size below is treated the same way.
    if (!volume.isValid())
        return;
    const qint64 available = volume.bytesAvailable();
    if (available >= 0 && available < bytes)
        throw CQNXFileNotEnoughSpace(
            kExceptionMessage, 0, 95, double(bytes) / kBytesPerMegabyte, double(available) / kBytesPerMegabyte);
}

bool CMovieRecorder::PromptMoviePath(QString name, QString& path, QWidget* parent)
{
    MovieServices& services = GetMovieServices();
    QString filter;
    QString extension;
    GetFileFilter(filter, extension);
    const QString title = LoadResString(StringIds::kSaveMovieTitle);
    name = ProposedMovieName(name, services.activeWindow ? services.activeWindow() : nullptr);
    QString chosen;
    if (!services.saveDialog || !services.saveDialog(title, filter, extension, name, parent, &chosen))
        return false;
    path = chosen;
    return true;
}

QString ProposedMovieName(const QString& name, const CMovieWindow* activeWindow)
{
    QString proposed = name;
    if (proposed.isEmpty() && activeWindow) {
        proposed = activeWindow->Title();
        // A dot followed later by a blank is not taken for an extension either: "Fig. 2" stays
        // whole, while "quartz.cif" becomes "quartz".
        const qsizetype dot = proposed.lastIndexOf(QLatin1Char('.'));
        // The last extension only, and never a dot that sits in a folder part. A title that is only an extension
        // (".cif") is no name: it would propose a hidden file.
        if (dot >= 0 && proposed.indexOf(QLatin1Char('/'), dot) < 0 && proposed.indexOf(QLatin1Char(' '), dot) < 0)
            proposed.truncate(dot);
    }
    // Blanks are no name either: trimmed first, they get the default too.
    proposed = proposed.trimmed();
    if (proposed.isEmpty())
        proposed = LoadResString(StringIds::kMovieDefaultName);
    return proposed;
}

std::unique_ptr<CMovieRecorder> CreateMovieRecorder(uint32_t type, QWidget* parent)
{
    try {
        switch (type) {
        case kMovieTypeAvi:
            return std::make_unique<CMovieRecorderAVI>(parent);
        case kMovieTypeQT:
            return std::make_unique<CMovieRecorderQT>(parent);
        case kMovieTypeQTVR:
            return std::make_unique<CMovieRecorderQTVR>(parent);
        default:
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}

namespace {

// The save dialog in its filter form "Text (*.ext)|*.ext||".
bool RunSaveDialog(const QString& title, const QString& filter, const QString& extension, const QString& name,
    QWidget* parent, QString* path)
{
    // Of a filter such as "Text (*.txt)|*.txt||" only the first part goes to Qt, which reads the
    // pattern from the parentheses.
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const QString qtFilter = parts.isEmpty() ? QString() : parts.front();
    // Plain concatenation, so the extension has to bring its own dot.
    QString chosen = QFileDialog::getSaveFileName(parent, title, name + extension, qtFilter);
    if (chosen.isEmpty())
        return false;
    // A name typed without a suffix gets the default one; "quartz.v2" already counts as having one
    // and stays as typed.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += extension;
    *path = QFileInfo(chosen).absoluteFilePath();
    return true;
}

} // namespace

MovieServices& GetMovieServices()
{
    // Built on the first call and shared from then on. The active-window function starts empty,
    // which is why PromptMoviePath tests it before calling.
    static MovieServices services{nullptr, RunSaveDialog};
    return services;
}

void ReportCaughtMovieError()
{
    CQNException error = ExceptionFromCaught(std::current_exception(), kExceptionMessage);
    error.ReportException();
}

float MovieFrameRate()
{
    if (!g_pPreferences)
        return kDefaultFrameRate;
    // The negated comparison also catches NaN, which `<= 0` would let through.
    if (!(g_pPreferences->VideoFrameRate.Get() > 0.0f))
        g_pPreferences->VideoFrameRate.Set(kDefaultFrameRate);
    return g_pPreferences->VideoFrameRate.Get();
}
