#pragma once

// One crystal or molecule with everything needed to draw it. Each document owns one; the preferences own one
// more, the default model settings. The record owns every array block, every atom's polyhedron and bond list,
// the annotation list, the sphere caches and the background picture; it never owns `cacheEntry`.
#include "core/uuid.h"
#include "model/display_settings.h"
#include "model/list_store.h"
#include "model/model_cache.h"
#include "model/model_core_types.h"
#include "model/model_style.h"
#include "model/structure_records.h"

#include <QString>

#include <cstdint>
#include <list>

class CFileCacheEntry;

// Everything of a structure record that copies as a value: identity, header, bond specifications, annotations,
// lattice plane, space group, cell, view and display settings. Copying, moving and resetting the record take
// these as one, so a field added here is never left out of any of them.
struct StructureValuesRec {
    static constexpr int kMaxBondSpecs = 100;

    CUuid guid;
    QString title;
    CFileCacheEntry* cacheEntry = nullptr; // not owned
    uint8_t updatePending = 0; // nothing is drawn while the model is rebuilt
    int32_t viewWidth = 0; // the view the plot scale refers to
    int32_t viewHeight = 0;
    uint8_t awaitingFirstPlot = 1;
    uint8_t isMolecule = 0;
    uint8_t hasCoordSU = 0;
    uint8_t hasADP = 0;
    uint8_t overlaySurface = 0;
    uint8_t showLatticePlane = 0;
    float plotScale = 0; // pixels per Angstrom; 0: not laid out
    // The label size and the scale it was last set at (0: none), from which each later scale takes the labels'
    // size, so that a scale that drove the size into its clamp and came back finds the labels as they were.
    float labelReferenceSize = 0;
    float labelReferenceScale = 0;
    float maxDim = 1.0f;
    float plotCentre[3] = {};
    float frontZ = 0;
    float backZ = 0;
    float minAtomRadius = 0;
    float lastRenderTime = 0;
    int32_t stereoEye = 0; // 0 mono, 1 and 2 while the eyes of a stereo pair are painted
    // The annotations are laid out for the side-by-side stereo view (half width); RescaleAnnotationsForStereo.
    uint8_t annotationsSideBySide = 0;

    int32_t numBondSpecs = 0;
    BondSpecRec bondSpecs[kMaxBondSpecs];
    std::list<TextBoxRec> textBoxes;

    LatticePlaneRec latticePlane;
    CSpacegroup spacegroup;
    float originShift[3] = {};
    float a = 5, b = 5, c = 5;
    float alpha = 90, beta = 90, gamma = 90;
    float cellSU[6] = {};
    float metricTensor[9] = {};
    int32_t numAtomsInCell = 0;
    float viewDirection[3] = {0, 0, 1};
    // Fractional to view coordinates, row by row; all zero until set.
    float orientation[9] = {};
    float range[6] = {0, 1, 0, 1, 0, 1}; // xmin, xmax, ymin, ymax, zmin, zmax
    int32_t numCells[3] = {};
    float planeFaceNormal[3] = {1, 1, 1};
    int16_t numPlaneVertices = 0;
    float planePivot[3] = {};
    int32_t model = ModelCodeOf(ModelStyle::BallAndStick); // a ModelStyle code

    DisplaySettingsRec display;
    QString notesText;
    QString notesRtf;
};

struct StructureRec : StructureValuesRec {
    StructureRec();
    // A new record (with a GUID of its own) that then takes a copy of `source` when one is given.
    explicit StructureRec(const StructureRec* source);
    StructureRec(const StructureRec&) = delete;
    ~StructureRec();

    // A deep copy that belongs to no window and no file-cache entry: nil GUID, empty title, no cached
    // background picture, empty sphere caches.
    StructureRec& operator=(const StructureRec& source);
    // Takes everything of `source` as operator= does, but its arrays change hands instead of being copied (a
    // document may hold millions of atoms); `source` is left without arrays. When copying the values fails,
    // neither record has changed.
    void TakeFrom(StructureRec& source);

    // Frees everything the record owns and clears its identity; the bond-specification table stays.
    void Reset(bool setDefaults);
    void SetDefaults();
    // Takes over the identity of another record (the title is emptied).
    void CopyGuid(const StructureRec& source);
    bool IsPlotReady() const;

    // Array maintenance that belongs to the record itself.
    void AddSphere();
    void AddCustomBond();
    void AddVector();
    void PurgeUnusedBondSpecs();
    int CountSelectedTextBoxes() const;

    static AtomRec* GetAtoms(const StructureRec* structure);
    // Scales every ellipsoid axis of the atoms of sites with displacement data by the square root of the
    // structure's `ellipsoidScale` (repair of old documents); returns the number of atoms changed.
    static int RescaleEllipsoidAxes(StructureRec* structure);

    // The owned arrays, each a count and a block. Copying, moving and freeing walk them through ForEachArray.
    int32_t numSites = 0;
    SiteRec* sites = nullptr;
    int32_t numSpheres = 0;
    AtomSphereRec* spheres = nullptr;
    int32_t numCustomBonds = 0;
    CustomBondRec* customBonds = nullptr;
    int32_t numCellPoints = 0;
    CellPointRec* cellPoints = nullptr;
    // Records the cell-point block has room for, which may be more than it holds: the outline is rebuilt into
    // the block while it fits, and a smaller grid must not give up the room a larger one needs again.
    int32_t cellPointRoom = 0;
    // Counts the outline's builds, so that a drawer that keeps it between paints sees a build made by another.
    uint32_t cellOutlineBuilds = 0;
    int32_t numAtoms = 0;
    AtomRec* atoms = nullptr;
    int32_t numZSortItems = 0;
    ZSortItemRec* zSortItems = nullptr;
    int32_t numVectors = 0;
    VectorRec* vectors = nullptr;

    OwnedCacheObject backPicture; // never copied

    // Where the rebuild makes the atoms' bond lists and polyhedra (list_store.h): one store each, so that
    // remaking the polyhedra alone reuses theirs while the bond lists stay.
    CListStore* BondListStore() { return bondListStore_.Get(); }
    CListStore* PolyhedronStore() { return polyhedronStore_.Get(); }

private:
    // Every field of `source` but the arrays, the title emptied; the GUID and cache entry come too, and the copy
    // and TakeFrom clear them at once with the old arrays: the record they make belongs to no window yet.
    void CopyHeader(const StructureRec& source);
    // Frees the arrays and the cached background picture and leaves the record to no window and no cache entry.
    void DropArraysAndIdentity();
    void FreeArrays();
    void CopyArrays(const StructureRec& source);

    CListStoreHandle bondListStore_;
    CListStoreHandle polyhedronStore_;
};

// Calls f(blockMember, countMember) with the member pointers of every owned array of a structure record.
template <class F> void ForEachArray(F&& f)
{
    f(&StructureRec::sites, &StructureRec::numSites);
    f(&StructureRec::spheres, &StructureRec::numSpheres);
    f(&StructureRec::customBonds, &StructureRec::numCustomBonds);
    f(&StructureRec::cellPoints, &StructureRec::numCellPoints);
    f(&StructureRec::atoms, &StructureRec::numAtoms);
    f(&StructureRec::zSortItems, &StructureRec::numZSortItems);
    f(&StructureRec::vectors, &StructureRec::numVectors);
}
