#pragma once

// Operations on the arrays of a structure record: allocation, growth, deletion with renumbering of every index
// that points at a deleted entry, atom spheres, bond lists and polyhedra, cell repeats, and carrying selection
// and visibility across a rebuild (one source file per kind of array). Every new entry starts as a copy of the default
// record of its kind. Structures are passed by pointer: a null structure or a missing array makes a query answer 0,
// false, -1 or null, and makes a change do nothing.
#include "model/current_structure.h"
#include "model/structure_rec.h"

#include <QString>

#include <memory>
#include <vector>

// Tolerances.
constexpr float kAtomMatchTolerance = 0.00011f; // fractional (or view) coordinates of the same atom
constexpr float kOccupancyTolerance = 0.0001f;
constexpr float kSphereRadiusTolerance = 0.01f; // Angstrom
constexpr float kAtomAtPointTolerance = 0.001f; // Angstrom

// ---- Sites ----
// Null for n <= 0.
SiteRec* NewSiteArray(int n);
void FreeSiteArray(StructureRec* structure);
void CopySite(SiteRec& destination, const SiteRec& source);
// Keeps the first min(n, count) sites; n <= 0 leaves the array alone.
void ResizeSiteArray(StructureRec* structure, int n);
// Frees the sites and puts n default ones in their place (none for n <= 0).
void ReplaceSiteArray(StructureRec* structure, int n);
// Removes the site with all its atoms in every cell repeat, and everything that refers to them.
void DeleteSite(StructureRec* structure, int site);
bool SameSiteOccupancy(const SiteRec& a, const SiteRec& b);
bool AreSitesSortedByElement(const StructureRec* structure);
// 1 + the number of changes of the first element along the sites; 0 without sites.
int CountElements(const StructureRec* structure);
int CountDistinctElements(const StructureRec* structure);
// A word for the site's coordination ("octahedral"); false when there is none.
bool GetSiteCoordinationText(const StructureRec* structure, int site, QString& text);

// ---- Atoms ----
// n x a x b x c default atoms when a, b and c are all above 0, else n; `count` receives the number made.
AtomRec* NewAtomArray(int n, int a, int b, int c, int& count);
// A copy of the atom array whose polyhedron and bond-list pointers still belong to the live atoms: only the
// block itself is the caller's.
std::unique_ptr<AtomRec[]> CopyAtomArray(const StructureRec* structure);
void FreeAtomArray(StructureRec* structure);
// Frees the atoms with their bond lists and polyhedra and puts n default atoms in their place (none for n <= 0).
void ReplaceAtomArray(StructureRec* structure, int n);
// Frees the atoms as ReplaceAtomArray does and takes `atoms` (count records made by NewAtomArray) in their place.
void AdoptAtomArray(StructureRec* structure, AtomRec* atoms, int count);
void ClearAtom(AtomRec& atom);
// Molecules only (atom i is site i).
void DeleteAtom(StructureRec* structure, int atom);
// The atoms of one unit cell (numInCell per site from its first atom), plain: visible, unselected, no labels,
// vectors, polyhedra or bonds. Null when the cell has no atoms.
std::unique_ptr<AtomRec[]> CopyCellAtoms(const StructureRec* structure);
// Repeats the unit cell's atoms a x b x c times; false when any count is not above 0.
bool SetCellRepeats(StructureRec* structure, int a, int b, int c);
// Fills `target` with the runs of `cellAtoms` (count atoms) translated by every cell of a x b x c, x fastest.
void ReplicateCellAtoms(const AtomRec* cellAtoms, AtomRec* target, int count, int a, int b, int c, bool hasADP);
// After the atoms were regenerated: selection, label, vector and sphere states of the old atoms go to the new
// atoms of the same site at the same place, and vectors follow them.
void RestoreAtomStates(const AtomRec* oldAtoms, int oldCount, StructureRec* structure);

// A visible atom remembered across a rebuild by its site label and view position.
struct VisibleAtomRec {
    CSiteLabel label;
    float view[3] = {};
    uint8_t selected = 0;
    uint8_t used = 0;
};
void CollectVisibleAtoms(const StructureRec* structure, std::vector<VisibleAtomRec>& atoms);
// Visible atoms that match a remembered one take its selection; the others are hidden.
void ApplyVisibleAtoms(StructureRec* structure, std::vector<VisibleAtomRec>& atoms);
bool MatchCollectedAtom(
    const float point[3], const CSiteLabel& label, std::vector<VisibleAtomRec>& atoms, uint8_t& selected);

int CountSelectedAtoms(const StructureRec* structure);
bool HasSelectedAtoms(const StructureRec* structure);
// The first atom that is visible and selected; -1 when none.
int FirstSelectedAtom(const StructureRec* structure);
bool AreAtomsSortedBySite(const StructureRec* structure);
bool GetZSortItemPosition(const StructureRec* structure, int item, float point[3]);
// Calls f(atom index) for every atom item of the drawing list, in list order; items naming no atom are passed over.
template <class F> void ForEachDrawnAtom(const StructureRec* structure, F&& f)
{
    for (int i = 0; structure->zSortItems && i < structure->numZSortItems; ++i) {
        const ZSortItemRec& item = structure->zSortItems[i];
        if (item.kind == kZSortAtom && structure->atoms && item.index >= 0 && item.index < structure->numAtoms)
            f(item.index);
    }
}
// The atom of the element's sites nearest to a view position, when it lies within 0.001 Angstrom.
bool FindAtomAtPoint(const StructureRec* structure, const float point[3], QNTypes::CQNElement element, int& index);
// The atom's fractional coordinates lie within the plot range, bounds included.
bool AtomInPlotRange(const StructureRec* structure, const AtomRec& atom);
// The number of unit cells the plot range touches along each axis.
void GetPlotRangeCellCounts(const StructureRec* structure, int& na, int& nb, int& nc);

// ---- Atom spheres ----
AtomSphereRec* NewSphereArray(int n);
void DeleteSphere(StructureRec* structure, int sphere);
void FreeSphereArray(StructureRec* structure);
// Frees the spheres with their caches and puts n default ones in their place (none for n <= 0).
void ReplaceSphereArray(StructureRec* structure, int n);
// Lets the sphere's sprite images and regions go.
void FreeSphereCache(AtomSphereRec& sphere);
// The first sphere used by a site that looks the same; `index` is the sphere count when none does.
bool FindSphere(const StructureRec* structure, int style, QNTypes::CQNElement element, int pstyl,
    QNGraphics::CColor color, float radius, int& index);
bool SpheresEquivalent(const StructureRec* structure, int i, int j);
void MergeDuplicateSpheres(StructureRec* structure);
void PurgeSpheresUnusedBySites(StructureRec* structure);
// Deletes every sphere used neither by a site nor by a visible atom.
void PurgeUnusedSpheres(StructureRec* structure);

// ---- Custom bonds, vectors, annotations, cell points, depth-sort list ----
CustomBondRec* NewCustomBondArray(int n);
// Frees the custom bonds and puts n default ones in their place (none for n <= 0).
void ReplaceCustomBondArray(StructureRec* structure, int n);
VectorRec* NewVectorArray(int n);
// Frees the vectors and puts n default ones in their place (none for n <= 0); the atoms' vector flags stay as
// they are, for a reader that sets them from what it reads.
void ReplaceVectorArray(StructureRec* structure, int n);
void SetVectorDefaults(VectorRec& vector);
void DeleteVector(StructureRec* structure, int vector);
void DeleteAllVectors(StructureRec* structure);
bool HasSelectedVectors(const StructureRec* structure);
// Appends a new annotation with the defaults of SetTextBoxDefaults.
TextBoxRec* AddTextBox(StructureRec* structure);
bool HasSelectedTextBoxes(const StructureRec* structure);
bool HasSelection(const StructureRec* structure);
CellPointRec* NewCellPointArray(int n);
ZSortItemRec* NewZSortItemArray(int n);
// Frees the drawing list and takes `items` (count records made by NewZSortItemArray; null for none) in its place.
void ReplaceZSortItems(StructureRec* structure, ZSortItemRec* items, int count);
// The structure gives its drawing list to the caller and is left with none: a paint that draws part of the list
// for a while puts the whole back with ReplaceZSortItems.
ZSortItemRec* TakeZSortItems(StructureRec* structure, int& count);

// ---- Bonds and polyhedra ----
// Every bond list and polyhedron is made, grown and freed here, as a list block (list_store.h): on the heap, or
// in a structure's store when one is given. Heap bond lists have room to grow (record_blocks.h).
// Replaces the atom's bond list with a copy of n indices (no list for n <= 0).
void SetBondList(AtomRec& atom, const int32_t* bonds, int n, CListStore* store = nullptr);
// Appends n indices to the atom's bond list.
void AppendBonds(AtomRec& atom, const int32_t* bonds, int n);
void FreeBondList(AtomRec& atom);
// Forgets the atom's bond list and polyhedron without freeing them: for a copy that shares them with another atom.
void ReleaseAtomLists(AtomRec& atom);
// `to` takes `from` with its bond list and polyhedron, freeing what `to` held; `from` becomes the default atom.
void MoveAtom(AtomRec& to, AtomRec& from);
void AddBondToAtom(AtomRec& atom, int index);
// Removes the first entry that names the atom (a negative entry names the same atom); false when none does.
bool RemoveBondFromAtom(AtomRec& atom, int index);
// Atom a's bond list names atom b (a negative entry counts as its absolute value).
bool AtomsBonded(const StructureRec* structure, int a, int b);
// Negative indices count as their absolute values. A molecule keeps its sites' coordination numbers in step.
void LinkAtoms(StructureRec* structure, int i, int j);
bool UnlinkAtoms(StructureRec* structure, int i, int j);
// One block with the head and nFaces empty faces; the caller gives each face a vertex list of its own (new[]).
PolyhedronRec* NewPolyhedron(int nFaces);
// One block (from `store` when given) with the head and nFaces faces, each with a vertex list of its own of
// faceSizes[f] indices, zero.
PolyhedronRec* NewPolyhedron(int nFaces, const int32_t* faceSizes, CListStore* store);
// Frees the polyhedron with every face's vertex list.
void FreePolyhedron(PolyhedronRec* polyhedron);
// Owns a polyhedron until it is handed on (release), so that a failure while it is being built frees it.
struct PolyhedronDeleter {
    void operator()(PolyhedronRec* polyhedron) const { FreePolyhedron(polyhedron); }
};
using OwnedPolyhedron = std::unique_ptr<PolyhedronRec, PolyhedronDeleter>;
// A separate block with the same contents (faces' vertex lists copied too); null for null.
PolyhedronRec* CopyPolyhedron(const PolyhedronRec* polyhedron, CListStore* store = nullptr);
