#pragma once

// What the polyhedron generation dialog asks, without widgets: the element and site label of the pseudo-atom
// placed at the centre of the selected atoms, how it is bonded to them, and whether the symmetry-related copies
// of its site are shown. The answers are kept for the program's run, so that the next opening offers them again,
// except the bond option, which every opening starts at bonds by specification.
#include "model/polyhedron_request.h"
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <cstdint>

class CDialogHost;
struct StructureRec;

class CGenPolyhedronModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kMakePolyhedron;
    static constexpr uint32_t kTemplateId = 5687;
    static constexpr int kElementEdit = 3702;
    static constexpr int kLabelEdit = 3706;
    static constexpr int kShowSymmetryCheck = 3705;
    static constexpr int kBondsBySpecification = 3700;
    static constexpr int kBondsToEquivalents = 3701;
    static constexpr int kBondsToSelection = 3704;
    static constexpr int kNoBonds = 3703;
    // The radios in the order the dialog shows them.
    static constexpr std::array<int, 4> kBondOptions
        = {kBondsToEquivalents, kBondsToSelection, kNoBonds, kBondsBySpecification};

    // Offers the kept settings.
    CGenPolyhedronModel();
    // Offers an element and, when given, a label in place of the kept ones (an atom already at the centre).
    CGenPolyhedronModel(QNTypes::CQNElement element, const QString& label);

    // The settings of the program's run as they stand; ResetSettings brings back those of its start.
    static const PolyhedronRequest& Settings();
    static void ResetSettings();

    // A molecule has no symmetry-related sites: the check is cleared and off, and so is the radio for them.
    void Load(const StructureRec* structure);

    QString ElementText() const { return elementText_; }
    void SetElementText(const QString& text) { elementText_ = text; }
    QString LabelText() const { return labelText_; }
    void SetLabelText(const QString& text) { labelText_ = text; }
    int BondOption() const { return bondOption_; }
    void SetBondOption(int option) { bondOption_ = option; }
    bool ShowSymmetryRelated() const { return showSymmetryRelated_; }
    void SetShowSymmetryRelated(bool on) { showSymmetryRelated_ = on; }
    bool IsCrystal() const { return crystal_; }
    static QString ToolTipText(int control);

    // OK: the answers become the kept settings (an element text that is no symbol gives "??"; the label keeps its
    // first six non-blank characters). Returns them as the request to post.
    PolyhedronRequest Accept();
    // Asks the window's imaging pane to build the polyhedron.
    static void Apply(CDialogHost& host, const PolyhedronRequest& request);

private:
    QString elementText_;
    QString labelText_;
    int bondOption_ = kBondsBySpecification;
    bool showSymmetryRelated_ = true;
    bool crystal_ = true;
};
