#pragma once

// Short texts beside atoms (site label, element, number, height or fractional coordinates), placed at a fixed
// compass position or automatically in the widest gap between the atom's bonds, and the letters O, A, B and C
// at the corners of the unit-cell outline.
#include <QString>
#include <array>

#include "core/qn_rect.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"

// One-degree bins around an atom, clockwise from straight up: 1 free, 0 covered by a bond.
using LabelBins = std::array<uint8_t, 360>;

void AtomLabelText(const StructureRec* structure, int atom, QString& text);
// Where one atom's label goes: its text, the rectangle it is drawn in and the text flags (centred, near or far
// alignment). The label lies just outside the drawn atom in the direction of its fixed or automatic position, on
// the atom itself for position 2; each label keeps its own atom's distance, so labels of atoms seen one behind
// another may overlap.
bool AtomLabelRect(
    Gdiplus::Graphics* graphics, StructureRec* structure, int atom, QString& text, CQNRect& rect, uint32_t& flags);
// Whether some atom of the structure shows its label.
bool AnyAtomLabelShown(const StructureRec* structure);
// Draws one atom's label in `colour`, depth-cued at `depth`.
void DrawAtomLabel(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, Gdiplus::ARGB colour, float depth);

// Degrees clockwise from up (0 above, 90 right, 180 below, 270 left) of a fixed label position.
void LabelPositionAngle(int position, float& angle);
// The automatic direction, also kept in the atom's labelAngle; `angle` is left alone for an atom without bonds.
void AutoLabelAngle(StructureRec* structure, int atom, float& angle);
// The widest run of free bins (start and end bins, the end possibly below the start when it wraps); false when
// the bins are all alike.
bool WidestFreeSector(const LabelBins& bins, int& start, int& end);
// The run of equal bins holding the angle.
bool SectorAround(const LabelBins& bins, int angle, int& start, int& end);
// Whether the angle lies in the circular range start..end.
bool AngleInSector(int angle, int start, int end);

void CellCornerLetter(const StructureRec* structure, int cellPoint, QString& letter);
void DrawCellCornerLabel(
    Gdiplus::Graphics* graphics, const StructureRec* structure, int cellPoint, Gdiplus::ARGB colour, float opacity);
