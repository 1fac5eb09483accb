#pragma once

// Files dropped on a structure window's model: documents open in windows of their own as on the main window,
// pictures are taken too, and the model area is framed while a drag that can be taken is over it.
#include "app/drop_target.h"

class CGraphicsPane;

class CGraphicsPaneDrop : public CWinQNMFDrop {
public:
    explicit CGraphicsPaneDrop(CGraphicsPane* pane)
        : pane_(pane)
    {
    }

    // The main window's own target refuses drags over other windows and frames the desktop; the model of any window
    // takes what it accepts and frames itself.
    bool OnDragEnter(QWidget* window, const QStringList& names, QPoint point) override;
    void ShowDropFeedback(QWidget* window, QPoint point, bool on) override;
    // As on the main window (the question before many files, the cancel watch for several); a drop of several
    // files then tells the main frame with its command kDroppedFiles.
    bool BeginDrop(QWidget* window, std::list<QString>& list) override;
    bool OpenPath(QWidget* window, QPoint point, const QString& path) override;
    // An existing folder, a structure file that type detection recognises, or a picture file.
    bool AcceptsPath(QWidget* window, const QString& path) override;

private:
    CGraphicsPane* pane_;
};
