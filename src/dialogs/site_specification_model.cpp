/*
 * Reads element, colour, radius and label from the first selected atom's site and writes the
 * edited values to the sites of all selected visible atoms. Load keeps the starting values beside
 * the editable ones, and ChangeMask compares the two. ApplyTo finds or adds one sphere for the new
 * values, rewrites the sites, sorts or replots the structure, and only then announces the change.
 * Apply merely supplies the host's structure and title.
 */
#include "dialogs/site_specification_model.h"

#include "app/dialog_host.h"
#include "app/selection_exceptions.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/site_appearance.h"
#include "model/structure_rec.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kLineSiteSpecNoSelection = 0;

} // namespace

CSiteSpecsModel::CSiteSpecsModel()
{
    radius_.SetFormat(QStringLiteral("%.2f"));
    radius_.SetRange(kMinRadius, kMaxRadius);
}

void CSiteSpecsModel::Load(const StructureRec* structure)
{
    const int first = FirstSelectedAtom(structure);
    if (first < 0)
        throw CQNXNoAtomsSelected(kExceptionMessage, 0, kLineSiteSpecNoSelection);
    const AtomRec& atom = structure->atoms[first];
    // Both indices are checked before use. Without a valid site all values keep what they held;
    // with a site but no valid sphere, only the label and atom style are taken.
    if (atom.site >= 0 && atom.site < structure->numSites && structure->sites) {
        const SiteRec& site = structure->sites[atom.site];
        label_ = site.label;
        atomStyle_ = site.atomStyle;
        if (site.sphere >= 0 && site.sphere < structure->numSpheres && structure->spheres) {
            const AtomSphereRec& sphere = structure->spheres[site.sphere];
            element_ = sphere.element;
            startColour_ = sphere.color;
            startRadius_ = sphere.radius;
        }
    }
    // The editable values begin as copies of the starting ones, against which ChangeMask later
    // measures.
    colour_ = startColour_;
    radius_.SetValue(startRadius_, true);
    elementText_ = element_.GetSymbol().trimmed();
    labelText_ = label_.GetText();
}

uint32_t CSiteSpecsModel::ChangeMask() const
{
    // The bits add up: a new colour and a new radius give 0x4 | 0x20 = 0x24. Element and label
    // texts pass through their own types first, so a different spelling that yields the same
    // element or label counts as no change.
    uint32_t mask = 0;
    if (QNTypes::CQNElement(elementText_) != element_)
        mask |= kElementChanged;
    if (colour_ != startColour_)
        mask |= kColourChanged;
    if (radius_.GetValue() != startRadius_)
        mask |= kRadiusChanged;
    if (CSiteLabel(labelText_).GetText() != label_.GetText())
        mask |= kLabelChanged;
    return mask;
}

bool CSiteSpecsModel::ApplyTo(StructureRec* structure, const QString& title) const
{
    if (!structure || !structure->atoms || !structure->sites)
        return false;
    // With two or more atoms selected the work goes on even for a mask of 0, because the other
    // sites may still differ from the first one's values.
    const uint32_t mask = ChangeMask();
    // A changed label alone is applied too: only a dialog that changes nothing does nothing.
    if (mask == 0 && CountSelectedAtoms(structure) <= 1)
        return false;
    const QNTypes::CQNElement element(elementText_);
    const float radius = radius_.GetValue();
    int sphere = -1;
    // The search ends at the first sphere equal in element, radius and colour, since a found index
    // makes the loop condition false.
    for (int i = 0; i < structure->numSpheres && structure->spheres && sphere < 0; ++i) {
        const AtomSphereRec& s = structure->spheres[i];
        if (s.element == element && s.radius == radius && s.color == colour_)
            sphere = i;
    }
    if (sphere < 0) {
        // The new sphere is the last one. Its reference is taken only after the call, because
        // adding may move the array.
        structure->AddSphere();
        sphere = structure->numSpheres - 1;
        AtomSphereRec& s = structure->spheres[sphere];
        s.element = element;
        s.radius = radius;
        s.color = colour_;
        s.style = atomStyle_;
    }
    CSiteLabel label;
    label = labelText_;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (!atom.visible || !atom.selected || atom.site < 0 || atom.site >= structure->numSites)
            continue;
        SiteRec& site = structure->sites[atom.site];
        site.elements[0] = element;
        // The site becomes wholly the one element: the first slot has full occupancy and the other
        // two have none.
        site.occupancies[0] = 1;
        site.occupancies[1] = site.occupancies[2] = 0;
        site.atomStyle = atomStyle_;
        site.label = label;
        site.sphere = sphere;
        // A site's atoms run from firstAtom to lastAtom inclusive, and all of them get the sphere,
        // selected or not, so that site and atoms agree. The bounds are clamped to the array: a
        // firstAtom of -1 starts at 0.
        for (int a = std::max(site.firstAtom, 0); a <= site.lastAtom && a < structure->numAtoms; ++a)
            structure->atoms[a].sphere = sphere;
    }
    if (structure->isMolecule) {
        SortAtomsBySiteLabel(structure);
    } else {
        std::vector<VisibleAtomRec> visible;
        // Collected before the sort and the plot and applied again after them, so the same atoms
        // can be shown once the structure is rebuilt. With none visible, both steps are skipped.
        CollectVisibleAtoms(structure, visible);
        if (!visible.empty()) {
            SortSitesByLabel(structure);
            PlotStructure(structure, title, false, false, false, false, true);
            ApplyVisibleAtoms(structure, visible);
        }
    }
    // Sent last, so that listeners meet the finished structure. The mask can be 0 here when
    // several atoms were selected.
    CQNMsgGeneral(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), mask, false).Send(CQNMessage::kSync);
    return true;
}

bool CSiteSpecsModel::Apply(CDialogHost& host) const
{
    return ApplyTo(host.GetStructure(), host.DocumentTitle());
}
