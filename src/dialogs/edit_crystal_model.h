#pragma once

// The crystal editor, without widgets: the molecule editor's working copy of the sites (here with fractional
// coordinates and displacement parameters) plus the crystal's space group, origin offset and cell. The symbol
// text chooses the group; the group's crystal system fixes the dependent cell parameters. Like the molecule
// editor it never writes to the structure: OK only moves the document to the crystal kind.
#include "dialogs/edit_molecule_model.h"
#include "dialogs/space_group_choice.h"
#include "dialogs/symmetry_options_model.h"
#include "spacegroup/spacegroup.h"

#include <array>

class CEditCrystalModel : public CEditMoleculeModel {
public:
    static constexpr uint32_t kTemplateId = 5630;
    // New, in a window without a structure.
    static constexpr uint32_t kNewCrystalCommand = CommandIds::kFileNew;
    static constexpr int kSymbolField = 3123;
    static constexpr int kOriginText = 3118;
    static constexpr int kSpacegroupCaption = 3124;
    static constexpr int kWarningIcon = 3103;
    // a, b, c, alpha, beta, gamma and their captions.
    static constexpr std::array<int, 6> kLatticeFields = {3100, 3109, 3114, 3104, 3110, 3116};
    static constexpr std::array<int, 6> kLatticeCaptions = {3102, 3112, 3115, 3105, 3111, 3117};
    static constexpr int kFitColumnsButton = 3108;
    // The crystal list's further columns: U11, U22, U33, U23, U13, U12, Uiso and the ADP type.
    enum CrystalColumn { kU11 = 5, kUiso = 11, kAdpType = 12 };
    // The ADP types a site can have, as its Type cell's menu offers them.
    enum AdpType { kAdpNone = 0, kAdpUiso = 1, kAdpUij = 2, kAdpBij = 3 };
    static constexpr uint32_t kAdpTypeMenu = 164;
    static constexpr std::array<uint32_t, 4> kAdpTypeCommands
        = {CommandIds::kAdpTypeBij, CommandIds::kAdpTypeNone, CommandIds::kAdpTypeUiso, CommandIds::kAdpTypeUij};
    // The ADP type an item of the Type menu chooses (None for any item but Bij, Uiso and Uij) and the item that
    // names a type.
    static int AdpTypeOfCommand(uint32_t command);
    static uint32_t CommandOfAdpType(int type);
    void SetAdpType(int row, int type) { Row(row).adpType = type; }

    // The dialog's width at which every column of the list shows: the columns' width beyond the list's, and a
    // scroll bar's room when the rows overflow the list's height.
    static int FitColumnsWidth(int dialogWidth, int columnsWidth, int listWidth, bool rowsOverflow);

    void Load(const StructureRec* structure) override;
    int DocumentType() const override { return DocKind::kCrystal; }

    int ColumnCount() const override { return 13; }
    QString CellText(int row, int column) const override;
    bool StoreCellText(int row, int column, const QString& text) override;

    const CSpacegroup& Spacegroup() const { return group_; }
    // The symbol field as shown.
    const QString& SymbolText() const { return symbol_; }
    // The user typed a symbol: a table group takes the group it names; a text that names none shows the warning
    // and keeps the group.
    void SetSymbolText(const QString& text);
    // The space-group browser chose a group: its symbol is shown and taken as typed.
    void SetSpaceGroup(const CSpacegroup& group);
    // What the space-group browser starts from: the symbol shown, and the origin choice and setting code of a
    // table group (0 for one built from operators).
    SpaceGroupChoiceRec GetSpaceGroupChoice() const;
    // "FindSGSymbol": the symbol is shown and parsed with the choice's origin and setting and the structure's
    // angles into the dialog's group (P 1 for a text that names no group); then the group counts as newly chosen.
    void FindSGSymbol(const SpaceGroupChoiceRec& choice);
    bool WarningShown() const { return warning_; }
    // "Spacegroup:" for a table group, "Symmetry:" for one built from operators.
    QString SpacegroupCaption() const;
    // The symbol field takes typing only for a table group.
    bool SymbolEnabled() const { return group_.IsFromTable(); }
    // The origin choice and the origin offset as fractions, or nothing.
    QString OriginText() const;

    float Lattice(int index) const { return cell_[size_t(index)]; }
    // The value as its field shows it: lengths to five decimals, angles to three, trailing zeros trimmed.
    QString LatticeText(int index) const;
    // A parameter that the crystal system fixes is hidden.
    bool LatticeShown(int index) const { return free_[size_t(index)]; }
    bool ForceCell() const { return forceCell_; }
    void SetForceCell(bool on);
    void SetOriginOffset(const std::array<float, 3>& offset) { offset_ = offset; }

    // What the symmetry options dialog starts from: the group, the symbol of a table group, the angles, the
    // origin offset and the forced cell.
    SymmetrySettingsRec SymmetrySettings() const;
    // The symmetry options dialog's OK: its group, angles, forced cell and offset become the editor's.
    void TakeSymmetrySettings(const SymmetrySettingsRec& settings);

protected:
    void LoadCoordinates(const StructureRec* structure, int site, EditSiteRec& row) const override;

private:
    // Parses the symbol field with the origin choice of `chosen` (none: any) into the dialog's group.
    void ApplySymbolText(const CSpacegroup* chosen);
    // The symbol field takes the group's symbol; forced or for a group built from operators.
    void UpdateSymbol(bool forced);
    void ApplyCellConstraints();
    // A group was chosen as a whole: the origin offset goes, and the trigonal and hexagonal systems take their
    // axes' angles.
    void SpaceGroupChosen();

    CSpacegroup group_;
    std::array<float, 3> structureAngles_{90, 90, 90};
    QString symbol_;
    std::array<float, 3> offset_{};
    std::array<float, 6> cell_{};
    std::array<bool, 6> free_{true, true, true, true, true, true};
    bool forceCell_ = true;
    bool warning_ = false;
};
