#pragma once

#include "core/qn_rect.h"

#include <QImage>
#include <QString>

// A structure window as the movies see it: where frames come from and what turns the model. The structure
// window implements it; tests and the probe give their own.
class CMovieWindow {
public:
    virtual ~CMovieWindow() = default;

    virtual bool HasStructure() const = 0;
    // The image rectangle of the window's graphics pane; empty when it has no pane.
    virtual CQNRect GetImageRect() const = 0;
    // The window's current image (its main image buffer), at least as large as the image rectangle.
    virtual QImage CurrentImage() = 0;
    virtual QString Title() const = 0;
    // Turns the model by the angles (degrees) about the view's axes.
    virtual void RotateStructure(float x, float y, float z) = 0;
    // Renders the model; the new image reaches the window's video controller through OnFrameRendered.
    virtual void RenderModelView() = 0;
    // While set, renders are not copied to the screen.
    virtual void SetNoCopy(bool noCopy) = 0;
};
