/*
 * Gives the operations' command ids, taken from the shared CommandIds table, short names of their
 * own and gathers them into one compile-time array, so code can go through the whole set without
 * naming each id.
 */
#pragma once

// The ids of the imaging pane's bond, fragment, lattice-plane, cell and symmetry operations.
#include "platform/command_names.h"

#include <array>
#include <cstdint>

namespace StructureOps {
// These are aliases, not new numbers: a value changed in CommandIds carries through to here and
// into the array below.
constexpr uint32_t kCmdRemoveCustomBonds = CommandIds::kRemoveCustomBonds;
constexpr uint32_t kCmdRepairBondingAtSelection = CommandIds::kRepairBondingAtSelection;
constexpr uint32_t kCmdCompleteMolecules = CommandIds::kCompleteMolecules;
constexpr uint32_t kCmdAutoGenerateBonds = CommandIds::kAutoGenerateBonds;
constexpr uint32_t kCmdDiscardSymmetry = CommandIds::kDiscardSymmetry;
constexpr uint32_t kCmdReportPlaneDistances = CommandIds::kReportPlaneDistances;
constexpr uint32_t kCmdHideStrandedAtoms = CommandIds::kHideStrandedAtoms;
constexpr uint32_t kCmdHideFragments = CommandIds::kHideFragments;
constexpr uint32_t kCmdRepairFragments = CommandIds::kRepairFragments;
constexpr uint32_t kCmdMoleculesInUnitCell = CommandIds::kMoleculesInUnitCell;
constexpr uint32_t kCmdShowAsymmetricUnit = CommandIds::kShowAsymmetricUnit;
} // namespace StructureOps

// An id declared above joins the set only when it is also listed here. Element type and length are
// deduced from the list, now eleven uint32_t, so every entry must have that same type.
inline constexpr std::array kStructureOperations
    = {StructureOps::kCmdRemoveCustomBonds, StructureOps::kCmdRepairBondingAtSelection,
        StructureOps::kCmdCompleteMolecules, StructureOps::kCmdAutoGenerateBonds, StructureOps::kCmdDiscardSymmetry,
        StructureOps::kCmdReportPlaneDistances, StructureOps::kCmdHideStrandedAtoms, StructureOps::kCmdHideFragments,
        StructureOps::kCmdRepairFragments, StructureOps::kCmdMoleculesInUnitCell, StructureOps::kCmdShowAsymmetricUnit};
