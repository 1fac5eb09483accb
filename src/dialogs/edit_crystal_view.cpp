#include "dialogs/edit_crystal_view.h"

#include "dialogs/layout_texts.h"
#include "dialogs/symmetry_browser_view.h"
#include "dialogs/symmetry_options_view.h"
#include "platform/strings/string_table.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// The crystal layout's own texts, after those it shares with the molecule editor's numbering.
enum TextNumber : uint32_t {
    kLatticeLabel = 7,
    kCaptionA = 8, // then b and c
    kSymmetryOptionsCaption = 11,
    kBrowserCaption = 12,
};

constexpr int kSymmetryOptionsButton = 3119;
constexpr int kBrowserButton = 3113;

// The captions of alpha, beta and gamma.
constexpr uint32_t kAngleCaptions[] = {3704, 3715, 3717};

} // namespace

CEditCrystal::CEditCrystal(CGraphicsWnd* window)
    : CEditMolecule(window, std::make_unique<CEditCrystalModel>(), CEditCrystalModel::kTemplateId)
{
    auto text = [](uint32_t n) { return LayoutText(CEditCrystalModel::kTemplateId, n); };
    auto* top = new QGridLayout;
    caption_ = new QLabel(this);
    symbol_ = new QLabel(this);
    origin_ = new QLabel(this);
    warning_ = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    warning_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    warning_->hide();
    SetControlId(caption_, CEditCrystalModel::kSpacegroupCaption);
    SetControlId(symbol_, CEditCrystalModel::kSymbolField);
    SetControlId(origin_, CEditCrystalModel::kOriginText);
    SetControlId(warning_, CEditCrystalModel::kWarningIcon);
    top->addWidget(caption_, 0, 0);
    top->addWidget(symbol_, 0, 1, 1, 4);
    top->addWidget(warning_, 0, 5);
    top->addWidget(origin_, 1, 1, 1, 5);
    options_ = new QPushButton(text(kSymmetryOptionsCaption), this);
    options_->setAutoDefault(false);
    SetControlId(options_, kSymmetryOptionsButton);
    connect(options_, &QPushButton::clicked, this, [this] { OnSymmetryOptions(); });
    top->addWidget(options_, 0, 6);
    browser_ = new QPushButton(text(kBrowserCaption), this);
    browser_->setAutoDefault(false);
    SetControlId(browser_, kBrowserButton);
    connect(browser_, &QPushButton::clicked, this, [this] { OnBrowser(); });
    top->addWidget(browser_, 1, 6);

    auto* cell = new QGridLayout;
    cell->addWidget(new QLabel(text(kLatticeLabel), this), 1, 0);
    for (int i = 0; i < 6; ++i) {
        const QString caption = i < 3 ? text(kCaptionA + uint32_t(i)) : LoadResString(kAngleCaptions[i - 3]);
        captions_[size_t(i)] = new QLabel(caption, this);
        fields_[size_t(i)] = new QLabel(this);
        fields_[size_t(i)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(captions_[size_t(i)], CEditCrystalModel::kLatticeCaptions[size_t(i)]);
        SetControlId(fields_[size_t(i)], CEditCrystalModel::kLatticeFields[size_t(i)]);
        cell->addWidget(captions_[size_t(i)], 0, i + 1);
        cell->addWidget(fields_[size_t(i)], 1, i + 1);
    }
    MainLayout()->insertLayout(0, top);
    MainLayout()->insertLayout(1, cell);
    resize(900, 480);
    ShowCrystal();
}

void CEditCrystal::ShowCrystal()
{
    CEditCrystalModel& model = CrystalModel();
    caption_->setText(model.SpacegroupCaption());
    symbol_->setText(model.SymbolText());
    symbol_->setEnabled(model.SymbolEnabled());
    origin_->setText(model.OriginText());
    warning_->setVisible(model.WarningShown());
    for (int i = 0; i < 6; ++i) {
        fields_[size_t(i)]->setText(model.LatticeText(i));
        fields_[size_t(i)]->setVisible(model.LatticeShown(i));
        captions_[size_t(i)]->setVisible(model.LatticeShown(i));
    }
}

void CEditCrystal::OnSymmetryOptions()
{
    SymmetrySettingsRec settings = CrystalModel().SymmetrySettings();
    CSymmOptions options(settings, this);
    if (options.exec() == QDialog::Accepted) {
        CrystalModel().TakeSymmetrySettings(settings);
        ShowCrystal();
    }
}

void CEditCrystal::OnBrowser()
{
    CSymBrowser browser(
        CrystalModel().SymbolText(),
        [this](const CSpacegroup& group) {
            CrystalModel().SetSpaceGroup(group);
            ShowCrystal();
        },
        this);
    browser.exec();
}
