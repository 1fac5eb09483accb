#include "files/document_rebuild.h"

#include "files/crystal_file.h"
#include "files/record_io.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

namespace {

constexpr int kLineSiteSphere = 1840;
constexpr int kLineSiteRange = 1841;
constexpr int kLineCustomBond = 1842;
constexpr int kLineVector = 1843;

bool ValidIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// Indices that one record holds into the arrays of another: each must name an entry.
void CheckCrossReferences(const StructureRec& s)
{
    for (int i = 0; i < s.numSites; ++i) {
        const SiteRec& site = s.sites[i];
        if (s.numSpheres > 0 && !ValidIndex(site.sphere, s.numSpheres))
            RecordIO::ThrowInvalid(kLineSiteSphere);
        if (site.numInCell < 0)
            RecordIO::ThrowInvalid(kLineSiteRange);
    }
    for (int i = 0; i < s.numCustomBonds; ++i) {
        const CustomBondRec& bond = s.customBonds[i];
        if (!ValidIndex(bond.atomFrom, s.numAtoms) || !ValidIndex(bond.atomTo, s.numAtoms))
            RecordIO::ThrowInvalid(kLineCustomBond);
    }
    for (int i = 0; i < s.numVectors; ++i) {
        if (!ValidIndex(s.vectors[i].atom, s.numAtoms))
            RecordIO::ThrowInvalid(kLineVector);
    }
}

} // namespace

void RebuildReadStructure(CQNCrystalFile& file, StructureRec& s)
{
    if (!s.isMolecule && !file.corruptedCellRange && s.numAtoms > 0)
        RebuildAtomsFromCell(s, file.savedAtomIndices());
    CheckCrossReferences(s);
    s.updatePending = 0;
}
