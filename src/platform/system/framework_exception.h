#pragma once

#include <QString>

// The failures that the platform layer itself raises (a file that cannot be opened, say). They are
// heap objects handed over by pointer, as the application's catch sites expect: whoever converts one
// into an application exception deletes it.
class CFrameworkException {
public:
    virtual ~CFrameworkException() = default;

    // The failure described in one sentence; false when there is nothing to say.
    virtual bool GetErrorMessage(QString& message) const = 0;
};

// A file operation failed: the path and the system's error number (errno).
class CFileException : public CFrameworkException {
public:
    CFileException(QString path, int systemError);

    bool GetErrorMessage(QString& message) const override;
    const QString& Path() const { return path_; }
    int SystemError() const { return systemError_; }

private:
    QString path_;
    int systemError_;
};

// A resource the program needs (a string of its table) is not there.
class CResourceException : public CFrameworkException {
public:
    bool GetErrorMessage(QString& message) const override;
};

// The calling thread's last system error number, which stands in for the Windows "last error".
int LastSystemError();
