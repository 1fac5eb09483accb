#pragma once

// The add/delete-bond tool of the imaging pane: a click on one atom and then on another bonds them, or takes the
// bond away when they were bonded. A bond drawn in a molecule (or with Shift) also widens the bond rule
// of the two elements, so that it survives the next bond search.
#include "platform_ui/gdiplus/gdiplus.h"
#include "window/imaging_pane_tools.h"

class CImagingPaneHost;
class CSelectionToolsHost;
struct StructureRec;

class CAddBondTool {
public:
    CAddBondTool(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost);
    CAddBondTool(const CAddBondTool&) = delete;
    CAddBondTool& operator=(const CAddBondTool&) = delete;

    void AddBondToolDown();
    void ResetToolState();

    int ClickCount() const { return clickCount_; }

private:
    // Bonds the two atoms and, when asked, fits the bond rules (and with Shift the bonds and the sites'
    // coordination numbers) to the new bond.
    void Bond(StructureRec* structure, bool shift);
    void MarkAtom(Gdiplus::Graphics* overlay, const StructureRec* structure, int atom, int radius);

    CImagingPaneTools& tools_;
    CImagingPaneHost& host_;
    CSelectionToolsHost& selectionHost_;

    int clickCount_ = 0;
    int atoms_[2] = {-1, -1};
    int radii_[2] = {};
};
