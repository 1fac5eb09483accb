#pragma once

// Pixels per inch of the screen, and of the target being drawn (the screen's, except while printing or
// exporting a picture). Lengths given in screen pixels are scaled by PlotRes() / ScreenRes().
//
// gScreenRes and gPlotRes are the program's: start-up sets both from the screen, and printing or exporting sets
// gPlotRes for as long as it draws; they are written and read on the user-interface thread only. Drawing code
// reads the resolution through ScreenRes() and PlotRes(), which give what a CDrawingResolutionScope holds on the
// calling thread, else the program's: each band of a frame holds the resolution the frame started with, so that
// no band reads a value another thread may write meanwhile.
extern int gScreenRes;
extern int gPlotRes;

struct DrawingResolutionRec {
    int screenRes = 72;
    int plotRes = 72;
};

// The resolution drawing on the calling thread uses: the one a scope holds there, else the program's.
DrawingResolutionRec CurrentDrawingResolution();
int ScreenRes();
int PlotRes();

// Holds a resolution for the drawing on the calling thread for its lifetime, whatever the program's becomes
// meanwhile; scopes nest.
class CDrawingResolutionScope {
public:
    explicit CDrawingResolutionScope(const DrawingResolutionRec& resolution);
    ~CDrawingResolutionScope();
    CDrawingResolutionScope(const CDrawingResolutionScope&) = delete;
    CDrawingResolutionScope& operator=(const CDrawingResolutionScope&) = delete;

private:
    DrawingResolutionRec held_;
    const DrawingResolutionRec* previous_;
};
