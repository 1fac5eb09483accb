// What another start of the program hands over is shown to the user: the document it opens comes in front of the
// About box (the last of several once the box closes), only its window comes forward, and the window that takes a
// handed-over picture is the one brought forward. The files a start names, or hands over, open past one that cannot
// be opened, and one that cannot shows no window behind its alert.
#include "app/command_line_info.h"
#include "app/main_frame.h"
#include "app/win_qn_app.h"
#include "files/background_picture_loader.h"
#include "linked_folder_tree.h"
#include "model/structure_rec.h"
#include "poll_while_modal.h"
#include "question_answerer.h"
#include "render/background.h"
#include "structure_window_fixture.h"
#include "support/fake_desktop.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <list>
#include <vector>

namespace {

class HandOverWindowTest : public StructureWindowFixture {
protected:
    static void HandOver(const QString& path)
    {
        CQNCommandLineInfo info;
        info.SetFiles(std::list<QString>{path});
        info.shellCommand = kFileOpen;
        ASSERT_TRUE(CWinQNApp::Instance()->ReceiveHandedOverBlock(*info.Pack()));
    }
    static CGraphicsWnd* FrameTitled(const QString& title)
    {
        for (CQNDocWnd* frame : DocumentFrames())
            if (frame->windowTitle() == title)
                return dynamic_cast<CGraphicsWnd*>(frame);
        return nullptr;
    }
    // The fake desktop has the screens Qt has, so that new windows are placed as on them.
    static void UseScreensOf(FakeDesktop& desktop)
    {
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect whole = screen->geometry();
            const QRect work = screen->availableGeometry();
            desktop.monitors.push_back({RECT{whole.left(), whole.top(), whole.right() + 1, whole.bottom() + 1},
                RECT{work.left(), work.top(), work.right() + 1, work.bottom() + 1}});
        }
    }
    static void Activate(CGraphicsWnd* frame)
    {
        frame->activateWindow();
        ASSERT_TRUE(WaitFor([frame] { return QApplication::activeWindow() == frame; }));
    }
};

TEST_F(HandOverWindowTest, ADocumentHandedOverWhileTheAboutBoxIsOpenComesInFront)
{
    CGraphicsWnd* rutile = OpenExample(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* quartz = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(rutile && quartz);
    Activate(quartz);
    CWinQNApp::Instance()->OnMainWindowCreated();
    QPointer<CGraphicsWnd> calcite;
    bool boxWasOpen = false;
    PollWhileModal([&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return false;
        if (!calcite && !boxWasOpen) {
            boxWasOpen = true;
            HandOver(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Calcite.qndf"));
            return false;
        }
        calcite = FrameTitled(QStringLiteral("Calcite"));
        if (!calcite || QApplication::activeWindow() != calcite)
            return false;
        static_cast<QDialog*>(box)->reject();
        return true;
    });
    CWinQNApp::Instance()->ShowAboutBox();
    EXPECT_TRUE(boxWasOpen);
    ASSERT_NE(calcite, nullptr);
    EXPECT_TRUE(calcite->isVisible());
}

// A window system may keep a modal box's own window in front while the box is open and give the front back to that
// window when the box closes: the document handed over meanwhile is asked to the front again once the box has closed.
TEST_F(HandOverWindowTest, ADocumentHandedOverWhileTheAboutBoxIsOpenIsBroughtForwardOnceItCloses)
{
    CGraphicsWnd* rutile = OpenExample(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* quartz = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(rutile && quartz);
    Activate(quartz);
    CWinQNApp::Instance()->OnMainWindowCreated();
    ScopedFakeDesktop desktop;
    UseScreensOf(*desktop);
    QPointer<CGraphicsWnd> calcite;
    bool boxWasOpen = false;
    size_t askedWhileOpen = 0;
    const auto asked = [&desktop](const QWidget* window) {
        return std::count(desktop->activated.begin(), desktop->activated.end(), window);
    };
    PollWhileModal([&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return false;
        if (!boxWasOpen) {
            boxWasOpen = true;
            HandOver(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Calcite.qndf"));
            return false;
        }
        calcite = FrameTitled(QStringLiteral("Calcite"));
        if (!calcite || asked(calcite) == 0)
            return false;
        askedWhileOpen = desktop->activated.size();
        static_cast<QDialog*>(box)->reject();
        return true;
    });
    CWinQNApp::Instance()->ShowAboutBox();
    ASSERT_NE(calcite, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        return desktop->activated.size() > askedWhileOpen && desktop->activated.back() == calcite.data();
    })) << "the document was not asked to the front again once the box closed";
}

// Two documents handed over while the About box is open: once it closes, the one handed over last is the one asked
// to the front last, so that it ends in front.
TEST_F(HandOverWindowTest, OfTwoDocumentsHandedOverWhileTheAboutBoxIsOpenTheLastEndsInFront)
{
    CGraphicsWnd* rutile = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(rutile, nullptr);
    Activate(rutile);
    CWinQNApp::Instance()->OnMainWindowCreated();
    ScopedFakeDesktop desktop;
    UseScreensOf(*desktop);
    const auto asked = [&desktop](const QWidget* window) {
        return std::count(desktop->activated.begin(), desktop->activated.end(), window);
    };
    // Each document is handed over once the one before it has been asked to the front.
    const QStringList names{QStringLiteral("Calcite"), QStringLiteral("Quartz")};
    std::vector<QPointer<CGraphicsWnd>> opened(names.size());
    size_t handedOver = 0;
    size_t askedWhileOpen = 0;
    PollWhileModal([&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return false;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!opened[i])
                opened[i] = FrameTitled(names[i]);
            if (opened[i] && asked(opened[i]) > 0)
                continue;
            if (handedOver == static_cast<size_t>(i)) {
                HandOver(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + names[i] + QStringLiteral(".qndf"));
                ++handedOver;
            }
            return false;
        }
        askedWhileOpen = desktop->activated.size();
        static_cast<QDialog*>(box)->reject();
        return true;
    });
    CWinQNApp::Instance()->ShowAboutBox();
    const QPointer<CGraphicsWnd> quartz = opened.back();
    ASSERT_TRUE(opened.front() && quartz);
    ASSERT_TRUE(WaitFor([&] { return desktop->activated.size() > askedWhileOpen; }))
        << "no document was asked to the front again once the box closed";
    // Whatever the box's closing queued has run.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(desktop->activated.back(), quartz.data())
        << "the window asked to the front last is "
        << (desktop->activated.back() ? desktop->activated.back()->windowTitle().toStdString() : "none");
}

// A hand-over brings forward only the window that receives its document: the program's first window, in which the
// user may not be working, stays where it is.
TEST_F(HandOverWindowTest, AHandOverBringsForwardOnlyTheWindowOfItsDocument)
{
    CGraphicsWnd* quartz = OpenExample(QStringLiteral("Quartz.qndf"));
    CGraphicsWnd* rutile = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(quartz && rutile);
    ASSERT_NE(GetThreadMainWindow(), nullptr);
    Activate(rutile);
    CWinQNApp::Instance()->OnMainWindowCreated();
    ScopedFakeDesktop desktop;
    UseScreensOf(*desktop);
    HandOver(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Calcite.qndf"));
    ASSERT_TRUE(WaitFor([] { return FrameTitled(QStringLiteral("Calcite")) != nullptr; }));
    CGraphicsWnd* calcite = FrameTitled(QStringLiteral("Calcite"));
    ASSERT_TRUE(WaitFor([&] { return !desktop->activated.empty() && desktop->activated.back() == calcite; }));
    for (const QWidget* window : desktop->activated)
        EXPECT_EQ(window, calcite) << "also brought forward: "
                                   << (window ? window->windowTitle().toStdString() : std::string("none"));
}

// Many documents handed over at once: the one opened last is the one asked to the front, whatever order the window
// system keeps their windows in (here it activates none of them).
TEST_F(HandOverWindowTest, TheLastOfManyDocumentsHandedOverComesInFront)
{
    CWinQNApp::Instance()->OnMainWindowCreated();
    ScopedFakeDesktop desktop;
    UseScreensOf(*desktop);
    CQNCommandLineInfo info;
    const QStringList names{QStringLiteral("Rutile"), QStringLiteral("Quartz"), QStringLiteral("Calcite"),
        QStringLiteral("RockSalt"), QStringLiteral("Benzene")};
    std::list<QString> files;
    for (const QString& name : names)
        files.push_back(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + name
            + (name == QStringLiteral("Benzene") ? QStringLiteral(".qnmf") : QStringLiteral(".qndf")));
    info.SetFiles(files);
    info.shellCommand = kFileOpen;
    ASSERT_TRUE(CWinQNApp::Instance()->ReceiveHandedOverBlock(*info.Pack()));
    ASSERT_TRUE(WaitFor([&] { return FrameTitled(names.back()) != nullptr; }));
    CGraphicsWnd* last = FrameTitled(names.back());
    ASSERT_NE(last, nullptr);
    const auto lastAsked = [&desktop] {
        const QWidget* window = desktop->activated.empty() ? nullptr : desktop->activated.back();
        return dynamic_cast<const CGraphicsWnd*>(window);
    };
    EXPECT_TRUE(WaitFor([&] { return lastAsked() == last; }))
        << "the window asked to the front is " << (lastAsked() ? lastAsked()->windowTitle().toStdString() : "none");
}

TEST_F(HandOverWindowTest, APictureHandedOverGoesToTheWindowBroughtForward)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("back.png"));
    QImage picture(32, 24, QImage::Format_ARGB32);
    picture.fill(0xFF336699u);
    ASSERT_TRUE(picture.save(path));
    CGraphicsWnd* rutile = OpenExample(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* quartz = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(rutile && quartz);
    ASSERT_NE(rutile, quartz);
    Activate(quartz);
    CWinQNApp::Instance()->OnMainWindowCreated();

    InstallBackgroundPictureLoader(); // as the program does at start-up
    HandOver(path);
    const bool taken = WaitFor([&] {
        return !rutile->GetStructure()->display.backPictureKey.isEmpty()
            || !quartz->GetStructure()->display.backPictureKey.isEmpty();
    });
    SetBackgroundPictureLoader(nullptr);
    ASSERT_TRUE(taken);
    QApplication::processEvents();
    CGraphicsWnd* taker = quartz->GetStructure()->display.backPictureKey == path ? quartz : rutile;
    EXPECT_EQ(taker->GetStructure()->display.backPictureKey, path);
    CGraphicsWnd* other = taker == quartz ? rutile : quartz;
    EXPECT_TRUE(other->GetStructure()->display.backPictureKey.isEmpty());
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == taker; }))
        << "the window in front is "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

// The files of another start open in structure windows of their own, in the order given; one that cannot be
// opened is reported by name and the files after it open all the same, the last of them in front.
TEST_F(HandOverWindowTest, HandedOverFilesOpenInOrderAndAFailureStopsNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("NoSuch.qndf"));
    CWinQNApp::Instance()->OnMainWindowCreated();
    QuestionAnswerer answerer(kAlertFirstButton);
    CQNCommandLineInfo info;
    info.SetFiles(std::list<QString>{QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Calcite.qndf"), missing,
        QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Quartz.qndf")});
    info.shellCommand = kFileOpen;
    ASSERT_TRUE(CWinQNApp::Instance()->ReceiveHandedOverBlock(*info.Pack()));

    ASSERT_TRUE(WaitFor([] { return FrameTitled(QStringLiteral("Quartz")) != nullptr; }));
    CGraphicsWnd* calcite = FrameTitled(QStringLiteral("Calcite"));
    CGraphicsWnd* quartz = FrameTitled(QStringLiteral("Quartz"));
    ASSERT_NE(calcite, nullptr);
    EXPECT_NE(calcite, quartz);
    EXPECT_TRUE(calcite->isVisible());
    ASSERT_EQ(answerer.titles.size(), 1);
    EXPECT_EQ(answerer.titles[0], QStringLiteral("File Not Found"));
    EXPECT_TRUE(answerer.bodies[0].contains(missing));
    EXPECT_TRUE(WaitFor([quartz] { return QApplication::activeWindow() == quartz; }))
        << "the window in front is "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

// A damaged document handed over to the running program is told alone: no empty window shows behind its alert, and
// none is left after it.
TEST_F(HandOverWindowTest, ADamagedDocumentShowsNoWindowBehindItsAlert)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile quartz(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Quartz.qndf"));
    ASSERT_TRUE(quartz.open(QIODevice::ReadOnly));
    const QString damaged = folder.filePath(QStringLiteral("Damaged.qndf"));
    QFile cut(damaged);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(quartz.read(300));
    cut.close();
    CGraphicsWnd* rutile = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(rutile, nullptr);
    CWinQNApp::Instance()->OnMainWindowCreated();
    const auto shownWindows = [] {
        QStringList titles;
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (const auto* frame = dynamic_cast<const CQNDocWnd*>(window); frame && frame->IsShownOnScreen())
                titles << frame->windowTitle();
        titles.sort();
        return titles;
    };
    // Windows of earlier tests may still be on the way out: what counts is that the hand-over adds none.
    const QStringList before = shownWindows();
    ASSERT_TRUE(before.contains(QStringLiteral("Rutile")));
    QuestionAnswerer answerer(kAlertFirstButton);
    QList<QStringList> behindAlerts;
    answerer.whileShown = [&] { behindAlerts.append(shownWindows()); };
    HandOver(damaged);
    ASSERT_TRUE(WaitFor([&] { return !answerer.titles.isEmpty(); }));
    EXPECT_EQ(answerer.titles, QStringList{QStringLiteral("File Map Error")});
    ASSERT_EQ(behindAlerts.size(), 1);
    EXPECT_EQ(behindAlerts[0], before) << "behind the alert: " << behindAlerts[0].join(u',').toStdString();
    QApplication::processEvents();
    EXPECT_EQ(shownWindows(), before);
}

// A start that names a missing file and a file that is no document before Quartz reports each by name, and Quartz
// opens in a structure window.
TEST_F(HandOverWindowTest, AStartsFilesOpenPastOnesThatCannotBeOpened)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("NoSuch.qndf"));
    const QString unreadable = folder.filePath(QStringLiteral("Garbage.qndf"));
    QFile garbage(unreadable);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no structure document\n");
    garbage.close();
    QuestionAnswerer answerer(kAlertFirstButton);
    CWinQNApp* app = CWinQNApp::Instance();
    CQNCommandLineInfo info(&app->DocTypes());
    info.ParseCommandLine({missing, unreadable, QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Quartz.qndf")});

    EXPECT_FALSE(app->ProcessShellCommand(info)) << "a start with files that failed is no whole success";

    CGraphicsWnd* quartz = FrameTitled(QStringLiteral("Quartz"));
    ASSERT_NE(quartz, nullptr) << "the file after those that failed did not open";
    EXPECT_EQ(DocumentFrames(), std::vector<CQNDocWnd*>{quartz});
    ASSERT_EQ(answerer.bodies.size(), 2) << answerer.titles.join(u'\n').toStdString();
    EXPECT_TRUE(answerer.bodies[0].contains(missing)) << answerer.bodies[0].toStdString();
    EXPECT_TRUE((answerer.headlines[1] + answerer.bodies[1]).contains(QStringLiteral("Garbage.qndf")))
        << answerer.headlines[1].toStdString() << " " << answerer.bodies[1].toStdString();
}

// A folder named on the command line that holds a link to another folder, which links back up, opens the files of
// both, each in a window of its own, with no alert that a folder cannot be opened.
TEST_F(HandOverWindowTest, AFolderNamedWithALinkedFolderInsideOpensTheFilesOfBoth)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString named;
    ASSERT_TRUE(MakeFolderWithALinkedFolder(folder.path(), &named));
    QuestionAnswerer answerer(kAlertFirstButton);
    CWinQNApp* app = CWinQNApp::Instance();
    CQNCommandLineInfo info(&app->DocTypes());
    info.ParseCommandLine({named});

    EXPECT_TRUE(app->ProcessShellCommand(info));

    EXPECT_TRUE(answerer.headlines.isEmpty()) << answerer.headlines.join(u'\n').toStdString();
    QStringList titles;
    for (CQNDocWnd* window : DocumentFrames())
        titles.append(window->windowTitle());
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Benzene"), QStringLiteral("Calcite"), QStringLiteral("Quartz")}));
}

// A file named before a switch that the program does not know, or one of the framework's that opens nothing, opens
// in a structure window: the switch after it leaves no new document in its place.
TEST_F(HandOverWindowTest, AFileNamedBeforeATrailingSwitchOpens)
{
    const QString quartz = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Quartz.qndf");
    for (const char* trailing : {"-x", "-Embedding"}) {
        SCOPED_TRACE(trailing);
        QuestionAnswerer answerer(kAlertFirstButton);
        CWinQNApp* app = CWinQNApp::Instance();
        CQNCommandLineInfo info(&app->DocTypes());
        info.ParseCommandLine({quartz, QString::fromLatin1(trailing)});

        EXPECT_TRUE(app->ProcessShellCommand(info));

        CGraphicsWnd* opened = FrameTitled(QStringLiteral("Quartz"));
        ASSERT_NE(opened, nullptr) << "the file named was not opened";
        EXPECT_EQ(DocumentFrames(), std::vector<CQNDocWnd*>{opened}) << "nothing opened beside it";
        EXPECT_TRUE(answerer.headlines.isEmpty()) << answerer.headlines.join(u'\n').toStdString();
        opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(DocumentFrames().empty());
    }
}

} // namespace
