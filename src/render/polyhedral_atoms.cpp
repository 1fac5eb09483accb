/*
 * Draws one atom of the polyhedral model together with its bonds and vectors, from back to front.
 * Both drawing functions first split the visible bonded atoms by depth, then draw the bonds to
 * those behind, the vectors behind, the atom itself (or just its selection dot), the bonds to
 * those in front, and the vectors in front. The two neighbour lists live in the render context and
 * are refilled by each call, so one atom has to be finished before the next is begun.
 */
#include "render/polyhedral_atoms.h"

#include "render/atom_drawing.h"
#include "render/atom_labels.h"
#include "render/atom_sprite_drawing.h"
#include "render/atom_vectors.h"
#include "render/bond_drawing.h"
#include "render/bonded_atoms.h"
#include "render/model_access.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render/selection_dot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStickPolyStyle = 11;

// An atom without a site gives -1, which matches no style and so takes the default branch wherever
// styles are compared.
int SiteStyle(const StructureRec* structure, int atom)
{
    const SiteRec* site = SiteOfAtom(structure, atom);
    return site ? site->pstyl : -1;
}

// An atom whose sphere index is outside the table gets 0, the same value the callers use for a
// bond that is not shortened at that end.
float DisplayRadius(const StructureRec* structure, int atom)
{
    const int sphere = structure->atoms[atom].sphere;
    if (!structure->spheres || sphere < 0 || sphere >= structure->numSpheres)
        return 0;
    return structure->spheres[sphere].displayRadius;
}

// Depth as a fraction of the model's size, measured from its back: view z 5 with backZ -10 and
// maxDim 20 gives 15 / 20 = 0.75. The test for a maxDim of 0 also keeps the division defined.
float AtomDepth(const StructureRec* structure, int atom)
{
    if (!structure->display.useDepthCueing || structure->maxDim == 0)
        return 0;
    return (structure->atoms[atom].view[2] - structure->backZ) / structure->maxDim;
}

void VectorsIfAny(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, VectorSide side)
{
    if (structure->atoms[atom].hasVectors)
        DrawAtomVectors(graphics, structure, atom, side);
}

void SelectionDotIfSelected(Gdiplus::Graphics* graphics, const StructureRec* structure, int atom)
{
    if (structure->atoms[atom].selected)
        DrawSelectionDot(graphics, structure, atom);
}

// Bond entries carry a sign, so the atom index is their absolute value. The count can be lower
// than numBonds, since hidden partners are left out.
int VisibleBondedCount(const StructureRec* structure, int atom)
{
    const AtomRec& a = structure->atoms[atom];
    int count = 0;
    for (int b = 0; b < a.numBonds && a.bonds; ++b)
        count += IsAtomShown(structure, std::abs(a.bonds[b]));
    return count;
}

} // namespace

void SplitBondedAtoms(const StructureRec* structure, int atom, std::vector<int>& behind, std::vector<int>& front)
{
    behind.clear();
    front.clear();
    if (!IsAtomIndex(structure, atom))
        return;
    const AtomRec& a = structure->atoms[atom];
    for (int b = 0; b < a.numBonds && a.bonds; ++b) {
        const int partner = std::abs(a.bonds[b]);
        if (!IsAtomShown(structure, partner))
            continue;
        (structure->atoms[partner].view[2] < a.view[2] ? behind : front).push_back(partner);
    }
    // Few neighbours: an insertion sort keeps equal depths in bond order and, unlike a library stable sort,
    // needs no buffer of its own.
    auto farToNear = [structure](std::vector<int>& list) {
        // Depths 3, 1, 2 become 1, 3, 2 after the first pass and 1, 2, 3 after the second.
        for (size_t i = 1; i < list.size(); ++i) {
            const int moving = list[i];
            const float z = structure->atoms[moving].view[2];
            size_t j = i;
            for (; j > 0 && z < structure->atoms[list[j - 1]].view[2]; --j)
                list[j] = list[j - 1];
            list[j] = moving;
        }
    };
    farToNear(behind);
    farToNear(front);
}

void DrawPolyhedralStickAtom(Gdiplus::Graphics* graphics, StructureRec* structure, int atom)
{
    if (!graphics || !IsAtomIndex(structure, atom))
        return;
    // These are references to the context's own lists, whose storage is reused from atom to atom.
    // Nothing called inside the loops below may split neighbours again, or the list being walked
    // would change.
    std::vector<int>& behind = CurrentRenderContext().neighbours.behind;
    std::vector<int>& front = CurrentRenderContext().neighbours.front;
    SplitBondedAtoms(structure, atom, behind, front);
    const AtomRec& a = structure->atoms[atom];
    const int style = SiteStyle(structure, atom);
    const float scale = structure->plotScale;
    // A whole number of pixels across, so that every stick of the picture has the same width.
    const float fraction
        = style == kStickPolyStyle ? structure->display.stickRadFrac : structure->display.ballStickRadFrac;
    float radius = fraction * structure->minAtomRadius;
    // The diameter in pixels is rounded to the nearest whole number, at least 1, and turned back
    // into a model radius. With scale 20, a radius of 0.13 is 5.2 pixels across, becomes 5, and
    // gives 0.125.
    if (scale > 0)
        radius = std::max(1.0f, std::floor(2.0f * radius * scale + 0.5f)) / (2.0f * scale);
    // A style 11 atom with fewer than two bonds is not drawn below, so its bonds run on with a
    // clip of 0 instead of stopping at a surface.
    const float clip = style == kStickPolyStyle && a.numBonds < 2 ? 0.0f : DisplayRadius(structure, atom);
    const float depth = AtomDepth(structure, atom);

    for (int partner : behind) {
        // Styles 5, 6 and 11 get no bond here. A stick atom lying behind has this atom in its own
        // front list and draws the bond in its own call.
        switch (SiteStyle(structure, partner)) {
        case 1:
        case 3:
        case 4:
        case 8:
        case 9:
            DrawBond(graphics, structure, atom, partner, clip, DisplayRadius(structure, partner), radius, depth);
            break;
        case 5:
        case 6:
        case kStickPolyStyle:
            break;
        default:
            DrawBond(graphics, structure, atom, partner, clip, 0, radius, depth);
            SelectionDotIfSelected(graphics, structure, partner);
            break;
        }
    }
    VectorsIfAny(graphics, structure, atom, kVectorsBehind);
    const bool drawn = style == 4 || style == 6 || style == 9 || (style == kStickPolyStyle && a.numBonds >= 2);
    if (drawn)
        DrawAtom(graphics, structure, depth, atom);
    else
        SelectionDotIfSelected(graphics, structure, atom);
    for (int partner : front) {
        const int partnerStyle = SiteStyle(structure, partner);
        float partnerClip = DisplayRadius(structure, partner);
        // The bond is not shortened at a partner of style 0, nor at a style 11 partner that ends a
        // stick.
        if (partnerStyle == 0 || (partnerStyle == kStickPolyStyle && VisibleBondedCount(structure, partner) < 2))
            partnerClip = 0;
        // The partner comes first here and second in the loop above: the nearer atom and its clip
        // lead in both. The depth stays that of the atom being drawn.
        DrawBond(graphics, structure, partner, atom, partnerClip, clip, radius, depth);
        SelectionDotIfSelected(graphics, structure, partner);
    }
    VectorsIfAny(graphics, structure, atom, kVectorsInFront);
}

void DrawPolyhedralWireAtom(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, float depth, bool drawAtom)
{
    if (!graphics || !IsAtomIndex(structure, atom))
        return;
    std::vector<int>& behind = CurrentRenderContext().neighbours.behind;
    std::vector<int>& front = CurrentRenderContext().neighbours.front;
    SplitBondedAtoms(structure, atom, behind, front);
    const float clip = drawAtom ? DisplayRadius(structure, atom) : 0.0f;
    // Just partners of styles 1 and 5 shorten the line at their end; towards the others it is
    // drawn with a clip of 0.
    auto bond = [&](int partner) {
        const int partnerStyle = SiteStyle(structure, partner);
        const float partnerClip = partnerStyle == 1 || partnerStyle == 5 ? DisplayRadius(structure, partner) : 0.0f;
        DrawWireframeBond(graphics, structure, atom, partner, clip, partnerClip, depth);
    };
    for (int partner : behind)
        bond(partner);
    VectorsIfAny(graphics, structure, atom, kVectorsBehind);
    if (drawAtom) {
        if (CurrentRenderState().plotMethod == 1)
            DrawAtomSprite(graphics, structure, depth, atom, nullptr);
        else
            DrawAtomInStyle(graphics, structure, depth, atom, nullptr);
    } else {
        SelectionDotIfSelected(graphics, structure, atom);
    }
    // The label comes before the front bonds, so a bond running towards the viewer can cross over
    // it.
    if (structure->atoms[atom].labelShown)
        DrawAtomLabel(graphics, structure, atom, structure->display.contrastColor.GetValue(), depth);
    for (int partner : front)
        bond(partner);
    VectorsIfAny(graphics, structure, atom, kVectorsInFront);
}
