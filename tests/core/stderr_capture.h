#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <unistd.h>

// Collects what is written to the standard error stream while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(2);
        ::dup2(::fileno(file_), 2);
    }
    ~StderrCapture()
    {
        Restore();
        std::fclose(file_);
    }

    // Whether anything has been written yet; the capture goes on.
    bool Written()
    {
        std::fflush(stderr);
        return std::ftell(file_) > 0;
    }

    // Everything written so far, as UTF-8; ends the capture.
    QString Take()
    {
        Restore();
        QByteArray bytes;
        std::rewind(file_);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            bytes.append(buffer, static_cast<qsizetype>(n));
        return QString::fromUtf8(bytes);
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_ = nullptr;
    int saved_ = -1;
};
