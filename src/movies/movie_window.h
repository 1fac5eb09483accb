#pragma once

#include "core/qn_rect.h"

#include <QImage>
#include <QString>

#include <memory>

// A structure window as the movies see it: where frames come from and what turns the model. The structure
// window implements it; tests and the probe give their own.
class CMovieWindow {
public:
    CMovieWindow() = default;
    virtual ~CMovieWindow() = default;
    CMovieWindow(const CMovieWindow&) = delete;
    CMovieWindow& operator=(const CMovieWindow&) = delete;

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

private:
    friend class CMovieWindowPointer;
    // Expires with the window, which is how the pointers held elsewhere learn that it is gone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// A pointer to a movie window that reads null once the window is gone. A recorder and a controller keep one,
// since a structure window can close while a movie still names it, and nothing else would tell them.
class CMovieWindowPointer {
public:
    CMovieWindowPointer() = default;
    CMovieWindowPointer(CMovieWindow* window)
        : window_(window)
        , alive_(window ? window->alive_ : nullptr)
    {
    }

    CMovieWindow* Get() const { return alive_.expired() ? nullptr : window_; }
    operator CMovieWindow*() const { return Get(); }
    CMovieWindow* operator->() const { return Get(); }

private:
    CMovieWindow* window_ = nullptr;
    std::weak_ptr<const bool> alive_;
};
