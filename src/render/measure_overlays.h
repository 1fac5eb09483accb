#pragma once

// The feedback the structure window's mouse tools draw over the picture: the atom or polyhedron under the
// pointer, measuring lines with their values, angle arcs, torsion values and small markers. Everything is drawn
// in the picture's pixels from the atoms' positions of the last frame plus `offset`, the picture's corner in the
// target (0, 0 on the imaging pane's overlay, which starts at the picture's corner, as picking does). Nothing
// here changes the structure.
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"

#include <QString>

// A colour with full alpha made half transparent; others as they are.
Gdiplus::ARGB TranslucentColour(Gdiplus::ARGB colour);

// A line on a halo of the background colour, dotted when `dashed`.
void DrawMeasureLine(
    Gdiplus::Graphics* graphics, const StructureRec* structure, bool dashed, int x1, int y1, int x2, int y2);
void DrawAtomPairLine(Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int a,
    int b, bool dashed);

void DrawCrossMarker(Gdiplus::Graphics* graphics, int x, int y, Gdiplus::ARGB colour);
// A 10 x 10 outline, half-transparent white on black (the colour given) and half-transparent black otherwise.
void DrawSquareMarker(Gdiplus::Graphics* graphics, int x, int y, Gdiplus::ARGB colour);
void FillSquareMarker(Gdiplus::Graphics* graphics, int x, int y, Gdiplus::ARGB colour);

// The highlight of the atom under the pointer on the window's overlay (null while the pane is not ready: then
// nothing): a marker disc, or in the polyhedral model the atom's polyhedron when the atom is drawn only as that.
void DrawAtomHighlight(
    Gdiplus::Graphics* overlay, const StructureRec* structure, const Gdiplus::Point& offset, int atom);
void DrawAtomInHighlightColour(
    Gdiplus::Graphics* graphics, const StructureRec* structure, int atom, int halfSize, bool showElement);
// The faces of the centre atom's polyhedron in translucent yellow, with the centre's element below it.
void DrawPolyhedronHighlight(Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset,
    int centre, bool showElement);

// Dotted lines with their lengths to the visible atoms bonded to the atom (only above 40 pixels per Angstrom,
// where there is room for them).
void DrawBondDistances(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int atom);
void DrawBondDistance(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int atom, int bonded);

// A length (Angstrom) written along the line between two points or atoms, set off to one side by the text's
// size plus `extraOffset` pixels; nanometres unless the ruler shows Angstrom.
// The text of such a length: "%.3f Å" with the ruler in Angstrom, else "%.4f nm".
QString MeasureValueText(const StructureRec* structure, float value);
void DrawMeasureLabel(Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int a,
    int b, float value, float extraOffset);
void DrawLabelBox(const StructureRec* structure, Gdiplus::Graphics* graphics, float value, float extraOffset, int x1,
    int y1, int x2, int y2);
// The perpendicular from a point (view coordinates) to the lattice plane as the viewer sees it: the dotted measure
// line to the foot of the perpendicular and a label box with the distance's magnitude.
void DrawPointToPlaneDistance(Gdiplus::Graphics* graphics, const StructureRec* structure, const float point[3]);
// A bond's length with its standard uncertainty in brackets after it, "1.946 Å (0.003 Å)", in the ruler's units;
// the length alone when the uncertainty is 0 (a structure without coordinate uncertainties).
QString DistanceSUText(const StructureRec* structure, float distance, float su);
// That text written along the line between two atoms as DrawMeasureLabel writes a length.
void DrawDistanceSU(Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int a,
    int b, float distance, float su);

// An angle's arms, arc and value at the vertex.
void DrawAngle(Gdiplus::Graphics* graphics, const StructureRec* structure, int atom1, int vertex, int atom3,
    float value, bool dashed);
void DrawAngleArc(Gdiplus::Graphics* graphics, const StructureRec* structure, bool dashed, float value,
    const Gdiplus::PointF& end1, const Gdiplus::PointF& vertex, const Gdiplus::PointF& end2);

// A torsion angle (degrees) written at the middle of its four atoms.
void DrawTorsionLabel(const StructureRec* structure, Gdiplus::Graphics* graphics, const int atoms[4], float angle);
