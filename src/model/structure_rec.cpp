#include "model/structure_rec.h"

#include "core/vector3.h"
#include "model/ellipsoid_scale.h"
#include "model/model_globals.h"
#include "model/record_arrays.h"
#include "model/record_blocks.h"

#include <algorithm>
#include <utility>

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

namespace {

// What a copied block must not share with its source: atoms get their own bond lists and polyhedra, spheres
// start without sprite caches. Other records copy as they are.
template <class T> void DetachCopies(StructureRec&, T*, const T*, int)
{
}

void DetachCopies(StructureRec& owner, AtomRec* atoms, const AtomRec* source, int n)
{
    // First every pointer is cleared, so that a failure part-way frees exactly what was made.
    for (int i = 0; i < n; ++i)
        ReleaseAtomLists(atoms[i]);
    CListStore* polyhedra = owner.PolyhedronStore();
    CListStore* bonds = owner.BondListStore();
    for (int i = 0; i < n; ++i) {
        atoms[i].polyPtr = CopyPolyhedron(source[i].polyPtr, polyhedra);
        SetBondList(atoms[i], source[i].bonds, source[i].numBonds, bonds);
    }
}

void DetachCopies(StructureRec&, AtomSphereRec* spheres, const AtomSphereRec*, int n)
{
    for (int i = 0; i < n; ++i)
        FreeSphereCache(spheres[i]);
}

// What a block holds beyond its records: the atoms' bond lists and polyhedra.
template <class T> void FreeOwned(T*, int)
{
}

void FreeOwned(AtomRec* atoms, int n)
{
    for (int i = 0; i < n; ++i)
        ClearAtom(atoms[i]);
}

} // namespace

void StructureRec::FreeArrays()
{
    ForEachArray([this](auto block, auto count) {
        FreeOwned(this->*block, (this->*block) ? std::max(this->*count, 0) : 0);
        model_blocks::FreeBlock(this->*block);
        this->*count = 0;
    });
    cellPointRoom = 0;
}

void StructureRec::CopyArrays(const StructureRec& source)
{
    // Each block is installed as soon as it exists, so that a failed allocation further on leaves a record whose
    // destructor frees exactly what was made.
    ForEachArray([this, &source](auto block, auto count) {
        const int n = source.*block ? std::max(source.*count, 0) : 0;
        if (n == 0)
            return;
        this->*block = model_blocks::CopyBlock(source.*block, n);
        this->*count = n;
        DetachCopies(*this, this->*block, source.*block, n);
    });
    cellPointRoom = cellPoints ? model_blocks::BlockCapacity(numCellPoints) : 0;
}

void StructureRec::CopyHeader(const StructureRec& source)
{
    // Copied aside before anything changes, so that a failure leaves the record as it was.
    StructureValuesRec values = source;
    values.title.clear();
    static_cast<StructureValuesRec&>(*this) = std::move(values);
}

void StructureRec::DropArraysAndIdentity()
{
    FreeArrays();
    backPicture.reset();
    cacheEntry = nullptr;
    guid = CUuid();
    title.clear();
}

StructureRec& StructureRec::operator=(const StructureRec& source)
{
    if (&source == this)
        return *this;
    // The values come first and the arrays are freed after them: a copy that fails for want of memory has not
    // yet taken anything from the record.
    CopyHeader(source);
    DropArraysAndIdentity();
    CopyArrays(source);
    return *this;
}

void StructureRec::TakeFrom(StructureRec& source)
{
    if (&source == this)
        return;
    CopyHeader(source);
    DropArraysAndIdentity();
    ForEachArray([this, &source](auto block, auto count) {
        this->*block = std::exchange(source.*block, nullptr);
        this->*count = std::exchange(source.*count, 0);
    });
    cellPointRoom = std::exchange(source.cellPointRoom, 0);
    // A copy never takes the decoded background picture along; a hand-over must. The stores go with the atoms
    // whose lists they hold, and this record's (now unused) go to the source.
    backPicture = std::move(source.backPicture);
    bondListStore_.Swap(source.bondListStore_);
    polyhedronStore_.Swap(source.polyhedronStore_);
}

void StructureRec::Reset(bool setDefaults)
{
    FreeArrays();
    textBoxes.clear();
    backPicture.reset();
    display.backPictureKey.clear();
    cacheEntry = nullptr;
    guid = CUuid();
    title.clear();
    if (setDefaults)
        SetDefaults();
    // Annotations made from now on are laid out for the view the settings show.
    annotationsSideBySide = ShowsSideBySideStereo(display) ? 1 : 0;
}

void StructureRec::SetDefaults()
{
    // Whatever the arrays still hold is freed rather than dropped.
    FreeArrays();
    static_cast<StructureValuesRec&>(*this) = StructureValuesRec();

    if (CModelPreferences* preferences = GetModelPreferences()) {
        preferences->ApplyToModel(*this);
    } else {
        display = DisplaySettingsRec();
        display.contrastColor = ContrastColorFor(display.backColor);
    }

    for (BondSpecRec& spec : bondSpecs) {
        spec.style = display.bondStyle;
        spec.color1 = display.bondColor1;
        spec.color2 = display.bondColor2;
    }
    display.ellipsoidScale = EllipsoidScaleForProbability(display.ellipsoidProbability);
    display.stickCentreRadFrac = 1.1f;
    display.backPictureKey.clear();
    backPicture.reset();
    display.stereoEnabled = 0;
    display.stereoMode = kStereoAnaglyph;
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
    model_blocks::AppendToBlock(spheres, numSpheres, gDefaultSphere);
    FreeSphereCache(spheres[numSpheres - 1]);
}

void StructureRec::AddCustomBond()
{
    model_blocks::AppendToBlock(customBonds, numCustomBonds, gDefaultCustomBond);
}

void StructureRec::AddVector()
{
    model_blocks::AppendToBlock(vectors, numVectors, gDefaultVector);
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

int StructureRec::RescaleEllipsoidAxes(StructureRec* structure)
{
    if (!structure || !structure->hasADP || !structure->sites || !structure->atoms)
        return 0;
    const float factor = SqrtF(structure->display.ellipsoidScale);
    int changed = 0;
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        if (site.adpType == 0)
            continue;
        const int first = std::max(site.firstAtom, 0);
        const int last = std::min(site.lastAtom, structure->numAtoms - 1);
        for (int i = first; i <= last; ++i) {
            AtomRec& atom = structure->atoms[i];
            for (int e = 0; e < 3; ++e)
                for (int k = 0; k < 3; ++k) {
                    float& end = atom.ellipsoidAxes[3 * e + k];
                    end = atom.fract[k] + (end - atom.fract[k]) * factor;
                }
            ++changed;
        }
    }
    return changed;
}
