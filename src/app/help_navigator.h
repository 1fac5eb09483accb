#pragma once

#include <QString>

// What the help viewer does with an address: which pages it shows itself and what happens to every other link.
// Only HTML pages inside the help folder are shown in the viewer and script links stay with the page; every other
// address is handed to the desktop's opener, which itself refuses, and reports, what it does not open.
class CHelpNavigator {
public:
    enum class LinkAction {
        Show, // a page of the help folder: the viewer navigates to it
        StayOnPage, // a script link: handled by the page itself, the viewer stays where it is
        OpenOutside, // anything else: not followed in the viewer, handed to the desktop's opener
    };

    // `helpFolder`: the folder of the help pages, empty when there is none.
    explicit CHelpNavigator(const QString& helpFolder);

    const QString& HelpFolder() const { return helpFolder_; }
    // The help folder's index page (whether or not it exists); empty without a help folder.
    const QString& HomePage() const { return homePage_; }
    bool HasHomePage() const;

    // Whether `url` (a file URL or a path) names an existing HTML file inside the help folder.
    bool IsLocalHelpPage(const QString& url) const;
    LinkAction ActionFor(const QString& url) const;

private:
    QString helpFolder_;
    QString homePage_;
};
