#include "files/document_rebuild.h"

#include "core/version_utils.h"
#include "files/crystal_file.h"
#include "files/record_io.h"
#include "model/ellipsoid_geometry.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/projection.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/site_appearance.h"
#include "model/structure_rec.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLineSiteSphere = 1840;
constexpr int kLineSiteRange = 1841;
constexpr int kLineCustomBond = 1842;
constexpr int kLineVector = 1843;
constexpr int kLineAtomSphere = 1844;
constexpr int kLineMoleculeAtoms = 1845;

constexpr uint32_t kWarnMoleculeOrder = 4192;
constexpr uint32_t kWarnEllipsoidsCorrected = 6589;

bool ValidIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// Indices that one record holds into the arrays of another: each must name an entry before anything uses it.
void CheckCrossReferences(const StructureRec& s)
{
    // A molecule has one atom per site, atom i on site i.
    if (s.isMolecule && s.numAtoms > 0) {
        if (s.numAtoms != s.numSites)
            RecordIO::ThrowInvalid(kLineMoleculeAtoms);
        for (int i = 0; i < s.numAtoms; ++i) {
            if (s.atoms[i].site != i)
                RecordIO::ThrowInvalid(kLineMoleculeAtoms);
        }
    }
    for (int i = 0; i < s.numSites; ++i) {
        const SiteRec& site = s.sites[i];
        if (s.numSpheres > 0 && !ValidIndex(site.sphere, s.numSpheres))
            RecordIO::ThrowInvalid(kLineSiteSphere);
        if (site.numInCell < 0)
            RecordIO::ThrowInvalid(kLineSiteRange);
    }
    for (int i = 0; i < s.numAtoms; ++i) {
        // An atom the document did not store (no site yet) is a place the rebuild fills; it names nothing.
        if (s.atoms[i].site == -1)
            continue;
        if (s.numSpheres > 0 && !ValidIndex(s.atoms[i].sphere, s.numSpheres))
            RecordIO::ThrowInvalid(kLineAtomSphere);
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

bool MoleculeSitesInOrder(const StructureRec& s)
{
    for (int i = 1; i < s.numSites; ++i) {
        if (s.sites[i].elements[0].Code() < s.sites[i - 1].elements[0].Code())
            return false;
    }
    return true;
}

// Documents of some older versions stored the ellipsoid axes unscaled by the probability.
bool NeedsEllipsoidRepair(const CQNCrystalFile& file)
{
    const uint32_t packed = file.PackedVersion();
    return file.WrittenOnWindows() ? packed < CUtils::PackVersion(1, 3, 6, u'b', 2)
                                   : packed < CUtils::PackVersion(7, 1, 7, u'b', 3);
}

// A document whose orientation was never set (all zero) or is degenerate is oriented from its view direction
// when its atoms are generated; any other keeps the orientation it was saved with. The direction is made a unit
// vector; one without length becomes the view along z.
bool OrientFromViewDirection(StructureRec& s)
{
    if (RecordIO::IsOrientationUsable(s.orientation))
        return false;
    // Cleared, it counts as never set: nothing is carried through its inverse.
    std::fill_n(s.orientation, 9, 0.0f);
    float* d = s.viewDirection;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(length >= 1.0e-3f)) {
        d[0] = d[1] = 0.0f;
        d[2] = 1.0f;
        return true;
    }
    // Components too small to matter are dropped, so that the axes built from the direction stay well defined.
    for (int k = 0; k < 3; ++k)
        d[k] = std::fabs(d[k]) < 1.0e-4f * length ? 0.0f : d[k] / length;
    return true;
}

} // namespace

void RebuildReadStructure(CQNCrystalFile& file, StructureRec& s)
{
    const QString name = file.GetFileTitle();
    if (s.isMolecule) {
        if (!MoleculeSitesInOrder(s)) {
            file.Warn(kWarnMoleculeOrder);
            SortAtomsBySiteLabel(&s);
        }
    } else {
        const bool haveAtoms = s.numAtoms > 0;
        if ((haveAtoms && !AreAtomsSortedBySite(&s)) || file.corruptedCellRange) {
            CheckCrossReferences(s);
            PlotStructure(&s, name, OrientFromViewDirection(s), true, s.numBondSpecs == 0, true, false);
        }
        if (!file.corruptedCellRange && haveAtoms)
            RebuildAtomsFromCell(s, file.SavedAtomIndices());
    }
    if (s.hasADP && NeedsEllipsoidRepair(file) && StructureRec::RescaleEllipsoidAxes(&s) > 0)
        file.Warn(kWarnEllipsoidsCorrected);
    CheckCrossReferences(s);

    // Automatic bonds replace the bond specifications, so they are made only for a crystal that has none.
    // What the records do not hold is derived again: a molecule is rebuilt whole but keeps the bonds it was saved
    // with (a bond added by hand is in no specification), a crystal without stored atoms is expanded from its
    // sites, and a crystal with atoms gets its cell outline and vector tips for the atoms as stored.
    if (s.isMolecule) {
        PlotMolecule(&s, name, false, false);
    } else if (s.numAtoms == 0 && s.numSites > 0) {
        PlotStructure(&s, name, OrientFromViewDirection(s), true, s.numBondSpecs == 0, true, false);
    } else {
        if (OrientFromViewDirection(s))
            CalcOrthogonalCoordinates(&s, true);
        BuildCellOutline(&s);
        ComputeVectorTips(&s);
    }
    CheckCrossReferences(s);

    if (s.isMolecule) {
        float centre[3];
        MeasureStructureExtent(&s, centre, s.maxDim);
    }
    if (s.plotScale != 0 && s.viewWidth != 0 && s.viewHeight != 0)
        RescaleToViewSize(&s, s.viewWidth, s.viewHeight);
    else
        // Without the "ChangeScale" notice: it would name the reader's own record, which is freed once the read
        // hands its contents to the document, and a window that took it for its own would mark the document it
        // has just opened as modified.
        AutoScaleStructure(&s, false, true, false);
    s.updatePending = 0;
}
