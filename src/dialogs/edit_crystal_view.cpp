/*
 * Lays the crystal's space group, origin and cell above the molecule editor's contents and
 * connects them to CEditCrystalModel. The labels hold copies of the model's texts, so each change
 * to the group or cell goes to the model first and ShowCrystal then refreshes them all. Changes
 * come from the symmetry options dialog, from the space-group browser's callback and from the
 * FindSGSymbol message. Fitting the columns changes only the dialog's width and place.
 */
#include "dialogs/edit_crystal_view.h"

#include "app/doc_kind.h"
#include "core/app_messages.h"
#include "dialogs/edit_crystal_site_list.h"
#include "dialogs/layout_texts.h"
#include "dialogs/symmetry_browser_view.h"
#include "dialogs/symmetry_options_view.h"
#include "platform/messages/window.h"
#include "platform/strings/string_table.h"
#include "ui/report_guard.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <memory>

namespace {

constexpr int kSymmetryOptionsButton = 3119;
constexpr int kBrowserButton = 3113;

// The captions of alpha, beta and gamma.
constexpr uint32_t kAngleCaptions[] = {3704, 3715, 3717};

} // namespace

// The base class receives the crystal model at construction. All labels must exist before
// ShowCrystal near the end, which writes to each of them without a check.
CEditCrystal::CEditCrystal(CGraphicsWnd* window)
    : CEditMolecule(window, std::make_unique<CEditCrystalModel>(), CEditCrystalModel::kTemplateId)
{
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
    options_ = new QPushButton(Text(TextNumber::kSymmetryOptionsCaption), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    options_->setAutoDefault(false);
    SetControlId(options_, kSymmetryOptionsButton);
    connect(options_, &QPushButton::clicked, this, [this] { OnSymmetryOptions(); });
    top->addWidget(options_, 0, 6);
    browser_ = new QPushButton(Text(TextNumber::kBrowserCaption), this);
    browser_->setAutoDefault(false);
    SetControlId(browser_, kBrowserButton);
    connect(browser_, &QPushButton::clicked, this, [this] { OnBrowser(); });
    top->addWidget(browser_, 1, 6);

    auto* cell = new QGridLayout;
    cell->addWidget(new QLabel(Text(TextNumber::kLatticeLabel), this), 1, 0);
    for (int i = 0; i < 6; ++i) {
        // Captions a, b and c are consecutive dialog texts counted from kCaptionA, while the
        // angles' captions come from the string table: i = 4 takes kAngleCaptions[1].
        const QString caption = i < 3 ? Text(TextNumber::kCaptionA, i) : LoadResString(kAngleCaptions[i - 3]);
        captions_[size_t(i)] = new QLabel(caption, this);
        fields_[size_t(i)] = new QLabel(this);
        fields_[size_t(i)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(captions_[size_t(i)], CEditCrystalModel::kLatticeCaptions[size_t(i)]);
        SetControlId(fields_[size_t(i)], CEditCrystalModel::kLatticeFields[size_t(i)]);
        cell->addWidget(captions_[size_t(i)], 0, i + 1);
        cell->addWidget(fields_[size_t(i)], 1, i + 1);
    }
    // Inserting at 0 and then 1 puts the symmetry block first and the cell second, ahead of
    // whatever the base class has already laid out.
    MainLayout()->insertLayout(0, top);
    MainLayout()->insertLayout(1, cell);
    fitColumns_ = new QPushButton(Text(TextNumber::kFitColumnsCaption), this);
    fitColumns_->setAutoDefault(false);
    SetControlId(fitColumns_, CEditCrystalModel::kFitColumnsButton);
    connect(fitColumns_, &QPushButton::clicked, this, [this] { RunReported([this] { OnFitColumns(); }); });
    auto* fit = new QHBoxLayout;
    fit->addStretch();
    fit->addWidget(fitColumns_);
    MainLayout()->addLayout(fit);
    resize(900, 480);
    ShowCrystal();
    InitDialog(DocKind::kCrystal);
}

// The dialog is the list's parent, so Qt deletes the list together with it.
CEditMolecule::CSiteList* CEditCrystal::CreateSiteList()
{
    return new CSiteList(CrystalModel(), this);
}

void CEditCrystal::InitSiteList()
{
    CEditMolecule::InitSiteList();
    // Several rows can be chosen at once here.
    SiteList()->SetIgnoreModifiers(false);
}

LRESULT CEditCrystal::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (!IsEitherForm(message, QNMsgFindSGSymbol, QNMsgFindSGSymbolAsync))
        return CEditMolecule::OnMessage(message, wParam, lParam);
    auto* choice = reinterpret_cast<SpaceGroupChoiceRec*>(lParam);
    // The asynchronous form hands the record over, and it is deleted when this method returns. In
    // the synchronous form it stays the sender's. A null record changes nothing, but the message
    // still counts as handled.
    std::unique_ptr<SpaceGroupChoiceRec> posted(message == QNMsgFindSGSymbolAsync ? choice : nullptr);
    if (choice)
        RunReported([&] {
            CrystalModel().FindSGSymbol(*choice);
            ShowCrystal();
        });
    return 1;
}

void CEditCrystal::SetSpaceGroup(const CSpacegroup& group)
{
    CrystalModel().SetSpaceGroup(group);
    ShowCrystal();
}

void CEditCrystal::OnFitColumns()
{
    const CEditMolecule::CSiteList* list = SiteList();
    int columns = 0;
    // The list's columns count from 1, which is also why its Type column is one above the model's
    // kAdpType.
    for (int column = 1; column < list->GetColumnCount(); ++column)
        columns += list->ColumnWidth(column);
    // Twenty rows of 18 in a list 300 high need 360 and overflow, which adds the scroll bar's
    // room; rows that fit exactly do not.
    const bool rowsOverflow = list->GetItemCount() * list->RowHeight() > list->height();
    SetFixedEditorWidth(CEditCrystalModel::FitColumnsWidth(width(), columns, list->width(), rowsOverflow));
    if (QWidget* owner = parentWidget()) {
        // The position is worked out after the width has been set, so that the new size is centred
        // on the owner's top-level window.
        QRect placed = geometry();
        placed.moveCenter(owner->window()->geometry().center());
        move(placed.topLeft());
    }
    UpdateOKButton();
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
        // A parameter fixed by the crystal system disappears with its caption, and comes back here
        // once it is free again.
        fields_[size_t(i)]->setVisible(model.LatticeShown(i));
        captions_[size_t(i)]->setVisible(model.LatticeShown(i));
    }
}

void CEditCrystal::OnSymmetryOptions()
{
    // The options dialog works on this local record, so cancelling leaves the model and the labels
    // as they were.
    SymmetrySettingsRec settings = CrystalModel().SymmetrySettings();
    CSymmOptions options(settings, this);
    if (options.exec() == QDialog::Accepted) {
        CrystalModel().TakeSymmetrySettings(settings);
        ShowCrystal();
    }
}

void CEditCrystal::OnBrowser()
{
    const CEditCrystalModel& model = CrystalModel();
    // The browser starts from the angles now in the editor, not those loaded with the structure.
    // Its callback may capture this because exec returns before the method ends, and SetSpaceGroup
    // refreshes the labels for a group it passes.
    CSymBrowser browser(
        GetSpaceGroupChoice(), {model.Lattice(3), model.Lattice(4), model.Lattice(5)},
        [this](const CSpacegroup& group) { SetSpaceGroup(group); }, this);
    browser.exec();
}
