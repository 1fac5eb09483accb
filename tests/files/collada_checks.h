#pragma once

// What the schema leaves unchecked in a written COLLADA document: that every primitive's index list is as long as
// its count says, that accessors cover their arrays, that every index falls inside the source it points into and
// that every reference names an element of the document. Also the numbers other readers should find in it.
#include <QByteArray>
#include <QStringList>

namespace exporttest {

struct ColladaSummary {
    QStringList faults; // empty for a sound document
    int nodes = 0;
    int geometries = 0;
    int primitives = 0; // triangles, polylist and lines elements
    int surfacePrimitives = 0; // triangles and polylist elements
    long long triangles = 0; // the triangles a fan of every polygon makes
    bool ribbons = false; // principal-ellipse ribbons of thermal ellipsoids
};

ColladaSummary CheckColladaDocument(const QByteArray& document);

} // namespace exporttest
