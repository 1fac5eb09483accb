#pragma once

// How an atom of the thermal-ellipsoid model looks, decided by its site's ellipsoid style: colours, opacity
// and which parts are drawn. The ellipsoid's geometry is model/ellipsoid_geometry.h.
#include "model/structure_rec.h"
#include "platform/gdiplus/gdiplus_types.h"

struct EllipsoidAppearance {
    bool showAxes = false; // the three principal half-axes towards the viewer
    bool showHiddenAxes = false; // also those away from the viewer, dotted
    bool axisLetters = false; // "A", "B", "C" at the half-axes' ends
    bool principalEllipses = false; // the three principal ellipses
    bool hiddenEllipseHalves = false; // their far halves dotted (otherwise left out)
    bool outlineRim = false; // a rim around the flat body
    bool octantCut = false; // the octant between the near half-axes cut away
    bool lineOctant = false; // flat body even when shaded; octant faces as ruled lines
    bool shaded = false; // a lit triangle mesh
    Gdiplus::ARGB fill = 0xFF000000;
    Gdiplus::ARGB pastel = 0xFFFFFFFF;
    Gdiplus::ARGB outline = 0xFFFFFFFF;
    float fillOpacity = 1; // 1, or 0.4 for the translucent styles
    float outlineOpacity = 1; // always 1
    float depthOpacity = 1; // depth cueing's opacity factor of the outline colour
};

// Whether the atom is drawn as an ellipsoid: not in another model, without displacement data or with ellipsoid
// style 0.
bool AtomHasEllipsoid(const StructureRec* structure, int atom);

// Whether the atom's ellipsoid is drawn with a letter at the end of each half-axis.
bool EllipsoidHasAxisLetters(const StructureRec* structure, int atom);

// The appearance of the atom at normalised depth `depth`; false (and the defaults) when the atom is not drawn
// as an ellipsoid.
bool GetAtomAppearance(EllipsoidAppearance* out, const StructureRec* structure, int atom, float depth);
