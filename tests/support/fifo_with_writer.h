#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe whose writer offers `text` to whoever opens it for reading. A reader that refuses pipes never
// opens it; the destructor then opens it itself, so that the writer is never left waiting.
class FifoWithWriter {
public:
    FifoWithWriter(const QString& path, const QByteArray& text)
        : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (made_)
            writer_ = std::thread([this, text] {
                // A reader that opens the pipe only to refuse it has closed it before the text comes: the write
                // then fails with EPIPE, and the signal it raises must not end the test program.
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                const int fd = ::open(path_.constData(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
                    ::close(fd);
                }
                const timespec none{0, 0};
                while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) { }
            });
    }
    ~FifoWithWriter()
    {
        if (!made_)
            return;
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0)
            ::close(fd);
    }
    FifoWithWriter(const FifoWithWriter&) = delete;
    FifoWithWriter& operator=(const FifoWithWriter&) = delete;

    bool Made() const { return made_; }

private:
    QByteArray path_;
    bool made_ = false;
    std::thread writer_;
};
