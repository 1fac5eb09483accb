#pragma once

// Atom vectors: arrows from an atom along lattice components [U V W], drawn as a shaft cylinder with a shaded
// cone for a head; a vector through the atom also has a tail on the other side. The parts of a vector behind
// its atom are drawn before the atom and the parts in front after it. The cone heads of the axes triad are made
// the same way.
#include "core/colour.h"
#include "core/vector3.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"

// Which of an atom's vector parts a call draws.
enum VectorSide : int { kVectorsBehind = 0, kVectorsInFront = 1 };

// Styles of VectorRec::style (QNTypes::AtomVectorStyle).
constexpr int32_t kVectorFromAtom = 1;
constexpr int32_t kVectorThroughAtom = 2;

// The vectors of one atom on the given side of it. Drawing writes nothing of the structure: the bands of a frame
// draw side by side, and a vector that crosses a band edge is drawn by two of them.
void DrawAtomVectors(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, VectorSide side);
// Clears the vector flag of every atom that no vector starts at any more. Called once before a frame is painted,
// on the painting thread, so that the bands that then draw side by side only read the flags.
void SettleVectorFlags(StructureRec* structure);
// Stores every vector's tip, pixel tip and arrowhead size as the frame about to be painted draws them, for
// picking and selection to read afterwards. Called once before a frame is painted, on the painting thread.
void SettleVectorTips(StructureRec* structure);

// One vector's arrow (shaft and head); hands over to the perspective form when the structure uses perspective.
void DrawVectorArrow(Gdiplus::Graphics* graphics, StructureRec* structure, int vector);
void DrawVectorArrowPerspective(Gdiplus::Graphics* graphics, StructureRec* structure, int vector);
// The tail of a vector through its atom; nothing for other styles.
void DrawCentredVectorTail(Gdiplus::Graphics* graphics, StructureRec* structure, int vector);

// A cone head for the axes triad from a fractional origin along a fractional direction, its tip at
// origin + direction; no shaft.
void DrawAxisArrow(Gdiplus::Graphics* graphics, StructureRec* structure, const float origin[3],
    const float direction[3], float headRadius, float headLength, QNGraphics::CColor colour);

// Points round a cone head of radius `headRadius` Angstrom at plot scale `scale`: from the bond sampling of
// its circumference, even, 4 to 200.
int ConeRingSize(float headRadius, float scale);

// The ring of a cone head and its faces. Face i joins ring point i, ConeFaceNext(i, n) and the tip, so the
// faces close the ring on point 0.
constexpr int kMaxConeRing = 200;
int ConeFaceNext(int i, int n);
