#pragma once

#include "core/core_exceptions.h"

// A toolbar whose chevron or menus cannot be made; the frame cannot work without it.
QN_DECLARE_EXCEPTION(CQNXNoToolbar, CQNXGraphicsWnd, 20798);
