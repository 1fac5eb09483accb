#pragma once

// What kind of structure file a path holds: by its extension first, then by its first bytes. Detection never
// throws; a file that cannot be read is type 0, or the single type its extension names.
#include <QString>

// The file-type code of an existing file, 0 when it is not a document this program knows. With `verify`, a
// candidate of the extension counts only when the file's first bytes confirm it.
int DetectCrystalFileType(const QString& path, bool verify);
// Whether the file's first bytes confirm a candidate type (the type found may differ from the candidate).
bool VerifyFileType(const QString& path, int type);
// A current or version-5 document: type 1, 2, 4 or 5; 0 (and false) otherwise.
bool IsNativeCrystalFile(const QString& path, int& type);
// A document older than version 5: type 6 or 7 from its magic alone; true when its creator field confirms it.
bool IsLegacyCrystalFile(const QString& path, int& type);
