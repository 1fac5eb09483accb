// Every alert the model tests raise is written to standard error: a modal dialog would wait for a click that never
// comes.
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
