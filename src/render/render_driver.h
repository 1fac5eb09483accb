#pragma once

// The entry of the renderer: decides whether a view's picture must be painted again or only copied, paints one
// picture or a stereo pair, merges the eyes of a red/blue pair, times the paint and announces the result with
// "CrystalReplotted" and "FrameRendered". UI thread only; one render at a time in the process.
#include "core/qn_rect.h"
#include "platform_ui/gdiplus/gdiplus.h"

class CRenderView;

// Paint modes: the view's own picture, a picture for a graphics handed to UpdateModelView, printing or export
// through the pane, and export at a chosen size.
enum PaintMode : int { kPaintWindow = 1, kPaintForTarget = 2, kPaintPrint = 3, kPaintExport = 4 };

// Draws the model of a view whose structure is ready to plot. A render requested during a render is dropped.
void RenderModelView(CRenderView* view, int paintMode, bool showStatus, bool transparent);
// Puts the picture on `target` (or on a new graphics of the imaging pane when null), painting it first when a
// flag asks for it or the buffer holds nothing that fits; otherwise the buffered picture is only copied.
void UpdateModelView(CRenderView* view, Gdiplus::Graphics* target, bool recalculate, bool rebuildSprites, bool force);
// Called after every paint with the eye's picture: merges red/blue eyes and announces the frame.
void ComposeStereoImage(CRenderView* view, Gdiplus::Bitmap* eyeImage);
// The paint rectangle of a mode, then the atom sprites when some atom type lacks its sprite.
void GetPaintRect(Gdiplus::Graphics* graphics, CRenderView* view, int paintMode, CQNRect& out);

// The red/blue merge of one eye over locked pixels of equal size: the first eye painted (2) gives red, alpha,
// green and blue 255; the second (1) gives green and blue, keeping red and alpha.
void MergeAnaglyphEye(const Gdiplus::BitmapData& eye, const Gdiplus::BitmapData& stereo, int stereoEye);
