#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Points HOME and the XDG folders at a fresh temporary tree for the life of the object, so that tests never
// touch the real ones, and puts the previous values back afterwards.
class PrivateUserFolders {
public:
    PrivateUserFolders()
    {
        Set("HOME", home());
        Set("XDG_CONFIG_HOME", root_.filePath(QStringLiteral("config")));
        Set("XDG_DATA_HOME", dataHome());
        Set("XDG_DATA_DIRS", sharedData());
        QDir().mkpath(home());
        QDir().mkpath(documents());
        QDir().mkpath(dataHome());
        QDir().mkpath(sharedData());
    }

    ~PrivateUserFolders()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

    // Everything below here is created by the test; the root itself is canonical (no links in its path).
    QString root() const { return QDir(root_.path()).canonicalPath(); }
    QString home() const { return root() + QStringLiteral("/home/user"); }
    QString documents() const { return home() + QStringLiteral("/Documents"); }
    QString dataHome() const { return root() + QStringLiteral("/data"); }
    QString sharedData() const { return root() + QStringLiteral("/shared"); }

private:
    void Set(const char* name, const QString& value)
    {
        if (!saved_.count(name)) {
            const char* previous = std::getenv(name);
            saved_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
        }
        ::setenv(name, QFile::encodeName(value).constData(), 1);
    }

    QTemporaryDir root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Writes a file for a test, creating the folders above it.
inline void WriteFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}
