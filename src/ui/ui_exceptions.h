#pragma once

#include "core/core_exceptions.h"

// A toolbar whose chevron or menus cannot be made; the frame cannot work without it.
QN_DECLARE_EXCEPTION(CQNXNoToolbar, CQNXMain, 20798);
// A dialog or palette window that cannot be made.
QN_DECLARE_EXCEPTION(CQNXNoDialog, CQNXMain, 20793);
