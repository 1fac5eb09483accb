#pragma once

// The program ignores a write past the file-size limit and to a closed pipe, so that a failed write is reported
// rather than ending it; a program it starts must handle both as usual again. Tests ignore them as the program does
// while they start one, and read what the started program ignores.
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>

inline constexpr int kSignalsTheProgramIgnores[] = {SIGPIPE, SIGXFSZ};

// A shell command that prints the signals its shell ignores: the SigIgn mask of /proc, in hexadecimal.
inline constexpr char kPrintIgnoredSignals[] = "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status";

// While it lives, the signals are ignored as the program ignores them; afterwards they are handled as before.
class SignalsIgnoredAsByTheProgram {
public:
    SignalsIgnoredAsByTheProgram()
    {
        for (size_t k = 0; k < std::size(kSignalsTheProgramIgnores); ++k)
            before_[k] = std::signal(kSignalsTheProgramIgnores[k], SIG_IGN);
    }
    ~SignalsIgnoredAsByTheProgram()
    {
        for (size_t k = 0; k < std::size(kSignalsTheProgramIgnores); ++k)
            std::signal(kSignalsTheProgramIgnores[k], before_[k]);
    }
    SignalsIgnoredAsByTheProgram(const SignalsIgnoredAsByTheProgram&) = delete;
    SignalsIgnoredAsByTheProgram& operator=(const SignalsIgnoredAsByTheProgram&) = delete;

private:
    void (*before_[std::size(kSignalsTheProgramIgnores)])(int) = {};
};

// That the mask kPrintIgnoredSignals printed (`line`) holds none of the signals the program ignores.
inline void ExpectNoneOfTheProgramsIgnoredSignals(const QString& line)
{
    bool ok = false;
    const qulonglong ignored = line.trimmed().toULongLong(&ok, 16);
    ASSERT_TRUE(ok) << line.toStdString();
    for (const int number : kSignalsTheProgramIgnores)
        EXPECT_EQ(ignored & (1ull << (number - 1)), 0u) << "signal " << number << " is ignored in the started program";
}
