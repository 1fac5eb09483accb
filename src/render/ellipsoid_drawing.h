#pragma once

// One atom of the thermal-ellipsoid model drawn from its ellipsoid: a flat or lit body, rim, principal
// ellipses, cut-away octant, principal half-axes with letters, and the selection mark. The lit body is a mesh
// of small facets, each filled and outlined in its shade, smoothed: through the painter in a still frame, and in a
// draft frame while the model turns straight into the band's pixels by the facet filler (facet_filler.h).
#include <vector>

#include "core/vector3.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/ellipsoid_appearance.h"

// The type size, before the output scale, of the letter at the end of each drawn half-axis.
constexpr float kAxisLetterPoints = 8;

// One atom at normalised depth `depth`. An atom whose ellipsoid cannot be worked out is left out; the paint
// goes on with the next one.
void DrawEllipsoidAtom(Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom);
// `appearance` carries the opacities to draw with (depth opacity times the style's factors).
void DrawEllipsoid(
    int atom, const EllipsoidAppearance& appearance, Gdiplus::Graphics* graphics, const StructureRec* structure);

// How far from the atom's centre, in view units, its ellipsoid and the half-axes drawn with it reach: 0 for an atom
// not drawn as an ellipsoid, infinite when its axes are not finite.
float EllipsoidViewReach(const StructureRec* structure, int atom);

// The projection of the drawing (the paint size of the renderer state), unrounded.
Gdiplus::PointF ProjectViewPoint(const StructureRec* structure, const Vector3& view);

// The outline ellipse with semi-axis ends p1 and p2 about c (view space), filled and, with `rim`, outlined with a
// pen of 1.5 x widthFactor screen pixels.
void DrawSilhouetteEllipse(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& p1,
    const Vector3& p2, const Vector3& c, bool rim, Gdiplus::ARGB fill, Gdiplus::ARGB outline, float widthFactor);
// The lit body: rings about the third axis joined into facets, the ones facing the viewer filled.
void DrawShadedEllipsoid(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3 e[3],
    const Vector3& c, Gdiplus::ARGB colour, float opacity);
Gdiplus::ARGB FacetColor(const float light[3], const Vector3& normal, float Ia, float Ip, float kA, float kD, float kS,
    float N, Gdiplus::ARGB colour);

// The ring point among the first half lying radially closest to the silhouette ellipse (p1, p2 about c).
int NearestSilhouettePoint(const std::vector<Vector3>& ring, const Vector3& p1, const Vector3& p2, const Vector3& c);
void DrawPrincipalEllipse(Gdiplus::Graphics* graphics, const StructureRec* structure, const std::vector<Vector3>& ring,
    const Vector3& p1, const Vector3& p2, const Vector3& c, Gdiplus::ARGB pen, bool hiddenHalves);
void FillOctantFace(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const std::vector<Vector3>& ring, Gdiplus::ARGB colour);
void DrawOctantFaceLines(Gdiplus::Graphics* graphics, const StructureRec* structure, const Vector3& a, const Vector3& b,
    const Vector3& c, Gdiplus::ARGB pen);
