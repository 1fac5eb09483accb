#pragma once

// What the 3-D exports hand between their decisions, their mesh builders and their writers: the exported
// bonds, the shapes of atoms, and meshes of positions, normals and indices in view coordinates (Angstrom).
#include "core/colour.h"
#include "core/vector3.h"
#include "model/structure_records.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <vector>

using ExportPoints = std::vector<Vector3>;

struct ExportBondRec;
// Starts an exported bond: no atoms (-1), style 0, both colours opaque black, everything else 0.
inline void InitExportBondRec(ExportBondRec& bond);

// One exported bond; `atomA` < `atomB`. A colour whose alpha is 0 is not exported.
struct ExportBondRec {
    ExportBondRec() { InitExportBondRec(*this); }

    int32_t atomA;
    int32_t atomB;
    int32_t style; // QNTypes::BondStyle
    QNGraphics::CColor color1;
    QNGraphics::CColor color2;
    float radius; // Angstrom
    float radiusA; // the atoms that hide the bond's ends
    float radiusB;
    float posA[3];
    float posB[3];
    int32_t segments; // pieces along the bond

    // Halves: one for a bond of one piece, else two; half h owns the pieces k with k mod halves = h, and exists
    // when its colour (color1, color2) is not transparent.
    int HalfCount() const { return segments == 1 ? 1 : 2; }
    bool HalfExists(int half) const { return (half == 0 ? color1 : color2).GetA() != 0; }
};

inline void InitExportBondRec(ExportBondRec& bond)
{
    bond.atomA = -1;
    bond.atomB = -1;
    bond.style = 0;
    InitOpaqueBlack(bond.color1);
    InitOpaqueBlack(bond.color2);
    bond.radius = 0;
    bond.radiusA = 0;
    bond.radiusB = 0;
    std::fill(std::begin(bond.posA), std::end(bond.posA), 0.0f);
    std::fill(std::begin(bond.posB), std::end(bond.posB), 0.0f);
    bond.segments = 0;
}

struct ExportBondOrder {
    bool operator()(const ExportBondRec& a, const ExportBondRec& b) const
    {
        return a.atomA != b.atomA ? a.atomA < b.atomA : a.atomB < b.atomB;
    }
};

using ExportBondSet = std::set<ExportBondRec, ExportBondOrder>;
using ExportBondCounts = std::map<int, int>; // atom -> exported bonds at it

// How an atom (or a surface sphere) is shaped: its axis end points about its centre, the two-colour pattern and
// the cut-away octant.
struct ExportShapeRec {
    bool twoColour = false;
    bool threeAxisChecker = false;
    bool octantCut = false;
    Vector3 p1, p2, p3, centre;
};

// A mesh. Round shapes carry their side count; ellipsoids with the two-colour pattern one colour bit per index;
// polyhedra the corner count of each face.
struct ExportMeshRec {
    ExportPoints positions;
    ExportPoints normals; // unit length or zero
    std::vector<int> indices;
    std::vector<uint8_t> colourBits;
    std::vector<int> faceSizes;
    int sides = 0;
    int segments = 0;

    void Clear()
    {
        positions.clear();
        normals.clear();
        indices.clear();
        colourBits.clear();
        faceSizes.clear();
        sides = segments = 0;
    }
};

// The principal-ellipse ribbons and principal axes of a thermal ellipsoid.
struct ExportDecorationsRec {
    ExportPoints traces[3]; // two ribbon vertices per outline point
    std::vector<int> traceQuads[3]; // four indices per quad, into the trace's own points
    ExportPoints ribbonNormals; // one per quad, over the three traces together
    ExportPoints axisPoints; // both ends of each principal axis
    std::vector<int> axisSegments; // pairs into axisPoints

    void Clear()
    {
        for (int i = 0; i < 3; ++i) {
            traces[i].clear();
            traceQuads[i].clear();
        }
        ribbonNormals.clear();
        axisPoints.clear();
        axisSegments.clear();
    }
    bool Empty() const { return traces[0].empty() && traces[1].empty() && traces[2].empty() && axisPoints.empty(); }
    int QuadCount() const { return int((traceQuads[0].size() + traceQuads[1].size() + traceQuads[2].size()) / 4); }
};

// Divides by the length; a zero-length point stays zero.
void Normalize(Vector3& p);
