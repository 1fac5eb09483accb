// A document and the structure window it is shown in: a window made for a document not to be shown stays hidden,
// the program hears of a document once the window shows it, a read clears a subtitle left over the picture, and a
// window that cannot be made is told and leaves no document behind.
#include "app/create_document.h"
#include "app/doc_kind.h"
#include "app/win_qn_app.h"
#include "core/app_messages.h"
#include "core/status.h"
#include "platform/messages/window.h"
#include "structure_window_fixture.h"
#include "support/doc_wnd_modified_listener.h"
#include "ui/ui_exceptions.h"

#include <QString>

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

} // namespace
