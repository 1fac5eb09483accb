#pragma once

#include "core/colour.h"
#include "platform/messages/window.h"
#include "ui/colour_popup.h"

#include <QPointer>
#include <QWidget>

// A push button that shows its colour as a bevelled swatch and opens a colour popup under itself when
// clicked. Its parent window hears ColorDropDown, ColorSelChange while the pointer moves over the popup, and
// ColorCloseUp followed by ColorSelEndOK or ColorSelEndCancel (wParam the control id, lParam a COLORREF).
class CColorButton : public QWidget, public CWnd {
public:
    CColorButton(CWnd* parent, QWidget* parentWidget, uint32_t controlId);
    ~CColorButton() override;

    QNGraphics::CColor GetColor() const { return colour_; }
    void SetColor(QNGraphics::CColor colour);
    void SetAutomaticText(const QString& text) { automaticText_ = text; }
    void SetCustomText(const QString& text) { customText_ = text; }
    bool IsDropped() const { return dropped_; }
    CColorPopup* Popup() const { return popup_; }

    void OnClicked();
    // The popup's messages: the colour under the pointer, the colour chosen, the popup cancelled (lParam a
    // COLORREF), each passed on to the parent.
    void OnSelChange(LPARAM lParam);
    void OnSelEndOK(LPARAM lParam);
    void OnSelEndCancel(LPARAM lParam);
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void TellParent(uint32_t message, LPARAM lParam);

    QNGraphics::CColor colour_{0xFF000000u};
    QString automaticText_;
    QString customText_;
    bool dropped_ = false;
    bool held_ = false; // the left button went down on the button and is still down
    bool pointerOn_ = false; // the pointer is on the button while it is held
    uint32_t controlId_;
    QPointer<CColorPopup> popup_;
};
