#pragma once

#include <QString>

// Lock files are removed by the last process that uses them, while it holds the lock: a process that opened the file
// before its removal and locks it after holds a lock on a file that no other process finds any more. A locker
// checks with this, after taking its lock, that the file it holds is still the one at the path, and otherwise
// takes the lock afresh on the file now there.
bool IsFileAtPath(int fd, const QString& path);
