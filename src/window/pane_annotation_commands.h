#pragma once

// The vector and annotation commands of the imaging pane, and those of the centre of the selected atoms: centring
// the plot on it and measuring the selected atoms' distances to it.
#include "platform/gdiplus/gdiplus_types.h"
#include "window/pane_command_group.h"

struct TextBoxRec;

// LayoutAnnotation with the imaging pane's own graphics (its state put back afterwards) and its view rectangle.
void LayoutAnnotationInWindow(
    CPaneCommandHost& pane, const Gdiplus::Point& point, TextBoxRec& annotation, bool keepBox);

class CPaneAnnotationCommands : public CPaneCommandTable<CPaneAnnotationCommands> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    void OnDeleteSelectedVectors();
    void OnDeleteAllVectors();
    void OnSelectVectors();
    void OnSelectAnnotations();
    void OnCentreOnSelection();
    void OnReportDistancesToCentre();
    // 1 a text box, 2 a line, 3 a scale bar, laid out at the view's centre and selected.
    void NewAnnotation(int kind);

private:
    // One of kNewTextAnnotation, kNewArrowAnnotation, kNewBoxAnnotation.
    void OnNewAnnotationCommand(uint32_t id);
};
