#pragma once

// An element button of the atom picker: the element's symbol from the left, and a disc in the element's colour at
// the right edge, both fitted to the button's text rectangle.
#include <QToolButton>

#include <cstdint>

class CAtomButton : public QToolButton {
public:
    explicit CAtomButton(QWidget* parent);

    // The element's symbol (empty or " " for an empty button, which shows no disc) and its colour.
    void SetElement(const QString& symbol, uint32_t argb);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    uint32_t argb_ = 0;
};
