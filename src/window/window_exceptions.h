#pragma once

// The failures of the structure window's own making.
#include "core/core_exceptions.h"

QN_DECLARE_EXCEPTION(CQNXGWindow, CQNXGraphicsWnd, 23170);
QN_DECLARE_EXCEPTION(CQNXNoGraphicsWindow, CQNXGraphicsWnd, 23179);
QN_DECLARE_EXCEPTION(CQNXCantDoRedBlueStereo, CQNXGraphicsWnd, 23150);
// The timer of an auto-rotation could not be started or started again.
QN_DECLARE_EXCEPTION(CQNXCantSpinImage, CQNXGraphicsWnd, 23153);
QN_DECLARE_EXCEPTION(CQNXAtomInfo, CQNXProduct, 23228);
// The site browser cannot hold the rows of the structure.
QN_DECLARE_EXCEPTION(CQNXAtomInfoMemErr, CQNXAtomInfo, 23229);
QN_DECLARE_EXCEPTION(CQNXBadAtomRadius, CQNXGraphicsWnd, 23137);
QN_DECLARE_EXCEPTION(CQNXAutoGenerateBonds, CQNXGraphicsWnd, 23132);
// The questions before the atom types' colours, radii or the sites' labels are made anew.
QN_DECLARE_EXCEPTION(CQNXAutoGenerateColors, CQNXGraphicsWnd, 23133);
QN_DECLARE_EXCEPTION(CQNXAutoGenerateLabels, CQNXGraphicsWnd, 23134);
QN_DECLARE_EXCEPTION(CQNXDoSetSitesByElement, CQNXGraphicsWnd, 23166);
QN_DECLARE_EXCEPTION(CQNXAutoGenerateElemColours, CQNXGraphicsWnd, 23194);
QN_DECLARE_EXCEPTION(CQNXDoSetSitesToDefault, CQNXGraphicsWnd, 23167);
// A picture exported to a file could not be made or written.
QN_DECLARE_EXCEPTION(CQNXFileGrfxWriteErr, CQNXFile, 22857);
// The recorder of a rotation movie could not be prepared.
QN_DECLARE_EXCEPTION(CQNXViewsRecOptErr, CQNXGraphicsWnd, 23535);
// A print from the command line found no printer (none at all, or none of the name it gives), or the printer
// did not take the page.
QN_DECLARE_EXCEPTION(CQNXNoPrinter, CQNXGraphicsWnd, 23200);
QN_DECLARE_EXCEPTION(CQNXPrinterUnknown, CQNXGraphicsWnd, 23201);
QN_DECLARE_EXCEPTION(CQNXPrintFailed, CQNXGraphicsWnd, 23202);
