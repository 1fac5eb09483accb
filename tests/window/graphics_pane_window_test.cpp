// The graphics pane of a real structure window: a ruler that cannot be made, the window state a ruler toggle
// stores, files dropped on the model, the page setup every window prints with, the resolution a page is drawn at,
// and the failures the window raises.
#include "app/command_line_info.h"
#include "app/main_frame.h"
#include "app/termination_signals.h"
#include "app/win_qn_app.h"
#include "app/win_qn_doc.h"
#include "command_test_support.h"
#include "core/drawing_resolution.h"
#include "core/message.h"
#include "linked_folder_tree.h"
#include "model/guest_insertion.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "poll_while_modal.h"
#include "process_locale.h"
#include "question_answerer.h"
#include "scoped_preferences.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "ui/qn_dialog.h"
#include "ui/sub_edit_list.h"
#include "ui/ui_exceptions.h"
#include "window/graphics_pane.h"
#include "window/notes_pane.h"
#include "window/ruler.h"
#include "window/window_exceptions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

const QString kExamples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");

// Ruler creation fails while it lives.
class FailingRulers {
public:
    FailingRulers() { CRuler::SetCreationFailsForTests(true); }
    ~FailingRulers() { CRuler::SetCreationFailsForTests(false); }
    FailingRulers(const FailingRulers&) = delete;
    FailingRulers& operator=(const FailingRulers&) = delete;
};

// The application counts as closing while it lives.
class AppClosing {
public:
    AppClosing() { CQNDialog::SetAppClosing(true); }
    ~AppClosing() { CQNDialog::SetAppClosing(false); }
    AppClosing(const AppClosing&) = delete;
    AppClosing& operator=(const AppClosing&) = delete;
};

class GraphicsPaneWindowTest : public StructureWindowFixture {
protected:
    // Drags the files over `target` and drops them there, as a drag from a file manager arrives; whether the drop
    // tells its source that it took the files.
    static bool DropFiles(QWidget* target, const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }
    static int PostedCommands(const MessageSpy& spy, uint32_t command)
    {
        int count = 0;
        for (const SpiedMessage& m : spy.Messages(WM_COMMAND))
            count += m.wParam == command && !m.sent ? 1 : 0;
        return count;
    }
    static QSize StoredWindowSize()
    {
        const CRect r = g_pPreferences->GraphWinRect.Get();
        return QSize(r.right - r.left, r.bottom - r.top);
    }
};

// Without its ruler the window is not made: the fatal "cannot open a Graphics window" is reported and no window
// is left showing the document.
TEST_F(GraphicsPaneWindowTest, ARulerThatCannotBeMadeKeepsTheWindowFromOpening)
{
    QuestionAnswerer answers(kAlertFirstButton);
    {
        FailingRulers failing;
        frame_ = OpenExample(QStringLiteral("Rutile.qndf"));
    }
    EXPECT_EQ(frame_, nullptr);
    frame_ = nullptr;
    ASSERT_EQ(answers.headlines.size(), 1) << answers.headlines.join(u'|').toStdString();
    EXPECT_EQ(answers.types.value(0), kExceptionFatal);
    EXPECT_EQ(answers.titles.value(0), "Graphics Window");
    EXPECT_EQ(answers.headlines.value(0), "Unable to open a Graphics window.");
    for (CQNDocWnd* window : DocumentFrames())
        EXPECT_FALSE(window->isVisible() && window->HasActiveDocument());

    // The next window has its ruler again.
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    EXPECT_NE(dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler()), nullptr);
}

// The ruler is nine tenths as high as a list's header row, as the site browser's lists beside it.
TEST_F(GraphicsPaneWindowTest, TheRulerIsNineTenthsOfAListHeaderHigh)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    const QWidget* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->height(), int(0.9 * GetListHeaderHeight()));
}

// The ruler writes its numbers with the point whatever the user's locale: under a comma-decimal locale it draws
// exactly what it draws under the C locale.
TEST_F(GraphicsPaneWindowTest, TheRulersNumbersKeepThePointUnderACommaDecimalLocale)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    auto* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
    ASSERT_NE(ruler, nullptr);
    // In nanometres the major step is a fraction, so the numbers have a decimal place.
    if (ruler->Unit() != CRuler::kUnitNanometre)
        ruler->ToggleUnit();
    ASSERT_LT(ruler->Spacing().majorStep, 1.0f);
    QImage inC;
    {
        ProcessLocale c("C");
        ASSERT_TRUE(c.IsSet());
        inC = ruler->Draw();
    }
    ProcessLocale german("de_DE.UTF-8");
    if (!german.IsSet())
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_TRUE(ruler->Draw() == inC);
}

// The program's screen and drawing resolution while it lives, as start-up sets them from the screen.
class ScreenResolution {
public:
    explicit ScreenResolution(int dpi)
        : screen_(gScreenRes)
        , plot_(gPlotRes)
    {
        gScreenRes = gPlotRes = dpi;
    }
    ~ScreenResolution()
    {
        gScreenRes = screen_;
        gPlotRes = plot_;
    }
    ScreenResolution(const ScreenResolution&) = delete;
    ScreenResolution& operator=(const ScreenResolution&) = delete;

private:
    int screen_;
    int plot_;
};

// The rectangle of the pixels inside `area` that differ from `background`; empty when none do.
QRect InkExtent(const QImage& image, const QRect& area, QRgb background)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The ruler's text is in points at the screen's resolution, as the model's labels are: on a screen of more dots
// per inch its unit label is drawn as much larger, and its picture has the screen's resolution.
TEST_F(GraphicsPaneWindowTest, TheRulersTextIsSizedForTheScreensResolution)
{
    const ScopedPreferences preferences;
    // Counted from the left end, whatever an earlier test chose: the middle's mirrored ticks reach the left end.
    const bool centred = g_pPreferences->DrawCenteredRuler.Get();
    g_pPreferences->DrawCenteredRuler.Set(false);
    std::optional<QRect> at96;
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        const ScreenResolution resolution(dpi);
        StructureRec* structure = OpenStructure(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(structure, nullptr);
        auto* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
        ASSERT_NE(ruler, nullptr);
        if (ruler->Unit() != CRuler::kUnitAngstrom)
            ruler->ToggleUnit();
        // So large a scale that the first tick lies well right of the unit label, which is then all there is at the
        // ruler's left end.
        structure->plotScale = 5000;
        ruler->SetScale();
        ASSERT_GE(ruler->Spacing().majorStep * 5000 / float(ruler->Spacing().subdivisions), 50.0f);
        const QImage picture = ruler->Draw();
        EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, dpi, 0.5);
        const QRect leftEnd(1, 0, 44, picture.height() - 1);
        const QRect ink = InkExtent(picture, leftEnd, picture.pixel(leftEnd.right(), 0));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_LT(ink.bottom(), leftEnd.bottom()) << "the label fits the ruler";
        CloseAllDocuments();
        if (!at96) {
            at96 = ink;
            continue;
        }
        const double grown = dpi / 96.0;
        EXPECT_NEAR(ink.height(), at96->height() * grown, 1.5);
        EXPECT_NEAR(ink.width(), at96->width() * grown, 1.5);
    }
    g_pPreferences->DrawCenteredRuler.Set(centred);
}

// A ruler toggle stores the state of the window the user works in, which need not be the one whose ruler it
// toggled, and stores nothing while the application closes.
TEST_F(GraphicsPaneWindowTest, ARulerToggleStoresTheActiveWindowsStateExceptWhileTheApplicationCloses)
{
    const ScopedPreferences preferences;
    CGraphicsWnd* first = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(first, nullptr);
    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(second, nullptr);
    first->resize(520, 430);
    second->resize(610, 470);
    QApplication::processEvents();
    ASSERT_NE(first->geometry().size(), second->geometry().size());
    second->activateWindow();
    ASSERT_TRUE(WaitFor([second] { return QApplication::activeWindow() == second; }));

    const CRect untouched(1, 2, 3, 4);
    g_pPreferences->GraphWinRect.Set(untouched);
    CGraphicsPane* firstPane = first->GetGraphicsPane();
    const bool shown = firstPane->IsRulerShown();
    firstPane->ToggleRuler();
    EXPECT_NE(firstPane->IsRulerShown(), shown);
    EXPECT_EQ(StoredWindowSize(), second->geometry().size()) << "the active window's size is stored";

    g_pPreferences->GraphWinRect.Set(untouched);
    {
        AppClosing closing;
        firstPane->ToggleRuler();
    }
    EXPECT_EQ(firstPane->IsRulerShown(), shown) << "the ruler itself still follows";
    EXPECT_EQ(g_pPreferences->GraphWinRect.Get(), untouched) << "nothing stored while the application closes";
}

// A drop of several files on the model tells the main frame with its command; one file does not, nor does a drop
// of many files that the user declines, which opens nothing. The drag's source hears whether anything opened.
TEST_F(GraphicsPaneWindowTest, ADropOfSeveralFilesPostsTheMainFramesCommand)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CGraphicsPane* graphics = frame_->GetGraphicsPane();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList many;
    for (int i = 0; i < CWinQNMFDrop::kManyFiles + 1; ++i) {
        const QString path = dir.filePath(QStringLiteral("copy%1.qndf").arg(i));
        ASSERT_TRUE(QFile::copy(kExamples + QStringLiteral("Rutile.qndf"), path));
        many.append(path);
    }
    // A document the type detection takes by its name, which cannot be read.
    const QString broken = dir.filePath(QStringLiteral("broken.qndf"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a structure");
    }
    const struct {
        const char* name;
        QStringList names;
        int answer;
        int posted;
        int questions;
        int opened;
        bool taken;
    } cases[] = {
        {"one file", {kExamples + QStringLiteral("Quartz.qndf")}, kAlertFirstButton, 0, 0, 1, true},
        {"two files", {kExamples + QStringLiteral("Quartz.qndf"), kExamples + QStringLiteral("Benzene.qnmf")},
            kAlertFirstButton, 1, 0, 2, true},
        {"many files declined", many, kAlertSecondButton, 0, 1, 0, false},
        {"a file that does not open", {broken}, kAlertFirstButton, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = DocumentFrames().size();
        QuestionAnswerer answers(c.answer);
        MessageSpy spy;
        EXPECT_EQ(DropFiles(graphics, c.names), c.taken);
        QApplication::processEvents();
        EXPECT_EQ(PostedCommands(spy, CommandIds::kDroppedFiles), c.posted);
        EXPECT_EQ(answers.questions, c.questions);
        EXPECT_EQ(DocumentFrames().size(), before + size_t(c.opened));
    }
}

// A folder dropped on the model, or a link to one, is counted for the question about many files without holding its
// paths, as far as a bound: the question names every file that going on opens, and beyond the bound it says "more
// than" the bound, coming at once however large the folder. Going on opens every file.
TEST_F(GraphicsPaneWindowTest, TheQuestionAboutADroppedFolderNamesNoFewerFilesThanOpen)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CGraphicsPane* graphics = frame_->GetGraphicsPane();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("big"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const int files = CWinQNMFDrop::kManyFiles + 10;
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE(
            QFile::copy(kExamples + QStringLiteral("Rutile.qndf"), folder + QStringLiteral("/f%1.qndf").arg(i)));
    ASSERT_TRUE(QFile::link(folder, dir.filePath(QStringLiteral("shelf"))));
    // A folder of more files than are counted, spread over sub-folders; the question is declined.
    const QString huge = dir.filePath(QStringLiteral("huge"));
    const int hugeFiles = int(CQNCommandLineInfo::kMostFilesCounted) + 2;
    for (int i = 0; i < hugeFiles; ++i) {
        const QString sub = huge + QStringLiteral("/%1").arg(i / 500);
        if (i % 500 == 0) {
            ASSERT_TRUE(QDir().mkpath(sub));
        }
        QFile empty(sub + QStringLiteral("/f%1.qndf").arg(i));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    const QString listed = QStringLiteral("You are about to open %1 files.").arg(files);
    const struct {
        QString dropped;
        int answer;
        QString asked;
    } cases[] = {
        {folder, kAlertSecondButton, listed},
        {dir.filePath(QStringLiteral("shelf")), kAlertFirstButton, listed},
        {huge, kAlertSecondButton,
            QStringLiteral("You are about to open more than %1 files.").arg(CQNCommandLineInfo::kMostFilesCounted)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropped.toStdString());
        const std::vector<CQNDocWnd*> before = DocumentFrames();
        QuestionAnswerer answers(c.answer);
        EXPECT_EQ(DropFiles(graphics, {c.dropped}), c.answer == kAlertFirstButton);
        QApplication::processEvents();
        ASSERT_EQ(answers.questions, 1);
        EXPECT_EQ(answers.headlines.value(0), c.asked);
        const std::vector<CQNDocWnd*> now = DocumentFrames();
        EXPECT_EQ(now.size(), before.size() + (c.answer == kAlertFirstButton ? size_t(files) : 0u));
        for (CQNDocWnd* window : now)
            if (std::find(before.begin(), before.end(), window) == before.end())
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A folder reached through a link inside a dropped folder gives its files as any folder does: each opens, with no
// alert that a folder cannot be opened. A link back up the tree is walked no second time.
TEST_F(GraphicsPaneWindowTest, AFolderLinkedInsideADroppedFolderOpensItsFiles)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString dropped;
    ASSERT_TRUE(MakeFolderWithALinkedFolder(dir.path(), &dropped));
    const std::vector<CQNDocWnd*> before = DocumentFrames();
    QuestionAnswerer answers(kAlertFirstButton);
    EXPECT_TRUE(DropFiles(frame_->GetGraphicsPane(), {dropped}));
    QApplication::processEvents();
    EXPECT_TRUE(answers.headlines.isEmpty()) << answers.headlines.join(u'|').toStdString();
    QStringList titles;
    for (CQNDocWnd* window : DocumentFrames())
        if (std::find(before.begin(), before.end(), window) == before.end())
            titles.append(window->windowTitle());
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Benzene"), QStringLiteral("Calcite"), QStringLiteral("Quartz")}));
}

// A signal to end the program that comes after the user went on past the question about a dropped folder ends the
// walk of every file of the folder: no folder of it is read after the signal, and nothing opens.
TEST_F(GraphicsPaneWindowTest, ASignalToEndTheProgramEndsADroppedFoldersWalk)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each file in a folder of its own, each folder watched for being read.
    const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify, 0);
    const auto closeWatch = qScopeGuard([inotify] { ::close(inotify); });
    for (int i = 0; i < CWinQNMFDrop::kManyFiles + 5; ++i) {
        const QString sub = dir.filePath(QStringLiteral("big/%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(sub));
        ASSERT_TRUE(QFile::copy(kExamples + QStringLiteral("Quartz.qndf"), sub + QStringLiteral("/Quartz.qndf")));
        ASSERT_GE(::inotify_add_watch(inotify, QFile::encodeName(sub).constData(), IN_OPEN), 0);
    }
    // How many times the folders were read since asked last.
    const auto foldersRead = [inotify] {
        int read = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(inotify, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;
                 at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                read += (reinterpret_cast<inotify_event*>(at)->mask & IN_ISDIR) != 0 ? 1 : 0;
        return read;
    };
    const size_t before = DocumentFrames().size();
    QuestionAnswerer answers(kAlertFirstButton);
    int readForTheQuestion = 0;
    {
        const CTerminationSignals termination;
        // The signal comes while the question is open: going on, the walk of the whole folder follows.
        answers.whileShown = [&] {
            readForTheQuestion = foldersRead();
            ASSERT_EQ(::raise(SIGTERM), 0);
        };
        EXPECT_FALSE(DropFiles(frame_->GetGraphicsPane(), {dir.filePath(QStringLiteral("big"))}));
    }
    EXPECT_EQ(answers.questions, 1);
    EXPECT_EQ(readForTheQuestion, CWinQNMFDrop::kManyFiles + 5) << "the question counted every folder";
    EXPECT_EQ(foldersRead(), 0) << "the walk after the question went on past the signal";
    EXPECT_EQ(DocumentFrames().size(), before);
}

// The user closes the structure window whose model took a drop of several files while the first of them opens:
// the series stops there, as Escape stops it, and the window goes.
TEST_F(GraphicsPaneWindowTest, ClosingTheWindowWhoseModelTookADropStopsTheSeries)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    const QPointer<CGraphicsWnd> window(frame_);
    const size_t before = DocumentFrames().size();
    // The click on the close box waits in the queue while the first file opens, as a real one would.
    QTimer::singleShot(0, frame_, [this] { frame_->close(); });
    DropFiles(frame_->GetGraphicsPane(),
        {kExamples + QStringLiteral("Quartz.qndf"), kExamples + QStringLiteral("Benzene.qnmf"),
            kExamples + QStringLiteral("Calcite.qndf")});
    frame_ = nullptr;
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The closed window went and the first file's window came; nothing opened after the close.
    EXPECT_EQ(DocumentFrames().size(), before);
}

// The model of a window that is not the main one takes dropped files as the main window's does, and its drop frame
// runs around the model, not along the desktop's edges (which belong to the main window's own target).
TEST_F(GraphicsPaneWindowTest, AnotherWindowsModelTakesDroppedFilesAndFramesTheModel)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(static_cast<CWnd*>(second), GetThreadMainWindow());
    second->show();
    second->raise();
    QApplication::processEvents();

    const size_t before = DocumentFrames().size();
    DropFiles(second->GetGraphicsPane(), {kExamples + QStringLiteral("Benzene.qnmf")});
    QApplication::processEvents();
    EXPECT_EQ(DocumentFrames().size(), before + 1) << "the drop on the second window's model opened nothing";

    CImagingPane* imaging = second->GetImagingPane();
    ASSERT_NE(imaging, nullptr);
    CGraphicsPaneDrop& drop = second->GetGraphicsPane()->DropTarget();
    drop.ShowDropFeedback(second->GetGraphicsPane(), QPoint(), true);
    QWidget* overlay = imaging->findChild<QWidget*>(QStringLiteral("dropFeedback"));
    ASSERT_NE(overlay, nullptr);
    const QImage drawn = overlay->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull());
    // Inked at the model's own corners: the frame goes around the model.
    EXPECT_NE(qAlpha(drawn.pixel(0, 0)), 0);
    EXPECT_NE(qAlpha(drawn.pixel(drawn.width() - 1, drawn.height() - 1)), 0);
    drop.ShowDropFeedback(second->GetGraphicsPane(), QPoint(), false);
}

// The failures the window raises: each its own text, its family and the reference the alert shows.
TEST(StructureWindowFailures, EachHasItsTextFamilyAndReference)
{
    const struct {
        const char* name;
        std::unique_ptr<CQNException> raised;
        bool graphicsWindowFamily;
        bool mainFamily;
        const char* reference;
        const char* headline;
    } cases[] = {
        {"CQNXGWindow", std::make_unique<CQNXGWindow>(kExceptionFatal, 0, 71), true, false, "5a82:0000:0047",
            "Unable to open a Graphics window."},
        {"CQNXNoToolbar", std::make_unique<CQNXNoToolbar>(kExceptionMessage, 0, 89), false, true, "513e:0000:0059",
            "Unable to create Toolbar."},
        {"CQNXCantSpinImage", std::make_unique<CQNXCantSpinImage>(kExceptionMessage, 0, 82), true, false,
            "5a71:0000:0052", "Unable to continue image rotation."},
        {"CQNXGuestMissingADPs", std::make_unique<CQNXGuestMissingADPs>(kExceptionMessage, 0, 0), true, false,
            "5a81:0000", "The molecule you are placing does not have thermal ellipsoid data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dynamic_cast<CQNXGraphicsWnd*>(c.raised.get()) != nullptr, c.graphicsWindowFamily);
        EXPECT_EQ(dynamic_cast<CQNXMain*>(c.raised.get()) != nullptr, c.mainFamily);
        EXPECT_EQ(c.raised->Reference(), c.reference);
        EXPECT_EQ(c.raised->Headline(), c.headline);
        EXPECT_FALSE(c.raised->Body().isEmpty());
    }
}

// A change of the view's size ends with the model's pane taking the keys, wherever they were.
TEST_F(GraphicsPaneWindowTest, TheModelTakesTheKeysWhenTheViewChangesSize)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    frame_->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame_; }));
    QWidget* notes = frame_->GetNotesPane();
    ASSERT_NE(notes, nullptr);
    notes->setFocus();
    QWidget* inNotes = QApplication::focusWidget();
    ASSERT_TRUE(inNotes && inNotes != frame_->GetImagingPane());
    frame_->resize(frame_->size() + QSize(40, 30));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), frame_->GetImagingPane());
}

} // namespace

// Page Setup belongs to the application: the paper and orientation chosen in one window's Page Setup are the page
// that another window prints on.
TEST_F(GraphicsPaneWindowTest, APageChosenInOneWindowIsThePageAnotherWindowPrintsOn)
{
    // The application's page and the printer of a print without the dialog are as before once the test ends.
    struct Restore {
        CPrinterSetup& setup;
        const CPrinterSetup saved;
        ~Restore()
        {
            setup = saved;
            CGraphicsPane::SetDirectPrinterChoiceForTesting(nullptr);
        }
    };
    CPrinterSetup& setup = CWinQNApp::Instance()->PrinterSetup();
    const Restore restore{setup, setup};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    CGraphicsPane::SetDirectPrinterChoiceForTesting([pdf](QPrinter& printer, const QString&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(150); // quick to draw; the page's size is what counts here
        return true;
    });
    CGraphicsWnd* first = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(first, nullptr);
    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);

    // The user picks A5 and landscape in the first window's Page Setup and presses OK.
    bool chosen = false;
    PollWhileModal([&] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return false;
        auto* paper = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        const int a5 = paper ? paper->findText(QPageSize(QPageSize::A5).name()) : -1;
        if (a5 < 0 || !landscape || !ok) {
            dialog->reject();
            return true;
        }
        paper->setCurrentIndex(a5);
        landscape->click();
        chosen = true;
        ok->click();
        return true;
    });
    // This edition's menus keep Page Setup disabled, so the pane's handler is called as its menu item would.
    first->GetGraphicsPane()->OnFilePageSetup();
    ASSERT_TRUE(chosen) << "the Page Setup dialog offered no A5 paper or no landscape orientation";

    // As a print from the command line reaches the window.
    second->OnCmdMsg(CommandIds::kPrintDirect, CCmdTarget::kCommandCode, nullptr);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the second window printed nothing";
    const QRegularExpressionMatch box
        = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"))
              .match(QString::fromLatin1(file.readAll()));
    ASSERT_TRUE(box.hasMatch());
    const QSizeF a5Landscape = QPageSize(QPageSize::A5).size(QPageSize::Point).transposed();
    EXPECT_NEAR(box.captured(1).toDouble(), a5Landscape.width(), 1.0);
    EXPECT_NEAR(box.captured(2).toDouble(), a5Landscape.height(), 1.0);
}

namespace {

// Sends the pages of prints without the dialog to `pdf` on a printer of `dpi` dots per inch and paper `paper`.
class PrinterOnFile {
public:
    PrinterOnFile(const QString& pdf, int dpi, const QPageLayout& paper)
    {
        CGraphicsPane::SetDirectPrinterChoiceForTesting([pdf, dpi, paper](QPrinter& printer, const QString&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(paper);
            printer.setResolution(dpi);
            return true;
        });
    }
    ~PrinterOnFile() { CGraphicsPane::SetDirectPrinterChoiceForTesting(nullptr); }
    PrinterOnFile(const PrinterOnFile&) = delete;
    PrinterOnFile& operator=(const PrinterOnFile&) = delete;
};

// The size in pixels of the picture a PDF page shows.
QSize PictureSizeIn(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    const QRegularExpressionMatch image
        = QRegularExpression(QStringLiteral("/Subtype\\s*/Image\\s*/Width\\s+(\\d+)\\s*/Height\\s+(\\d+)"))
              .match(QString::fromLatin1(file.readAll()));
    return image.hasMatch() ? QSize(image.captured(1).toInt(), image.captured(2).toInt()) : QSize();
}

} // namespace

// The page is drawn at the printer's resolution, whatever it is; a printer whose page would be a larger bitmap
// than may be made (here a strip of paper 140 inches long at 1200 dpi, where a bitmap is at most 65536 pixels a
// side) gets the highest resolution that can be made, and the log says so.
TEST_F(GraphicsPaneWindowTest, ThePageIsDrawnAtThePrintersResolution)
{
    struct Case {
        int dpi;
        QSizeF inches; // the paper, without margins
        int drawnDpi;
    };
    const Case cases[] = {
        {150, {8, 10}, 150},
        {600, {8, 10}, 600},
        {1200, {0.5, 140}, 65536 / 140},
    };
    CGraphicsWnd* frame = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const QString pdf = dir.filePath(QStringLiteral("page%1.pdf").arg(c.dpi));
        const QPageLayout paper(
            QPageSize(c.inches, QPageSize::Inch), QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch);
        const PrinterOnFile printer(pdf, c.dpi, paper);
        LogCatcher log;
        QuestionAnswerer alerts(kAlertFirstButton);
        frame->OnCmdMsg(CommandIds::kPrintDirect, CCmdTarget::kCommandCode, nullptr);
        EXPECT_TRUE(alerts.headlines.isEmpty()) << alerts.headlines.join(u'\n').toStdString();
        const QSize drawn(qRound(c.inches.width() * c.drawnDpi), qRound(c.inches.height() * c.drawnDpi));
        EXPECT_EQ(PictureSizeIn(pdf), drawn);
        const QString lowered
            = QStringLiteral("printed at %1 dpi, not at the printer's %2 dpi").arg(c.drawnDpi).arg(c.dpi);
        EXPECT_EQ(log.lines.join(u'|').contains(lowered), c.drawnDpi != c.dpi) << log.lines.join(u'|').toStdString();
    }
}

// A print whose page the printer does not start tells the user so, from the print dialog as from the command line.
TEST_F(GraphicsPaneWindowTest, APageThePrinterDoesNotStartIsReported)
{
    CGraphicsWnd* frame = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No file can be made in a folder that does not exist: the printer starts no page.
    const QString nowhere = dir.filePath(QStringLiteral("missing/page.pdf"));
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15));
    const PrinterOnFile printer(nowhere, 150, a4);
    const QString document = frame->GetDocument()->GetPathName();
    ASSERT_FALSE(document.isEmpty());
    for (const uint32_t command : {CommandIds::kPrint, CommandIds::kPrintDirect}) {
        SCOPED_TRACE(command);
        bool dialogShown = false;
        if (command == CommandIds::kPrint)
            PollWhileModal([&] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return false;
                // The user's choice of printer, taken as it is.
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(nowhere);
                dialog->printer()->setResolution(150);
                dialogShown = true;
                dialog->done(QDialog::Accepted);
                return true;
            });
        QuestionAnswerer alerts(kAlertFirstButton);
        frame->OnCmdMsg(command, CCmdTarget::kCommandCode, nullptr);
        EXPECT_EQ(dialogShown, command == CommandIds::kPrint);
        EXPECT_EQ(alerts.headlines, QStringList{QStringLiteral("The page could not be printed.")});
        ASSERT_EQ(alerts.bodies.size(), 1);
        // The dialog's print names the window's document; the print without it, the document the command line named.
        if (command == CommandIds::kPrint) {
            EXPECT_TRUE(alerts.bodies.front().contains(document)) << alerts.bodies.front().toStdString();
        }
        EXPECT_FALSE(QFile::exists(nowhere));
    }
}
