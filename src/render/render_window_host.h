#pragma once

// What the renderer asks of the structure window that shows a structure. The window installs an implementation;
// until it does (and in tests) no structure is shown in a window.
class CRenderView;
struct StructureRec;

class CRenderWindowHost {
public:
    virtual ~CRenderWindowHost();
    // The window showing the structure, null when none does.
    virtual const CRenderView* ViewShowing(const StructureRec* structure);
};

// The installed host, or the built-in one; never null.
CRenderWindowHost& RenderWindowHost();
// Not owned; null restores the built-in host.
void SetRenderWindowHost(CRenderWindowHost* host);
