#include "core/console_mode.h"

bool gConsoleMode = false;
