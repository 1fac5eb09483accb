// lumenic-probe movie: an example document recorded through the video controller and the render driver, and the
// files read back by ffprobe and ffmpeg and by our walk of the QuickTime atoms.
#include "movie_test_support.h"
#include "support/fifo_with_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

const QString kDocument = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf");

struct ProbeRun {
    int exitCode = -1;
    // What it wrote on standard output and standard error, and both together.
    QString standardOutput;
    QString standardError;
    QString output;
};

// `inChild`, when given, runs in the probe's process before it starts.
ProbeRun RunProbe(const QStringList& args, const std::function<void()>& inChild = {})
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(LUMENIC_PROBE), args);
    ProbeRun run;
    if (process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    run.output = run.standardOutput + run.standardError;
    return run;
}

class ProbeMovie : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveFfmpeg())
            GTEST_SKIP() << "ffmpeg and ffprobe are test tools installed by tools/setup.sh";
    }

    QString Out(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(ProbeMovie, RotationMoviesOfEachKindReadBack)
{
    struct Case {
        QStringList options;
        QString file;
        QString codec;
        int frames;
        int width;
        int height;
    };
    const Case cases[] = {
        {{"--type", "avi", "--codec", "dib", "--frames", "12", "--size", "160x120"}, "dib.avi", "rawvideo", 12, 160,
            120},
        {{"--type", "avi", "--frames", "10", "--size", "200x150"}, "mjpg.avi", "mjpeg", 10, 200, 150},
        {{"--type", "mov", "--frames", "8", "--size", "96x64"}, "rle.mov", "qtrle", 8, 96, 64},
    };
    for (const Case& c : cases) {
        const QString path = Out(c.file);
        const ProbeRun run = RunProbe(QStringList{"movie", kDocument} + c.options + QStringList{"-o", path});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("%1 frames of %2x%3").arg(c.frames).arg(c.width).arg(c.height)))
            << run.output.toStdString();
        EXPECT_EQ(ProbeField(path, QStringLiteral("codec_name")), c.codec) << c.file.toStdString();
        EXPECT_EQ(ProbeField(path, QStringLiteral("width")), QString::number(c.width));
        EXPECT_EQ(ProbeField(path, QStringLiteral("height")), QString::number(c.height));
        EXPECT_EQ(ProbeField(path, QStringLiteral("nb_read_frames"), true), QString::number(c.frames));
    }
}

// The frames are the pictures the render driver paints: the first is the document as the window shows it, and
// the next shows the model turned by one step about the view's vertical axis.
TEST_F(ProbeMovie, FramesAreThePaintedModelTurning)
{
    const QString movie = Out(QStringLiteral("turn.avi"));
    ASSERT_EQ(RunProbe({"movie", kDocument, "--type", "avi", "--codec", "dib", "--frames", "6", "--size", "120x90",
                           "-o", movie})
                  .exitCode,
        0);
    const QString still = Out(QStringLiteral("still.png"));
    ASSERT_EQ(RunProbe({"render", kDocument, "--size", "120x90", "-o", still}).exitCode, 0);
    const QString turned = Out(QStringLiteral("turned.png"));
    ASSERT_EQ(RunProbe({"render", kDocument, "--size", "120x90", "--turn", "0", "60", "0", "-o", turned}).exitCode, 0);

    const QStringList md5s = FfmpegFrameMd5s(movie);
    ASSERT_EQ(md5s.size(), 6);
    EXPECT_EQ(md5s[0], FrameMd5(QImage(still)));
    EXPECT_EQ(md5s[1], FrameMd5(QImage(turned)));
    EXPECT_NE(md5s[0], md5s[1]);
}

TEST_F(ProbeMovie, ObjectMovieHoldsTheGridAndTheVrTracks)
{
    const QString path = Out(QStringLiteral("object.mov"));
    const ProbeRun run
        = RunProbe({"movie", kDocument, "--type", "qtvr", "--rows", "2", "--cols", "9", "--size", "80x60", "-o", path});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("18 frames of 80x60"))) << run.output.toStdString();

    const QByteArray file = ReadFile(path);
    const auto atoms = WalkQuickTimeAtoms(file);
    const auto tracks = ExpectObjectMovieTracks(atoms, 18);
    ASSERT_EQ(tracks.size(), 3u);
    ASSERT_EQ(tracks[2].offsets.size(), 1u);
    const auto object = ContainerAtoms(file.mid(tracks[2].offsets[0], tracks[2].sizes[0]));
    ASSERT_EQ(object.size(), 1u);
    ASSERT_EQ(object[0].type, "obji");
    const QByteArray& obji = object[0].data;
    ASSERT_EQ(obji.size(), 88);
    EXPECT_EQ(ReadBE32(obji, 16), 9u); // columns
    EXPECT_EQ(ReadBE32(obji, 20), 2u); // rows
    EXPECT_EQ(ReadBEFloat(obji, 36), 180.0f); // default pan
    EXPECT_EQ(ProbeField(path, QStringLiteral("codec_name")), QStringLiteral("qtrle"));
}

// A recording or an export that fails part way (here a file-size limit, as a full disc would) leaves the file that
// was at the path byte for byte and nothing beside it, and the failure says what failed. The probe is started with
// the signal of that limit as every program starts, at its default action, which would end it there and then.
TEST_F(ProbeMovie, AFailedRecordingOrExportLeavesTheOldFileByteForByte)
{
    const QStringList commands[] = {
        {"movie", kDocument, "--type", "avi", "--codec", "dib", "--frames", "4", "--size", "160x120"},
        {"movie", kDocument, "--type", "avi", "--frames", "8", "--size", "160x120"},
        {"movie", kDocument, "--type", "mov", "--frames", "4", "--size", "160x120"},
        {"movie", kDocument, "--type", "qtvr", "--rows", "2", "--cols", "2", "--size", "160x120"},
        {"export", kDocument, "--format", "stl"},
        {"export", kDocument, "--format", "dae"},
    };
    const QByteArray before = QByteArrayLiteral("a user's own file, not a movie\n");
    const auto smallFileLimit = [] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.mov"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
        old.close();
        const ProbeRun run = RunProbe(command + QStringList{"-o", path}, smallFileLimit);
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"kept.mov"});
        EXPECT_TRUE(run.output.contains(QStringLiteral("cannot write "))
            && run.output.contains(path + QStringLiteral(": File too large")))
            << run.output.toStdString();
    }
}

// A signal to end that comes while a movie is recorded ends the probe with the signal's status, and the movie's
// new file goes with it: the file at the path stays as it was, and nothing is left beside it.
TEST_F(ProbeMovie, ASignalDuringARecordingLeavesTheOldFileAndNothingBesideIt)
{
    const QByteArray before = QByteArrayLiteral("a user's own file, not a movie\n");
    for (const int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.avi"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
        old.close();
        QProcess process;
        process.start(QStringLiteral(LUMENIC_PROBE),
            {"movie", kDocument, "--type", "avi", "--codec", "dib", "--frames", "3600", "--size", "800x600", "-o",
                path});
        ASSERT_TRUE(process.waitForStarted());
        // Until the recording has written into its new file.
        const QDir folder(dir.path());
        const auto newFileWritten = [&] {
            for (const QFileInfo& file :
                folder.entryInfoList({QStringLiteral(".kept.avi.*")}, QDir::Files | QDir::Hidden))
                if (file.size() > 0)
                    return true;
            return false;
        };
        while (process.state() == QProcess::Running && !newFileWritten())
            process.waitForFinished(10);
        ASSERT_EQ(process.state(), QProcess::Running) << "the movie ended before it could be interrupted";
        ::kill(pid_t(process.processId()), number);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(ReadFile(path), before);
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"kept.avi"});
    }
}

// A path that holds anything but a regular file is never written or removed: here a named pipe, which the old
// writers would have waited on for a reader.
TEST_F(ProbeMovie, APathThatIsNoRegularFileIsRefusedAndKept)
{
    const QString pipe = Out(QStringLiteral("pipe.avi"));
    FifoWithWriter fifo(pipe, QByteArrayLiteral("not a movie"));
    ASSERT_TRUE(fifo.Made());
    const ProbeRun run
        = RunProbe({"movie", kDocument, "--type", "avi", "--frames", "2", "--size", "80x60", "-o", pipe});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("cannot write ") + pipe + QStringLiteral(": not a regular file")))
        << run.output.toStdString();
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
}

TEST_F(ProbeMovie, RefusesOptionsThatDoNotFitTheType)
{
    const QStringList refused[] = {
        {"--type", "mov", "--codec", "mjpg"},
        {"--type", "avi", "--rows", "2"},
        {"--type", "qtvr", "--frames", "10"},
        {"--type", "gif"},
        {"--type", "avi", "--frames", "0"},
    };
    for (const QStringList& options : refused) {
        const QString path = Out(QStringLiteral("refused.avi"));
        const ProbeRun run = RunProbe(QStringList{"movie", kDocument} + options + QStringList{"-o", path});
        EXPECT_EQ(run.exitCode, 2) << options.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(path)) << options.join(' ').toStdString();
    }
    const ProbeRun missing = RunProbe(
        {"movie", Out(QStringLiteral("none.qndf")), "--type", "avi", "-o", Out(QStringLiteral("missing.avi"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("missing.avi"))));
}

// The probe keeps to bounds whatever numbers it is given: sizes and counts beyond what a test needs are refused
// before anything is painted, a rectangle at the ends of int is cut to the picture, and a write that fails is
// reported as a failure.
TEST(ProbeBounds, SizesCountsAndRectanglesAreBoundedAndAFailedWriteIsReported)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.png"));
    const QStringList refused[] = {
        {"render", kDocument, "--size", "16384x16384", "-o", out},
        {"render", kDocument, "--size", "120x90", "--frames", "1000000000"},
        {"movie", kDocument, "--type", "qtvr", "--rows", "1000", "--cols", "1000", "--size", "80x60", "-o", out},
    };
    for (const QStringList& args : refused) {
        const ProbeRun run = RunProbe(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString() << "\n" << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << args.join(' ').toStdString();
    }

    const ProbeRun full = RunProbe({"render", kDocument, "--size", "120x90", "-o", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1) << full.output.toStdString();
    EXPECT_TRUE(full.output.contains(QStringLiteral("cannot write /dev/full"))) << full.output.toStdString();

    ASSERT_EQ(RunProbe({"render", kDocument, "--size", "120x90", "-o", out}).exitCode, 0);
    for (const QStringList& rectangle : {QStringList{"0", "0", "2147483647", "2147483647"},
             QStringList{"-2147483648", "-2147483648", "4294967296", "4294967296"}, QStringList{"0", "0", "1", "1"}}) {
        const ProbeRun stats = RunProbe(QStringList{"picture", "stats", out} + rectangle);
        EXPECT_EQ(stats.exitCode, 0) << stats.output.toStdString();
        EXPECT_TRUE(stats.output.contains(QStringLiteral("size 120x90 area 10800 "))) << stats.output.toStdString();
    }
    EXPECT_EQ(RunProbe({"picture", "stats", out, "nan", "0", "1", "1"}).exitCode, 2);
}

// A picture or a document that is a named pipe is refused as no regular file, never opened: without a writer the
// probe would wait for one for good. (Pictures and documents still read: the bounds test above, and the dump of
// a written document in the probe's own tests.)
TEST(ProbeBounds, APictureOrDocumentThatIsAPipeIsRefused)
{
    const struct {
        QStringList command;
        QString refusal;
    } cases[] = {
        {{"picture", "stats"}, QStringLiteral("cannot read %1: not a regular file")},
        {{"dump"}, QStringLiteral("cannot open %1: not a regular file")},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        FifoWithWriter fifo(pipe, QByteArrayLiteral("neither a picture nor a document"));
        ASSERT_TRUE(fifo.Made());
        const ProbeRun run = RunProbe(c.command + QStringList{pipe});
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.refusal.arg(pipe))) << run.output.toStdString();
    }
}

// --help answers on standard output with success, every command followed by a line that says what it does; a command
// line the probe cannot take gets the same list on standard error and the status of a mistake.
TEST(ProbeHelp, HelpListsWhatEachCommandDoesAndAMistakeIsRefused)
{
    const ProbeRun help = RunProbe({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardError.isEmpty()) << help.standardError.toStdString();
    const QStringList lines = help.standardOutput.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("usage: lumenic-probe COMMAND [ARGS...]"));
    QStringList commands;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1String("      ")))
            continue;
        ASSERT_TRUE(line.startsWith(QLatin1String("  "))) << line.toStdString();
        commands << line.mid(2).section(u' ', 0, 0);
        ASSERT_LT(i + 1, lines.size()) << line.toStdString();
        const QString what = lines[i + 1];
        EXPECT_TRUE(what.startsWith(QLatin1String("      ")) && what.trimmed().size() > 10)
            << line.toStdString() << " has no line that says what it does";
    }
    for (const char* command : {"chime", "const", "export", "movie", "render", "relax", "version"})
        EXPECT_TRUE(commands.contains(QLatin1String(command))) << command;

    for (const QStringList& mistake : {QStringList{}, QStringList{"no-such-command"}}) {
        const ProbeRun refused = RunProbe(mistake);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.standardOutput.isEmpty()) << refused.standardOutput.toStdString();
        EXPECT_TRUE(refused.standardError.startsWith(QLatin1String("usage: lumenic-probe COMMAND")))
            << refused.standardError.toStdString();
    }
}

// A probe ended by a signal while it works takes its temporary folder with it.
TEST(ProbeBounds, ASignalLeavesNoTemporaryFolder)
{
    QTemporaryDir temporary;
    for (const QString& name : {QStringLiteral("SIGTERM"), QStringLiteral("SIGINT")}) {
        SCOPED_TRACE(name.toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LUMENIC_PROBE),
            {"movie", kDocument, "--type", "avi", "--frames", "3600", "--size", "400x300", "-o",
                temporary.filePath(QStringLiteral("long.avi"))});
        ASSERT_TRUE(process.waitForStarted());
        const QDir folder(temporary.path());
        while (process.state() == QProcess::Running
            && folder.entryList({QStringLiteral("lumenic-probe-*")}, QDir::Dirs).isEmpty())
            process.waitForFinished(10);
        ASSERT_EQ(process.state(), QProcess::Running) << "the movie ended before it could be interrupted";
        ::kill(pid_t(process.processId()), name == QStringLiteral("SIGTERM") ? SIGTERM : SIGINT);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(folder.entryList({QStringLiteral("lumenic-probe-*")}, QDir::Dirs), QStringList());
    }
}

} // namespace
