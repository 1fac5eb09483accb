// Many documents opened at once, as from the command line, the Open dialog or fifty hand-overs: their windows cascade
// as single opens do, each wholly on the work area, a new column at the top whenever the next step would leave a part
// of the window off it, and no two in one place.
#include "app/doc_wnd.h"
#include "app/main_frame.h"
#include "app/win_qn_app.h"
#include "core/app_messages.h"
#include "open_example.h"
#include "prefs/preferences.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace {

class CascadeTest : public StructureWindowFixture {
protected:
    // The program always has its preferences; a test run alone makes them here.
    static void EnsurePreferences()
    {
        if (!g_pPreferences)
            CPreferences::CreatePreferences(true);
        ASSERT_NE(g_pPreferences, nullptr);
    }

    // Rutile, in a 400 x 300 window, put in full screen.
    static void OpenRutileInFullScreen(CGraphicsWnd*& full)
    {
        EnsurePreferences();
        g_pPreferences->GraphWinRect.Set(CRect(0, 0, 400, 300));
        full = OpenExample(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(full, nullptr);
        ASSERT_TRUE(ExecuteCommand(full, CWinQNMainFrame::kCmdFullScreen));
        QApplication::processEvents();
        ASSERT_TRUE(full->isFullScreen());
    }
};

TEST_F(CascadeTest, DocumentsOpenedAtOnceCascadeAndStartNewColumnsAtTheTop)
{
    // More windows than one cascade column holds on the offscreen screen's work area.
    const QRect work = GetDesktopRectInset();
    EnsurePreferences();
    gFramePlacement.cascadeColumn = 0;
    gFramePlacement.cascadeRound = 0;
    g_pPreferences->GraphWinRect.Set(CRect(0, 0, 400, 300));
    const int count = 50;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::list<QString> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("Rutile%1.qndf").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf"), path));
        paths.push_back(path);
    }
    CWinQNApp::Instance()->OpenFileList(paths, 0);
    QApplication::processEvents();

    std::vector<CQNDocWnd*> frames = DocumentFrames();
    ASSERT_EQ(int(frames.size()), count);
    std::sort(frames.begin(), frames.end(),
        [](const CQNDocWnd* a, const CQNDocWnd* b) { return a->windowTitle() < b->windowTitle(); });
    const int caption = frames.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    ASSERT_GT(caption, 0);
    std::set<std::pair<int, int>> corners;
    int columns = 1;
    for (int k = 0; k < count; ++k) {
        const QRect placed = frames[k]->frameGeometry();
        const QRect seen = placed.intersected(work);
        const std::string where = frames[k]->windowTitle().toStdString() + " at " + std::to_string(placed.x()) + ","
            + std::to_string(placed.y());
        EXPECT_EQ(seen, placed) << where << ": not wholly on the work area";
        corners.insert({placed.x(), placed.y()});
        if (k == 0) {
            EXPECT_EQ(placed.topLeft(), work.topLeft()) << where;
            continue;
        }
        // Each window a caption height on from the one before, or the next column at the top.
        const QPoint before = frames[k - 1]->frameGeometry().topLeft();
        if (placed.topLeft() == before + QPoint(caption, caption))
            continue;
        ++columns;
        EXPECT_EQ(placed.top(), work.top()) << where;
        EXPECT_EQ(placed.left(), work.left() + (columns - 1) * (caption + 3)) << where;
    }
    EXPECT_EQ(int(corners.size()), count) << "every window has a place of its own";
    EXPECT_GE(columns, 2);
}

// A settings file may hold any numbers for the stored rectangle: at the ends of int they must neither overflow the
// placement's arithmetic (which the sanitizer build reports) nor put the window off the screen.
TEST_F(CascadeTest, AStoredRectangleAtTheEndsOfIntPlacesTheWindowOnTheScreen)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EnsurePreferences();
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

// A window the cascade would leave hanging over the work area's edges goes to the top of the next column instead.
TEST_F(CascadeTest, AWindowThatWouldHangOverTheEdgesGoesToTheNextColumn)
{
    const QRect work = GetDesktopRectInset();
    EnsurePreferences();
    g_pPreferences->GraphWinRect.Set(CRect(0, 0, 400, 300));
    CGraphicsWnd* first = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(first, nullptr);
    const int caption = first->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    ASSERT_GT(caption, 0);
    const QSize size = first->frameGeometry().size();
    // The last recorded position such that the next window would hang over the right and the bottom edges by a few
    // pixels (the window system keeps a window the user moves on the screen, so the position is set here).
    const QPoint origin(work.right() + 1 - size.width() - caption + 4, work.bottom() + 1 - size.height() - caption + 4);
    gFramePlacement.cascadeOrigin = origin;
    gFramePlacement.cascadeColumn = 0;
    gFramePlacement.cascadeRound = 0;

    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->frameGeometry(), QRect(work.topLeft() + QPoint(caption + 3, 0), size));
}

// Windows opened while another window is in full screen cascade from one another, also when the window system gives
// the front back to the window in full screen between them: its corner, the screen's, is no place to cascade from.
TEST_F(CascadeTest, WindowsOpenedWhileAnotherIsInFullScreenCascade)
{
    CGraphicsWnd* full = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRutileInFullScreen(full));
    std::vector<QPoint> corners;
    for (const char* name : {"Calcite.qndf", "Quartz.qndf", "RockSalt.qndf"}) {
        CGraphicsWnd* opened = OpenExample(QString::fromLatin1(name));
        ASSERT_NE(opened, nullptr);
        corners.push_back(opened->frameGeometry().topLeft());
        full->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == full; }));
    }
    ASSERT_TRUE(ExecuteCommand(full, CWinQNMainFrame::kCmdFullScreen));
    QApplication::processEvents();
    EXPECT_NE(corners[0], corners[1]);
    EXPECT_NE(corners[1], corners[2]);
    EXPECT_NE(corners[0], corners[2]);
}

// The window manager framing a new window moves its client area but leaves the frame's corner where it was placed, and
// the end of that move is heard only once the frame has kept still a moment. Documents handed over in quick
// succession (here while another window is in full screen) are placed meanwhile: the late end of the earlier window's
// move must not take the cascade back to that window, or the next one lands on the place of the one opened between.
TEST_F(CascadeTest, TheLateEndOfAFramingMoveLeavesTheCascadeToTheWindowPlacedSince)
{
    CGraphicsWnd* full = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRutileInFullScreen(full));

    CGraphicsWnd* calcite = OpenExample(QStringLiteral("Calcite.qndf"));
    ASSERT_NE(calcite, nullptr);
    QMoveEvent framed(calcite->pos(), calcite->pos());
    QApplication::sendEvent(calcite, &framed);
    ASSERT_EQ(calcite->SystemCommandState(), CGraphicsWnd::kSysCommandMoving);
    CGraphicsWnd* quartz = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(quartz, nullptr);
    ASSERT_TRUE(WaitFor([&] { return calcite->SystemCommandState() == CGraphicsWnd::kSysCommandNone; }));
    CGraphicsWnd* rockSalt = OpenExample(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(rockSalt, nullptr);

    const int caption = quartz->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_EQ(quartz->frameGeometry().topLeft(), calcite->frameGeometry().topLeft() + QPoint(caption, caption));
    EXPECT_EQ(rockSalt->frameGeometry().topLeft(), quartz->frameGeometry().topLeft() + QPoint(caption, caption));
    ASSERT_TRUE(ExecuteCommand(full, CWinQNMainFrame::kCmdFullScreen));
    QApplication::processEvents();
}

// "First" is the window opened while no structure window is the active frame: it opens at the work area's corner
// even while another, hidden, window is open.
TEST_F(CascadeTest, AWindowOpenedWhileNoStructureWindowIsActiveOpensAtTheCorner)
{
    const QRect work = GetDesktopRectInset();
    EnsurePreferences();
    g_pPreferences->GraphWinRect.Set(CRect(0, 0, 400, 300));
    CGraphicsWnd* first = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(first, nullptr);
    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(second, nullptr);
    const int caption = first->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_EQ(second->frameGeometry().topLeft(), first->frameGeometry().topLeft() + QPoint(caption, caption))
        << "opened while the first was active";

    first->hide();
    second->hide();
    QApplication::processEvents();
    CGraphicsWnd* third = OpenExample(QStringLiteral("Calcite.qndf"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->frameGeometry().topLeft(), work.topLeft());
}

// A maximised window is still where the next window cascades from: the end of its sizing and its activation record
// its corner as they do a restored window's.
TEST_F(CascadeTest, AMaximisedWindowRecordsItsCornerAtTheEndOfSizingAndOnActivation)
{
    EnsurePreferences();
    g_pPreferences->GraphWinRect.Set(CRect(0, 0, 400, 300));
    CGraphicsWnd* first = OpenExample(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(first && second);
    first->showMaximized();
    ASSERT_TRUE(WaitFor([&] { return first->isMaximized(); }));
    QApplication::processEvents();
    const QPoint corner = first->frameGeometry().topLeft();
    const QPoint elsewhere = corner + QPoint(123, 45);

    gFramePlacement.cascadeOrigin = elsewhere;
    first->SendMessage(QNMsgExitSizeMove, 0, CGraphicsWnd::kSysCommandMaximising);
    EXPECT_EQ(gFramePlacement.cascadeOrigin, corner) << "at the end of its sizing";

    second->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == second; }));
    gFramePlacement.cascadeOrigin = elsewhere;
    first->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == first; }));
    ASSERT_TRUE(first->isMaximized());
    EXPECT_EQ(gFramePlacement.cascadeOrigin, corner) << "on its activation";
}

} // namespace
