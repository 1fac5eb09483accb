#pragma once

// The distance explorer palette's window: the thin face of CDistanceExplorer, one for the whole program, made
// on first use (the bonding editor's Distance Explorer button shows it).
#include "dialogs/distance_explorer_palette.h"
#include "dialogs/layout_texts.h"
#include "dialogs/palette_window.h"

#include <map>

class CDistanceGraph;
class CDistanceTable;
class CFromListCtrl;
class CToListCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QToolButton;

class CDistanceExplorerView : public CPaletteWindow<CDistanceExplorer>, private CLayoutTextsOf<CDistanceExplorerView> {
public:
    static constexpr uint32_t kTemplateId = CDistanceExplorer::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kFromHeading = 1,
        kUntickCaption = 2,
        kTickCaption = 3,
        kGroupCaption = 4,
        kToHeading = 5,
        kRangeHeading = 6,
        kMaximumCaption = 7,
        kMinimumCaption = 8,
        kAngstromCaption = 9,
        kSearchCaption = 10,
        kGraphCaption = 11,
        kTableCaption = 12,
        kBinSizeCaption = 13,
        kOptionsCaption = 14,
        kReportCaption = 15,
        kCount = 16
    };

    CDistanceExplorerView(std::unique_ptr<CDistanceExplorer> palette, QWidget* mainWindow);

    // Shows the single palette at its stored place, making it on first use.
    static CDistanceExplorerView* ShowPalette();
    // The palette once made, else null.
    static CDistanceExplorerView* Instance();

    CFromListCtrl* FromList() const { return fromList_; }
    CToListCtrl* ToList() const { return toList_; }
    CDistanceTable* Table() const { return table_; }
    CDistanceGraph* Graph() const { return graph_; }
    QPushButton* Button(int control) const;
    QCheckBox* GroupBox() const { return group_; }
    QToolButton* GraphToggle() const { return graphToggle_; }
    QToolButton* TableToggle() const { return tableToggle_; }
    QToolButton* OptionsButton() const { return options_; }
    QLineEdit* RangeMaxEdit() const { return rangeMax_; }
    QLineEdit* RangeMinEdit() const { return rangeMin_; }
    QLineEdit* BinSizeEdit() const { return binSize_; }
    QLabel* Status() const { return status_; }
    // Where the line between the lists' panel and the results stands.
    int DividerX() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The controls take what the palette shows.
    void ShowModel();

    CFromListCtrl* fromList_ = nullptr;
    CToListCtrl* toList_ = nullptr;
    CDistanceTable* table_ = nullptr;
    CDistanceGraph* graph_ = nullptr;
    std::map<int, QPushButton*> buttons_;
    QCheckBox* group_ = nullptr;
    QToolButton* graphToggle_ = nullptr;
    QToolButton* tableToggle_ = nullptr;
    QToolButton* options_ = nullptr;
    QLineEdit* rangeMax_ = nullptr;
    QLineEdit* rangeMin_ = nullptr;
    QLineEdit* binSize_ = nullptr;
    QScrollBar* rangeMaxSpinner_ = nullptr;
    QScrollBar* rangeMinSpinner_ = nullptr;
    QSlider* binSlider_ = nullptr;
    QLabel* binCaption_ = nullptr;
    QLabel* binUnit_ = nullptr;
    QLabel* status_ = nullptr;
};
