#pragma once

class QWidget;

// The window icon of a document kind (DocKind::kCrystal or kMolecule): the icon of the kind's document template,
// or the plain document icon when the program has no template for it. An editor of a structure wears the icon of
// the kind of document it edits.
void SetDocumentIcon(QWidget* window, int kind);
