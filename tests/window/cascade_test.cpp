// Many documents opened at once, as from the command line or the Open dialog: their windows cascade as single
// opens do, each wholly on the work area.
#include "app/doc_wnd.h"
#include "app/main_frame.h"
#include "app/win_qn_app.h"
#include "structure_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace
