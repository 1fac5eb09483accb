#pragma once

// The errors of the binary file layer and of the native document container.
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXFileBadHeader, CQNXFile, 21084);
QN_DECLARE_EXCEPTION(CQNXFileBadVersion, CQNXFile, 21085);
QN_DECLARE_EXCEPTION(CQNXFileCRCFailed, CQNXFile, 21088);
QN_DECLARE_EXCEPTION(CQNXFileMapError, CQNXFile, 21095);
QN_DECLARE_EXCEPTION(CQNXFileNotOpen, CQNXFile, 21103);
QN_DECLARE_EXCEPTION(CQNXFileObsolete5, CQNXFile, 21106);
QN_DECLARE_EXCEPTION(CQNXFileObsolete7, CQNXFile, 21107);
QN_DECLARE_EXCEPTION(CQNXFileStringTooLong, CQNXFile, 21112);
QN_DECLARE_EXCEPTION(CQNXFileTooManyRecords, CQNXFile, 21114);
QN_DECLARE_EXCEPTION(CQNXFileTooNew, CQNXFile, 21115);
