// Handing a crystal to a sibling program: the private transfer folder, the program found and started with an
// argument list, and the sibling's view kept in step with the window's through a real second process.
#include "app/win_qn_doc.h"
#include "files/file_types.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "scoped_preferences.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "window/sibling_transfer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

namespace {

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
        ASSERT_TRUE(QFile::link(QStringLiteral(LUMENIC_FAKE_SIBLING), bin_ + QStringLiteral("/DevER")));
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
        g_pPreferences->HelperAppSinglePath.Set(storedPath_);
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
        qputenv("LUMENIC_FAKE_SIBLING_LOG", saved_[2]);
        StructureWindowFixture::TearDown();
    }

    QTemporaryDir work_;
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
    ASSERT_TRUE(frame_->TransferToSibling(kCmdTransferSingle));
    EXPECT_EQ(g_pPreferences->HelperAppSinglePath.Get(), bin_ + QStringLiteral("/DevER"));

    ASSERT_EQ(frame_->TransferFolders().size(), 1u);
    const QString folder = frame_->TransferFolders().front().second;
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
    EXPECT_TRUE(frame_->TransferFolders().empty());
    EXPECT_FALSE(QFileInfo::exists(folder));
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
