#include "model/structure_rec.h"

#include "model/ellipsoid_scale.h"
#include "model/model_globals.h"
#include "model/record_arrays.h"
#include "model/record_blocks.h"

using namespace model_blocks;

CModelCacheObject::~CModelCacheObject() = default;

StructureRec::StructureRec()
{
    // A new record belongs to no window: its document gives it the window's GUID.
    SetDefaults();
}

StructureRec::StructureRec(const StructureRec* source)
    : StructureRec()
{
    if (source)
        *this = *source;
}

StructureRec::~StructureRec()
{
    Reset(false);
}

void StructureRec::CopyHeader(const StructureRec& source)
{
    guid = source.guid;
    title.clear();
    cacheEntry = source.cacheEntry;
    updatePending = source.updatePending;
    viewWidth = source.viewWidth;
    viewHeight = source.viewHeight;
    awaitingFirstPlot = source.awaitingFirstPlot;
    isMolecule = source.isMolecule;
    hasCoordSU = source.hasCoordSU;
    hasADP = source.hasADP;
    overlaySurface = source.overlaySurface;
    showLatticePlane = source.showLatticePlane;
    plotScale = source.plotScale;
    maxDim = source.maxDim;
    std::copy_n(source.plotCentre, 3, plotCentre);
    frontZ = source.frontZ;
    backZ = source.backZ;
    minAtomRadius = source.minAtomRadius;
    lastRenderTime = source.lastRenderTime;
    stereoEye = source.stereoEye;
    numBondSpecs = source.numBondSpecs;
    std::copy_n(source.bondSpecs, kMaxBondSpecs, bondSpecs);
    if (&source != this)
        textBoxes = source.textBoxes;
    annotationsSideBySide = source.annotationsSideBySide;
    latticePlane = source.latticePlane;
    spacegroup = source.spacegroup;
    std::copy_n(source.originShift, 3, originShift);
    a = source.a;
    b = source.b;
    c = source.c;
    alpha = source.alpha;
    beta = source.beta;
    gamma = source.gamma;
    std::copy_n(source.cellSU, 6, cellSU);
    std::copy_n(source.metricTensor, 9, metricTensor);
    numAtomsInCell = source.numAtomsInCell;
    std::copy_n(source.viewDirection, 3, viewDirection);
    std::copy_n(source.orientation, 9, orientation);
    std::copy_n(source.range, 6, range);
    std::copy_n(source.numCells, 3, numCells);
    std::copy_n(source.planeFaceNormal, 3, planeFaceNormal);
    numPlaneVertices = source.numPlaneVertices;
    std::copy_n(source.planePivot, 3, planePivot);
    model = source.model;
    display = source.display;
    notesText = source.notesText;
    notesRtf = source.notesRtf;
}

StructureRec& StructureRec::operator=(const StructureRec& source)
{
    if (&source == this)
        return *this;
    Reset(false);
    CopyHeader(source);
    // The copy belongs to no window and no file-cache entry.
    guid = CUuid();
    title.clear();
    cacheEntry = nullptr;

    // Each block is installed as soon as it exists, so that a failed allocation further on leaves a record whose
    // destructor frees exactly what was made.
    if (source.numSites > 0 && source.sites) {
        sites = CopyBlock(source.sites, source.numSites);
        numSites = source.numSites;
    }
    if (source.numAtoms > 0 && source.atoms) {
        atoms = CopyBlock(source.atoms, source.numAtoms);
        numAtoms = source.numAtoms;
        for (int i = 0; i < numAtoms; ++i) {
            atoms[i].polyPtr = nullptr;
            atoms[i].bonds = nullptr;
            atoms[i].numBonds = 0;
        }
        for (int i = 0; i < numAtoms; ++i) {
            const AtomRec& from = source.atoms[i];
            atoms[i].polyPtr = CopyPolyhedron(from.polyPtr);
            if (from.numBonds > 0 && from.bonds) {
                atoms[i].bonds = CopyBlock(from.bonds, from.numBonds);
                atoms[i].numBonds = from.numBonds;
            }
        }
    }
    if (source.numSpheres > 0 && source.spheres) {
        spheres = CopyBlock(source.spheres, source.numSpheres);
        numSpheres = source.numSpheres;
        for (int i = 0; i < numSpheres; ++i)
            FreeSphereCache(spheres[i]);
    }
    if (source.numCellPoints > 0 && source.cellPoints) {
        cellPoints = CopyBlock(source.cellPoints, source.numCellPoints);
        numCellPoints = source.numCellPoints;
    }
    if (source.numZSortItems > 0 && source.zSortItems) {
        zSortItems = CopyBlock(source.zSortItems, source.numZSortItems);
        numZSortItems = source.numZSortItems;
    }
    if (source.numVectors > 0 && source.vectors) {
        vectors = CopyBlock(source.vectors, source.numVectors);
        numVectors = source.numVectors;
    }
    if (source.numCustomBonds > 0 && source.customBonds) {
        customBonds = CopyBlock(source.customBonds, source.numCustomBonds);
        numCustomBonds = source.numCustomBonds;
    }
    return *this;
}

void StructureRec::Reset(bool setDefaults)
{
    FreeSiteArray(this);
    FreeAtomArray(this);
    FreeSphereArray(this);
    FreeBlock(cellPoints);
    numCellPoints = 0;
    FreeBlock(zSortItems);
    numZSortItems = 0;
    DeleteAllVectors(this);
    FreeBlock(customBonds);
    numCustomBonds = 0;
    textBoxes.clear();
    annotationsSideBySide = 0;
    backPicture.reset();
    display.backPictureKey.clear();
    cacheEntry = nullptr;
    guid = CUuid();
    title.clear();
    if (setDefaults)
        SetDefaults();
}

void StructureRec::SetDefaults()
{
    guid = CUuid();
    title.clear();
    cacheEntry = nullptr;
    updatePending = 0;
    viewWidth = 0;
    viewHeight = 0;
    awaitingFirstPlot = 1;
    isMolecule = 0;
    hasCoordSU = 0;
    hasADP = 0;
    overlaySurface = 0;
    showLatticePlane = 0;
    plotScale = 0;
    maxDim = 1.0f;
    std::fill_n(plotCentre, 3, 0.0f);
    frontZ = 0;
    backZ = 0;
    minAtomRadius = 0;
    lastRenderTime = 0;

    if (CModelPreferences* preferences = GetModelPreferences()) {
        preferences->ApplyToModel(*this);
    } else {
        display = DisplaySettingsRec();
        display.contrastColor = ContrastColorFor(display.backColor);
    }

    // Whatever the arrays still hold is freed rather than dropped.
    FreeSiteArray(this);
    FreeSphereArray(this);
    numBondSpecs = 0;
    for (BondSpecRec& spec : bondSpecs) {
        spec.elementFrom = QNTypes::CQNElement();
        spec.elementTo = QNTypes::CQNElement();
        spec.style = display.bondStyle;
        spec.color1 = display.bondColor1;
        spec.color2 = display.bondColor2;
    }
    FreeBlock(customBonds);
    numCustomBonds = 0;
    FreeBlock(cellPoints);
    numCellPoints = 0;
    FreeAtomArray(this);
    FreeBlock(zSortItems);
    numZSortItems = 0;
    DeleteAllVectors(this);
    textBoxes.clear();
    latticePlane = LatticePlaneRec();

    spacegroup = CSpacegroup();
    numPlaneVertices = 0;
    std::fill_n(originShift, 3, 0.0f);
    a = b = c = 5.0f;
    alpha = beta = gamma = 90.0f;
    std::fill_n(cellSU, 6, 0.0f);
    std::fill_n(metricTensor, 9, 0.0f);
    numAtomsInCell = 0;
    viewDirection[0] = 0;
    viewDirection[1] = 0;
    viewDirection[2] = 1;
    std::fill_n(orientation, 9, 0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        range[2 * axis] = 0;
        range[2 * axis + 1] = 1;
    }
    std::fill_n(numCells, 3, 0);
    std::fill_n(planeFaceNormal, 3, 1.0f);
    std::fill_n(planePivot, 3, 0.0f);
    model = 1;

    display.ellipsoidScale = EllipsoidScaleForProbability(display.ellipsoidProbability);

    display.stickCentreRadFrac = 1.1f;
    display.backPictureKey.clear();
    backPicture.reset();
    display.stereoEnabled = 0;
    display.stereoMode = kStereoAnaglyph;
    stereoEye = 0;
    notesText.clear();
    notesRtf.clear();
}

void StructureRec::CopyGuid(const StructureRec& source)
{
    guid = source.guid;
    title.clear();
}

bool StructureRec::IsPlotReady() const
{
    return updatePending == 0 && awaitingFirstPlot == 0 && plotScale != 0.0f;
}

void StructureRec::AddSphere()
{
    AppendToBlock(spheres, numSpheres, gDefaultSphere);
    FreeSphereCache(spheres[numSpheres - 1]);
}

void StructureRec::AddCustomBond()
{
    AppendToBlock(customBonds, numCustomBonds, gDefaultCustomBond);
}

void StructureRec::AddVector()
{
    AppendToBlock(vectors, numVectors, gDefaultVector);
}

void StructureRec::PurgeUnusedBondSpecs()
{
    auto usedBySphere = [this](QNTypes::CQNElement element) {
        for (int i = 0; i < numSpheres && spheres; ++i)
            if (spheres[i].element == element)
                return true;
        return false;
    };
    const int count = std::clamp(numBondSpecs, 0, kMaxBondSpecs);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const BondSpecRec& spec = bondSpecs[i];
        if (usedBySphere(spec.elementFrom) && usedBySphere(spec.elementTo)) {
            if (kept != i)
                bondSpecs[kept] = spec;
            ++kept;
        }
    }
    numBondSpecs = kept;
}

int StructureRec::CountSelectedTextBoxes() const
{
    int count = 0;
    for (const TextBoxRec& box : textBoxes)
        if (box.selected)
            ++count;
    return count;
}

AtomRec* StructureRec::GetAtoms(const StructureRec* structure)
{
    return structure ? structure->atoms : nullptr;
}
