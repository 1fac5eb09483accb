#pragma once

// The user types a number the field refuses and leaves it with Tab; the range alert is answered (its string id
// kept) and the field puts its last valid value back.
#include "core/exception.h"
#include "core/number_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <vector>

// Returns the string ids of the alerts shown while `edit` of the shown `dialog` took `typed` and was left.
inline std::vector<uint32_t> TypeAndLeave(QWidget& dialog, QLineEdit* edit, const QString& typed)
{
    std::vector<uint32_t> alerts;
    CNumberFieldBase::SetAlertSink([&](CQNException& e) { alerts.push_back(e.StringId()); });
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Tab);
    CNumberFieldBase::SetAlertSink({});
    return alerts;
}
