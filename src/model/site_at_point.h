#pragma once

// A site added to a crystal where the user clicked.
#include "core/element.h"

#include <QString>

struct StructureRec;

// A crystal, once its symmetry is discarded (which the user is asked about), gains a site of `element` alone at
// the view position (Angstrom), brought into the cell as copies are, labelled with the element's symbol; the
// crystal is rebuilt with `title` for the log, the atoms shown before stay shown and the new site's atoms in the
// plot range are shown. Returns the new site's index, -1 when the user kept the symmetry. Throws
// CQNXInvalidMatrix, with the structure unchanged, when the orientation cannot be inverted.
int AddCrystalSiteAtPoint(
    StructureRec* structure, QNTypes::CQNElement element, const float view[3], const QString& title);
