#pragma once

// The exceptions the application shell raises.
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXAppInit, CQNXMain, 20782);
