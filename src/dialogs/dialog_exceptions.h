#pragma once

// What the structure dialogs and palettes tell the user.
#include "core/core_exceptions.h"

// The picture was made smaller than asked so that the window fits the screen.
QN_DECLARE_EXCEPTION(CQNXPlotSizeAdjusted, CQNXGraphicsWnd, 23183);
// A range whose minimum exceeds its maximum.
QN_DECLARE_EXCEPTION(CQNXDataOutOfRange, CQNXGraphicsWnd, 23162);
// An atom already lies where a polyhedron's centre would go (a question: go on or not).
QN_DECLARE_EXCEPTION(CQNXCentroidAtomExists, CQNXGraphicsWnd, 23160);
// A cell transformation matrix that does not keep whole lattice points.
QN_DECLARE_EXCEPTION(CQNXCellXformBadMatrix, CQNXGraphicsWnd, 23155);
// A projection plane whose indices are all 0.
QN_DECLARE_EXCEPTION(CQNXCellXformBadPlane, CQNXGraphicsWnd, 23156);
// A supercell of less than two whole cells.
QN_DECLARE_EXCEPTION(CQNXCellXformBadSupercell, CQNXGraphicsWnd, 23157);
// No bond joins two selected visible atoms, so there is no bond to style.
QN_DECLARE_EXCEPTION(CQNXBondStyleBadSelection, CQNXGraphicsWnd, 23145);
// A cluster centred on a site with no site chosen.
QN_DECLARE_EXCEPTION(CQNXNoCentralAtom, CQNXGraphicsWnd, 23177);
// The distance explorer's failures.
QN_DECLARE_EXCEPTION(CQNXDistExp, CQNXProduct, 23328);
// A list of the distance explorer cannot take the rows of the structure.
QN_DECLARE_EXCEPTION(CQNXDistExpMemErr, CQNXDistExp, 23329);
// The cluster dialog's failures.
QN_DECLARE_EXCEPTION(CQNXDefCluster, CQNXGraphicsWnd, 23828);
// A list of the cluster dialog cannot take the rows of the structure.
QN_DECLARE_EXCEPTION(CQNXDefClusterMemErr, CQNXDefCluster, 23829);
