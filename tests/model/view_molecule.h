#pragma once

// A small molecule laid out for drawing: atoms placed directly in view space, a plot scale and centre, lit, for the
// tests of the model's edits and of the drawers alike.
#include "model/model_style.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

#include <initializer_list>

namespace model_test {

struct ViewAtomSpec {
    uint16_t element;
    float x, y, z; // view, Angstrom
    uint32_t colour;
};

// A molecule whose atom i is site i with a sphere of its own, the atoms at the given view positions (and the
// same fractional positions, the orientation being the identity). Lit so that shading is visible, nothing
// depth-cued, ball and stick.
inline void BuildViewMolecule(StructureRec& s, std::initializer_list<ViewAtomSpec> atoms)
{
    s.isMolecule = 1;
    s.numSites = static_cast<int>(atoms.size());
    s.sites = NewSiteArray(s.numSites);
    int count = 0;
    s.atoms = NewAtomArray(s.numSites, 0, 0, 0, count);
    s.numAtoms = count;
    s.numAtomsInCell = count;
    s.spheres = NewSphereArray(s.numSites);
    s.numSpheres = s.numSites;
    int i = 0;
    for (const ViewAtomSpec& spec : atoms) {
        SiteRec& site = s.sites[i];
        site.elements[0] = QNTypes::CQNElement(static_cast<int>(spec.element));
        site.occupancies[0] = 1;
        site.sphere = i;
        site.firstAtom = site.lastAtom = i;
        site.numInCell = 1;
        AtomSphereRec& sphere = s.spheres[i];
        sphere.element = site.elements[0];
        sphere.color = QNGraphics::CColor(spec.colour);
        sphere.radius = sphere.displayRadius = 0.5f;
        AtomRec& atom = s.atoms[i];
        atom.site = i;
        atom.sphere = i;
        atom.view[0] = atom.fract[0] = spec.x;
        atom.view[1] = atom.fract[1] = spec.y;
        atom.view[2] = atom.fract[2] = spec.z;
        ++i;
    }
    for (int k = 0; k < 9; ++k)
        s.orientation[k] = k % 4 == 0 ? 1.0f : 0.0f;
    s.model = ModelCodeOf(ModelStyle::BallAndStick);
    s.plotScale = 10;
    s.frontZ = 5;
    s.backZ = -5;
    s.maxDim = 10;
    s.display.backColor = QNGraphics::CColor(0xFFFFFFFFu);
    s.display.contrastColor = QNGraphics::CColor(0xFF000000u);
    s.display.bondStyle = 1;
    s.display.bondColor1 = s.display.bondColor2 = QNGraphics::CColor(0xFF808080u);
    s.display.ballStickRadFrac = 0.3f;
    for (int k = 0; k < kReflectKinds; ++k) {
        s.display.diffuse[k] = 0.7f;
        s.display.ambient[k] = 0.3f;
        s.display.specular[k] = 0.5f;
        s.display.phong[k] = 20;
    }
    s.display.lightDn[0] = 0;
    s.display.lightDn[1] = 0;
    s.display.lightDn[2] = 1;
    s.display.intAmbient = 1;
    s.display.intPtSource = 1;
}

} // namespace model_test
