#pragma once

// The structure a dialog or palette acts on. The structure windows install the lookup from a window to the
// structure it shows; the model only asks it.
class QObject;
struct StructureRec;

// The structure of the usable structure window that contains `window`, or null when there is none (or it is
// closing, or its document's model is unusable).
using StructureForWindowResolver = StructureRec* (*)(QObject* window);
void SetStructureForWindowResolver(StructureForWindowResolver resolver);
// The window's own structure, else the default model settings record.
StructureRec* GetCurrentStructure(QObject* window);
