#pragma once

#include "app/help_navigator.h"

#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

// The help viewer: one window per process showing the help folder's pages, with Back, Forward and Home. Links
// to other pages of the help folder navigate inside it; web and mail addresses go to the desktop's opener;
// nothing else is followed. Its place and visibility are kept in "HelpWinRect" and "HelpWinVisible".
class CQNHelpViewer : public QWidget {
public:
    // The viewer, made (on its home page) when there is none yet. Reports a missing home page once, when it is
    // made, and opens all the same.
    static CQNHelpViewer* ShowHelpViewer();
    // The viewer of the process, or null.
    static CQNHelpViewer* Instance();

    ~CQNHelpViewer() override;

    // Navigates to `url` (empty: the home page) when it is a page of the help folder and, with `show`, brings
    // the window up. Returns whether it was such a page.
    bool ShowPage(const QString& url, bool show);
    // The URL of the page shown now.
    QString CurrentUrl() const;
    const CHelpNavigator& Navigator() const { return navigator_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit CQNHelpViewer(const QString& helpFolder);
    void OnLinkClicked(const QUrl& url);
    void SavePrefs();

    CHelpNavigator navigator_;
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* home_ = nullptr;
    bool settingUp_ = true;
};
