#pragma once

#include "app/help_navigator.h"
#include "app/help_sync_record.h"
#include "ui/adjust_windows.h"
#include "ui/qn_palette.h"

#include <memory>

class CQNHelpViewer;
class CAlphaButton;
class QTextBrowser;
class QUrl;

// The help viewer as the palette base sees it: its preferences ("HelpWinRect", "HelpWinVisible") and the
// record it shares with the help viewers of the user's other running instances.
class CHelpViewerPalette : public CQNPalette {
public:
    explicit CHelpViewerPalette(CQNHelpViewer& viewer);

    void SavePrefs() override;
    qsizetype GetSyncRecordSize() const override { return HelpSyncRecord::kSize; }
    void FillSyncRecord(QByteArray& record) override;
    // Takes over another help viewer's record; other palettes' records are ignored.
    void ApplySyncRecord(const QByteArray& record) override;

private:
    CQNHelpViewer& viewer_;
};

namespace HelpViewerParts {
// Made before the palette window, which needs its palette.
struct PaletteHolder {
    std::unique_ptr<CHelpViewerPalette> model;
};
} // namespace HelpViewerParts

// The help viewer: one palette per process showing the help folder's pages, with Back, Forward and Home. Links
// to other pages of the help folder navigate inside it; web and mail addresses go to the desktop's opener, and
// so does a local HTML file outside the help folder; nothing else is followed. It follows the main window,
// snaps to other windows' edges and ignores Escape as every palette does.
class CQNHelpViewer : private HelpViewerParts::PaletteHolder, public CQNPaletteView {
public:
    // The viewer, made (on its home page, shown when "HelpWinVisible" says so, at "HelpWinRect") when there is
    // none yet. Reports a missing home page once, when it is made, and opens all the same.
    static CQNHelpViewer* ShowHelpViewer();
    // The viewer of the process, or null.
    static CQNHelpViewer* Instance();

    ~CQNHelpViewer() override;

    // Navigates to `url` (empty: the home page) when it is a page of the help folder and, with `show`, brings
    // the window up and shares the viewer's state. Any other address goes where a link to it would (the desktop's
    // opener, except a script address, which goes nowhere). Returns whether it was a help page.
    bool ShowPage(const QString& url, bool show);
    // The URL of the page shown now.
    QString CurrentUrl() const;
    const CHelpNavigator& Navigator() const { return navigator_; }
    CHelpViewerPalette& Model() { return *model; }

    // What the palette shares and takes over.
    HelpSyncRecord SyncRecord() const;
    void ApplySyncRecord(const HelpSyncRecord& record);
    void SavePrefs();

protected:
    // The help is a window of its own, not a tool of a document.
    bool KeysGoToDocumentWindow() const override { return false; }
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit CQNHelpViewer(const QString& helpFolder);
    void OnLinkClicked(const QUrl& url);
    // Follows an address as a link to it is followed: shown here, handed to the desktop, or refused.
    void FollowAddress(const QString& text);
    // Home is offered while the home page is there.
    void UpdateHomeButton();
    // Home at the right edge, the page below the buttons across the whole window.
    void LayOutChildren();

    CHelpNavigator navigator_;
    QTextBrowser* browser_ = nullptr;
    CAlphaButton* back_ = nullptr;
    CAlphaButton* forward_ = nullptr;
    CAlphaButton* home_ = nullptr;
    bool settingUp_ = true;
    CAdjustWindows anchored_{this};
};
