#include "probe/probe_command.h"

#include "app/termination_signals.h"
#include "core/exception.h"
#include "platform/system/framework_exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Entry {
    std::string usage;
    std::string summary;
    ProbeCommand command;
};

std::map<std::string, Entry>& Commands()
{
    static std::map<std::string, Entry> commands;
    return commands;
}

// Every command with its arguments and, on the line below, what it does.
void PrintUsage(FILE* to)
{
    std::fprintf(to, "usage: lumenic-probe COMMAND [ARGS...]\n");
    for (const auto& [name, entry] : Commands())
        std::fprintf(to, "  %s%s%s\n      %s\n", name.c_str(), entry.usage.empty() ? "" : " ", entry.usage.c_str(),
            entry.summary.c_str());
}

// A command line the probe cannot take.
int Usage()
{
    PrintUsage(stderr);
    return 2;
}

// The probe's temporary folder, for the signal handler: a fixed buffer, as a handler may only read.
char gTemporaryFolder[4096] = {};
// While the folder is being made and its name copied, a signal is held here and acted on once the name is whole:
// ended at that moment, the probe would leave the folder behind, or remove a folder by half its name.
volatile std::sig_atomic_t gMakingFolder = 0;
volatile std::sig_atomic_t gHeldSignal = 0;

void OnEndingSignal(int number)
{
    if (gMakingFolder != 0) {
        gHeldSignal = number;
        return;
    }
    if (gTemporaryFolder[0] != 0)
        ::rmdir(gTemporaryFolder);
    ProbeEndBySignal(number);
}

} // namespace

int ProbeEndBySignal(int number)
{
    ::signal(number, SIG_DFL);
    ::raise(number);
    // Only a signal held blocked comes back here.
    return 128 + number;
}

ProbeTemporaryFolder::ProbeTemporaryFolder()
{
    gHeldSignal = 0;
    gMakingFolder = 1;
    for (const int number : CTerminationSignals::kSignals)
        ::signal(number, OnEndingSignal);
    folder_.emplace();
    const QByteArray path = QFile::encodeName(folder_->path());
    if (folder_->isValid() && path.size() < qsizetype(sizeof gTemporaryFolder))
        std::memcpy(gTemporaryFolder, path.constData(), path.size() + 1);
    gMakingFolder = 0;
    if (const int held = gHeldSignal)
        OnEndingSignal(held);
}

ProbeTemporaryFolder::~ProbeTemporaryFolder()
{
    for (const int number : CTerminationSignals::kSignals)
        ::signal(number, SIG_DFL);
    gTemporaryFolder[0] = 0;
}

ProbeCommandRegistration::ProbeCommandRegistration(
    const char* name, const char* usage, const char* summary, ProbeCommand command)
{
    Commands()[name] = Entry{usage, summary, std::move(command)};
}

QString ProbeOption(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(QStringLiteral("--") + name);
    return (at >= 0 && at + 1 < args.size()) ? args[at + 1] : fallback;
}

bool ProbeModelStyle(const QStringList& args, int& style)
{
    bool ok = true;
    style = ProbeOption(args, QStringLiteral("style"), QStringLiteral("0")).toInt(&ok);
    if (ok && style >= 0 && style <= 6)
        return true;
    ProbePrint(QStringLiteral("bad --style: give 1 to 6"));
    return false;
}

void ProbePrint(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

QString ProbeFrameworkFailureText(const CFrameworkException& failure)
{
    QString reason;
    failure.GetErrorMessage(reason);
    return reason;
}

int main(int argc, char** argv)
{
    // Past a file-size limit a write then fails with EFBIG and is reported, its new file removed and the old one
    // kept, as in the program; the signal's default action would end the probe silently and leave the new file.
    std::signal(SIGXFSZ, SIG_IGN);
    // Taken before the application is made: the GUI application would swallow options such as --style.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Painting needs fonts, which need the GUI application; the other commands stay free of a display.
    // The export paints once too: it takes the drawn radii of the picture.
    const std::string command = argc > 1 ? std::string(argv[1]) : std::string();
    const bool paints = command == "render" || command == "movie" || command == "export";
    // Without a display the probe paints off screen by itself; a platform the caller chose is left alone.
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app
        = paints ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    if (args.isEmpty())
        return Usage();
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        PrintUsage(stdout);
        return 0;
    }
    const auto it = Commands().find(args.takeFirst().toStdString());
    if (it == Commands().end())
        return Usage();
    // A command's failure ends the probe with a message and a status, never with an abort.
    try {
        return it->second.command(args);
    } catch (const CQNException& e) {
        std::fprintf(stderr, "lumenic-probe: %s\n", qUtf8Printable(e.Reference() + u' ' + e.Headline()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumenic-probe: %s\n", e.what());
    }
    return 1;
}
