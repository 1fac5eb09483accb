#pragma once

#include <QString>

// What the help viewer does with an address: which pages it shows itself and what happens to every other link.
// Only HTML pages inside the help folder are shown in the viewer; web and mail addresses go to the desktop's
// opener, and so do local HTML files elsewhere; anything else (other schemes, other local files) is refused.
class CHelpNavigator {
public:
    enum class LinkAction {
        Show, // a page of the help folder: the viewer navigates to it
        StayOnPage, // a script link: handled by the page itself, the viewer stays where it is
        OpenOutside, // an http, https or mailto address: handed to the desktop's opener
        OpenLocalFile, // a local HTML file outside the help folder: handed to the desktop's default handler
        Refuse, // anything else
    };

    // `helpFolder`: the folder of the help pages, empty when there is none.
    explicit CHelpNavigator(const QString& helpFolder);

    const QString& HelpFolder() const { return helpFolder_; }
    // The help folder's index page (whether or not it exists); empty without a help folder.
    const QString& HomePage() const { return homePage_; }
    bool HasHomePage() const;

    // Whether `url` (a file URL or a path) names an existing HTML file inside the help folder.
    bool IsLocalHelpPage(const QString& url) const;
    // The canonical path of the regular file with an HTML extension that `url` (a file URL or an absolute path)
    // names outside the help folder; empty for anything else.
    QString LocalPageOutside(const QString& url) const;
    LinkAction ActionFor(const QString& url) const;

private:
    QString helpFolder_;
    QString homePage_;
};
