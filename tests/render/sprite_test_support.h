#pragma once

// A molecule-like structure for sprite tests: one site, one sphere and one atom per entry, at view positions
// given directly, with the lighting and sizes the tests choose.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/drawing_resolution.h"
#include "model/model_style.h"
#include "model/projection.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/render_state.h"
#include "support/fresh_render_context.h"

namespace spritetest {

struct AtomSpec {
    float x, y, z;
    float radius;
    uint32_t colour = 0xFFFF0000;
    int style = 14;
};

// The shading constants of the tests: light straight from the viewer, half specular, so that the centre of a
// pure red sphere is (255, 127, 127).
inline void SetTestLighting(StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    d.diffuse[kReflectAtom] = 0.6f;
    d.ambient[kReflectAtom] = 0.2f;
    d.specular[kReflectAtom] = 0.5f;
    d.phong[kReflectAtom] = 30;
    d.diffuse[kReflectBond] = 0.6f;
    d.ambient[kReflectBond] = 0.2f;
    d.phong[kReflectBond] = 10;
    d.lightDn[0] = 0;
    d.lightDn[1] = 0;
    d.lightDn[2] = 1;
    d.intAmbient = 1;
    d.intPtSource = 1;
    d.minBSSphereRadius = 0.2f;
    d.bsSphereRadFrac = 1.0f;
    d.backColor = QNGraphics::CColor(0xFFFFFFFF);
    d.contrastColor = QNGraphics::CColor(0xFF000000);
}

// Replaces the structure's sites, spheres and atoms by n of each, atom i of site i and sphere i, all visible.
inline void MakeAtoms(StructureRec& s, int n)
{
    FreeSiteArray(&s);
    FreeSphereArray(&s);
    FreeAtomArray(&s);
    s.numSites = s.numSpheres = n;
    s.sites = NewSiteArray(n);
    s.spheres = NewSphereArray(n);
    int count = 0;
    s.atoms = NewAtomArray(n, 0, 0, 0, count);
    s.numAtoms = count;
    for (int i = 0; i < n; ++i) {
        s.sites[i].sphere = i;
        s.sites[i].firstAtom = s.sites[i].lastAtom = i;
        s.sites[i].visible = 1;
        s.atoms[i].site = s.atoms[i].sphere = i;
        s.atoms[i].visible = 1;
    }
}

// Fills `s` with the atoms (view = fract, identity orientation), projected into a picture of width x height.
inline void BuildAtoms(StructureRec& s, std::initializer_list<AtomSpec> specs, float plotScale, int width, int height)
{
    MakeAtoms(s, int(specs.size()));
    s.plotScale = plotScale;
    s.model = ModelCodeOf(ModelStyle::BallAndStick);
    s.isMolecule = 1;
    for (int i = 0; i < 9; i += 4)
        s.orientation[i] = 1;
    int i = 0;
    for (const AtomSpec& spec : specs) {
        s.spheres[i].radius = spec.radius;
        s.spheres[i].style = spec.style;
        s.spheres[i].color = QNGraphics::CColor(spec.colour);
        s.spheres[i].element = QNTypes::CQNElement(0x4300 + i);
        AtomRec& atom = s.atoms[i];
        atom.view[0] = atom.fract[0] = spec.x;
        atom.view[1] = atom.fract[1] = spec.y;
        atom.view[2] = atom.fract[2] = spec.z;
        ProjectPoint(&s, atom.view, atom.pixelX, atom.pixelY, width, height);
        ++i;
    }
    CurrentRenderState().paintWidth = width;
    CurrentRenderState().paintHeight = height;
}

// Screen resolution on screen, renderer state at rest, restored afterwards.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedScreen_ = gScreenRes;
        savedPlot_ = gPlotRes;
        gScreenRes = gPlotRes = 96;
        render_.State().plotMethod = 1;
    }
    void TearDown() override
    {
        gScreenRes = savedScreen_;
        gPlotRes = savedPlot_;
    }

private:
    testsupport::FreshRenderContext render_;
    int savedScreen_ = 0;
    int savedPlot_ = 0;
};

} // namespace spritetest
