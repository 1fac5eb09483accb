#pragma once

// Objects that the renderer caches inside the structure records (sprite images, clip regions, the background
// picture). The model never looks inside them: it only holds them and lets them go, and deleting one through
// this base releases whatever the renderer put into it.
#include <memory>

class CModelCacheObject {
public:
    CModelCacheObject() = default;
    CModelCacheObject(const CModelCacheObject&) = delete;
    CModelCacheObject& operator=(const CModelCacheObject&) = delete;
    virtual ~CModelCacheObject();
};

// A sprite cache entry of an atom sphere. Sphere records that are copied member by member share their entries;
// an entry is released once, when its last holder lets it go.
using SpriteCacheHandle = std::shared_ptr<CModelCacheObject>;

// Owned outright: the cached background picture, which a copied structure never takes along.
using OwnedCacheObject = std::unique_ptr<CModelCacheObject>;
