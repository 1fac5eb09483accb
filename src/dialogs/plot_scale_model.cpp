#include "dialogs/plot_scale_model.h"

#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/message.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "window/graphics_wnd.h"

CPlotScaleModel::CPlotScaleModel()
{
    CreateWindowHandle(nullptr);
    spinner_.SetBuddyEdit(&edit_);
    spinner_.SetStepCount(kSpinnerSteps);
    edit_.SetFormat(QStringLiteral("%.2f"));
    edit_.SetRange(kMinScale, kMaxScale);
    edit_.Link(this);
}

void CPlotScaleModel::Load(const StructureRec* structure)
{
    startScale_ = structure ? structure->plotScale : 0.0f;
    edit_.SetValue(startScale_, true);
    if (zoomChanged_)
        zoomChanged_();
}

QString CPlotScaleModel::ZoomText() const
{
    // A structure not laid out yet has no scale to compare with.
    if (!(startScale_ > 0))
        return QString();
    return FormatString(QStringLiteral("%.0f%%"), double(edit_.GetValue()) * 100.0 / double(startScale_));
}

bool CPlotScaleModel::Validate()
{
    return edit_.ParseText(true) && edit_.GetValue() >= kMinScale && edit_.GetValue() <= kMaxScale;
}

bool CPlotScaleModel::Apply(CGraphicsWnd& window)
{
    StructureRec* structure = window.GetStructure();
    const float scale = edit_.GetValue();
    if (!structure || scale == startScale_ || !SetPlotScale(structure, false, scale, true))
        return false;
    CQNMsgTarget(&window, QNMsgChangeScale, reinterpret_cast<LPARAM>(structure), 0).Send(CQNMessage::kSync);
    return true;
}

LRESULT CPlotScaleModel::WindowProc(uint32_t message, WPARAM, LPARAM)
{
    if (message != QNMsgQNEditUpdate && message != QNMsgQNEditUpdateAsync)
        return 0;
    if (zoomChanged_)
        zoomChanged_();
    return 1;
}
