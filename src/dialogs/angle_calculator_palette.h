#pragma once

// The angle calculator as a palette: a floating tool window's state (shown, placed, the window it works on) around
// the calculator model. It hands the model the structure window it works on, carries the preset commands and OK
// to it, and stores its place and visibility.
#include "dialogs/angle_calculator_model.h"
#include "ui/qn_palette.h"

#include <QRect>

class CCalcAnglePalette : public CQNPalette {
public:
    static constexpr uint32_t kTemplateId = CCalcAngle::kTemplateId;

    CCalcAnglePalette();

    CCalcAngle& Calculator() { return calculator_; }

    bool OnInitDialog(CWnd* parent = nullptr) override;
    void RefreshTarget() override;
    void UpdateApplyButton(bool fromDocument) override;
    void ApplyNow() override;
    void SavePrefs() override;
    void SetPlacement(const QRect& rect) { placement_ = rect; }

private:
    CCalcAngle calculator_;
    QRect placement_;
};
