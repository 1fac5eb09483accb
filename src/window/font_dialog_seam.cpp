/*
 * Answers a font request through the installed function or, when that is empty, through a dialog
 * assembled here. The assembled dialog embeds Qt's font chooser above a colour button, and that
 * button goes through the replaceable colour dialog, so a replacement there takes effect here too.
 */
#include "window/font_dialog_seam.h"

#include "window/colour_dialog_seam.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The icon size is set to the pixmap's 32 by 12, since the style's default icon size would scale
// the swatch down.
void ShowFontColourSwatch(QPushButton* button, const QColor& colour)
{
    QPixmap swatch(32, 12);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// The platform's font chooser with a colour button under it, in one dialog as the effects part of a font dialog.
std::optional<FontChoiceRec> PlatformFontDialog(QWidget* parent, const FontChoiceRec& initial)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QFontDialog::tr("Select Font"));
    auto* fonts = new QFontDialog(initial.font, &dialog);
    // A QFontDialog is a top-level window by default; as a plain widget it sits inside the layout.
    // It must also be Qt's own dialog, as a native one cannot be embedded, and without buttons, so
    // that only the outer OK and Cancel end the choice.
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
    QColor colour = initial.colour.isValid() ? initial.colour : QColor(Qt::black);
    auto* colourButton = new QPushButton(&dialog);
    ShowFontColourSwatch(colourButton, colour);
    // Capturing locals by reference holds because exec() below returns only once the dialog has
    // closed. A cancelled colour choice leaves both the colour and the swatch as they were.
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        if (const std::optional<uint32_t> chosen = RunColourDialog(&dialog, colour.rgb() | kOpaque)) {
            colour = QColor::fromRgb(*chosen);
            ShowFontColourSwatch(colourButton, colour);
        }
    });
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QFontDialog::tr("Colour:"), &dialog));
    colourRow->addWidget(colourButton);
    colourRow->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The chooser is a child of the local dialog, so its font is copied out before both are
    // destroyed.
    return FontChoiceRec{fonts->currentFont(), QColor::fromRgb(colour.rgb() | kOpaque)};
}

FontDialogFunction& InstalledFontDialog()
{
    static FontDialogFunction dialog;
    return dialog;
}

} // namespace

std::optional<FontChoiceRec> RunFontDialog(QWidget* parent, const FontChoiceRec& initial)
{
    const FontDialogFunction& dialog = InstalledFontDialog();
    return dialog ? dialog(parent, initial) : PlatformFontDialog(parent, initial);
}

FontDialogFunction SetFontDialog(FontDialogFunction dialog)
{
    FontDialogFunction previous = std::move(InstalledFontDialog());
    InstalledFontDialog() = std::move(dialog);
    return previous;
}
