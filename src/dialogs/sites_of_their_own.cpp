/*
 * Lets a molecule through as it is and hands a crystal to DiscardSymmetry, whose answer becomes
 * the result.
 */
#include "dialogs/sites_of_their_own.h"

#include "model/cell_transform.h"
#include "model/structure_rec.h"
#include "window/graphics_wnd.h"

bool GiveSitesOfTheirOwn(CGraphicsWnd& window, bool& asked)
{
    asked = false;
    StructureRec* structure = window.GetStructure();
    if (!structure)
        return false;
    return structure->isMolecule || DiscardSymmetry(structure, asked);
}
