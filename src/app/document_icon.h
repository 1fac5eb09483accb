#pragma once

class CQNDocTemplate;
class QWidget;

// The window icon of a document template: the icon of its place among the program's templates, or the plain
// document icon for no template.
void SetTemplateIcon(QWidget* window, const CQNDocTemplate* docTemplate);

// The window icon of a document kind (DocKind::kCrystal or kMolecule): the icon of the kind's document template,
// or the plain document icon when the program has no template for it. An editor of a structure wears the icon of
// the kind of document it edits.
void SetDocumentIcon(QWidget* window, int kind);
