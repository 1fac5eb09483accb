#pragma once

// The appearance commands of the selected atoms (colour, atom style, labels, and the reset of the per-atom
// looks), and the edits of the atom types that palettes and the site browser send (pane_appearance_atom_types.cpp).
#include "core/element_table.h"
#include "platform/messages/message_types.h"
#include "window/pane_command_group.h"

#include <optional>
#include <vector>

class CPaneAppearanceCommands : public CPaneCommandTable<CPaneAppearanceCommands> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    void OnSetSelectionColour();
    // `style` is an atom style (QNTypes::AtomStyle).
    void OnSetSelectionStyle(int style);
    void OnResetAtomAppearance();
    void OnToggleSelectionLabels();
    void OnLabelSelectedAtoms();

    // Colour or radius of the atom types of an element, or of one site's type (found, added or shared, with
    // equal types merged afterwards).
    void ChangeSphereAppearance(
        bool byElement, uint16_t element, int site, std::optional<uint32_t> argb, std::optional<float> radius);
    // wParam: element code (0 any, low word), label flag (high word); lParam: a site, or -1.
    void OnShowHideLabel(WPARAM wParam, LPARAM lParam);
    // The colour and label generators and the resets of the atom types, each after the user agreed to its
    // question (greyscale asks nothing); "ElementTable" sets the types of the listed elements.
    void OnDoGenSiteColors();
    void OnDoGenElementColours();
    void OnDoGenCoordColours();
    void OnDoConvertColoursToGreyscale();
    void OnDoGenSiteLabels();
    void OnDoSetSitesByElement();
    void OnDoSetSitesToDefault();
    void OnElementTable(const std::vector<ElementDataRec>& table);
    // The generators and resets of the atom types; false for any other message.
    bool OnAtomTypesMessage(uint32_t message);

private:
    // One of the style commands kStyle1-kStyle18.
    void OnStyleCommand(uint32_t id);
    void UpdateLabels(CCmdUI& cmdUI);
};
