/*
 * Holds the angle ranges and view counts of an object movie, derives the view count, size estimate
 * and preview grid from them, and moves them between number fields and preferences. The
 * constructor fixes the ranges, and Load clamps the stored values into them. On OK, Validate has
 * to pass before Accept is called, because Accept does not repeat the angle checks and simply
 * stores what it finds.
 */
#include "dialogs/qtvr_options_model.h"

#include "core/format_string.h"
#include "movies/video_exceptions.h"
#include "prefs/preferences.h"

#include <algorithm>
#include <utility>

CQTVROptionsModel::CQTVROptionsModel()
{
    for (CNumberField<float>* pan : {&startPan_, &endPan_}) {
        pan->SetFormat(QStringLiteral("%.1f"));
        pan->SetRange(0.0f, 360.0f);
    }
    for (CNumberField<float>* tilt : {&startTilt_, &endTilt_}) {
        tilt->SetFormat(QStringLiteral("%.1f"));
        tilt->SetRange(-90.0f, 90.0f);
    }
    for (CNumberField<int>* count : {&rows_, &columns_}) {
        count->SetFormat(QStringLiteral("%d"));
        count->SetRange(1, 9999);
    }
}

void CQTVROptionsModel::Load(int32_t frameBytes)
{
    // A negative estimate counts as none, so the size text shows dashes.
    frameBytes_ = std::max(frameBytes, int32_t(0));
    // Without preferences the record's own initial values are used, clamped like stored ones.
    QTVRSettingsRec settings;
    if (g_pPreferences) {
        settings.startPan = g_pPreferences->VideoStartPan.Get();
        settings.endPan = g_pPreferences->VideoEndPan.Get();
        settings.startTilt = g_pPreferences->VideoStartTilt.Get();
        settings.endTilt = g_pPreferences->VideoEndTilt.Get();
        settings.rows = g_pPreferences->VideoNumRows.Get();
        settings.columns = g_pPreferences->VideoNumCols.Get();
    }
    // Stored values outside the ranges are moved into them.
    startPan_.SetValue(std::clamp(settings.startPan, 0.0f, 360.0f), true);
    endPan_.SetValue(std::clamp(settings.endPan, 0.0f, 360.0f), true);
    startTilt_.SetValue(std::clamp(settings.startTilt, -90.0f, 90.0f), true);
    endTilt_.SetValue(std::clamp(settings.endTilt, -90.0f, 90.0f), true);
    rows_.SetValue(std::clamp(settings.rows, 1, 9999), true);
    columns_.SetValue(std::clamp(settings.columns, 1, 9999), true);
}

QTVRSettingsRec CQTVROptionsModel::Settings() const
{
    QTVRSettingsRec settings;
    settings.startPan = startPan_.GetValue();
    settings.endPan = endPan_.GetValue();
    settings.startTilt = startTilt_.GetValue();
    settings.endTilt = endTilt_.GetValue();
    settings.rows = rows_.GetValue();
    settings.columns = columns_.GetValue();
    return settings;
}

int32_t CQTVROptionsModel::Views() const
{
    // The field ranges cap this at 9999 * 9999 = 99,980,001, which fits in 32 bits.
    return rows_.GetValue() * columns_.GetValue();
}

QString CQTVROptionsModel::ViewsText() const
{
    return FormatString(QStringLiteral("%d"), Views());
}

QString CQTVROptionsModel::SizeText() const
{
    // Both factors are widened before multiplying: 3000 views of 921,600 bytes make 2,764,800,000,
    // more than a 32-bit int holds.
    return FormatMovieSize(int64_t(Views()) * int64_t(frameBytes_));
}

QString CQTVROptionsModel::FormatMovieSize(int64_t bytes)
{
    // The bound is exclusive, so exactly 1,048,576 bytes reads as 1024 KB, and 1,572,864 as 1.5
    // MB. Sizes below 1024 bytes round down to 0 KB.
    if (bytes > 1048576)
        return FormatString(QStringLiteral("%4.1f MB"), double(bytes) / 1048576.0);
    if (bytes > 0)
        return FormatString(QStringLiteral("%4d KB"), int32_t(bytes / 1024));
    return QStringLiteral("---- KB");
}

CQTVROptionsModel::GridRec CQTVROptionsModel::Grid(const QRect& item, int rows, int columns)
{
    GridRec grid;
    if (rows < 1 || columns < 1)
        return grid;
    const int insetX = int(float(item.width()) * 0.02f);
    const int insetY = int(float(item.height()) * 0.02f);
    const QRect area = item.adjusted(insetX, insetY, -insetX, -insetY);
    // The cell is the largest whole-pixel square that fits both ways. For a 200 x 120 item with 4
    // rows and 10 columns, the insets 4 and 2 leave 192 x 116; the smaller of 116 / 4 = 29 and 192
    // / 10 = 19 gives 19, so the outline is 190 x 76, centred at (5, 22).
    const int t = std::min(area.height() / rows, area.width() / columns);
    // With more views than pixels the division gives 0; the cell is still one pixel, and the grid
    // is marked as filled.
    grid.cell = std::max(t, 1);
    grid.filled = t <= 1;
    const QSize size(columns * grid.cell, rows * grid.cell);
    grid.outline = QRect(
        QPoint(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2),
        size);
    return grid;
}

void CQTVROptionsModel::CheckAngles(const QTVRSettingsRec& q)
{
    // Tilt must fall from start to end while pan must rise: three rows from 30 to -30 pass, from
    // -30 to 30 they throw. Equal angles are tested separately to get their own message, and rows
    // come before columns, so only the first problem is raised.
    if (q.rows > 1) {
        if (q.startTilt == q.endTilt)
            throw CQNXVideoQTVRMultiRow(kExceptionMessage, 0, 128);
        if (q.startTilt < q.endTilt)
            throw CQNXVideoQTVRTiltAngle(kExceptionMessage, 0, 130);
    }
    if (q.columns > 1) {
        if (q.startPan == q.endPan)
            throw CQNXVideoQTVRMultiColumn(kExceptionMessage, 0, 134);
        if (q.startPan > q.endPan)
            throw CQNXVideoQTVRPanAngle(kExceptionMessage, 0, 136);
    }
}

bool CQTVROptionsModel::Validate() const
{
    // The checks signal by throwing; here that becomes a report to the user and a false result.
    try {
        CheckAngles(Settings());
        return true;
    } catch (CQNException& error) {
        error.ReportException();
        return false;
    }
}

void CQTVROptionsModel::Accept() const
{
    if (!g_pPreferences)
        return;
    // The swaps work on a copy, so the fields keep what was typed: one column from 270 to 90 is
    // stored as 90 to 270.
    QTVRSettingsRec q = Settings();
    // Only a single column or row passes the checks with its angles the wrong way round.
    if (q.endPan < q.startPan)
        std::swap(q.startPan, q.endPan);
    if (q.startTilt < q.endTilt)
        std::swap(q.startTilt, q.endTilt);
    g_pPreferences->VideoStartPan.Set(q.startPan);
    g_pPreferences->VideoEndPan.Set(q.endPan);
    g_pPreferences->VideoStartTilt.Set(q.startTilt);
    g_pPreferences->VideoEndTilt.Set(q.endTilt);
    g_pPreferences->VideoNumRows.Set(q.rows);
    g_pPreferences->VideoNumCols.Set(q.columns);
}
