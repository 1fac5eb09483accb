#pragma once

// What the structure dialogs and palettes tell the user.
#include "core/core_exceptions.h"

// The picture was made smaller than asked so that the window fits the screen.
QN_DECLARE_EXCEPTION(CQNXPlotSizeAdjusted, CQNXGraphicsWnd, 23183);
// A range whose minimum exceeds its maximum.
QN_DECLARE_EXCEPTION(CQNXDataOutOfRange, CQNXGraphicsWnd, 23162);
// No bond joins two selected visible atoms, so there is no bond to style.
QN_DECLARE_EXCEPTION(CQNXBondStyleBadSelection, CQNXGraphicsWnd, 23145);
// A cluster centred on a site with no site chosen.
QN_DECLARE_EXCEPTION(CQNXNoCentralAtom, CQNXGraphicsWnd, 23177);
