#pragma once

// The ruler strip along the top of a structure window's view: the length scale of the picture in Angstrom or
// nanometres, with major ticks and numbers, minor ticks between them and the unit at the left end. A click
// switches the unit and tells the parent ("ChangeUnits").
#include "platform/messages/window.h"
#include "window/ruler_ticks.h"

#include <QImage>
#include <QWidget>

struct StructureRec;

class CRuler : public QWidget, public CWnd {
public:
    static constexpr int kControlId = 6000;
    static constexpr int kUnitAngstrom = 1;
    static constexpr int kUnitNanometre = 2;

    CRuler();
    ~CRuler() override;

    // Lays the ruler along the top of `parent` (a widget that is also the window to tell of unit changes).
    bool Create(int length, QWidget* parentWidget, CWnd* parentWnd);
    void SetLength(int length);
    // Takes the scale of the window's structure again and redraws.
    void SetScale();
    void CalcTickSpacing();

    int Unit() const { return unit_; }
    float Scale() const { return scale_; }
    const RulerSpacingRec& Spacing() const { return spacing_; }
    const QString& UnitLabel() const { return unitLabel_; }
    // The grid behind the model follows the ruler: subdivisions and major step in pixels.
    bool GetGridSpacing(int& subdivisions, float& stepPixels) const;
    // The picture of the ruler at its present size.
    QImage Draw() const;
    void ToggleUnit();

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    StructureRec* Structure() const;
    // Scale, tick spacing and unit label from the structure and the unit.
    void Measure();

    bool created_ = false;
    int unit_ = kUnitAngstrom;
    float scale_ = 1.0f;
    QString unitLabel_;
    QRect labelRect_;
    RulerSpacingRec spacing_;
    CWnd* parentWnd_ = nullptr;
};
