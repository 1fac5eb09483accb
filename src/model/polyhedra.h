#pragma once

// Coordination polyhedra: the convex hull of the ligands of every atom whose bond count equals its site's
// coordination number (at least 3), with coplanar faces merged and the corners of every face of more than
// three vertices in order round the face; the sites' polyhedron styles from the coordination of their
// neighbours; and polyhedra that older documents stored by ligand numbers.
#include "core/core_exceptions.h"
#include "core/vector3.h"
#include "model/structure_rec.h"

#include <cstdint>
#include <vector>

QN_DECLARE_EXCEPTION(CQNXBondReferenceErr, CQNXGraphicsWnd, 23141);

// Frees every polyhedron and builds them again, then sets the sites' polyhedron styles.
void DefinePolyhedra(StructureRec* structure);
// DefinePolyhedra, the sites keeping the polyhedron styles they had.
void DefinePolyhedraKeepingStyles(StructureRec* structure);

// The polyhedron on the given atoms (centre and style not set), or null when no hull can be made.
PolyhedronRec* MakePolyhedron(StructureRec* structure, int count, const int32_t* vertices);
// The ligands that become vertices, farthest first: all of them up to four; beyond that, ligands lying inside
// a tetrahedron of the centre and three farther ligands are left out. False when nothing is left.
bool SelectPolyhedronLigands(
    const StructureRec* structure, const float centre[3], int count, const int32_t* ligands, std::vector<int32_t>& out);
// The convex hull of the points, its faces holding point numbers; `distinct` receives the number of points
// used by its faces. Null (with distinct 0) when no face is found.
PolyhedronRec* BuildConvexHull(const StructureRec* structure, const std::vector<Vector3>& points, int& distinct);
// Puts the corners of every face of more than three vertices in order round the face.
void SortFaceVertices(const std::vector<Vector3>& points, PolyhedronRec* polyhedron);

// What an older document stored for a polyhedron: the style, the number of faces of 3 to 8 corners, and the
// ligand numbers (indices into the centre atom's bond list) face after face, triangles first.
struct SavedPolyhedronRec {
    uint8_t style = 0;
    uint8_t reserved[3] = {};
    uint8_t faceCounts[6] = {};
    std::vector<uint8_t> ligands;
};
// The stored polyhedron rebuilt on the atom's present bonds; null when the record names ligands the atom does
// not have or is shorter than its counts, after reporting CQNXBondReferenceErr through the alert for each ligand
// number without a bond and once for the missing part of a short record.
PolyhedronRec* RestoreSavedPolyhedron(StructureRec* structure, int atom, const SavedPolyhedronRec& saved);

// Whether the site is a corner of a more highly coordinated centre, and whether it bonds to its own kind.
void TestPolyhedralCentre(StructureRec* structure, int site, bool& isVertex, bool& bondsToOwnSite);
void AssignSitePolyhedronStyles(StructureRec* structure);
// Sites bonded to the site under the bond specifications (at most its CN; a site appears once per bonded atom).
std::vector<int> FindBondedSites(StructureRec* structure, int site);

// The distinct vertex atoms in face order, at most nVert of them; empty when nVert <= 0.
std::vector<int32_t> GetPolyhedronVertices(const PolyhedronRec* polyhedron);
bool IsPolyhedronFullyVisible(const StructureRec* structure, const PolyhedronRec* polyhedron);
// Whether the atom lies more than 0.1 Angstrom from the plane of its first ligands.
bool CentreOutOfLigandPlane(const StructureRec* structure, int atom);
// The faces of the coordination polyhedron of the site: that of the first of its atoms inside the plot range (any
// atom of a molecule) that has one; 0 when none has (or CN is below 3).
int SiteCoordinationFaces(const StructureRec* structure, int site);
