#pragma once

// Opens one of the examples, or a new document, in a structure window as the program does, with the events of its
// first show handled.
#include "app/doc_kind.h"
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "window/graphics_wnd.h"

#include <QApplication>
#include <QString>

// Opens the document at `path` (a new, empty one for an empty path) of `kind` (DocKind) in a structure window of
// its own.
inline CGraphicsWnd* OpenInStructureWindow(int kind, const QString& path)
{
    CQNDocTemplate* docTemplate = FindDocTemplate(kind);
    CWinQNDoc* document = docTemplate ? docTemplate->OpenDocumentFile(path, true) : nullptr;
    auto* frame = document ? dynamic_cast<CGraphicsWnd*>(document->GetFrame()) : nullptr;
    if (frame)
        QApplication::processEvents();
    return frame;
}

inline CGraphicsWnd* OpenExample(const QString& example)
{
    return OpenInStructureWindow(example.endsWith(QLatin1String(".qnmf")) ? DocKind::kMolecule : DocKind::kCrystal,
        QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + example);
}

// A new, empty crystal document's window, as File > New opens it.
inline CGraphicsWnd* OpenNewCrystalWindow()
{
    return OpenInStructureWindow(DocKind::kCrystal, QString());
}
