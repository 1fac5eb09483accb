// The structure window's COLLADA and STL exports, through its own command handlers (the product's filter leaves
// the commands disabled) with the file dialog answered by a script.
#include "app/app_exceptions.h"
#include "files/collada_file.h"
#include "files/crystal_file.h"
#include "model/model_style.h"
#include "model/structure_rec.h"
#include "movies/movie_recorder.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "scoped_preferences.h"
#include "structure_window_fixture.h"
#include "support/collada_schema.h"
#include "ui/qn_file_dialog.h"
#include "window/graphics_wnd.h"
#include "window/window_exceptions.h"
#include "window/window_video.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

class StructureExportTest : public StructureWindowFixture {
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
    // The user names `name` in the folder and confirms; the title the dialog showed is kept.
    QString AnswerWith(const QString& name)
    {
        const QString path = folder_.filePath(name);
        CQNFileDialog::SetRunner([this, path](CQNFileDialog& dialog) {
            dialogTitle_ = dialog.title;
            dialog.fileName = path;
            return dialog.OnFileNameOK() ? IDCANCEL : IDOK;
        });
        return path;
    }
    QTemporaryDir folder_;
    QString dialogTitle_;
};

TEST_F(StructureExportTest, TheColladaCommandWritesADocumentTheSchemaAccepts)
{
    ASSERT_TRUE(OpenStructure(QStringLiteral("Rutile.qndf")));
    const QString schema = LocalColladaSchema(folder_.path());
    ASSERT_FALSE(schema.isEmpty()) << "the COLLADA schema is installed by tools/setup.sh";
    const QString path = AnswerWith(QStringLiteral("rutile.dae"));
    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kExportCOLLADAFile));
    EXPECT_EQ(dialogTitle_, "Export structure to COLLADA file:");
    ASSERT_TRUE(QFile::exists(path));

    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"),
        {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schema, path});
    ASSERT_TRUE(lint.waitForFinished(-1));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().left(2000).toStdString();
}

TEST_F(StructureExportTest, TheStlCommandWritesOneRecordPerTriangleAndACancelWritesNothing)
{
    ASSERT_TRUE(OpenStructure(QStringLiteral("Rutile.qndf")));
    const QString path = AnswerWith(QStringLiteral("rutile.stl"));
    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kExportSTLFile));
    EXPECT_EQ(dialogTitle_, "Export structure to STereoLithography (STL) file");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 84);
    const uint32_t count = qFromLittleEndian<uint32_t>(bytes.constData() + 80);
    EXPECT_GT(count, 0u);
    EXPECT_EQ(qsizetype(84) + qsizetype(50) * count, bytes.size());

    const QString cancelled = folder_.filePath(QStringLiteral("cancelled.stl"));
    CQNFileDialog::SetRunner([&](CQNFileDialog& dialog) {
        dialog.fileName = cancelled;
        return IDCANCEL;
    });
    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kExportSTLFile));
    EXPECT_FALSE(QFile::exists(cancelled));
}

// A document whose ball-and-stick spheres are a hundred Angstrom across, saved at a large plot scale, is refused by
// both exports before they write, with the sizes named; the files the user chose keep what they held.
TEST_F(StructureExportTest, AModelTooLargeToExportIsRefusedAndTheOldFilesStay)
{
    StructureRec stored;
    {
        CQNCrystalFile example(1);
        ASSERT_TRUE(example.Open(
            QStringLiteral(LUMENIC_SOURCE_DIR "/examples/RockSalt.qndf"), CFile::modeRead | CFile::typeBinary));
        ASSERT_TRUE(example.ReadDocument(&stored, nullptr));
    }
    stored.model = int32_t(ModelStyle::BallAndStick);
    stored.display.minBSSphereRadius = 100.0f;
    stored.plotScale *= 100.0f;
    const QString document = folder_.filePath(QStringLiteral("huge spheres.qndf"));
    {
        CQNCrystalFile file(1);
        ASSERT_TRUE(file.Open(document, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        ASSERT_TRUE(file.WriteDocument(&stored));
        file.Close();
    }
    frame_ = OpenInStructureWindow(DocKind::kCrystal, document);
    ASSERT_NE(frame_, nullptr);

    for (const auto& [name, command] :
        {std::pair{"model.stl", CommandIds::kExportSTLFile}, std::pair{"model.dae", CommandIds::kExportCOLLADAFile}}) {
        SCOPED_TRACE(name);
        const QString path = AnswerWith(QString::fromLatin1(name));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old model");
        old.close();
        try {
            frame_->OnFrameCommand(command);
            ADD_FAILURE() << "the model was exported";
        } catch (const CQNXFileExportTooLarge& e) {
            EXPECT_TRUE(e.Body().contains(QStringLiteral("Lumenic exports at most 10000000")))
                << e.Body().toStdString();
        }
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old model"));
    }
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The structure formats ask for the file first: no format of theirs has a writer here, so the refusal comes after
// the question and nothing is written; a cancelled question is no error.
TEST_F(StructureExportTest, AnExportAsksForItsFileBeforeItIsRefused)
{
    ASSERT_TRUE(OpenStructure(QStringLiteral("Rutile.qndf")));
    for (const uint32_t id : {CommandIds::kExportChem3DFile, CommandIds::kExportCIFFile, CommandIds::kExportPDBFile,
             CommandIds::kExportTextFile, CommandIds::kExportXYZFile, CommandIds::kExportCARFile}) {
        SCOPED_TRACE(id);
        dialogTitle_.clear();
        QString asked;
        CQNFileDialog::SetRunner([&](CQNFileDialog& dialog) {
            dialogTitle_ = dialog.title;
            asked = folder_.filePath(QStringLiteral("export.dat"));
            dialog.fileName = asked;
            return IDOK;
        });
        EXPECT_THROW(frame_->OnFrameCommand(id), CQNXFileNotCreated);
        EXPECT_FALSE(dialogTitle_.isEmpty()) << "the refusal came before the question";
        EXPECT_FALSE(asked.isEmpty() || QFile::exists(asked));

        CQNFileDialog::SetRunner([](CQNFileDialog&) { return IDCANCEL; });
        EXPECT_NO_THROW(frame_->OnFrameCommand(id));
    }
    EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
}

// The structure formats follow the window: offered with a structure, the crystal format only for a crystal.
TEST_F(StructureExportTest, TheStructureFormatsAreOfferedByWhatTheWindowShows)
{
    const auto enabled = [this](uint32_t id) {
        CCmdUI state(id);
        frame_->UpdateOwnFrameCommand(&state);
        return state.Enabled();
    };
    ASSERT_TRUE(OpenStructure(QStringLiteral("Rutile.qndf")));
    for (uint32_t id : {CommandIds::kExportChem3DFile, CommandIds::kExportCIFFile, CommandIds::kExportPDBFile,
             CommandIds::kExportTextFile, CommandIds::kExportXYZFile, CommandIds::kExportCARFile})
        EXPECT_TRUE(enabled(id)) << id;
    ASSERT_TRUE(OpenStructure(QStringLiteral("Benzene.qnmf")));
    EXPECT_FALSE(enabled(CommandIds::kExportCIFFile));
    EXPECT_TRUE(enabled(CommandIds::kExportPDBFile));
}

// The COLLADA export keeps the program's lighting for its files even when the user then cancels the question.
TEST_F(StructureExportTest, TheColladaExportChoosesTheProgramsLightingBeforeItAsks)
{
    ScopedPreferences preferences;
    ASSERT_TRUE(OpenStructure(QStringLiteral("Rutile.qndf")));
    g_pPreferences->ExportCOLLADAUseQNLighting.Set(false);
    bool lightingWhenAsked = false;
    CQNFileDialog::SetRunner([&](CQNFileDialog&) {
        lightingWhenAsked = g_pPreferences->ExportCOLLADAUseQNLighting.Get();
        return IDCANCEL;
    });
    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kExportCOLLADAFile));
    EXPECT_TRUE(lightingWhenAsked);
    EXPECT_TRUE(g_pPreferences->ExportCOLLADAUseQNLighting.Get());
}

// A picture that cannot be saved and a movie whose recorder is refused name their own lines in the alert's
// reference.
TEST_F(StructureExportTest, PictureAndMovieFailuresNameTheirLines)
{
    ScopedPreferences preferences;
    ASSERT_TRUE(OpenStructure(QStringLiteral("Rutile.qndf")));
    try {
        frame_->ExportPicture(folder_.filePath(QStringLiteral("no such folder/picture.png")), 64, 48, 96, false);
        ADD_FAILURE() << "a picture in a missing folder was reported saved";
    } catch (const CQNXFileGrfxWriteErr& e) {
        EXPECT_EQ(e.Line(), 8524);
    }
    g_pPreferences->VideoType.Set(QNTypes::VideoType(kMovieTypeNone));
    try {
        frame_->Video().PrepareRotationMovie();
        ADD_FAILURE() << "no recorder, yet the movie was prepared";
    } catch (const CQNXViewsRecOptErr& e) {
        EXPECT_EQ(e.Line(), 8629);
    }
}

} // namespace
