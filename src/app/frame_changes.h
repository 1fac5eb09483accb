#pragma once

// Which document windows an open changed: the windows that are new or hold another document than before, and, when
// asked, those whose model took another background picture.
#include <QPointer>

#include <vector>

class CQNDocWnd;
class CWinQNDoc;

class CFrameChanges {
public:
    // Notes every document window as it is now.
    CFrameChanges();

    std::vector<QPointer<CQNDocWnd>> DocumentsChanged() const { return Changed(false); }
    std::vector<QPointer<CQNDocWnd>> DocumentsOrPicturesChanged() const { return Changed(true); }
    // Of the windows whose document or picture changed, the one given its document last (null when none changed):
    // the order the documents came in, which the window order need not be, since the window system reorders the
    // windows as it activates them.
    QPointer<CQNDocWnd> LastOpenedOrPictureChanged() const;
    // Whether the window was not there when the windows were noted (made for what was opened since).
    bool IsNew(const CQNDocWnd* frame) const;

private:
    struct Kept {
        QPointer<CQNDocWnd> frame;
        const CWinQNDoc* document;
        const void* picture;
    };
    std::vector<QPointer<CQNDocWnd>> Changed(bool withPictures) const;

    std::vector<Kept> before_;
};
