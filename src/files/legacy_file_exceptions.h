#pragma once

// The errors of files older than the current document format.
#include "files/document_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXFilePre5BadPolyhedron, CQNXFile, 22884);
QN_DECLARE_EXCEPTION(CQNXFilePre5CantPlaceMol, CQNXFile, 22885);
