#pragma once

// The plot range (the box of fractional coordinates whose atoms are shown), the plot scale (pixels per
// Angstrom), the size of the shown structure (`maxDim`) and the plot centre.
#include "core/core_exceptions.h"
#include "model/structure_rec.h"

// A plot range or cell repeats that would make more atoms (or cell-outline points) than this are refused.
constexpr long long kMaxGeneratedAtoms = 10000000;

QN_DECLARE_EXCEPTION(CQNXPlotRangeTooLarge, CQNXGraphicsWnd, 23290);

// Throws CQNXPlotRangeTooLarge when a x b x c repeats of the structure's unit cell exceed the limit.
void CheckGeneratedAtomCount(const StructureRec* structure, long long a, long long b, long long c);
void CheckCellOutlineSize(long long points);

// Per axis: a reversed range gets a width of 0.1; the range moves by whole cells so that its minimum lies in
// [0, 1) (a negative integer minimum ends at 1).
void NormalisePlotRange(StructureRec* structure);

// Stores and normalises the range, regenerates atoms when it covers more cells than before (keeping the
// selection and visibility of atoms that stay), shows the atoms inside it, finds their bonds and measures the
// structure. False when no atom is left. Throws CQNXPlotRangeTooLarge for a range that would make too many
// atoms; the structure is then unchanged.
bool SetPlotRange(StructureRec* structure, float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);

// The plot-range dialog's entry: range, polyhedra (keeping the sites' polyhedron styles) and fit.
bool ChangePlotRange(StructureRec* structure, bool rescale, float xmin, float xmax, float ymin, float ymax, float zmin,
    float zmax, bool notify);

// Atoms inside the range (inclusive) get their view position and are visible when their site is; all others
// are hidden. Returns the number of visible atoms.
int CountAtomsInPlotRange(StructureRec* structure);

// How many atoms the box from `low` to `high` would show; the structure is not changed.
int CountAtomsInRange(const StructureRec* structure, const float low[3], const float high[3]);

// Fits the structure: measures it, and with `recentre` takes its centre and size, with `rescale` fits the scale
// to the view. Nothing before the first plot. Returns whether anything changed.
bool AutoScaleStructure(StructureRec* structure, bool recentre, bool rescale, bool notify);

// The largest label size the scale gives the labels.
constexpr float kMaxLabelSize = 128;

// The labels' size for a new scale: the size they had at the scale they were last set at, times the new scale over
// that scale, clamped to 1..kMaxLabelSize; a size set since the last change of scale is taken as set at `oldScale`.
void ScaleLabelsWithPlot(StructureRec* structure, float oldScale, float newScale);

// Returns whether the scale changed; label sizes follow it when they scale automatically or when forced.
bool SetPlotScale(StructureRec* structure, bool forceLabelScale, float scale, bool notify);

// The mean view position of the drawn atoms (or of the cell outline) and twice the largest distance of an
// atom's edge, a cell point or a vector tip from it; at least 1.
void MeasureStructureExtent(StructureRec* structure, float centre[3], float& maxDim);

// The smallest and largest fractional coordinates of the visible atoms of visible sites.
void GetVisibleAtomBounds(const StructureRec* structure, float low[3], float high[3]);

// How far the drawn model reaches from the plot centre across and down the view (Angstrom): atoms with their drawn
// radii, the shown cell outline, vector tips.
void MeasureDrawnHalfExtents(const StructureRec* structure, float& halfWidth, float& halfHeight);

// Keeps the structure's size relative to the view's diagonal when the view changes from the old size, within what
// keeps a model that was wholly in view wholly in view.
bool RescaleToViewSize(StructureRec* structure, int oldWidth, int oldHeight);

// The scale at which `maxDim` fills the shorter side of the view (half the width in side-by-side stereo).
bool FitPlotScaleToView(StructureRec* structure, bool notify);

// Shows the atoms between the inner and outer radius (Angstrom) of the centre (fractional; moved by whole cells
// into the normalised range), hiding the cell; the window is asked to fit when any atom remains.
void DefineCluster(StructureRec* structure, float centre[3], float innerRadius, float outerRadius);
