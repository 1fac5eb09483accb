#pragma once

// What the model asks of the windows and the renderer that sit above it. The structure window and the renderer
// are built on top of the model and install an implementation here; until they do (and in tests), the built-in
// answers describe a structure that no window shows and that has never been drawn.
#include "platform/messages/message_types.h"

#include <QString>

#include <cstdint>

class CQNException;
struct StructureRec;

class CModelViewHost {
public:
    virtual ~CModelViewHost();

    // The structure window that shows the structure, as a message parameter; 0 when none does.
    virtual LPARAM WindowOf(StructureRec* structure);
    // Whether a structure window's document holds the structure itself.
    virtual bool HasWindow(StructureRec* structure);
    // The title of the structure window that shows the structure, with which log lines name it; empty when no
    // window shows it.
    virtual QString FrameTitle(StructureRec* structure);
    // The size in pixels of the image rectangle of the window's graphics pane; false without a window.
    virtual bool GetImageSize(StructureRec* structure, int& width, int& height);
    // Asks the user whether the structure may lose its symmetry and converts it to P 1 when allowed; false
    // when the user declines or the conversion fails.
    virtual bool DiscardSymmetry(StructureRec* structure);
    // Shows an exception to the user once (the alert); the model goes on afterwards. Without a window host the
    // exception goes through its own ReportException.
    virtual void Report(CQNException& exception);
    // The window showing the structure changed and must be drawn again (document marked modified, pane
    // invalidated, ruler scale updated, full replot). Nothing without a window.
    virtual void RedrawWindow(StructureRec* structure);
    // The plot scale changed: the window showing the structure gets "ChangeScale".
    virtual void ScaleChanged(StructureRec* structure);
    // The structure window is asked to fit the structure ("AutoScale").
    virtual void RequestAutoScale(StructureRec* structure);
    // The lattice plane is placed again from its indices (after the plot range changed); nothing without the
    // renderer that owns the plane's geometry.
    virtual void PlaceLatticePlane(StructureRec* structure);

    // Widths in pixels of the renderer's cached sprite of an atom sphere and of its cloud; 0 while the sphere
    // has no such sprite.
    virtual int AtomSpriteWidth(const StructureRec* structure, int sphere);
    virtual int CloudSpriteWidth(const StructureRec* structure, int sphere);
};

// The installed host, or a built-in one that answers as described above; never null.
CModelViewHost& ModelViewHost();
// Not owned; null restores the built-in host.
void SetModelViewHost(CModelViewHost* host);

// The host of a program without windows (a tool, a benchmark, a test) that draws into a picture of a fixed size:
// it answers that size for every structure and is installed while it lives.
class CFixedSizeViewHost : public CModelViewHost {
public:
    CFixedSizeViewHost(int width, int height);
    ~CFixedSizeViewHost() override;
    CFixedSizeViewHost(const CFixedSizeViewHost&) = delete;
    CFixedSizeViewHost& operator=(const CFixedSizeViewHost&) = delete;
    bool GetImageSize(StructureRec* structure, int& width, int& height) override;

private:
    int width_;
    int height_;
};
