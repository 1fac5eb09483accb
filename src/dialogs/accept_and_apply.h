#pragma once

// OK of a dialog whose model checks and then applies to the structure window it was opened from: a refusal
// (reported by the model) keeps the dialog open with its values; otherwise the dialog closes and then the model
// applies. Anything thrown on the way is reported.
#include "ui/report_guard.h"

#include <QDialog>

// `host` is the CDialogHost the model applies to (any window a model not yet on the host interface takes).
template <typename Model, typename Host> void AcceptAndApply(QDialog& dialog, Model& model, Host* host)
{
    RunReported([&] {
        if (!model.Validate())
            return;
        dialog.QDialog::accept();
        if (host)
            model.Apply(*host);
    });
}
