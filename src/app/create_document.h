#pragma once

#include <QString>

class CWinQNDoc;

// The single entry of every program-driven open (command line, Open command, drops, hand-over, examples, the
// welcome document). Without a path it makes a new document of `kind` (1 crystal, 2 molecule). A picture
// becomes the background of the active structure window. A structure file (type 0: detected) opens every one
// of its datasets, each in a window of its own (the first may take the empty main window); Escape stops after
// the dataset being read. Failures are reported once; the result is the first document opened, or null.
CWinQNDoc* CreateNewDocument(int kind, const QString& path, int fileType = 0);
// Opens dataset `index` of the file being opened; nothing outside an open. True when it was opened.
bool OpenDatasetAt(int index);
// Whether the path names a picture that an installed decoder reads.
bool IsImageFilePath(const QString& path);
