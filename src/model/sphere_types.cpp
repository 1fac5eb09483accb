/*
 * Rebuilds the sphere table from the sites, or updates its looks in place from an element table.
 * Both rebuilds collect the new types in a local vector while the old table still exists, write
 * each site's new index as they go, then swap the tables and let the atoms follow their sites.
 * That order matters, since the atoms copy indices that only the finished site pass provides. The
 * in-place update leaves all indices alone.
 */
#include "model/sphere_types.h"

#include "model/record_array_checks.h"
#include "model/record_arrays.h"

#include <cmath>

namespace {

// The atoms follow their sites: an atom with its own type comes back to its site's.
void AtomsTakeSiteTypes(StructureRec* structure)
{
    for (int i = 0; structure->atoms && i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (model_records::ValidSite(structure, atom.site))
            atom.sphere = structure->sites[atom.site].sphere;
    }
}

// Replaces the type table by `types` (moved in whole; the old table's caches are let go).
void InstallTypes(StructureRec* structure, std::vector<AtomSphereRec>& types)
{
    FreeSphereArray(structure);
    for (const AtomSphereRec& type : types) {
        // The entry is appended with empty caches and then given only the fields of its look, so
        // sprites of the old table are not carried over. The reference is taken after appending,
        // as the block may have moved.
        structure->AddSphere();
        AtomSphereRec& added = structure->spheres[structure->numSpheres - 1];
        added.element = type.element;
        added.style = type.style;
        added.radius = type.radius;
        added.displayRadius = type.displayRadius;
        added.color = type.color;
    }
}

} // namespace

void SetSphereTypesByElementRuns(StructureRec* structure)
{
    if (!structure || !structure->sites || structure->numSites <= 0)
        return;
    std::vector<AtomSphereRec> types;
    // Only a size hint: an element that returns in a later run gets another type, and the vector
    // grows as needed.
    types.reserve(size_t(CountElements(structure)));
    for (int s = 0; s < structure->numSites; ++s) {
        SiteRec& site = structure->sites[s];
        // Only the previous site is compared. Sites Na, Na, Cl, Na give the indices 0, 0, 1, 2, so
        // the last Na does not rejoin the first run.
        if (s == 0 || site.elements[0] != structure->sites[s - 1].elements[0]) {
            AtomSphereRec type;
            // site.sphere still holds the old index here, as it is overwritten only below. Without
            // a valid old sphere the run gets a default look with just the element set.
            if (model_records::ValidSphere(structure, site.sphere))
                type = structure->spheres[site.sphere];
            else
                type.element = site.elements[0];
            types.push_back(type);
        }
        site.sphere = int(types.size()) - 1;
    }
    InstallTypes(structure, types);
    AtomsTakeSiteTypes(structure);
}

void SetSphereTypesToElementTable(StructureRec* structure, const std::vector<ElementDataRec>& table)
{
    if (!structure)
        return;
    std::vector<AtomSphereRec> types;
    for (int s = 0; structure->sites && s < structure->numSites; ++s) {
        SiteRec& site = structure->sites[s];
        int index = -1;
        // Searches all types made so far, so sites need not be grouped: one element with styles 0,
        // 1, 0 gives the indices 0, 1, 0.
        for (size_t t = 0; t < types.size() && index < 0; ++t)
            if (types[t].element == site.elements[0] && types[t].style == site.atomStyle)
                index = int(t);
        if (index < 0) {
            AtomSphereRec type;
            type.element = site.elements[0];
            type.style = site.atomStyle;
            for (const ElementDataRec& entry : table) {
                if (entry.element == site.elements[0]) {
                    type.radius = type.displayRadius = entry.radius;
                    type.color = entry.color;
                    // The first entry listed for the element decides here, unlike in
                    // ApplyElementTable.
                    break;
                }
            }
            types.push_back(type);
            index = int(types.size()) - 1;
        }
        site.sphere = index;
    }
    InstallTypes(structure, types);
    AtomsTakeSiteTypes(structure);
}

bool ApplyElementTable(StructureRec* structure, const std::vector<ElementDataRec>& table)
{
    bool changed = false;
    for (int i = 0; structure && structure->spheres && i < structure->numSpheres; ++i) {
        AtomSphereRec& type = structure->spheres[i];
        for (const ElementDataRec& entry : table) {
            // A type that already has the entry's exact radius and colour is skipped, which keeps
            // its sprites. Otherwise they are dropped, having been made for the old look.
            if (entry.element != type.element || (type.radius == entry.radius && type.color == entry.color))
                continue;
            type.radius = entry.radius;
            type.color = entry.color;
            FreeSphereCache(type);
            changed = true;
        }
    }
    return changed;
}
