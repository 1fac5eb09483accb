// The support report of a structure window, asked for through the window's command: the window's own image
// buffer and rectangle in it, the file named by the user, and a clear failure when the file cannot be made.
#include "app/app_exceptions.h"
#include "model/structure_rec.h"
#include "scoped_preferences.h"
#include "structure_window_fixture.h"
#include "ui/qn_file_dialog.h"
#include "window/structure_menus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class DiagnosticsWindowTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        ASSERT_TRUE(folder_.isValid());
    }
    void TearDown() override
    {
        CQNFileDialog::SetRunner({});
        StructureWindowFixture::TearDown();
    }
    // The user names `path` in the file dialog (or cancels when it is empty); what the dialog proposed is kept.
    void AnswerWith(const QString& path)
    {
        CQNFileDialog::SetRunner([this, path](CQNFileDialog& dialog) {
            proposed_ = dialog.fileName;
            dialog.fileName = path;
            return path.isEmpty() ? IDCANCEL : IDOK;
        });
    }

    ScopedPreferences preferences_;
    QTemporaryDir folder_;
    QString proposed_;
};

} // namespace

TEST_F(DiagnosticsWindowTest, TheCommandWritesTheWindowsReport)
{
    OpenStructure(QStringLiteral("RutileEllipsoids.qndf"));
    ASSERT_NE(frame_, nullptr);
    const QString path = folder_.filePath(QStringLiteral("report.txt"));
    AnswerWith(path);
    ASSERT_TRUE(frame_->OnFrameCommand(StructureMenus::kCmdSaveDiagnostics));
    EXPECT_TRUE(proposed_.startsWith(QStringLiteral("RutileEllipsoids Diagnostics"))) << qPrintable(proposed_);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(report.startsWith(QStringLiteral("Diagnostic output for ") + frame_->windowTitle() + u'\n'));
    // The drawn window has its image buffer (an address, not null) and an image rectangle.
    const QRegularExpressionMatch offscreen
        = QRegularExpression(QStringLiteral("Offscreen          = 0x([0-9A-Fa-f]{8,16})\n")).match(report);
    ASSERT_TRUE(offscreen.hasMatch()) << qPrintable(report.left(400));
    EXPECT_NE(offscreen.captured(1).toULongLong(nullptr, 16), 0u);
    EXPECT_FALSE(report.contains(QStringLiteral("Image Rect         = {0, 0, 0, 0}")));
    EXPECT_EQ(report.count(QStringLiteral("Thermal Ellipsoid Parameters")), 2);
    EXPECT_TRUE(report.contains(QStringLiteral("    a =   4.5")));
}

TEST_F(DiagnosticsWindowTest, CancelWritesNothingAndAnUnwritableFileIsReported)
{
    OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame_, nullptr);
    AnswerWith(QString());
    EXPECT_TRUE(frame_->OnFrameCommand(StructureMenus::kCmdSaveDiagnostics));
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());

    AnswerWith(folder_.filePath(QStringLiteral("missing/report.txt")));
    EXPECT_THROW(frame_->OnFrameCommand(StructureMenus::kCmdSaveDiagnostics), CQNXFileCantSaveDiagnostics);

    // A file that opens and then takes no more (a full disc) is a file error, not a report written.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        return;
    AnswerWith(QStringLiteral("/dev/full"));
    try {
        frame_->OnFrameCommand(StructureMenus::kCmdSaveDiagnostics);
        ADD_FAILURE() << "a report cut short passed for written";
    } catch (const CQNXFile& error) {
        EXPECT_EQ(error.StringId(), CQNXFile::kStringId);
    }
}

TEST_F(DiagnosticsWindowTest, TheProductOffersTheCommandDisabled)
{
    OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame_, nullptr);
    CCmdUI ui(StructureMenus::kCmdSaveDiagnostics);
    frame_->OnUpdateFrameCommand(&ui);
    EXPECT_FALSE(ui.Enabled());
}
