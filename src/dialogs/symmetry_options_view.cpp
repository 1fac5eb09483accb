/*
 * Puts the symmetry options model on screen and passes each user action to it. Handlers change the
 * model first, then call FillList when the operators may have changed, or UpdateState when only
 * the mode or the selection did; both read everything back from the model. The list reports
 * selection changes through its owner window to OnListMessage, which can switch the dialog to GEP
 * mode. The caller's settings are held by reference and written only through the model's Accept,
 * so they must outlive the dialog.
 */
#include "dialogs/symmetry_options_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/gep_list.h"
#include "dialogs/list_owner_window.h"
#include "dialogs/picture_button.h"
#include "ui/id_combo.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

CSymmOptions::CSymmOptions(SymmetrySettingsRec& settings, QWidget* parent)
    : CToolTipDialog(parent)
    , settings_(settings)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    // Loaded before the widgets are made, because the symbol edit and the cell box take their
    // first values from the model.
    held_->Load(settings);

    bySymbol_ = new QRadioButton(Text(TextNumber::kBySymbolCaption), this);
    byGEPs_ = new QRadioButton(Text(TextNumber::kByGEPsCaption), this);
    symbol_ = new QLineEdit(held_->SymbolText(), this);
    showGEPs_ = new QPushButton(Text(TextNumber::kShowGEPsCaption), this);
    warning_ = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    warning_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    forceCell_ = new QCheckBox(Text(TextNumber::kForceCellCaption), this);
    forceCell_->setChecked(held_->ForceCell());
    lattice_ = new CIDCombo<int32_t>(this);
    FillLatticeCombo(*lattice_);
    listOwner_ = std::make_unique<CListOwnerWnd>(this,
        [this](uint32_t message, WPARAM wParam, LPARAM lParam) { return OnListMessage(message, wParam, lParam); });
    list_ = new CGEPList(*held_, this);
    list_->SetControlId(CSymmOptionsModel::kGEPList);
    list_->setFont(QFont(QStringLiteral("Courier New"), 10));
    list_->Init(listOwner_.get(), 3, 0);
    add_ = PictureButton::Create(PictureButton::kAddPicture, Text(TextNumber::kAddCaption), this);
    remove_ = PictureButton::Create(PictureButton::kRemovePicture, Text(TextNumber::kRemoveCaption), this);
    for (int axis = 0; axis < 3; ++axis) {
        origin_[size_t(axis)] = new QLineEdit(this);
        SetControlId(origin_[size_t(axis)], CSymmOptionsModel::kOriginEdits[size_t(axis)]);
        // Ties each edit to the model's number field, which Accept later commits; the dialog
        // itself never reads these edits.
        CNumberFieldBinder::Bind(held_->OriginEdit(axis), origin_[size_t(axis)], this);
    }
    writeLog_ = new QPushButton(Text(TextNumber::kWriteLogCaption), this);
    SetControlId(writeLog_, CSymmOptionsModel::kWriteLogButton);
    cancel_ = new QPushButton(Text(TextNumber::kCancelCaption), this);
    ok_ = new QPushButton(Text(TextNumber::kOkCaption), this);
    ok_->setDefault(true);
    // Push buttons in a QDialog are auto-default, so one with the focus would take Enter. With
    // this off, Enter stays with OK even after Remove or Add was clicked.
    for (QPushButton* button : {showGEPs_, add_, remove_, writeLog_, cancel_})
        button->setAutoDefault(false);
    SetControlId(bySymbol_, CSymmOptionsModel::kBySymbolRadio);
    SetControlId(byGEPs_, CSymmOptionsModel::kByGEPsRadio);
    SetControlId(symbol_, CSymmOptionsModel::kSymbolEdit);
    SetControlId(showGEPs_, CSymmOptionsModel::kShowGEPsButton);
    SetControlId(forceCell_, CSymmOptionsModel::kForceCellBox);
    SetControlId(lattice_, CSymmOptionsModel::kLatticeCombo);
    SetControlId(list_, CSymmOptionsModel::kGEPList);
    SetControlId(add_, CSymmOptionsModel::kAddButton);
    SetControlId(remove_, CSymmOptionsModel::kRemoveButton);
    SetControlId(warning_, CSymmOptionsModel::kWarningIcon);

    auto* grid = new QGridLayout;
    grid->addWidget(bySymbol_, 0, 0);
    grid->addWidget(symbol_, 0, 1);
    grid->addWidget(warning_, 0, 2);
    grid->addWidget(showGEPs_, 0, 3);
    grid->addWidget(forceCell_, 1, 1, 1, 3);
    grid->addWidget(byGEPs_, 2, 0);
    latticeLabel_ = new QLabel(Text(TextNumber::kLatticeLabel), this);
    grid->addWidget(latticeLabel_, 2, 1);
    grid->addWidget(lattice_, 2, 2, 1, 2);
    auto* gepButtons = new QHBoxLayout;
    gepButtons->addWidget(add_);
    gepButtons->addWidget(remove_);
    gepButtons->addStretch();
    gepButtons->addWidget(writeLog_);
    auto* origin = new QHBoxLayout;
    origin->addWidget(new QLabel(Text(TextNumber::kOriginLabel), this));
    for (QLineEdit* edit : origin_)
        origin->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(list_, 1);
    layout->addLayout(gepButtons);
    layout->addLayout(origin);
    layout->addLayout(buttons);
    // The dialog opens at its smallest and grows only in height, the GEP list taking the room.
    resize(QSize(520, 480).expandedTo(minimumSizeHint()));
    // Both limits are read from the size just set, so the resize has to come first.
    setMinimumSize(size());
    setMaximumWidth(width());

    // The signal is clicked, not toggled: UpdateState calls setChecked on both radios, and that
    // must not come back here as a change of mode.
    connect(bySymbol_, &QRadioButton::clicked, this, [this] { SetBySymbol(true); });
    connect(byGEPs_, &QRadioButton::clicked, this, [this] { SetBySymbol(false); });
    connect(symbol_, &QLineEdit::textEdited, this, [this](const QString& text) {
        held_->SetSymbolText(text);
        // A symbol that parses has emptied the model's list, so the old rows must go from the view
        // as well; one that does not parse leaves them standing.
        FillList();
    });
    connect(showGEPs_, &QPushButton::clicked, this, [this] {
        const bool shown = held_->ShowGEPs();
        // FillList ends in UpdateState, which enables the button again because the model still
        // offers the GEPs. Disabling it therefore has to follow this call.
        FillList();
        // The list now holds these GEPs: the button rests until the next change of state offers them again.
        if (shown)
            showGEPs_->setEnabled(false);
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        held_->AddGEP();
        FillList();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        RunReported([&] {
            // All row numbers are gathered before anything is erased, while they still match the
            // model's list.
            std::vector<int> rows;
            for (int row = 0; row < list_->GetItemCount(); ++row)
                if (list_->IsRowSelected(row))
                    rows.push_back(row);
            held_->RemoveGEPs(rows);
            // The selection goes by row number, and after the removal those numbers stand for
            // other GEPs or for none.
            list_->SelectRows(0, -1, 1, false);
            FillList();
        });
    });
    connect(writeLog_, &QPushButton::clicked, this, [this] { held_->WriteLog(); });
    // The combo's ids are the character codes of the lattice letters. activated fires only for the
    // user's own choice, so the selection made in FillList does not write back to the model.
    connect(lattice_, &QComboBox::activated, this, [this] { held_->SetLattice(char16_t(lattice_->GetSelectedID())); });
    connect(forceCell_, &QCheckBox::clicked, this, [this](bool on) { held_->SetForceCell(on); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // Gives the list and the controls their first state; it touches nearly every widget, so it
    // comes after all of them are built.
    FillList();
    // The user starts where the symmetry is defined: the symbol, or the lattice of the GEPs.
    if (held_->BySymbol())
        CUtils::FocusControl(this, symbol_);
    else
        CUtils::FocusControl(this, lattice_);
}

// Qt would delete the list in the base class destructor, after the member listOwner_ is already
// gone. Deleting it here keeps the owner alive for those last messages and also takes the list out
// of the dialog's children, so it is not deleted twice.
CSymmOptions::~CSymmOptions()
{
    // The list may still tell its owner of its last changes while it goes.
    delete list_;
    list_ = nullptr;
}

LRESULT CSymmOptions::OnListMessage(uint32_t message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY || !list_)
        return 0;
    // lParam points to a notify header only for WM_NOTIFY, which is why the message is tested
    // first. LVN_ITEMCHANGED reports one item, LVN_ODSTATECHANGED a range of items in a virtual
    // list.
    const auto* header = reinterpret_cast<const SubEditNotifyHeader*>(lParam);
    if (!header || (header->code != LVN_ITEMCHANGED && header->code != LVN_ODSTATECHANGED))
        return 0;
    // Choosing a GEP is working with the GEPs.
    if (held_->BySymbol() && list_->GetSelectedCount() > 0)
        SetBySymbol(false);
    else
        UpdateState();
    return 0;
}

void CSymmOptions::SetBySymbol(bool on)
{
    // Deselects while the model is still in its old mode. If the mode changed first, a
    // notification arriving with rows still selected would make OnListMessage switch straight back
    // to the GEPs.
    if (on)
        list_->SelectRows(0, -1, 1, false);
    // The GEPs stay as they are in both directions, so the operators listed for a symbol become
    // the starting point for editing.
    held_->SetBySymbol(on);
    UpdateState();
}

void CSymmOptions::FillList()
{
    list_->SetItemCount(int(held_->GEPs().size()));
    // A new set of GEPs can have as many rows as the old one, so the count alone does not show
    // that the cells need repainting.
    list_->viewport()->update();
    // A letter the combo does not offer shows the first one.
    if (lattice_->SelectID(held_->Lattice()) < 0)
        lattice_->setCurrentIndex(0);
    UpdateState();
}

// Derives every control's state from the model and the list's selection, so it can be called at
// any time and as often as needed. A control enabled or disabled elsewhere keeps that state only
// until the next call.
void CSymmOptions::UpdateState()
{
    const bool bySymbol = held_->BySymbol();
    bySymbol_->setChecked(bySymbol);
    byGEPs_->setChecked(!bySymbol);
    symbol_->setEnabled(bySymbol);
    forceCell_->setEnabled(bySymbol);
    showGEPs_->setEnabled(bySymbol && held_->ShowGEPsEnabled());
    warning_->setVisible(bySymbol && held_->WarningShown());
    lattice_->setEnabled(!bySymbol);
    latticeLabel_->setEnabled(!bySymbol);
    add_->setEnabled(!bySymbol);
    // Depends on the selection, so each selection change has to reach this method, which
    // OnListMessage sees to.
    remove_->setEnabled(!bySymbol && list_->GetSelectedCount() > 0);
    // The cells take typing only in the GEP mode (the list asks the model).
    list_->setEnabled(list_->GetItemCount() > 0);
}

void CSymmOptions::accept()
{
    // A symbol that does not parse makes the model throw, and an origin text that is no number
    // makes it return false. Either way QDialog::accept is not reached and the dialog stays open.
    RunReported([&] {
        if (held_->Accept(settings_))
            QDialog::accept();
    });
    // Accept parses the symbol again, which can change the warning.
    UpdateState();
}
