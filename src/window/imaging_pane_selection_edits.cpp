// Which of the selection's appearance, vector, annotation, centroid and copy commands an id runs.
#include "window/imaging_pane.h"

#include "core/app_messages.h"
#include "core/message.h"

#include <array>

namespace {

constexpr uint32_t kCmdSelectionColour = 33569;
constexpr uint32_t kCmdLabelSelection = 33571;
constexpr uint32_t kCmdResetAppearance = 33572;
constexpr uint32_t kCmdFirstStyle = 33574;
constexpr uint32_t kCmdLastStyle = 33591;
constexpr uint32_t kCmdReportDistances = 33597;
constexpr uint32_t kCmdCentreOnSelection = 33598;
constexpr uint32_t kCmdSelectAnnotations = 33638;
constexpr uint32_t kCmdDeleteSelectedVectors = 33640;
constexpr uint32_t kCmdDeleteAllVectors = 33641;
constexpr uint32_t kCmdSelectVectors = 33643;
constexpr uint32_t kCmdFirstAnnotation = 35268;
constexpr uint32_t kCmdLastAnnotation = 35270;

// The atom style (QNTypes::AtomStyle) of each style command from 33574 on.
constexpr std::array<int, kCmdLastStyle - kCmdFirstStyle + 1> kStyles
    = {20, 0, 6, 5, 7, 3, 16, 4, 18, 17, 19, 14, 13, 15, 2, 1, 12, 10};

constexpr std::array kCommands = {kCmdSelectionColour, kCmdLabelSelection, kCmdResetAppearance, 33574u, 33575u, 33576u,
    33577u, 33578u, 33579u, 33580u, 33581u, 33582u, 33583u, 33584u, 33585u, 33586u, 33587u, 33588u, 33589u, 33590u,
    kCmdLastStyle, CImagingPane::kCmdLabels, kCmdReportDistances, kCmdCentreOnSelection, kCmdSelectAnnotations,
    kCmdDeleteSelectedVectors, kCmdDeleteAllVectors, kCmdSelectVectors, 35268u, 35269u, kCmdLastAnnotation};

} // namespace

std::span<const uint32_t> CImagingPane::SelectionEditCommands()
{
    return kCommands;
}

bool CImagingPane::OnSelectionEditCommand(uint32_t id)
{
    if (id >= kCmdFirstStyle && id <= kCmdLastStyle) {
        OnSetSelectionStyle(kStyles[id - kCmdFirstStyle]);
        return true;
    }
    if (id >= kCmdFirstAnnotation && id <= kCmdLastAnnotation) {
        NewAnnotation(int(id - kCmdFirstAnnotation) + 1);
        return true;
    }
    switch (id) {
    case kCmdSelectionColour:
        OnSetSelectionColour();
        break;
    case kCmdLabelSelection:
        OnLabelSelectedAtoms();
        break;
    case kCmdResetAppearance:
        OnResetAtomAppearance();
        break;
    case kCmdLabels:
        OnToggleSelectionLabels();
        break;
    case kCmdReportDistances:
        OnReportDistancesToCentre();
        break;
    case kCmdCentreOnSelection:
        OnCentreOnSelection();
        break;
    case kCmdSelectAnnotations:
        OnSelectAnnotations();
        break;
    case kCmdDeleteSelectedVectors:
        OnDeleteSelectedVectors();
        break;
    case kCmdDeleteAllVectors:
        OnDeleteAllVectors();
        break;
    case kCmdSelectVectors:
        OnSelectVectors();
        break;
    default:
        return false;
    }
    return true;
}
