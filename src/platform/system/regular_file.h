#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// The whole of a regular file of at most `maxBytes`, or what is wrong with it in words. Only a regular file is
// read, and no more of it than the bound: the path may name a pipe (whose open would wait for a writer for good)
// or a device that never ends. `openError` receives the errno value of a failed open (ENOENT for a missing file).
std::variant<QByteArray, QString> ReadRegularFile(const QString& path, qint64 maxBytes, int* openError = nullptr);
