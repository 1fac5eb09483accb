#include "dialogs/edit_molecule_view.h"

#include "app/doc_kind.h"
#include "app/document_icon.h"
#include "app/qn_app.h"
#include "core/core_exceptions.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/edit_molecule_site_list.h"
#include "dialogs/layout_texts.h"
#include "dialogs/list_owner_window.h"
#include "dialogs/picture_button.h"
#include "dialogs/window_structure.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

namespace {

constexpr int kSiteRowHeight = 25;
// The source lines the refusals of a row count name: opening, adding and deleting.
constexpr int kOpenSitesLine = 1885;
constexpr int kAddSiteLine = 2247;
constexpr int kDeleteSitesLine = 2601;

} // namespace

CEditMolecule::CEditMolecule(CGraphicsWnd* window)
    : CEditMolecule(window, std::make_unique<CEditMoleculeModel>(), CEditMoleculeModel::kTemplateId)
{
    InitDialog(DocKind::kMolecule);
}

CEditMolecule::CEditMolecule(CGraphicsWnd* window, std::unique_ptr<CEditMoleculeModel> model, uint32_t templateId)
    : CModelHolder(std::move(model))
    , CToolTipDialog(window)
    // The editor's own window: its site list tells it here when the choice of rows changes, and a derived editor
    // hears its messages here, those sent to every top-level window among them.
    , messages_(std::make_unique<CListOwnerWnd>(
          this, [this](uint32_t message, WPARAM wParam, LPARAM lParam) { return OnMessage(message, wParam, lParam); },
          CListOwnerWnd::Placement::kTopLevel))
{
    Build(window, templateId);
    // While the editor is up, what is posted below its window during a modal loop is offered to it first. Once
    // built, so that an editor whose building failed leaves nothing registered behind.
    if (CQNApp* app = CQNApp::Instance())
        app->AddMessageFilterWindow(messages_.get());
}

CEditMolecule::~CEditMolecule()
{
    if (CQNApp* app = CQNApp::Instance())
        app->RemoveMessageFilterWindow(messages_.get());
    // The list tells the message window of its changes: it goes first.
    delete list_;
}

CWnd* CEditMolecule::MessageWindow() const
{
    return messages_.get();
}

void CEditMolecule::Build(CGraphicsWnd* window, uint32_t templateId)
{
    auto text = [templateId](TextNumber n) { return LayoutText(templateId, n); };
    setWindowTitle(text(TextNumber::kTitle));
    held_->Load(WindowStructure(window));

    add_ = PictureButton::Create(PictureButton::kAddPicture, text(TextNumber::kAddCaption), this);
    delete_ = PictureButton::Create(PictureButton::kRemovePicture, text(TextNumber::kDeleteCaption), this);
    relabel_ = new QPushButton(text(TextNumber::kRelabelCaption), this);
    ok_ = new QPushButton(text(TextNumber::kOkCaption), this);
    SetControlId(add_, CEditMoleculeModel::kAddButton);
    SetControlId(delete_, CEditMoleculeModel::kDeleteButton);
    SetControlId(relabel_, CEditMoleculeModel::kRelabelButton);
    for (QPushButton* button : {add_, delete_, relabel_})
        button->setAutoDefault(false);
    ok_->setDefault(true);
    connect(add_, &QPushButton::clicked, this, [this] { RunReported([&] { OnAdd(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(relabel_, &QPushButton::clicked, this, [this] { RunReported([&] { OnRelabel(); }); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addWidget(relabel_);
    buttons->addStretch();
    buttons->addWidget(ok_);

    // Under the list, as wide as it: a note on what OK keeps, and a line above the buttons.
    auto* note = new QLabel(text(TextNumber::kWorkingCopyNote), this);
    note->setWordWrap(true);
    QFrame* rule = MakeRuleAboveButtons(this);
    SetControlId(note, CEditMoleculeModel::kWorkingCopyNote);
    SetControlId(rule, CEditMoleculeModel::kButtonsRule);

    layout_ = new QVBoxLayout(this);
    listLabel_ = new QLabel(text(TextNumber::kListLabel), this);
    layout_->addWidget(listLabel_);
    layout_->addWidget(note);
    layout_->addWidget(rule);
    layout_->addLayout(buttons);
    resize(640, 420);
}

CEditMolecule::CSiteList* CEditMolecule::CreateSiteList()
{
    return new CSiteList(*held_, this);
}

void CEditMolecule::InitDialog(int documentKind)
{
    if (!list_)
        list_ = CreateSiteList();
    SetControlId(list_, CEditMoleculeModel::kSiteList);
    list_->SetControlId(CEditMoleculeModel::kSiteList);
    layout_->insertWidget(layout_->indexOf(listLabel_) + 1, list_, 1);
    SetDocumentIcon(this, documentKind);
    resize(size().expandedTo(minimumSizeHint()));
    // The list lays out its percent columns over the client width the layout gives it. Not shown yet, it would hear
    // of that size only when it shows, too late for the crystal's columns, which are laid out once: it is told now.
    layout_->activate();
    QResizeEvent placed(list_->size(), list_->size());
    QApplication::sendEvent(list_, &placed);
    InitSiteList();
    // The rows stay in the structure's order until the user sorts; the arrow starts on the label column.
    list_->SetSortArrow(CSiteList::kLabelColumn, true);
    TakeRowCount(kOpenSitesLine);
    list_->SetRowHeight(kSiteRowHeight);
    UpdateOKButton();
    ok_->setFocus();
    setMinimumSize(size());
    setMaximumWidth(width());
}

void CEditMolecule::InitSiteList()
{
    list_->Init(MessageWindow(), held_->ColumnCount(), 0);
    list_->SetFullRowSelect(true);
    // One site at a time: Shift and Ctrl add no rows to the choice.
    list_->SetIgnoreModifiers(true);
}

void CEditMolecule::SetFixedEditorWidth(int width)
{
    setMinimumWidth(std::min(width, minimumWidth()));
    setMaximumWidth(width);
    resize(width, height());
}

void CEditMolecule::UpdateOKButton()
{
    ok_->setEnabled(held_->CanAccept());
}

LRESULT CEditMolecule::OnMessage(uint32_t message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY || !lParam)
        return 0;
    const auto* header = reinterpret_cast<const SubEditNotifyHeader*>(lParam);
    if (header->idFrom == uint32_t(CEditMoleculeModel::kSiteList)
        && (header->code == LVN_ITEMCHANGED || header->code == LVN_ODSTATECHANGED))
        OnSelectionChanged();
    return 0;
}

void CEditMolecule::OnSelectionChanged()
{
    if (selectionBusy_ || !list_)
        return;
    selectionBusy_ = true;
    UpdateOKButton();
    selectionBusy_ = false;
}

void CEditMolecule::TakeRowCount(int line)
{
    try {
        list_->SetItemCount(held_->RowCount());
    } catch (const std::bad_alloc&) {
        throw CQNXOutOfMemory(kExceptionMessage, 0, line);
    }
}

void CEditMolecule::OnAdd()
{
    held_->AddSite();
    TakeRowCount(kAddSiteLine);
    const int row = held_->RowCount() - 1;
    list_->SelectRows(0, -1, CSiteList::kLabelColumn, false);
    list_->SelectRows(row, row, CSiteList::kLabelColumn, true);
    list_->ActivateCell(row, CSiteList::kLabelColumn, true);
    UpdateOKButton();
}

void CEditMolecule::OnDelete()
{
    RunReported([&] {
        if (list_->GetItemCount() == 0)
            return;
        const std::vector<int> rows = list_->GetSelectedRows();
        held_->DeleteSites(rows);
        // The choice goes with its rows: no row moving up into a deleted one's place inherits it.
        list_->SelectRows(0, -1, CSiteList::kLabelColumn, false);
        TakeRowCount(kDeleteSitesLine);
        list_->viewport()->update();
    });
    UpdateOKButton();
}

void CEditMolecule::OnRelabel()
{
    held_->RelabelSites();
    list_->viewport()->update();
}
