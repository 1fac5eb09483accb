#pragma once

// What the renderer asks of the structure window that shows a structure. The window installs an implementation;
// until it does (and in tests) no window prints or exports.
struct StructureRec;

class CRenderWindowHost {
public:
    virtual ~CRenderWindowHost();
    // The window showing the structure is exporting a picture or movie, or its pane is printing or previewing:
    // the picture goes straight to the target instead of through the renderer's caches.
    virtual bool IsPrintingOrExporting(const StructureRec* structure);
};

// The installed host, or the built-in one; never null.
CRenderWindowHost& RenderWindowHost();
// Not owned; null restores the built-in host.
void SetRenderWindowHost(CRenderWindowHost* host);
