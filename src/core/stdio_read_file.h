#pragma once

#include <QString>

#include <cstdio>

// A regular file opened for reading as a C stream, for the readers of small text files. Opening happens in
// the constructor, which throws CQNXMFC wrapping a CFileException (with the system's error number) when the
// file cannot be opened or is not a regular file; the destructor closes it.
class CStdioReadFile {
public:
    explicit CStdioReadFile(const QString& path);
    ~CStdioReadFile();
    CStdioReadFile(const CStdioReadFile&) = delete;
    CStdioReadFile& operator=(const CStdioReadFile&) = delete;

    FILE* Stream() const { return stream_; }
    const QString& Path() const { return path_; }

private:
    QString path_;
    FILE* stream_ = nullptr;
};
