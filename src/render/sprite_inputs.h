#pragma once

// What a structure's atom sprites were shaded for. Each sphere's cache keeps it beside the sprites, so that a
// paint shades them again only when something they depend on has changed, or a sphere's cache was dropped, and
// never merely because a frame is painted: stippled atoms and clouds keep their dots while the model turns.
#include "model/structure_rec.h"

// Records that the structure's sprites are now shaded for what it is.
void MarkAtomSpritesShaded(StructureRec* structure);

// Whether the sprites were shaded for what the structure is now: its model, scale and resolution, display
// settings, atom types and which types visible atoms draw; not the turn, so a turning model keeps its sprites.
// False when any sphere's cache was dropped since; true for a structure without atom types.
bool AtomSpritesCurrent(const StructureRec* structure);
