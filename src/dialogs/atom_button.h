#pragma once

// An element button of the atom picker: a latching picture button without a picture that shows the element's
// symbol from the left and a disc in the element's colour at the right edge, both fitted to the button's text
// rectangle. Pressing and holding it drops down its menu of elements.
#include "ui/alpha_button.h"

#include <cstdint>
#include <functional>

class CAtomButton : public CAlphaButton {
public:
    // Creates the button in `parent` as control `controlId`; `onPick` runs whenever the button is clicked or its
    // pressed state changes, as the palette makes the button the one pressed then.
    CAtomButton(QWidget* parent, uint32_t controlId, std::function<void()> onPick);

    // The element's symbol (empty or " " for an empty button, which shows no disc) and its colour.
    void SetElement(const QString& symbol, uint32_t argb);
    const QString& Symbol() const { return symbol_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void NotifyTarget() override;
    void NotifyParent() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onPick_;
    QString symbol_;
    uint32_t argb_ = 0xFF000000u;
};
