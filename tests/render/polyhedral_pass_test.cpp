// The polyhedral model as the whole frame draws it, site style by site style.
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "render_model_support.h"
#include "whole_frame_support.h"

#include <QImage>

#include <memory>
#include <utility>
#include <vector>

using namespace render_test;

namespace {

constexpr int kPassFrameWidth = 200;
constexpr int kPassFrameHeight = 160;

class PolyhedralPassTest : public DrawingTest {
protected:
    // One cell of rutile in the polyhedral model, fitted to the picture and turned off the axes, without the cell
    // outline and the axes.
    std::unique_ptr<StructureRec> Rutile()
    {
        std::unique_ptr<StructureRec> s = ReadExampleCell(QStringLiteral("Rutile.qndf"));
        if (!s)
            return nullptr;
        const float turn[3] = {17, 29, 3};
        RotateStructure(s.get(), turn);
        s->model = ModelCodeOf(ModelStyle::Polyhedral);
        s->display.showUnitCell = 0;
        s->display.showAxes = 0;
        return s;
    }

    QImage Paint(StructureRec* s) { return PaintWholeFrame(s, kPassFrameWidth, kPassFrameHeight); }

    CFixedSizeViewHost host_{kPassFrameWidth, kPassFrameHeight};
};

// A site of style 0, or of a style past the table, draws nothing for its atoms, not even the labels asked for
// them; the same labels do show on atoms of a drawn style.
TEST_F(PolyhedralPassTest, StyleNoneDrawsNeitherAtomsNorLabels)
{
    std::unique_ptr<StructureRec> s = Rutile();
    ASSERT_TRUE(s);
    ASSERT_GT(s->numAtoms, 0);
    auto paintLabelled = [&](bool labelled) {
        for (int k = 0; k < s->numAtoms; ++k)
            s->atoms[k].labelShown = labelled ? 1 : 0;
        return Paint(s.get());
    };
    const QImage drawn = paintLabelled(false);
    EXPECT_NE(paintLabelled(true), drawn) << "labels show on the atoms of a drawn style";
    for (const int32_t style : {0, 15, 40}) {
        SCOPED_TRACE(style);
        for (int k = 0; k < s->numSites; ++k)
            s->sites[k].pstyl = style;
        const QImage empty = paintLabelled(false);
        EXPECT_NE(empty, drawn) << "the atoms of the other styles were drawn";
        EXPECT_EQ(paintLabelled(true), empty);
    }
}

// The site styles of the polyhedral model as their table describes them, for the titanium atoms of rutile with
// their oxygen corners drawn as nothing: an atom alone, a polyhedron, lines to the corners with or without the
// atom, a stick atom with its bonds, nothing past the table. Each is measured against the frame in which nothing
// is drawn.
TEST_F(PolyhedralPassTest, EachSiteStyleDrawsWhatItsTableRowSays)
{
    std::unique_ptr<StructureRec> s = Rutile();
    ASSERT_TRUE(s);
    const QNTypes::CQNElement titanium(QStringLiteral("Ti"));
    auto paintWith = [&](int32_t titaniumStyle) {
        for (int k = 0; k < s->numSites; ++k)
            s->sites[k].pstyl = s->sites[k].elements[0] == titanium ? titaniumStyle : 0;
        return Paint(s.get());
    };
    const QImage empty = paintWith(0);
    auto changed = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    const QImage atoms = paintWith(1);
    ASSERT_GT(changed(atoms, empty), 0) << "the atoms alone";
    for (const int32_t polyhedron : {2, 3, 4, 7, 8, 9, 12, 13, 14}) {
        const QImage picture = paintWith(polyhedron);
        EXPECT_GT(changed(picture, empty), 0) << "a polyhedron, style " << polyhedron;
        EXPECT_GT(changed(picture, atoms), 0) << "not the atom, style " << polyhedron;
    }
    const QImage linesOnly = paintWith(10);
    const QImage linesAndAtom = paintWith(5);
    EXPECT_GT(changed(linesOnly, empty), 0) << "lines to the corners";
    EXPECT_GT(changed(linesAndAtom, empty), changed(linesOnly, empty)) << "the atom as well";
    EXPECT_GT(changed(paintWith(6), empty), 0) << "a stick atom with its bonds";
    EXPECT_GT(changed(paintWith(11), empty), 0) << "a stick atom at stick size with its bonds";
    EXPECT_EQ(changed(paintWith(15), empty), 0) << "past the table";

    // No two rows draw the same picture, so a style handed to another row's drawing shows.
    std::vector<std::pair<int32_t, QImage>> rows;
    for (int32_t style = 1; style <= 14; ++style)
        rows.emplace_back(style, paintWith(style));
    for (size_t a = 0; a < rows.size(); ++a)
        for (size_t b = a + 1; b < rows.size(); ++b)
            EXPECT_GT(changed(rows[a].second, rows[b].second), 0)
                << "styles " << rows[a].first << " and " << rows[b].first;

    // What sets the face styles apart: flat faces in the atom's own colour, white hatched faces, shaded faces
    // that cover more than the wire frame's edges.
    auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    int titaniumSite = 0;
    while (titaniumSite < s->numSites && !(s->sites[titaniumSite].elements[0] == titanium))
        ++titaniumSite;
    ASSERT_LT(titaniumSite, s->numSites);
    const QRgb titaniumColour = s->spheres[s->sites[titaniumSite].sphere].color.GetValue();
    const QImage flat = paintWith(12);
    const QImage hatched = paintWith(13);
    const QImage shaded = paintWith(14);
    const QImage wire = paintWith(2);
    EXPECT_GT(count(flat, titaniumColour), 50) << "flat faces";
    EXPECT_LT(count(shaded, titaniumColour), count(flat, titaniumColour)) << "shaded faces";
    EXPECT_GT(count(hatched, 0xFFFFFFFFu), count(empty, 0xFFFFFFFFu) + 50) << "white hatched faces";
    EXPECT_GT(changed(shaded, empty), 2 * changed(wire, empty)) << "faces cover more than edges";
}

} // namespace
