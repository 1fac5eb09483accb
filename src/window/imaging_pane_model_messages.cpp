// The application messages that change the appearance of the pane's structure: colours and radii of atom types,
// showing and hiding sites and labels, and re-centring.
#include "app/main_frame.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core/status.h"
#include "model/plot_range.h"
#include "model/record_arrays.h"
#include "model/selection.h"
#include "model/structure_rec.h"
#include "window/atom_info_changes.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/model_change_records.h"
#include "window/selection_summary.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr float kRadiusTolerance = 0.01f;

// The atom type a site shows: for a molecule that of the atom with the site's index.
int SphereOfSite(const StructureRec* structure, int site)
{
    if (structure->isMolecule)
        return site < structure->numAtoms ? structure->atoms[site].sphere : -1;
    return structure->sites[site].sphere;
}

} // namespace

void CImagingPane::NotifyAtomInfoChanged(StructureRec* structure, WPARAM what)
{
    CQNMsgGeneral(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), what, false).Send(CQNMessage::kSync);
}

void CImagingPane::SendSelectionChanged()
{
    CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
}

void CImagingPane::ChangeSphereAppearance(
    bool byElement, uint16_t element, int site, std::optional<uint32_t> argb, std::optional<float> radius)
{
    StructureRec* structure = GetStructure();
    if (!structure || !structure->spheres)
        return;
    if (byElement) {
        // Every type of the element takes the value; types that become equal stay apart.
        for (int i = 0; i < structure->numSpheres; ++i) {
            AtomSphereRec& sphere = structure->spheres[i];
            if (sphere.element.Code() != element)
                continue;
            if (argb)
                sphere.color = QNGraphics::CColor(*argb);
            if (radius)
                sphere.radius = *radius;
            FreeSphereCache(sphere);
        }
    } else {
        if (site < 0 || site >= structure->numSites)
            return;
        const int old = SphereOfSite(structure, site);
        if (old < 0 || old >= structure->numSpheres)
            return;
        const AtomSphereRec current = structure->spheres[old];
        const bool same = argb ? current.color.GetValue() == *argb : std::fabs(current.radius - *radius) < 1e-6f;
        if (!same) {
            const QNGraphics::CColor colour = argb ? QNGraphics::CColor(*argb) : current.color;
            const float wantedRadius = radius ? *radius : current.radius;
            SiteRec& siteRec = structure->sites[site];
            int index = 0;
            if (!FindSphere(structure, siteRec.atomStyle, current.element, siteRec.pstyl, colour, wantedRadius, index)
                || index == old) {
                structure->AddSphere();
                index = structure->numSpheres - 1;
                AtomSphereRec& added = structure->spheres[index];
                added.element = current.element;
                added.style = siteRec.atomStyle;
                added.color = colour;
                added.radius = wantedRadius;
                added.displayRadius = wantedRadius;
            }
            siteRec.sphere = index;
            for (int a = std::max(siteRec.firstAtom, 0); a <= siteRec.lastAtom && a < structure->numAtoms; ++a)
                if (structure->atoms[a].sphere == old)
                    structure->atoms[a].sphere = index;
            if (structure->isMolecule && site < structure->numAtoms)
                structure->atoms[site].sphere = index;
            PurgeUnusedSpheres(structure);
        }
        MergeDuplicateSpheres(structure);
    }
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, argb ? AtomInfoChange::kColours : AtomInfoChange::kRadii);
}

void CImagingPane::OnShowHideAtom(WPARAM wParam, LPARAM lParam)
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    const uint16_t element = uint16_t(wParam & 0xFFFF);
    const bool show = ((wParam >> 16) & 0xFFFF) != 0;
    bool hidden = false;
    // The site's own flag changes with its atoms, so the site browser reads back what it asked for. A crystal
    // shows only the atoms of the site inside its plot range; a molecule's atoms are all its own.
    for (int s = 0; s < structure->numSites; ++s) {
        SiteRec& site = structure->sites[s];
        if (lParam >= 0 ? s != int(lParam) : site.elements[0].Code() != element)
            continue;
        if (!structure->isMolecule) {
            hidden = hidden || !show;
            show ? ShowSiteInRange(structure, s) : HideSiteInRange(structure, s);
            continue;
        }
        site.visible = show ? 1 : 0;
        for (int a = std::max(site.firstAtom, 0); a <= site.lastAtom && a < structure->numAtoms; ++a) {
            AtomRec& atom = structure->atoms[a];
            if (!show && atom.visible) {
                hidden = true;
                atom.selected = 0;
            }
            atom.visible = show;
        }
    }
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kVisibility);
    // Hidden atoms may have been selected.
    if (hidden)
        CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
}

void CImagingPane::OnShowHideLabel(WPARAM wParam, LPARAM lParam)
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    const uint16_t element = uint16_t(wParam & 0xFFFF);
    const bool shown = ((wParam >> 16) & 0xFFFF) != 0;
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        if (lParam >= 0 ? s != int(lParam) : (element != 0 && site.elements[0].Code() != element))
            continue;
        for (int a = std::max(site.firstAtom, 0); a <= site.lastAtom && a < structure->numAtoms; ++a)
            if (structure->atoms[a].visible)
                structure->atoms[a].labelShown = shown;
    }
    ModelChanged(false);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kLabels);
    setFocus();
}

void CImagingPane::OnDoCenter()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    MeasureStructureExtent(structure, structure->plotCentre, structure->maxDim);
    ModelChanged(true);
    setFocus();
}

void CImagingPane::OnSelectionChanged()
{
    // Only the window the user works in speaks on the shared subtitle.
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (frame && ActiveStructureWindow() == frame)
        ShowSelectionSummary();
}

void CImagingPane::ShowSelectionSummary()
{
    const QString text = SelectionSummaryText(GetStructure(), dragPersists_);
    if (text.isEmpty())
        ClearStatusSubtitle(true);
    else
        SetStatusSubtitle(u"%ls", qUtf16Printable(text));
    // While a key is handled the status display is paused and sends nothing; the summary is this pane's all
    // the same.
    if (messageText_ != text)
        ShowMessageText(text, true);
    SetForceRender();
    RedrawPane();
}

bool CImagingPane::OnModelMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const bool posted = message == QNMsgAtomColorChangedAsync || message == QNMsgAtomRadiusChangedAsync;
    if (message == QNMsgAtomColorChanged || message == QNMsgAtomColorChangedAsync) {
        auto* record = reinterpret_cast<AtomColorChangeRec*>(lParam);
        std::unique_ptr<AtomColorChangeRec> owned(posted ? record : nullptr);
        if (record)
            ChangeSphereAppearance(record->byElement, record->element, record->site, record->argb, std::nullopt);
    } else if (message == QNMsgAtomRadiusChanged || message == QNMsgAtomRadiusChangedAsync) {
        auto* record = reinterpret_cast<AtomRadiusChangeRec*>(lParam);
        std::unique_ptr<AtomRadiusChangeRec> owned(posted ? record : nullptr);
        if (record)
            ChangeSphereAppearance(record->byElement, record->element, record->site, std::nullopt, record->radius);
    } else if (message == QNMsgShowHideAtom || message == QNMsgShowHideAtomAsync) {
        OnShowHideAtom(wParam, lParam);
    } else if (message == QNMsgShowHideLabel || message == QNMsgShowHideLabelAsync) {
        OnShowHideLabel(wParam, lParam);
    } else if (message == QNMsgDoCenter || message == QNMsgDoCenterAsync) {
        OnDoCenter();
    } else if (message == QNMsgSelectionChanged || message == QNMsgSelectionChangedAsync) {
        OnSelectionChanged();
    } else if (message == QNMsgElementTable || message == QNMsgElementTableAsync) {
        auto* record = reinterpret_cast<ElementTableChangeRec*>(lParam);
        std::unique_ptr<ElementTableChangeRec> owned(message == QNMsgElementTableAsync ? record : nullptr);
        if (record)
            OnElementTable(record->elements);
    } else if (!OnAtomTypesMessage(message)) {
        return false;
    }
    return true;
}
