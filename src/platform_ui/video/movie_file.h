#pragma once

#include "platform/system/file_replacement.h"

#include <QByteArray>
#include <QString>

// The file a movie is written to. The movie goes to a new file beside the chosen path, which takes the path's
// place only when the movie is complete: a recording that fails (a full disc) or is given up leaves whatever
// was at the path byte for byte, and a path that holds anything but a regular file is refused.
class CMovieFile {
public:
    CMovieFile() = default;
    CMovieFile(const CMovieFile&) = delete;
    CMovieFile& operator=(const CMovieFile&) = delete;
    ~CMovieFile();

    // False with what failed, naming the path, when the new file cannot be made.
    bool Open(const QString& path, QString* error);
    bool IsOpen() const { return fd_ >= 0; }
    // Writes all of `bytes` where the file stands; false when that fails (Failure says why).
    bool Write(const QByteArray& bytes);
    bool Seek(qint64 at);
    // What failed last, naming the movie's path.
    QString Failure() const;
    // Puts the complete movie in the path's place; false with what failed, the path then keeping its old content.
    bool Complete(QString* error);
    // Removes the unfinished movie; the path keeps its old content.
    void Abandon();

private:
    int fd_ = -1;
    int lastError_ = 0;
    CFileReplacement replacement_;
    QString path_;
};
