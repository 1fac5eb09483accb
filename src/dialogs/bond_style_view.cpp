/*
 * Lets the user edit the look of the selected bonds, with the style combo steering the rest of the
 * dialog. The constructor loads the model from the window's structure, builds the widgets and
 * fills them from the model. Each change of the combo goes through StyleChanged, which stores the
 * style and asks the model's LookOf which colour buttons, note and picture to show. Button colours
 * stay in the widgets until accept() moves them into the model and applies it to the window.
 */
#include "dialogs/bond_style_view.h"

#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/window_structure.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The style's picture, by the icon the style shows (CBondStyleModel::LookOf): a line (plain, dashed or dotted) or a
// cylinder, in one colour, two halves, or bands; the blank icon shows nothing.
QPixmap BondPicture(int icon)
{
    constexpr int kWidth = 48;
    constexpr int kHeight = 16;
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dark(60, 60, 60);
    const QColor light(170, 170, 170);
    const int mid = kHeight / 2;
    auto line = [&](Qt::PenStyle pen) {
        painter.setPen(QPen(dark, 2, pen));
        painter.drawLine(2, mid, kWidth - 2, mid);
    };
    // Splits the 44-pixel body into equal bands, dark first: 2 bands are 22 pixels wide, 8 are
    // 5.5, hence the floating-point step. Shaded bands fade from a lighter tone at the top to the
    // plain colour; unshaded ones have two equal stops and come out flat.
    auto cylinder = [&](int bands, bool shaded) {
        const QRectF body(2, mid - 4, kWidth - 4, 8);
        const qreal step = body.width() / bands;
        for (int i = 0; i < bands; ++i) {
            const QRectF band(body.left() + i * step, body.top(), step, body.height());
            QLinearGradient shade(band.topLeft(), band.bottomLeft());
            const QColor colour = i % 2 ? light : dark;
            shade.setColorAt(0, shaded ? colour.lighter(160) : colour);
            shade.setColorAt(1, colour);
            painter.fillRect(band, shade);
        }
    };
    switch (icon) {
    case 1308:
        line(Qt::SolidLine);
        break;
    case 1301:
        line(Qt::DashLine);
        break;
    case 1302:
        line(Qt::DotLine);
        break;
    case 1305:
        cylinder(1, true);
        break;
    case 1306:
        cylinder(2, true);
        break;
    case 1304:
        cylinder(8, true);
        break;
    case 1307:
        cylinder(1, false);
        break;
    case 1310:
        cylinder(2, false);
        break;
    case 1303:
        cylinder(8, false);
        break;
    case 1309:
        cylinder(1, false);
        painter.setPen(QPen(Qt::white, 1));
        // Seven slanted strokes, at x = 6, 12 and so on to 42, each ending 4 pixels further left
        // at the bottom, so the first one meets the body's left edge at 2.
        for (int x = 6; x < kWidth - 2; x += 6)
            painter.drawLine(x, mid - 4, x - 4, mid + 4);
        break;
    default:
        break;
    }
    return picture;
}

} // namespace

CBondStyle::CBondStyle(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    // Done before any widget is made: with no selected bond this throws, and the dialog is never
    // shown.
    held_->Load(WindowStructure(window));
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);

    style_ = new CIDCombo<QNTypes::BondStyle>(this);
    style_->AddItems(BondStyleComboItems());
    picture_ = new QLabel(this);
    colour1_ = new CColorButton(nullptr, this, CBondStyleModel::kColour1Button);
    colour2_ = new CColorButton(nullptr, this, CBondStyleModel::kColour2Button);
    for (CColorButton* button : {colour1_, colour2_})
        button->setMinimumSize(48, 22);
    note_ = new QLabel(this);
    SetControlId(style_, CBondStyleModel::kStyleCombo);
    SetControlId(colour1_, CBondStyleModel::kColour1Button);
    SetControlId(colour2_, CBondStyleModel::kColour2Button);
    SetControlId(picture_, CBondStyleModel::kStylePicture);
    SetControlId(note_, CBondStyleModel::kColourNote);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kStyleLabel), this), 0, 0);
    grid->addWidget(style_, 0, 1, 1, 3);
    grid->addWidget(picture_, 0, 4);
    grid->addWidget(new QLabel(Text(TextNumber::kColoursLabel), this), 1, 0);
    grid->addWidget(colour1_, 1, 1);
    grid->addWidget(colour2_, 1, 2);
    grid->addWidget(note_, 1, 3, 1, 2);

    const DialogButtonsRec buttons
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttons.ok;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);

    colour1_->SetColor(held_->Colour1());
    colour2_->SetColor(held_->Colour2());
    style_->SelectID(QNTypes::BondStyle(held_->Style()));
    // Connected after SelectID, so the initial selection does not fire it; the direct call to
    // StyleChanged() below sets up the buttons, note and picture instead.
    connect(style_, &QComboBox::currentIndexChanged, this, [this] { RunReported([&] { StyleChanged(); }); });
    StyleChanged();
}

void CBondStyle::StyleChanged()
{
    // The model takes the style first, because the look is derived from the model's style and not
    // from the combo.
    held_->SetStyle(style_->GetSelectedID());
    const CBondStyleModel::StyleLook look = CBondStyleModel::LookOf(held_->Style());
    using Mode = CBondStyleModel::ColourMode;
    colour1_->setVisible(look.mode == Mode::kOne || look.mode == Mode::kTwo);
    colour2_->setVisible(look.mode == Mode::kTwo);
    const QString note = CBondStyleModel::NoteText(look.mode);
    note_->setText(note);
    // Modes that show buttons have an empty note, so the label and the buttons never appear
    // together.
    note_->setVisible(!note.isEmpty());
    picture_->setPixmap(BondPicture(look.icon));
}

void CBondStyle::accept()
{
    RunReported([&] {
        held_->SetStyle(style_->GetSelectedID());
        // A hidden button still supplies its colour, so the bonds receive both colours whatever
        // the style.
        held_->SetColours(colour1_->GetColor(), colour2_->GetColor());
        // The dialog closes before the structure changes. Closing does not destroy it, so held_
        // and window_ can still be used below.
        QDialog::accept();
        if (window_)
            held_->Apply(*window_);
    });
}
