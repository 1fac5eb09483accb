// The application messages that change the pane's structure (colours and radii of atom types, showing and hiding
// sites and labels, re-centring), handed to the groups that make the change, and the selection summary.
#include "app/main_frame.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core/status.h"
#include "model/structure_rec.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/model_change_records.h"
#include "window/pane_appearance_commands.h"
#include "window/pane_view_commands.h"
#include "window/pane_visibility_commands.h"
#include "window/selection_summary.h"

#include <memory>

void CImagingPane::NotifyAtomInfoChanged(StructureRec* structure, WPARAM what)
{
    CQNMsgGeneral(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), what, false).Send(CQNMessage::kSync);
}

void CImagingPane::SendSelectionChanged()
{
    // To every frame with a document, not only the main frame: the pane of the window the selection changed in
    // shows its summary, and a structure window other than the first is a frame of its own.
    CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
}

void CImagingPane::OnSelectionChanged()
{
    // Only the window the user works in speaks on the shared subtitle.
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (frame && ActiveStructureWindow() == frame)
        ShowSelectionSummary();
}

void CImagingPane::ShowSelectionSummary()
{
    const QString text = SelectionSummaryText(GetStructure(), dragPersists_);
    if (text.isEmpty())
        ClearStatusSubtitle(true);
    else
        SetStatusSubtitle(u"%ls", qUtf16Printable(text));
    // While a key is handled the status display is paused and sends nothing; the summary is this pane's all
    // the same.
    if (messageText_ != text)
        ShowMessageText(text, true);
    // The selection is kept in the document: a new one is a change of it, and the other windows hear of it.
    ModelChanged(false);
}

bool CImagingPane::OnModelMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const bool posted = message == QNMsgAtomColorChangedAsync || message == QNMsgAtomRadiusChangedAsync;
    if (message == QNMsgAtomColorChanged || message == QNMsgAtomColorChangedAsync) {
        auto* record = reinterpret_cast<AtomColorChangeRec*>(lParam);
        std::unique_ptr<AtomColorChangeRec> owned(posted ? record : nullptr);
        if (record)
            appearance_->ChangeSphereAppearance(
                record->byElement, record->element, record->site, record->argb, std::nullopt);
    } else if (message == QNMsgAtomRadiusChanged || message == QNMsgAtomRadiusChangedAsync) {
        auto* record = reinterpret_cast<AtomRadiusChangeRec*>(lParam);
        std::unique_ptr<AtomRadiusChangeRec> owned(posted ? record : nullptr);
        if (record)
            appearance_->ChangeSphereAppearance(
                record->byElement, record->element, record->site, std::nullopt, record->radius);
    } else if (message == QNMsgShowHideAtom || message == QNMsgShowHideAtomAsync) {
        visibility_->OnShowHideAtom(wParam, lParam);
    } else if (message == QNMsgShowHideLabel || message == QNMsgShowHideLabelAsync) {
        appearance_->OnShowHideLabel(wParam, lParam);
    } else if (message == QNMsgDoCenter || message == QNMsgDoCenterAsync) {
        view_->OnDoCenter();
    } else if (message == QNMsgSelectionChanged || message == QNMsgSelectionChangedAsync) {
        OnSelectionChanged();
    } else if (message == QNMsgElementTable || message == QNMsgElementTableAsync) {
        auto* record = reinterpret_cast<ElementTableChangeRec*>(lParam);
        std::unique_ptr<ElementTableChangeRec> owned(message == QNMsgElementTableAsync ? record : nullptr);
        if (record)
            appearance_->OnElementTable(record->elements);
    } else if (!appearance_->OnAtomTypesMessage(message)) {
        return false;
    }
    return true;
}
