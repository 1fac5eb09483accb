// The help a structure window opens: the help window's keys act on the help window alone, and a web page of the Help
// menu that the desktop cannot open is reported, also when its opener fails only after it started.
#include "help_folder_fixture.h"

#include "app/about_box.h"
#include "app/help_viewer.h"
#include "app/win_qn_app.h"
#include "core/shell_open.h"
#include "platform/command_names.h"
#include "platform_ui/commands/command_action.h"
#include "poll_while_modal.h"
#include "question_answerer.h"
#include "support/wait_for.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <utility>

namespace {

class HelpFromWindowTest : public HelpFolderWindowFixture {
protected:
    // F1 in `frame`, as the user presses it there; the help window it shows.
    static CQNHelpViewer* PressHelpKey(CGraphicsWnd* frame)
    {
        frame->activateWindow();
        EXPECT_TRUE(WaitFor([frame] { return QApplication::activeWindow() == frame; }));
        QTest::keyClick(frame->GetImagingPane(), Qt::Key_F1);
        EXPECT_TRUE(WaitFor([] { return CQNHelpViewer::Instance() && CQNHelpViewer::Instance()->isVisible(); }));
        return CQNHelpViewer::Instance();
    }

    // The titles of the document windows, sorted: activation changes their order.
    static QStringList Titles()
    {
        QStringList titles;
        for (const CQNDocWnd* frame : DocumentFrames())
            titles << frame->windowTitle();
        titles.sort();
        return titles;
    }
};

struct CloseKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const CloseKey kCloseKeys[] = {
    {"Alt+F4", Qt::Key_F4, Qt::AltModifier},
    {"Ctrl+W", Qt::Key_W, Qt::ControlModifier},
};

// Quartz, Calcite and RockSalt open, the help shown from Calcite: the keys that close a window close the help window
// alone, as its close box does; every document stays open. With one document open, the program goes on.
TEST_F(HelpFromWindowTest, KeysThatCloseAWindowCloseTheHelpWindowAlone)
{
    for (const char* example : {"Quartz.qndf", "Calcite.qndf", "RockSalt.qndf"})
        ASSERT_NE(OpenExample(QString::fromLatin1(example)), nullptr) << example;
    const QStringList all = Titles();
    ASSERT_EQ(all.size(), 3);
    CGraphicsWnd* calcite = nullptr;
    for (CQNDocWnd* frame : DocumentFrames())
        if (frame->windowTitle() == QStringLiteral("Calcite"))
            calcite = dynamic_cast<CGraphicsWnd*>(frame);
    ASSERT_NE(calcite, nullptr);

    for (const CloseKey& key : kCloseKeys) {
        SCOPED_TRACE(key.name);
        CQNHelpViewer* viewer = PressHelpKey(calcite);
        ASSERT_NE(viewer, nullptr);
        viewer->activateWindow();
        ASSERT_TRUE(WaitFor([viewer] { return QApplication::activeWindow() == viewer; }));
        auto* browser = viewer->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        browser->setFocus();
        QTest::keyClick(browser, key.key, key.modifiers);
        EXPECT_TRUE(WaitFor([viewer] { return !viewer->isVisible(); })) << "the help window stayed";
        QApplication::processEvents();
        // (The windows the rest of the test uses must still be there.)
        ASSERT_EQ(Titles(), all) << "a document closed with the help window";
    }

    // The one document left keeps the program going.
    for (CQNDocWnd* frame : DocumentFrames())
        if (frame != calcite)
            frame->close();
    ASSERT_TRUE(WaitFor([] { return DocumentFrames().size() == 1; }));
    CQNHelpViewer* viewer = PressHelpKey(calcite);
    ASSERT_NE(viewer, nullptr);
    QTest::keyClick(viewer->findChild<QTextBrowser*>(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([viewer] { return !viewer->isVisible(); }));
    QApplication::processEvents();
    ASSERT_EQ(Titles(), QStringList{QStringLiteral("Calcite")}) << "Ctrl+W in the help closed the last document";
    // A key without Ctrl last, so that the tests after this one do not find it held (keyboard_state.h).
    QTest::keyClick(calcite->GetImagingPane(), Qt::Key_Escape);
}

// Credits in the About box opens the credits page where the user can read and click it: the modal box is gone by the
// time the page shows.
TEST_F(HelpFromWindowTest, CreditsInTheAboutBoxOpensThePageWithTheBoxClosed)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    bool clicked = false;
    bool shown = false;
    QString boxWhenShown;
    PollWhileModal([&] {
        if (!clicked) {
            auto* about = dynamic_cast<CQNAboutDlg*>(QApplication::activeModalWidget());
            if (!about)
                return false;
            QTest::mouseClick(about->CreditsButton(), Qt::LeftButton);
            clicked = true;
            return false;
        }
        if (!CQNHelpViewer::Instance() || !CQNHelpViewer::Instance()->isVisible())
            return false;
        shown = true;
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxWhenShown = box->windowTitle();
            box->reject();
        }
        return true;
    });
    CWinQNApp::Instance()->ShowAboutBox();
    ASSERT_TRUE(WaitFor([&] { return shown; })) << "Credits opened no page";
    EXPECT_TRUE(boxWhenShown.isEmpty()) << "the credits page showed behind the open box " << boxWhenShown.toStdString();
    const QString page = CQNHelpViewer::Instance()->CurrentUrl();
    EXPECT_TRUE(page.endsWith(QStringLiteral("pages/Credits.html"))) << page.toStdString();
}

// F1 in a window opens the help window whole within the screen's work area, however small the screen: its bottom,
// where the page ends, is not out of reach. Where there is room it opens at its usual size.
TEST_F(HelpFromWindowTest, TheHelpWindowOpensWithinTheWorkArea)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    const QRect work = frame_->screen()->availableGeometry();
    CQNHelpViewer* viewer = PressHelpKey(frame_);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(work.contains(viewer->frameGeometry()))
        << "work area " << work.width() << " x " << work.height() << " at " << work.x() << ", " << work.y()
        << "; help window " << viewer->frameGeometry().width() << " x " << viewer->frameGeometry().height() << " at "
        << viewer->frameGeometry().x() << ", " << viewer->frameGeometry().y();
    if (work.width() >= 640 + 40 && work.height() >= 720 + 80)
        EXPECT_EQ(viewer->size(), QSize(640, 720)) << "a roomy screen keeps the usual size";
    else
        EXPECT_TRUE(viewer->width() == std::min(640, work.width()) || viewer->height() == work.height())
            << "the window takes what room the screen has";
}

// The maker's web site, where the desktop's opener starts but finds no browser (xdg-open ends with 3, "no method
// available"): once the opener has ended the user is told that the page could not be opened, whether it was asked
// for by Help's item or by the About box's Website button.
TEST_F(HelpFromWindowTest, AWebPageWhoseOpenerFailsAfterItStartedIsReported)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nexit 3\n");
    opener.close();
    ASSERT_TRUE(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
    // The program's own launcher, which starts the opener found on the path.
    const CUtils::ShellLauncher recorded = CUtils::SetShellLauncher(nullptr);
    const auto restoreLauncher = qScopeGuard([recorded] { CUtils::SetShellLauncher(recorded); });

    CGraphicsWnd* frame = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    const auto action = [frame](uint32_t id) -> QAction* {
        for (QAction* action : frame->findChildren<QAction*>())
            if (CommandIdOf(action) == id)
                return action;
        return nullptr;
    };
    const struct {
        const char* way;
        uint32_t command;
        bool websiteButton;
    } ways[] = {
        {"Help's item", CommandIds::kWebSite, false},
        {"the About box's Website button", CWinQNApp::kCmdAbout, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        QuestionAnswerer answerer(kAlertFirstButton);
        QAction* item = action(way.command);
        ASSERT_NE(item, nullptr);
        // The poll below runs while the command does, so what it keeps lives as long.
        bool clicked = false;
        if (way.websiteButton) {
            // The box stays open until the opener has ended and the user has been told.
            PollWhileModal([&] {
                auto* about = dynamic_cast<CQNAboutDlg*>(QApplication::activeModalWidget());
                if (!about)
                    return false;
                if (!std::exchange(clicked, true))
                    QTest::mouseClick(about->WebsiteButton(), Qt::LeftButton);
                if (answerer.headlines.isEmpty())
                    return false;
                about->reject();
                return true;
            });
        }
        item->trigger();
        ASSERT_TRUE(WaitFor([&answerer] { return !answerer.headlines.isEmpty(); }, 20000)) << "nothing was said";
        EXPECT_EQ(answerer.headlines, QStringList{QStringLiteral("Unable to open help file.")});
        EXPECT_EQ(CQNHelpViewer::Instance(), nullptr) << "a web page is no page of the help window";
    }
}

} // namespace
