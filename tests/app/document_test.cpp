// Documents, their template and frames, the main window's placement and tiling, and the application's commands.
#include "app/command_filter.h"
#include "app/create_document.h"
#include "app/doc_kind.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/qn_app.h"
#include "app/win_qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "files/file_types.h"
#include "model/bulk_memory.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/messages/message_types.h"
#include "platform/messages/window.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_ids.h"
#include "support/doc_wnd_modified_listener.h"
#include "ui/qn_palette.h"
#include "ui/ui_exceptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <set>
#include <span>
#include <string>
#include <sys/resource.h>
#include <utility>

namespace {

const QString kExamples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseAllDocuments();
        ASSERT_NE(app, nullptr);
        app->SetDocumentOpener(nullptr);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        CloseAllDocuments();
        app->SetDocumentOpener(nullptr);
    }

    static int DocumentCount()
    {
        int count = 0;
        for (CQNDocTemplate* docTemplate : DocTemplates())
            count += static_cast<int>(docTemplate->Documents().size());
        return count;
    }

    QString Copy(const QString& example)
    {
        const QString path = dir.path() + u'/' + example;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(kExamples + example, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    CWinQNApp* app = CWinQNApp::Instance();
    QTemporaryDir dir;
};

TEST_F(DocumentTest, EveryExampleOpensInAWindowOfItsOwn)
{
    const QStringList examples = QDir(kExamples).entryList({"*.qndf", "*.qnmf"}, QDir::Files, QDir::Name);
    ASSERT_GE(examples.size(), 7);
    std::vector<CWinQNDoc*> documents;
    for (const QString& name : examples) {
        CWinQNDoc* document = CreateNewDocument(0, kExamples + name);
        ASSERT_NE(document, nullptr) << name.toStdString();
        ASSERT_NE(document->GetStructure(), nullptr);
        EXPECT_GT(document->GetStructure()->numSites, 0) << name.toStdString();
        EXPECT_EQ(document->GetStructure()->isMolecule != 0, name.endsWith(".qnmf")) << name.toStdString();
        EXPECT_EQ(document->GetTitle(), QFileInfo(name).completeBaseName());
        EXPECT_EQ(document->GetDocTemplate()->Kind(), name.endsWith(".qnmf") ? 2 : 1);
        EXPECT_FALSE(document->IsModified());
        ASSERT_NE(document->GetFrame(), nullptr);
        EXPECT_EQ(document->GetFrame()->GetActiveDocument(), document);
        documents.push_back(document);
    }
    EXPECT_EQ(DocumentFrames().size(), documents.size());
    // Every window can be found by its GUID, not only the main window.
    for (CWinQNDoc* document : documents)
        EXPECT_EQ(FindDocWndByGuid(document->GetFrame()->Guid()), document->GetFrame());
}

TEST_F(DocumentTest, AFileOfUnknownTypeGivesOneAlertAndOpensNothing)
{
    const QString path = dir.path() + "/notes.qndf";
    WriteAll(path, "this is not a structure document at all");
    testing::internal::CaptureStderr();
    CWinQNDoc* document = CreateNewDocument(0, path);
    const std::string alerts = testing::internal::GetCapturedStderr();
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(Occurrences(alerts, "Unsupported file type."), 1) << alerts;
    EXPECT_EQ(Occurrences(alerts, "Lumenic : ["), 1) << alerts;
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_TRUE(DocumentFrames().empty());
}

// A file that holds nothing is of no type the program knows, opened by the program or through a template.
TEST_F(DocumentTest, AnEmptyFileIsReportedAsOfAnUnsupportedType)
{
    const QString path = dir.path() + "/empty.qndf";
    WriteAll(path, "");
    CQNDocTemplate* crystals = FindDocTemplate(DocKind::kCrystal);
    ASSERT_NE(crystals, nullptr);
    const std::function<CWinQNDoc*()> opens[]
        = {[&] { return CreateNewDocument(0, path); }, [&] { return crystals->OpenDocumentFile(path, true); }};
    for (const auto& open : opens) {
        testing::internal::CaptureStderr();
        CWinQNDoc* document = open();
        const std::string alerts = testing::internal::GetCapturedStderr();
        EXPECT_EQ(document, nullptr);
        EXPECT_EQ(Occurrences(alerts, "Unsupported file type."), 1) << alerts;
        EXPECT_EQ(Occurrences(alerts, "empty.qndf' is of a type not recognised"), 1) << alerts;
        EXPECT_EQ(Occurrences(alerts, "No data found"), 0) << alerts;
        EXPECT_EQ(Occurrences(alerts, "Lumenic : ["), 1) << alerts;
        EXPECT_EQ(DocumentCount(), 0);
    }
}

TEST_F(DocumentTest, ACrystalSavedWithUnsortedAtomsOpensRepairedWithOneNotice)
{
    const QString path = Copy("Rutile.qndf");
    CWinQNDoc* document = CreateNewDocument(0, path);
    ASSERT_NE(document, nullptr);
    StructureRec* s = document->GetStructure();
    ASSERT_GT(s->numAtoms, 1);
    // Atoms of a later site stored before those of an earlier one, as a damaged save leaves them.
    std::swap(s->atoms[0], s->atoms[s->numAtoms - 1]);
    ASSERT_NE(s->atoms[0].site, s->atoms[s->numAtoms - 1].site);
    ASSERT_TRUE(document->DoSave(path));
    const int atoms = s->numAtoms;
    document->OnCloseDocument();

    testing::internal::CaptureStderr();
    CWinQNDoc* reopened = CreateNewDocument(0, path);
    const std::string alerts = testing::internal::GetCapturedStderr();
    ASSERT_NE(reopened, nullptr) << alerts;
    EXPECT_EQ(Occurrences(alerts, "This file was not saved correctly."), 1) << alerts;
    EXPECT_EQ(reopened->GetStructure()->numAtoms, atoms);
    EXPECT_TRUE(AreAtomsSortedBySite(reopened->GetStructure()));
}

TEST_F(DocumentTest, ClosingADocumentGivesKeptBulkMemoryBack)
{
    // A freed large block is kept for the next rebuild while documents are open.
    FreeBulk(AllocateBulk(size_t(4) << 20));
    ASSERT_GT(KeptBulkBytes(), 0u);
    CWinQNDoc* document = CreateNewDocument(0, kExamples + "Quartz.qndf");
    ASSERT_NE(document, nullptr);
    document->GetDocTemplate()->CloseDocument(document);
    EXPECT_EQ(KeptBulkBytes(), 0u);
}

TEST_F(DocumentTest, ADamagedDocumentLeavesTheOpenOneUnchanged)
{
    const QString quartz = Copy("Quartz.qndf");
    CWinQNDoc* document = CreateNewDocument(0, quartz);
    ASSERT_NE(document, nullptr);
    const int sites = document->GetStructure()->numSites;
    const int atoms = document->GetStructure()->numAtoms;
    const CUuid guid = document->GetStructure()->guid;

    // A crystal document whose records are cut off half way.
    QByteArray damaged = ReadAll(kExamples + "Calcite.qndf");
    ASSERT_GT(damaged.size(), 200);
    damaged.truncate(damaged.size() / 2);
    const QString bad = dir.path() + "/Damaged.qndf";
    WriteAll(bad, damaged);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(document->OnOpenDocument(bad));
    EXPECT_EQ(CreateNewDocument(0, bad), nullptr);
    const std::string alerts = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(alerts, "Lumenic : ["), 2) << alerts;

    EXPECT_EQ(document->GetStructure()->numSites, sites);
    EXPECT_EQ(document->GetStructure()->numAtoms, atoms);
    EXPECT_TRUE(document->GetStructure()->guid == guid);
    EXPECT_EQ(document->GetTitle(), QStringLiteral("Quartz"));
    EXPECT_EQ(document->GetPathName(), QFileInfo(quartz).absoluteFilePath());
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(DocumentFrames().size(), 1u);
}

// A crystal whose cell angles enclose no volume is refused as it opens, with the alert naming the angles, and
// the open document stays: before, the rebuild failed on the cell and said only that an illegal operation had
// occurred.
TEST_F(DocumentTest, ACellWithoutVolumeIsRefusedNamingItsAngles)
{
    const QString quartz = Copy("Quartz.qndf");
    CWinQNDoc* document = CreateNewDocument(0, quartz);
    ASSERT_NE(document, nullptr);
    const int atoms = document->GetStructure()->numAtoms;

    QByteArray bytes = ReadAll(kExamples + "Quartz.qndf");
    ASSERT_EQ(bytes.mid(bytes.size() - 8, 4), QByteArray("CRCK"));
    bytes.chop(8); // the check record, so that the changed angle is read
    constexpr qsizetype kAlpha = 367 + 4 + 12; // the CELL record's payload: a, b, c, then alpha
    ASSERT_EQ(bytes.mid(kAlpha - 16, 4), QByteArray("CELL"));
    float alpha = 179.999f;
    bytes.replace(kAlpha, 4, QByteArray(reinterpret_cast<const char*>(&alpha), 4));
    const QString flat = dir.path() + "/Flat.qndf";
    WriteAll(flat, bytes);

    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateNewDocument(0, flat), nullptr);
    const std::string alerts = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(alerts, "Invalid unit cell."), 1) << alerts;
    EXPECT_EQ(Occurrences(alerts, "179.999°, 90° and 120°"), 1) << alerts;
    EXPECT_EQ(Occurrences(alerts, "illegal operation"), 0) << alerts;
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(document->GetStructure()->numAtoms, atoms);
}

TEST_F(DocumentTest, SaveWritesAndRevertReadsBack)
{
    const QString path = Copy("Rutile.qndf");
    CWinQNDoc* document = CreateNewDocument(0, path);
    ASSERT_NE(document, nullptr);
    const int sites = document->GetStructure()->numSites;
    const QString copy = dir.path() + "/Copy.qndf";
    ASSERT_TRUE(document->DoSave(copy));
    EXPECT_EQ(document->GetPathName(), QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(document->GetTitle(), QStringLiteral("Rutile")); // the dataset's name stays the title

    // Save As without a path writes nothing: refused while the document has changes, accepted without writing
    // when its file already holds it.
    document->SetModifiedFlag(true);
    ASSERT_TRUE(QFile::rename(copy, copy + ".kept"));
    EXPECT_FALSE(document->DoSave(QString()));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(document->IsModified());
    document->SetModifiedFlag(false);
    EXPECT_TRUE(document->DoSave(QString()));
    EXPECT_FALSE(QFileInfo::exists(copy));
    ASSERT_TRUE(QFile::rename(copy + ".kept", copy));

    document->GetStructure()->numSites = 0;
    ASSERT_TRUE(document->Revert());
    EXPECT_EQ(document->GetStructure()->numSites, sites);
}

TEST_F(DocumentTest, AFailedSaveLeavesTheOldFileByteForByte)
{
    const QString path = Copy("Calcite.qndf");
    const QByteArray before = ReadAll(path);
    CWinQNDoc* document = CreateNewDocument(0, path);
    ASSERT_NE(document, nullptr);

    testing::internal::CaptureStderr();
    bool saved = true;
    if (::geteuid() != 0) {
        // A read-only folder: the new file cannot even be made.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        saved = document->DoSave(path);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        // Permissions do not stop the superuser; a file-size limit fails the write part way instead.
        rlimit saved_limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_limit;
        small.rlim_cur = 512;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        saved = document->DoSave(path);
        ::setrlimit(RLIMIT_FSIZE, &saved_limit);
        std::signal(SIGXFSZ, old_handler);
    }
    const std::string alerts = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(Occurrences(alerts, "Lumenic : ["), 1) << alerts;
    EXPECT_EQ(ReadAll(path), before);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(DocumentTest, APictureWithNoWindowToTakeItIsReported)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString path = dir.path() + "/back.png";
    ASSERT_TRUE(picture.save(path));
    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateNewDocument(0, path), nullptr);
    const std::string alerts = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(alerts, "Cannot show the picture."), 1) << alerts;
}

TEST_F(DocumentTest, ClosingTheMainWindowHandsItOnAndKeepsTheOthers)
{
    CWinQNDoc* first = CreateNewDocument(0, kExamples + "Quartz.qndf");
    CWinQNDoc* second = CreateNewDocument(0, kExamples + "Benzene.qnmf");
    CWinQNDoc* third = CreateNewDocument(0, kExamples + "Rutile.qndf");
    ASSERT_TRUE(first && second && third);
    CQNDocWnd* main = first->GetFrame();
    ASSERT_EQ(GetThreadMainWindow(), main);
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    main->close();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    CWnd* next = GetThreadMainWindow();
    EXPECT_TRUE(next == second->GetFrame() || next == third->GetFrame());
    EXPECT_EQ(DocumentFrames().size(), 2u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the frame and its document go
    EXPECT_EQ(DocumentCount(), 2);
    EXPECT_EQ(second->GetStructure()->isMolecule, 1);
}

TEST_F(DocumentTest, AnEmptyMainWindowTakesTheFirstDocumentAndANewOneIsUntouched)
{
    CWinQNDoc* fresh = CreateNewDocument(DocKind::kMolecule, QString());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetTitle(), QStringLiteral("New Molecule"));
    EXPECT_EQ(fresh->GetStructure()->isMolecule, 1);
    CQNDocWnd* frame = fresh->GetFrame();
    CWinQNDoc* opened = CreateNewDocument(0, kExamples + "Quartz.qndf");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetFrame(), frame);
    EXPECT_EQ(DocumentCount(), 1);
    // A window that shows a structure keeps it.
    CWinQNDoc* another = CreateNewDocument(0, kExamples + "Calcite.qndf");
    ASSERT_NE(another, nullptr);
    EXPECT_NE(another->GetFrame(), frame);
    EXPECT_EQ(frame->GetActiveDocument(), opened);
}

// The file information the reader fills starts as the reader expects it, in a new document and in one whose file
// carries none.
TEST_F(DocumentTest, FileInformationStartsAtItsFirstValues)
{
    CQNDocTemplate* crystals = FindDocTemplate(DocKind::kCrystal);
    ASSERT_NE(crystals, nullptr);
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[]
        = {{"a new document", QString()}, {"a file without file information", kExamples + "Quartz.qndf"}};
    for (const Case& c : cases) {
        CWinQNDoc* document = crystals->OpenDocumentFile(c.path, true);
        ASSERT_NE(document, nullptr) << c.name;
        const DocFileInfoRec& info = document->FileInfo();
        EXPECT_FALSE(info.infoRead) << c.name;
        EXPECT_FALSE(info.secondFlag) << c.name;
        EXPECT_EQ(info.thirdFlag, 0) << c.name;
        EXPECT_TRUE(info.text.isEmpty()) << c.name;
        EXPECT_EQ(info.values[0], 1) << c.name;
        EXPECT_EQ(info.values[1], 1) << c.name;
        EXPECT_EQ(info.number, 1) << c.name;
    }
}

TEST_F(DocumentTest, ANewDocumentMadeWithoutBeingShownIsMarkedEmbedded)
{
    CQNDocTemplate* crystals = FindDocTemplate(DocKind::kCrystal);
    ASSERT_NE(crystals, nullptr);
    CWinQNDoc* hidden = crystals->OpenDocumentFile(QString(), false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->IsEmbedded());
    CWinQNDoc* shown = crystals->OpenDocumentFile(QString(), true);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->IsEmbedded());
    // Only a new document: a file read without being shown is the user's.
    CWinQNDoc* read = crystals->OpenDocumentFile(kExamples + "Quartz.qndf", false);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->IsEmbedded());
}

// What a window of the program hears of an open: the batch notices with their counts, and whether the direct-open
// flag was set when a dataset had been read.
class OpenListener : public CWnd {
public:
    OpenListener() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgReadDocumentBegin)
            heard << QStringLiteral("begin %1").arg(lParam);
        else if (message == QNMsgReadDocumentEnd)
            heard << QStringLiteral("end %1").arg(lParam);
        else if (message == QNMsgDatasetRead)
            heard << (CQNApp::IsDirectOpen() ? QStringLiteral("read direct") : QStringLiteral("read"));
        return 0;
    }
    QStringList Take() { return std::exchange(heard, {}); }
    QStringList heard;
};

TEST_F(DocumentTest, ANewDocumentIsReadLikeAFileAndAnEmptyActiveWindowTakesTheNextOpen)
{
    OpenListener listener;
    CWinQNDoc* fresh = CreateNewDocument(DocKind::kCrystal, QString());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(listener.Take().join(u','), QStringLiteral("begin 1,end 1"));
    CQNDocWnd* frame = fresh->GetFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsEmpty());
    // The empty window is the active structure window: the file goes into it as a direct open.
    CWinQNDoc* quartz = CreateNewDocument(0, kExamples + "Quartz.qndf");
    ASSERT_NE(quartz, nullptr);
    EXPECT_EQ(quartz->GetFrame(), frame);
    EXPECT_EQ(listener.Take().join(u','), QStringLiteral("begin 1,read direct,end 1"));
    EXPECT_FALSE(CQNApp::IsDirectOpen());
    // A window that shows a structure is no reason for it.
    CWinQNDoc* calcite = CreateNewDocument(0, kExamples + "Calcite.qndf");
    ASSERT_NE(calcite, nullptr);
    EXPECT_NE(calcite->GetFrame(), frame);
    EXPECT_EQ(listener.Take().join(u','), QStringLiteral("begin 1,read,end 1"));
}

// Frames made by the test, until it ends.
class FrameFactoryScope {
public:
    explicit FrameFactoryScope(CQNDocTemplate::FrameFactory factory)
    {
        CQNDocTemplate::SetFrameFactory(std::move(factory));
    }
    ~FrameFactoryScope() { CQNDocTemplate::SetFrameFactory(nullptr); }
    FrameFactoryScope(const FrameFactoryScope&) = delete;
    FrameFactoryScope& operator=(const FrameFactoryScope&) = delete;
};

// A document whose window cannot be made is not kept by its template, and the user hears of it once: what a frame's
// making throws is reported as it stands; a new document and a file alike.
TEST_F(DocumentTest, ADocumentWhoseWindowCannotBeMadeIsToldAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        CQNDocTemplate::FrameFactory factory;
        const char* told;
    };
    const Case cases[] = {
        {"frame throws", [](CWinQNDoc*, bool) -> CQNDocWnd* { throw CQNXNoToolbar(kExceptionMessage, 0, 1); },
            "Unable to create Toolbar."},
    };
    for (const Case& c : cases) {
        CloseAllDocuments();
        FrameFactoryScope factory(c.factory);
        for (const QString& path : {QString(), kExamples + "Quartz.qndf"}) {
            testing::internal::CaptureStderr();
            CWinQNDoc* document = CreateNewDocument(DocKind::kCrystal, path);
            const std::string alerts = testing::internal::GetCapturedStderr();
            EXPECT_EQ(document, nullptr) << c.name;
            EXPECT_EQ(Occurrences(alerts, c.told), 1) << c.name << alerts;
            EXPECT_EQ(Occurrences(alerts, "Lumenic : ["), 1) << c.name << alerts;
            EXPECT_EQ(DocumentCount(), 0) << c.name;
            EXPECT_TRUE(DocumentFrames().empty()) << c.name;
        }
        // The template itself passes the failure on, its documents as they were.
        EXPECT_ANY_THROW(FindDocTemplate(DocKind::kCrystal)->OpenDocumentFile(QString(), true)) << c.name;
        EXPECT_EQ(DocumentCount(), 0) << c.name;
    }
    // With frames again, the next open works.
    CloseAllDocuments();
    EXPECT_NE(CreateNewDocument(0, kExamples + "Quartz.qndf"), nullptr);
}

// A new document and a document read into a window are announced once the window shows them, so that a window that
// follows the announcement (a palette, a dialog) takes the new structure, not the one shown before.
TEST_F(DocumentTest, TheWindowsHearOfANewOrOpenedDocumentOnceItIsShown)
{
    DocWndModifiedListener listener;
    CWinQNDoc* fresh = CreateNewDocument(DocKind::kCrystal, QString());
    ASSERT_NE(fresh, nullptr);
    ASSERT_FALSE(listener.found.empty()) << "a new document is not announced";
    EXPECT_EQ(listener.found.back(), fresh);
    listener.found.clear();
    // Read into the window that showed the new document (which the file's document replaces).
    const CQNDocWnd* frame = fresh->GetFrame();
    CWinQNDoc* quartz = CreateNewDocument(0, kExamples + "Quartz.qndf");
    ASSERT_NE(quartz, nullptr);
    ASSERT_EQ(quartz->GetFrame(), frame);
    ASSERT_FALSE(listener.found.empty());
    EXPECT_EQ(listener.found.back(), quartz);
}

// A new window holds the empty placeholder until a structure is read or built into it, whatever else its document
// holds; notes typed into it keep it from being replaced by the next file opened.
TEST_F(DocumentTest, AWindowIsEmptyUntilAStructureIsReadAndTypedNotesAreNotReplaced)
{
    CWinQNDoc* fresh = CreateNewDocument(DocKind::kCrystal, QString());
    ASSERT_NE(fresh, nullptr);
    CQNDocWnd* frame = fresh->GetFrame();
    ASSERT_NE(frame, nullptr);
    fresh->GetStructure()->notesText = QStringLiteral("typed before any structure");
    fresh->SetModifiedFlag(true);
    EXPECT_TRUE(frame->IsEmpty());

    CWinQNDoc* quartz = CreateNewDocument(0, kExamples + "Quartz.qndf");
    ASSERT_NE(quartz, nullptr);
    EXPECT_NE(quartz->GetFrame(), frame);
    EXPECT_FALSE(quartz->GetFrame()->IsEmpty());
    EXPECT_EQ(frame->GetActiveDocument(), fresh);
    EXPECT_EQ(fresh->GetStructure()->notesText, QStringLiteral("typed before any structure"));
}

TEST_F(DocumentTest, ChangingTheTypeMovesTheDocumentToTheOtherTemplate)
{
    CWinQNDoc* document = CreateNewDocument(DocKind::kCrystal, QString());
    ASSERT_NE(document, nullptr);
    CQNDocTemplate* crystal = FindDocTemplate(1);
    CQNDocTemplate* molecule = FindDocTemplate(2);
    auto holds = [document](CQNDocTemplate* docTemplate) {
        for (const auto& owned : docTemplate->Documents())
            if (owned.get() == document)
                return true;
        return false;
    };
    ASSERT_TRUE(holds(crystal));
    document->ChangeDocType(DocKind::kMolecule, true);
    EXPECT_EQ(document->GetDocTemplate(), molecule);
    EXPECT_TRUE(holds(molecule));
    EXPECT_FALSE(holds(crystal));
    EXPECT_EQ(document->GetTitle(), QStringLiteral("New Molecule"));
    // Without notice the title stays; the document's own template, or the text format's (which this program
    // has not), changes nothing.
    document->ChangeDocType(DocKind::kCrystal, false);
    EXPECT_EQ(document->GetDocTemplate(), crystal);
    EXPECT_EQ(document->GetTitle(), QStringLiteral("New Molecule"));
    document->ChangeDocType(DocKind::kCrystal, true);
    document->ChangeDocType(QNFileType::kText, true);
    EXPECT_EQ(document->GetDocTemplate(), crystal);
    EXPECT_EQ(document->GetTitle(), QStringLiteral("New Molecule"));
    // An older molecule format is a molecule.
    document->ChangeDocType(QNFileType::kMoleculePre5, false);
    EXPECT_EQ(document->GetDocTemplate(), molecule);
    EXPECT_EQ(DocumentCount(), 1);
    // The document still ends with its window, from the template that now holds it.
    CloseAllDocuments();
    EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(DocumentTest, ReadingAMoleculeIntoACrystalDocumentMovesItToTheMoleculeTemplate)
{
    CWinQNDoc* document = CreateNewDocument(DocKind::kCrystal, QString());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetDocTemplate(), FindDocTemplate(1));
    const QString path = Copy("Benzene.qnmf");
    ASSERT_TRUE(document->OnOpenDocument(path));
    EXPECT_EQ(document->GetDocTemplate(), FindDocTemplate(2));
    EXPECT_EQ(document->GetTitle(), QStringLiteral("Benzene")) << "the file's name stays the title";
}

// Each file type belongs to a template: the older formats to their kinds, unknown types as the structure is.
TEST(DocTemplate, EachFileTypeFindsItsTemplate)
{
    CQNDocTemplate* crystal = FindDocTemplate(DocKind::kCrystal);
    CQNDocTemplate* molecule = FindDocTemplate(DocKind::kMolecule);
    ASSERT_NE(crystal, nullptr);
    ASSERT_NE(molecule, nullptr);
    EXPECT_EQ(FindDocTemplateForFileType(QNFileType::kCrystalPre5), crystal);
    EXPECT_EQ(FindDocTemplateForFileType(QNFileType::kMoleculePre5), molecule);
    EXPECT_EQ(FindDocTemplateForFileType(QNFileType::kMolecule), molecule);
    EXPECT_EQ(FindDocTemplateForFileType(QNFileType::kCache), nullptr);
    struct Case {
        int type;
        bool molecule;
        CQNDocTemplate* expected;
    } cases[] = {
        {QNFileType::kCrystal5, true, crystal},
        {QNFileType::kCrystalPre5, true, crystal},
        {41, true, crystal},
        {QNFileType::kMolecule5, false, molecule},
        {35, false, molecule},
        {QNFileType::kText, false, nullptr},
        {QNFileType::kCache, true, molecule},
        {QNFileType::kCache, false, crystal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTemplateForType(c.type, c.molecule), c.expected) << c.type << " " << c.molecule;
}

TEST(DocTemplate, StringsAndFilters)
{
    CQNDocTemplate* crystal = FindDocTemplate(1);
    CQNDocTemplate* molecule = FindDocTemplate(2);
    ASSERT_TRUE(crystal && molecule);
    EXPECT_EQ(crystal->GetDocString(CQNDocTemplate::kFilterExt), QStringLiteral(".qndf"));
    QString full;
    ASSERT_TRUE(crystal->GetFullExtensionList(full));
    EXPECT_EQ(full, QStringLiteral(".qndf;.crystal"));
    QString filter;
    EXPECT_EQ(molecule->BuildFilter(filter, true, true), 2);
    EXPECT_EQ(
        filter, QStringLiteral("VelmoraWorks Molecule File (*.qnmf;*.molecule)|*.qnmf;*.molecule|All Files|*.*||"));
    EXPECT_EQ(crystal->BuildFilter(filter, false, false), 1);
    EXPECT_EQ(filter, QStringLiteral("VelmoraWorks Crystal File (*.qndf;*.crystal)|*.qndf;*.crystal|"));
}

// ---- Placement and tiling.

TEST(MainFrame, TheDefaultWindowIsCentredInTheWorkArea)
{
    EXPECT_EQ(DefaultMainFrameRect(QRect(0, 0, 1920, 1080)), QRect(416, 132, 1088, 816));
    EXPECT_EQ(DefaultMainFrameRect(QRect(100, 50, 1089, 817)), QRect(100, 50, 1088, 816));
    // Smaller than the window: the halves round down.
    EXPECT_EQ(DefaultMainFrameRect(QRect(0, 0, 1087, 815)), QRect(-1, -1, 1088, 816));
}

TEST(MainFrame, GridsGrowColumnsFirst)
{
    const QRect area(0, 0, 900, 600);
    struct Case {
        int count, columns, rows;
    };
    for (const Case c : {Case{1, 1, 1}, Case{2, 2, 1}, Case{3, 2, 2}, Case{5, 3, 2}, Case{7, 3, 3}, Case{10, 4, 3}}) {
        const TileGrid grid = ComputeTileGrid(c.count, area);
        EXPECT_EQ(grid.columns, c.columns) << c.count;
        EXPECT_EQ(grid.rows, c.rows) << c.count;
    }
    const TileGrid five = ComputeTileGrid(5, area);
    EXPECT_EQ(five.cell, QSize(300, 300));
    EXPECT_EQ(TileCellRect(five, area, 4), QRect(300, 300, 300, 300));
}

TEST_F(DocumentTest, FiveWindowsTileAsThreeByTwo)
{
    std::vector<CWinQNDoc*> documents;
    for (const char* name : {"Quartz.qndf", "Calcite.qndf", "Rutile.qndf", "RockSalt.qndf", "Benzene.qnmf"})
        documents.push_back(CreateNewDocument(0, kExamples + name));
    for (CWinQNDoc* document : documents)
        ASSERT_NE(document, nullptr);
    const std::vector<CQNDocWnd*> frames = DocumentFrames();
    ASSERT_EQ(frames.size(), 5u);
    const QRect area = GetDesktopRectInset();
    const TileGrid grid = ComputeTileGrid(5, area);
    ASSERT_EQ(grid.columns, 3);
    ASSERT_EQ(grid.rows, 2);
    if (grid.cell.width() < CWinQNMainFrame::kMinTileCell || grid.cell.height() < CWinQNMainFrame::kMinTileCell)
        GTEST_SKIP() << "the offscreen desktop is too small for five windows";
    auto* main = dynamic_cast<CWinQNMainFrame*>(GetThreadMainWindow());
    ASSERT_NE(main, nullptr);
    main->TileWindows();
    std::set<std::pair<int, int>> cells;
    for (size_t k = 0; k < frames.size(); ++k) {
        // The cell holds the whole window, its title bar and borders included.
        EXPECT_EQ(frames[k]->frameGeometry(), TileCellRect(grid, area, static_cast<int>(k)));
        cells.insert({frames[k]->geometry().x(), frames[k]->geometry().y()});
    }
    EXPECT_EQ(cells.size(), 5u);
}

TEST(MainFrame, AnchorOffsetsTakeTheNearestOverlappingEdge)
{
    constexpr int32_t kNone = INT_MAX;
    const QRect palette(100, 100, 50, 40); // right 150, bottom 140 (half-open)
    struct Case {
        const char* what;
        QRect other;
        bool inside;
        RECT expected;
    };
    const Case cases[] = {
        {"a palette to the right, overlapping vertically", QRect(153, 90, 30, 30), false, {83, kNone, 3, kNone}},
        {"a palette below, overlapping horizontally", QRect(90, 138, 40, 10), false, {30, 48, -60, -2}},
        {"a palette off to the side shares no edge", QRect(300, 300, 20, 20), false, {kNone, kNone, kNone, kNone}},
        {"the work area from inside", QRect(96, 0, 1000, 142), true, {-4, -100, 946, 2}},
    };
    for (const Case& c : cases) {
        RECT offsets{kNone, kNone, kNone, kNone};
        AccumulateEdgeOffsets(palette, c.other, c.inside, offsets);
        EXPECT_EQ(offsets.left, c.expected.left) << c.what;
        EXPECT_EQ(offsets.top, c.expected.top) << c.what;
        EXPECT_EQ(offsets.right, c.expected.right) << c.what;
        EXPECT_EQ(offsets.bottom, c.expected.bottom) << c.what;
    }
    // A nearer edge found first is kept.
    RECT offsets{kNone, kNone, 1, kNone};
    AccumulateEdgeOffsets(palette, QRect(153, 90, 30, 30), false, offsets);
    EXPECT_EQ(offsets.right, 1);
}

TEST_F(DocumentTest, APaletteNearTheWorkAreaEdgeIsOfferedThatEdge)
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    AnchorEdgesRec edges;
    edges.proposed = QRect(work.left() + 3, work.top() + 200, 80, 60);
    CWinQNMainFrame::FindAnchorEdges(&edges);
    EXPECT_EQ(edges.offsets.left, -3);
    EXPECT_EQ(edges.offsets.top, -200);
    CWinQNMainFrame::FindAnchorEdges(nullptr); // a null record is ignored
}

// ---- Commands and the filter.

// The commands the product offers, as inclusive ranges.
struct CommandRange {
    uint32_t first;
    uint32_t last;
};

constexpr CommandRange One(uint32_t id)
{
    return {id, id};
}

constexpr CommandRange kProductCommandSet[] = {
    One(CommandIds::kCheckForUpdate),
    One(CommandIds::kTips),
    One(CommandIds::kWebSite),
    {CommandIds::kToolbarIconAndText, CommandIds::kToolbarTextOnly}, // display modes, and small size among them
    {CommandIds::kViewAlongC, CommandIds::kViewNormalTo010}, // view along c ... normal to (0 1 0)
    One(CommandIds::kViewNormalTo100),
    One(CommandIds::kViewNormalTo111),
    One(CommandIds::kEditStructure),
    One(CommandIds::kClearSelection),
    One(CommandIds::kBallAndStick),
    One(CommandIds::kPolyhedral),
    One(CommandIds::kSpaceFilling),
    One(CommandIds::kStick),
    One(CommandIds::kThermalEllipsoids),
    One(CommandIds::kWireFrame),
    One(CommandIds::kShowAxes),
    One(CommandIds::kShowUnitCell),
    One(CommandIds::kAutoRotate),
    {CommandIds::kRotateDown, CommandIds::kRotateUp},
    One(CommandIds::kSetScale),
    One(CommandIds::kSetViewDirection),
    One(CommandIds::kFullScreen),
    One(CommandIds::kMinimise),
    One(CommandIds::kMaximiseWindow),
    {CommandIds::kToggleGrid, CommandIds::kShowToolbar}, // grid, site browser, notes, ruler, sidebar, toolbar
    One(CommandIds::kMultiWindowCommand),
    One(CommandIds::kTile),
    {CommandIds::kViewNormalToDisplayedPlane, CommandIds::kConstrainViewToC},
    One(CommandIds::kFileOpen),
    One(CommandIds::kFileClose),
    One(CommandIds::kEditClear),
    One(CommandIds::kEditCopy),
    One(CommandIds::kEditCut),
    One(CommandIds::kEditPaste),
    One(CommandIds::kSelectAll),
    One(CommandIds::kUndo),
    One(CommandIds::kRedo),
    One(CommandIds::kAbout),
    One(CommandIds::kAppExit),
    One(CommandIds::kHelpTopics),
};

// Commands the program enables beyond that list, because their own features need them: the dialogs' and panes'
// Help buttons and F1 post the help pages, a window's help request sends the help command, the toolbar's Auto Rotate
// button sends its own command, and the Minerals menu's examples are the only way to open them. Filtered out, each
// of those would stay disabled and do nothing.
constexpr CommandRange kKeptCommands[] = {
    {CommandIds::kHelpSiteBrowser, CommandIds::kHelpViewDirection},
    One(CommandIds::kHelpCommand),
    One(CommandIds::kAutoRotateToolbar),
    {CommandIds::kExampleFirst, CommandIds::kExampleLast},
};

bool InRanges(uint32_t id, std::span<const CommandRange> ranges)
{
    return std::any_of(
        ranges.begin(), ranges.end(), [id](const CommandRange& r) { return id >= r.first && id <= r.last; });
}

bool ExpectedEnabled(uint32_t id)
{
    return InRanges(id, kProductCommandSet) || InRanges(id, kKeptCommands);
}

// What the filter did to a command whose menu item was enabled and checked; empty when that is what it should do.
std::string FilterMismatch(uint32_t id)
{
    CCmdUI ui(id);
    ui.SetCheck(1);
    const bool filtered = FilterCommandUI(&ui);
    const bool product = ExpectedEnabled(id);
    const bool right = product ? !filtered && ui.Enabled() && ui.Check() == 1 && IsProductCommand(id)
                               : filtered && !ui.Enabled() && ui.Check() == 0 && !IsProductCommand(id);
    if (right)
        return {};
    return std::to_string(id) + (product ? " should pass untouched" : " should be disabled and unchecked");
}

TEST(CommandFilter, CommandsOutsideTheProductsSetAreDisabledAndUnchecked)
{
    // Commands the code base carries but the product does not offer, some of them with handlers of the application's
    // own, and some next to offered ones.
    const CommandRange notOffered[] = {
        One(CommandIds::kUpdateCheckNotify),
        {CommandIds::kCredits, CommandIds::kTips - 1},
        {CommandIds::kTutorial, CommandIds::kContact},
        {CommandIds::kSupport, CommandIds::kWhatsNew},
        {CommandIds::kNewMolecule, CommandIds::kOpenIntoWindow},
        One(CommandIds::kFileNew),
        One(CommandIds::kViewNormalTo011),
        One(CommandIds::kShowSurface),
        {CommandIds::kToolbarLayoutFirst, CommandIds::kToolbarResetLayout},
    };
    for (const CommandRange& range : notOffered)
        for (uint32_t id = range.first; id <= range.last; ++id) {
            EXPECT_FALSE(ExpectedEnabled(id)) << id << " is listed both ways";
            EXPECT_EQ(FilterMismatch(id), "");
        }
    // Every command id: the ids just outside each range of either list, and those no list names.
    int wrong = 0;
    std::vector<std::string> firstWrong;
    for (uint32_t id = 0; id <= 0xFFFF; ++id)
        if (std::string mismatch = FilterMismatch(id); !mismatch.empty() && ++wrong <= 20)
            firstWrong.push_back(std::move(mismatch));
    EXPECT_EQ(wrong, 0) << testing::PrintToString(firstWrong);
}

TEST_F(DocumentTest, APostedDisabledCommandIsNotCarriedOut)
{
    QStringList opened;
    app->SetDocumentOpener([&](int, const QString& path) {
        opened << (path.isEmpty() ? QStringLiteral("<new>") : path);
        return true;
    });
    CWinQNDoc* document = CreateNewDocument(0, kExamples + "Quartz.qndf");
    ASSERT_NE(document, nullptr);
    CQNDocWnd* frame = document->GetFrame();
    // The application has a handler for a new molecule, but the product shows it disabled.
    frame->PostMessage(WM_COMMAND, MAKEWPARAM(CWinQNApp::kCmdNewMolecule, 0), 0);
    frame->PostMessage(WM_COMMAND, MAKEWPARAM(CWinQNApp::kCmdFileNew, 0), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
    // An enabled one posted the same way runs.
    const QRect before = frame->geometry();
    frame->PostMessage(WM_COMMAND, MAKEWPARAM(CWinQNMainFrame::kCmdMaximise, 0), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized() || frame->geometry() != before);
}

TEST_F(DocumentTest, TheFirstNewOpensTheWelcomeMoleculeOnce)
{
    const QString welcome = CWinQNApp::WelcomeDocumentPath();
    // Found beside the program in the build tree, in the data folder itself and not among the examples.
    EXPECT_EQ(welcome, QDir(QCoreApplication::applicationDirPath()).canonicalPath() + QStringLiteral("/Welcome.qnmf"));
    app->SetFirstNew(true);
    ASSERT_TRUE(app->OnFileNew(CWinQNApp::kCmdFileNew));
    ASSERT_EQ(DocumentCount(), 1);
    CWinQNDoc* shown = DocTemplates()[1]->Documents().empty() ? nullptr : DocTemplates()[1]->Documents()[0].get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetTitle(), QStringLiteral("Welcome"));
    EXPECT_GT(shown->GetStructure()->numSites, 0);
    // The second New makes a new document and no second welcome.
    ASSERT_TRUE(app->OnFileNew(CWinQNApp::kCmdFileNew));
    EXPECT_EQ(DocumentCount(), 2);
    int welcomes = 0;
    for (const auto& document : DocTemplates()[1]->Documents())
        welcomes += document->GetTitle() == QStringLiteral("Welcome");
    EXPECT_EQ(welcomes, 1);
}

} // namespace
