#include "dialogs/atom_picker_view.h"

#include "dialogs/command_menu_button.h"
#include "dialogs/layout_texts.h"
#include "dialogs/other_element_view.h"
#include "platform/command_names.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"
#include "ui/report_guard.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The elements a button's menu offers, each under a command of its own.
constexpr const char* kMenuElements[] = {"H", "B", "C", "N", "O", "F", "Na", "Mg", "Al", "Si", "P", "S", "Cl", "K",
    "Ca", "Ti", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Br", "Sr", "Ag", "I", "Ba", "Pt", "Au", "Pb"};
constexpr uint32_t kFirstMenuElementCommand = CommandIds::kElementMenuFirst;

QPointer<CAtomPickerView> gAtomPickerView;

// A disc in the element's colour beside the symbol.
QIcon ColourDisc(uint32_t argb)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.setBrush(QColor::fromRgba(argb));
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

} // namespace

CAtomPickerView* CAtomPickerView::Instance()
{
    return gAtomPickerView;
}

CAtomPickerView* CAtomPickerView::ShowPalette()
{
    const CRect stored = g_pPreferences ? g_pPreferences->AtomPickerRect.Get() : CRect();
    return ShowPaletteWindow<CAtomPickerView, CAtomPickerPalette>(gAtomPickerView, stored);
}

CAtomPickerView::CAtomPickerView(std::unique_ptr<CAtomPickerPalette> palette, QWidget* mainWindow)
    : CPaletteWindow(std::move(palette), mainWindow)
{
    setWindowTitle(Text(TextNumber::kTitle));
    auto* grid = new QGridLayout;
    for (int i = 0; i < CAtomPicker::kButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setPopupMode(QToolButton::DelayedPopup);
        SetControlId(button, CAtomPicker::kFirstButton + i);
        // Every element button shares the first one's tip.
        button->setToolTip(GetToolTipText(CAtomPicker::kFirstButton));
        auto* menu = new QMenu(button);
        for (size_t k = 0; k < std::size(kMenuElements); ++k) {
            const QString symbol = QString::fromLatin1(kMenuElements[k]);
            connect(menu->addAction(symbol), &QAction::triggered, this, [this, i, k, symbol] {
                RunReported([&] { Picker().OnButtonMenu(i, kFirstMenuElementCommand + uint32_t(k), symbol); });
            });
        }
        menu->addSeparator();
        for (uint32_t command : {CAtomPicker::kEmptyButtonCommand, CAtomPicker::kOtherElementCommand}) {
            connect(menu->addAction(LoadResString(command)), &QAction::triggered, this,
                [this, i, command] { RunReported([&] { Picker().OnButtonMenu(i, command, QString()); }); });
        }
        button->setMenu(menu);
        connect(button, &QToolButton::clicked, this, [this, i] { Picker().SelectButton(i); });
        buttons_[static_cast<size_t>(i)] = button;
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
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, content);

    Picker().SetOtherElementPicker([this] { return COtherPicker::Pick(this); });
    Picker().OnChanged([this] { ShowModel(); });
    ShowModel();
}

void CAtomPickerView::ShowModel()
{
    for (int i = 0; i < CAtomPicker::kButtonCount; ++i) {
        QToolButton* button = buttons_[static_cast<size_t>(i)];
        const QString& symbol = Picker().Symbol(i);
        button->setText(symbol);
        button->setIcon(symbol.isEmpty() ? QIcon() : ColourDisc(Picker().Colour(i)));
        button->setChecked(Picker().IsPressed(i));
    }
}
