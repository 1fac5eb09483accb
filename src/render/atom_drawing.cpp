/*
 * Paints one atom, either by copying its sphere's sprite or by redrawing it with vector
 * primitives, and then adds the label if the atom shows one. DrawAtom chooses between the two from
 * the plot method, the perspective setting and the sphere's style. DrawAtomInStyle gathers colour,
 * style, radius and position into one argument record for the style drawer. Both work from view
 * and pixel positions kept in the atom record, so these must be up to date before the call.
 */
#include "render/atom_drawing.h"

#include <memory>

#include "model/model_style.h"
#include "platform_ui/gdiplus/region.h"
#include "render/atom_labels.h"
#include "render/atom_sprite_drawing.h"
#include "render/atom_styles.h"
#include "render/depth_cueing.h"
#include "render/model_access.h"
#include "render/render_state.h"
#include "render/sphere_shading.h"

namespace {

// Atom styles whose sprites are drawn even under perspective (their look does not change with the scale).
bool SpriteUnderPerspective(int style)
{
    return (style >= 12 && style <= 15) || style == 19;
}

} // namespace

void DrawAtomInStyle(
    Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip)
{
    if (!graphics || !IsAtomIndex(structure, atom))
        return;
    const AtomRec& a = structure->atoms[atom];
    if (!structure->spheres || a.sphere < 0 || a.sphere >= structure->numSpheres)
        return;
    const AtomSphereRec& sphere = structure->spheres[a.sphere];
    Gdiplus::ARGB colour = sphere.color.GetValue();
    int style = sphere.style;
    const SiteRec* site = SiteOfAtom(structure, atom);
    // The bond specification may replace colour and style, so it is asked before the depth cue,
    // which then works on the colour that is really drawn.
    if (ModelStyleOf(structure->model) == ModelStyle::Stick && site && site->CN > 0)
        GetAtomBondSpecStyle(structure, sphere, &colour, &style);
    QNGraphics::CColor cued;
    ApplyDepthCueing(structure, &cued, depth, nullptr, QNGraphics::CColor(colour));
    AtomStyleArgs args;
    args.structure = structure;
    args.colour = cued.GetValue();
    args.style = style;
    args.radius = sphere.displayRadius;
    args.z = a.view[2];
    args.centre = Gdiplus::Point(a.pixelX, a.pixelY);
    args.selected = a.selected != 0;
    // The region lives to the end of this call and `args.clip` merely borrows it, so it must not
    // be released before DrawAtomStyled returns.
    const std::unique_ptr<Gdiplus::Region> region = clip ? clip->ToRegion() : nullptr;
    args.clip = region.get();
    DrawAtomStyled(nullptr, graphics, args);
}

void DrawAtom(Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip)
{
    if (!graphics || !IsAtomIndex(structure, atom))
        return;
    if (clip && clip->IsEmpty())
        return;
    const AtomRec& a = structure->atoms[atom];
    const bool hasSphere = structure->spheres && a.sphere >= 0 && a.sphere < structure->numSpheres;
    // Style 0 is the fallback for an atom without a valid sphere. Both drawers then return without
    // painting, but the label below is still drawn.
    const int style = hasSphere ? structure->spheres[a.sphere].style : 0;
    if (CurrentRenderState().plotMethod == 1 && (!structure->display.usePerspective || SpriteUnderPerspective(style)))
        DrawAtomSprite(graphics, structure, depth, atom, clip);
    else
        DrawAtomInStyle(graphics, structure, depth, atom, clip);
    if (a.labelShown)
        DrawAtomLabel(graphics, structure, atom, structure->display.contrastColor.GetValue(), depth);
}
