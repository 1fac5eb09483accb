/*
 * Draws the picker's ten elements as a grid of buttons and turns clicks and menu choices into
 * calls on the model. Data flows one way: a handler changes the model, and ShowModel then copies
 * symbols, colours and the pressed state back to the buttons. The window keeps no element state of
 * its own. A single window exists at a time, reached through a guarded pointer.
 */
#include "dialogs/atom_picker_view.h"

#include "dialogs/atom_button.h"
#include "dialogs/command_menu_button.h"
#include "dialogs/layout_texts.h"
#include "dialogs/other_element_view.h"
#include "platform/command_names.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"
#include "ui/report_guard.h"

#include <QGridLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The elements a button's menu offers, each under a command of its own.
constexpr const char* kMenuElements[] = {"H", "B", "C", "N", "O", "F", "Na", "Mg", "Al", "Si", "P", "S", "Cl", "K",
    "Ca", "Ti", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Br", "Sr", "Ag", "I", "Ba", "Pt", "Au", "Pb"};
// The menu entries take consecutive ids from here in table order: H has the first, Pb, the
// thirtieth, has this plus 29. A longer table needs as many free ids behind it.
constexpr uint32_t kFirstMenuElementCommand = CommandIds::kElementMenuFirst;

// QPointer turns null by itself when the window is destroyed, so Instance() then answers null.
QPointer<CAtomPickerView> gAtomPickerView;

} // namespace

CAtomPickerView* CAtomPickerView::Instance()
{
    return gAtomPickerView;
}

CAtomPickerView* CAtomPickerView::ShowPalette()
{
    // Without preferences the stored place is an empty rectangle.
    const CRect stored = g_pPreferences ? g_pPreferences->AtomPickerRect.Get() : CRect();
    return ShowPaletteWindow<CAtomPickerView, CAtomPickerPalette>(gAtomPickerView, stored);
}

CAtomPickerView::~CAtomPickerView()
{
    *alive_ = false;
}

CAtomPickerView::CAtomPickerView(std::unique_ptr<CAtomPickerPalette> palette, QWidget* mainWindow)
    : CPaletteWindow(std::move(palette), mainWindow)
{
    setWindowTitle(Text(TextNumber::kTitle));
    auto* grid = new QGridLayout;
    for (int i = 0; i < CAtomPicker::kButtonCount; ++i) {
        // The palette's pressed button is the one shown pressed, also when the user clicks the button that is already
        // pressed or holds it down for its menu.
        auto* button = new CAtomButton(this, CAtomPicker::kFirstButton + i, [this, i, alive = alive_] {
            // The handler holds its own share of the flag, so it can still read it after the
            // view's members are destroyed.
            if (!*alive)
                return;
            RunReported([&] {
                Picker().SelectButton(i);
                ShowModel();
            });
        });
        SetControlId(button, CAtomPicker::kFirstButton + i);
        // Every element button shares the first one's tip.
        button->setToolTip(GetToolTipText(CAtomPicker::kFirstButton));
        auto* menu = new QMenu(button);
        for (size_t k = 0; k < std::size(kMenuElements); ++k) {
            const QString symbol = QString::fromLatin1(kMenuElements[k]);
            connect(menu->addAction(symbol), &QAction::triggered, this, [this, i, k, symbol] {
                // For these commands the model goes by the caption, so the symbol must travel with
                // the id.
                RunReported([&] { Picker().OnButtonMenu(i, kFirstMenuElementCommand + uint32_t(k), symbol); });
            });
        }
        menu->addSeparator();
        // Each of these two ids is also the string number of its own caption; the model needs no
        // caption for them.
        for (uint32_t command : {CAtomPicker::kEmptyButtonCommand, CAtomPicker::kOtherElementCommand}) {
            connect(menu->addAction(LoadResString(command)), &QAction::triggered, this,
                [this, i, command] { RunReported([&] { Picker().OnButtonMenu(i, command, QString()); }); });
        }
        // The menu shows no check marks.
        button->AttachDropMenu(menu, nullptr, false, 0);
        buttons_[static_cast<size_t>(i)] = button;
        // Two columns, filled row by row: button 7 lands in row 3, column 1.
        grid->addWidget(button, i / 2, i % 2);
    }
    sets_ = MakeCommandMenuButton(this,
        {CAtomPicker::kFirstSetCommand, CAtomPicker::kFirstSetCommand + 1, CAtomPicker::kFirstSetCommand + 2,
            CAtomPicker::kFirstSetCommand + 3, CAtomPicker::kLastSetCommand},
        &Model());
    sets_->setText(Text(TextNumber::kSetsCaption));
    SetControlId(sets_, CAtomPicker::kSetsButton);
    // The palette window brings its own layout; the buttons go above what it holds.
    auto* content = new QVBoxLayout;
    content->addLayout(grid);
    content->addWidget(sets_);
    // The cast holds only while the base window's layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, content);

    Picker().SetOtherElementPicker([this] { return COtherPicker::Pick(this); });
    Picker().OnChanged([this] { ShowModel(); });
    // The callback above reports later changes only, so the present state is drawn once here, when
    // all buttons exist.
    ShowModel();
}

void CAtomPickerView::ShowModel()
{
    for (int i = 0; i < CAtomPicker::kButtonCount; ++i) {
        CAtomButton* button = buttons_[static_cast<size_t>(i)];
        button->SetElement(Picker().Symbol(i), Picker().Colour(i));
        button->SetChecked(Picker().IsPressed(i));
    }
}
