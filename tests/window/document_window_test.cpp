// A document and the structure window it is shown in: a window made for a document not to be shown stays hidden,
// the program hears of a document once the window shows it, a read clears a subtitle left over the picture, and a
// window that cannot be made is told and leaves no document behind. What a read gives the window that shows the
// document: its own site browser refreshed, the ruler at the new scale at once, the buffers an export fixed let go,
// no render of the structure being replaced, and one of what was read once the read is done. Closed windows give the
// memory they leave free back to the system.
#include "app/create_document.h"
#include "app/doc_kind.h"
#include "app/win_qn_app.h"
#include "core/app_messages.h"
#include "core/status.h"
#include "files/crystal_file.h"
#include "files/file_cache.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/messages/window.h"
#include "structure_window_fixture.h"
#include "support/doc_wnd_modified_listener.h"
#include "ui/ui_exceptions.h"
#include "window/graphics_pane.h"
#include "window/info_pane.h"
#include "window/ruler.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const QString kExamples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");

int DocumentCount()
{
    int count = 0;
    for (CQNDocTemplate* docTemplate : DocTemplates())
        count += static_cast<int>(docTemplate->Documents().size());
    return count;
}

int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class DocumentWindowTest : public StructureWindowFixture {
protected:
    void TearDown() override
    {
        // The structure windows again, whatever frames the test made.
        CQNDocTemplate::SetFrameFactory(
            [](CWinQNDoc* document, bool show) -> CQNDocWnd* { return CGraphicsWnd::CreateFrame(document, show); });
        StructureWindowFixture::TearDown();
    }
};

TEST_F(DocumentWindowTest, ADocumentMadeNotToBeShownHasAHiddenWindow)
{
    // The main window shows a structure: the new documents get windows of their own.
    CGraphicsWnd* main = OpenExample("Quartz.qndf");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->IsShownOnScreen());
    CQNDocTemplate* crystals = FindDocTemplate(DocKind::kCrystal);
    ASSERT_NE(crystals, nullptr);
    CWinQNDoc* hidden = crystals->OpenDocumentFile(QString(), false);
    ASSERT_NE(hidden, nullptr);
    auto* hiddenFrame = dynamic_cast<CGraphicsWnd*>(hidden->GetFrame());
    ASSERT_NE(hiddenFrame, nullptr);
    ASSERT_NE(hiddenFrame, main);
    EXPECT_EQ(hiddenFrame->GetActiveDocument(), hidden);
    QApplication::processEvents();
    EXPECT_FALSE(hiddenFrame->isVisible());
    EXPECT_FALSE(hiddenFrame->IsShownOnScreen());
    // One to be shown is, and the hidden one stays as it was.
    CWinQNDoc* shown = crystals->OpenDocumentFile(QString(), true);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetFrame(), hiddenFrame);
    EXPECT_TRUE(shown->GetFrame()->IsShownOnScreen());
    EXPECT_FALSE(hiddenFrame->isVisible());
}

// Once, when the window shows the document: heard any earlier, the window holds nothing or the document before.
TEST_F(DocumentWindowTest, TheProgramHearsOfADocumentOnceItsWindowShowsIt)
{
    DocWndModifiedListener listener;
    CWinQNDoc* fresh = CreateNewDocument(DocKind::kCrystal, QString());
    ASSERT_NE(fresh, nullptr);
    const CQNDocWnd* frame = fresh->GetFrame();
    ASSERT_NE(dynamic_cast<const CGraphicsWnd*>(frame), nullptr);
    EXPECT_EQ(listener.Take(), std::vector<const CWinQNDoc*>{fresh});
    // Into the window that still shows nothing, replacing the new document there.
    CWinQNDoc* quartz = CreateNewDocument(0, kExamples + "Quartz.qndf");
    ASSERT_NE(quartz, nullptr);
    ASSERT_EQ(quartz->GetFrame(), frame);
    EXPECT_EQ(listener.Take(), std::vector<const CWinQNDoc*>{quartz});
    // Into a window of its own.
    CWinQNDoc* calcite = CreateNewDocument(0, kExamples + "Calcite.qndf");
    ASSERT_NE(calcite, nullptr);
    ASSERT_NE(calcite->GetFrame(), quartz->GetFrame());
    EXPECT_EQ(listener.Take(), std::vector<const CWinQNDoc*>{calcite});
    // Read again into the window that shows it.
    ASSERT_TRUE(calcite->Revert());
    EXPECT_EQ(listener.Take(), std::vector<const CWinQNDoc*>{calcite});
}

// A subtitle a tool left over the picture spoke of the structure shown before; what is read next does not keep it.
TEST_F(DocumentWindowTest, AReadClearsTheSubtitleOverThePicture)
{
    CGraphicsWnd* frame = OpenExample("Quartz.qndf");
    ASSERT_NE(frame, nullptr);
    CWinQNDoc* quartz = frame->GetActiveDocument();
    ASSERT_NE(quartz, nullptr);
    struct Read {
        const char* name;
        bool (*read)(CWinQNDoc*);
    };
    const Read reads[] = {
        {"again", [](CWinQNDoc* document) { return document->Revert(); }},
        {"a file", [](CWinQNDoc*) { return CreateNewDocument(0, kExamples + "Calcite.qndf") != nullptr; }},
    };
    for (const Read& r : reads) {
        SetStatusSubtitle(u"Click the second atom");
        ASSERT_EQ(StatusSubtitle(), QStringLiteral("Click the second atom")) << r.name;
        ASSERT_TRUE(r.read(quartz)) << r.name;
        EXPECT_TRUE(StatusSubtitle().isEmpty()) << r.name;
    }
    ClearStatusSubtitle(false);
}

// Opened as the user opens a file: a structure window that cannot be made is said, and the open leaves no document.
TEST_F(DocumentWindowTest, AFileWhoseWindowCannotBeMadeIsToldAndLeavesNoDocument)
{
    CWinQNApp* app = CWinQNApp::Instance();
    ASSERT_NE(app, nullptr);
    struct Case {
        const char* name;
        CQNDocTemplate::FrameFactory factory;
        const char* told;
    };
    const Case cases[] = {
        {"the window throws", [](CWinQNDoc*, bool) -> CQNDocWnd* { throw CQNXNoToolbar(kExceptionMessage, 0, 1); },
            "Unable to create Toolbar."},
    };
    for (const Case& c : cases) {
        CQNDocTemplate::SetFrameFactory(c.factory);
        testing::internal::CaptureStderr();
        const bool opened = app->OpenDocumentFile(kExamples + "Quartz.qndf");
        const std::string alerts = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(opened) << c.name;
        EXPECT_EQ(Occurrences(alerts, c.told), 1) << c.name << alerts;
        EXPECT_EQ(Occurrences(alerts, "Lumenic : ["), 1) << c.name << alerts;
        EXPECT_EQ(DocumentCount(), 0) << c.name;
        EXPECT_TRUE(DocumentFrames().empty()) << c.name;
    }
}

// A crystal whose cell range the reader had to reset opens in its window with the repair told once: its atoms
// made again from the sites, the vector that named a stored atom passed over.
TEST_F(DocumentWindowTest, ACrystalWhoseCellRangeIsResetOpensWithTheRepairTold)
{
    CWinQNApp* app = CWinQNApp::Instance();
    ASSERT_NE(app, nullptr);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString damaged = folder.filePath(QStringLiteral("damaged range.qndf"));
    {
        StructureRec s;
        CQNCrystalFile example(1);
        ASSERT_TRUE(example.Open(kExamples + "RockSalt.qndf", CFile::modeRead | CFile::typeBinary));
        ASSERT_TRUE(example.ReadDocument(&s, nullptr));
        std::fill_n(s.numCells, 3, 0);
        s.sites[0].numInCell = 0;
        ReplaceVectorArray(&s, 1);
        s.vectors[0].atom = 1;
        s.vectors[0].UVW[2] = 1.0f;
        CQNCrystalFile file(1);
        ASSERT_TRUE(file.Open(damaged, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        ASSERT_TRUE(file.WriteDocument(&s));
        file.Close();
    }
    testing::internal::CaptureStderr();
    const bool opened = app->OpenDocumentFile(damaged);
    const std::string alerts = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened) << alerts;
    EXPECT_EQ(Occurrences(alerts, "This file was not saved correctly."), 1) << alerts;
    EXPECT_EQ(Occurrences(alerts, "Lumenic : ["), 1) << alerts;
    ASSERT_EQ(DocumentFrames().size(), 1u);
    auto* frame = dynamic_cast<CGraphicsWnd*>(DocumentFrames().front());
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(frame->GetStructure()->numAtoms, 0);
    EXPECT_GT(frame->GetStructure()->sites[0].numInCell, 0);
    EXPECT_EQ(frame->GetStructure()->numVectors, 0);
}

// The ways a structure is read into the document a window already shows.
struct ReadIntoShownDocument {
    const char* name;
    std::function<bool(CGraphicsWnd*)> read;
    bool opensTheFile;
};

std::vector<ReadIntoShownDocument> ReadsIntoShownDocument()
{
    return {
        {"the file again", [](CGraphicsWnd* frame) { return frame->GetDocument()->Revert(); }, true},
        {"a model of the file cache",
            [](CGraphicsWnd* frame) {
                StructureRec model;
                model = *frame->GetStructure();
                model.plotScale *= 1.5f;
                CFileCacheEntry entry(&frame->CacheLists(), kExamples + "Quartz.qndf");
                entry.SetModel(&model);
                return frame->GetDocument()->LoadFromCacheEntry(entry);
            },
            false},
    };
}

float RulerScale(const CGraphicsWnd* frame)
{
    const auto* ruler = dynamic_cast<const CRuler*>(frame->GetGraphicsPane()->Ruler());
    return ruler ? ruler->Scale() : -1.0f;
}

// The panes and palettes of the window whose document was read refresh from it; another window's stay as they were.
TEST_F(DocumentWindowTest, AReadRefreshesTheSiteBrowserOfItsOwnWindowOnly)
{
    CGraphicsWnd* read = OpenExample("Quartz.qndf");
    CGraphicsWnd* other = OpenExample("Calcite.qndf");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(read, other);
    for (const ReadIntoShownDocument& r : ReadsIntoShownDocument()) {
        for (CGraphicsWnd* frame : {read, other}) {
            ASSERT_NE(frame->GetInfoPane()->AtomsList(), nullptr) << r.name;
            frame->GetInfoPane()->AtomsList()->Clear();
            ASSERT_EQ(frame->GetInfoPane()->ListCtrl()->GetItemCount(), 0) << r.name;
        }
        ASSERT_TRUE(r.read(read)) << r.name;
        EXPECT_GT(read->GetInfoPane()->ListCtrl()->GetItemCount(), 0) << r.name;
        EXPECT_EQ(other->GetInfoPane()->ListCtrl()->GetItemCount(), 0) << r.name;
    }
}

// The ruler measures the structure the window shows from the moment it shows it, not from the next paint.
TEST_F(DocumentWindowTest, TheRulerTakesTheScaleOfWhatIsReadAtOnce)
{
    CGraphicsWnd* frame = OpenExample("Quartz.qndf");
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(RulerScale(frame), 0.0f) << "the window has a ruler";
    std::vector<ReadIntoShownDocument> reads = ReadsIntoShownDocument();
    reads.push_back(
        {"a new document in its place", [](CGraphicsWnd* w) { return w->GetDocument()->OnNewDocument(); }, false});
    for (const ReadIntoShownDocument& r : reads) {
        const float stale = 0.123f;
        frame->GetStructure()->plotScale = stale;
        frame->GetImagingPane()->UpdateRulerScale();
        ASSERT_FLOAT_EQ(RulerScale(frame), stale) << r.name;
        // No paint in between: the window is hidden, so nothing draws it.
        frame->hide();
        ASSERT_TRUE(r.read(frame)) << r.name;
        const StructureRec* structure = frame->GetStructure();
        ASSERT_NE(structure, nullptr) << r.name;
        const float scale = structure->plotScale > 0 ? structure->plotScale : 1.0f;
        ASSERT_NE(scale, stale) << r.name;
        EXPECT_FLOAT_EQ(RulerScale(frame), scale) << r.name;
        frame->show();
    }
}

// A model marked changed is measured by the ruler at once, not at the next paint.
TEST_F(DocumentWindowTest, TheRulerTakesTheScaleOfAModelMarkedChangedAtOnce)
{
    CGraphicsWnd* frame = OpenExample("Quartz.qndf");
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(RulerScale(frame), 0.0f) << "the window has a ruler";
    frame->hide();
    const float scale = frame->GetStructure()->plotScale * 1.5f;
    frame->GetStructure()->plotScale = scale;
    frame->MarkModified();
    EXPECT_FLOAT_EQ(RulerScale(frame), scale);
    EXPECT_TRUE(frame->GetDocument()->IsModified());
}

// An export fixes the buffers at a size of its own; what is read next into the window is drawn at the size of the view.
TEST_F(DocumentWindowTest, AReadIntoAShownDocumentLetsGoOfBuffersAnExportFixed)
{
    CGraphicsWnd* frame = OpenExample("Quartz.qndf");
    ASSERT_NE(frame, nullptr);
    for (const ReadIntoShownDocument& r : ReadsIntoShownDocument()) {
        CQNRect fixed;
        fixed.SetXYWH(0, 0, 123, 77);
        frame->AllocImageBuffers(&fixed, 96, 96);
        ASSERT_TRUE(frame->MainBuffer().IsFixed()) << r.name;
        ASSERT_TRUE(r.read(frame)) << r.name;
        EXPECT_FALSE(frame->MainBuffer().IsFixed()) << r.name;
    }
}

// Hears "DatasetRead" for one document and, while it is heard, asks that document's window to draw again.
class RedrawWhileReading : public CWnd {
public:
    explicit RedrawWhileReading(CGraphicsWnd* frame)
        : frame_(frame)
    {
        CreateWindowHandle(nullptr);
    }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgDatasetRead && lParam == reinterpret_cast<LPARAM>(frame_->GetDocument())) {
            CImagingPane* pane = frame_->GetImagingPane();
            loading = frame_->GetDocument()->IsLoading();
            opening = frame_->GetDocument()->IsOpening();
            pane->SetForceRender();
            pane->RedrawPane();
            renderStillPending = pane->IsForceRenderPending();
        }
        return 0;
    }
    bool loading = false;
    bool opening = false;
    bool renderStillPending = false;

private:
    CGraphicsWnd* frame_;
};

// A redraw asked for while the document reads would draw the structure the read is about to replace; the read's
// own redraw, once it is done, draws the new one.
TEST_F(DocumentWindowTest, NothingIsRenderedWhileTheDocumentReads)
{
    CGraphicsWnd* frame = OpenExample("Benzene.qnmf");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    CImagingPane* pane = frame->GetImagingPane();
    const auto drawAgain = [pane] {
        pane->SetForceRender();
        pane->RedrawPane();
        return pane->SurfaceImage();
    };
    for (const ReadIntoShownDocument& r : ReadsIntoShownDocument()) {
        // The window shows the structure at a scale no read gives it, so that the picture left after the read tells
        // whether the read drew what it read.
        frame->GetStructure()->plotScale *= 0.5f;
        const QImage before = drawAgain();
        RedrawWhileReading listener(frame);
        ASSERT_TRUE(r.read(frame)) << r.name;
        EXPECT_TRUE(listener.loading) << r.name;
        // Only a file is opened; a model of the history is loaded.
        EXPECT_EQ(listener.opening, r.opensTheFile) << r.name;
        EXPECT_FALSE(frame->GetDocument()->IsOpening()) << r.name;
        EXPECT_TRUE(listener.renderStillPending) << r.name;
        EXPECT_FALSE(pane->IsForceRenderPending()) << r.name;
        const QImage read = pane->SurfaceImage();
        EXPECT_TRUE(read != before) << r.name << ": the picture from before the read stayed";
        EXPECT_TRUE(read == drawAgain()) << r.name << ": a fresh render of what was read looks otherwise";
    }
}

// A structure read from the file cache is made ready to show as one read from its file is.
TEST_F(DocumentWindowTest, AStructureFromTheFileCacheGetsItsMetricAndAMoleculeNoCell)
{
    CGraphicsWnd* frame = OpenExample("Quartz.qndf");
    ASSERT_NE(frame, nullptr);
    StructureRec crystal;
    crystal = *frame->GetStructure();
    const std::vector<float> metric(crystal.metricTensor, crystal.metricTensor + 9);
    ASSERT_GT(metric[0], 0.0f);
    std::fill(std::begin(crystal.metricTensor), std::end(crystal.metricTensor), 0.0f);
    crystal.updatePending = 0;
    CFileCacheEntry crystalEntry(&frame->CacheLists(), kExamples + "Quartz.qndf");
    crystalEntry.SetModel(&crystal);
    ASSERT_TRUE(frame->GetDocument()->LoadFromCacheEntry(crystalEntry));
    EXPECT_EQ(std::vector<float>(frame->GetStructure()->metricTensor, frame->GetStructure()->metricTensor + 9), metric);

    CGraphicsWnd* benzene = OpenExample("Benzene.qnmf");
    ASSERT_NE(benzene, nullptr);
    StructureRec molecule;
    molecule = *benzene->GetStructure();
    ASSERT_NE(molecule.isMolecule, 0);
    molecule.display.showUnitCell = 1;
    CFileCacheEntry moleculeEntry(&benzene->CacheLists(), kExamples + "Benzene.qnmf");
    moleculeEntry.SetModel(&molecule);
    ASSERT_TRUE(benzene->GetDocument()->LoadFromCacheEntry(moleculeEntry));
    EXPECT_EQ(benzene->GetStructure()->display.showUnitCell, 0);
}

// Closing windows hands the memory they leave free back to the system: once they are gone, a trim of the heap finds
// little more to return. Kept, it would make the program as large as every window it ever had.
TEST_F(DocumentWindowTest, ClosedWindowsGiveTheirFreedMemoryBack)
{
    const auto residentBytes = [] {
        std::ifstream statm("/proc/self/statm");
        long long size = 0;
        long long resident = 0;
        statm >> size >> resident;
        return resident * ::sysconf(_SC_PAGESIZE);
    };
    std::vector<QPointer<CGraphicsWnd>> frames;
    for (int i = 0; i < 12; ++i) {
        CGraphicsWnd* frame = OpenExample(i % 2 ? QStringLiteral("Quartz.qndf") : QStringLiteral("Rutile.qndf"));
        ASSERT_NE(frame, nullptr);
        frame->resize(900, 700);
        frame->GetImagingPane()->repaint();
        frames.push_back(frame);
    }
    for (const QPointer<CGraphicsWnd>& frame : frames)
        frame->close();
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::all_of(frames.begin(), frames.end(), [](const auto& frame) { return frame.isNull(); });
    }));
    // What the windows' going queued has run.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    const long long kept = residentBytes();
    malloc_trim(0);
    const long long returnedByTrim = kept - residentBytes();
    EXPECT_LT(returnedByTrim, 4ll << 20) << "a trim returned " << (returnedByTrim >> 20)
                                         << " MiB the closed windows had left in the heap";
}

} // namespace
