#pragma once

#include <QStringList>

#include <functional>

// A subcommand of lumenic-probe: given its arguments (after the subcommand's name), prints its findings on
// standard output and returns the process exit code. Each subcommand registers itself from its own file.
using ProbeCommand = std::function<int(const QStringList& args)>;

struct ProbeCommandRegistration {
    ProbeCommandRegistration(const char* name, const char* usage, ProbeCommand command);
};

// The value after `--name` in args, or `fallback` when it is absent.
QString ProbeOption(const QStringList& args, const QString& name, const QString& fallback = QString());

// Prints one line to standard output in UTF-8.
void ProbePrint(const QString& line);
