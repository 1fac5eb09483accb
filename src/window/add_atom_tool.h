#pragma once

// The add-atom tool of the imaging pane: a click puts an atom of the atom picker's element where the user clicked,
// a new site in a crystal or a new atom in a molecule, and starts a molecule in an empty window. In a molecule a
// click on an atom takes that atom as the last one, and Shift bonds the last atom to the clicked or new one, so
// that Shift-clicks draw a chain.
#include "core/element.h"
#include "core/qn_rect.h"
#include "window/imaging_pane_tools.h"

class CImagingPaneHost;
class CSelectionToolsHost;
struct StructureRec;

// The view position (Angstrom) of a pane point: in the plane just in front of the model.
void ViewPointOfPanePoint(const StructureRec* structure, const CQNRect& view, PanePoint point, float out[3]);

class CAddAtomTool {
public:
    CAddAtomTool(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost);
    CAddAtomTool(const CAddAtomTool&) = delete;
    CAddAtomTool& operator=(const CAddAtomTool&) = delete;

    void AddAtomToolDown();
    void AddSiteAtPoint(QNTypes::CQNElement element, PanePoint point);
    void AddMoleculeAtomAtPoint(QNTypes::CQNElement element, PanePoint point);

    int LastAtom() const { return lastAtom_; }

private:
    // The atom of the last element at the last position, -1 when there is none.
    int FindLastAtom(const StructureRec* structure) const;
    void SetLastAtom(const StructureRec* structure, int atom);

    CImagingPaneTools& tools_;
    CImagingPaneHost& host_;
    CSelectionToolsHost& selectionHost_;

    // The last atom put down or clicked: kept across clicks (EndDrag does not reset it).
    QNTypes::CQNElement lastElement_;
    float lastPosition_[3] = {};
    int lastAtom_ = -1;
};
