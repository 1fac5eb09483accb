/*
 * Keeps the user's choice as two row numbers and turns it into a centre for the cluster. Load
 * comes first; it and SetGrouped refill the groups, which drops the chosen element and site.
 * current_ selects a group, site_ a row in it, and ChosenSite maps the pair to an index into the
 * structure's sites. The structure is borrowed, so it must stay alive while lists are filled or
 * site texts read. Apply works on the structure the host returns.
 */
#include "dialogs/cluster_model.h"

#include "app/dialog_host.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core/site_label.h"
#include "core/status.h"
#include "dialogs/dialog_exceptions.h"
#include "model/molecule_cluster.h"
#include "model/plot_range.h"
#include "model/record_arrays.h"
#include "model/selection.h"
#include "model/structure_rec.h"

#include <algorithm>

namespace {

constexpr uint32_t kUpdatingListsText = 3201;
constexpr int kLineNoCentralAtom = 1266;
constexpr WPARAM kVisibilityChanged = 8;

// What the last OK chose, offered by the next cluster dialog of the run.
struct KeptClusterValues {
    float inner = 0.0f;
    float outer = 3.0f;
    bool centreOnSite = false;
};
KeptClusterValues gKeptCluster;

} // namespace

CClusterModel::CClusterModel()
{
    for (CNumberField<float>* edit : {&inner_, &outer_}) {
        edit->SetFormat(QStringLiteral("%0#4.2f"));
        edit->SetRange(0.0f, kMaxRadius);
    }
}

void CClusterModel::Load(const StructureRec* structure)
{
    structure_ = structure;
    hasSelection_ = structure && structure->numAtoms > 0 && HasSelectedAtoms(structure);
    inner_.SetValue(gKeptCluster.inner, true);
    outer_.SetValue(gKeptCluster.outer, true);
    // Without selected atoms there is no mean to centre on, so the site centre is forced even if
    // the last OK used the selection.
    centreOnSite_ = gKeptCluster.centreOnSite || !hasSelection_;
    grouped_ = true;
    FillGroups();
}

// The sort is stable, so sites whose labels compare equal stay in the structure's order.
std::vector<int> CClusterModel::SitesByLabel(std::vector<int> sites) const
{
    std::stable_sort(sites.begin(), sites.end(), [this](int a, int b) {
        return CompareLabelsLogical(structure_->sites[a].label.GetText(), structure_->sites[b].label.GetText()) < 0;
    });
    return sites;
}

void CClusterModel::FillGroups()
{
    CStatus status(kUpdatingListsText);
    groups_.clear();
    current_ = -1;
    site_ = -1;
    if (!structure_ || !structure_->sites)
        return;
    if (!grouped_) {
        // Flat mode is a single group with a default element, chosen at once, so SiteCount,
        // SiteText and ChosenSite work unchanged. ElementCount returns 0 in this mode to keep that
        // group out of the element list.
        std::vector<int> all(size_t(structure_->numSites));
        for (int i = 0; i < structure_->numSites; ++i)
            all[size_t(i)] = i;
        groups_.push_back({QNTypes::CQNElement(), SitesByLabel(std::move(all))});
        current_ = 0;
        return;
    }
    for (int i = 0; i < structure_->numSites; ++i) {
        // A site is filed under its first element only, so one with several elements is still
        // listed once.
        const QNTypes::CQNElement element = structure_->sites[i].elements[0];
        auto group
            = std::find_if(groups_.begin(), groups_.end(), [&](const ElementGroup& g) { return g.element == element; });
        // Inserting may move the vector's storage, so the iterator is taken anew from insert.
        if (group == groups_.end())
            group = groups_.insert(groups_.end(), ElementGroup{element, {}});
        group->sites.push_back(i);
    }
    std::stable_sort(groups_.begin(), groups_.end(),
        [](const ElementGroup& a, const ElementGroup& b) { return a.element.Code() < b.element.Code(); });
    for (ElementGroup& group : groups_)
        group.sites = SitesByLabel(std::move(group.sites));
}

void CClusterModel::SetGrouped(bool grouped)
{
    grouped_ = grouped;
    FillGroups();
}

int CClusterModel::ElementCount() const
{
    return grouped_ ? int(groups_.size()) : 0;
}

QString CClusterModel::ElementText(int row) const
{
    if (row < 0 || row >= ElementCount())
        return QString();
    return groups_[size_t(row)].element.GetSymbol().trimmed();
}

// In flat mode the call is ignored, because current_ must stay 0 for the sites to remain listed.
// In group mode the chosen site is dropped, as its row number belonged to the previous group.
void CClusterModel::ChooseElement(int row)
{
    if (!grouped_)
        return;
    current_ = row >= 0 && row < ElementCount() ? row : -1;
    site_ = -1;
}

const CClusterModel::ElementGroup* CClusterModel::Current() const
{
    return current_ >= 0 && current_ < int(groups_.size()) ? &groups_[size_t(current_)] : nullptr;
}

int CClusterModel::SiteCount() const
{
    const ElementGroup* group = Current();
    return group ? int(group->sites.size()) : 0;
}

QString CClusterModel::SiteText(int row) const
{
    const ElementGroup* group = Current();
    if (!group || row < 0 || row >= int(group->sites.size()))
        return QString();
    return structure_->sites[group->sites[size_t(row)]].label.GetText();
}

void CClusterModel::ChooseSite(int row)
{
    site_ = row >= 0 && row < SiteCount() ? row : -1;
}

// With group sites {4, 1, 7}, row 2 gives site 7. No upper check is needed: ChooseSite tests the
// row against this group, and each change of group resets site_ to -1.
int CClusterModel::ChosenSite() const
{
    const ElementGroup* group = Current();
    return group && site_ >= 0 ? group->sites[size_t(site_)] : -1;
}

// Stops at the first field that refuses, so the outer radius is not committed while the inner one
// is wrong.
bool CClusterModel::Validate()
{
    return inner_.Commit() && outer_.Commit();
}

void CClusterModel::Apply(CDialogHost& host) const
{
    if (!CanApply()) {
        CQNXNoCentralAtom(kExceptionMessage, 0, kLineNoCentralAtom).ReportException();
        return;
    }
    // Kept before the structure is looked at, so the next dialog offers these values even if no
    // cluster can be made.
    gKeptCluster = {inner_.GetValue(), outer_.GetValue(), centreOnSite_};
    StructureRec* structure = host.GetStructure();
    if (!structure || !structure->sites || !structure->atoms)
        return;
    for (int i = 0; i < structure->numSites; ++i)
        structure->sites[i].visible = 1;
    const bool molecule = structure->isMolecule;
    float centre[3] = {};
    if (centreOnSite_) {
        const int site = ChosenSite();
        // The site was chosen in the structure given to Load, while this one comes from the host,
        // so the index is checked again. For a molecule it also indexes the atoms and must lie
        // below numAtoms.
        if (site < 0 || site >= structure->numSites || (molecule && site >= structure->numAtoms))
            return;
        const float* position = molecule ? structure->atoms[site].view : structure->sites[site].fract;
        std::copy(position, position + 3, centre);
    } else {
        // The mean must be taken before DeselectAllAtoms clears the flags read here. Crystals are
        // averaged in fractional coordinates, molecules in view coordinates: 0.2 and 0.6 give 0.4.
        int count = 0;
        for (int i = 0; i < structure->numAtoms; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (!atom.selected || !atom.visible)
                continue;
            const float* position = molecule ? atom.view : atom.fract;
            for (int k = 0; k < 3; ++k)
                centre[k] += position[k];
            ++count;
        }
        // Selected atoms that are hidden are skipped, so the count can be 0 despite a selection;
        // returning here avoids a division by zero.
        if (count == 0)
            return;
        for (float& c : centre)
            c /= float(count);
    }
    // The cluster is made of atoms: vectors and annotations keep their selection.
    DeselectAllAtoms(structure);
    // The crystal branch returns early, so the two messages below are sent for molecules only.
    if (!molecule) {
        DefineCluster(structure, centre, inner_.GetValue(), outer_.GetValue());
        host.MarkModified();
        return;
    }
    const bool changed = MoleculeCluster(structure, centre, inner_.GetValue(), outer_.GetValue());
    host.MarkModified();
    if (changed) {
        CQNMsgGeneral(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), kVisibilityChanged, false)
            .Send(CQNMessage::kSync);
        CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
    }
}
