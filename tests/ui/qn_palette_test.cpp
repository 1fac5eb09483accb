#include "ui/qn_palette.h"

#include "core/app_messages.h"
#include "platform/ipc/runtime_folder.h"
#include "platform/ipc/shared_block.h"
#include "prefs/preferences.h"
#include "ui/ui_exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kNone = INT_MAX;

TEST(PaletteSnap, MovingSnapsToNearbyLinesAndBreaksFreeAfterThreeDistances)
{
    const QRect current(100, 100, 50, 40);
    struct Case {
        const char* what;
        QRect proposed;
        RECT offsets;
        QPoint cursor, last;
        QRect result;
    };
    // The sizing frame stands in at 4 pixels: edges snap within 2, and break free after 6.
    ASSERT_EQ(PaletteSnapDistance(), 2);
    const Case cases[] = {
        {"free", {103, 100, 50, 40}, {kNone, kNone, kNone, kNone}, {13, 0}, {10, 0}, {103, 100, 50, 40}},
        {"left edge within 2", {110, 100, 50, 40}, {-2, kNone, kNone, kNone}, {20, 0}, {10, 0}, {108, 100, 50, 40}},
        {"right edge when the left has none", {110, 100, 50, 40}, {kNone, kNone, 2, kNone}, {20, 0}, {10, 0},
            {112, 100, 50, 40}},
        {"left edge on a line holds against a right line within 2", {110, 100, 50, 40}, {0, kNone, 2, kNone}, {20, 0},
            {10, 0}, {110, 100, 50, 40}},
        {"top edge on a line holds against a bottom line within 2", {100, 110, 50, 40}, {kNone, 0, kNone, -2}, {0, 0},
            {0, 0}, {100, 110, 50, 40}},
        {"too far to snap", {110, 100, 50, 40}, {-3, kNone, kNone, kNone}, {20, 0}, {10, 0}, {110, 100, 50, 40}},
        {"held: pulled back where it is", {102, 100, 50, 40}, {-2, kNone, kNone, kNone}, {14, 0}, {10, 0},
            {100, 100, 50, 40}},
        {"held: travel under 6 stays", {102, 100, 50, 40}, {-2, kNone, kNone, kNone}, {15, 0}, {10, 0},
            {100, 100, 50, 40}},
        {"held: travel of 6 breaks free", {102, 100, 50, 40}, {-2, kNone, kNone, kNone}, {16, 5}, {10, 0},
            {106, 100, 50, 40}},
    };
    for (const Case& c : cases) {
        QPoint last = c.last;
        EXPECT_EQ(SnapPaletteMove(current, c.proposed, c.offsets, c.cursor, last), c.result) << c.what;
        // The remembered pointer follows only the axes on which the palette really moved.
        EXPECT_EQ(last.x(), c.result.left() != current.left() ? c.cursor.x() : c.last.x()) << c.what;
        EXPECT_EQ(last.y(), c.last.y()) << c.what;
    }
}

TEST(PaletteSnap, SizingSnapsEachEdgeOnItsOwn)
{
    const QRect current(100, 100, 50, 40);
    QPoint last(0, 0);
    // Both the right and bottom edges lie within reach of lines; the left one is already on one.
    const QRect sized = SnapPaletteSize(current, QRect(100, 100, 60, 45), {0, kNone, 2, -2}, {10, 5}, last);
    EXPECT_EQ(sized, QRect(100, 100, 62, 43));
    EXPECT_EQ(last, QPoint(10, 5));
    // Pulled back onto the current size, the dragged edge follows the pointer from three distances on.
    last = QPoint(0, 0);
    EXPECT_EQ(SnapPaletteSize(current, QRect(100, 100, 52, 40), {kNone, kNone, -2, kNone}, {5, 0}, last), current);
    EXPECT_EQ(SnapPaletteSize(current, QRect(100, 100, 52, 40), {kNone, kNone, -2, kNone}, {6, 0}, last),
        QRect(100, 100, 56, 40));
}

// A palette that shares 32 bytes: the kind's GUID and a text.
class SharingPalette : public CQNPalette {
public:
    static QByteArray Kind() { return QByteArray::fromHex("00112233445566778899aabbccddeeff"); }
    void SavePrefs() override { }
    qsizetype GetSyncRecordSize() const override { return 32; }
    void FillSyncRecord(QByteArray& record) override
    {
        record.replace(0, 16, Kind());
        record.replace(16, text.size(), text);
    }
    void ApplySyncRecord(const QByteArray& record) override
    {
        if (record.left(16) == Kind()) {
            received = record.mid(16).replace('\0', "");
            heard.append(received);
        }
    }
    QByteArray text;
    QByteArray received;
    QByteArrayList heard; // every record read, in order
};

class SilentPalette : public CQNPalette {
public:
    void SavePrefs() override { }
};

TEST(Palette, APaletteFollowsItsOwnerUnlessPalettesStayOnScreen)
{
    CPreferences::CreatePreferences(true);
    SilentPalette palette;
    CQNPaletteView view(&palette, nullptr);
    ShowPalette(&palette, 1);
    EXPECT_TRUE(view.isVisible());
    palette.SendMessage(QNMsgMainFrameActivate, 0, 0);
    EXPECT_FALSE(view.isVisible());
    palette.SendMessage(QNMsgMainFrameActivate, 0, 1);
    EXPECT_TRUE(view.isVisible());
    g_pPreferences->DontHidePalettes.Set(true);
    palette.SendMessage(QNMsgMainFrameActivate, 0, 0);
    EXPECT_TRUE(view.isVisible());
    ShowPalette(&palette, 2); // closed by the user: stays hidden
    EXPECT_FALSE(view.isVisible());
    palette.SendMessage(QNMsgMainFrameActivate, 0, 1);
    EXPECT_FALSE(view.isVisible());
    palette.SendMessage(QNMsgMainFrameActivate, 0, 0);
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(palette.OnOK()); // Enter applies and never closes
    ShowPalette(&palette, 1);
    EXPECT_TRUE(view.isVisible());
    view.close();
    EXPECT_FALSE(palette.IsVisible());
    g_pPreferences->DontHidePalettes.Set(false);
}

TEST(PalettePlacement, NewPalettesAreCentredOrKeptOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QRect main(100, 100, 600, 400);
    const QRect mainAtTop(0, 0, 600, 100);
    const QSize own(200, 100);
    // With the window manager's frame (a title bar 20 pixels high) the frame goes onto the screen too: the title bar
    // by which the user moves the window is never above the screen's top.
    const QMargins none;
    const QMargins frame(1, 20, 1, 5);
    const struct {
        const char* what;
        QRect placement;
        bool fixedSize;
        QRect mainWindow;
        QMargins frame;
        QRect result;
    } cases[] = {
        {"no placement: centred on the main window", {}, false, main, none, {300, 250, 200, 100}},
        {"stored placement", {50, 60, 300, 250}, false, main, none, {50, 60, 300, 250}},
        {"fixed size keeps its own size", {50, 60, 300, 250}, true, main, none, {50, 60, 200, 100}},
        {"past the right and bottom edges", {900, 750, 300, 250}, false, main, none, {700, 550, 300, 250}},
        {"above and left of the screen", {-50, -20, 300, 250}, false, main, none, {0, 0, 300, 250}},
        {"larger than the screen: its top-left corner shows", {-10, 5, 1200, 900}, false, main, none,
            {0, 0, 1200, 900}},
        {"framed, no placement: centred on the main window", {}, false, main, frame, {300, 250, 200, 100}},
        {"framed, centred on a main window at the top: moved down by its title bar", {}, false, mainAtTop, frame,
            {200, 20, 200, 100}},
        {"framed, above and left of the screen", {-50, -20, 300, 250}, false, main, frame, {1, 20, 300, 250}},
        {"framed, past the right and bottom edges", {900, 750, 300, 250}, false, main, frame, {699, 545, 300, 250}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePaletteWindow(c.placement, own, c.fixedSize, c.mainWindow, screen, c.frame), c.result) << c.what;
}

class BatchDocWnd : public CWnd {
public:
    BatchDocWnd() { CreateWindowHandle(nullptr); }
    bool IsDocWnd() const override { return true; }
};

CWnd* gBatchTarget = nullptr;

class RecordingPalette : public CQNPalette {
public:
    void SavePrefs() override { }
    void RefreshTarget() override
    {
        ++refreshed;
        CQNPalette::RefreshTarget();
    }
    void UpdateApplyButton(bool fromDocument) override
    {
        modifiedHeard += fromDocument ? 1 : 0;
        CQNPalette::UpdateApplyButton(fromDocument);
    }
    int refreshed = 0;
    int modifiedHeard = 0;
};

TEST(Palette, ADocumentOrABatchOfThemIsHeardOnceAtItsEnd)
{
    CQNDialog::SetDocWndFinder([](CWnd*) { return gBatchTarget; });
    auto first = std::make_unique<BatchDocWnd>();
    BatchDocWnd second;
    gBatchTarget = first.get();
    RecordingPalette palette;
    ShowPalette(&palette, 1);
    ASSERT_EQ(palette.Target(), first.get());

    // One document: no batch, and the palette looks at its window when the reading is over.
    palette.SendMessage(QNMsgReadDocumentBegin, 0, 1);
    EXPECT_FALSE(palette.InDocumentBatch());
    const int beforeSingle = palette.modifiedHeard;
    palette.SendMessage(QNMsgReadDocumentEnd, 0, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(palette.modifiedHeard, beforeSingle + 1) << "after a single document";

    palette.SendMessage(QNMsgReadDocumentBegin, 0, 3);
    EXPECT_TRUE(palette.InDocumentBatch());
    const int before = palette.refreshed;
    // During the batch the palette hears nothing but its window closing: that window it lets go of at once (it is
    // deleted before the batch ends), but it looks for the next one only after the batch.
    palette.SendMessage(QNMsgDocWndActive, 0, reinterpret_cast<LPARAM>(second.GetSafeHwnd()));
    EXPECT_EQ(palette.Target(), first.get());
    const HWND firstHandle = first->GetSafeHwnd();
    palette.SendMessage(QNMsgDocWndClosed, 0, reinterpret_cast<LPARAM>(firstHandle));
    EXPECT_EQ(palette.Target(), nullptr);
    first.reset();
    EXPECT_EQ(palette.refreshed, before);

    gBatchTarget = &second;
    palette.SendMessage(QNMsgReadDocumentEnd, 0, 3);
    EXPECT_FALSE(palette.InDocumentBatch());
    EXPECT_EQ(palette.Target(), &second) << "the closed window was let go and the palette found the new one";
    const int heard = palette.modifiedHeard;
    QCoreApplication::processEvents();
    EXPECT_EQ(palette.modifiedHeard, heard + 1) << "the palette looks at its window once after the batch";
    CQNDialog::SetDocWndFinder(nullptr);
    gBatchTarget = nullptr;
}

// Each test gets a private runtime folder of its own, shared with the processes it starts.
class PaletteSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }

    QTemporaryDir folder_;
    QByteArray saved_;
};

// A palette that counts what its close handlers store and share.
class StoringPalette : public CQNPalette {
public:
    void SavePrefs() override { ++saved; }
    qsizetype GetSyncRecordSize() const override { return 32; }
    void FillSyncRecord(QByteArray&) override { ++shared; }
    void RefreshTarget() override
    {
        ++refreshed;
        CQNPalette::RefreshTarget();
    }
    int saved = 0;
    int shared = 0;
    int refreshed = 0;
};

// While the program ends, a palette's close, its owner hiding and its window closing store and share nothing
// and look for no new window: they are the ending, not the user's doing. Before the ending they do.
TEST_F(PaletteSyncTest, WhileTheProgramEndsClosingStoresNothing)
{
    CQNDialog::SetDocWndFinder([](CWnd*) { return gBatchTarget; });
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "ending" : "running");
        auto window = std::make_unique<BatchDocWnd>();
        gBatchTarget = window.get();
        StoringPalette palette;
        CQNPaletteView view(&palette, nullptr);
        ShowPalette(&palette, 1);
        ASSERT_EQ(palette.Target(), window.get());
        palette.saved = palette.shared = palette.refreshed = 0;
        CQNDialog::SetAppClosing(closing);

        palette.ShowWithOwner(false);
        EXPECT_EQ(palette.shared, closing ? 0 : 1) << "owner hidden";
        palette.ShowWithOwner(true);
        palette.shared = 0;
        view.close();
        EXPECT_EQ(palette.saved, closing ? 0 : 1) << "closed";
        EXPECT_EQ(palette.shared, closing ? 0 : 1) << "closed";
        EXPECT_FALSE(palette.IsVisible());
        gBatchTarget = nullptr; // a closing window is no document window to find
        palette.SendMessage(QNMsgDocWndClosed, 0, reinterpret_cast<LPARAM>(window->GetSafeHwnd()));
        EXPECT_EQ(palette.Target(), nullptr);
        EXPECT_EQ(palette.refreshed, closing ? 0 : 1) << "its window closed";
        CQNDialog::SetAppClosing(false);
    }
    CQNDialog::SetDocWndFinder(nullptr);
    gBatchTarget = nullptr;
}

// Alt+F4 in a palette is the close of the window it works on, which the palette does not survive as a hidden
// window: the palette stays as it was and the window closes.
TEST(Palette, AltF4InAPaletteClosesTheWindowItWorksOn)
{
    class DocWindow : public QWidget, public CWnd {
    public:
        DocWindow() { CreateWindowHandle(nullptr); }
        bool IsDocWnd() const override { return true; }
    };
    DocWindow window;
    window.show();
    gBatchTarget = &window;
    CQNDialog::SetDocWndFinder([](CWnd*) { return gBatchTarget; });
    SilentPalette palette;
    CQNPaletteView view(&palette, &window);
    ShowPalette(&palette, 1);
    ASSERT_EQ(palette.Target(), &window);
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QCoreApplication::sendEvent(&view, &altF4);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible()) << "the window closed";
    EXPECT_TRUE(palette.IsVisible()) << "the palette was not closed as by its close box";
    CQNDialog::SetDocWndFinder(nullptr);
    gBatchTarget = nullptr;
}

TEST(Palette, APaletteThatCannotMakeItsWindowSaysSo)
{
    class Unmakeable : public CQNPalette {
    public:
        void SavePrefs() override { }
        bool OnInitDialog(CWnd*) override { return false; }
    };
    Unmakeable palette;
    EXPECT_THROW(ShowPalette(&palette, 1), CQNXNoDialog);
}

// Whatever fails once a palette's window is being made (the window itself, or a step of showing it), the window
// goes, and the palette with it; the failure passes on.
TEST(Palette, APaletteThatFailsToShowLosesItsWindow)
{
    class Failing : public CQNPalette {
    public:
        explicit Failing(bool canMake)
            : canMake_(canMake)
        {
        }
        bool OnInitDialog(CWnd* parent) override { return canMake_ && CQNPalette::OnInitDialog(parent); }
        void SavePrefs() override { throw CQNXNoDialog(kExceptionMessage, 0, 1); }

    private:
        bool canMake_;
    };
    // The window owns its palette, as the program's palette windows do: the palette goes after the window.
    struct Holder {
        std::unique_ptr<CQNPalette> held;
    };
    class OwningView : private Holder, public CQNPaletteView {
    public:
        explicit OwningView(std::unique_ptr<CQNPalette> palette)
            : Holder{std::move(palette)}
            , CQNPaletteView(held.get(), nullptr)
        {
        }
        ~OwningView() override { *gone = true; }
        bool* gone = nullptr;
    };
    for (const bool canMake : {false, true}) {
        SCOPED_TRACE(canMake ? "the palette's preferences cannot be stored" : "the window cannot be made");
        auto owned = std::make_unique<Failing>(canMake);
        CQNPalette* palette = owned.get();
        bool gone = false;
        QPointer<OwningView> view = new OwningView(std::move(owned));
        view->gone = &gone;
        EXPECT_THROW(ShowPalette(palette, 1), CQNXNoDialog);
        ASSERT_FALSE(view.isNull()) << "the window goes from the event loop";
        EXPECT_FALSE(view->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view.isNull());
        EXPECT_TRUE(gone);
    }
}

// A new palette's window is enabled once made; and each palette is itself, with an identity of its own.
// A palette that applies each change made with Ctrl held, when it says so.
class CtrlApplyPalette : public CQNPalette {
public:
    void SavePrefs() override { }
    bool ApplyToDocument() override
    {
        ++applied;
        return CQNPalette::ApplyToDocument();
    }
    void SetApplyAtOnce(bool on) { applyAtOnce_ = on; }
    int applied = 0;
};

TEST(Palette, AChangeIsAppliedAtOnceWhileCtrlIsHeldWhenThePaletteAsks)
{
    QWidget keys;
    keys.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keys));
    const struct {
        bool atOnce;
        bool ctrl;
        int applied;
    } cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "apply at once " << c.atOnce << ", Ctrl " << c.ctrl);
        CtrlApplyPalette palette;
        palette.OnInitDialog();
        palette.SetApplyAtOnce(c.atOnce);
        if (c.ctrl)
            QTest::keyPress(keys.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        ASSERT_EQ(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier), c.ctrl);
        palette.EnableApply(true, false);
        EXPECT_EQ(palette.applied, c.applied);
        EXPECT_EQ(palette.PendingChanges(), c.applied == 0) << "what is applied is no longer pending";
        if (c.ctrl)
            QTest::keyRelease(keys.windowHandle(), Qt::Key_Control, Qt::NoModifier);
    }
}

// Run modally, a palette shows nothing and answers IDABORT.
TEST(Palette, APaletteRunModallyShowsNothingAndAborts)
{
    SilentPalette palette;
    CQNPaletteView view(&palette, nullptr);
    bool shown = false;
    // Should the dialog run, this ends it (as rejected) once it shows.
    QTimer::singleShot(0, &view, [&] {
        shown = shown || view.isVisible();
        view.reject();
    });
    EXPECT_EQ(view.exec(), 3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(view.isVisible());
}

TEST(Palette, ANewPalettesWindowIsEnabledAndThePaletteHasItsOwnIdentity)
{
    SilentPalette palette;
    CQNPaletteView view(&palette, nullptr);
    view.setEnabled(false);
    ShowPalette(&palette, 1);
    EXPECT_TRUE(view.isEnabled());

    SilentPalette other;
    EXPECT_FALSE(palette.Identity().IsNil());
    EXPECT_FALSE(other.Identity().IsNil());
    EXPECT_FALSE(palette.Identity() == other.Identity());
    view.close();
}

TEST_F(PaletteSyncTest, OnlyARecordOfTheRightSizeOwnedByTheUserIsRead)
{
    SilentPalette silent;
    EXPECT_FALSE(silent.WriteSyncState()); // nothing to share: no block
    EXPECT_FALSE(QFile::exists(PrivateRuntimeFolder() + "/" + CQNPalette::SyncName()));

    SharingPalette writer;
    writer.text = "same process";
    ASSERT_TRUE(writer.WriteSyncState());
    EXPECT_EQ(SharedBlock::Read(CQNPalette::SyncName(), 32).size(), 32);
    EXPECT_TRUE(SharedBlock::Read(CQNPalette::SyncName(), 31).isEmpty());

    // A block that is a link is refused, whatever it points at.
    const QString block = PrivateRuntimeFolder() + "/" + CQNPalette::SyncName();
    QFile::rename(block, block + ".real");
    QFile::link(block + ".real", block);
    writer.received.clear();
    writer.OnPaletteSync();
    EXPECT_TRUE(writer.received.isEmpty());
}

// The record goes with the last palette of the process that wrote it, unless another instance listens for it: left
// behind it would keep what a palette showed (a help page's path) in the runtime folder after the run.
TEST_F(PaletteSyncTest, TheRecordGoesWithTheLastPaletteUnlessAnotherInstanceListens)
{
    const QString block = PrivateRuntimeFolder() + "/" + CQNPalette::SyncName();
    for (const bool otherListens : {false, true}) {
        SCOPED_TRACE(otherListens ? "another instance listens" : "none listens");
        const QString marker = PrivateRuntimeFolder() + "/" + CQNPalette::SyncName() + "-1.peer";
        {
            SharingPalette writer;
            writer.text = "a page";
            ASSERT_TRUE(writer.WriteSyncState());
            EXPECT_TRUE(QFile::exists(block));
            // Another instance that listens leaves its marker (after the write, whose wake-up would find this one
            // without a socket and take it for gone).
            if (otherListens) {
                QFile file(marker);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        EXPECT_EQ(QFile::exists(block), otherListens);
        QFile::remove(marker);
        QFile::remove(block);
    }
}

TEST_F(PaletteSyncTest, ARecordReachesAPaletteInAnotherProcess)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMENIC_PALETTE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PaletteSyncChild.ReceivesARecord")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("ready") && clock.elapsed() < 20000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(500);
        output += child.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("ready")) << output.toStdString();

    SharingPalette writer;
    writer.text = "from the first";
    ASSERT_TRUE(writer.WriteSyncState());
    // The child answers with a record of its own. The wake-up of our own write, had it been heard, comes
    // before that answer: the first record this palette reads must be the child's.
    clock.restart();
    while (writer.heard.isEmpty() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    ASSERT_TRUE(child.waitForFinished(20000));
    output += child.readAllStandardOutput();
    EXPECT_TRUE(output.contains("got from the first")) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(writer.heard, QByteArrayList{"from the second"}) << "a palette does not hear its own process";
}

// The other side of the test above; it runs only when started by it.
TEST(PaletteSyncChild, ReceivesARecord)
{
    if (qgetenv("LUMENIC_PALETTE_CHILD").isEmpty())
        GTEST_SKIP() << "started by PaletteSyncTest only";
    SharingPalette reader;
    std::printf("ready\n");
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    while (reader.received.isEmpty() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    std::printf("got %s\n", reader.received.constData());
    std::fflush(stdout);
    EXPECT_FALSE(reader.received.isEmpty());
    SharingPalette answer;
    answer.text = "from the second";
    EXPECT_TRUE(answer.WriteSyncState());
}

} // namespace
