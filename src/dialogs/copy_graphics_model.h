#pragma once

// What the copy graphics dialog shows, without widgets: the pixel size of the picture to put on the clipboard,
// its width and height linked by the aspect of the window's view, and a percentage of the view that scales both.
#include "core/number_field.h"
#include "platform/command_names.h"

#include <cstdint>

class CCopyGraphicsModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kCopyPicture;
    static constexpr uint32_t kTemplateId = 5570;
    static constexpr int kHeightEdit = 2407;
    static constexpr int kWidthEdit = 2410;
    static constexpr int kHeightSpin = 2415;
    static constexpr int kWidthSpin = 2416;
    static constexpr int kPercentEdit = 2417;
    static constexpr int kPercentSpin = 2418;
    static constexpr uint32_t kHelpCommand = CommandIds::kHelpCopyGraphics;

    // The view of `viewWidth` x `viewHeight` pixels: opens at 100 percent, the view's own size. A view without
    // height or width has no aspect, and the two sizes are then not linked.
    void Load(float viewWidth, float viewHeight);

    CNumberField<int>& WidthEdit() { return width_; }
    CNumberField<int>& HeightEdit() { return height_; }
    CNumberField<int>& PercentEdit() { return percent_; }
    int Width() const { return width_.GetValue(); }
    int Height() const { return height_.GetValue(); }

    // The user changed a field (its edit already holds the value); the linked fields follow.
    void OnWidthChanged();
    void OnHeightChanged();
    void OnPercentChanged();
    // A spin button of `spinId` stepped by `delta` (-1 or +1): its field changes by that and the others follow.
    void Step(int spinId, int delta);

private:
    CNumberField<int> width_;
    CNumberField<int> height_;
    CNumberField<int> percent_;
    float viewWidth_ = 0;
    float viewHeight_ = 0;
    float aspect_ = 1;
    bool hasAspect_ = false;
    bool initialised_ = false;
    bool updating_ = false;
};
