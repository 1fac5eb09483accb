#include "app/help_viewer.h"

#include "app/help_locations.h"
#include "app/trace_opens.h"
#include "core/core_exceptions.h"
#include "core/shell_open.h"
#include "core/status.h"
#include "core/url_utils.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kCaptionStringId = 1030;
constexpr uint32_t kBackStringId = 1151;
constexpr uint32_t kForwardStringId = 1152;
constexpr uint32_t kHomeStringId = 1154;
constexpr uint32_t kOpeningLinkStringId = 1352;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 720;

CQNHelpViewer* gHelpViewer = nullptr;

} // namespace

CQNHelpViewer* CQNHelpViewer::Instance()
{
    return gHelpViewer;
}

CQNHelpViewer* CQNHelpViewer::ShowHelpViewer()
{
    if (gHelpViewer)
        return gHelpViewer;
    QString folder;
    IsHelpFolder(folder);
    auto* viewer = new CQNHelpViewer(folder);
    gHelpViewer = viewer;
    if (g_pPreferences) {
        const CRect stored = g_pPreferences->HelpWinRect.Get();
        const QRect rect(QPoint(stored.left, stored.top), QPoint(stored.right - 1, stored.bottom - 1));
        if (!rect.isEmpty())
            viewer->setGeometry(rect);
    }
    return viewer;
}

CQNHelpViewer::CQNHelpViewer(const QString& helpFolder)
    : navigator_(helpFolder)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LoadResString(kCaptionStringId));
    resize(kDefaultWidth, kDefaultHeight);

    back_ = new QPushButton(LoadResString(kBackStringId), this);
    forward_ = new QPushButton(LoadResString(kForwardStringId), this);
    home_ = new QPushButton(LoadResString(kHomeStringId), this);
    browser_ = new QTextBrowser(this);
    // Every link goes through the viewer's rules; the browser follows none on its own.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch(1);
    buttons->addWidget(home_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QPushButton::clicked, this, [this] { ShowPage(QString(), true); });
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OnLinkClicked(url); });
    connect(browser_, &QTextBrowser::sourceChanged, this,
        [](const QUrl& url) { TraceOpen(QStringLiteral("help page ") + url.toString()); });

    if (!navigator_.HasHomePage())
        CQNXNoHelp(kExceptionMessage, 0, 90).ReportException();
    home_->setEnabled(navigator_.HasHomePage());
    ShowPage(QString(), false);
    settingUp_ = false;
}

CQNHelpViewer::~CQNHelpViewer()
{
    if (gHelpViewer == this)
        gHelpViewer = nullptr;
}

bool CQNHelpViewer::ShowPage(const QString& url, bool show)
{
    const QString target = url.isEmpty() ? navigator_.HomePage() : url;
    if (!navigator_.IsLocalHelpPage(target))
        return false;
    QString path = target;
    CUtils::FileURLToPath(target, path);
    QUrl source = QUrl::fromLocalFile(path.section(u'#', 0, 0));
    if (path.contains(u'#'))
        source.setFragment(path.section(u'#', 1));
    browser_->setSource(source);
    if (show) {
        if (isMinimized())
            showNormal();
        else
            QWidget::show();
        raise();
        activateWindow();
        setEnabled(true);
        // The keyboard reads the page: arrows scroll it, Tab walks its links and Return follows one.
        browser_->setFocus();
    }
    return true;
}

QString CQNHelpViewer::CurrentUrl() const
{
    return browser_->source().toString();
}

void CQNHelpViewer::OnLinkClicked(const QUrl& link)
{
    // Relative links are relative to the page shown.
    const QUrl url = browser_->source().resolved(link);
    const QString text = url.toString();
    switch (navigator_.ActionFor(text)) {
    case CHelpNavigator::LinkAction::Show:
        ShowPage(text, true);
        break;
    case CHelpNavigator::LinkAction::OpenOutside:
        if (!settingUp_) {
            const CStatus opening(kOpeningLinkStringId);
            CUtils::ShellOpen(CHelpNavigator::OutsideAddress(text), true);
        }
        break;
    case CHelpNavigator::LinkAction::StayOnPage:
    case CHelpNavigator::LinkAction::Refuse:
        break;
    }
}

void CQNHelpViewer::SavePrefs()
{
    if (settingUp_ || !g_pPreferences)
        return;
    const QRect r = geometry();
    g_pPreferences->HelpWinRect.Set(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    g_pPreferences->HelpWinVisible.Set(isVisible());
}

void CQNHelpViewer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!settingUp_ && g_pPreferences)
        g_pPreferences->HelpWinVisible.Set(false);
}

void CQNHelpViewer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    SavePrefs();
}

void CQNHelpViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SavePrefs();
}
