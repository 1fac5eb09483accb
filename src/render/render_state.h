#pragma once

// What the paint in progress looks like, shared by the render driver, the painting passes and every drawing
// routine, so that the drawing routines need not know the driver. It lives in a render context: each thread that
// paints reads its own.
//
// "Fast rotation requested" is the user's option and lives with the preferences (gFastRotation).
struct RenderState {
    // Set while a render runs; a nested render returns at once.
    bool renderGuard = false;
    // The picture in progress is drawn in draft quality.
    bool fastRotationInUse = false;
    // A mouse or key interaction is in progress.
    bool trackingUserAction = false;
    // 1 while a window's model is painted: atoms come from their pre-shaded sprites.
    int plotMethod = 0;
    // Unit-cell line width in pixels for the current paint.
    int lineWidth = 0;
    // Size in pixels of the current paint rectangle; the projection centres the model in it.
    int paintWidth = 0;
    int paintHeight = 0;
    // Atoms could not be shaded for the paint in progress: it goes on as a wire frame, as the structure's model
    // (turned to the wire frame by the failure) does from the next paint on.
    bool atomsAsWireFrame = false;
};

// The state of the render context current on the calling thread (render_context.h).
RenderState& CurrentRenderState();

// Screen quality: drawn from sprites and not in draft quality. Drawing routines choose smoothing and detail by it.
bool IsScreenQualityDrawing();
