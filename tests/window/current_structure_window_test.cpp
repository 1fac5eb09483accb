// The structure a dialog, palette or ruler acts on is that of the structure window holding it, and "save current
// as defaults" takes the active window's; a window that is closing gives the default model settings instead.
#include "started_program_window_fixture.h"

#include "model/current_structure.h"
#include "model/model_preferences.h"

namespace {

using CurrentStructureWindowTest = StartedProgramWindowFixture;

TEST_F(CurrentStructureWindowTest, AWindowInsideAStructureWindowActsOnItsStructure)
{
    StructureRec* structure = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(structure, nullptr);
    CModelPreferences* preferences = GetModelPreferences();
    ASSERT_NE(preferences, nullptr);
    StructureRec* defaults = preferences->GetDefaultStructure();
    ASSERT_NE(defaults, structure);

    QWidget* inner = frame_->GetImagingPane();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(GetCurrentStructure(inner), structure);
    EXPECT_EQ(GetCurrentStructure(frame_), structure);
    EXPECT_EQ(GetCurrentStructure(), structure);

    frame_->BeginClosing();
    EXPECT_EQ(GetCurrentStructure(inner), defaults);
    EXPECT_EQ(GetCurrentStructure(), defaults);
}

} // namespace
