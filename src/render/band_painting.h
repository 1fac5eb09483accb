#pragma once

// A frame painted in horizontal bands of rows side by side on all cores. Every band walks the whole drawing,
// clipped to exactly its own rows, through a graphics, a bitmap over the frame's pixels and a render context of
// its own, so that the bands share no painter and no scratch table. A band draws every shape that touches its
// rows and each pixel is written only by the band that owns its row: the frame comes out pixel for pixel as when
// painted in one piece, as long as the drawing writes only through the graphics it is handed and reads no pixel
// outside the rows being drawn.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform_ui/gdiplus/gdiplus.h"

// The number of bands the render context current on this thread asks for (RenderPathsRec::frameBands), with 0
// taken as LUMENIC_PAINT_BANDS when that names a count, else as the number of hardware threads.
int FrameBandCount();

// Calls `draw` once for each of `bands` bands of the graphics' clipped rows, the first on the calling thread and
// the others on worker threads kept for the program's run, and returns when all are done; an exception of a band
// passes to the caller once every band has ended. The bands' render contexts start from the caller's state and
// drawing paths and report no progress except on the calling thread; every band draws at the resolution the
// calling thread draws at when the frame starts (drawing_resolution.h). With one band, a graphics that does not
// draw into a bitmap, or while another banded paint runs, `draw` is called once with `graphics` itself.
// `rowWork`, when given, is how much drawing each row of the bitmap takes (by device row, rows past its end take
// none): the bands are cut where they share it evenly, rather than into equal heights.
void PaintInBands(Gdiplus::Graphics* graphics, int bands, const std::function<void(Gdiplus::Graphics*)>& draw,
    const std::vector<float>* rowWork = nullptr);

// The visible clip bounds of the picture `graphics` draws, in world units: those of the whole frame while a band of
// it is painted.
Gdiplus::RectF FrameVisibleBounds(Gdiplus::Graphics* graphics);

// How many pieces work over `records` records is worth cutting into for the band workers: one for a few thousand,
// which take less time than waking the threads, else one per band.
int WorkerPiecesFor(int64_t records);

// The first and the end of piece `piece` of `pieces` near-equal pieces of [0, count).
std::pair<int, int> PieceOfRange(int count, int piece, int pieces);

// Runs task(i) for every i in [0, count) on the band painting's worker threads, the first on the calling thread,
// and returns when all are done, for the preparation of a banded frame; while another banded paint runs, the
// tasks run one after another on the calling thread. Every task runs with the caller's render context and
// resolution current: the tasks share them, so each writes only its own part of the context's tables.
void RunOnBandWorkers(int count, const std::function<void(int)>& task);
