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

// What a site gives the sprites: whether and how its atoms are drawn, and how many of them are.
struct SiteUseRec {
    int32_t sphere = -1;
    int32_t pstyl = -1;
    int32_t CN = 0;
    uint8_t visible = 0;
    uint8_t ellipsoidAsSphere = 0;
    int32_t visibleAtoms = 0;

    bool operator==(const SiteUseRec&) const = default;
};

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
        for (int i = 0; i < structure->numSpheres && structure->spheres; ++i) {
            const AtomSphereRec& s = structure->spheres[i];
            spheres_.push_back({s.element, s.style, s.radius, s.color.GetValue()});
        }
        for (int i = 0; i < structure->numSites && structure->sites; ++i) {
            const SiteRec& s = structure->sites[i];
            SiteUseRec use{s.sphere, s.pstyl, s.CN, s.visible, s.ellipsoidAsSphere, 0};
            for (int a = std::max(0, s.firstAtom); a <= s.lastAtom && a < structure->numAtoms && structure->atoms; ++a)
                use.visibleAtoms += structure->atoms[a].visible ? 1 : 0;
            sites_.push_back(use);
        }
    }

    bool operator==(const CSpriteInputs& other) const
    {
        return model_ == other.model_ && plotScale_ == other.plotScale_ && plotRes_ == other.plotRes_
            && screenRes_ == other.screenRes_ && overlaySurface_ == other.overlaySurface_ && display_ == other.display_
            && spheres_ == other.spheres_ && sites_ == other.sites_;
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
    return shaded && *shaded == CSpriteInputs(structure);
}
