#pragma once

#include "core/exception.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <optional>

// A subcommand of lumenic-probe: given its arguments (after the subcommand's name), prints its findings on
// standard output and returns the process exit code. Each subcommand registers itself from its own file, with
// its arguments and a line that says what it does, both shown by --help.
using ProbeCommand = std::function<int(const QStringList& args)>;

struct ProbeCommandRegistration {
    ProbeCommandRegistration(const char* name, const char* usage, const char* summary, ProbeCommand command);
};

// The value after `--name` in args, or `fallback` when it is absent.
QString ProbeOption(const QStringList& args, const QString& name, const QString& fallback = QString());

// The model style of --style, 0 when absent; false, with the complaint printed, when it is not 1 to 6.
bool ProbeModelStyle(const QStringList& args, int& style);

// A temporary folder of the probe's own run, which goes with the probe also when a signal ends it (those
// CTerminationSignals answers in the program) while the folder is empty, as it is while the probe works.
class ProbeTemporaryFolder {
public:
    ProbeTemporaryFolder();
    ~ProbeTemporaryFolder();
    ProbeTemporaryFolder(const ProbeTemporaryFolder&) = delete;
    ProbeTemporaryFolder& operator=(const ProbeTemporaryFolder&) = delete;
    QString path() const { return folder_->path(); }

private:
    std::optional<QTemporaryDir> folder_;
};

// Ends the probe by the signal's own action, with its status (what a run asked to end does once it has cleaned up
// after itself). Safe in a signal handler.
int ProbeEndBySignal(int number);

// Prints one line to standard output in UTF-8.
void ProbePrint(const QString& line);

// The system's words for a file failure: "PATH: reason".
QString ProbeFrameworkFailureText(const CFrameworkException& failure);

// An exception's numbers as --type, --code, --line and --id give them (decimal, or hexadecimal with 0x).
struct ProbeExceptionNumbers {
    ExceptionType type = kExceptionSilent;
    int32_t code = 0;
    int line = 0;
    uint32_t id = 0;
};
// False when one of them is not a whole number; absent ones take the defaults (code and line 0, id 20481).
bool ProbeExceptionOptions(const QStringList& args, ExceptionType defaultType, ProbeExceptionNumbers* numbers);
