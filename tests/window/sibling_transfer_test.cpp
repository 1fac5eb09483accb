// Handing a crystal to a sibling program: the private transfer folder, the program found and started with an
// argument list, and the sibling's view kept in step with the window's through a real second process.
#include "app/win_qn_doc.h"
#include "core/data_path.h"
#include "files/file_types.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "prefs/preference_store.h"
#include "prefs/preferences.h"
#include "question_answerer.h"
#include "scoped_preferences.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "ui/qn_file_dialog.h"
#include "window/frame_command_groups.h"
#include "window/sibling_transfer.h"
#include "window/window_exceptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How the alert's reference ends for a failure raised at `line`.
QString LineInReference(int line)
{
    return QStringLiteral(":%1").arg(line, 4, 16, QLatin1Char('0'));
}

QStringList LogLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class SiblingTransferTest : public StructureWindowFixture {
protected:
    ScopedPreferences preferences_;
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        ASSERT_TRUE(work_.isValid());
        // A temporary folder whose path has a blank in it: the file's path must still arrive as one argument.
        tempWithBlank_ = work_.path() + QStringLiteral("/temp folder");
        bin_ = work_.path() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(tempWithBlank_) && QDir().mkpath(bin_));
        // A copy, not a link: a running program is known by the name of its own file.
        ASSERT_TRUE(InstallProgram(QStringLiteral(LUMENIC_FAKE_SIBLING), bin_ + QStringLiteral("/DevER")));
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR"), qgetenv("LUMENIC_FAKE_SIBLING_LOG")};
        qputenv("PATH", (bin_ + QLatin1Char(':')).toLocal8Bit() + saved_[0]);
        qputenv("TMPDIR", tempWithBlank_.toLocal8Bit());
        log_ = work_.path() + QStringLiteral("/sibling.log");
        qputenv("LUMENIC_FAKE_SIBLING_LOG", log_.toLocal8Bit());
        storedPath_ = g_pPreferences->HelperAppSinglePath.Get();
        OpenStructure(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override
    {
        EndRunning();
        g_pPreferences->HelperAppSinglePath.Set(storedPath_);
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
        qputenv("LUMENIC_FAKE_SIBLING_LOG", saved_[2]);
        StructureWindowFixture::TearDown();
    }

    static bool InstallProgram(const QString& from, const QString& to)
    {
        QFile::remove(to);
        return QFile::copy(from, to)
            && QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The state the window gives the link command (the product's filter does not offer it).
    bool LinkOffered() const { return frame_->CommandGroups().transfer.CanLinkRunningSibling(); }
    // Starts `program` from the test's bin folder as a program of its own, ended with the test.
    void Run(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->start(bin_ + QLatin1Char('/') + program, arguments);
        ASSERT_TRUE(process->waitForStarted());
        running_.push_back(std::move(process));
    }
    void EndRunning()
    {
        for (auto& process : running_) {
            process->kill();
            process->waitForFinished();
        }
        running_.clear();
    }

    QTemporaryDir work_;
    std::vector<std::unique_ptr<QProcess>> running_;
    QString tempWithBlank_;
    QString bin_;
    QString log_;
    QString storedPath_;
    std::array<QByteArray, 3> saved_;
};

TEST_F(SiblingTransferTest, TheSiblingGetsAPrivateCopyAndFollowsTheView)
{
    // A stored path that no longer exists is passed over and replaced by the program found.
    g_pPreferences->HelperAppSinglePath.Set(work_.path() + QStringLiteral("/gone/DevER"));
    ASSERT_TRUE(frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle));
    EXPECT_EQ(g_pPreferences->HelperAppSinglePath.Get(), bin_ + QStringLiteral("/DevER"));

    ASSERT_EQ(frame_->CommandGroups().transfer.TransferFolders().size(), 1u);
    const QString folder = frame_->CommandGroups().transfer.TransferFolders().front().second;
    EXPECT_TRUE(folder.startsWith(tempWithBlank_ + QLatin1Char('/')));
    for (QString path = folder; path.startsWith(tempWithBlank_ + QLatin1Char('/')); path = QFileInfo(path).path()) {
        struct stat st { };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << path.toStdString();
    }
    const QString file = folder + QStringLiteral("/Rutile.qndf");
    EXPECT_GT(QFileInfo(file).size(), 0);

    // The sibling answers the session; its arguments arrived one by one, the path with its blank in one piece.
    ASSERT_TRUE(WaitFor([&] { return !frame_->Sessions().empty() && frame_->Sessions().front().responder != 0; }))
        << LogLines(log_).join(QLatin1Char('|')).toStdString();
    const CSession& session = frame_->Sessions().front();
    const QStringList lines = LogLines(log_);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("arg /QNS=") + SyncGuidText(session.guid));
    EXPECT_EQ(lines[1], QStringLiteral("arg /QNW=%1").arg(frame_->SyncWindowId(), 8, 16, QLatin1Char('0')));
    EXPECT_EQ(lines[2], QStringLiteral("arg ") + file);
    EXPECT_EQ(lines[3], QStringLiteral("file %1").arg(QFileInfo(file).size()));

    // Turning the window sends its orientation; the sibling turns back, and the window follows.
    frame_->ViewAlongAxis(1, 1, 0, false);
    const Matrix3x3 sent = OrientationOf(frame_->GetStructure());
    const Matrix3x3 expected = sent.Transposed();
    ASSERT_TRUE(WaitFor([&] {
        const Matrix3x3 now = OrientationOf(frame_->GetStructure());
        for (int i = 0; i < 9; ++i)
            if (std::fabs(now.m[i] - expected.m[i]) > 1e-5f)
                return false;
        return true;
    })) << LogLines(log_).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(LogLines(log_).filter(QStringLiteral("rot ")).size() >= 1);

    // Ending the session ends the sibling; the window's side ends at its next delivery, and the folder goes.
    frame_->OnSyncAction(CrystalSyncData::kTerm);
    ASSERT_TRUE(WaitFor([&] { return LogLines(log_).contains(QStringLiteral("term")); }));
    ASSERT_TRUE(WaitFor([&] {
        frame_->OnSyncAction(CrystalSyncData::kRotation);
        return frame_->Sessions().empty();
    }));
    EXPECT_TRUE(frame_->CommandGroups().transfer.TransferFolders().empty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Closing the window does not take the file from the sibling it was handed to: the sibling may still be starting,
// or read it again later.
TEST_F(SiblingTransferTest, AClosedWindowLeavesTheSiblingsFile)
{
    ASSERT_TRUE(frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle));
    ASSERT_EQ(frame_->CommandGroups().transfer.TransferFolders().size(), 1u);
    const QString file
        = frame_->CommandGroups().transfer.TransferFolders().front().second + QStringLiteral("/Rutile.qndf");
    ASSERT_TRUE(QFileInfo::exists(file));
    const QPointer<CGraphicsWnd> closing(frame_);
    frame_->close();
    frame_ = nullptr;
    ASSERT_TRUE(WaitFor([&] { return closing.isNull(); }));
    EXPECT_GT(QFileInfo(file).size(), 0);
}

// The way to a sibling that cannot be found or started: a declined question ends with the no-program message, a
// program chosen in the browse dialog is used and kept, a program that fails to start is reported; each transfer
// writes into a folder of its own.
TEST_F(SiblingTransferTest, AMissingOrBrokenSiblingIsReportedAndEachTransferHasItsOwnFolder)
{
    qputenv("PATH", saved_[0]); // the sibling is not on the path
    g_pPreferences->HelperAppSinglePath.Set(QString());
    std::vector<CQNFileDialog> asked;
    QString choice;
    const CQNFileDialog::Runner previous = CQNFileDialog::SetRunner([&](CQNFileDialog& dialog) {
        asked.push_back(dialog);
        if (choice.isEmpty())
            return IDCANCEL;
        dialog.fileName = choice;
        return IDOK;
    });
    {
        QuestionAnswerer no(kAlertSecondButton);
        EXPECT_FALSE(frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle));
        EXPECT_EQ(no.questions, 1);
        ASSERT_EQ(no.types.size(), 2);
        EXPECT_EQ(no.types[1], kExceptionMessage) << "the no-program message follows the declined question";
        EXPECT_TRUE(no.references[0].endsWith(LineInReference(9354))) << no.references[0].toStdString();
        EXPECT_TRUE(no.references[1].endsWith(LineInReference(9430))) << no.references[1].toStdString();
        EXPECT_TRUE(asked.empty()) << "declined: no browse dialog";
    }
    {
        QuestionAnswerer yes(kAlertFirstButton);
        EXPECT_FALSE(frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle)) << "browsing cancelled";
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, QStringLiteral("Please locate Monolite (DevER):"));
        EXPECT_EQ(asked[0].fileName, QStringLiteral("DevER"));
        EXPECT_EQ(asked[0].flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
        EXPECT_EQ(asked[0].filter, QStringLiteral("Application (DevER)|DevER|").replace(QLatin1Char('|'), QChar(0)));
        EXPECT_EQ(yes.types.size(), 2) << "the question, then the no-program message";

        choice = bin_ + QStringLiteral("/DevER");
        g_pPreferenceStore->LastVisitedFolder.Set(QString());
        EXPECT_TRUE(frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle));
        EXPECT_EQ(g_pPreferences->HelperAppSinglePath.Get(), choice);
        // The program stays out of the recent documents, but the next file dialog starts where it was found.
        EXPECT_EQ(g_pPreferenceStore->LastVisitedFolder.Get(), QFileInfo(choice).absolutePath());
        EXPECT_EQ(yes.types.size(), 3);
    }
    CQNFileDialog::SetRunner(previous);

    // A stored program that cannot run: reported, and the stored path stays as it was.
    const QString broken = bin_ + QStringLiteral("/broken/DevER");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(broken).path()));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x7f"
                   "ELF not a program");
    }
    ASSERT_TRUE(QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    g_pPreferences->HelperAppSinglePath.Set(broken);
    {
        QuestionAnswerer answers(kAlertFirstButton);
        EXPECT_FALSE(frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle));
        ASSERT_EQ(answers.types.size(), 1);
        EXPECT_EQ(answers.headlines[0], QStringLiteral("Unable to start the diffraction helper application."));
        EXPECT_TRUE(answers.references[0].endsWith(LineInReference(9420))) << answers.references[0].toStdString();
    }
    EXPECT_EQ(g_pPreferences->HelperAppSinglePath.Get(), broken);

    // Every transfer wrote into a new folder of its own, and the earlier ones are still there.
    QStringList folders;
    for (const auto& transfer : frame_->CommandGroups().transfer.TransferFolders()) {
        EXPECT_TRUE(QFileInfo(transfer.second).isDir()) << transfer.second.toStdString();
        folders << transfer.second;
    }
    EXPECT_EQ(folders.size(), 4);
    folders.removeDuplicates();
    EXPECT_EQ(folders.size(), 4);
}

// No folder for the transfer can be made: reported with the line of the step that failed (the user's folder
// under the temporary folder, or the transfer folder in it), and nothing is started.
TEST_F(SiblingTransferTest, ATransferWithoutItsFolderIsReportedWithTheStepThatFailed)
{
    struct Case {
        const char* what;
        bool baseMade; // the user's folder under the temporary folder exists, with a file where the transfers go
        int line;
    };
    for (const Case c :
        {Case{"temporary folder is a file", false, 9078}, Case{"transfer folder is a file", true, 9135}}) {
        QTemporaryDir temp(work_.path() + QStringLiteral("/case-XXXXXX"));
        ASSERT_TRUE(temp.isValid()) << c.what;
        QString blocked = temp.filePath(QStringLiteral("not a folder"));
        QString tempFolder = blocked;
        if (c.baseMade) {
            tempFolder = temp.path();
            const QString base = tempFolder + QStringLiteral("/lumenic-transfer-%1").arg(::getuid());
            ASSERT_TRUE(QDir().mkpath(base)) << c.what;
            ASSERT_TRUE(
                QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
                << c.what;
            blocked = base + QStringLiteral("/Xfer");
        }
        {
            QFile file(blocked);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.what;
        }
        qputenv("TMPDIR", tempFolder.toLocal8Bit());
        try {
            frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle);
            ADD_FAILURE() << c.what << ": a transfer without its folder was not reported";
        } catch (const CQNXFilePrismetXferNoFile& e) {
            EXPECT_EQ(e.Line(), c.line) << c.what;
        }
        EXPECT_TRUE(frame_->CommandGroups().transfer.TransferFolders().empty()) << c.what;
        EXPECT_FALSE(QFile::exists(log_)) << c.what << ": a sibling was started";
    }
}

// A disc that fills while the document is written: the writer reports the file's failure, and the transfer fails
// with its own message and line, leaving nothing behind and starting nothing. A limit on the size of the files the
// process may write stands in for the full disc (writes past it fail as they would on a full disc).
TEST_F(SiblingTransferTest, AFullDiscIsReportedByTheWriterAndFailsTheTransfer)
{
    QuestionAnswerer answerer(kAlertFirstButton);
    int line = 0;
    {
        struct FileSizeLimit {
            rlimit saved{};
            void (*savedSignal)(int) = nullptr;
            FileSizeLimit()
            {
                getrlimit(RLIMIT_FSIZE, &saved);
                savedSignal = std::signal(SIGXFSZ, SIG_IGN);
                rlimit small = saved;
                small.rlim_cur = 64;
                setrlimit(RLIMIT_FSIZE, &small);
            }
            ~FileSizeLimit()
            {
                setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, savedSignal);
            }
        } full;
        try {
            frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle);
            ADD_FAILURE() << "a transfer whose file could not be written was not reported";
        } catch (const CQNXFilePrismetXferNoWrite& e) {
            line = e.Line();
        }
    }
    EXPECT_EQ(line, 9166);
    ASSERT_EQ(answerer.headlines.size(), 1) << answerer.headlines.join(u'|').toStdString();
    EXPECT_EQ(answerer.types.front(), kExceptionMessage);
    EXPECT_TRUE(frame_->CommandGroups().transfer.TransferFolders().empty());
    EXPECT_FALSE(QFile::exists(log_)) << "a sibling was started";
}

// A sibling that already runs is linked without a file: offered while it runs and synchronisation is on,
// reported when it runs without a window, linked once however often asked, and then turned with the window.
TEST_F(SiblingTransferTest, TheRunningSiblingIsLinkedOnceAndFollowsTheView)
{
    // No sibling window to link to (copies that other tests started run with runtime folders of their own).
    {
        QuestionAnswerer answers(kAlertFirstButton);
        frame_->CommandGroups().transfer.LinkRunningMonolite();
        ASSERT_EQ(answers.types.size(), 1);
        // Not running (code 1), or running without a window when another test's copy runs (code 2).
        const QString& reference = answers.references[0];
        EXPECT_TRUE(reference.endsWith(QStringLiteral(":0001") + LineInReference(8934))
            || reference.endsWith(QStringLiteral(":0002") + LineInReference(8958)))
            << reference.toStdString();
    }
    // A program of the sibling's name that has no window to link to.
    ASSERT_TRUE(InstallProgram(QStringLiteral("/bin/sleep"), bin_ + QStringLiteral("/DevER")));
    Run(QStringLiteral("DevER"), {QStringLiteral("60")});
    ASSERT_TRUE(WaitFor([&] { return LinkOffered(); }));
    {
        QuestionAnswerer answers(kAlertFirstButton);
        frame_->CommandGroups().transfer.LinkRunningMonolite();
        ASSERT_EQ(answers.types.size(), 1);
        EXPECT_TRUE(answers.references[0].endsWith(QStringLiteral(":0002") + LineInReference(8958)))
            << answers.references[0].toStdString();
        EXPECT_TRUE(frame_->Sessions().empty());
    }
    EndRunning();

    ASSERT_TRUE(InstallProgram(QStringLiteral(LUMENIC_FAKE_SIBLING), bin_ + QStringLiteral("/DevER")));
    Run(QStringLiteral("DevER"), {});
    QString listening;
    ASSERT_TRUE(WaitFor([&] {
        const QStringList lines = LogLines(log_).filter(QStringLiteral("listening "));
        listening = lines.isEmpty() ? QString() : lines.front().mid(10);
        return !listening.isEmpty();
    }));
    frame_->SetSyncEnabled(false);
    EXPECT_FALSE(LinkOffered()) << "synchronisation off";
    frame_->SetSyncEnabled(true);
    EXPECT_TRUE(LinkOffered());

    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kLinkRunningMonolite));
    ASSERT_EQ(frame_->Sessions().size(), 1u);
    EXPECT_EQ(frame_->Sessions().front().responder, listening.toUInt());
    EXPECT_EQ(frame_->Sessions().front().initiator, frame_->SyncWindowId());
    ASSERT_TRUE(WaitFor([&] { return LogLines(log_).contains(QStringLiteral("init")); }));
    frame_->CommandGroups().transfer.LinkRunningMonolite();
    EXPECT_EQ(frame_->Sessions().size(), 1u) << "one session with one sibling window";

    frame_->ViewAlongAxis(1, 1, 0, false);
    ASSERT_TRUE(WaitFor([&] { return !LogLines(log_).filter(QStringLiteral("rot ")).isEmpty(); }));
    EXPECT_EQ(frame_->Sessions().size(), 1u);
}

// A sibling on neither the stored path nor PATH is found in its own installation beside this program's, started
// from there, and kept as the stored path.
TEST_F(SiblingTransferTest, TheSiblingInstalledBesideThisProgramIsFoundAndStarted)
{
    qputenv("PATH", saved_[0]);
    g_pPreferences->HelperAppSinglePath.Set(QString());
    const QString maker = work_.path() + QStringLiteral("/opt/maker");
    const QString ours = maker + QStringLiteral("/lumenic/bin");
    const QString theirs = maker + QStringLiteral("/Monolite/bin/DevER");
    ASSERT_TRUE(QDir().mkpath(ours) && QDir().mkpath(QFileInfo(theirs).path()));
    ASSERT_TRUE(InstallProgram(QStringLiteral(LUMENIC_FAKE_SIBLING), theirs));
    DataFolders folders = DataFolders::Current();
    folders.program = ours;
    DataFolders::SetCurrentForTesting(&folders);
    QuestionAnswerer declined(kAlertSecondButton);
    const bool sent = frame_->CommandGroups().transfer.TransferToSibling(kCmdTransferSingle);
    DataFolders::SetCurrentForTesting(nullptr);
    ASSERT_TRUE(sent);
    EXPECT_EQ(declined.questions, 0) << "found without asking the user";
    EXPECT_EQ(g_pPreferences->HelperAppSinglePath.Get(), theirs);
    ASSERT_TRUE(WaitFor([&] { return !frame_->Sessions().empty() && frame_->Sessions().front().responder != 0; }))
        << LogLines(log_).join(QLatin1Char('|')).toStdString();
}

// Where beside this program a sibling is looked for: its file in our own program folder, or in its own
// installation next to ours (with or without a bin folder, its name as spelt or in lower case); nothing else named
// like it counts.
TEST(SiblingBesideInstallation, OnlyTheSiblingsOwnProgramFileBesideThisInstallationIsFound)
{
    const SiblingProgram* sibling = FindSiblingProgram(kCmdTransferSingle);
    ASSERT_NE(sibling, nullptr);
    const struct Case {
        const char* file; // relative to the maker's folder; empty: nothing installed
        bool executable;
        bool found;
    } cases[] = {
        {"lumenic/bin/DevER", true, true},
        {"Monolite/bin/DevER", true, true},
        {"Monolite/DevER", true, true},
        {"monolite/bin/DevER", true, true},
        {"monolite/DevER", true, true},
        {"Monolite/bin/DevER", false, false},
        {"Monolite/bin/RidAD", true, false},
        {"Other/bin/DevER", true, false},
        {"lumenic/DevER", true, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString ours = root.path() + QStringLiteral("/lumenic/bin");
        ASSERT_TRUE(QDir().mkpath(ours));
        QString installed;
        if (*c.file) {
            installed = root.path() + u'/' + QString::fromLatin1(c.file);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
            QFile file(installed);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            if (c.executable)
                permissions |= QFileDevice::ExeOwner;
            ASSERT_TRUE(QFile::setPermissions(installed, permissions));
        }
        EXPECT_EQ(FindSiblingBesideInstallation(*sibling, ours), c.found ? installed : QString()) << c.file;
    }
    // A folder of the program's name is no program.
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.path() + QStringLiteral("/lumenic/bin/DevER")));
    EXPECT_EQ(FindSiblingBesideInstallation(*sibling, root.path() + QStringLiteral("/lumenic/bin")), QString());
}

// A program beside the installation is started with the user's rights: one that another user owns, or that lies in
// a folder others can write, is not taken.
TEST(SiblingTransferSearch, AProgramOthersCouldHavePlacedIsNotTaken)
{
    const SiblingProgram* sibling = FindSiblingProgram(kCmdTransferSingle);
    ASSERT_NE(sibling, nullptr);
    enum Trouble { kNone, kOtherOwner, kOthersWriteTheFile, kOthersWriteTheFolder, kOthersWriteTheParent };
    for (const Trouble trouble :
        {kNone, kOtherOwner, kOthersWriteTheFile, kOthersWriteTheFolder, kOthersWriteTheParent}) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString ours = root.path() + QStringLiteral("/lumenic/bin");
        const QString folder = root.path() + QStringLiteral("/Monolite/bin");
        ASSERT_TRUE(QDir().mkpath(ours));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString installed = folder + QStringLiteral("/DevER");
        QFile file(installed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray path = QFile::encodeName(installed);
        ASSERT_EQ(::chmod(path.constData(), trouble == kOthersWriteTheFile ? 0777 : 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), trouble == kOthersWriteTheFolder ? 0777 : 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(root.path() + QStringLiteral("/Monolite")).constData(),
                      trouble == kOthersWriteTheParent ? 0777 : 0755),
            0);
        if (trouble == kOtherOwner) {
            if (::getuid() != 0)
                continue; // only root can give a file away
            ASSERT_EQ(::chown(path.constData(), 4321, 4321), 0);
        }
        EXPECT_EQ(FindSiblingBesideInstallation(*sibling, ours), trouble == kNone ? installed : QString()) << trouble;
    }
}

// Installations often link their program into place: a link is taken by what it leads to, which must itself lie
// where only the user or the system could have put it; a folder whose sticky bit keeps others from replacing what
// they do not own passes on the way.
TEST(SiblingTransferSearch, ALinkedProgramCountsByWhatItLeadsTo)
{
    const SiblingProgram* sibling = FindSiblingProgram(kCmdTransferSingle);
    ASSERT_NE(sibling, nullptr);
    const struct Case {
        const char* name;
        mode_t targetFolderMode; // 0: the link leads nowhere
        bool found;
    } cases[] = {
        {"private folder", 0755, true},
        {"sticky folder others write", 01777, true},
        {"folder others write", 0777, false},
        {"dangling link", 0, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString ours = root.path() + QStringLiteral("/lumenic/bin");
        const QString folder = root.path() + QStringLiteral("/Monolite/bin");
        const QString real = root.path() + QStringLiteral("/elsewhere");
        ASSERT_TRUE(QDir().mkpath(ours));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(real));
        const QString program = real + QStringLiteral("/DevER");
        if (c.targetFolderMode != 0) {
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), c.targetFolderMode), 0);
        }
        const QString installed = folder + QStringLiteral("/DevER");
        ASSERT_EQ(::symlink(QFile::encodeName(program).constData(), QFile::encodeName(installed).constData()), 0);
        EXPECT_EQ(FindSiblingBesideInstallation(*sibling, ours).toStdString(),
            c.found ? installed.toStdString() : std::string())
            << c.name;
    }
}

TEST(SiblingTransferNames, TheFileNameKeepsOrGainsItsExtension)
{
    QString extension;
    ASSERT_TRUE(GetDefaultExtension(1, extension));
    EXPECT_EQ(TransferFileName(QStringLiteral("Quartz"), QString()), QStringLiteral("Quartz") + extension);
    EXPECT_EQ(TransferFileName(QStringLiteral("Quartz.cif"), QString()), QStringLiteral("Quartz.cif"));
    EXPECT_EQ(TransferFileName(QString(), QStringLiteral("/some/where/Calcite.qndf")), QStringLiteral("Calcite.qndf"));
    EXPECT_EQ(TransferFileName(QStringLiteral("../../etc/x"), QString()), QStringLiteral("x") + extension)
        << "a title never leaves the transfer folder";
}

} // namespace
