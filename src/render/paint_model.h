#pragma once

// One picture of a structure into its view's main image buffer: background, cell outline, depth sort,
// projection, the model in its style, the cell edges, the axes triad and the annotations; the picture is then
// handed to ComposeStereoImage. Called by the render driver.
class CRenderView;

void PaintModel(CRenderView* view, int paintMode, bool transparent);

// Whether the structure has anything bonds or vectors draw: atom vectors, or a bond specification and a site
// with a coordination number above 0.
struct StructureRec;
bool HasBondsOrVectors(const StructureRec* structure);
