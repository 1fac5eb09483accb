#include "model/record_arrays.h"

#include "model/record_blocks.h"

#include <new>

using namespace model_blocks;

PolyhedronRec* NewPolyhedron(int nFaces)
{
    nFaces = std::max(nFaces, 0);
    void* block = ::operator new(sizeof(PolyhedronRec) + sizeof(PolyFaceRec) * static_cast<size_t>(nFaces));
    PolyhedronRec* poly = new (block) PolyhedronRec();
    poly->nFaces = nFaces;
    for (int f = 0; f < nFaces; ++f)
        new (&poly->Faces()[f]) PolyFaceRec();
    return poly;
}

void FreePolyhedron(PolyhedronRec* polyhedron)
{
    if (!polyhedron)
        return;
    for (int f = 0; f < polyhedron->nFaces; ++f)
        delete[] polyhedron->Faces()[f].vertices;
    ::operator delete(static_cast<void*>(polyhedron));
}

PolyhedronRec* CopyPolyhedron(const PolyhedronRec* source)
{
    if (!source)
        return nullptr;
    PolyhedronRec* copy = NewPolyhedron(source->nFaces);
    copy->centreAtom = source->centreAtom;
    copy->style = source->style;
    copy->nVert = source->nVert;
    try {
        for (int f = 0; f < source->nFaces; ++f) {
            const PolyFaceRec& from = source->Faces()[f];
            PolyFaceRec& to = copy->Faces()[f];
            to.vertices = CopyBlock(from.vertices, from.numVertices);
            to.numVertices = to.vertices ? from.numVertices : 0;
        }
    } catch (...) {
        FreePolyhedron(copy);
        throw;
    }
    return copy;
}
