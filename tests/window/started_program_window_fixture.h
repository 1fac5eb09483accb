#pragma once

// A structure window test that needs what the program makes at start-up before any window opens: its
// preferences, their link to the model settings and the picture codec of previews. A test program run alone, or
// one test of it, would otherwise meet a window the real program never shows.
#include "pane_tools_fixture.h"
#include "structure_window_fixture.h"

#include "model/preferences_transfer.h"
#include "render/preview_codec.h"

class StartedProgramWindowFixture : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        InstallBitmapPreviewCodec();
        EnsurePreferences();
        InstallPreferencesModelLink();
        StructureWindowFixture::SetUp();
    }
    void TearDown() override
    {
        StructureWindowFixture::TearDown();
        RemovePreferencesModelLink();
    }
};
