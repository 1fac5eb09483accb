#pragma once

// The plot range palette's window: the thin face of CPlotRange, one for the whole program, made on first use.
#include "dialogs/layout_texts.h"
#include "dialogs/palette_window.h"
#include "dialogs/plot_range_palette.h"

#include <array>
#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;
template <typename T> class CNumberFieldSpinner;

class CPlotRangeView : public CPaletteWindow<CPlotRange>, private CLayoutTextsOf<CPlotRangeView> {
public:
    static constexpr uint32_t kTemplateId = CPlotRangeModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kAxisX = 1, // then y and z
        kMinimumHeading = 4,
        kMaximumHeading = 5,
        kCellsHeading = 6,
        kExpandCellCaption = 7,
        kContractCellCaption = 8,
        kExpandTenthCaption = 9,
        kContractTenthCaption = 10,
        kResetCaption = 11,
        kOneCellCaption = 12,
        kAutoScaleCaption = 13,
        kLiveUpdateCaption = 14,
        kCount = 15
    };

    CPlotRangeView(std::unique_ptr<CPlotRange> palette, QWidget* mainWindow);

    // Shows the single palette at its stored place, making it on first use.
    static CPlotRangeView* ShowPalette();
    // The palette once made, else null.
    static CPlotRangeView* Instance();

    QLineEdit* Edit(int index) const { return edits_[index]; }
    QScrollBar* Spinner(int index) const { return spinners_[index]; }
    QToolButton* CellCountButton(int axis) const { return cellCounts_[axis]; }
    QPushButton* Button(int control) const;
    QCheckBox* AutoScaleBox() const { return autoScale_; }
    QCheckBox* LiveUpdateBox() const { return liveUpdate_; }
    QLabel* AtomCount() const { return atomCount_; }

protected:
    // Throws away left-button presses the user made on the palette while an apply ran, so that Apply (or any
    // button) clicked again during a long apply does not run again once the apply is over.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls take what the palette shows.
    void ShowModel();

    std::array<QLineEdit*, 6> edits_{};
    bool focusPending_ = true; // the first edit takes the focus once it can
    std::array<QScrollBar*, 6> spinners_{};
    std::array<CNumberFieldSpinner<float>*, 6> follows_{};
    std::array<QToolButton*, 3> cellCounts_{};
    std::map<int, QPushButton*> buttons_;
    QCheckBox* autoScale_ = nullptr;
    QCheckBox* liveUpdate_ = nullptr;
    QLabel* atomCount_ = nullptr;
    // Window-system times (milliseconds) of input: the last input that reached the palette, which is what
    // starts an apply; and the end of the last apply, measured from that input, before which presses go.
    quint64 lastInputStamp_ = 0;
    quint64 discardPressesUntil_ = 0;
    bool discardingRelease_ = false; // a press was thrown away: its release goes too
};
