#include "probe/probe_command.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

struct Entry {
    std::string usage;
    ProbeCommand command;
};

std::map<std::string, Entry>& Commands()
{
    static std::map<std::string, Entry> commands;
    return commands;
}

int Usage()
{
    std::fprintf(stderr, "usage: lumenic-probe COMMAND [ARGS...]\n");
    for (const auto& [name, entry] : Commands())
        std::fprintf(stderr, "  %s %s\n", name.c_str(), entry.usage.c_str());
    return 2;
}

} // namespace

ProbeCommandRegistration::ProbeCommandRegistration(const char* name, const char* usage, ProbeCommand command)
{
    Commands()[name] = Entry{usage, std::move(command)};
}

QString ProbeOption(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(QStringLiteral("--") + name);
    return (at >= 0 && at + 1 < args.size()) ? args[at + 1] : fallback;
}

void ProbePrint(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty())
        return Usage();
    const auto it = Commands().find(args.takeFirst().toStdString());
    if (it == Commands().end())
        return Usage();
    return it->second.command(args);
}
