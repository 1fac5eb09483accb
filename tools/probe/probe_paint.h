#pragma once

// What the probe's painting subcommands share: the picture size they are given and a structure made ready to be
// painted at it through the render driver.
#include "model/model_view_host.h"

#include <QString>

struct StructureRec;

// The probe's picture stands in for the window the model fits itself to; installed while it lives.
class ProbeViewHost : public CModelViewHost {
public:
    ProbeViewHost(int width, int height);
    ~ProbeViewHost() override;
    ProbeViewHost(const ProbeViewHost&) = delete;
    ProbeViewHost& operator=(const ProbeViewHost&) = delete;
    bool GetImageSize(StructureRec*, int& width, int& height) override;

private:
    int width_;
    int height_;
};

// "WxH", each 1 to 16384.
bool ParseProbeSize(const QString& text, int& width, int& height);

// Screen and plot resolution 96, the view size set, the first plot taken as done and the model scaled to fit
// (the host must be installed for the view's size).
void PrepareProbePaint(StructureRec& structure, int width, int height);
