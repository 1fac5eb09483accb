#pragma once

// The exported model follows what the picture shows: bond styles and colours, how a thermal ellipsoid is
// decorated, the edge colour of polyhedra, the look of stick joints and where a polyhedron's centre lies. The
// renderer decides these and installs its answers here at start-up; the export asks through them.
#include "core/colour.h"
#include "core/vector3.h"
#include "model/structure_rec.h"

#include <cstdint>

// The parts of an atom's ellipsoid appearance (seen at the front of the depth range) that the export carries.
struct ExportEllipsoidLook {
    bool showAxes = false;
    bool principalEllipses = false;
    QNGraphics::CColor fill{0xFF000000u};
    QNGraphics::CColor pastel{0xFFFFFFFFu};
    float fillOpacity = 1;
    float outlineOpacity = 1;
};

struct ExportLookRec {
    // The bond's style with its two colours (QNTypes::BondStyle, 0 for no bond).
    int (*bondStyleColors)(
        const StructureRec* structure, int a, int b, QNGraphics::CColor& colour1, QNGraphics::CColor& colour2)
        = nullptr;
    // False when the atom is not drawn as an ellipsoid.
    bool (*ellipsoidLook)(const StructureRec* structure, int atom, ExportEllipsoidLook& look) = nullptr;
    // The frame colour of a polyhedron of the given face colour, its opacity folded into the alpha; false when the
    // structure's frame style draws no edges.
    bool (*polyhedronEdgeColor)(const StructureRec* structure, QNGraphics::CColor colour, QNGraphics::CColor& edge)
        = nullptr;
    // A stick joint's colour and atom style for the sphere.
    void (*jointStyle)(
        const StructureRec* structure, const AtomSphereRec& sphere, QNGraphics::CColor& colour, int& style)
        = nullptr;
    // Mean view position of the polyhedron's distinct vertices; false when it has none.
    bool (*polyhedronCentre)(const PolyhedronRec* polyhedron, const AtomRec* atoms, Vector3& centre) = nullptr;
};

// Not owned; null removes it. Without one the export writes no bonds, no ellipsoid decorations and no polyhedron
// edges, and joints take their sphere's colour.
void SetExportLook(const ExportLookRec* look);
const ExportLookRec* GetExportLook();
