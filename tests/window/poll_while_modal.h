#pragma once

// Driving a modal dialog from inside its own event loop, as a user's input reaches it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs `step` on every turn of the event loop until it returns true. A step that never gets there closes the
// modal dialog after a generous time by the clock, so that the test fails instead of hanging.
inline void PollWhileModal(std::function<bool()> step)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, step, clock]() {
        const bool done = step();
        if (!done && !clock->hasExpired(60000))
            return;
        if (!done) {
            ADD_FAILURE() << "the modal dialog never got where the test waited for";
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
}
