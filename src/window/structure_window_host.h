#pragma once

// What the model and the renderer ask of the window that shows a structure, answered by the structure windows:
// which window shows it, the size of its view, its redraws and whether it prints or exports.
#include "model/model_view_host.h"
#include "render/render_window_host.h"

class CGraphicsWnd;

class CStructureWindowHost : public CModelViewHost, public CRenderWindowHost {
public:
    // The structure window whose GUID the structure carries (FindGraphicsWnd); null when none.
    static CGraphicsWnd* FindWindow(const StructureRec* structure);

    LPARAM WindowOf(StructureRec* structure) override;
    QString FrameTitle(StructureRec* structure) override;
    // FindGraphicsWndForStructure: the record must be the one a window's document holds.
    bool HasWindow(StructureRec* structure) override;
    // The user is asked (unless the preference says not to) and the crystal goes to P 1 on "Discard".
    bool DiscardSymmetry(StructureRec* structure) override;
    bool GetImageSize(StructureRec* structure, int& width, int& height) override;
    void RedrawWindow(StructureRec* structure) override;
    void ScaleChanged(StructureRec* structure) override;
    void RequestAutoScale(StructureRec* structure) override;
    void PlaceLatticePlane(StructureRec* structure) override;
    int AtomSpriteWidth(const StructureRec* structure, int sphere) override;
    int CloudSpriteWidth(const StructureRec* structure, int sphere) override;

    const CRenderView* ViewShowing(const StructureRec* structure) override;
};

// Structure windows from now on: the document template's frames, the model's and the renderer's window host, and
// the lookups that find the structure of a window and of the active window.
void InstallStructureWindows();
