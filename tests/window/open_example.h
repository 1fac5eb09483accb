#pragma once

// Opens one of the examples in a structure window as the program does, with the events of its first show
// handled.
#include "app/doc_kind.h"
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "window/graphics_wnd.h"

#include <QApplication>
#include <QString>

inline CGraphicsWnd* OpenExample(const QString& example)
{
    CQNDocTemplate* docTemplate
        = FindDocTemplate(example.endsWith(QLatin1String(".qnmf")) ? DocKind::kMolecule : DocKind::kCrystal);
    CWinQNDoc* document = docTemplate
        ? docTemplate->OpenDocumentFile(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + example, true)
        : nullptr;
    auto* frame = document ? dynamic_cast<CGraphicsWnd*>(document->GetFrame()) : nullptr;
    if (frame)
        QApplication::processEvents();
    return frame;
}
