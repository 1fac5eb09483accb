#pragma once

// What the object movie options dialog shows and keeps, without widgets: the pan range and columns, the tilt
// range and rows, the number of views and the movie's estimated size, the grid of views the preview draws, and
// the checks OK makes before the settings go to the preferences.
#include "core/number_field.h"
#include "movies/movie_recorder_qtvr.h"

#include <QRect>
#include <QString>

#include <cstdint>

class CQTVROptionsModel {
public:
    static constexpr uint32_t kTemplateId = 5770;
    static constexpr int kViews = 5200;
    static constexpr int kColumns = 5201;
    static constexpr int kEndPan = 5202;
    static constexpr int kStartPan = 5203;
    static constexpr int kGridPreview = 5204;
    static constexpr int kIllustration = 5205;
    static constexpr int kIllustrationFrame = 5206;
    // The bitmap the illustration shows.
    static constexpr uint32_t kIllustrationBitmap = 3020;
    static constexpr int kMovieSize = 5207;
    static constexpr int kEndTilt = 5208;
    static constexpr int kRows = 5209;
    static constexpr int kStartTilt = 5210;

    // The grid of views drawn in a preview: its outline, the side of a cell, and whether the grid is filled
    // (cells too small for lines between them). Empty without rows or columns.
    struct GridRec {
        QRect outline;
        int cell = 0;
        bool filled = false;
    };

    CQTVROptionsModel();

    // The stored settings; `frameBytes` is the recorder's estimate of one frame (0 when there is none).
    void Load(int32_t frameBytes);

    CNumberField<float>& StartPan() { return startPan_; }
    CNumberField<float>& EndPan() { return endPan_; }
    CNumberField<float>& StartTilt() { return startTilt_; }
    CNumberField<float>& EndTilt() { return endTilt_; }
    CNumberField<int>& Rows() { return rows_; }
    CNumberField<int>& Columns() { return columns_; }
    QTVRSettingsRec Settings() const;

    int32_t Views() const;
    QString ViewsText() const;
    QString SizeText() const;
    static QString FormatMovieSize(int64_t bytes);
    static GridRec Grid(const QRect& item, int rows, int columns);

    // Raises the options' error of the settings, if any: several rows need different tilts with the start above
    // the end, several columns different pans with the start below the end.
    static void CheckAngles(const QTVRSettingsRec& settings);
    // OK's check: an error is reported and keeps the dialog open.
    bool Validate() const;
    // OK: the settings go to the preferences, a single row's or column's angles put in order.
    void Accept() const;

private:
    CNumberField<float> startPan_;
    CNumberField<float> endPan_;
    CNumberField<float> startTilt_;
    CNumberField<float> endTilt_;
    CNumberField<int> rows_;
    CNumberField<int> columns_;
    int32_t frameBytes_ = 0;
};
