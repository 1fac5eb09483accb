#pragma once

class CGraphicsWnd;
struct StructureRec;

// The structure a dialog opened from `window` works on: the window's own, else the default model settings.
StructureRec* WindowStructure(const CGraphicsWnd* window);
