/*
 * Gives each thread a current render context through a thread-local pointer, which scopes set and
 * put back, with one program-wide context as the fallback. A context builds each drawer's table
 * when first asked and keeps it until the context is destroyed.
 */
#include "render/render_context.h"

#include "render/bond_cylinder_scratch.h"
#include "render/depth_sort_scratch.h"
#include "render/ellipsoid_scratch.h"
#include "render/narrow_line_patterns.h"
#include "render/polyhedron_scratch.h"
#include "render/span_coverage_scratch.h"

namespace {

thread_local CRenderContext* tCurrent = nullptr;

template <typename T> T& MadeOnFirstUse(std::unique_ptr<T>& held)
{
    if (!held)
        held = std::make_unique<T>();
    return *held;
}

} // namespace

CRenderContext::CRenderContext() = default;
// Defined here, where the scratch types are complete, as the unique_ptr members need to delete
// them.
CRenderContext::~CRenderContext() = default;

BondCylinderScratch& CRenderContext::BondCylinder()
{
    return MadeOnFirstUse(bondCylinder_);
}

SpanCoverageScratch& CRenderContext::SpanCoverage()
{
    return MadeOnFirstUse(spanCoverage_);
}

DepthSortScratch& CRenderContext::DepthSort()
{
    return MadeOnFirstUse(depthSort_);
}

CNarrowLinePatterns& CRenderContext::NarrowLinePatterns()
{
    return MadeOnFirstUse(narrowLinePatterns_);
}

PolyhedronScratch& CRenderContext::Polyhedron()
{
    return MadeOnFirstUse(polyhedron_);
}

EllipsoidScratch& CRenderContext::Ellipsoid()
{
    return MadeOnFirstUse(ellipsoid_);
}

CRenderContext& ProgramRenderContext()
{
    static CRenderContext program;
    return program;
}

CRenderContext& CurrentRenderContext()
{
    // A worker thread without a scope would share the program's context, which has no lock.
    return tCurrent ? *tCurrent : ProgramRenderContext();
}

CRenderContextScope::CRenderContextScope(CRenderContext& context)
    : previous_(tCurrent)
{
    // Only the address is kept, so the context must outlive the scope.
    tCurrent = &context;
}

CRenderContextScope::~CRenderContextScope()
{
    tCurrent = previous_;
}
