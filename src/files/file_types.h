#pragma once

#include <QString>

#include <vector>

// File-type codes: 1..9 are the program's own kinds, 10..60 other formats that are known by extension only.
namespace QNFileType {
enum : int {
    kNone = 0,
    kCrystal = 1,
    kMolecule = 2,
    kText = 3,
    kCrystal5 = 4,
    kMolecule5 = 5,
    kCrystalPre5 = 6,
    kMoleculePre5 = 7,
    kElementTable = 8,
    kCache = 9,
};
} // namespace QNFileType

// Every type whose extension (after the last '.' of the file name, compared without case) is the path's, in
// table order; true when there is one.
bool GetFileTypesForPath(const QString& path, std::vector<int>& types);

// Every extension of a type, each with its leading '.', in table order (the first is the default).
bool GetExtensionsForType(int type, std::vector<QString>& extensions);
bool GetDefaultExtension(int type, QString& extension);

bool IsCacheFilePath(const QString& path);
bool IsMoleculeFileType(int type);
