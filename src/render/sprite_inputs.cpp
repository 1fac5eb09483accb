#include "render/sprite_inputs.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/drawing_resolution.h"
#include "model/model_cache.h"

namespace {

struct SphereLookRec {
    QNTypes::CQNElement element;
    int32_t style = 0;
    float radius = 0;
    uint32_t colour = 0;

    bool operator==(const SphereLookRec&) const = default;
};

// What a site gives the sprites: whether and how its atoms are drawn.
struct SiteUseRec {
    int32_t sphere = -1;
    int32_t pstyl = -1;
    int32_t CN = 0;
    uint8_t visible = 0;
    uint8_t ellipsoidAsSphere = 0;
    uint8_t drawsAnAtom = 0;

    bool operator==(const SiteUseRec&) const = default;
};

SphereLookRec SphereLookOf(const AtomSphereRec& sphere)
{
    return {sphere.element, sphere.style, sphere.radius, sphere.color.GetValue()};
}

// A site puts its atom type in use with its first visible atom; how many more there are changes no sprite. This
// is checked twice a frame over blocks of millions of atoms, so the walk stops there, and a hidden site, whose
// atoms take no sprite, is not walked at all.
bool DrawsAnAtom(const StructureRec* structure, const SiteRec& site)
{
    if (!site.visible || !structure->atoms)
        return false;
    const int end = std::min(site.lastAtom, structure->numAtoms - 1);
    for (int a = std::max(0, site.firstAtom); a <= end; ++a)
        if (structure->atoms[a].visible)
            return true;
    return false;
}

SiteUseRec SiteUseOf(const StructureRec* structure, const SiteRec& site)
{
    return {site.sphere, site.pstyl, site.CN, site.visible, site.ellipsoidAsSphere,
        uint8_t(DrawsAnAtom(structure, site) ? 1 : 0)};
}

int SphereCount(const StructureRec* structure)
{
    return structure->spheres ? std::max(0, structure->numSpheres) : 0;
}

int SiteCount(const StructureRec* structure)
{
    return structure->sites ? std::max(0, structure->numSites) : 0;
}

class CSpriteInputs : public CModelCacheObject {
public:
    explicit CSpriteInputs(const StructureRec* structure)
        : model_(structure->model)
        , plotScale_(structure->plotScale)
        , plotRes_(PlotRes())
        , screenRes_(ScreenRes())
        , overlaySurface_(structure->overlaySurface)
        , display_(structure->display)
    {
        for (int i = 0; i < SphereCount(structure); ++i)
            spheres_.push_back(SphereLookOf(structure->spheres[i]));
        for (int i = 0; i < SiteCount(structure); ++i)
            sites_.push_back(SiteUseOf(structure, structure->sites[i]));
    }

    // Compared in place, stopping at the first difference: asked on every paint, where a copy of the structure's
    // inputs would cost more than the answer.
    bool Describes(const StructureRec* structure) const
    {
        if (model_ != structure->model || plotScale_ != structure->plotScale || plotRes_ != PlotRes()
            || screenRes_ != ScreenRes() || overlaySurface_ != structure->overlaySurface
            || !(display_ == structure->display))
            return false;
        if (spheres_.size() != size_t(SphereCount(structure)) || sites_.size() != size_t(SiteCount(structure)))
            return false;
        for (size_t i = 0; i < spheres_.size(); ++i)
            if (!(spheres_[i] == SphereLookOf(structure->spheres[i])))
                return false;
        for (size_t i = 0; i < sites_.size(); ++i)
            if (!(sites_[i] == SiteUseOf(structure, structure->sites[i])))
                return false;
        return true;
    }

private:
    int32_t model_;
    float plotScale_;
    int plotRes_;
    int screenRes_;
    uint8_t overlaySurface_;
    DisplaySettingsRec display_;
    std::vector<SphereLookRec> spheres_;
    std::vector<SiteUseRec> sites_;
};

} // namespace

void MarkAtomSpritesShaded(StructureRec* structure)
{
    const auto inputs = std::make_shared<CSpriteInputs>(structure);
    for (int i = 0; i < structure->numSpheres && structure->spheres; ++i)
        structure->spheres[i].shadedFor = inputs;
}

bool AtomSpritesCurrent(const StructureRec* structure)
{
    if (!structure || !structure->spheres || structure->numSpheres <= 0)
        return true;
    const SpriteCacheHandle& first = structure->spheres[0].shadedFor;
    for (int i = 0; i < structure->numSpheres; ++i)
        if (!structure->spheres[i].shadedFor || structure->spheres[i].shadedFor != first)
            return false;
    const auto* shaded = dynamic_cast<const CSpriteInputs*>(first.get());
    return shaded && shaded->Describes(structure);
}
