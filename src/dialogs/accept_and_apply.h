#pragma once

// OK of a dialog whose model checks and then applies to the structure window it was opened from: a refusal
// (reported by the model) keeps the dialog open with its values; otherwise the dialog closes and then the model
// applies. Anything thrown on the way is reported.
#include "ui/report_guard.h"

#include <QDialog>

class CGraphicsWnd;

template <typename Model> void AcceptAndApply(QDialog& dialog, Model& model, CGraphicsWnd* window)
{
    RunReported([&] {
        if (!model.Validate())
            return;
        dialog.QDialog::accept();
        if (window)
            model.Apply(*window);
    });
}
