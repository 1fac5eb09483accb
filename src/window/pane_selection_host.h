#pragma once

// The selection tools' host over the imaging pane: its overlay, the program's messages, status subtitle and
// alerts, and the symmetry question.
#include "window/selection_tools_host.h"

class CImagingPane;

class CPaneSelectionHost : public CSelectionToolsHost {
public:
    explicit CPaneSelectionHost(CImagingPane& pane);

    Gdiplus::Graphics* BeginOverlay() override;
    Gdiplus::Graphics* ResetOverlay() override;
    void ShowOverlay() override;
    void SendSelectionChanged() override;
    void SendSubtitle(uint32_t stringId) override;
    void Report(CQNException& exception) override;
    bool DiscardSymmetry(StructureRec* structure, bool& asked) override;
    bool DuplicateSelectedAtoms() override;

private:
    CImagingPane& pane_;
};
