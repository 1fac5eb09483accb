// The application tests run inside the program's own application object, so that what it does to every event
// (the guard against escaped exceptions, idle processing, cancel watches) is what they see.
#include "app/win_qn_app.h"
#include "support/private_qt_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Instances of the program share what lies in the user's runtime folder (palette records, the hand-over socket,
    // named mutexes), as they should; test processes run side by side must not, or one test reads another's
    // palette record. Each process gets a private runtime folder of its own.
    std::string runtime = (std::filesystem::temp_directory_path() / "lumenic-app-test-XXXXXX").string();
    const bool ownRuntime = ::mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime) {
        ::chmod(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    int result = 0;
    {
        CWinQNApp app(argc, argv);
        KeepQtSettingsPrivateToThisTestProgram();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (ownRuntime) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    return result;
}
