#include "model/list_store.h"
#include "model/record_arrays.h"

#include <functional>
#include <limits>
#include <new>
#include <vector>

namespace {

// A polyhedron block: the list header, the head, the faces, then `capacity` vertex indices held in the block.
PolyhedronRec* MakeBlock(CListStore* store, int nFaces, int64_t vertices)
{
    nFaces = std::max(nFaces, 0);
    vertices = std::max<int64_t>(vertices, 0);
    const int64_t bytes = int64_t(sizeof(ListBlockHeader) + sizeof(PolyhedronRec))
        + int64_t(sizeof(PolyFaceRec)) * nFaces + int64_t(sizeof(int32_t)) * vertices;
    if (vertices > std::numeric_limits<int32_t>::max() || bytes > std::numeric_limits<int32_t>::max())
        throw std::bad_alloc();
    ListBlockHeader* header = NewListBlock(store, static_cast<size_t>(bytes));
    header->capacity = static_cast<int32_t>(vertices);
    PolyhedronRec* poly = new (header + 1) PolyhedronRec();
    poly->nFaces = nFaces;
    for (int f = 0; f < nFaces; ++f)
        new (&poly->Faces()[f]) PolyFaceRec();
    return poly;
}

int32_t* InlineVertices(PolyhedronRec* poly)
{
    return reinterpret_cast<int32_t*>(poly->Faces() + poly->nFaces);
}

bool HoldsInline(const PolyhedronRec* poly, const int32_t* vertices)
{
    const int32_t* first = reinterpret_cast<const int32_t*>(poly->Faces() + poly->nFaces);
    const int32_t* end = first + HeaderOf(poly)->capacity;
    const std::less<const int32_t*> before;
    return !before(vertices, first) && before(vertices, end);
}

} // namespace

PolyhedronRec* NewPolyhedron(int nFaces)
{
    return MakeBlock(nullptr, nFaces, 0);
}

PolyhedronRec* NewPolyhedron(int nFaces, const int32_t* faceSizes, CListStore* store)
{
    nFaces = std::max(nFaces, 0);
    int64_t total = 0;
    for (int f = 0; f < nFaces; ++f)
        total += std::max(faceSizes[f], 0);
    PolyhedronRec* poly = MakeBlock(store, nFaces, total);
    int32_t* next = InlineVertices(poly);
    std::fill(next, next + total, 0);
    for (int f = 0; f < nFaces; ++f) {
        PolyFaceRec& face = poly->Faces()[f];
        face.numVertices = std::max(faceSizes[f], 0);
        face.vertices = face.numVertices > 0 ? next : nullptr;
        next += face.numVertices;
    }
    return poly;
}

void FreePolyhedron(PolyhedronRec* polyhedron)
{
    if (!polyhedron)
        return;
    for (int f = 0; f < polyhedron->nFaces; ++f) {
        int32_t* vertices = polyhedron->Faces()[f].vertices;
        if (vertices && !HoldsInline(polyhedron, vertices))
            delete[] vertices;
    }
    FreeListBlock(HeaderOf(polyhedron));
}

PolyhedronRec* CopyPolyhedron(const PolyhedronRec* source, CListStore* store)
{
    if (!source)
        return nullptr;
    const int nFaces = std::max(source->nFaces, 0);
    // Copies of a whole structure's polyhedra come by the hundred thousand: no heap for the usual face counts.
    int32_t local[32];
    std::vector<int32_t> more;
    int32_t* sizes = local;
    if (nFaces > 32) {
        more.resize(static_cast<size_t>(nFaces));
        sizes = more.data();
    }
    for (int f = 0; f < nFaces; ++f) {
        const PolyFaceRec& face = source->Faces()[f];
        sizes[f] = face.vertices ? std::max(face.numVertices, 0) : 0;
    }
    PolyhedronRec* copy = NewPolyhedron(nFaces, sizes, store);
    copy->centreAtom = source->centreAtom;
    copy->style = source->style;
    copy->nVert = source->nVert;
    for (int f = 0; f < nFaces; ++f) {
        const PolyFaceRec& from = source->Faces()[f];
        std::copy(from.vertices, from.vertices + sizes[f], copy->Faces()[f].vertices);
    }
    return copy;
}
