#pragma once

#include <QByteArray>

// A new file written beside a path that takes the path's place only once it is complete, so that a write which
// fails part way (a full disc, a size limit) leaves the old file as it was. Only a regular file is ever replaced:
// a folder, device or pipe at the path is refused, and nothing but the new file this object made is ever removed.
class CFileReplacement {
public:
    CFileReplacement() = default;
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;
    // Removes a new file that never took the path's place.
    ~CFileReplacement();

    // Makes the new file for `target` with the open flags (access and O_CLOEXEC; O_TRUNC is implied) and the
    // mode of the file it replaces. Returns the descriptor, or -1 with the errno value in `reason` (EISDIR or
    // EINVAL when the path holds anything but a regular file).
    int Open(const QByteArray& target, int flags, int& reason);
    bool IsOpen() const { return !replacement_.isEmpty(); }
    // Brings the new file to disk, closes `fd` and puts the file in the target's place. 0, or the errno value of
    // what failed; on failure the new file is removed and the target keeps its old content.
    int Complete(int fd);
    // Removes the new file; the target stays as it was. The caller closes its descriptor.
    void Discard();

private:
    QByteArray target_;
    QByteArray replacement_;
};
