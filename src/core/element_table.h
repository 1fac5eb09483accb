#pragma once

#include "core/colour.h"
#include "core/element.h"

#include <QString>

#include <cstdint>
#include <vector>

// One entry of an element table: how atoms of an element are drawn.
struct ElementDataRec {
    QNTypes::CQNElement element;
    QNGraphics::CColor color;
    float radius = 0.0f; // Angstrom
};

// One element-table file as loaded.
struct ElementTableRec {
    QString name; // the file name without folder and extension
    QString note;
    std::vector<ElementDataRec> elements; // in file order
};

// The extension of element-table files and the folder of the data folder that holds them (string 2100).
inline constexpr char kElementTableExtension[] = ".qnef";
inline constexpr uint32_t kElementTablesFolderStringId = 2100;

// Every table loaded by LoadElementTables; empty at start.
extern std::vector<ElementTableRec> gElementTables;

// The fixed element lists offered by the atom picker, ten entries each ("??" in the unused places). The
// default set starts as a copy of set 1; its first element is what the add-atom tool uses by default.
extern const std::vector<QNTypes::CQNElement> gElementSet1;
extern const std::vector<QNTypes::CQNElement> gDefaultElementSet;
extern const std::vector<QNTypes::CQNElement> gElementSet2;
extern const std::vector<QNTypes::CQNElement> gElementSet3;
extern const std::vector<QNTypes::CQNElement> gElementSet4;

// Reads one element-table file. The text format, line by line (lines end with CR, LF, CR LF or NUL; at most
// 255 characters of a line count):
//   "!..." or "//..."  a comment (not inside the element section, where any line that does not start with an
//                      upper-case letter is skipped)
//   "NOTE"             free text follows up to "ELMT": lines run together with a space after each, an empty
//                      line gives two carriage returns; the text is Windows-1252
//   "ELMT"             element lines follow to the end of the file: symbol, radius, red, green, blue, the
//                      colour components from 0 to 1 ("Fe 1.26 0.7 0.2 0.1")
// An element line without all four numbers, or with one that is not finite, is skipped with a red warning on
// the log feed naming the file and the line. False, with `out` unchanged, when the file cannot be opened or read.
bool ReadElementTableFile(const QString& path, ElementTableRec& out);

// Appends every readable element-table file of the "Element Tables" data folder (FindDataPath) to
// gElementTables, in name order; hidden files and other extensions are not read. Nothing when the folder does
// not exist.
void LoadElementTables();
