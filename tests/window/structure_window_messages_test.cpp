// The application messages a structure window takes from palettes, the site browser and the ruler: the colour,
// label and atom-type generators with their questions, element tables, ruler units, the rotation mode, and
// passing each message on to the panes once.
#include "app/create_document.h"
#include "app/doc_kind.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/desktop_services.h"
#include "core/message.h"
#include "model/model_view_host.h"
#include "model/plot_range.h"
#include "model/polyhedron_from_selection.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/messages/message_names.h"
#include "platform/messages/message_spy.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"
#include "question_answerer.h"
#include "render/lattice_plane.h"
#include "scoped_preferences.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "window/graphics_pane.h"
#include "window/imaging_pane.h"
#include "window/info_pane.h"
#include "window/model_change_records.h"
#include "window/polyhedron_request.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr uint32_t kMagenta = 0xFFFF00FFu;

// What the generators change, in a form to compare.
struct Looks {
    std::vector<uint32_t> colours;
    std::vector<float> radii;
    std::vector<QString> labels;
    std::vector<int> siteTypes;
    bool operator==(const Looks&) const = default;
};

Looks LooksOf(const StructureRec* s)
{
    Looks looks;
    for (int i = 0; i < s->numSpheres; ++i) {
        looks.colours.push_back(s->spheres[i].color.GetValue());
        looks.radii.push_back(s->spheres[i].radius);
    }
    for (int i = 0; i < s->numSites; ++i) {
        looks.labels.push_back(s->sites[i].label.GetText());
        looks.siteTypes.push_back(s->sites[i].sphere);
    }
    return looks;
}

class StructureWindowMessagesTest : public StructureWindowFixture {
protected:
    // Rutile with looks of the user's own: its first site relabelled, its type magenta and large.
    StructureRec* OpenCustomisedRutile()
    {
        StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
        if (!s)
            return nullptr;
        s->sites[0].label = QStringLiteral("Q7");
        AtomSphereRec& type = s->spheres[s->sites[0].sphere];
        type.color = QNGraphics::CColor(kMagenta);
        type.radius = 3.3f;
        return s;
    }
    // The "AtomInfoChanged" masks about `s`, in order.
    static std::vector<WPARAM> Notices(const MessageSpy& spy, HWND to)
    {
        std::vector<WPARAM> masks;
        for (const SpiedMessage& m : spy.Messages(QNMsgAtomInfoChanged))
            if (m.window == to)
                masks.push_back(m.wParam);
        return masks;
    }
    ScopedPreferences preferences_;
};

TEST_F(StructureWindowMessagesTest, GeneratorsAskFirstAndActOnlyWhenTheUserAgrees)
{
    const struct {
        uint32_t message;
        uint32_t question; // string id, 0 for none
        WPARAM mask;
        bool changesRutile; // the customised Rutile looks different afterwards
    } cases[] = {
        {QNMsgDoGenSiteColors, 23133, 4, true},
        {QNMsgDoGenElementColours, 23194, 4, false},
        {QNMsgDoGenCoordColours, 23194, 4, true},
        {QNMsgDoConvertColoursToGreyscale, 0, 4, true},
        {QNMsgDoGenSiteLabels, 23134, 2, true},
        {QNMsgDoSetSitesByElement, 23166, 164, false},
        {QNMsgDoSetSitesToDefault, 23167, 164, true},
    };
    for (const auto& c : cases) {
        for (const int button : {kAlertFirstButton, kAlertSecondButton}) {
            SCOPED_TRACE(testing::Message() << RegisteredMessageName(c.message).toStdString() << " button " << button);
            StructureRec* s = OpenCustomisedRutile();
            ASSERT_NE(s, nullptr);
            const Looks before = LooksOf(s);
            const bool acts = button == kAlertFirstButton || c.question == 0;
            MessageSpy spy;
            QuestionAnswerer answer(button);
            // As the site browser sends them: to the window, which passes them to its panes.
            CQNMsgTarget(frame_, c.message, 0, 0).Send(CQNMessage::kSync);

            EXPECT_EQ(answer.questions, c.question ? 1 : 0);
            if (c.question) {
                EXPECT_TRUE(LoadResString(c.question).startsWith(answer.titles.value(0) + u'|'));
            }
            const std::vector<WPARAM> toInfoPane = Notices(spy, frame_->GetInfoPane()->GetSafeHwnd());
            EXPECT_EQ(toInfoPane, acts ? std::vector<WPARAM>{c.mask} : std::vector<WPARAM>{})
                << "the site browser hears of a change once";
            if (acts && c.changesRutile) {
                EXPECT_NE(LooksOf(s), before);
            }
            if (!acts) {
                EXPECT_EQ(LooksOf(s), before);
            }
            CloseAllDocuments();
        }
    }
}

TEST_F(StructureWindowMessagesTest, ADontShowAgainAnswerIsKeptAndSkipsTheQuestion)
{
    ASSERT_NE(g_pPreferences, nullptr);
    g_pPreferences->DontShowAutoGenLabels.Set(true);
    StructureRec* s = OpenCustomisedRutile();
    ASSERT_NE(s, nullptr);
    QuestionAnswerer answer(kAlertSecondButton);
    CQNMsgTarget(frame_, QNMsgDoGenSiteLabels, 0, 0).Send(CQNMessage::kSync);
    g_pPreferences->DontShowAutoGenLabels.Set(false);
    EXPECT_EQ(answer.questions, 0);
    EXPECT_EQ(s->sites[0].label.GetText(), QStringLiteral("Ti1"));
}

TEST_F(StructureWindowMessagesTest, SetSitesToDefaultTakesTheSavedElementSettings)
{
    // The saved settings as the preferences hand them out.
    SetElementListSource([] {
        return std::vector<ElementDataRec>{
            {QNTypes::CQNElement(QStringLiteral("Ti")), QNGraphics::CColor(0xFF102030u), 1.4f},
            {QNTypes::CQNElement(QStringLiteral("O")), QNGraphics::CColor(0xFFA0B0C0u), 0.6f}};
    });
    StructureRec* s = OpenCustomisedRutile();
    ASSERT_NE(s, nullptr);
    QuestionAnswerer answer(kAlertFirstButton);
    frame_->SendMessage(QNMsgDoSetSitesToDefault, 0, 0);
    const std::vector<ElementDataRec> saved = ElementList();
    SetElementListSource(nullptr);
    for (int i = 0; i < s->numSites; ++i) {
        const AtomSphereRec& type = s->spheres[s->sites[i].sphere];
        const ElementDataRec* entry = FindElementDefaults(saved, s->sites[i].elements[0]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(type.color, entry->color);
        EXPECT_FLOAT_EQ(type.radius, entry->radius);
    }
    for (int a = 0; a < s->numAtoms; ++a)
        EXPECT_EQ(s->atoms[a].sphere, s->sites[s->atoms[a].site].sphere);
}

TEST_F(StructureWindowMessagesTest, AnElementTableSetsTheTypesOfItsElementsSentOrPosted)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    const QNTypes::CQNElement oxygen(QStringLiteral("O"));
    const ElementDataRec entry{oxygen, QNGraphics::CColor(kMagenta), 0.77f};

    ElementTableChangeRec sent{{entry}};
    MessageSpy spy;
    frame_->SendMessage(QNMsgElementTable, 0, reinterpret_cast<LPARAM>(&sent));
    for (int i = 0; i < s->numSpheres; ++i) {
        if (s->spheres[i].element != oxygen)
            continue;
        EXPECT_EQ(s->spheres[i].color.GetValue(), kMagenta);
        EXPECT_FLOAT_EQ(s->spheres[i].radius, 0.77f);
    }
    EXPECT_EQ(Notices(spy, frame_->GetInfoPane()->GetSafeHwnd()), std::vector<WPARAM>{36});

    // The same table again changes nothing and says nothing; a posted record belongs to the window.
    spy.Clear();
    frame_->PostMessage(QNMsgElementTableAsync, 0, reinterpret_cast<LPARAM>(new ElementTableChangeRec{{entry}}));
    QApplication::processEvents();
    EXPECT_TRUE(Notices(spy, frame_->GetInfoPane()->GetSafeHwnd()).empty());
}

// A polyhedron built around the selection is news for the site browser. A request sent with the message stays
// the sender's (here on its stack); a posted one belongs to the pane, and so does a posted Duplicate Atoms record,
// which copies the selection as the sent form does.
TEST_F(StructureWindowMessagesTest, PolyhedronAndDuplicateRequestsWorkSentOrPosted)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    CImagingPane* pane = frame_->GetImagingPane();
    const HWND info = frame_->GetInfoPane()->GetSafeHwnd();
    const auto selectFirst = [s](int count) {
        for (int i = 0; i < s->numAtoms; ++i)
            s->atoms[i].selected = i < count;
    };
    selectFirst(2);
    const int sites = s->numSites;
    PolyhedronRequest request;
    request.element = QNTypes::CQNElement(QStringLiteral("Na"));
    request.label = QStringLiteral("Na9");
    request.bondOption = kPolyBondsToSelection;
    MessageSpy spy;
    pane->SendMessage(QNMsgMakePolyhedron, 0, reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(s->numSites, sites + 1);
    EXPECT_EQ(Notices(spy, info), std::vector<WPARAM>{0xFFFF});
    EXPECT_EQ(request.label.GetText(), QStringLiteral("Na9")) << "the sender's request is untouched";

    selectFirst(2);
    PostPolyhedronRequest(*pane, request);
    ASSERT_TRUE(WaitFor([&] { return s->numSites == sites + 2; }));

    selectFirst(1);
    const int atoms = s->numAtoms;
    frame_->PostMessage(QNMsgDuplicateAtomsAsync, 0, reinterpret_cast<LPARAM>(new DuplicateAtomsRec{{2, 0, 0}}));
    ASSERT_TRUE(WaitFor([&] { return s->numAtoms == atoms + 1; }));
}

TEST_F(StructureWindowMessagesTest, PassedOnMessagesReachThePanesOnceWhateverWayTheyCame)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    const HWND imaging = frame_->GetImagingPane()->GetSafeHwnd();
    const HWND info = frame_->GetInfoPane()->GetSafeHwnd();
    const auto count = [](const MessageSpy& spy, uint32_t message, HWND to) {
        int n = 0;
        for (const SpiedMessage& m : spy.Messages(message))
            n += m.window == to ? 1 : 0;
        return n;
    };
    for (const uint32_t message : {uint32_t(QNMsgCacheFile), uint32_t(QNMsgAutoScale), uint32_t(QNMsgDoCenter),
             uint32_t(QNMsgSplitterRecalcLayout)}) {
        MessageSpy spy;
        frame_->SendMessage(message, 0, 0);
        EXPECT_EQ(count(spy, message, imaging), 1) << RegisteredMessageName(message).toStdString();
    }
    // A general notice reaches the panes by itself; addressed to the window alone, the window passes it on.
    MessageSpy spy;
    CQNMsgGeneral(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(frame_->GetStructure()), 8, false)
        .Send(CQNMessage::kSync);
    EXPECT_EQ(count(spy, QNMsgAtomInfoChanged, info), 1);
    spy.Clear();
    frame_->SendMessage(QNMsgAtomInfoChanged, 8, reinterpret_cast<LPARAM>(frame_->GetStructure()));
    EXPECT_EQ(count(spy, QNMsgAtomInfoChanged, info), 1);
}

TEST_F(StructureWindowMessagesTest, RulerUnitsAreKeptByTheStructureAndReachThePalettes)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    MessageSpy spy;
    // The ruler tells its graphics pane, which tells the window.
    frame_->GetGraphicsPane()->SendMessage(QNMsgChangeUnits, 0, 2);
    EXPECT_EQ(s->display.rulerUnits, 2);
    int toGraphicsPane = 0;
    for (const SpiedMessage& m : spy.Messages(QNMsgChangeUnits))
        toGraphicsPane += m.window == frame_->GetGraphicsPane()->GetSafeHwnd() ? 1 : 0;
    EXPECT_EQ(toGraphicsPane, 2) << "once from the ruler, once passed back down; no echo beyond";
    frame_->SendMessage(QNMsgChangeUnits, 0, 1);
    EXPECT_EQ(s->display.rulerUnits, 1);
}

TEST_F(StructureWindowMessagesTest, WithTheViewRotationOffRotationsTurnTheSelectedAtoms)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->numAtoms, 2);
    s->atoms[0].selected = s->atoms[1].selected = 1;
    const std::vector<float> orientation(s->orientation, s->orientation + 9);
    const auto atomView = [s] { return std::vector<float>(s->atoms[0].view, s->atoms[0].view + 3); };
    const std::vector<float> atom = atomView();
    const float angles[3] = {0, 30, 0};

    frame_->SendMessage(QNMsgRotationModeChange, 0, 0);
    frame_->SendMessage(QNMsgRotate, 0, reinterpret_cast<LPARAM>(angles));
    EXPECT_EQ(std::vector<float>(s->orientation, s->orientation + 9), orientation) << "the view stays";
    EXPECT_NE(atomView(), atom) << "the selected atoms turn";

    frame_->SendMessage(QNMsgRotationModeChange, 0, 1);
    frame_->SendMessage(QNMsgRotate, 0, reinterpret_cast<LPARAM>(angles));
    EXPECT_NE(std::vector<float>(s->orientation, s->orientation + 9), orientation) << "the view turns";
}

// Atoms hidden while the model turns were left out of the turn; shown again they must stand where the turn put
// their neighbours, not where they were before it.
TEST_F(StructureWindowMessagesTest, AtomsShownAfterATurnStandWhereTheTurnPutsThem)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    const uint16_t carbon = QNTypes::CQNElement(QStringLiteral("C")).Code();
    std::vector<int> carbons;
    for (int i = 0; i < s->numAtoms; ++i)
        if (s->sites[s->atoms[i].site].elements[0].Code() == carbon)
            carbons.push_back(i);
    ASSERT_EQ(carbons.size(), 6u);
    const auto carbonViews = [s, &carbons] {
        std::vector<float> views;
        for (int i : carbons)
            views.insert(views.end(), s->atoms[i].view, s->atoms[i].view + 3);
        return views;
    };
    const float turn[3] = {0, 90, 0};
    const float back[3] = {0, -90, 0};
    frame_->SendMessage(QNMsgRotationModeChange, 0, 1);
    const std::vector<float> before = carbonViews();
    frame_->SendMessage(QNMsgRotate, 0, reinterpret_cast<LPARAM>(turn));
    const std::vector<float> turned = carbonViews();
    frame_->SendMessage(QNMsgRotate, 0, reinterpret_cast<LPARAM>(back));
    ASSERT_GT(std::abs(turned[0] - before[0]) + std::abs(turned[2] - before[2]), 0.5f) << "the turn moves carbon";

    frame_->SendMessage(QNMsgShowHideAtom, carbon, -1);
    for (int i : carbons)
        ASSERT_FALSE(s->atoms[i].visible);
    frame_->SendMessage(QNMsgRotate, 0, reinterpret_cast<LPARAM>(turn));
    frame_->SendMessage(QNMsgShowHideAtom, (WPARAM(1) << 16) | carbon, -1);

    const std::vector<float> shown = carbonViews();
    for (size_t k = 0; k < shown.size(); ++k)
        EXPECT_NEAR(shown[k], turned[k], 1e-3f) << "coordinate " << k;
    for (int i : carbons)
        EXPECT_TRUE(s->atoms[i].visible);
}

// The window state the preferences keep is the active window's, whichever window's sizing or splitter ended.
TEST_F(StructureWindowMessagesTest, SizingAndSplittersStoreTheActiveWindowsState)
{
    if (!g_pPreferences)
        CPreferences::CreatePreferences(true);
    ASSERT_NE(g_pPreferences, nullptr);
    CGraphicsWnd* active = OpenExample(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* other = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(active && other);
    active->resize(520, 410);
    other->resize(330, 290);
    active->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == active; }));
    const auto storedSize = [] {
        const CRect r = g_pPreferences->GraphWinRect.Get();
        return QSize(r.right - r.left, r.bottom - r.top);
    };

    g_pPreferences->GraphWinRect.Set(CRect(0, 0, 200, 200));
    other->SendMessage(QNMsgExitSizeMove, 0, CGraphicsWnd::kSysCommandMoving);
    EXPECT_EQ(storedSize(), active->geometry().size());

    g_pPreferences->ShowGrid.Set(!active->IsGridShown());
    active->SendMessage(QNMsgSplitterRecalcLayout, 0, reinterpret_cast<LPARAM>(active->MainSplitter()));
    EXPECT_EQ(g_pPreferences->ShowGrid.Get(), active->IsGridShown());

    // The structure's announcement that it is set up is answered.
    EXPECT_EQ(active->SendMessage(QNMsgStructureInitialized, 0, 0), 1);
}

// A palette's window (a top-level tool window) that keeps what "MainFrameActivate" told it.
class PaletteListener : public CWnd {
public:
    PaletteListener()
    {
        CreateWindowHandle(nullptr);
        ModifyStyles(0, kWindowTool | kWindowTopmost);
    }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgMainFrameActivate)
            told.push_back(lParam);
        return 1;
    }
    std::vector<LPARAM> told;
};

// The palettes go down with a minimised window and come back when it is maximised or restored.
TEST_F(StructureWindowMessagesTest, MinimiseMaximiseAndRestoreTellThePalettes)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    frame_->showNormal();
    QApplication::processEvents();
    PaletteListener palette;
    frame_->showMinimized();
    QApplication::processEvents();
    frame_->showMaximized();
    QApplication::processEvents();
    frame_->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(palette.told, (std::vector<LPARAM>{0, 1, 1}));
}

TEST_F(StructureWindowMessagesTest, AnEmptyCrystalWindowResetsToAnEmptyMolecule)
{
    CWinQNDoc* document = CreateNewDocument(DocKind::kCrystal, QString());
    ASSERT_NE(document, nullptr);
    frame_ = dynamic_cast<CGraphicsWnd*>(document->GetFrame());
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(frame_->IsEmpty());
    EXPECT_TRUE(frame_->OnFrameCommand(CommandIds::kNewMolecule2));
    const StructureRec* s = frame_->GetStructure();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isMolecule);
    EXPECT_EQ(s->model, 1);
    EXPECT_FLOAT_EQ(s->plotScale, 50.0f);
    EXPECT_FALSE(s->awaitingFirstPlot);
    EXPECT_EQ(document->GetDocTemplate()->Kind(), 2);
    EXPECT_TRUE(document->IsModified());
    // Built, the molecule is a structure of the window even without a file, a change or an atom.
    document->SetModifiedFlag(false);
    EXPECT_EQ(s->numSites, 0);
    EXPECT_TRUE(frame_->HasStructure());

    // A window that shows a structure is not reset: the command routes on.
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    EXPECT_FALSE(frame_->OnFrameCommand(CommandIds::kNewMolecule2));
    EXPECT_FALSE(frame_->GetStructure()->isMolecule);
}

TEST_F(StructureWindowMessagesTest, ActivatingAnotherWindowTellsThePalettesWhichWindowIsLeftAndWhichTakesOver)
{
    CGraphicsWnd* first = OpenExample(QStringLiteral("Rutile.qndf"));
    CGraphicsWnd* second = OpenExample(QStringLiteral("Quartz.qndf"));
    ASSERT_TRUE(first && second);
    first->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == first; }));
    MessageSpy spy;
    second->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == second; }));
    // Each message once, as the palettes (top-level windows of their own) hear it.
    const auto heard = [&](uint32_t message) {
        std::vector<LPARAM> about;
        for (const SpiedMessage& m : spy.Messages(message))
            if (m.window == second->GetSafeHwnd())
                about.push_back(m.lParam);
        return about;
    };
    EXPECT_EQ(heard(QNMsgDocWndInactive), std::vector<LPARAM>{reinterpret_cast<LPARAM>(first->GetSafeHwnd())});
    EXPECT_EQ(heard(QNMsgDocWndActive), std::vector<LPARAM>{reinterpret_cast<LPARAM>(second->GetSafeHwnd())});
    EXPECT_TRUE(second->GetImagingPane()->hasFocus() || QApplication::focusWidget() == second->GetImagingPane());
}

// A record belongs to the window of the document that holds it, or that it is being read for; a copy belongs to
// no window, also while another document loads.
TEST_F(StructureWindowMessagesTest, ARecordBelongsToItsDocumentsWindowAndACopyToNone)
{
    StructureRec* first = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(first, nullptr);
    const StructureRec copy(first);
    CModelViewHost& host = ModelViewHost();
    EXPECT_EQ(host.WindowOf(first), reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()));
    EXPECT_EQ(host.WindowOf(const_cast<StructureRec*>(&copy)), 0);

    // While the second document is read, its model is built (and announced) in a record of the reader's own.
    std::vector<LPARAM> readFor, copyFor;
    MessageSpy spy;
    spy.SetObserver([&](const SpiedMessage& m) {
        if ((m.message != QNMsgStructureInitialized && m.message != QNMsgAtomInfoChanged) || !m.lParam
            || m.lParam == reinterpret_cast<LPARAM>(first))
            return;
        readFor.push_back(host.WindowOf(reinterpret_cast<StructureRec*>(m.lParam)));
        copyFor.push_back(host.WindowOf(const_cast<StructureRec*>(&copy)));
    });
    CGraphicsWnd* second = OpenExample(QStringLiteral("Benzene.qnmf"));
    spy.SetObserver(nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(readFor.empty()) << "no record was initialised while the document loaded";
    for (const LPARAM window : readFor)
        EXPECT_EQ(window, reinterpret_cast<LPARAM>(second->GetSafeHwnd()));
    for (const LPARAM window : copyFor)
        EXPECT_EQ(window, 0);
}

// A change of bond specifications redraws the window and tells the windows once.
TEST_F(StructureWindowMessagesTest, RegeneratedBondsAreToldOnce)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    frame_->GetDocument()->SetModifiedFlag(false);
    MessageSpy spy;
    RegenerateBonds(s);
    // Each window that hears of it hears once.
    std::map<HWND, int> told;
    for (const SpiedMessage& m : spy.Messages(QNMsgDocWndModified))
        if (m.lParam == reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()))
            ++told[m.window];
    EXPECT_FALSE(told.empty());
    for (const auto& [window, times] : told)
        EXPECT_EQ(times, 1);
    EXPECT_TRUE(frame_->IsModified());
}

// A shown lattice plane moves with the plot range, and the scale notice names the record it is about.
TEST_F(StructureWindowMessagesTest, ARangeChangePlacesTheShownPlaneAgainAndScaleNoticesCarryTheRecord)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    s->showLatticePlane = 1;
    const float indices[3] = {0, 0, 1};
    std::copy(indices, indices + 3, s->planeFaceNormal);
    SetLatticePlaneFromIndices(s);
    const std::vector<float> centreBefore(s->plotCentre, s->plotCentre + 3);
    ASSERT_TRUE(SetPlotRange(s, 0, 1, 0, 1, 0, 3));
    EXPECT_NE(std::vector<float>(s->plotCentre, s->plotCentre + 3), centreBefore) << "the range moved the centre";
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(s->planePivot[axis], s->plotCentre[axis], 1e-4f) << axis;
    EXPECT_GT(s->numPlaneVertices, 2);

    MessageSpy spy;
    ASSERT_TRUE(SetPlotScale(s, false, s->plotScale * 2, true));
    const std::vector<SpiedMessage> notices = spy.Messages(QNMsgChangeScale);
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [s](const SpiedMessage& m) {
        return m.lParam == reinterpret_cast<LPARAM>(s);
    })) << "no scale notice named the record";
}

} // namespace
