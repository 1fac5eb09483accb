/*
 * Builds the palette's controls and keeps them in step with the calculator model. User input goes
 * to the model through the bound edits, the radio buttons and the preset menus; the model then
 * calls back into ShowModel, which sets captions, kinds, result and enabled state from it. The
 * controls hold no state of their own beyond the pending first focus.
 */
#include "dialogs/angle_calculator_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/command_menu_button.h"
#include "dialogs/labelled_edits.h"
#include "platform/command_names.h"
#include "prefs/preferences.h"
#include "ui/report_guard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when the window is destroyed, so Instance never returns a
// dangling pointer.
QPointer<CCalcAngleView> gCalcAngle;

} // namespace

CCalcAngleView* CCalcAngleView::Instance()
{
    return gCalcAngle;
}

CCalcAngleView* CCalcAngleView::ShowPalette()
{
    // Without preferences the stored place is an empty rectangle.
    const CRect stored = g_pPreferences ? g_pPreferences->CalAngleWinRect.Get() : CRect();
    return ShowPaletteWindow<CCalcAngleView, CCalcAnglePalette>(gCalcAngle, stored);
}

CCalcAngleView::CCalcAngleView(std::unique_ptr<CCalcAnglePalette> palette, QWidget* mainWindow)
    : CPaletteWindow(std::move(palette), mainWindow)
{
    setWindowTitle(Text(TextNumber::kTitle));
    auto* content = new QVBoxLayout;
    for (int v = 0; v < 2; ++v) {
        auto* frame = new QGroupBox(Text(TextNumber::kFirstVectorFrame, v), this);
        auto* grid = new QGridLayout(frame);
        for (int c = 0; c < 3; ++c) {
            captions_[v][c] = new QLabel(frame);
            edits_[v][c] = MakeBoundEdit(Calculator().Edit(v, c), this, CCalcAngle::kEdits[v][c]);
            grid->addWidget(captions_[v][c], 0, c);
            grid->addWidget(edits_[v][c], 1, c);
        }
        directionRadios_[v] = new QRadioButton(Text(TextNumber::kDirectionCaption), frame);
        normalRadios_[v] = new QRadioButton(Text(TextNumber::kNormalCaption), frame);
        SetControlId(directionRadios_[v], CCalcAngle::kDirectionRadios[v]);
        SetControlId(normalRadios_[v], CCalcAngle::kNormalRadios[v]);
        auto* kind = new QButtonGroup(frame);
        kind->addButton(directionRadios_[v]);
        kind->addButton(normalRadios_[v]);
        grid->addWidget(directionRadios_[v], 2, 0, 1, 2);
        grid->addWidget(normalRadios_[v], 3, 0, 1, 2);
        // Uses clicked, which setChecked does not emit, so ShowModel can set the radios without
        // calling SetDirection again. Both radios share one handler, as the direction radio's
        // state alone gives the kind.
        for (QRadioButton* radio : {directionRadios_[v], normalRadios_[v]})
            connect(radio, &QRadioButton::clicked, this,
                [this, v] { RunReported([&] { Calculator().SetDirection(v, directionRadios_[v]->isChecked()); }); });
        // The menu offers the [1 0 0] command and then the two ids below it, so the axis commands
        // of a vector must stay consecutive, with [1 0 0] the highest.
        const uint32_t first = v == 0 ? CommandIds::kAngleVector1Along100 : CommandIds::kAngleVector2Along100;
        presets_[v] = MakeCommandMenuButton(this,
            {first, first - 1, first - 2, CCalcAngle::kViewDirectionPresets[v], CCalcAngle::kLatticePlanePresets[v]},
            owned_);
        presets_[v]->setText(Text(TextNumber::kPresetsCaption));
        SetControlId(presets_[v], CCalcAngle::kPresetButtons[v]);
        grid->addWidget(presets_[v], 2, 2, 2, 1);
        content->addWidget(frame);
    }
    auto* resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel(Text(TextNumber::kAngleCaption), this));
    result_ = new QLabel(this);
    SetControlId(result_, CCalcAngle::kResult);
    resultRow->addWidget(result_, 1);
    content->addLayout(resultRow);
    // The cast relies on the base class having installed a QVBoxLayout; index 0 puts the content
    // above whatever that layout already holds.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, content);

    // Connected only now because ShowModel uses every control made above. The direct call then
    // shows the state the model already has.
    Calculator().OnChanged([this] { ShowModel(); });
    ShowModel();
}

void CCalcAngleView::ShowModel()
{
    const bool enabled = Calculator().IsEnabled();
    for (int v = 0; v < 2; ++v) {
        for (int c = 0; c < 3; ++c) {
            captions_[v][c]->setText(Calculator().Caption(v, c));
            edits_[v][c]->setEnabled(enabled);
        }
        directionRadios_[v]->setEnabled(enabled);
        normalRadios_[v]->setEnabled(enabled);
        // In an exclusive group Qt ignores unchecking the checked button, so for a plane normal
        // this line changes nothing and checking the other radio below clears this one.
        directionRadios_[v]->setChecked(Calculator().IsDirection(v));
        normalRadios_[v]->setChecked(!Calculator().IsDirection(v));
    }
    result_->setEnabled(enabled);
    result_->setText(Calculator().ResultText());
    // A new palette starts on the first number of the first vector, once there is a structure to take it.
    if (focusPending_ && enabled) {
        focusPending_ = false;
        CUtils::FocusControl(this, edits_[0][0]);
    }
    // Follows the presence of a host, not of an angle: OK stays enabled while the result shows no
    // angle.
    if (ApplyButton())
        ApplyButton()->setEnabled(enabled);
}
