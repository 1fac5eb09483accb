#pragma once

// What the probe's painting subcommands share: the picture size they are given and a structure made ready to be
// painted at it through the render driver.
#include "model/model_view_host.h"

#include <QString>

struct StructureRec;

// "WxH", each 1 to kMaxProbeExtent.
bool ParseProbeSize(const QString& text, int& width, int& height);
// What a probe paints at most: a side of a picture (three buffers of 4096 x 4096 take some 200 MB), the frames
// of a timed render, the frames of a movie.
constexpr int kMaxProbeExtent = 4096;
constexpr int kMaxProbeFrames = 1000;
constexpr int kMaxProbeMovieFrames = 3600;

// Screen and plot resolution 96, the view size set, the first plot taken as done and the model scaled to fit
// (the host must be installed for the view's size).
void PrepareProbePaint(StructureRec& structure, int width, int height);
