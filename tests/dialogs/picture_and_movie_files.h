#pragma once

// What the picture and movie tests share: the file dialog answered with a path, the recording of a structure
// window let run to its end, and one field of a movie's video stream as the movie tools read it.
#include "ui/qn_file_dialog.h"
#include "window/graphics_wnd.h"
#include "window/window_video.h"

#include <QApplication>
#include <QProcess>

// Every file dialog from now on names `path` and confirms; the title it showed goes to `title` when given.
inline void AnswerFileDialogsWith(const QString& path, QString* title = nullptr)
{
    CQNFileDialog::SetRunner([path, title](CQNFileDialog& dialog) {
        if (title)
            *title = dialog.title;
        dialog.fileName = path;
        return dialog.OnFileNameOK() ? IDCANCEL : IDOK;
    });
}

// Delivers the window's posted messages, one frame each, until its movie is finished (at most `limit` rounds).
inline void RunRecordingToItsEnd(CGraphicsWnd* window, int limit = 10000)
{
    for (int i = 0; i < limit
         && (window->IsRecordingMovie() || window->Video().Controller().GetState() == CVideoController::kStopping);
         ++i)
        QApplication::processEvents();
}

// A field of the movie's first video stream, with the frames counted by decoding them; empty when the movie
// cannot be read.
inline QString ProbeVideoStream(const QString& path, const QString& entry)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
            QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
            QStringLiteral("stream=") + entry, QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1:nokey=1"), path});
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0)
        return QString();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}
