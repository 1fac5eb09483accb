/*
 * Maps file extensions to type codes and back through one constant table. Both directions scan it
 * from top to bottom, so row order is part of the behaviour: it sets the order of the candidates
 * for a path and makes a type's first row its default extension. Type codes without a row have no
 * extension and are looked up in vain.
 */
#include "files/file_types.h"

#include <algorithm>
#include <iterator>

namespace {

struct ExtensionRow {
    int type;
    const char16_t* extension;
};

// Several types share an extension ("qndf" is a current or a pre-version-5 crystal): the header settles those.
constexpr ExtensionRow kExtensionTable[] = {
    {1, u"qndf"},
    {1, u"crystal"},
    {2, u"qnmf"},
    {2, u"molecule"},
    {4, u"qnd5"},
    {5, u"qnm5"},
    {6, u"qndf"},
    {7, u"qnmf"},
    {3, u"qntx"},
    {8, u"qnef"},
    {9, u"cache"},
    {10, u"prismet"},
    {10, u"prsm"},
    {11, u"pmdf"},
    {12, u"dat"},
    {12, u"txt"},
    {12, u"text"},
    {13, u"txt"},
    {13, u"text"},
    {14, u"txt"},
    {14, u"text"},
    {15, u"txt"},
    {15, u"text"},
    {16, u"mnlf"},
    {16, u"monolite"},
    {17, u"txt"},
    {18, u"txt"},
    {21, u"chem3d"},
    {21, u"cc1"},
    {21, u"cc2"},
    {19, u"str"},
    {19, u"atoms"},
    {20, u"ccl"},
    {22, u"cif"},
    {23, u"cssr"},
    {24, u"dlpoly"},
    {24, u"history"},
    {25, u"car"},
    {25, u"arc"},
    {26, u"fdat"},
    {26, u"csd"},
    {26, u"ccdb"},
    {27, u"gro"},
    {28, u"gsas"},
    {28, u"exp"},
    {29, u"icsd"},
    {30, u"dump"},
    {31, u"mcm"},
    {31, u"mm"},
    {32, u"mol"},
    {33, u"pdb"},
    {34, u"rint"},
    {34, u"asc"},
    {35, u"sdf"},
    {36, u"shelx"},
    {36, u"res"},
    {37, u"struplo"},
    {37, u"str"},
    {38, u"topas"},
    {39, u"vasp"},
    {39, u"poscar"},
    {39, u"contcar"},
    {40, u"vesta"},
    {41, u"wien2k"},
    {41, u"struct"},
    {42, u"xyz"},
    {43, u"bmp"},
    {44, u"dae"},
    {44, u"collada"},
    {45, u"emf"},
    {46, u"gif"},
    {47, u"html"},
    {47, u"htm"},
    {48, u"ico"},
    {50, u"jpg"},
    {50, u"jpeg"},
    {51, u"avi"},
    {52, u"mov"},
    {53, u"mov"},
    {54, u"png"},
    {56, u"rtf"},
    {55, u"stl"},
    {57, u"txt"},
    {57, u"text"},
    {58, u"tiff"},
    {58, u"tif"},
    {59, u"url"},
    {60, u"wmf"},
};
// Pins the number of rows, so adding or dropping one has to be matched here or the build stops.
static_assert(std::size(kExtensionTable) == 88);

QString PathExtension(const QString& path)
{
    // Portable paths from documents may separate folders with backslashes.
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    // A dot before the file name belongs to a folder: in "a.b/file" the name starts at 4 and the
    // dot is at 1, so there is no extension. With no separator nameStart is 0, and a missing dot
    // (-1) fails the same test. "name." gives an empty extension too, and ".CIF" gives "cif".
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < nameStart)
        return QString();
    return path.mid(dot + 1).toLower();
}

} // namespace

bool GetFileTypesForPath(const QString& path, std::vector<int>& types)
{
    // Cleared first, so a path without a known extension leaves an empty list, not the caller's
    // old entries. "x.str" yields 19 and then 37.
    types.clear();
    const QString extension = PathExtension(path);
    if (extension.isEmpty())
        return false;
    for (const ExtensionRow& row : kExtensionTable) {
        if (extension == QStringView(row.extension))
            types.push_back(row.type);
    }
    return !types.empty();
}

bool GetExtensionsForType(int type, std::vector<QString>& extensions)
{
    extensions.clear();
    for (const ExtensionRow& row : kExtensionTable) {
        if (row.type == type)
            extensions.push_back(QLatin1Char('.') + QStringView(row.extension).toString());
    }
    return !extensions.empty();
}

bool GetDefaultExtension(int type, QString& extension)
{
    std::vector<QString> extensions;
    // On failure `extension` keeps the value the caller gave it.
    if (!GetExtensionsForType(type, extensions))
        return false;
    extension = extensions.front();
    return true;
}

bool IsCacheFilePath(const QString& path)
{
    std::vector<int> types;
    // Looking at the first type is enough because "cache" stands in a single row. The && keeps
    // front() from being called on an empty list.
    return GetFileTypesForPath(path, types) && types.front() == QNFileType::kCache;
}

bool IsMoleculeFileType(int type)
{
    // Besides the program's own molecule types these are the rows for chem3d, mcm, mol, sdf and
    // xyz; a code not listed, unknown ones included, gives false.
    switch (type) {
    case 2:
    case 5:
    case 7:
    case 21:
    case 31:
    case 32:
    case 35:
    case 42:
        return true;
    default:
        return false;
    }
}
