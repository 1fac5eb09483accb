#include "dialogs/plot_scale_model.h"

#include "app/dialog_host.h"
#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/message.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"

CPlotScaleModel::CPlotScaleModel()
{
    edit_.SetFormat(QStringLiteral("%.2f"));
    edit_.SetRange(kMinScale, kMaxScale);
    edit_.SetChangeListener([this] {
        if (zoomChanged_)
            zoomChanged_();
    });
}

void CPlotScaleModel::Load(const StructureRec* structure)
{
    startScale_ = structure ? structure->plotScale : 0.0f;
    edit_.SetValue(startScale_, true);
    // A scale outside the field's range shows as the nearest it takes: left as shown, it is no change.
    shownScale_ = edit_.GetValue();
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

bool CPlotScaleModel::Apply(CDialogHost& host)
{
    StructureRec* structure = host.GetStructure();
    const float scale = edit_.GetValue();
    if (!structure || scale == startScale_ || scale == shownScale_ || !SetPlotScale(structure, false, scale, true))
        return false;
    CQNMsgTarget(host.WindowHandle(), QNMsgChangeScale, reinterpret_cast<LPARAM>(structure), 0).Send(CQNMessage::kSync);
    return true;
}
