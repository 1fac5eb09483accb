#include "dialogs/edit_bonding_view.h"

#include "app/doc_kind.h"
#include "app/document_icon.h"
#include "core/app_messages.h"
#include "dialogs/bonds_list.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/distance_explorer_view.h"
#include "dialogs/list_owner_window.h"
#include "dialogs/picture_button.h"
#include "dialogs/window_structure.h"
#include "model/structure_rec.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The source lines a list's refusal of its row count names: opening, adding and deleting.
constexpr int kOpenRowsLine = 2184;
constexpr int kAddRowLine = 2371;
constexpr int kDeleteRowsLine = 2966;

} // namespace

CEditBonding::CEditBonding(CGraphicsWnd* window)
    : CEditBonding(window, [](CEditBondingModel& model, QWidget* parent) { return new CBondsList(model, parent); })
{
}

CEditBonding::CEditBonding(CGraphicsWnd* window, const ListMaker& makeList)
    : CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    held_->Load(WindowStructure(window));
    listOwner_ = std::make_unique<CListOwnerWnd>(this,
        [this](uint32_t message, WPARAM wParam, LPARAM lParam) { return OnListMessage(message, wParam, lParam); });

    list_ = makeList(*held_, this);
    SetControlId(list_, CEditBondingModel::kList);
    list_->SetControlId(CEditBondingModel::kList);
    list_->Init(listOwner_.get(), 6, 0);

    add_ = PictureButton::Create(PictureButton::kAddPicture, Text(TextNumber::kAddCaption), this);
    delete_ = PictureButton::Create(PictureButton::kRemovePicture, Text(TextNumber::kDeleteCaption), this);
    explorer_ = new QPushButton(Text(TextNumber::kDistanceExplorerCaption), this);
    selection_ = new QLabel(this);
    cancel_ = new QPushButton(Text(TextNumber::kCancelCaption), this);
    ok_ = new QPushButton(Text(TextNumber::kOkCaption), this);
    SetControlId(add_, CEditBondingModel::kAddButton);
    SetControlId(delete_, CEditBondingModel::kDeleteButton);
    SetControlId(explorer_, CEditBondingModel::kDistanceExplorerButton);
    SetControlId(selection_, CEditBondingModel::kSelectionText);
    QFrame* rule = MakeRuleAboveButtons(this);
    SetControlId(rule, CEditBondingModel::kButtonsRule);
    for (QPushButton* button : {add_, delete_, explorer_, cancel_})
        button->setAutoDefault(false);
    ok_->setDefault(true);
    connect(add_, &QPushButton::clicked, this, [this] { RunReported([&] { OnAdd(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    // The palette opens beside the dialog, which stays open; the palette stays usable while it runs.
    connect(explorer_, &QPushButton::clicked, this, [this] {
        RunReported([this] {
            CDistanceExplorerView::ShowPalette();
            AdoptDistanceExplorer();
        });
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addWidget(explorer_);
    buttons->addWidget(selection_, 1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(TextNumber::kListLabel), this));
    layout->addWidget(list_, 1);
    layout->addWidget(rule);
    layout->addLayout(buttons);
    resize(640, 360);

    // A list that cannot take the rows is reported here: the dialog opens all the same, and its members, the list's
    // owner among them, are whole when it closes.
    RunReported([&] { list_->TakeRows(kOpenRowsLine); });
    UpdateSelectionInfo();
    const StructureRec* structure = WindowStructure(window);
    SetDocumentIcon(this, structure && structure->isMolecule ? DocKind::kMolecule : DocKind::kCrystal);
    HoldSize();
}

CEditBonding::~CEditBonding()
{
    // The list may still tell its owner of its last changes while it goes.
    delete list_;
    list_ = nullptr;
}

void CEditBonding::HoldSize()
{
    // The width stays as the dialog opens; the height may shrink until the list shows a little over three rows.
    resize(size().expandedTo(minimumSizeHint()));
    if (QLayout* own = layout())
        own->activate();
    // The list's own size is known at once; its client area follows only once it shows.
    const int belowHeader = list_->height() - 2 * list_->frameWidth() - list_->Header()->sizeHint().height();
    const int minimumHeight = height() - belowHeader + int(3.2f * float(list_->RowHeight()));
    setFixedWidth(width());
    setMinimumHeight(std::max(minimumHeight, minimumSizeHint().height()));
    setMaximumHeight(QWIDGETSIZE_MAX);
}

CBondListCombo* CEditBonding::ElementCombo(int row, int column) const
{
    return list_->ElementCombo(row, column);
}

LRESULT CEditBonding::OnListMessage(uint32_t message, WPARAM, LPARAM lParam)
{
    if (IsEitherForm(message, QNMsgEditBondingSelElement, QNMsgEditBondingSelElementAsync)) {
        OnElementChosen(int(lParam));
        return 1;
    }
    if (message == WM_NOTIFY && list_) {
        const auto* header = reinterpret_cast<const SubEditNotifyHeader*>(lParam);
        if (header && (header->code == LVN_ITEMCHANGED || header->code == LVN_ODSTATECHANGED))
            UpdateSelectionInfo();
        return 0;
    }
    return 0;
}

void CEditBonding::UpdateSelectionInfo()
{
    if (!list_ || !selection_ || !delete_)
        return;
    const int selected = list_->GetSelectedCount();
    selection_->setText(held_->SelectionText(selected));
    delete_->setEnabled(selected > 0);
}

void CEditBonding::OnAdd()
{
    const int row = held_->AddRow(list_->DescendingByNumber());
    list_->TakeRows(kAddRowLine);
    list_->SelectRows(0, -1, 1, false);
    list_->SelectRows(row, row, 1, true);
    UpdateSelectionInfo();
}

void CEditBonding::OnDelete()
{
    RunReported([&] {
        if (held_->RowCount() == 0)
            return;
        const std::vector<int> rows = list_->GetSelectedRows();
        // The places selected now hold other rows: the selection goes with the rows it marked.
        list_->SelectRows(0, -1, 1, false);
        held_->DeleteRows(rows, list_->DescendingByNumber());
        list_->TakeRows(kDeleteRowsLine);
        list_->viewport()->update();
    });
    // Also after a failure: the count and the Delete button show what the list now holds.
    UpdateSelectionInfo();
}

void CEditBonding::OnElementChosen(int serial)
{
    const int row = held_->FindRow(serial);
    CBondListCombo* from = list_->ElementCombo(row, CEditBondingModel::kFrom);
    CBondListCombo* to = list_->ElementCombo(row, CEditBondingModel::kTo);
    if (!from || !to)
        return;
    held_->SetElements(row, from->GetSelectedID(), to->GetSelectedID());
    list_->RedrawCell(row, CEditBondingModel::kCoordination);
    list_->RedrawCell(row, CEditBondingModel::kBmin);
    list_->RedrawCell(row, CEditBondingModel::kBmax);
}

void CEditBonding::accept()
{
    RunReported([&] {
        held_->Validate();
        QDialog::accept();
        held_->Apply(window_);
    });
}

void CEditBonding::showEvent(QShowEvent* event)
{
    CToolTipDialog::showEvent(event);
    // The columns take their shares of the client width the list has now that it shows.
    list_->RelayoutIfResized();
    AdoptDistanceExplorer();
}

void CEditBonding::done(int result)
{
    ReleaseDistanceExplorer();
    CToolTipDialog::done(result);
}

void CEditBonding::AdoptDistanceExplorer()
{
    CDistanceExplorerView* palette = CDistanceExplorerView::Instance();
    if (!palette || !palette->windowHandle() || !windowHandle())
        return;
    palette->windowHandle()->setTransientParent(windowHandle());
}

void CEditBonding::ReleaseDistanceExplorer()
{
    CDistanceExplorerView* palette = CDistanceExplorerView::Instance();
    if (!palette || !palette->windowHandle() || palette->windowHandle()->transientParent() != windowHandle())
        return;
    QWidget* owner = palette->parentWidget();
    palette->windowHandle()->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}
