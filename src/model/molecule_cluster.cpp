/*
 * Rebuilds visibility in one pass: each atom is shown, measured against the centre and hidden
 * again if outside the shell.
 */
#include "model/molecule_cluster.h"

#include "core/vector3.h"
#include "model/selection.h"

namespace {

constexpr float kCentreTolerance = 0.01f;

} // namespace

bool MoleculeCluster(StructureRec* structure, const float centre[3], float innerRadius, float outerRadius)
{
    if (!structure || !structure->atoms)
        return false;
    bool changed = false;
    for (int i = 0; i < structure->numAtoms; ++i) {
        // Atoms hidden by an earlier, smaller cluster can return; this counts as a change even if
        // the atom is hidden again below.
        if (!structure->atoms[i].visible) {
            ShowAtom(structure, i);
            changed = true;
        }
        const AtomRec& atom = structure->atoms[i];
        const float d = Vector3(atom.view[0] - centre[0], atom.view[1] - centre[1], atom.view[2] - centre[2]).Length();
        if (d >= kCentreTolerance && (d > outerRadius || d < innerRadius)) {
            HideAtom(structure, i);
            changed = true;
        }
    }
    return changed;
}
