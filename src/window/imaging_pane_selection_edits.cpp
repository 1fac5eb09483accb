// Which of the selection's appearance, vector, annotation, centroid and copy commands an id runs.
#include "window/imaging_pane.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "platform/command_names.h"

#include <array>

namespace {

// Maps command ids onto the pane's work on its selection. OnSelectionEditCommand tests two id
// ranges first, where the offset into the range picks the atom style or the kind of annotation,
// and then a switch for the single commands. SelectionEditCommands gives the same ids as a list,
// so a command added to one has to be added to the other.
constexpr uint32_t kCmdSelectionColour = CommandIds::kSelectionColour;
constexpr uint32_t kCmdLabelSelection = CommandIds::kLabelSelection;
constexpr uint32_t kCmdResetAppearance = CommandIds::kResetAppearance;
constexpr uint32_t kCmdFirstStyle = CommandIds::kStyle1;
constexpr uint32_t kCmdLastStyle = CommandIds::kStyle18;
constexpr uint32_t kCmdReportDistances = CommandIds::kReportDistances;
constexpr uint32_t kCmdCentreOnSelection = CommandIds::kCentreOnSelection;
constexpr uint32_t kCmdSelectAnnotations = CommandIds::kSelectAnnotations;
constexpr uint32_t kCmdDeleteSelectedVectors = CommandIds::kDeleteSelectedVectors;
constexpr uint32_t kCmdDeleteAllVectors = CommandIds::kDeleteAllVectors;
constexpr uint32_t kCmdSelectVectors = CommandIds::kSelectVectors;
constexpr uint32_t kCmdFirstAnnotation = CommandIds::kNewTextAnnotation;
constexpr uint32_t kCmdLastAnnotation = CommandIds::kNewBoxAnnotation;

// The atom style (QNTypes::AtomStyle) of each style command from kStyle1 on.
constexpr std::array<int, kCmdLastStyle - kCmdFirstStyle + 1> kStyles
    = {20, 0, 6, 5, 7, 3, 16, 4, 18, 17, 19, 14, 13, 15, 2, 1, 12, 10};

// The element type is deduced from the entries, so they must share one type, and it must be
// uint32_t for the span returned below. The style range is written out id by id, with
// kCmdLastStyle standing for kStyle18.
constexpr std::array kCommands = {kCmdSelectionColour, kCmdLabelSelection, kCmdResetAppearance, CommandIds::kStyle1,
    CommandIds::kStyle2, CommandIds::kStyle3, CommandIds::kStyle4, CommandIds::kStyle5, CommandIds::kStyle6,
    CommandIds::kStyle7, CommandIds::kStyle8, CommandIds::kStyle9, CommandIds::kStyle10, CommandIds::kStyle11,
    CommandIds::kStyle12, CommandIds::kStyle13, CommandIds::kStyle14, CommandIds::kStyle15, CommandIds::kStyle16,
    CommandIds::kStyle17, kCmdLastStyle, CImagingPane::kCmdLabels, kCmdReportDistances, kCmdCentreOnSelection,
    kCmdSelectAnnotations, kCmdDeleteSelectedVectors, kCmdDeleteAllVectors, kCmdSelectVectors,
    CommandIds::kNewTextAnnotation, CommandIds::kNewArrowAnnotation, kCmdLastAnnotation};

} // namespace

std::span<const uint32_t> CImagingPane::SelectionEditCommands()
{
    // The span points at a constant with static lifetime, so a caller may keep it.
    return kCommands;
}

bool CImagingPane::OnSelectionEditCommand(uint32_t id)
{
    // The range test keeps the table index in bounds: the third id of the range has offset 2 and
    // gives kStyles[2], which is style 6.
    if (id >= kCmdFirstStyle && id <= kCmdLastStyle) {
        OnSetSelectionStyle(kStyles[id - kCmdFirstStyle]);
        return true;
    }
    // Annotation kinds count from 1, so kNewTextAnnotation, at offset 0, passes 1.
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
        // False means the id is not one of these; true says only that a handler ran, not that it
        // changed anything.
        return false;
    }
    return true;
}
