#pragma once

// The structure window as a dialog's model sees it, standing in for the real one: a structure the test owns, and a
// record of the redraws the model asked for.
#include "app/dialog_host.h"

#include <vector>

class FakeDialogHost : public CDialogHost {
public:
    explicit FakeDialogHost(StructureRec* structure = nullptr)
        : structure_(structure)
    {
    }

    StructureRec* GetStructure() const override { return structure_; }
    HWND WindowHandle() const override { return nullptr; }
    void MarkModified() override { ++modifiedMarks; }
    void ModelChanged(bool rebuildSprites) override { modelChanges.push_back(rebuildSprites); }
    void BondsChanged() override { ++bondChanges; }

    int modifiedMarks = 0;
    int bondChanges = 0;
    // One entry per model-change redraw: whether the sprites were to be rebuilt.
    std::vector<bool> modelChanges;

private:
    StructureRec* structure_;
};
