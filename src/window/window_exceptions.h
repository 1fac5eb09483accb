#pragma once

// The failures of the structure window's own making.
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXGWindow, CQNXGraphicsWnd, 23170);
QN_DECLARE_EXCEPTION(CQNXNoGraphicsWindow, CQNXGraphicsWnd, 23179);
QN_DECLARE_EXCEPTION(CQNXCantDoRedBlueStereo, CQNXGraphicsWnd, 23150);
