// Many documents opened at once, as from the command line or the Open dialog: their windows cascade as single
// opens do, each wholly on the work area.
#include "app/doc_wnd.h"
#include "app/main_frame.h"
#include "app/win_qn_app.h"
#include "prefs/preferences.h"
#include "structure_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <limits>
#include <list>
#include <set>

namespace {

class CascadeTest : public StructureWindowFixture { };

TEST_F(CascadeTest, DocumentsOpenedAtOnceCascadeInsideTheWorkArea)
{
    // More windows than one cascade column holds on the offscreen screen's work area.
    const QRect work = GetDesktopRectInset();
    const int count = 12;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::list<QString> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("Rutile%1.qndf").arg(i));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf"), path));
        paths.push_back(path);
    }
    CWinQNApp::Instance()->OpenFileList(paths, 0);
    QApplication::processEvents();

    const std::vector<CQNDocWnd*> frames = DocumentFrames();
    ASSERT_EQ(int(frames.size()), count);
    std::set<std::pair<int, int>> corners;
    for (CQNDocWnd* frame : frames) {
        const QRect placed = frame->frameGeometry();
        EXPECT_TRUE(work.contains(placed)) << frame->windowTitle().toStdString() << " at " << placed.x() << ","
                                           << placed.y() << " " << placed.width() << "x" << placed.height();
        corners.insert({placed.x(), placed.y()});
    }
    EXPECT_EQ(int(corners.size()), count) << "every window has a place of its own";
}

// A settings file may hold any numbers for the stored rectangle: at the ends of int they must neither overflow the
// placement's arithmetic (which the sanitizer build reports) nor put the window off the screen.
TEST_F(CascadeTest, AStoredRectangleAtTheEndsOfIntPlacesTheWindowOnTheScreen)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (!g_pPreferences)
        CPreferences::CreatePreferences(true);
    ASSERT_NE(g_pPreferences, nullptr);
    for (const CRect& stored : {CRect(kMin, kMin, kMax, kMax), CRect(kMax - 1, kMax - 1, kMax, kMax),
             CRect(kMin, kMin, kMin + 1, kMin + 1), CRect(0, 0, kMax, kMax), CRect(kMin, 0, 0, kMax)}) {
        g_pPreferences->GraphWinRect.Set(stored);
        const QString path = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf");
        CWinQNApp::Instance()->OpenFileList({path}, 0);
        QApplication::processEvents();
        const std::vector<CQNDocWnd*> frames = DocumentFrames();
        ASSERT_EQ(frames.size(), 1u);
        const QRect placed = frames.front()->frameGeometry();
        // Its corner on the screen and no larger than it.
        EXPECT_TRUE(
            screen.contains(placed.topLeft()) && placed.width() <= screen.width() && placed.height() <= screen.height())
            << stored.left << "," << stored.top << "," << stored.right << "," << stored.bottom << " placed at "
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        CloseAllDocuments();
        QApplication::processEvents();
    }
}

} // namespace
