/*
 * Checks an exported COLLADA document for internal consistency and counts what it holds, returning
 * the counts with a list of fault texts instead of stopping at the first fault. One pass over the
 * XML stream gathers ids, references, accessor counts and index lists. The checks that join them
 * run afterwards, since a reference may name an element that comes later. Array and accessor sizes
 * are compared during the pass itself, which relies on a float array coming before the accessor
 * that covers it.
 */
#include "collada_checks.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <vector>

namespace exporttest {

namespace {

struct Input {
    QString semantic;
    QString source; // without '#'
    // Place of this input's index within the group of indices that describes one corner.
    int offset = 0;
};

struct Primitive {
    QString kind;
    long long count = 0;
    std::vector<Input> inputs;
    // Corners of each polygon, used for a polylist; triangles and lines have a fixed number per
    // element.
    std::vector<long long> vcount;
    std::vector<long long> p;
};

// Splits at spaces. A part that is not an integer becomes 0 but still counts, so for float arrays
// the number of values is usable and the values are not.
std::vector<long long> Numbers(const QString& text)
{
    std::vector<long long> values;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values.push_back(part.toLongLong());
    return values;
}

} // namespace

ColladaSummary CheckColladaDocument(const QByteArray& document)
{
    ColladaSummary summary;
    QXmlStreamReader xml(document);
    QSet<QString> ids;
    QStringList references;
    QHash<QString, long long> accessorCounts; // source id -> accessor count
    QHash<QString, QString> vertexPositions; // vertices id -> position source id
    std::vector<Primitive> primitives;
    // These remember the latest enclosing element, because the stream reader reports an accessor
    // or an input without its parent.
    QString sourceId, verticesId, arrayId;
    long long arrayCount = 0;
    // Points into the vector above, whose growth may move its elements. That is harmless here, as
    // the vector grows only where this pointer is set anew.
    Primitive* open = nullptr;

    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            const QXmlStreamAttributes a = xml.attributes();
            if (a.hasAttribute(QLatin1String("id")))
                ids.insert(a.value(QLatin1String("id")).toString());
            for (const char* attribute : {"url", "target", "source"})
                if (a.hasAttribute(QLatin1String(attribute)))
                    references << a.value(QLatin1String(attribute)).toString();
            if (name == QLatin1String("node")) {
                ++summary.nodes;
            } else if (name == QLatin1String("geometry")) {
                ++summary.geometries;
            } else if (name == QLatin1String("source")) {
                sourceId = a.value(QLatin1String("id")).toString();
            } else if (name == QLatin1String("float_array")) {
                arrayId = a.value(QLatin1String("id")).toString();
                arrayCount = a.value(QLatin1String("count")).toLongLong();
                // Reads up to and including the closing tag, so the loop sees no separate end
                // event for this element.
                const long long values = (long long)Numbers(xml.readElementText()).size();
                if (values != arrayCount)
                    summary.faults
                        << QStringLiteral("%1 holds %2 values, says %3").arg(arrayId).arg(values).arg(arrayCount);
            } else if (name == QLatin1String("accessor")) {
                const long long count = a.value(QLatin1String("count")).toLongLong();
                const long long stride = a.value(QLatin1String("stride")).toLongLong();
                // For example, 8 positions with stride 3 must cover an array of 24 values.
                if (count * stride != arrayCount)
                    summary.faults << QStringLiteral("accessor of %1 covers %2 of %3")
                                          .arg(sourceId)
                                          .arg(count * stride)
                                          .arg(arrayCount);
                accessorCounts[sourceId] = count;
            } else if (name == QLatin1String("vertices")) {
                verticesId = a.value(QLatin1String("id")).toString();
            } else if (name == QLatin1String("triangles") || name == QLatin1String("polylist")
                || name == QLatin1String("lines")) {
                primitives.emplace_back();
                open = &primitives.back();
                open->kind = name.toString();
                open->count = a.value(QLatin1String("count")).toLongLong();
                if (a.value(QLatin1String("material")).startsWith(QLatin1String("QNEllipseAttrRectangle")))
                    summary.ribbons = true;
            } else if (name == QLatin1String("input")) {
                Input input;
                input.semantic = a.value(QLatin1String("semantic")).toString();
                input.source = a.value(QLatin1String("source")).toString().mid(1);
                input.offset = a.value(QLatin1String("offset")).toInt();
                // An input inside a primitive belongs to that primitive. Outside one it is taken
                // as part of a vertices element, whose POSITION source is noted for resolving
                // indices later.
                if (open)
                    open->inputs.push_back(input);
                else if (input.semantic == QLatin1String("POSITION"))
                    vertexPositions[verticesId] = input.source;
            } else if (name == QLatin1String("vcount") && open) {
                open->vcount = Numbers(xml.readElementText());
            } else if (name == QLatin1String("p") && open) {
                open->p = Numbers(xml.readElementText());
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("triangles") || name == QLatin1String("polylist")
                || name == QLatin1String("lines"))
                open = nullptr;
        }
    }
    // A parse error also ends the loop above, so what was gathered up to that point is still
    // checked below.
    if (xml.hasError())
        summary.faults << QStringLiteral("not well-formed: ") + xml.errorString();

    for (const QString& reference : references)
        if (!reference.startsWith(QLatin1Char('#')) || !ids.contains(reference.mid(1)))
            summary.faults << QStringLiteral("dangling reference ") + reference;

    for (const Primitive& prim : primitives) {
        ++summary.primitives;
        int stride = 0;
        // Inputs may share an offset, so the group size is the highest offset plus one and not the
        // number of inputs.
        for (const Input& input : prim.inputs)
            stride = std::max(stride, input.offset + 1);
        long long corners = 0;
        if (prim.kind == QLatin1String("triangles")) {
            corners = 3 * prim.count;
            summary.triangles += prim.count;
            ++summary.surfacePrimitives;
        } else if (prim.kind == QLatin1String("lines")) {
            corners = 2 * prim.count;
        } else {
            ++summary.surfacePrimitives;
            if ((long long)prim.vcount.size() != prim.count)
                summary.faults
                    << QStringLiteral("polylist of %1 with %2 vcounts").arg(prim.count).arg(prim.vcount.size());
            for (long long n : prim.vcount) {
                corners += n;
                // A polygon with n corners splits into n - 2 triangles, so a quad counts as 2;
                // fewer than three corners count as none.
                summary.triangles += n >= 3 ? n - 2 : 0;
            }
        }
        // Two triangles with inputs at offsets 0 and 1 need 6 corners times 2, or 12 indices. On a
        // mismatch the range check is skipped, because the groups would not line up.
        if ((long long)prim.p.size() != corners * stride) {
            summary.faults << QStringLiteral("%1 of %2 has %3 indices, wants %4")
                                  .arg(prim.kind)
                                  .arg(prim.count)
                                  .arg(prim.p.size())
                                  .arg(corners * stride);
            continue;
        }
        for (const Input& input : prim.inputs) {
            // A VERTEX input names a vertices element, which is replaced by its position source.
            // Other inputs name a source directly and fall through to the default.
            const QString source = vertexPositions.value(input.source, input.source);
            // An unknown source gives -1, so the first index checked against it is already
            // reported.
            const long long available = accessorCounts.value(source, -1);
            for (size_t i = size_t(input.offset); i < prim.p.size(); i += size_t(stride))
                if (prim.p[i] < 0 || prim.p[i] >= available) {
                    summary.faults << QStringLiteral("%1 index %2 outside %3 (%4 entries)")
                                          .arg(input.semantic)
                                          .arg(prim.p[i])
                                          .arg(source)
                                          .arg(available);
                    // One fault for each input is enough; a wrong source would otherwise fill the
                    // list with one entry per index.
                    break;
                }
        }
    }
    return summary;
}

} // namespace exporttest
