// The items of a COLLADA document, kind by kind: their effects, materials, geometries and scene nodes.
#include "files/collada_file.h"
#include "files/export_look.h"

#include "model/float3.h"
#include "model/model_style.h"

#include <cstdio>
#include <set>

using QNGraphics::CColor;

namespace {

// An id from a format and numbers.
template <class... Args> std::string Id(const char* format, Args... args)
{
    // The fixed buffer limits an id to 95 characters; snprintf cuts anything longer instead of
    // writing past the end. Two long ids that differ only after that point would become the same
    // id.
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Replaces the top byte of the packed colour with alpha and keeps the lower three bytes. Alpha 127
// turns 0xFF112233 into 0x7F112233. The clamp matters because callers pass scaled opacities:
// without it, 300 would lose its high bit in the shift and come out as 44 rather than 255.
CColor WithAlpha(CColor colour, int alpha)
{
    return CColor((colour.GetValue() & 0x00FFFFFFu) | (uint32_t(std::clamp(alpha, 0, 255)) << 24));
}

// Shared by the bindings of single materials and of ellipsoid decorations. It goes in as a "%s"
// argument, not as part of a format.
const char* kBindVertexInput
    = "<bind_vertex_input semantic=\"UVSET0\" input_semantic=\"TEXCOORD\" input_set=\"0\" />\n";

} // namespace

// Writes one COLLADA source of x, y, z triples. The float array counts single numbers and the
// accessor counts points, so 10 points give 30 and 10 with stride 3. Only positions are centred:
// shifting normals would change their directions.
void CQNCOLLADAFile::PrintSource(
    const std::string& sourceId, const std::string& arrayId, const ExportPoints& points, bool centred)
{
    Print("<source id=\"%s\">\n", sourceId.c_str());
    Print("<float_array id=\"%s\" count=\"%d\">", arrayId.c_str(), int(3 * points.size()));
    // Moves the plot centre to the origin. Separately built geometries stay aligned because each
    // set of centred positions is shifted by the same vector.
    const Vector3 shift = centred ? ToVector3(structure_->plotCentre) : Vector3();
    for (const Vector3& p : points) {
        PutFixed3(p.x - shift.x);
        PutFixed3(p.y - shift.y);
        PutFixed3(p.z - shift.z);
        PutText(" ");
    }
    Print("</float_array>\n<technique_common>\n");
    Print("<accessor source=\"#%s\" count=\"%d\" stride=\"3\">\n", arrayId.c_str(), int(points.size()));
    Print("<param name=\"X\" type=\"float\" />\n<param name=\"Y\" type=\"float\" />\n"
          "<param name=\"Z\" type=\"float\" />\n");
    Print("</accessor>\n</technique_common>\n</source>\n");
}

// Finishes an instance_geometry element that the caller has opened and left open; the caller still
// has to close its node. The symbol must equal the material attribute of a primitive in that
// geometry, while the target is a material id passed without its leading hash.
void CQNCOLLADAFile::PrintBoundMaterial(const std::string& symbol, const std::string& target)
{
    Print("<bind_material>\n<technique_common>\n");
    Print("<instance_material symbol=\"%s\" target=\"#%s\">\n", symbol.c_str(), target.c_str());
    Print("%s</instance_material>\n</technique_common>\n</bind_material>\n</instance_geometry>\n", kBindVertexInput);
}

// Derives the ids from kind and number: "Bond" with "0-1" gives QNBondPosSrc0-1, QNBondNormSrc0-1
// and QNBondVertices0-1. The primitive writers spell the same ids out in their own format strings,
// so a change to the pattern here has to be made there too.
void CQNCOLLADAFile::PrintMeshSources(
    const char* kind, const std::string& number, const ExportPoints& positions, const ExportPoints& normals)
{
    const std::string prefix = std::string("QN") + kind;
    PrintSource(prefix + "PosSrc" + number, prefix + "Positions" + number, positions, true);
    PrintSource(prefix + "NormSrc" + number, prefix + "Normals" + number, normals, false);
    Print("<vertices id=\"%sVertices%s\">\n<input semantic=\"POSITION\" source=\"#%sPosSrc%s\" />\n</vertices>\n",
        prefix.c_str(), number.c_str(), prefix.c_str(), number.c_str());
}

// Prints the triangles of whatever mesh_ holds now, so it must run after the mesh is built and
// before the next build. Vertex and normal share offset 0: one index picks both, which requires
// positions and normals to run in parallel.
void CQNCOLLADAFile::PrintShapeTriangles(const char* kind, int number, bool colourBits)
{
    Print("<triangles count=\"%d\" material=\"QN%sTriangle%d\">\n", int(mesh_.indices.size() / 3), kind, number);
    Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QN%sVertices%d\" />\n", kind, number);
    Print("<input offset=\"0\" semantic=\"NORMAL\" source=\"#QN%sNormSrc%d\" />\n", kind, number);
    if (colourBits)
        Print("<input offset=\"1\" semantic=\"COLOR\" source=\"#QNColorSrc%d\" />\n", number);
    Print("<p>");
    // With colour bits each corner takes two numbers, the shared index and the entry in the colour
    // source, so colourBits needs a value for each index.
    for (size_t i = 0; i < mesh_.indices.size(); ++i) {
        if (colourBits)
            Put(mesh_.indices[i], int(mesh_.colourBits[i]));
        else
            Put(mesh_.indices[i]);
    }
    Print("</p>\n</triangles>\n");
}

// Bonds.

void CQNCOLLADAFile::WriteBondEffects()
{
    // The number b is the bond's place in bonds_ and h its half, so the second half of the fifth
    // bond is 4-1. The material, geometry and node passes count the same way, and that alone links
    // their ids.
    int b = 0;
    for (const ExportBondRec& bond : bonds_) {
        for (int h = 0; h < bond.HalfCount(); ++h) {
            if (!bond.HalfExists(h))
                continue;
            const CColor colour = h == 0 ? bond.color1 : bond.color2;
            Print("<effect id=\"QNBondEffect%d-%d\">\n", b, h);
            if (bond.style == 1 || bond.style == 3 || bond.style == 5)
                WriteProfileCommon(1, colour, 3, true);
            else
                WriteLambert(colour);
            Print("</effect>\n\n");
        }
        // Advances even when no half of the bond was written. Counting only written bonds here
        // would shift the later numbers away from those of the other passes.
        ++b;
    }
}

// Repeats the half test of the effect pass, so each material refers to an effect that was written.
void CQNCOLLADAFile::WriteBondMaterials()
{
    int b = 0;
    for (const ExportBondRec& bond : bonds_) {
        for (int h = 0; h < bond.HalfCount(); ++h)
            if (bond.HalfExists(h))
                Print("<material id=\"QNBondMaterial%d-%d\">\n<instance_effect url=\"#QNBondEffect%d-%d\" />\n"
                      "</material>\n\n",
                    b, h, b, h);
        ++b;
    }
}

// Builds one cylinder for the whole bond and deals its segments out to the halves in turn. With
// two halves, half 0 takes segments 0, 2, 4 and half 1 takes 1, 3, 5; with one half it takes them
// all. Each half gets its own geometry so that it can bind its own material, and repeats the full
// position and normal lists so that the mesh indices stay valid unchanged.
void CQNCOLLADAFile::WriteBondGeometries()
{
    int b = 0;
    for (const ExportBondRec& bond : bonds_) {
        const int halves = bond.HalfCount();
        // The return value n is the number of sides around the cylinder; the segment count along
        // it is read from mesh_ afterwards.
        const int n = BuildCylinderMesh(bond.radiusA, ToVector3(bond.posA), ToVector3(bond.posB), bond.radiusB,
            bond.radius, bond.segments, mesh_, true);
        const int m = mesh_.segments;
        const int normalCount = int(mesh_.normals.size());
        for (int h = 0; h < halves; ++h) {
            if (!bond.HalfExists(h))
                continue;
            // Counts the segments this half owns. Five segments and two halves give 3 for half 0
            // and 2 for half 1. Each owned segment adds n side quads and two n-sided caps, hence
            // owned * (n + 2) polygons.
            int owned = 0;
            for (int k = h; k < m; k += halves)
                ++owned;
            Print("<geometry id=\"QNBondGeometry%d-%d\">\n<mesh>\n", b, h);
            PrintMeshSources("Bond", Id("%d-%d", b, h), mesh_.positions, mesh_.normals);
            Print("<polylist count=\"%d\" material=\"QNBondRectangle%d-%d\">\n", owned * (n + 2), b, h);
            Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QNBondVertices%d-%d\" />\n", b, h);
            Print("<input offset=\"1\" semantic=\"NORMAL\" source=\"#QNBondNormSrc%d-%d\" />\n", b, h);
            Print("<vcount> ");
            // The vertex counts list all side quads first and then two caps per segment. The index
            // list below must keep exactly this order, as a reader splits it by these counts.
            for (int k = 0; k < owned * n; ++k)
                Print("4 ");
            for (int k = 0; k < owned; ++k)
                Put(n, n);
            Print("</vcount>\n<p> ");
            for (int k = h; k < m; k += halves)
                for (int i = 0; i < n; ++i) {
                    // The mesh indices hold four per side quad, segment by segment, and then 2 * n
                    // cap indices per segment. With n = 8 and m = 3, side 2 of segment 1 starts at
                    // 4 * (8 + 2) = 40, the caps start at 96 and those of segment 1 at 112.
                    const int* q = &mesh_.indices[size_t(4 * (k * n + i))];
                    // The first n normals belong to the directions around the cylinder and serve
                    // all its segments. Corners 0 and 3 take normal i, corners 1 and 2 the next
                    // one, and the modulo joins the last side to the first.
                    const int j = (i + 1) % n;
                    Put(q[0], i, q[1], j, q[2], j, q[3], i);
                }
            for (int k = h; k < m; k += halves) {
                // The two caps of a segment lie one after the other, n indices each. They use the
                // last two normals of the mesh, one for each end, whichever segment is drawn.
                const int* cap = &mesh_.indices[size_t(4 * n * m + 2 * n * k)];
                for (int i = 0; i < n; ++i)
                    Put(cap[i], normalCount - 2);
                for (int i = 0; i < n; ++i)
                    Put(cap[n + i], normalCount - 1);
            }
            Print("</p>\n</polylist>\n</mesh>\n</geometry>\n\n");
        }
        ++b;
    }
}

// Writes one node per existing half. The symbol repeats the polylist's material name from the
// geometry pass, and the target is the material of the same bond and half.
void CQNCOLLADAFile::WriteBondNodes()
{
    int b = 0;
    for (const ExportBondRec& bond : bonds_) {
        for (int h = 0; h < bond.HalfCount(); ++h) {
            if (!bond.HalfExists(h))
                continue;
            Print("<node name=\"QNBond%d-%d\">\n<instance_geometry url=\"#QNBondGeometry%d-%d\">\n", b, h, b, h);
            PrintBoundMaterial(Id("QNBondRectangle%d-%d", b, h), Id("QNBondMaterial%d-%d", b, h));
            Print("</node>\n\n");
        }
        ++b;
    }
}

// Atom appearances (every model but thermal ellipsoids).

void CQNCOLLADAFile::WriteAtomEffects()
{
    // Effects are numbered by sphere, not by atom, so atoms that share a sphere share its effect.
    // Skipped spheres leave gaps in the numbers, which does no harm because the nodes look
    // materials up by sphere index.
    const ExportLookRec* look = GetExportLook();
    for (int s = 0; s < structure_->numSpheres; ++s) {
        if (!IsSphereDrawn(s))
            continue;
        const AtomSphereRec& sphere = structure_->spheres[s];
        const int style = sphere.style;
        // The alpha stored in the sphere colour is replaced in either case: style 13 becomes half
        // transparent, the other styles opaque.
        const CColor colour = WithAlpha(sphere.color, style == 13 ? 127 : 255);
        // Styles not named below keep shading 2 with the colour in use. Styles 10 and 20 only drop
        // the colour, 13 and 14 only change the shading to 3, and 15 and 19 do both.
        int shading = 2;
        bool useColour = true;
        if (style == 10 || style == 20) {
            useColour = false;
        } else if (style == 13 || style == 14) {
            shading = 3;
        } else if (style == 15 || style == 19) {
            shading = 3;
            useColour = false;
        }
        Print("<effect id=\"QNAtomEffect%d\">\n", s);
        WriteProfileCommon(0, colour, shading, useColour);
        Print("</effect>\n\n");
        // Stick models get a second effect per sphere, for atoms where bonds meet. The node pass
        // chooses it for atoms with more than one exported bond.
        if (ModelStyleOf(structure_->model) == ModelStyle::Stick) {
            CColor joint = sphere.color;
            int jointStyle = sphere.style;
            // Both the look record and its hook are optional; without them the joint keeps the
            // sphere's own colour and style. The hook works on local variables, so the style test
            // for transparency has to come after it.
            if (look && look->jointStyle)
                look->jointStyle(structure_, sphere, joint, jointStyle);
            if (jointStyle == 13)
                joint = WithAlpha(joint, 127);
            Print("<effect id=\"QNJointEffect%d\">\n", s);
            WriteProfileCommon(0, joint, 2, false);
            Print("</effect>\n\n");
        }
    }
}

// Uses the same drawn and stick tests as the effect pass; if the two differed, a material would
// point to an effect that does not exist.
void CQNCOLLADAFile::WriteAtomMaterials()
{
    for (int s = 0; s < structure_->numSpheres; ++s) {
        if (!IsSphereDrawn(s))
            continue;
        Print("<material id=\"QNAtomMaterial%d\">\n<instance_effect url=\"#QNAtomEffect%d\" />\n</material>\n\n", s, s);
        if (ModelStyleOf(structure_->model) == ModelStyle::Stick)
            Print("<material id=\"QNJointMaterial%d\">\n<instance_effect url=\"#QNJointEffect%d\" />\n</material>\n\n",
                s, s);
    }
}

// Thermal ellipsoids: one effect per atom sphere, taken from the first atom of it that is drawn.

std::vector<int> CQNCOLLADAFile::EllipsoidEffectSpheres() const
{
    // Despite the name, the result holds atom indices, one per sphere. It stays empty for other
    // models or when the look hook, the sites or the atoms are absent, and that is why the callers
    // can use the hook without a test of their own.
    std::vector<int> firstAtoms;
    const StructureRec* s = structure_;
    const ExportLookRec* look = GetExportLook();
    if (ModelStyleOf(s->model) != ModelStyle::ThermalEllipsoids || !look || !look->ellipsoidLook || !s->sites
        || !s->atoms)
        return firstAtoms;
    std::set<int> written;
    ForEachAtomOfVisibleSites([&](int atom) {
        const int sphere = s->atoms[atom].sphere;
        ExportEllipsoidLook appearance;
        // A sphere counts as done only once an atom of it passes every test, so a hidden atom does
        // not use up its sphere. If atoms 0, 1 and 2 have spheres 4, 4 and 5 and atom 0 is not
        // exported, the result is 1 and 2.
        if (written.count(sphere) || !IsEllipsoidAtomExported(atom) || !look->ellipsoidLook(s, atom, appearance))
            return;
        written.insert(sphere);
        firstAtoms.push_back(atom);
    });
    return firstAtoms;
}

// Asks the look hook again for each listed atom, since the list carries only indices. The first
// exported atom of a sphere thus decides the appearance for the others that share it.
void CQNCOLLADAFile::WriteEllipsoidEffects()
{
    const ExportLookRec* look = GetExportLook();
    for (int atom : EllipsoidEffectSpheres()) {
        ExportEllipsoidLook appearance;
        look->ellipsoidLook(structure_, atom, appearance);
        const int sphere = structure_->atoms[atom].sphere;
        // The style comes from the site of the chosen atom, while the effect is numbered by its
        // sphere.
        const int style = structure_->sites[structure_->atoms[atom].site].ellipsoidStyle;
        // The opacity is scaled to a byte and truncated, so 0.5 gives 127.
        const CColor fill = WithAlpha(appearance.fill, int(255 * appearance.fillOpacity));
        // These ids are the same as those of the ordinary atom effects, which lets the node pass
        // bind atoms by one name in either case. A document may therefore contain the output of
        // only one of the two passes, or ids would repeat.
        Print("<effect id=\"QNAtomEffect%d\">\n", sphere);
        if (style >= 15 && style <= 22)
            WriteProfileCommon(0, fill, 3, true);
        else
            WriteLambert(fill);
        Print("</effect>\n\n");
        // Traces and axes get effects of their own because they are bound as separate materials.
        // The material pass tests the same two flags.
        if (appearance.principalEllipses) {
            Print("<effect id=\"QNEllipseAttrTraceEffect%d\">\n", sphere);
            WriteLambert(WithAlpha(appearance.pastel, int(255 * appearance.outlineOpacity)));
            Print("</effect>\n\n");
        }
        if (appearance.showAxes) {
            Print("<effect id=\"QNEllipseAttrAxisEffect%d\">\n", sphere);
            WriteProfileCommon(1, WithAlpha(appearance.pastel, 255), 1, true);
            Print("</effect>\n\n");
        }
    }
}

// Walks the same atom list as the effect pass and asks for the same look, so each material finds
// its effect.
void CQNCOLLADAFile::WriteEllipsoidMaterials()
{
    const ExportLookRec* look = GetExportLook();
    for (int atom : EllipsoidEffectSpheres()) {
        ExportEllipsoidLook appearance;
        look->ellipsoidLook(structure_, atom, appearance);
        const int s = structure_->atoms[atom].sphere;
        Print("<material id=\"QNAtomMaterial%d\">\n<instance_effect url=\"#QNAtomEffect%d\" />\n</material>\n\n", s, s);
        if (appearance.principalEllipses)
            Print("<material id=\"QNEllipseAttrTraceMaterial%d\">\n"
                  "<instance_effect url=\"#QNEllipseAttrTraceEffect%d\" />\n</material>\n\n",
                s, s);
        if (appearance.showAxes)
            Print("<material id=\"QNEllipseAttrAxisMaterial%d\">\n"
                  "<instance_effect url=\"#QNEllipseAttrAxisEffect%d\" />\n</material>\n\n",
                s, s);
    }
}

// Atom geometries and nodes.

void CQNCOLLADAFile::WriteAtomGeometries()
{
    // The number n counts exported atoms in visiting order and is not the atom index. The node
    // pass makes the same walk and relies on getting the same numbers.
    int n = 0;
    ForEachExportedAtom([&](int atom) {
        ExportShapeRec shape;
        AtomShape(atom, shape);
        BuildEllipsoidMesh(shape, mesh_);
        BuildEllipsoidDecorations(atom, shape, decorations_);
        const bool bits = !mesh_.colourBits.empty();
        Print("<geometry id=\"QNAtomGeometry%d\">\n<mesh>\n", n);
        // Some meshes carry a colour bit per corner. They get a palette of two RGBA entries, 8
        // numbers in all: entry 0 is white and entry 1 the sphere's colour, both with the sphere's
        // alpha. A bit of 0 or 1 in the triangle list is an index into this palette.
        if (bits) {
            const CColor colour = structure_->spheres[structure_->atoms[atom].sphere].color;
            Print("<source id=\"QNColorSrc%d\">\n<float_array id=\"QNColorArray%d\" count=\"%d\">", n, n, 8);
            Print("1.0 1.0 1.0 %.3f  ", colour.GetA() / 255.0);
            Print("%.3f %.3f %.3f %.3f  ", colour.GetR() / 255.0, colour.GetG() / 255.0, colour.GetB() / 255.0,
                colour.GetA() / 255.0);
            Print("</float_array>\n<technique_common>\n");
            Print("<accessor source=\"#QNColorArray%d\" count=\"%d\" stride=\"4\">\n", n, 2);
            Print("<param name=\"R\" type=\"float\" />\n<param name=\"G\" type=\"float\" />\n"
                  "<param name=\"B\" type=\"float\" />\n<param name=\"A\" type=\"float\" />\n");
            Print("</accessor>\n</technique_common>\n</source>\n");
        }
        PrintMeshSources("Atom", Id("%d", n), mesh_.positions, mesh_.normals);
        PrintShapeTriangles("Atom", n, bits);
        Print("</mesh>\n</geometry>\n\n");

        // Trace ribbons and axis lines go into a second geometry with a single position source:
        // the points of all traces first, then the axis points.
        if (!decorations_.Empty()) {
            const ExportDecorationsRec& d = decorations_;
            ExportPoints points;
            for (const ExportPoints& trace : d.traces)
                points.insert(points.end(), trace.begin(), trace.end());
            const int tracePoints = int(points.size());
            points.insert(points.end(), d.axisPoints.begin(), d.axisPoints.end());
            Print("<geometry id=\"QNEllipseAttrGeometry%d\">\n<mesh>\n", n);
            PrintMeshSources("EllipseAttr", Id("%d", n), points, d.ribbonNormals);
            if (!d.axisSegments.empty()) {
                Print("<lines count=\"%d\" material=\"QNEllipseAttrLine%d\">\n", int(d.axisSegments.size() / 2), n);
                Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QNEllipseAttrVertices%d\" />\n<p>", n);
                // Axis indices count from the first axis point, so they are moved past the trace
                // points. With three traces of 72 points, axis point 0 becomes vertex 216.
                for (int index : d.axisSegments)
                    Put(index + tracePoints);
                Print("</p>\n</lines>\n");
            }
            const int quads = d.QuadCount();
            if (quads > 0) {
                Print("<polylist count=\"%d\" material=\"QNEllipseAttrRectangle%d\">\n", quads, n);
                Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QNEllipseAttrVertices%d\" />\n", n);
                Print("<input offset=\"1\" semantic=\"NORMAL\" source=\"#QNEllipseAttrNormSrc%d\" />\n", n);
                Print("<vcount> ");
                for (int q = 0; q < quads; ++q)
                    Print("4 ");
                Print("</vcount>\n<p> ");
                // Quad corners count from the start of their own trace, and before adds the sizes
                // of the earlier traces: corner 5 of the second trace becomes 77 if the first has
                // 72 points. The quad counter runs on through all traces because each quad has one
                // normal, stored in the same order.
                int before = 0, quad = 0;
                for (int t = 0; t < 3; ++t) {
                    const std::vector<int>& corners = d.traceQuads[t];
                    for (size_t k = 0; k < corners.size(); k += 4, ++quad)
                        for (size_t c = 0; c < 4; ++c)
                            Put(corners[k + c] + before, quad);
                    before += int(d.traces[t].size());
                }
                Print("</p>\n</polylist>\n");
            }
            Print("</mesh>\n</geometry>\n\n");
        }
        ++n;
    });
}

// Must visit the atoms exactly as the geometry pass does, since the counter n is the only link
// between a node and its geometry. Materials are looked up by sphere instead.
void CQNCOLLADAFile::WriteAtomNodes()
{
    int n = 0;
    ForEachExportedAtom([&](int atom) {
        const int sphere = structure_->atoms[atom].sphere;
        Print("<node name=\"QNAtom%d\">\n<instance_geometry url=\"#QNAtomGeometry%d\">\n", n, n);
        // In a stick model an atom with two or more exported bonds takes the joint material; one
        // with a single bond or none keeps the atom material.
        const bool joint = ModelStyleOf(structure_->model) == ModelStyle::Stick && ExportedBondCount(atom) > 1;
        PrintBoundMaterial(Id("QNAtomTriangle%d", n), Id(joint ? "QNJointMaterial%d" : "QNAtomMaterial%d", sphere));
        if (ModelStyleOf(structure_->model) == ModelStyle::ThermalEllipsoids) {
            // Only the parts the geometry holds are bound.
            ExportShapeRec shape;
            // decorations_ is a shared buffer that still holds the result of an earlier build, so
            // it is filled again for this atom before it is tested.
            AtomShape(atom, shape);
            BuildEllipsoidDecorations(atom, shape, decorations_);
            // The decorations are a second geometry instance in the same node. It can bind two
            // materials at once, which PrintBoundMaterial cannot do, so the elements are written
            // out here.
            if (!decorations_.axisSegments.empty() || decorations_.QuadCount() > 0) {
                Print("<instance_geometry url=\"#QNEllipseAttrGeometry%d\">\n<bind_material>\n<technique_common>\n", n);
                if (!decorations_.axisSegments.empty())
                    Print("<instance_material symbol=\"QNEllipseAttrLine%d\" target=\"#QNEllipseAttrAxisMaterial%d\">\n"
                          "%s</instance_material>\n",
                        n, sphere, kBindVertexInput);
                if (decorations_.QuadCount() > 0)
                    Print("<instance_material symbol=\"QNEllipseAttrRectangle%d\" "
                          "target=\"#QNEllipseAttrTraceMaterial%d\">\n%s</instance_material>\n",
                        n, sphere, kBindVertexInput);
                Print("</technique_common>\n</bind_material>\n</instance_geometry>\n");
            }
        }
        Print("</node>\n\n");
        ++n;
    });
}

// Polyhedra.

void CQNCOLLADAFile::WritePolyhedronEffects()
{
    // Polyhedra are numbered by their place in polyCentres_, whose entries are atom indices. Edges
    // and faces are independent: a polyhedron may have either effect, both or none, depending on
    // what the two colour functions return.
    for (size_t p = 0; p < polyCentres_.size(); ++p) {
        CColor colour;
        if (PolyEdgeColor(polyCentres_[p], &colour)) {
            Print("<effect id=\"QNPolyEdgeEffect%d\">\n", int(p));
            WriteProfileCommon(2, colour, 1, true);
            Print("</effect>\n\n");
        }
        if (PolyFaceColor(polyCentres_[p], &colour)) {
            Print("<effect id=\"QNPolyFaceEffect%d\">\n", int(p));
            WriteProfileCommon(2, colour, 3, true);
            Print("</effect>\n\n");
        }
    }
}

// The colour is not used here; only the return values matter, as they tell which effects were
// written.
void CQNCOLLADAFile::WritePolyhedronMaterials()
{
    for (size_t p = 0; p < polyCentres_.size(); ++p) {
        CColor colour;
        const int i = int(p);
        if (PolyEdgeColor(polyCentres_[p], &colour))
            Print("<material id=\"QNPolyEdgeMaterial%d\">\n<instance_effect url=\"#QNPolyEdgeEffect%d\" />\n"
                  "</material>\n\n",
                i, i);
        if (PolyFaceColor(polyCentres_[p], &colour))
            Print("<material id=\"QNPolyFaceMaterial%d\">\n<instance_effect url=\"#QNPolyFaceEffect%d\" />\n"
                  "</material>\n\n",
                i, i);
    }
}

// Each polyhedron gets a geometry with its sources even when neither edges nor faces are drawn, so
// that its node always has something to refer to.
void CQNCOLLADAFile::WritePolyhedronGeometries()
{
    std::vector<std::pair<int, int>> edges;
    for (size_t p = 0; p < polyCentres_.size(); ++p) {
        const int i = int(p);
        CColor colour;
        BuildPolyhedronMesh(polyCentres_[p], mesh_);
        Print("<geometry id=\"QNPolyGeometry%d\">\n<mesh>\n", i);
        PrintMeshSources("Poly", Id("%d", i), mesh_.positions, mesh_.normals);
        if (PolyEdgeColor(polyCentres_[p], &colour)) {
            // Edges are derived from the faces in mesh_, so this has to follow the mesh build of
            // the same polyhedron.
            BuildPolyhedronEdges(mesh_, edges);
            Print("<lines count=\"%d\" material=\"QNPolyEdge%d\">\n", int(edges.size()), i);
            Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QNPolyVertices%d\" />\n<p>", i);
            for (const auto& edge : edges)
                Print("%d %d  ", edge.first, edge.second);
            Print("</p>\n</lines>\n");
        }
        // Passes null for the colour because only the yes or no is needed at this point.
        if (PolyFaceColor(polyCentres_[p], nullptr)) {
            Print("<polylist count=\"%d\" material=\"QNPolyFace%d\">\n", int(mesh_.faceSizes.size()), i);
            Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QNPolyVertices%d\" />\n", i);
            Print("<input offset=\"1\" semantic=\"NORMAL\" source=\"#QNPolyNormSrc%d\" />\n<vcount>", i);
            // A one-face polyhedron is its face's front and back, a pair written without a trailing blank.
            const bool oneFace = structure_->atoms[polyCentres_[p]].polyPtr->nFaces == 1 && mesh_.faceSizes.size() == 2;
            if (oneFace) {
                Print("%d %d", mesh_.faceSizes[0], mesh_.faceSizes[1]);
            } else {
                for (int size : mesh_.faceSizes)
                    Put(size);
            }
            Print("</vcount>\n<p>");
            size_t at = 0;
            // Face corners lie in one flat list that is cut up by faceSizes, so at runs on from
            // face to face. With sizes 4 and 3, face 1 reads indices 4 to 6. The face number
            // doubles as the normal index, giving flat faces with one normal each.
            for (size_t face = 0; face < mesh_.faceSizes.size(); ++face)
                for (int k = 0; k < mesh_.faceSizes[face]; ++k)
                    Put(mesh_.indices[at++], int(face));
            Print("</p>\n</polylist>\n");
        }
        Print("</mesh>\n</geometry>\n\n");
    }
}

// Writes its own binding because one geometry can need an edge and a face material together. The
// tests match those around the lines and the polylist, so a symbol is bound only if the geometry
// uses it.
void CQNCOLLADAFile::WritePolyhedronNodes()
{
    for (size_t p = 0; p < polyCentres_.size(); ++p) {
        const int i = int(p);
        CColor colour;
        Print("<node name=\"QNPoly%d\">\n<instance_geometry url=\"#QNPolyGeometry%d\">\n", i, i);
        Print("<bind_material>\n<technique_common>\n");
        if (PolyEdgeColor(polyCentres_[p], &colour))
            Print("<instance_material symbol=\"QNPolyEdge%d\" target=\"#QNPolyEdgeMaterial%d\" />\n", i, i);
        if (PolyFaceColor(polyCentres_[p], &colour))
            Print("<instance_material symbol=\"QNPolyFace%d\" target=\"#QNPolyFaceMaterial%d\" />\n", i, i);
        Print("</technique_common>\n</bind_material>\n</instance_geometry>\n</node>\n\n");
    }
}

// Surface spheres.

void CQNCOLLADAFile::WriteSurfaceEffects()
{
    // Writes either one effect for the whole surface or one per sphere, as the shared colour
    // setting says. The material and node passes branch on the same setting; if they disagreed,
    // the names with and without a number would not meet.
    const StructureRec* s = structure_;
    if (!s->overlaySurface)
        return;
    const DisplaySettingsRec& d = s->display;
    if (d.cloudSameSphereColor) {
        Print("<effect id=\"QNSurfaceEffect\">\n");
        WriteProfileCommon(3, WithAlpha(d.cloudSphereColor, int(d.cloudSphereTransparency * 255)), 2, true);
        Print("</effect>\n\n");
        return;
    }
    // Covers every sphere, whether or not an atom uses it, so any sphere index a node asks for has
    // its effect. A null sphere array ends the loop at once.
    for (int sphere = 0; sphere < s->numSpheres && s->spheres; ++sphere) {
        Print("<effect id=\"QNSurfaceEffect%d\">\n", sphere);
        WriteLambert(WithAlpha(s->spheres[sphere].color, int(255 * d.cloudSphereTransparency)));
        Print("</effect>\n\n");
    }
}

// Follows the same early exits and loop bounds as the surface effects, so the two lists match one
// to one.
void CQNCOLLADAFile::WriteSurfaceMaterials()
{
    const StructureRec* s = structure_;
    if (!s->overlaySurface)
        return;
    if (s->display.cloudSameSphereColor) {
        Print("<material id=\"QNSurfaceMaterial\">\n<instance_effect url=\"#QNSurfaceEffect\" />\n</material>\n\n");
        return;
    }
    for (int sphere = 0; sphere < s->numSpheres && s->spheres; ++sphere)
        Print("<material id=\"QNSurfaceMaterial%d\">\n<instance_effect url=\"#QNSurfaceEffect%d\" />\n</material>\n\n",
            sphere, sphere);
}

// The number u counts surface atoms in visiting order, and the node pass counts them again in the
// same way.
void CQNCOLLADAFile::WriteSurfaceGeometries()
{
    int u = 0;
    ForEachSurfaceAtom([&](int atom) {
        ExportShapeRec shape;
        SurfaceShape(atom, shape);
        BuildEllipsoidMesh(shape, mesh_);
        Print("<geometry id=\"QNSurfaceGeometry%d\">\n<mesh>\n", u);
        PrintMeshSources("Surface", Id("%d", u), mesh_.positions, mesh_.normals);
        // The colour input is left out even if the mesh has colour bits, because no colour source
        // is written for surface spheres.
        PrintShapeTriangles("Surface", u, false);
        Print("</mesh>\n</geometry>\n\n");
        ++u;
    });
}

// The geometry is chosen by the running number u, but the material by the atom's sphere, or by the
// one shared name if all spheres have the same colour.
void CQNCOLLADAFile::WriteSurfaceNodes()
{
    int u = 0;
    ForEachSurfaceAtom([&](int atom) {
        Print("<node name=\"QNSurface%d\">\n<instance_geometry url=\"#QNSurfaceGeometry%d\">\n", u, u);
        const std::string target = structure_->display.cloudSameSphereColor
            ? std::string("QNSurfaceMaterial")
            : Id("QNSurfaceMaterial%d", structure_->atoms[atom].sphere);
        PrintBoundMaterial(Id("QNSurfaceTriangle%d", u), target);
        Print("</node>\n\n");
        ++u;
    });
}

// The unit cell: every edge a cylinder; dashed edges keep every other segment.

void CQNCOLLADAFile::WriteUnitCellGeometry()
{
    // All edges of the cell are merged into one geometry. Counts, vertex counts and indices are
    // made in three separate walks over the edges, which must skip the same segments and keep the
    // same order.
    if (!structure_->display.showUnitCell)
        return;
    std::vector<ExportMeshRec> edges;
    BuildUnitCellMesh(structure_->display.unitCellLineWidth, edges);
    // A step of 2 makes the dashes: of 5 segments, 0, 2 and 4 are drawn. With 8 sides that edge
    // adds 3 * (8 + 2) = 30 polygons.
    const int every = structure_->display.unitCellSolidLines ? 1 : 2;
    ExportPoints positions, normals;
    int polygons = 0;
    for (const ExportMeshRec& edge : edges) {
        positions.insert(positions.end(), edge.positions.begin(), edge.positions.end());
        normals.insert(normals.end(), edge.normals.begin(), edge.normals.end());
        for (int k = 0; k < edge.segments; k += every)
            polygons += edge.sides + 2;
    }
    Print("<geometry id=\"QNUnitCellGeometry\">\n<mesh>\n");
    PrintMeshSources("UnitCell", std::string(), positions, normals);
    Print("<polylist count=\"%d\" material=\"QNUnitCellRectangle\">\n", polygons);
    Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QNUnitCellVertices\" />\n");
    Print("<input offset=\"1\" semantic=\"NORMAL\" source=\"#QNUnitCellNormSrc\" />\n<vcount> ");
    // Unlike a list with all quads of the cell in front, this goes edge by edge: the side quads of
    // one edge, then its caps, then the next edge. The index list below has the same order.
    for (const ExportMeshRec& edge : edges) {
        for (int k = 0; k < edge.segments; k += every)
            for (int i = 0; i < edge.sides; ++i)
                Print("4 ");
        for (int k = 0; k < edge.segments; k += every)
            Put(edge.sides, edge.sides);
    }
    Print("</vcount>\n<p> ");
    // Each edge mesh counts its vertices and normals from 0, so these two bases move its indices
    // to where its points landed in the merged sources.
    int vertexBase = 0, normalBase = 0;
    for (const ExportMeshRec& edge : edges) {
        const int n = edge.sides, m = edge.segments;
        // One past this edge's normals in the merged list; its two cap normals are the last two
        // before it.
        const int last = normalBase + int(edge.normals.size());
        for (int k = 0; k < m; k += every)
            for (int i = 0; i < n; ++i) {
                // Same index layout as for bonds: side quads of all segments, then the cap pairs.
                // Skipped segments still take up their place, so k is the true segment number.
                const int* q = &edge.indices[size_t(4 * (k * n + i))];
                const int ni = normalBase + i, nj = normalBase + (i + 1) % n;
                Put(q[0] + vertexBase, ni, q[1] + vertexBase, nj, q[2] + vertexBase, nj, q[3] + vertexBase, ni);
            }
        for (int k = 0; k < m; k += every) {
            const int* cap = &edge.indices[size_t(4 * n * m + 2 * n * k)];
            for (int i = 0; i < n; ++i)
                Put(cap[i] + vertexBase, last - 2);
            for (int i = 0; i < n; ++i)
                Put(cap[n + i] + vertexBase, last - 1);
        }
        // Advances by the full size of the edge, skipped dashes included, because the sources
        // contain those points as well.
        vertexBase += int(edge.positions.size());
        normalBase += int(edge.normals.size());
    }
    Print("</p>\n</polylist>\n</mesh>\n</geometry>\n\n");
}

// Depends on the same setting as the geometry, so the node is never written without it.
void CQNCOLLADAFile::WriteUnitCellNode()
{
    if (!structure_->display.showUnitCell)
        return;
    Print("<node name=\"QNUnitCell\">\n<instance_geometry url=\"#QNUnitCellGeometry\">\n");
    PrintBoundMaterial("QNUnitCellRectangle", "QNUnitCellMaterial");
    Print("</node>\n\n");
}

// Vectors.

void CQNCOLLADAFile::WriteVectorEffects()
{
    // Vectors are numbered by their place in exportVectors_, while the entry itself is the index
    // into the structure's vector array. The colour is passed on with its own alpha.
    for (size_t v = 0; v < exportVectors_.size(); ++v) {
        Print("<effect id=\"QNVectorEffect%d\">\n", int(v));
        WriteLambert(structure_->vectors[exportVectors_[v]].color);
        Print("</effect>\n\n");
    }
}

void CQNCOLLADAFile::WriteVectorMaterials()
{
    for (size_t v = 0; v < exportVectors_.size(); ++v)
        Print("<material id=\"QNVectorMaterial%d\">\n<instance_effect url=\"#QNVectorEffect%d\" />\n</material>\n\n",
            int(v), int(v));
}

void CQNCOLLADAFile::WriteVectorGeometries()
{
    for (size_t index = 0; index < exportVectors_.size(); ++index) {
        const int v = int(index);
        int k = 0, c = 0;
        // Sets k, the number of shaft sides, and c, the number of triangles of the head. If it
        // returns false, the geometry keeps its sources but gets no polygons, and the node still
        // finds its id.
        const bool made = BuildVectorMesh(exportVectors_[index], mesh_, k, c);
        Print("<geometry id=\"QNVectorGeometry%d\">\n<mesh>\n", v);
        PrintMeshSources("Vector", Id("%d", v), mesh_.positions, mesh_.normals);
        if (made) {
            // The polygons are k shaft quads, two k-sided shaft ends, c head triangles and one
            // c-sided head base, c + k + 3 in all. With k = 6 and c = 12 that is 21.
            Print("<polylist count=\"%d\" material=\"QNVectorPolygon%d\">\n", c + k + 3, v);
            Print("<input offset=\"0\" semantic=\"VERTEX\" source=\"#QNVectorVertices%d\" />\n", v);
            Print("<input offset=\"1\" semantic=\"NORMAL\" source=\"#QNVectorNormSrc%d\" />\n<vcount> ", v);
            for (int i = 0; i < k; ++i)
                Print("4 ");
            Put(k, k);
            for (int i = 0; i < c; ++i)
                Print("3 ");
            Print("%d", c);
            Print("</vcount>\n<p> ");
            const std::vector<int>& idx = mesh_.indices;
            // The mesh indices follow the same order as the vertex counts: 4 * k for the quads, k
            // for each shaft end, 3 * c for the triangles and c for the base. The head thus starts
            // at 6 * k. Normals 0 to k - 1 go around the shaft, and k and k + 1 belong to its
            // ends.
            for (int i = 0; i < k; ++i) {
                const int* q = &idx[size_t(4 * i)];
                const int j = (i + 1) % k;
                Put(q[0], i, q[1], j, q[2], j, q[3], i);
            }
            for (int i = 0; i < k; ++i)
                Put(idx[size_t(4 * k + i)], k);
            for (int i = 0; i < k; ++i)
                Put(idx[size_t(5 * k + i)], k + 1);
            const size_t head = size_t(6 * k);
            // Normal k + 2 serves the third corner of every triangle, and the c normals after it
            // go around the rim. With k = 6 and c = 12 the rim uses 9 to 20, and the last triangle
            // pairs 20 with 9, which closes the ring.
            for (int i = 0; i < c; ++i) {
                const int* t = &idx[head + size_t(3 * i)];
                Put(t[0], k + 2 + (i % c) + 1, t[1], k + 2 + ((i + 1) % c) + 1, t[2], k + 2);
            }
            // The head base uses the final normal of the mesh for all its corners, which keeps it
            // flat.
            const int lastNormal = int(mesh_.normals.size()) - 1;
            for (int i = 0; i < c; ++i)
                Put(idx[head + size_t(3 * c + i)], lastNormal);
            Print("</p>\n</polylist>\n");
        }
        Print("</mesh>\n</geometry>\n\n");
    }
}

// Writes a node for each exported vector, including one whose mesh could not be made, because its
// geometry element exists in that case too.
void CQNCOLLADAFile::WriteVectorNodes()
{
    for (size_t index = 0; index < exportVectors_.size(); ++index) {
        const int v = int(index);
        Print("<node name=\"QNVector%d\">\n<instance_geometry url=\"#QNVectorGeometry%d\">\n", v, v);
        PrintBoundMaterial(Id("QNVectorPolygon%d", v), Id("QNVectorMaterial%d", v));
        Print("</node>\n\n");
    }
}
