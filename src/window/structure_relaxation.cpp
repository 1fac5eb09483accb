#include "window/structure_relaxation.h"

#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "model/structure_rec.h"
#include "platform/messages/message_queue.h"
#include "relax/hydrogen_completion.h"
#include "relax/relax_frame.h"
#include "relax/relax_plot.h"
#include "relax/relax_thread.h"
#include "window/atom_info_changes.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

#include <QMessageBox>

#include <algorithm>
#include <utility>

namespace {

// Restores the plot-handling flag however the handler ends.
class PlotHandlingScope {
public:
    PlotHandlingScope()
        : previous_(gHandlingRelaxPlot.exchange(true))
    {
    }
    ~PlotHandlingScope() { gHandlingRelaxPlot.store(previous_); }
    PlotHandlingScope(const PlotHandlingScope&) = delete;
    PlotHandlingScope& operator=(const PlotHandlingScope&) = delete;

private:
    bool previous_;
};

int AddRelaxCancelWatch(std::atomic<bool>* flag)
{
    CQNApp* app = CQNApp::Instance();
    return app ? app->CancelWatches().AddCancelWatch(flag) : 0;
}

void RemoveRelaxCancelWatch(int id)
{
    if (CQNApp* app = CQNApp::Instance())
        app->RemoveCancelWatch(id);
}

void ShowRelaxWarning(const QString& caption, const QString& text)
{
    QMessageBox::warning(nullptr, caption, text);
}

} // namespace

CStructureRelaxation::CStructureRelaxation(CGraphicsWnd& window)
    : window_(window)
{
}

CStructureRelaxation::~CStructureRelaxation()
{
    Stop();
}

void CStructureRelaxation::Stop()
{
    if (!thread_)
        return;
    const uint64_t runId = thread_->RunId();
    if (!StopRelaxMolecule(thread_))
        abandonedRunIds_.push_back(runId);
}

uint64_t CStructureRelaxation::RunId() const
{
    return thread_ ? thread_->RunId() : 0;
}

bool CStructureRelaxation::IsHeldRun(uint64_t runId) const
{
    return runId != 0 && runId == RunId();
}

bool CStructureRelaxation::IsAbandonedRun(uint64_t runId) const
{
    return std::find(abandonedRunIds_.begin(), abandonedRunIds_.end(), runId) != abandonedRunIds_.end();
}

void CStructureRelaxation::ToggleRelaxation()
{
    if (thread_) {
        Stop();
        return;
    }
    std::vector<int32_t> fixedList;
    if (const StructureRec* structure = window_.GetStructure(); structure && structure->atoms) {
        bool anySelected = false;
        for (int32_t i = 0; i < structure->numAtoms; ++i)
            anySelected = anySelected || structure->atoms[i].selected;
        if (anySelected)
            for (int32_t i = 0; i < structure->numAtoms; ++i)
                if (!structure->atoms[i].selected)
                    fixedList.push_back(i);
    }
    Start(std::move(fixedList));
}

void CStructureRelaxation::RelaxWithHydrogens()
{
    // Nothing to add: a relaxation that runs goes on as it was.
    if (!HydrogensMissing(RelaxStructure()))
        return;
    // Adding atoms sorts them anew, and a running relaxation addresses atoms by their old places: it stops first
    // (a stopped relaxation's plots are freed unseen).
    Stop();
    std::vector<int32_t> keepFixed;
    const bool added = AddMissingHydrogens(*this, keepFixed);
    if (StructureRec* structure = window_.GetStructure())
        CQNMsgGeneral(
            QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), AtomInfoChange::kAtomsAddedOrDeleted, false)
            .Send(CQNMessage::kSync);
    if (added)
        Start(std::move(keepFixed));
}

void CStructureRelaxation::Start(std::vector<int32_t> fixedList)
{
    thread_ = StartRelaxMolecule(*this, std::move(fixedList), options_);
}

bool CStructureRelaxation::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const bool relaxation = IsEitherForm(message, QNMsgRelaxMoleculeRequestWrite, QNMsgRelaxMoleculeRequestWriteAsync)
        || IsEitherForm(message, QNMsgRelaxMoleculeRequestPlot, QNMsgRelaxMoleculeRequestPlotAsync)
        || IsEitherForm(message, QNMsgRelaxMoleculeDone, QNMsgRelaxMoleculeDoneAsync);
    if (!relaxation)
        return false;
    const uint64_t runId = uint64_t(wParam);
    const bool done = IsEitherForm(message, QNMsgRelaxMoleculeDone, QNMsgRelaxMoleculeDoneAsync);
    // Every relaxation tells the log how it went, also one stopped (in time or not) once another has started.
    if (IsEitherForm(message, QNMsgRelaxMoleculeRequestWrite, QNMsgRelaxMoleculeRequestWriteAsync)) {
        if (const auto* text = reinterpret_cast<const QString*>(lParam))
            WriteRelaxLog(*this, *text);
        return true;
    }
    // A relaxation given up by a stop that timed out still ends on its own: its plots and its end belong to no
    // relaxation this window holds (one started since must not be reset, nor the model moved by old plots), so
    // their records are only freed. Its end is the last it sends.
    if (IsAbandonedRun(runId)) {
        if (done)
            std::erase(abandonedRunIds_, runId);
        return true;
    }
    // Only the running relaxation moves the model: the plots still queued from one that was stopped are freed.
    if (IsEitherForm(message, QNMsgRelaxMoleculeRequestPlot, QNMsgRelaxMoleculeRequestPlotAsync)) {
        if (IsHeldRun(runId))
            OnPlot(lParam);
        return true;
    }
    if (done)
        OnDone(runId, lParam);
    return true;
}

void CStructureRelaxation::OnPlot(LPARAM lParam)
{
    // A plot for another window is only freed (with its message record).
    auto* frame = reinterpret_cast<RelaxMoleculeData*>(lParam);
    if (!frame || frame->window != window_.GetSafeHwnd())
        return;
    PlotHandlingScope handling;
    StructureRec* structure = window_.GetStructure();
    if (!structure)
        return;
    frame->plotTimer.Restart();
    ApplyRelaxFrame(structure, *frame);
    RenderRelaxModel();
    WriteRelaxLog(*this, frame->statusText.Text());
    const float seconds = frame->plotTimer.Stop();
    // The copy counts its plots from 1: it was counted before it was made. A stopped relaxation's object is gone,
    // and its average with it.
    if (thread_ && thread_->IsOwnPlot(*frame))
        AddRelaxRenderTime(*frame->averageRenderTime, frame->plotsPosted, seconds);
}

float CStructureRelaxation::AverageRenderTime() const
{
    return thread_ ? thread_->AverageRenderTime() : 0.0f;
}

void CStructureRelaxation::OnDone(uint64_t runId, LPARAM lParam)
{
    if (const auto* failure = reinterpret_cast<const QString*>(lParam))
        WriteRelaxLog(*this, *failure);
    // A stopped relaxation's holder went with its stop; its end must not end one started since.
    if (!IsHeldRun(runId))
        return;
    thread_.reset();
    window_.UpdateMenuCommands();
}

HWND CStructureRelaxation::RelaxWindowHandle() const
{
    return window_.GetSafeHwnd();
}

StructureRec* CStructureRelaxation::RelaxStructure()
{
    // None while the window closes or has no graphics pane: hydrogens are then added to nothing.
    return window_.GetStructure();
}

QString CStructureRelaxation::RelaxDocumentTitle() const
{
    const CWinQNDoc* document = window_.GetDocument();
    return document ? document->GetTitle() : QString();
}

void CStructureRelaxation::RenderRelaxModel()
{
    window_.UpdateDisplay(CImagingPane::kRedrawRendered, 0, 0, 1);
}

void InstallRelaxServices()
{
    SetRelaxCancelWatchHooks({AddRelaxCancelWatch, RemoveRelaxCancelWatch});
    SetRelaxWarningHandler(ShowRelaxWarning);
}
