#pragma once

class CGraphicsWnd;
struct StructureRec;

// The structure window whose GUID the structure carries; null for a structure without one (a copy, a record that
// was reset) and when the window with that GUID is not a structure window or is closing.
CGraphicsWnd* FindGraphicsWnd(const StructureRec* structure);
