#pragma once

#include "app/drop_target.h"
#include "platform/messages/message_types.h"

#include <QByteArray>
#include <QStringList>

#include <list>
#include <optional>

// The running instance's target for files that another process of the user hands to it: each request to the
// target's socket makes one target, which shows the main window and drags the handed files onto itself as one drop,
// asking first when they are many. Nothing is opened inside the exchange: the paths are posted to the application,
// which opens them from its event loop.
class CQNAppDropTarget : public CQNDropTarget {
public:
    // Takes the application's main window and, when there is one, tells it "InitialOpen" so that it shows itself.
    CQNAppDropTarget();

    // Any drag is taken as a copy.
    bool OnDragEnter(QWidget* window, const QStringList& names, QPoint point) override;
    bool OnDragOver(QWidget* window, QPoint point) override;
    // The base drop; when it opened anything the drop window (the main window without one) comes to the front.
    bool OnDrop(QWidget* window, const QStringList& names, QPoint point) override;

    // Nothing is drawn: the drag comes from another process, over no window.
    void ShowDropFeedback(QWidget* window, QPoint point, bool on) override;
    // Posts the collected paths, a copy owned by the receiver, to the application as "OpenDocumentFiles".
    void EndDrop(QWidget* window, std::list<QString>& list) override;
    // Asks before opening many files, watches Escape over several and shows the drop window.
    bool BeginDrop(QWidget* window, std::list<QString>& list) override;
    // Takes the path without opening it: EndDrop hands the whole list on.
    bool OpenPath(QWidget* window, QPoint point, const QString& path) override;
    // Any path that exists.
    bool AcceptsPath(QWidget* window, const QString& path) override;

private:
    // The drop window, or the main window taken at construction when there is none.
    QWidget* DropWindow(QWidget* window) const;

    HWND mainWindow_ = nullptr;
};

// The name under which the running instance's target is reached, decorated for the user like the instance lock.
QString AppDropTargetName();

// A request to the target: the files to drop, in order. Refused (nullopt) when it is not one.
QByteArray PackDroppedFiles(const std::list<QString>& files);
std::optional<std::list<QString>> UnpackDroppedFiles(const QByteArray& request);
// The target's answer to a request it took, before its files are dropped: what becomes of each is the running
// instance's to report. A refused request is answered with nothing.
inline constexpr char kAppDropReplyTag[] = "QNDR";

// Makes the target's factory once per process and has it listen for requests when it does not yet; returns
// whether it listens.
bool RegisterAppDropTargetFactory();
// Stops the factory listening and deletes it; a later registration makes a new one.
void RevokeAppDropTargetFactory();
