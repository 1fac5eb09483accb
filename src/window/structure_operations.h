#pragma once

// The ids of the imaging pane's bond, fragment, lattice-plane, cell and symmetry operations.
#include <array>
#include <cstdint>

namespace StructureOps {
constexpr uint32_t kCmdRemoveCustomBonds = 33594;
constexpr uint32_t kCmdRepairBondingAtSelection = 33644;
constexpr uint32_t kCmdCompleteMolecules = 33645;
constexpr uint32_t kCmdAutoGenerateBonds = 33868;
constexpr uint32_t kCmdDiscardSymmetry = 33872;
constexpr uint32_t kCmdReportPlaneDistances = 33873;
constexpr uint32_t kCmdHideStrandedAtoms = 33879;
constexpr uint32_t kCmdHideFragments = 33880;
constexpr uint32_t kCmdRepairFragments = 33881;
constexpr uint32_t kCmdMoleculesInUnitCell = 33882;
constexpr uint32_t kCmdShowAsymmetricUnit = 33898;
} // namespace StructureOps

inline constexpr std::array kStructureOperations
    = {StructureOps::kCmdRemoveCustomBonds, StructureOps::kCmdRepairBondingAtSelection,
        StructureOps::kCmdCompleteMolecules, StructureOps::kCmdAutoGenerateBonds, StructureOps::kCmdDiscardSymmetry,
        StructureOps::kCmdReportPlaneDistances, StructureOps::kCmdHideStrandedAtoms, StructureOps::kCmdHideFragments,
        StructureOps::kCmdRepairFragments, StructureOps::kCmdMoleculesInUnitCell, StructureOps::kCmdShowAsymmetricUnit};
