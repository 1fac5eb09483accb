/*
 * Looks up atoms, sites, elements and sphere colours with range checks, giving null or a default
 * for a bad index, and maps positions into view space. The two position functions need a valid
 * structure.
 */
#include "render/model_access.h"

#include "model/float3.h"
#include "model/orientation.h"

bool IsAtomIndex(const StructureRec* structure, int atom)
{
    return structure && structure->atoms && atom >= 0 && atom < structure->numAtoms;
}

const SiteRec* SiteOfAtom(const StructureRec* structure, int atom)
{
    if (!IsAtomIndex(structure, atom) || !structure->sites)
        return nullptr;
    const int site = structure->atoms[atom].site;
    return site >= 0 && site < structure->numSites ? &structure->sites[site] : nullptr;
}

QNTypes::CQNElement AtomElementOf(const StructureRec* structure, int atom)
{
    const SiteRec* site = SiteOfAtom(structure, atom);
    return site ? site->elements[0] : QNTypes::CQNElement();
}

QNGraphics::CColor SphereColourOf(const StructureRec* structure, const AtomRec& atom)
{
    if (!structure || !structure->spheres || atom.sphere < 0 || atom.sphere >= structure->numSpheres)
        return QNGraphics::CColor(kDefaultSphereArgb);
    return structure->spheres[atom.sphere].color;
}

Vector3 FractionalToView(const StructureRec* structure, const float fract[3])
{
    return OrientationOf(structure) * ToVector3(fract);
}

Vector3 PerspectiveWarp(const StructureRec* structure, const Vector3& p)
{
    if (!structure->display.usePerspective)
        return p;
    const float distance = structure->display.viewDistance;
    const float zf = structure->frontZ;
    const float cx = structure->plotCentre[0], cy = structure->plotCentre[1];
    // A point at frontZ keeps its place, since k is 1 there, and deeper ones shrink towards the
    // plot centre. With distance 10, frontZ 0 and z -10, k is 10 / 20 = 0.5, so offsets halve and
    // z becomes -5.
    const float k = distance / (distance + zf - p.z);
    return {(p.x - cx) * k + cx, (p.y - cy) * k + cy, zf - k * (zf - p.z)};
}
