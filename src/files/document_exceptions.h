#pragma once

// The errors of reading and writing the records of a native document.
#include "files/file_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXFileInvalid, CQNXFile, 21093);
// A size the drawing takes (a line width, a radius) beyond what any user could set: the field, the value and the
// largest value taken, each as text.
QN_DECLARE_EXCEPTION(CQNXFileSizeBeyondDrawing, CQNXFileInvalid, 21190);
QN_DECLARE_EXCEPTION(CQNXFileTooManyAtoms, CQNXFile, 21113);
QN_DECLARE_EXCEPTION(CQNXFileUnsupportedType, CQNXFile, 21117);
QN_DECLARE_EXCEPTION(CQNXFileEllipsoidMismatch, CQNXFile, 22851);
QN_DECLARE_EXCEPTION(CQNXFileEllSphereMismatch, CQNXFile, 22852);
QN_DECLARE_EXCEPTION(CQNXFileUnsortedAtoms, CQNXFile, 22901);
QN_DECLARE_EXCEPTION(CQNXFileViewerCantRead, CQNXFile, 22922);
// A crystal's cell with an edge shorter than the reader takes (the edge and the shortest taken, as text), or with
// angles that do not enclose a volume (the three angles, as text).
QN_DECLARE_EXCEPTION(CQNXFileCellEdgeTooShort, CQNXFileInvalid, 22924);
QN_DECLARE_EXCEPTION(CQNXFileCellWithoutVolume, CQNXFileInvalid, 22925);
