#pragma once

// The distance explorer palette without widgets: one search record per structure window (the default record
// while no window is targeted), the range and bin-size edits, the "from" and "to" lists' buttons, the search
// and its status line, the histogram options, and which controls are usable. One palette serves every
// structure window and shows the record of its target.
#include "dialogs/distance_explorer_model.h"
#include "dialogs/distance_from_list.h"
#include "platform/command_names.h"
#include "ui/qn_edit.h"
#include "ui/qn_palette.h"
#include "ui/qn_spinner.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CGraphicsWnd;

class CDistanceExplorer : public CQNPalette {
public:
    static constexpr uint32_t kTemplateId = 5600;
    static constexpr int kFromHeading = 2808;
    static constexpr int kFromList = 2809;
    static constexpr int kUntickFrom = 2805;
    static constexpr int kTickFrom = 2806;
    static constexpr int kGroupByElement = 2807;
    static constexpr int kToHeading = 2828;
    static constexpr int kToList = 2829;
    static constexpr int kUntickTo = 2826;
    static constexpr int kTickTo = 2827;
    static constexpr int kRangeHeading = 2814;
    static constexpr int kRangeMaxEdit = 2815;
    static constexpr int kRangeMaxSpinner = 2817;
    static constexpr int kRangeMinEdit = 2819;
    static constexpr int kRangeMinSpinner = 2821;
    static constexpr int kSearch = 2823;
    static constexpr int kGraphToggle = 2811;
    static constexpr int kTableToggle = 2825;
    static constexpr int kGraph = 2810;
    static constexpr int kTable = 2824;
    static constexpr int kBinSizeEdit = 2800;
    static constexpr int kBinSizeSlider = 2802;
    static constexpr int kOptionsButton = 2813;
    static constexpr int kReport = 2804;
    static constexpr int kStatus = 2812;
    static constexpr int kOptionsMenu = 138;
    static constexpr uint32_t kColourByElement = CommandIds::kColourByElement;
    static constexpr uint32_t kCopyHistogram = CommandIds::kCopyHistogram;
    static constexpr uint32_t kPerUnitVolume = CommandIds::kCountPerUnitVolume;
    static constexpr uint32_t kSaveBitmap = CommandIds::kSaveHistogramBitmap;
    static constexpr uint32_t kSavePicture = CommandIds::kSaveHistogramPicture;
    static constexpr uint32_t kShowGrids = CommandIds::kShowGrids;
    static constexpr uint32_t kShowLabels = CommandIds::kShowHistogramLabels;
    static constexpr uint32_t kUseShadows = CommandIds::kUseShadows;
    static constexpr float kRangeLimit = 120.0f;
    static constexpr int kRangeSteps = 1200;

    // Which controls the user can use now.
    struct ControlStates {
        bool lists = false;
        bool untickFrom = false;
        bool tickFrom = false;
        bool untickTo = false;
        bool tickTo = false;
        bool search = false;
        bool results = false; // the report button and the bin-size controls
    };

    CDistanceExplorer();
    ~CDistanceExplorer() override;

    bool OnInitDialog(CWnd* parent = nullptr) override;
    void OnDocWndClosed(CWnd* window) override;
    void OnDocWndModified(CWnd*) override { }
    void RefreshTarget() override;
    void UpdateApplyButton(bool fromDocument) override;
    void SavePrefs() override;
    uint32_t GetHelpCommand(LPARAM) const override { return CommandIds::kHelpDistanceExplorer; }

    // Runs `changed` whenever what the palette shows changed.
    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    void SetPlacement(const QRect& rect) { placement_ = rect; }
    // The size the histogram is drawn at, for its copy and its picture files.
    void SetGraphSize(QSize size) { graphSize_ = size; }

    DistanceSearchRec& Current() { return *current_; }
    const DistanceSearchRec& Current() const { return *current_; }
    bool IsDefaultRecord() const { return current_ == &default_; }
    CQNEdit<float>& RangeMaxEdit() { return rangeMax_; }
    CQNEdit<float>& RangeMinEdit() { return rangeMin_; }
    CQNEdit<float>& BinSizeEdit() { return binSize_; }
    CQNSpinner<float>& RangeMaxSpinner() { return rangeMaxSpinner_; }
    CQNSpinner<float>& RangeMinSpinner() { return rangeMinSpinner_; }
    CQNSlider& BinSizeSlider() { return binSlider_; }
    const QString& StatusText() const { return status_; }
    bool GraphView() const { return graphView_; }
    ControlStates States() const;

    // The buttons 2805, 2806, 2826, 2827 (tick or untick a whole list, then search), 2823 (search) and 2804
    // (the report).
    void OnButton(int control);
    void SetGroupByElement(bool group);
    void SetGraphView(bool graph);
    // A tick in either list changed: the search runs again.
    void OnTickChanged();
    // The rows of the "from" list, as the list control shows them.
    const std::vector<FromListRow>& FromRows() const { return fromRows_; }
    // A click on a group row's expander.
    void ToggleGroup(int row);
    // Searches the ticked "from" sites against the ticked "to" elements.
    void FindDistances();
    // The range and bin size from the edits; the histograms counted again.
    void UpdateBins();
    // Whether the lists go back to their first row (the structure was read anew since the last call).
    bool TakeListsToTop();
    // A histogram option (kColourByElement-kUseShadows).
    void OnOptionCommand(uint32_t id);
    bool OptionChecked(uint32_t id) const;

protected:
    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    struct WindowRecord {
        CGraphicsWnd* window = nullptr;
        std::unique_ptr<DistanceSearchRec> record;
    };

    CGraphicsWnd* TargetWindow() const;
    StructureRec* TargetStructure() const;
    DistanceSearchRec* RecordOf(const CWnd* window);
    DistanceSearchRec& MakeRecord(CGraphicsWnd* window);
    // The record of the window (made when it has none; the default record without a window) becomes current.
    void SwitchTo(CGraphicsWnd* window);
    // The window's document was read again: its record, when current, follows the structure; else it becomes
    // current.
    void OnDatasetRead(CGraphicsWnd* window);
    // The structure changed ("AtomInfoChanged" with its flags, "BondInfoChanged" and the like): the lists follow
    // it as the flags say.
    void OnStructureChanged(WPARAM flags);
    void RefreshRows();
    // The current record takes the range and bin size of the edits (the edits go back to the record's when
    // they are refused) and counts its histograms again.
    void TakeRange();
    void Changed();

    DistanceSearchRec default_;
    std::vector<WindowRecord> records_;
    DistanceSearchRec* current_ = &default_;
    std::vector<FromListRow> fromRows_;
    CQNEdit<float> rangeMax_;
    CQNEdit<float> rangeMin_;
    CQNEdit<float> binSize_;
    CQNSpinner<float> rangeMaxSpinner_;
    CQNSpinner<float> rangeMinSpinner_;
    CQNSlider binSlider_;
    bool graphView_ = true;
    bool groupByElement_ = true;
    bool listsToTop_ = false;
    QString status_;
    Guard refresh_;
    QRect placement_;
    QSize graphSize_{480, 300};
    std::function<void()> changed_;
};
