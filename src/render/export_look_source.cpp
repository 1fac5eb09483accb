#include "render/export_look_source.h"

#include "files/export_look.h"
#include "render/bond_style.h"
#include "render/ellipsoid_appearance.h"
#include "render/polyhedron_drawing.h"
#include "render/sphere_shading.h"

namespace {

// The export sees every item as the front of the depth range shows it.
constexpr float kFrontDepth = 1.0f;

bool EllipsoidLook(const StructureRec* structure, int atom, ExportEllipsoidLook& look)
{
    EllipsoidAppearance appearance;
    if (!GetAtomAppearance(&appearance, structure, atom, kFrontDepth))
        return false;
    look.showAxes = appearance.showAxes;
    look.principalEllipses = appearance.principalEllipses;
    look.fill = QNGraphics::CColor(appearance.fill);
    look.pastel = QNGraphics::CColor(appearance.pastel);
    look.fillOpacity = appearance.fillOpacity;
    look.outlineOpacity = appearance.outlineOpacity;
    return true;
}

// The frame's colour as it stands: how depth cueing fades the front is a trait of the picture, not of the shape.
bool PolyhedronEdge(const StructureRec* structure, QNGraphics::CColor colour, QNGraphics::CColor& edge)
{
    float opacity = 1;
    return GetPolyhedronEdgeColor(structure, colour, kFrontDepth, edge, opacity);
}

void JointStyle(const StructureRec* structure, const AtomSphereRec& sphere, QNGraphics::CColor& colour, int& style)
{
    Gdiplus::ARGB argb = sphere.color.GetValue();
    style = sphere.style;
    GetAtomBondSpecStyle(structure, sphere, &argb, &style);
    colour = QNGraphics::CColor(argb);
}

const ExportLookRec kLook{GetBondStyleColors, EllipsoidLook, PolyhedronEdge, JointStyle, GetPolyhedronCentre};

} // namespace

void InstallExportLook()
{
    SetExportLook(&kLook);
}
