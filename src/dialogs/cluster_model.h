#pragma once

// What the cluster dialog shows and applies, without widgets: a centre (the mean of the selected atoms, or a
// site chosen from the sites grouped by element or listed together), an inner and an outer radius, and on OK the
// cluster: the atoms between the radii stay visible, the others are hidden. The radii and the choice of centre
// are offered again for the rest of the run.
#include "core/element.h"
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <vector>

class CDialogHost;
struct StructureRec;

class CClusterModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kDefineCluster;
    static constexpr uint32_t kTemplateId = 5575;
    // Control ids of the layout.
    static constexpr int kSelectionCentreRadio = 2500;
    static constexpr int kElementList = 2501;
    static constexpr int kGroupCheck = 2502;
    static constexpr int kInnerEdit = 2503;
    static constexpr int kInnerLabel = 2504;
    static constexpr int kInnerSpinner = 2505;
    static constexpr int kInnerUnit = 2506;
    static constexpr int kOuterEdit = 2507;
    static constexpr int kOuterLabel = 2508;
    static constexpr int kOuterSpinner = 2509;
    static constexpr int kOuterUnit = 2510;
    static constexpr int kRadiiHeading = 2511;
    static constexpr int kSiteCentreRadio = 2512;
    static constexpr int kSiteList = 2513;
    static constexpr int kButtonsRule = 2514;
    static constexpr float kMaxRadius = 100.0f;
    // The up-down controls' steps over 0..kMaxRadius: a hundredth of an Angstrom each.
    static constexpr int kRadiusSpinnerSteps = 10000;

    struct ElementGroup {
        QNTypes::CQNElement element;
        std::vector<int> sites; // sorted by label
    };

    CClusterModel();

    // Takes the structure's sites (grouped by element) and whether any atom is selected, and shows the radii
    // and the centre choice of the last OK (the selection's centre only when there is a selection).
    void Load(const StructureRec* structure);

    CNumberField<float>& InnerEdit() { return inner_; }
    CNumberField<float>& OuterEdit() { return outer_; }
    bool HasSelection() const { return hasSelection_; }
    bool CentreOnSite() const { return centreOnSite_; }
    void SetCentreOnSite(bool on) { centreOnSite_ = on || !hasSelection_; }

    // Group mode lists the elements, and the sites of the chosen element; flat mode lists every site.
    bool Grouped() const { return grouped_; }
    void SetGrouped(bool grouped);
    const std::vector<ElementGroup>& Groups() const { return groups_; }
    int ElementCount() const;
    QString ElementText(int row) const;
    // -1: no element chosen (no site listed).
    void ChooseElement(int row);
    int SiteCount() const;
    QString SiteText(int row) const;
    // -1: no site chosen.
    void ChooseSite(int row);
    int ChosenSite() const;

    // OK is offered for the selection's centre, or once a site is chosen.
    bool CanApply() const { return !centreOnSite_ || ChosenSite() >= 0; }
    // OK's check while the dialog is open: typed radii are numbers within range (the fields report anything else).
    bool Validate();
    // Once the dialog has closed: a centre on a site with no site chosen is reported and changes nothing;
    // otherwise keeps the radii and the centre choice, then makes the cluster in the window's structure.
    void Apply(CDialogHost& host) const;

private:
    void FillGroups();
    std::vector<int> SitesByLabel(std::vector<int> sites) const;
    const ElementGroup* Current() const;

    const StructureRec* structure_ = nullptr;
    CNumberField<float> inner_;
    CNumberField<float> outer_;
    bool hasSelection_ = false;
    bool centreOnSite_ = false;
    bool grouped_ = true;
    std::vector<ElementGroup> groups_;
    int current_ = -1; // the group listed in the site list
    int site_ = -1; // the chosen row of the site list
};
