#pragma once

// Opens an example document into the structure window the program makes for it, as a user's open does.
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "window/graphics_wnd.h"

#include <QApplication>
#include <QString>

inline CGraphicsWnd* OpenExample(const QString& example)
{
    const QString folder = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");
    CQNDocTemplate* docTemplate = FindDocTemplate(example.endsWith(QLatin1String(".qnmf")) ? 2 : 1);
    CWinQNDoc* document = docTemplate ? docTemplate->OpenDocumentFile(folder + example, true) : nullptr;
    auto* frame = document ? dynamic_cast<CGraphicsWnd*>(document->GetFrame()) : nullptr;
    if (frame)
        QApplication::processEvents();
    return frame;
}
