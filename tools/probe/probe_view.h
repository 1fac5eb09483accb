#pragma once

// The probe's picture stands in for the window a model fits itself to.
#include "model/model_view_host.h"

class ProbeViewHost : public CModelViewHost {
public:
    ProbeViewHost(int width, int height)
        : width_(width)
        , height_(height)
    {
        SetModelViewHost(this);
    }
    ~ProbeViewHost() override { SetModelViewHost(nullptr); }
    bool GetImageSize(StructureRec*, int& width, int& height) override
    {
        width = width_;
        height = height_;
        return true;
    }

private:
    int width_;
    int height_;
};
