// The sidebar of a structure window with real documents: the site browser's rows, groups, sorting and the
// messages its check boxes send; the info pane's suspension while documents are read; the notes pane's
// loading, saving and dropped files.
#include "../ui/tall_notes.h"
#include "app/doc_template.h"
#include "app/help_viewer.h"
#include "app/main_frame.h"
#include "app/termination_signals.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/data_path.h"
#include "core/message.h"
#include "core/stderr_capture.h"
#include "core/system_colours.h"
#include "model/structure_rec.h"
#include "open_example.h"
#include "platform/command_names.h"
#include "platform/messages/window.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "process_locale.h"
#include "scoped_preferences.h"
#include "support/wait_for.h"
#include "ui/qn_dialog.h"
#include "ui/qn_rich_edit.h"
#include "ui/splitter_wnd.h"
#include "window/atoms_list.h"
#include "window/face_name.h"
#include "window/font_dialog_seam.h"
#include "window/frame_command_groups.h"
#include "window/graphics_wnd.h"
#include "window/info_pane.h"
#include "window/notes_pane.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct SentRec {
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    AtomColourChangeRec change; // what a colour or radius change carried
};
std::vector<SentRec> gSent;
WNDPROC gPrevious = nullptr;
// The browser whose busy flag is noted as each generation request reaches the window, and what it was.
const CAtomsList* gBusyWatched = nullptr;
std::vector<bool> gBusyDuring;

// Records what the site browser announces to the window it works on, then lets the window handle it.
LRESULT RecordingProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    for (const uint32_t generation : {QNMsgDoConvertColoursToGreyscale, QNMsgDoGenSiteLabels, QNMsgDoGenElementColours,
             QNMsgDoGenSiteColors, QNMsgDoSetSitesToDefault, QNMsgDoGenCoordColours})
        if (message == generation && gBusyWatched)
            gBusyDuring.push_back(gBusyWatched->IsBusy());
    if (message == QNMsgShowHideAtom || message == QNMsgShowHideLabel || message == QNMsgAtomColorChanged
        || message == QNMsgAtomRadiusChanged) {
        AtomColourChangeRec change;
        if ((message == QNMsgAtomColorChanged || message == QNMsgAtomRadiusChanged) && lParam)
            change = *reinterpret_cast<const AtomColourChangeRec*>(lParam);
        gSent.push_back({message, wParam, lParam, change});
    }
    return CallWindowProc(gPrevious, window, message, wParam, lParam);
}

// A command state that remembers what its handler enabled it to, if anything.
class EnableProbe : public CCmdUI {
public:
    using CCmdUI::CCmdUI;
    void Enable(bool on) override
    {
        enabled = on;
        CCmdUI::Enable(on);
    }
    std::optional<bool> enabled;
};

class SidebarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseAllDocuments();
        gSent.clear();
        // A window stores its panes as it shows them: one an earlier test squeezed or closed would open the next
        // window without its sidebar or notes.
        if (g_pPreferences)
            g_pPreferences->SetDefaults();
    }
    void TearDown() override
    {
        if (hooked_ && IsWindow(hooked_))
            SetWindowProc(hooked_, gPrevious);
        CloseAllDocuments();
    }

    static CGraphicsWnd* Open(const QString& example) { return OpenExample(example); }

    // Messages addressed to the window the site browser works on are recorded from here on.
    void HookTargetWindow()
    {
        CWnd* main = GetThreadMainWindow();
        ASSERT_NE(main, nullptr);
        hooked_ = main->GetSafeHwnd();
        gPrevious = SetWindowProc(hooked_, RecordingProc);
    }

    static QStringList Rows(CInfoPane* pane)
    {
        QStringList rows;
        for (int row = 0; row < pane->ListCtrl()->GetItemCount(); ++row)
            rows << pane->ListCtrl()->SiteCellText(row);
        return rows;
    }

    static int Site(const StructureRec* s, const QString& label)
    {
        for (int i = 0; i < s->numSites; ++i)
            if (s->sites[i].label.GetText() == label)
                return i;
        return -1;
    }

    // Rutile with its titanium site and atom type turned into a second oxygen: one group of two sites and two
    // atom types of the same element.
    static void MergeIntoOxygen(StructureRec* s)
    {
        const int ti = Site(s, QStringLiteral("Ti1"));
        const int o = Site(s, QStringLiteral("O1"));
        ASSERT_GE(ti, 0);
        ASSERT_GE(o, 0);
        ASSERT_NE(s->sites[ti].sphere, s->sites[o].sphere);
        s->sites[ti].elements[0] = s->sites[o].elements[0];
        s->spheres[s->sites[ti].sphere].element = s->sites[o].elements[0];
    }

    HWND hooked_ = nullptr;
};

TEST_F(SidebarTest, SitesAreGroupedByElementFlatOrCollapsed)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CInfoPane* pane = frame->GetInfoPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(frame->IsSidebarShown());
    EXPECT_EQ(Rows(pane), QStringList({"O", "O1", "Ti", "Ti1"}));

    CAtomsList* model = pane->AtomsList();
    model->OnCommand(kCmdCollapseAll);
    EXPECT_EQ(Rows(pane), QStringList({"O", "Ti"}));
    model->OnCommand(kCmdShowFlat);
    EXPECT_TRUE(model->IsFlatView());
    EXPECT_EQ(Rows(pane), QStringList({"O1", "Ti1"}));
    model->OnCommand(kCmdShowElements);
    model->OnCommand(kCmdExpandAll);

    // A group whose element has two atom types is marked; an element left without sites takes no row.
    MergeIntoOxygen(frame->GetStructure());
    model->Rebuild(true);
    EXPECT_EQ(Rows(pane), QStringList({"O*", "O1", "Ti1"}));
}

// While the program ends the browser numbers no rows again; once the ending is called off (a window refused to
// close) its rows follow again.
TEST_F(SidebarTest, RowsAreNotRebuiltWhileTheProgramEnds)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CInfoPane* pane = frame->GetInfoPane();
    CAtomsList* model = pane->AtomsList();
    const QStringList all{"O", "O1", "Ti", "Ti1"};
    ASSERT_EQ(Rows(pane), all);
    {
        CQNDialog::SetAppClosing(true);
        const auto ending = qScopeGuard([] { CQNDialog::SetAppClosing(false); });
        model->OnCommand(kCmdCollapseAll);
        EXPECT_EQ(pane->ListCtrl()->GetItemCount(), int(all.size()));
    }
    model->Rebuild(false);
    EXPECT_EQ(Rows(pane), QStringList({"O", "Ti"}));
}

TEST_F(SidebarTest, AWindowWithoutStructureListsNothing)
{
    std::unique_ptr<CGraphicsWnd> frame(CGraphicsWnd::CreateFrame(nullptr));
    ASSERT_NE(frame, nullptr);
    CInfoPane* pane = frame->GetInfoPane();
    ASSERT_NE(pane, nullptr);
    pane->AtomsList()->Rebuild(true);
    EXPECT_EQ(pane->ListCtrl()->GetItemCount(), 0);
    EXPECT_EQ(pane->AtomsList()->FindEntry(0), nullptr);
}

// A click on a group's mixed Vis box shows every site of the group with one message for the whole element.
TEST_F(SidebarTest, AMixedGroupClickedVisibleSendsOneGroupMessage)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    StructureRec* s = frame->GetStructure();
    MergeIntoOxygen(s);
    s->sites[Site(s, QStringLiteral("Ti1"))].visible = 0;
    CInfoPane* pane = frame->GetInfoPane();
    pane->AtomsList()->Rebuild(true);
    CInfoListCtrl* list = pane->ListCtrl();
    int state = 0;
    list->CellValue(0, 3, false, &state);
    EXPECT_EQ(state, int(kAtomStateMixed));
    HookTargetWindow();

    QRect box;
    list->GetCellControlRect(3, list->CellRect(0, 3), &box);
    list->OnLButtonDown(box.center(), Qt::NoModifier);
    list->OnLButtonUp(box.center(), Qt::NoModifier);

    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].message, uint32_t(QNMsgShowHideAtom));
    EXPECT_EQ(gSent[0].lParam, -1);
    EXPECT_EQ(gSent[0].wParam, (WPARAM(1) << 16) | s->sites[0].elements[0].Code());
    const auto* group = static_cast<const CAtomInfoElmt*>(pane->AtomsList()->FindEntry(0));
    EXPECT_EQ(group->visState, kAtomStateOn);
    for (const CAtomInfoSite& entry : group->entries)
        EXPECT_EQ(entry.visState, kAtomStateOn);
    // The window answered: the hidden site is shown again, so the boxes read back what they show.
    EXPECT_EQ(s->sites[Site(s, QStringLiteral("Ti1"))].visible, 1);
}

// A single site's label box and a radius outside the accepted range.
TEST_F(SidebarTest, SiteEditsAnnounceTheSiteAndBadRadiiAreRefused)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CInfoPane* pane = frame->GetInfoPane();
    CInfoListCtrl* list = pane->ListCtrl();
    HookTargetWindow();
    int labelled = 1;
    list->CellValue(1, 4, true, &labelled);
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].message, uint32_t(QNMsgShowHideLabel));
    EXPECT_EQ(gSent[0].lParam, pane->AtomsList()->FindEntry(1)->site);
    EXPECT_EQ(gSent[0].wParam, WPARAM(1) << 16);

    QString radius = QStringLiteral("250");
    list->CellText(1, 5, true, radius);
    EXPECT_EQ(gSent.size(), 1u);
    radius = QStringLiteral("0.75");
    list->CellText(1, 5, true, radius);
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[1].message, uint32_t(QNMsgAtomRadiusChanged));
}

// The browser's requests to generate labels and colours go out under its busy flag, as its edits do: what the
// window changes in answer is the browser's own doing.
TEST_F(SidebarTest, GenerationRequestsGoOutWhileTheBrowserIsBusy)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CAtomsList* model = frame->GetInfoPane()->AtomsList();
    ASSERT_NE(model, nullptr);
    HookTargetWindow();
    gBusyWatched = model;
    gBusyDuring.clear();
    const auto unwatch = qScopeGuard([] { gBusyWatched = nullptr; });
    for (const uint32_t id : {kCmdGreyscaleColours, kCmdGenSiteLabels, kCmdGenElementColours, kCmdGenSiteColours,
             kCmdSetSitesToDefault, kCmdGenCoordColours})
        ASSERT_TRUE(model->OnCommand(id)) << id;
    EXPECT_EQ(gBusyDuring, std::vector<bool>(6, true));
    EXPECT_FALSE(model->IsBusy());
}

// With two documents open, a generation asked of the first window's browser acts on the first structure, not on the
// structure of the window in front.
TEST_F(SidebarTest, AGenerationRequestActsOnTheBrowsersOwnWindow)
{
    CGraphicsWnd* first = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(first, nullptr);
    CGraphicsWnd* second = Open(QStringLiteral("Calcite.qndf"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    const auto colours = [](const CGraphicsWnd* frame) {
        std::vector<uint32_t> values;
        const StructureRec* s = frame->GetStructure();
        for (int i = 0; s && i < s->numSpheres; ++i)
            values.push_back(s->spheres[i].color.GetValue());
        return values;
    };
    const auto isGrey = [](uint32_t argb) { return qRed(argb) == qGreen(argb) && qGreen(argb) == qBlue(argb); };
    const std::vector<uint32_t> firstBefore = colours(first);
    const std::vector<uint32_t> secondBefore = colours(second);
    ASSERT_FALSE(std::all_of(firstBefore.begin(), firstBefore.end(), isGrey));
    ASSERT_FALSE(std::all_of(secondBefore.begin(), secondBefore.end(), isGrey));

    ASSERT_TRUE(first->GetInfoPane()->AtomsList()->OnCommand(kCmdGreyscaleColours));

    const std::vector<uint32_t> firstAfter = colours(first);
    EXPECT_TRUE(std::all_of(firstAfter.begin(), firstAfter.end(), isGrey));
    EXPECT_EQ(colours(second), secondBefore);
}

// The rules above and below a group row are a shade (x 0.8) of the list's background, not of the row's own darker
// background.
TEST_F(SidebarTest, GroupRowsAreRuledInAShadeOfTheListBackground)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CInfoPane* pane = frame->GetInfoPane();
    int group = -1;
    for (int row = 0; row < pane->ListCtrl()->GetItemCount() && group < 0; ++row)
        if (pane->AtomsList()->FindEntry(row)->IsGroup())
            group = row;
    ASSERT_GE(group, 0) << "the browser starts grouped by element";
    const COLORREF window = GetThemeSysColor(nullptr, kColorWindow);
    const auto shade = [](COLORREF colour, int shift) { return int(int((colour >> shift) & 0xFF) * 0.8f); };
    const QRgb rule = qRgb(shade(window, 0), shade(window, 8), shade(window, 16));
    QImage image(60, 20, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        pane->ListCtrl()->DrawCell(painter, group, 5, QRect(0, 0, 60, 20));
    }
    EXPECT_EQ(image.pixel(10, 0), rule);
    EXPECT_EQ(image.pixel(10, 19), rule);
}

// A radius typed into the browser is read with the point whatever the user's locale says: under a comma-decimal
// locale "0.75" is three quarters of an Angstrom, and "0,75" reads as 0, which is refused.
TEST_F(SidebarTest, ATypedRadiusIsReadWithThePointUnderACommaDecimalLocale)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CInfoListCtrl* list = frame->GetInfoPane()->ListCtrl();
    HookTargetWindow();
    ProcessLocale german("de_DE.UTF-8");
    if (!german.IsSet())
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const struct {
        const char* typed;
        bool sent;
        float radius;
    } cases[] = {{"0.75", true, 0.75f}, {" 1.5 \u00C5", true, 1.5f}, {"0,75", false, 0}};
    for (const auto& c : cases) {
        gSent.clear();
        QString text = QString::fromUtf8(c.typed);
        list->CellText(1, 5, true, text);
        ASSERT_EQ(gSent.size(), c.sent ? 1u : 0u) << c.typed;
        if (!c.sent)
            continue;
        EXPECT_EQ(gSent[0].message, uint32_t(QNMsgAtomRadiusChanged));
        float radius = 0;
        std::memcpy(&radius, &gSent[0].change.value, sizeof radius);
        EXPECT_FLOAT_EQ(radius, c.radius) << c.typed;
    }
}

// The browser's help command opens the browser's own page of the help, and is always available.
TEST_F(SidebarTest, TheHelpCommandOpensTheSiteBrowsersPage)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ASSERT_TRUE(QFile::link(
        QStringLiteral(LUMENIC_SOURCE_DIR "/resources/help"), program.filePath(QStringLiteral("Lumenic Help"))));
    DataFolders folders;
    folders.program = program.path();
    DataFolders::SetCurrentForTesting(&folders);
    delete CQNHelpViewer::Instance();
    const auto restore = qScopeGuard([] {
        delete CQNHelpViewer::Instance();
        DataFolders::SetCurrentForTesting(nullptr);
    });

    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CAtomsList* model = frame->GetInfoPane()->AtomsList();
    ASSERT_NE(model, nullptr);
    EnableProbe state(kCmdAtomsListHelp);
    EXPECT_TRUE(model->OnUpdateCommand(&state));
    EXPECT_EQ(state.enabled, std::optional<bool>(true));

    EXPECT_TRUE(model->OnCommand(kCmdAtomsListHelp));
    ASSERT_TRUE(WaitFor([] { return CQNHelpViewer::Instance() && CQNHelpViewer::Instance()->isVisible(); }));
    CQNHelpViewer* viewer = CQNHelpViewer::Instance();
    const QDir help(viewer->Navigator().HelpFolder());
    EXPECT_TRUE(WaitFor([&] {
        return help.relativeFilePath(QUrl(viewer->CurrentUrl()).toLocalFile())
            == QStringLiteral("pages/SiteBrowser.html");
    })) << viewer->CurrentUrl().toStdString();
}

// Sorted by Vis, changes of visibility re-sort the rows; other changes leave the order alone.
TEST_F(SidebarTest, VisibilityChangesResortAListSortedByVisibility)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    StructureRec* s = frame->GetStructure();
    CInfoPane* pane = frame->GetInfoPane();
    CAtomsList* model = pane->AtomsList();
    model->OnCommand(kCmdShowFlat);
    pane->ListCtrl()->SetSortColumn(3, true);
    ASSERT_EQ(Rows(pane), QStringList({"O1", "Ti1"}));
    const int o = Site(s, QStringLiteral("O1"));
    const int ti = Site(s, QStringLiteral("Ti1"));

    struct Step {
        int hidden;
        uint32_t mask;
        QStringList rows;
    };
    const Step steps[] = {
        {ti, 0x2, {"Ti1", "O1"}}, // hidden sites first
        {o, 0x4, {"Ti1", "O1"}}, // a colour change does not re-sort
        {o, 0x100, {"O1", "Ti1"}},
    };
    for (const Step& step : steps) {
        s->sites[o].visible = step.hidden != o;
        s->sites[ti].visible = step.hidden != ti;
        pane->SendMessage(QNMsgAtomInfoChanged, step.mask, reinterpret_cast<LPARAM>(s));
        EXPECT_EQ(Rows(pane), step.rows) << "mask " << step.mask;
    }
}

// Notices about another window's structure leave the browser alone, and so does everything while a document
// of several structures is read into the window; its end fills the browser once.
TEST_F(SidebarTest, TheBrowserHearsOnlyItsOwnStructureAndWaitsForReads)
{
    CGraphicsWnd* first = Open(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* second = Open(QStringLiteral("Calcite.qndf"));
    ASSERT_TRUE(first && second);
    CInfoPane* pane = first->GetInfoPane();
    StructureRec* s = first->GetStructure();
    MergeIntoOxygen(s);
    // Rebuilt, the titanium group would go; the browser still has its rows from before.
    pane->SendMessage(QNMsgAtomInfoChanged, 0xFFFF, reinterpret_cast<LPARAM>(second->GetStructure()));
    EXPECT_EQ(pane->ListCtrl()->GetItemCount(), 4);

    pane->SendMessage(QNMsgReadDocumentBegin, 0, 2);
    EXPECT_TRUE(pane->IsReading());
    EXPECT_EQ(pane->AtomsList(), nullptr);
    EXPECT_EQ(pane->ListCtrl()->GetItemCount(), 0);
    pane->SendMessage(QNMsgAtomInfoChanged, 0xFFFF, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(pane->ListCtrl()->GetItemCount(), 0);
    pane->SendMessage(QNMsgReadDocumentEnd, 0, 2);
    EXPECT_EQ(Rows(pane), QStringList({"O*", "O1", "Ti1"}));
}

// The site browser's toggles: on a hidden sidebar it comes back alone; alone, it hides the sidebar.
TEST_F(SidebarTest, SiteBrowserAndNotesToggles)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsSiteBrowserShown() && frame->IsNotesShown());
    frame->CommandGroups().sidebar.ToggleSidebar();
    EXPECT_FALSE(frame->IsSidebarShown());
    frame->CommandGroups().sidebar.ToggleSiteBrowser();
    EXPECT_TRUE(frame->IsSidebarShown());
    EXPECT_TRUE(frame->IsSiteBrowserShown());
    EXPECT_FALSE(frame->IsNotesShown());
    frame->CommandGroups().sidebar.ToggleSiteBrowser();
    EXPECT_FALSE(frame->IsSidebarShown());
    frame->CommandGroups().sidebar.ToggleNotes();
    EXPECT_TRUE(frame->IsSidebarShown() && frame->IsNotesShown());
    EXPECT_FALSE(frame->IsSiteBrowserShown());
    frame->CommandGroups().sidebar.ToggleSiteBrowser();
    EXPECT_TRUE(frame->IsSiteBrowserShown() && frame->IsNotesShown());
}

// A pane the user hides comes back at the size it had, though another window's panes were sized otherwise and its
// own window was resized while that other window was active: the sidebar at its width, a row of it at its height.
TEST_F(SidebarTest, AHiddenPaneComesBackAtItsOwnSize)
{
    const ScopedPreferences preferences;
    CGraphicsWnd* first = Open(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* second = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(first && second && first != second);
    const auto activate = [](CGraphicsWnd* frame) {
        frame->activateWindow();
        return WaitFor([&] { return QApplication::activeWindow() == frame; });
    };
    // The user's drag of a bar, let go `by` pixels from where the bar is.
    const auto dragBar = [](ST_SplitterWnd* splitter, int by) {
        splitter->StartTracking();
        splitter->MoveTracker(splitter->SplitInfo(0).currentSize + by);
        splitter->StopTracking();
        QApplication::processEvents();
    };
    // The other window arranged otherwise in its turn, and the first one resized meanwhile.
    int otherBy = 0;
    const auto elsewhere = [&](int width) {
        ASSERT_TRUE(activate(second));
        otherBy += 10;
        dragBar(second->MainSplitter(), -20 - otherBy);
        dragBar(second->SidebarSplitter(), (otherBy / 10) % 2 == 1 ? 60 : -60);
        ASSERT_TRUE(second->IsSidebarShown() && second->IsSiteBrowserShown() && second->IsNotesShown());
        first->resize(width, 700);
        QApplication::processEvents();
        ASSERT_TRUE(activate(first));
    };
    for (CGraphicsWnd* frame : {first, second}) {
        frame->showNormal();
        frame->resize(1000, 700);
    }
    QApplication::processEvents();
    ASSERT_TRUE(activate(first));
    ASSERT_TRUE(first->IsSidebarShown() && first->IsSiteBrowserShown() && first->IsNotesShown());
    ST_SplitterWnd* main = first->MainSplitter();
    ST_SplitterWnd* rows = first->SidebarSplitter();
    dragBar(main, -90);
    dragBar(rows, 40);
    const int width = main->SplitInfo(1).currentSize;

    CFrameSidebarCommands& sidebar = first->CommandGroups().sidebar;
    sidebar.ToggleSidebar();
    ASSERT_FALSE(first->IsSidebarShown());
    elsewhere(1010);
    ASSERT_NE(second->MainSplitter()->SplitInfo(1).currentSize, width);
    sidebar.ToggleSidebar();
    ASSERT_TRUE(first->IsSidebarShown());
    EXPECT_EQ(main->SplitInfo(1).currentSize, width) << "the sidebar's width";
    EXPECT_EQ(first->SidebarSplitter()->width(), width + 2 * ST_SplitterWnd::kBorder)
        << "a nested splitter covers the border";

    const struct {
        const char* name;
        void (CFrameSidebarCommands::*toggle)();
        int pane;
    } cases[] = {
        {"notes", &CFrameSidebarCommands::ToggleNotes, 1},
        {"site browser", &CFrameSidebarCommands::ToggleSiteBrowser, 0},
    };
    int frameWidth = 1010;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int had = rows->SplitInfo(c.pane).currentSize;
        const int beside = rows->SplitInfo(1 - c.pane).currentSize;
        (sidebar.*c.toggle)();
        ASSERT_EQ(rows->HiddenPane(), c.pane);
        elsewhere(frameWidth += 10);
        ASSERT_NE(second->SidebarSplitter()->SplitInfo(c.pane).currentSize, had);
        (sidebar.*c.toggle)();
        ASSERT_EQ(rows->HiddenPane(), -1);
        EXPECT_EQ(rows->SplitInfo(c.pane).currentSize, had);
        EXPECT_EQ(rows->SplitInfo(1 - c.pane).currentSize, beside);
    }
}

// The active window stores its sidebar as it shows it: one the layout hid for want of room is stored hidden.
TEST_F(SidebarTest, TheActiveWindowStoresItsSidebarAsItShowsIt)
{
    const ScopedPreferences preferences;
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(ActiveStructureWindow(), frame);
    frame->showNormal();
    frame->resize(900, 700);
    QApplication::processEvents();
    ASSERT_TRUE(frame->IsSidebarShown());
    EXPECT_TRUE(g_pPreferences->ShowSidebar.Get());

    frame->resize(CGraphicsWnd::kMinFrameExtent, 700);
    QApplication::processEvents();
    ASSERT_FALSE(frame->IsSidebarShown()) << "the sidebar fits beside the graphics column of a window this narrow";
    EXPECT_FALSE(g_pPreferences->ShowSidebar.Get());
}

// Every structure window hears the idle broadcast, but the preferences keep the panes of the main window alone:
// another window's, front or back, are not what the next window opens with.
TEST_F(SidebarTest, IdleStoresTheMainWindowsPanesWhicheverWindowHearsIt)
{
    const ScopedPreferences preferences;
    CGraphicsWnd* main = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(GetThreadMainWindow(), main);
    CGraphicsWnd* other = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(other, nullptr);
    for (CGraphicsWnd* frame : {main, other}) {
        frame->showNormal();
        frame->resize(900, 700);
    }
    QApplication::processEvents();
    other->CommandGroups().sidebar.ToggleSidebar();
    QApplication::processEvents();
    ASSERT_TRUE(main->IsSidebarShown());
    ASSERT_FALSE(other->IsSidebarShown());

    g_pPreferences->ShowSidebar.Set(false);
    other->SendMessage(QNMsgIdle, 0, 0);
    EXPECT_TRUE(g_pPreferences->ShowSidebar.Get()) << "the other window heard it";
    g_pPreferences->ShowSidebar.Set(false);
    CQNMsgGeneral(QNMsgIdle, 0, 0, false).Send(CQNMessage::kSync);
    EXPECT_TRUE(g_pPreferences->ShowSidebar.Get()) << "every window heard it";
}

// The user can drag the frame no narrower than its graphics column at its least beside the sidebar as wide as it
// is; with the sidebar hidden, down to 180; never lower than 180.
TEST_F(SidebarTest, TheFrameIsDraggedNoNarrowerThanItsPanesAtTheirLeast)
{
    const ScopedPreferences preferences;
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    frame->resize(900, 700);
    QApplication::processEvents();
    ASSERT_TRUE(frame->IsSidebarShown());
    const QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    const int sidebar = frame->SidebarSplitter()->width();
    ASSERT_GE(sidebar, CGraphicsWnd::kMinSidebarWidth);
    EXPECT_GE(window->minimumSize().width(), CGraphicsWnd::kMinGraphicsWidth + sidebar);
    EXPECT_EQ(window->minimumSize().height(), CGraphicsWnd::kMinFrameExtent);

    frame->CommandGroups().sidebar.ToggleSidebar();
    QApplication::processEvents();
    ASSERT_FALSE(frame->IsSidebarShown());
    EXPECT_EQ(window->minimumSize(), QSize(CGraphicsWnd::kMinFrameExtent, CGraphicsWnd::kMinFrameExtent));
}

class NotesTest : public SidebarTest { };

TEST_F(NotesTest, NotesLoadFromRichOrPlainTextWithoutMarkingTheDocument)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    ASSERT_TRUE(notes && notes->Editor());
    StructureRec* s = frame->GetStructure();
    struct Case {
        const char* rich;
        const char* plain;
        const char* shown;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi {\\b Bold} notes\\par}", "ignored", "Bold notes"},
        {"", "Plain notes", "Plain notes"},
        {"no rtf {\\b here}", "ignored", "no rtf {\\b here}"},
    };
    for (const Case& c : cases) {
        s->notesRtf = QString::fromLatin1(c.rich);
        s->notesText = QString::fromLatin1(c.plain);
        notes->OnViewUpdate();
        EXPECT_EQ(notes->Editor()->GetPlainText().trimmed(), QString::fromLatin1(c.shown)) << c.rich;
        EXPECT_FALSE(frame->IsModified()) << c.rich;
        EXPECT_EQ(notes->Editor()->textCursor().position(), 0);
    }
}

// A face name fits a font record's 31 characters; a longer one is cut there, and the copy says so.
TEST(CopyFaceName, KeepsThirtyOneCharactersAndSaysWhenItCut)
{
    const QString fits(31, u'F');
    QString copied = QStringLiteral("before");
    EXPECT_TRUE(CopyFaceName(copied, fits));
    EXPECT_EQ(copied, fits);
    EXPECT_FALSE(CopyFaceName(copied, fits + QStringLiteral("ace")));
    EXPECT_EQ(copied, fits);
    EXPECT_TRUE(CopyFaceName(copied, QString()));
    EXPECT_TRUE(copied.isEmpty());
}

// Paragraph spacing far beyond a page (a crafted document) is held to a page: the notes show at once instead of
// keeping the text layout busy for minutes.
TEST_F(NotesTest, SpacingBeyondAPageIsHeldToAPage)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    ASSERT_TRUE(notes && notes->Editor());
    StructureRec* s = frame->GetStructure();
    s->notesRtf = QStringLiteral("{\\rtf1\\ansi\\sa999999999\\sb999999999 one\\par two\\par}");
    notes->OnViewUpdate();
    const QTextDocument* document = notes->Editor()->document();
    ASSERT_LE(document->begin().blockFormat().bottomMargin(), 22 * 96.0);
    EXPECT_EQ(notes->Editor()->GetPlainText().trimmed(), QStringLiteral("one\ntwo"));
    EXPECT_LT(document->size().height(), 6 * 22 * 96.0);
}

// Thousands of paragraphs of a page's spacing each (a crafted document) are held to a thousand pages in all: the
// notes show at once instead of keeping the text layout busy for ever.
TEST_F(NotesTest, SpacingOfThousandsOfParagraphsIsHeldToAThousandPages)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    ASSERT_TRUE(notes && notes->Editor());
    constexpr int kParagraphs = 4000;
    QString rtf = QStringLiteral("{\\rtf1\\ansi");
    for (int i = 0; i < kParagraphs; ++i)
        rtf += QStringLiteral("\\sa31680\\sb31680 x\\par");
    frame->GetStructure()->notesRtf = rtf + u'}';
    notes->OnViewUpdate();
    const QTextDocument* document = notes->Editor()->document();
    ASSERT_GE(document->blockCount(), kParagraphs);
    EXPECT_DOUBLE_EQ(document->lastBlock().blockFormat().topMargin(), 0.0);
    EXPECT_LT(document->size().height(), 1001 * 22 * 96.0 + kParagraphs * 100.0);
}

// Notes made tall by any means (font sizes, empty paragraphs or line breaks in large fonts, spacing, indents that
// leave one character a line, raised text) are held within what the text layout measures, so the notes show once
// they are loaded: without the bound the layout of such notes never ended, and a signal to end the program that came
// meanwhile was never heard.
TEST_F(NotesTest, NotesMadeTallByAnyMeansShowAndASignalIsHeard)
{
    constexpr double kLayoutLimit = 1 << 23;
    CGraphicsWnd* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    ASSERT_TRUE(notes && notes->Editor());
    for (const TallNotesRec& c : TallNotes()) {
        SCOPED_TRACE(c.cause);
        const CTerminationSignals termination;
        ASSERT_EQ(::raise(SIGTERM), 0);
        frame->GetStructure()->notesRtf = QStringLiteral("{\\rtf1\\ansi") + c.body + u'}';
        notes->OnViewUpdate();
        const QTextDocument* document = notes->Editor()->document();
        ASSERT_GT(document->blockCount(), 1000);
        EXPECT_LT(document->size().height(), kLayoutLimit);
        notes->Editor()->repaint();
        // The event loop, back once the notes are shown, finds the signal waiting. (Not heard here: its handler ends
        // every event loop, the later tests' dialogs among them.)
        EXPECT_TRUE(CTerminationSignals::Pending());
    }
}

TEST_F(NotesTest, TypingStoresBothFormsAndMarksTheDocumentModified)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    ASSERT_FALSE(frame->IsModified());
    notes->Editor()->insertPlainText(QStringLiteral("Grown at 900 C"));
    EXPECT_TRUE(frame->IsModified());
    const StructureRec* s = frame->GetStructure();
    EXPECT_EQ(s->notesText, QStringLiteral("Grown at 900 C"));
    EXPECT_TRUE(s->notesRtf.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_TRUE(s->notesRtf.contains(QStringLiteral("Grown at 900 C")));

    // What was saved reloads as it was typed, and loading it is no edit.
    frame->GetDocument()->SetModifiedFlag(false);
    notes->OnViewUpdate();
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(notes->Editor()->GetPlainText().trimmed(), QStringLiteral("Grown at 900 C"));
}

// The notes take Undo, not Redo: the Edit menu's Redo and its key go on to the structure window's Redo, which has
// nothing to redo, while the notes have the focus; the editor's context menu names both with the menu's keys.
TEST_F(NotesTest, RedoGoesOnToTheStructureWindowFromTheNotes)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CQNRichEdit* editor = frame->GetNotesPane()->Editor();
    std::unique_ptr<QMenu> menu(editor->CreateContextMenu(QPoint(1, 1)));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains(LoadResString(CommandIds::kRedo))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(LoadResString(CNotesPane::kCmdUndo))) << texts.join(u'|').toStdString();

    frame->show();
    QApplication::setActiveWindow(frame);
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    editor->insertPlainText(QStringLiteral("Twinned"));
    CCmdUI undo(CNotesPane::kCmdUndo);
    undo.DoUpdate(frame, true);
    EXPECT_TRUE(undo.Enabled());
    frame->OnCmdMsg(CNotesPane::kCmdUndo, CCmdTarget::kCommandCode, nullptr);
    ASSERT_TRUE(editor->GetPlainText().trimmed().isEmpty());
    ASSERT_TRUE(editor->document()->isRedoAvailable());

    CCmdUI redo(CommandIds::kRedo);
    redo.DoUpdate(frame, true);
    EXPECT_FALSE(redo.Enabled());
    frame->OnCmdMsg(CommandIds::kRedo, CCmdTarget::kCommandCode, nullptr);
    EXPECT_TRUE(editor->GetPlainText().trimmed().isEmpty());
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(editor->GetPlainText().trimmed().isEmpty());
    EXPECT_TRUE(editor->document()->isRedoAvailable());
}

// The notes undo their latest 100 changes, by the Edit menu, by its key and by their context menu, and no more.
TEST_F(NotesTest, OnlyTheLatestHundredChangesAreUndone)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CQNRichEdit* editor = frame->GetNotesPane()->Editor();
    frame->show();
    QApplication::setActiveWindow(frame);
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    // Each letter put before the others: a change of its own, not merged into the one before it.
    constexpr int kChanges = CNotesPane::kUndoLimit + 20;
    for (int i = 0; i < kChanges; ++i) {
        QTextCursor start(editor->document());
        start.insertText(QStringLiteral("a"));
    }
    ASSERT_EQ(editor->document()->availableUndoSteps(), kChanges);
    const auto undoEnabled = [&] {
        CCmdUI state(CNotesPane::kCmdUndo);
        state.DoUpdate(frame, true);
        return state.Enabled();
    };
    for (int i = 0; i < CNotesPane::kUndoLimit; ++i) {
        ASSERT_TRUE(undoEnabled()) << i;
        frame->OnCmdMsg(CNotesPane::kCmdUndo, CCmdTarget::kCommandCode, nullptr);
    }
    const QString kept(kChanges - CNotesPane::kUndoLimit, u'a');
    EXPECT_EQ(editor->GetPlainText().trimmed(), kept);
    EXPECT_FALSE(undoEnabled());
    frame->OnCmdMsg(CNotesPane::kCmdUndo, CCmdTarget::kCommandCode, nullptr);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->GetPlainText().trimmed(), kept);
    std::unique_ptr<QMenu> menu(editor->CreateContextMenu(QPoint(1, 1)));
    int undoItems = 0;
    for (QAction* action : menu->actions())
        if (action->text() == LoadResString(CNotesPane::kCmdUndo)) {
            ++undoItems;
            EXPECT_FALSE(action->isEnabled());
        }
    EXPECT_EQ(undoItems, 1);

    // A change made now can be undone again.
    QTextCursor(editor->document()).insertText(QStringLiteral("b"));
    EXPECT_TRUE(undoEnabled());
    frame->OnCmdMsg(CNotesPane::kCmdUndo, CCmdTarget::kCommandCode, nullptr);
    EXPECT_EQ(editor->GetPlainText().trimmed(), kept);
}

TEST_F(NotesTest, OnlyOneExistingTextOrRichTextFileOfNotesSizeIsTakenFromADrop)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString text = write(QStringLiteral("notes.txt"), "dropped text");
    const QString rich = write(QStringLiteral("notes.rtf"), "{\\rtf1\\ansi dropped rich\\par}");
    const QString picture = write(QStringLiteral("notes.png"), "not a picture");
    // Far larger than any notes; sparse, so it costs no disk.
    const QString huge = write(QStringLiteral("huge.txt"), "text");
    ASSERT_TRUE(QFile::resize(huge, qint64(64) * 1024 * 1024));
    notes->Editor()->insertPlainText(QStringLiteral("kept"));

    const QStringList refused[] = {{text, rich}, {folder.path()}, {picture}, {folder.filePath("missing.txt")}, {huge}};
    for (const QStringList& paths : refused) {
        EXPECT_FALSE(notes->DropFile(paths)) << paths.join(u' ').toStdString();
        EXPECT_EQ(notes->Editor()->GetPlainText(), QStringLiteral("kept"));
    }
    EXPECT_TRUE(notes->DropFile({rich}));
    EXPECT_EQ(notes->Editor()->GetPlainText().trimmed(), QStringLiteral("dropped rich"));
    EXPECT_TRUE(notes->DropFile({text}));
    EXPECT_EQ(frame->GetStructure()->notesText, QStringLiteral("dropped text"));
}

// An address the user types in the notes is a link in the notes pane, while the notes keep the text as typed.
TEST_F(NotesTest, ATypedAddressIsShownAsALink)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CQNRichEdit* editor = frame->GetNotesPane()->Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("data from www.example.org/rutile"));
    EXPECT_EQ(frame->GetStructure()->notesText.trimmed(), QStringLiteral("data from www.example.org/rutile"));
    QTextCursor cursor(editor->document());
    cursor.setPosition(14);
    EXPECT_EQ(
        editor->LinkAt((editor->cursorRect(cursor).center() + QPoint(2, 0))), QStringLiteral("www.example.org/rutile"));
    cursor.setPosition(2);
    EXPECT_TRUE(editor->LinkAt((editor->cursorRect(cursor).center() + QPoint(2, 0))).isEmpty());
}

// A link in the notes that the program will not hand on is said to be refused when it is clicked, in the words
// the desktop's open uses ("Invalid URL").
TEST_F(NotesTest, AClickOnARefusedLinkSaysSo)
{
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->GetStructure()->notesRtf
        = QStringLiteral("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"ftp://example.org/f\"}{\\fldrslt the files}}}");
    frame->GetNotesPane()->OnViewUpdate();
    CQNRichEdit* editor = frame->GetNotesPane()->Editor();
    QTextCursor cursor(editor->document());
    cursor.setPosition(3);
    const QPointF point = editor->cursorRect(cursor).center();
    ASSERT_EQ(editor->anchorAt(point.toPoint()), QStringLiteral("ftp://example.org/f"));
    StderrCapture capture;
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    const QString said = capture.Take();
    // The URL alert's headline, as the console shows an alert.
    EXPECT_EQ(said.count(QStringLiteral("Unable to open <ftp://example.org/f>.")), 1) << said.toStdString();
}

// The font commands (which the product leaves disabled) take a colour with the font: the selection font colours the
// selected text only, the notes font is the colour of the text typed afterwards and is kept as the notes' text colour.
TEST_F(NotesTest, TheFontCommandsApplyTheChosenColour)
{
    ScopedPreferences preferences;
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(g_pPreferences, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    CQNRichEdit* editor = notes->Editor();
    ASSERT_NE(editor, nullptr);
    const QColor red(0xCC, 0x11, 0x22), blue(0x10, 0x20, 0xD0);
    QColor answer = red;
    std::optional<FontChoiceRec> shown;
    const FontDialogFunction previous = SetFontDialog([&](QWidget*, const FontChoiceRec& initial) {
        shown = initial;
        return std::optional<FontChoiceRec>(FontChoiceRec{initial.font, answer});
    });
    const QNGraphics::CColor savedColour = g_pPreferences->NoteWinTextColor.Get();
    editor->insertPlainText(QStringLiteral("one two"));
    QTextCursor select(editor->document());
    select.setPosition(4);
    select.setPosition(7, QTextCursor::KeepAnchor);
    editor->setTextCursor(select);
    // The product leaves both commands disabled: their handler is driven.
    notes->ChooseFont(false);
    ASSERT_TRUE(shown.has_value());
    const auto colourAt = [editor](int position) {
        QTextCursor at(editor->document());
        at.setPosition(position);
        return at.charFormat().foreground().color();
    };
    EXPECT_EQ(colourAt(6), red) << "the selected word";
    EXPECT_NE(colourAt(2), red) << "the word before the selection";
    EXPECT_EQ(editor->textCursor().selectionStart(), 4);
    EXPECT_EQ(editor->textCursor().selectionEnd(), 7);

    // The notes font only sets the format of what is typed from now on: the notes already typed keep their colours
    // and the document is not changed by choosing it.
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    frame->GetDocument()->SetModifiedFlag(false);
    const QColor before = colourAt(2);
    answer = blue;
    notes->ChooseFont(true);
    EXPECT_EQ(colourAt(2), before) << "the word typed before";
    EXPECT_EQ(colourAt(6), red) << "the word given its own colour";
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(notes->DefaultFormat().foreground().color(), blue);
    editor->insertPlainText(QStringLiteral(" three"));
    EXPECT_EQ(colourAt(editor->document()->characterCount() - 2), blue) << "text typed afterwards";
    const QNGraphics::CColor kept = g_pPreferences->NoteWinTextColor.Get();
    EXPECT_EQ(kept.GetValue(), 0xFF1020D0u);
    g_pPreferences->NoteWinTextColor.Set(savedColour);
    SetFontDialog(previous);
}

// Notes kept only as plain text load in plain-text mode: a font chosen for a selection formats all the notes.
TEST_F(NotesTest, APlainTextNoteTakesTheSelectionsFontWhole)
{
    ScopedPreferences preferences;
    CGraphicsWnd* frame = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    CNotesPane* notes = frame->GetNotesPane();
    CQNRichEdit* editor = notes->Editor();
    ASSERT_NE(editor, nullptr);
    StructureRec* s = frame->GetStructure();
    s->notesRtf.clear();
    s->notesText = QStringLiteral("one two");
    notes->OnViewUpdate();
    ASSERT_EQ(editor->GetPlainText(), QStringLiteral("one two"));
    const QColor red(0xCC, 0x11, 0x22);
    const FontDialogFunction previous = SetFontDialog([&](QWidget*, const FontChoiceRec& initial) {
        return std::optional<FontChoiceRec>(FontChoiceRec{initial.font, red});
    });
    QTextCursor select(editor->document());
    select.setPosition(4);
    select.setPosition(7, QTextCursor::KeepAnchor);
    editor->setTextCursor(select);
    notes->ChooseFont(false);
    for (const int position : {1, 5}) {
        QTextCursor at(editor->document());
        at.setPosition(position + 1);
        EXPECT_EQ(at.charFormat().foreground().color(), red) << position;
    }

    // The notes font, though, is only what is typed from now on: in plain-text mode too it leaves the notes as they
    // are, and the document unchanged.
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    frame->GetDocument()->SetModifiedFlag(false);
    const QColor blue(0x10, 0x20, 0xD0);
    SetFontDialog([&](QWidget*, const FontChoiceRec& initial) {
        return std::optional<FontChoiceRec>(FontChoiceRec{initial.font, blue});
    });
    notes->ChooseFont(true);
    SetFontDialog(previous);
    EXPECT_EQ(notes->DefaultFormat().foreground().color(), blue);
    for (const int position : {1, 5}) {
        QTextCursor at(editor->document());
        at.setPosition(position + 1);
        EXPECT_EQ(at.charFormat().foreground().color(), red) << "after the notes font, " << position;
    }
    EXPECT_FALSE(frame->IsModified());
}

} // namespace
