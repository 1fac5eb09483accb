/*
 * Shows the lattice plane and runs the drag that shifts or turns it. The constructor hands the
 * press, move and release handlers to the shared tools object. The press fixes the mode and the
 * allowed region for the whole drag, each move applies one pointer step to the structure, and the
 * release marks the document if a shift took place. The members set at the press carry this state
 * between the calls, so the press has to come first.
 */
#include "window/plane_tool.h"

#include "core/exception.h"
#include "core/matrix3x3.h"
#include "core/vector3.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "render/lattice_plane.h"
#include "render/render_state.h"
#include "ui/tool_code.h"
#include "window/imaging_pane_host.h"
#include "window/selection_tools_host.h"

#include <algorithm>

bool gFastPlaneDragging = true;

namespace {

constexpr uint32_t kPlaneToolCode = ToolCode("plan");
constexpr float kThinnestRegion = 2.0f; // Angstrom: a thinner region of atoms gives way to the plot range
constexpr float kBoundsInset = 0.01f; // fractional

} // namespace

CPlaneTool::CPlaneTool(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost)
    : tools_(tools)
    , host_(host)
    , selectionHost_(selectionHost)
{
    // The lambdas hold `this`, so the tool must stay alive for as long as tools_ can call them.
    tools_.SetToolHandlers(kPlaneToolCode,
        {[this] { PlaneToolDown(); },
            [this] {
                if (tools_.IsToolActive() && tools_.IsButtonDown())
                    PlaneToolMove();
            },
            [this] {
                if (tools_.IsToolActive())
                    PlaneToolUp();
            },
            kCursorPlane});
    tools_.AddEndDragHandler([this] { ResetToolState(); });
}

void CPlaneTool::ResetToolState()
{
    rotatePlane_ = moved_ = false;
    std::fill(bounds_, bounds_ + 6, 0.0f);
    lastStep_[0] = lastStep_[1] = 0;
}

void CPlaneTool::ShowLatticePlane()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    // A plane already on show is not set from its indices again here.
    if (!structure->showLatticePlane) {
        structure->showLatticePlane = 1;
        try {
            SetLatticePlaneFromIndices(structure);
        } catch (CQNException& e) {
            // Indices without a normal were reset to (0 0 1); the plane of those is shown.
            selectionHost_.Report(e);
            SetLatticePlaneFromIndices(structure);
        }
    }
    host_.ModelChangeRedraw();
}

void CPlaneTool::PlaneToolDown()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    host_.ClearStatusSubtitle();
    lastStep_[0] = lastStep_[1] = 0;
    moved_ = false;
    // Alt is read once, at the press, so pressing or releasing it during the drag does not change
    // the mode.
    rotatePlane_ = host_.IsKeyHeld(kVkMenu);
    float* low = bounds_;
    float* high = bounds_ + 3;
    GetVisibleAtomBounds(structure, low, high);
    const float edges[3] = {structure->a, structure->b, structure->c};
    for (int k = 0; k < 3; ++k) {
        // The fractional extent times the cell edge gives a length: atoms from 0.4 to 0.6 on an
        // edge of 4 span 0.8, below 2, so a plot range of 0 to 1 is taken and the inset makes it
        // 0.01 to 0.99.
        if ((high[k] - low[k]) * edges[k] < kThinnestRegion) {
            low[k] = structure->range[2 * k];
            high[k] = structure->range[2 * k + 1];
        }
        low[k] += kBoundsInset;
        high[k] -= kBoundsInset;
    }
    CurrentRenderState().trackingUserAction = true;
    tools_.SetToolActive();
    tools_.SetDragPersists();
    host_.CaptureMouse();
    host_.BlitBuffer();
}

void CPlaneTool::PlaneToolMove()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure || !(structure->plotScale > 0))
        return;
    if (rotatePlane_) {
        tools_.RotateByDrag(kPlaneToolCode); // its steps mark the document and tell the other windows
        return;
    }
    const PanePoint current = tools_.Current(), previous = tools_.Previous();
    const float s = structure->plotScale;
    // Dividing by the plot scale turns pixels into model lengths; y is subtracted the other way
    // round because pane y grows downwards.
    lastStep_[0] = float(current.x - previous.x) / s;
    lastStep_[1] = float(previous.y - current.y) / s;
    const float* n = structure->latticePlane.normalView;
    // Only the part of the step along the normal counts. At scale 20, 10 pixels to the right are
    // 0.5, and a normal with x 0.6 gives d = 0.3; a drag across the normal gives 0 and moves
    // nothing.
    const float d = lastStep_[0] * n[0] + lastStep_[1] * n[1];
    const int count = std::clamp<int>(structure->numPlaneVertices, 0, 6);
    if (d == 0 || count < 1)
        return;
    Vector3 centroid;
    for (int v = 0; v < count; ++v) {
        const float* at = structure->latticePlane.vertices[v].view;
        centroid += Vector3(at[0], at[1], at[2]);
    }
    const Vector3 normal(n[0], n[1], n[2]);
    // The centre is tested where the step would put it, before the structure is changed, so a
    // refused step leaves the plane untouched.
    centroid = centroid / float(count) + normal * d;
    Matrix3x3 inverse;
    try {
        Invert3x3Checked(OrientationOf(structure), inverse);
    } catch (CQNException& e) {
        selectionHost_.Report(e);
        return;
    }
    const Vector3 f = inverse * centroid;
    const float fract[3] = {f.x, f.y, f.z};
    for (int k = 0; k < 3; ++k)
        if (!(bounds_[k] < fract[k] && fract[k] < bounds_[3 + k]))
            return; // the plane would leave the atoms: it stays where it was
    const float* oldPivot = structure->planePivot;
    // The pivot takes the same shift as the tested centre.
    const Vector3 pivot = Vector3(oldPivot[0], oldPivot[1], oldPivot[2]) + normal * d;
    const float point[3] = {pivot.x, pivot.y, pivot.z};
    MoveLatticePlaneThrough(structure, point);
    BuildLatticePlanePolygon(structure);
    moved_ = true;
    // The structure already holds the new plane here; the fast way only puts off drawing the model
    // until PlaneToolUp.
    if (gFastPlaneDragging) {
        Gdiplus::Graphics* overlay = selectionHost_.BeginOverlay();
        DrawLatticePlaneOutline(host_.GetViewRect(), overlay, structure);
        selectionHost_.ShowOverlay();
    } else {
        host_.RedrawPane(true, true);
    }
}

void CPlaneTool::PlaneToolUp()
{
    // Copied before EndDrag, because the end-drag handler set in the constructor clears moved_.
    const bool moved = moved_;
    CurrentRenderState().trackingUserAction = false;
    tools_.EndDrag(true);
    if (gFastPlaneDragging)
        host_.RedrawPane(true, true);
    if (!moved)
        return;
    // The plane's place is saved with the document: a plane moved along its normal but left unmarked would be lost
    // without a question when the window closes.
    host_.MarkModified();
    host_.BroadcastDocWndModified();
}
