// lumenic-probe number: how numeric entry reads a text, strictly and leniently.
#include "probe/probe_command.h"

#include "core/text_utils.h"
#include "platform/strings/c_numbers.h"

namespace {

int RunNumber(const QStringList& args)
{
    if (args.size() != 1) {
        ProbePrint(QStringLiteral("usage: lumenic-probe number TEXT"));
        return 2;
    }
    for (const bool strict : {true, false}) {
        double value = 0;
        const bool ok = CUtils::ParseNumber(args[0], strict, value);
        ProbePrint(QStringLiteral("%1: %2 (%3)")
                       .arg(strict ? QStringLiteral("strict") : QStringLiteral("lenient"), FormatDoubleC(value),
                           ok ? QStringLiteral("accepted") : QStringLiteral("refused")));
    }
    return 0;
}

const ProbeCommandRegistration numberRegistration("number", "TEXT", RunNumber);

} // namespace
