#include "model/list_store.h"
#include "model/record_arrays.h"

#include <limits>
#include <new>
#include <vector>

namespace {

// A polyhedron block: the list header, the head and the faces; each face's vertex indices are an array of their
// own.
PolyhedronRec* MakeBlock(CListStore* store, int nFaces)
{
    nFaces = std::max(nFaces, 0);
    const int64_t bytes
        = int64_t(sizeof(ListBlockHeader) + sizeof(PolyhedronRec)) + int64_t(sizeof(PolyFaceRec)) * nFaces;
    if (bytes > std::numeric_limits<int32_t>::max())
        throw std::bad_alloc();
    ListBlockHeader* header = NewListBlock(store, static_cast<size_t>(bytes));
    PolyhedronRec* poly = new (header + 1) PolyhedronRec();
    poly->nFaces = nFaces;
    for (int f = 0; f < nFaces; ++f)
        new (&poly->Faces()[f]) PolyFaceRec();
    return poly;
}

} // namespace

PolyhedronRec* NewPolyhedron(int nFaces)
{
    return MakeBlock(nullptr, nFaces);
}

PolyhedronRec* NewPolyhedron(int nFaces, const int32_t* faceSizes, CListStore* store)
{
    PolyhedronRec* poly = MakeBlock(store, nFaces);
    try {
        for (int f = 0; f < poly->nFaces; ++f) {
            PolyFaceRec& face = poly->Faces()[f];
            const int32_t size = std::max(faceSizes[f], 0);
            if (size > 0) {
                face.vertices = new int32_t[static_cast<size_t>(size)]();
                face.numVertices = size;
            }
        }
    } catch (...) {
        FreePolyhedron(poly);
        throw;
    }
    return poly;
}

void FreePolyhedron(PolyhedronRec* polyhedron)
{
    if (!polyhedron)
        return;
    for (int f = 0; f < polyhedron->nFaces; ++f)
        delete[] polyhedron->Faces()[f].vertices;
    FreeListBlock(HeaderOf(polyhedron));
}

PolyhedronRec* CopyPolyhedron(const PolyhedronRec* source, CListStore* store)
{
    if (!source)
        return nullptr;
    const int nFaces = std::max(source->nFaces, 0);
    // Copies of a whole structure's polyhedra come by the hundred thousand: the face sizes of the usual face counts
    // stay on the stack. The corners of each face still get a heap array of their own, which FreePolyhedron frees.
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
