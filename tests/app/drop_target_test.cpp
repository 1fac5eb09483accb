#include "app/main_frame.h"
#include "app/win_qn_app.h"

#include "core/stderr_capture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A folder of documents: two recognised ones, a hidden one, a text file and a link to the first.
class DropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString examples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");
        root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("set")));
        ASSERT_TRUE(QFile::copy(examples + "Quartz.qndf", root + "/set/Quartz.qndf"));
        ASSERT_TRUE(QFile::copy(examples + "Benzene.qnmf", root + "/set/Benzene.qnmf"));
        ASSERT_TRUE(QFile::copy(examples + "Rutile.qndf", root + "/set/.Hidden.qndf"));
        QFile notes(root + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a structure");
        notes.close();
        ASSERT_TRUE(QFile::link(root + "/set/Quartz.qndf", root + "/link.qndf"));

        app->SetDocumentOpener([this](int, const QString& path) {
            opened.append(path);
            directOpen.push_back(CQNApp::IsDirectOpen());
            return true;
        });
    }
    void TearDown() override { app->SetDocumentOpener(nullptr); }

    static QMimeData* Files(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    // Drags the files onto the frame and drops them; returns whether the drag was accepted.
    bool DragAndDrop(CWinQNMainFrame& frame, const QStringList& paths)
    {
        std::unique_ptr<QMimeData> data(Files(paths));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &move);
        QDropEvent drop(QPointF(12, 12), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&frame, &drop);
        return true;
    }

    // Copies of the quartz document named root + prefix + a two-digit number, in order; the list stops at the first
    // copy that fails.
    QStringList CopiesOfQuartz(const QString& prefix, int count) const
    {
        QStringList copies;
        for (int i = 0; i < count; ++i) {
            const QString path = root + prefix + QStringLiteral("%1.qndf").arg(i, 2, 10, QLatin1Char('0'));
            if (!QFile::copy(root + "/set/Quartz.qndf", path))
                break;
            copies.append(path);
        }
        return copies;
    }

    CWinQNApp* app = CWinQNApp::Instance();
    QTemporaryDir dir;
    QString root;
    QStringList opened;
    std::vector<bool> directOpen;
};

TEST_F(DropTest, AFolderOpensItsRecognisedFilesAndSkipsHiddenOnes)
{
    CWinQNMainFrame frame;
    ASSERT_TRUE(DragAndDrop(frame, {root + "/set"}));
    opened.sort();
    EXPECT_EQ(opened, (QStringList{root + "/set/Benzene.qnmf", root + "/set/Quartz.qndf"}));
    EXPECT_EQ(directOpen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(CQNApp::IsDirectOpen());
    EXPECT_FALSE(frame.DropTarget().Dragging());
}

TEST_F(DropTest, ALinkOpensItsTargetAndUnknownFilesAreRefused)
{
    CWinQNMainFrame frame;
    EXPECT_FALSE(DragAndDrop(frame, {root + "/notes.txt"}));
    EXPECT_FALSE(DragAndDrop(frame, {root + "/missing.qndf"}));
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(DragAndDrop(frame, {root + "/notes.txt", root + "/link.qndf"}));
    EXPECT_EQ(opened, (QStringList{root + "/set/Quartz.qndf"}));
}

TEST_F(DropTest, ManyFilesAskFirst)
{
    const QStringList many = CopiesOfQuartz(QStringLiteral("/many"), 21);
    ASSERT_EQ(many.size(), 21);
    CWinQNMainFrame frame;
    StderrCapture capture;
    ASSERT_TRUE(DragAndDrop(frame, many.mid(0, 20)));
    EXPECT_FALSE(capture.Take().contains(QStringLiteral("Opening Many Files")));
    EXPECT_EQ(opened, many.mid(0, 20));

    opened.clear();
    StderrCapture second;
    ASSERT_TRUE(DragAndDrop(frame, many));
    // Console alerts answer a question with its first button: the drop goes on.
    EXPECT_EQ(second.Take().count(QStringLiteral("You are about to open 21 files.")), 1);
    EXPECT_EQ(opened, many);
}

// A folder is listed for the question only as far as its threshold but counted whole, and going on past it opens
// every file below.
TEST_F(DropTest, GoingOnPastTheQuestionOpensEveryFileOfAFolder)
{
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("big")));
    const QStringList big = CopiesOfQuartz(QStringLiteral("/big/f"), 30);
    ASSERT_EQ(big.size(), 30);
    CWinQNMainFrame frame;
    StderrCapture capture;
    ASSERT_TRUE(DragAndDrop(frame, {root + "/big"}));
    EXPECT_EQ(capture.Take().count(QStringLiteral("You are about to open 30 files.")), 1);
    opened.sort();
    EXPECT_EQ(opened, big);
}

} // namespace
