#pragma once

// The plot range palette: one palette serves every structure window and follows the active one, showing the box
// of CPlotRangeModel for that window's crystal. A change applies on Apply, or at once with live update; auto scale
// fits the picture to the new box. Both choices persist in the preferences.
#include "dialogs/plot_range_model.h"
#include "platform/command_names.h"
#include "ui/qn_palette.h"

#include <QRect>

#include <functional>

struct StructureRec;

class CPlotRange : public CQNPalette {
public:
    static constexpr uint32_t kCommand = CommandIds::kPlotRange;

    CPlotRange();
    ~CPlotRange() override;

    bool OnInitDialog(CWnd* parent = nullptr) override;
    bool ApplyToDocument() override;
    void EnableApply(bool pending, bool forced) override;
    void RefreshTarget() override;
    // The full refresh of the controls from the target.
    void UpdateApplyButton(bool fromDocument) override;
    void SavePrefs() override;
    bool WantsImmediateApply() const override { return liveUpdate_; }

    CPlotRangeModel& Range() { return range_; }
    bool AutoScale() const { return autoScale_; }
    bool LiveUpdate() const { return liveUpdate_; }
    // The check boxes 4803 and 4806.
    void SetAutoScale(bool on);
    void SetLiveUpdate(bool on);
    // Where the palette stands on screen, kept by SavePrefs.
    void SetPlacement(const QRect& rect) { placement_ = rect; }
    // Told after each apply that ran, with how long it took in milliseconds.
    void OnApplied(std::function<void(qint64 elapsedMs)> listener) { onApplied_ = std::move(listener); }

protected:
    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    StructureRec* TargetStructure() const;

    CPlotRangeModel range_;
    bool autoScale_ = false;
    bool liveUpdate_ = false;
    Guard apply_;
    QRect placement_;
    std::function<void(qint64)> onApplied_;
};
