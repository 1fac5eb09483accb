#pragma once

#include <QString>

// The product's folder name inside the shared data folders ($XDG_DATA_HOME, $XDG_DATA_DIRS).
inline constexpr char kDataFolderName[] = "lumenic";

// Finds a data file or folder of the program: beside the executable, then in the per-user data folder, then in
// the shared data folders (each under kDataFolderName). Creates nothing. The path of the first that exists,
// with a trailing "/" when it is a folder; empty when there is none.
QString FindDataPath(const QString& name);
