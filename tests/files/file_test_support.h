#pragma once

#include "core/crc32.h"
#include "files/crystal_file_base.h"
#include "files/qn_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <sys/resource.h>

namespace filetest {

// A private folder for the files of one test, removed with it.
class TempFolder {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

inline void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline uint32_t BitwiseCrc(const QByteArray& bytes)
{
    return QNCrc32::ComputeBitwise(bytes.constData(), size_t(bytes.size()));
}

inline void AppendU16(QByteArray& bytes, uint16_t v, bool littleEndian)
{
    if (littleEndian) {
        bytes.append(char(v & 0xFF));
        bytes.append(char(v >> 8));
    } else {
        bytes.append(char(v >> 8));
        bytes.append(char(v & 0xFF));
    }
}

inline void AppendU32(QByteArray& bytes, uint32_t v, bool littleEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = littleEndian ? 8 * i : 24 - 8 * i;
        bytes.append(char((v >> shift) & 0xFF));
    }
}

inline void PutU32(QByteArray& bytes, qsizetype at, uint32_t v, bool littleEndian)
{
    QByteArray field;
    AppendU32(field, v, littleEndian);
    bytes.replace(at, 4, field);
}

// The file classes need their content operations; these tests exercise only what lies below them.
class PlainFile final : public CQNFile {
public:
    using CQNFile::CQNFile;
    void ReadContents(void*) override { }
    void WriteContents(void*) override { }
};

class ContainerFile final : public CQNCrystalFileBase {
public:
    using CQNCrystalFileBase::CQNCrystalFileBase;
    void ReadContents(void*) override { }
    void WriteContents(void*) override { }
};

// Stands in for a full disk while it lives: writes past `bytes` in any file fail (EFBIG) instead of raising a
// signal. The limit is this process's and is lifted again at the end of the scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        active_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        rlimit small = saved_;
        small.rlim_cur = bytes;
        active_ = active_ && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &saved_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

} // namespace filetest
