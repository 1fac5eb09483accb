#pragma once

// The ruler strip along the top of a structure window's view: the length scale of the picture in Angstrom or
// nanometres, with major ticks and numbers, minor ticks between them and the unit at the left end. A click
// switches the unit and tells the parent ("ChangeUnits").
#include "platform/messages/window.h"
#include "window/ruler_ticks.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

struct StructureRec;

class CRuler : public QWidget, public CWnd {
public:
    static constexpr int kControlId = 6000;
    static constexpr int kUnitAngstrom = 1;
    static constexpr int kUnitNanometre = 2;

    CRuler();
    ~CRuler() override;

    // Lays the ruler along the top of `parent` (a widget that is also the window to tell of unit changes).
    // False when its window cannot be made.
    bool Create(int length, QWidget* parentWidget, CWnd* parentWnd);
    // While set, every Create fails as it would when the window system refuses the window; for tests.
    static void SetCreationFailsForTests(bool fail);
    void SetLength(int length);
    // Takes the scale of the window's structure again and repaints if what the ruler shows has changed.
    void SetScale();
    void CalcTickSpacing();

    int Unit() const { return unit_; }
    float Scale() const { return scale_; }
    const RulerSpacingRec& Spacing() const { return spacing_; }
    const QString& UnitLabel() const { return unitLabel_; }
    // The grid behind the model follows the ruler: subdivisions and major step in pixels.
    bool GetGridSpacing(int& subdivisions, float& stepPixels) const;
    // The picture of the ruler at its present size, in device pixels.
    QImage Draw() const;
    // The picture the ruler last painted on the screen.
    const QImage& ShownPicture() const { return picture_; }
    void ToggleUnit();

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Everything the picture depends on: while it is unchanged, the picture drawn last is still right.
    struct Look {
        int width = -1;
        int height = -1;
        float scale = 0;
        int unit = 0;
        bool centred = false;
        bool plotReady = false;
        uint32_t colours[4] = {};
        bool operator==(const Look&) const = default;
    };

    StructureRec* Structure() const;
    // Scale, tick spacing and unit label from the structure and the unit.
    void Measure();
    Look CurrentLook() const;

    bool created_ = false;
    int unit_ = kUnitAngstrom;
    float scale_ = 1.0f;
    QString unitLabel_;
    QRect labelRect_;
    int labelUnit_ = 0; // the unit labelRect_ was measured for
    QImage picture_;
    Look pictureLook_;
    RulerSpacingRec spacing_;
    CWnd* parentWnd_ = nullptr;
};
