#pragma once

// The failures of the update check: no server is set, the server could not be reached, or what it sent could not
// be read (a question: whether to open the updates page instead).
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXUpdateNoServer, CQNXMain, 20808);
QN_DECLARE_EXCEPTION(CQNXUpdateFailed, CQNXMain, 20803);
QN_DECLARE_EXCEPTION(CQNXUpdateManual, CQNXMain, 20804);
