// What another start of the program hands over is shown to the user: the document it opens comes in front of the
// About box, and the window that takes a handed-over picture is the one brought forward.
#include "app/command_line_info.h"
#include "app/main_frame.h"
#include "app/win_qn_app.h"
#include "files/background_picture_loader.h"
#include "model/structure_rec.h"
#include "poll_while_modal.h"
#include "question_answerer.h"
#include "render/background.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <list>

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

// The files of another start open in structure windows of their own, in the order given, until one cannot be
// opened: that one is reported by name and the files after it are not opened.
TEST_F(HandOverWindowTest, HandedOverFilesOpenInOrderUntilOneCannot)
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

    ASSERT_TRUE(WaitFor([&answerer] { return !answerer.titles.isEmpty(); }));
    CGraphicsWnd* calcite = FrameTitled(QStringLiteral("Calcite"));
    ASSERT_NE(calcite, nullptr);
    EXPECT_TRUE(calcite->isVisible());
    ASSERT_EQ(answerer.titles.size(), 1);
    EXPECT_EQ(answerer.titles[0], QStringLiteral("File Not Found"));
    EXPECT_TRUE(answerer.bodies[0].contains(missing));
    QApplication::processEvents();
    EXPECT_EQ(FrameTitled(QStringLiteral("Quartz")), nullptr) << "no file after the missing one opens";
}

} // namespace
