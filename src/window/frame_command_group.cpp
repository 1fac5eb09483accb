/*
 * Defines the two interfaces' virtual destructors out of line, in one place.
 */
#include "window/frame_command_group.h"

CFrameCommandHost::~CFrameCommandHost() = default;

CFrameCommandGroup::~CFrameCommandGroup() = default;
