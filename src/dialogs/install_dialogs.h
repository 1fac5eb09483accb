#pragma once

// The structure windows' dialogs and palettes from now on: each one's command group is registered with the
// structure windows (window/command_group.h). Called once by the program at start-up.
void InstallDialogs();
