// Every alert a test program raises is written to standard error: a modal dialog would wait for a click that never
// comes. Test programs that drive code which may alert take this file with lumenic_tests(... CONSOLE_ALERTS).
#include "core/console_mode.h"

#include <gtest/gtest.h>

namespace {

class ConsoleAlerts : public ::testing::Environment {
public:
    void SetUp() override { gConsoleMode = true; }
    void TearDown() override { gConsoleMode = false; }
};

[[maybe_unused]] ::testing::Environment* const gConsoleAlerts = ::testing::AddGlobalTestEnvironment(new ConsoleAlerts);

} // namespace
