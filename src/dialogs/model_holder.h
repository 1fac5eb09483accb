#pragma once

// Holds a dialog's model in a base class ahead of the dialog's Qt base, so that the model is made before the
// widgets and goes after them: the widgets still tell the model of focus changes while the dialog closes.
#include <memory>

template <typename Model> class CModelHolder {
protected:
    explicit CModelHolder(std::unique_ptr<Model> model = std::make_unique<Model>())
        : held_(std::move(model))
    {
    }
    std::unique_ptr<Model> held_;
};
