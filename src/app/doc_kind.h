#pragma once

// The kinds of document: what the document templates, the command line and the desktop registration count. A kind
// equals the file type of its native format (QNFileType::kCrystal, kMolecule), so a file type picks its template.
namespace DocKind {
enum : int {
    kCrystal = 1,
    kMolecule = 2,
};
} // namespace DocKind
