#pragma once

// What the other element dialog offers, without widgets: every element of the atomic-mass table in code order
// (alphabetical, a one-letter symbol before the two-letter ones that begin with it), the first preselected; OK
// gives the chosen element's symbol, Cancel an empty one.
#include "core/element.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class COtherPickerModel {
public:
    static constexpr uint32_t kTemplateId = 5515;
    static constexpr int kElementCombo = 1900;

    COtherPickerModel();

    const std::vector<QNTypes::CQNElement>& Codes() const { return codes_; }
    // The combo's items: the symbols of the codes, in order.
    QStringList Items() const;
    // The chosen element; no element when nothing is chosen.
    QNTypes::CQNElement Selected() const { return selected_; }
    void Select(QNTypes::CQNElement element) { selected_ = element; }

    // OK: the picked symbol is the selected element's (empty when nothing is selected).
    void Accept();
    const QString& GetPicked() const { return picked_; }

private:
    std::vector<QNTypes::CQNElement> codes_;
    QNTypes::CQNElement selected_;
    QString picked_;
};
