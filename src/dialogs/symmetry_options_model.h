#pragma once

// The symmetry options dialog, without widgets: the crystal's symmetry by a space-group symbol, or by a lattice
// letter and a list of general equivalent positions edited cell by cell; the origin offset and whether the cell
// follows the crystal system. It works on a copy of the crystal editor's settings and gives them back on OK.
#include "core/number_field.h"
#include "spacegroup/spacegroup.h"
#include "spacegroup/sym_op.h"

#include <QString>

#include <array>
#include <vector>

struct SymmetrySettingsRec {
    CSpacegroup group;
    QString symbol; // as typed
    float alpha = 90, beta = 90, gamma = 90;
    std::array<float, 3> origin{};
    bool forceCell = true;
};

class CSymmOptionsModel {
public:
    CSymmOptionsModel();

    static constexpr uint32_t kTemplateId = 5820;
    static constexpr int kBySymbolRadio = 5900;
    static constexpr int kSymbolEdit = 5901;
    static constexpr int kShowGEPsButton = 5902;
    static constexpr int kForceCellBox = 5903;
    static constexpr int kByGEPsRadio = 5904;
    static constexpr int kGEPList = 5905;
    static constexpr std::array<int, 3> kOriginEdits = {5906, 5907, 5908};
    static constexpr int kWriteLogButton = 5909;
    static constexpr int kLatticeCombo = 5910;
    static constexpr int kAddButton = 5911;
    static constexpr int kRemoveButton = 5912;
    static constexpr int kWarningIcon = 5913;

    // Takes a copy of the editor's settings; the GEPs of a valid symbol are listed.
    void Load(const SymmetrySettingsRec& settings);

    bool BySymbol() const { return bySymbol_; }
    void SetBySymbol(bool on) { bySymbol_ = on; }
    const QString& SymbolText() const { return symbol_; }
    // A typed symbol: one that parses (any origin choice) offers its GEPs and empties the list.
    void SetSymbolText(const QString& text);
    bool WarningShown() const { return warning_; }
    // Whether the symbol parses, so that its GEPs can be listed.
    bool ShowGEPsEnabled() const { return showGEPsEnabled_; }
    // Lists the operators of the symbol's group and takes its lattice letter; false when the symbol is invalid.
    bool ShowGEPs();

    char16_t Lattice() const { return lattice_; }
    void SetLattice(char16_t letter) { lattice_ = letter; }
    const std::vector<CSymOp>& GEPs() const { return geps_; }
    // The x, y or z expression of a GEP.
    QString CellText(int row, int column) const { return geps_[size_t(row)].GetComponent(column); }
    // An edited expression: lower case, commas as points, only "0.123456789xyz+-/" kept; an empty result keeps
    // the old expression. Returns whether the GEP changed.
    bool StoreCellText(int row, int column, const QString& text);
    // Appends the identity.
    void AddGEP();
    void RemoveGEPs(std::vector<int> rows);
    // Sorts the GEPs stably by the text of the column's expression (0 x, 1 y, 2 z).
    void SortGEPs(int column, bool ascending);
    // Writes the GEPs to the log between two empty lines.
    void WriteLog() const;

    // The origin offset along an axis, in fractions of the cell edge; its edit refuses text that is no number.
    CNumberField<float>& OriginEdit(int axis) { return originEdits_[size_t(axis)]; }
    float Origin(int axis) const { return originEdits_[size_t(axis)].GetValue(); }
    void SetOrigin(int axis, float value) { originEdits_[size_t(axis)].SetValue(value, true); }
    bool ForceCell() const { return forceCell_; }
    void SetForceCell(bool on) { forceCell_ = on; }

    // OK: the settings as chosen, the origin offsets snapped to sixths and thirds. A symbol that does not parse
    // is refused with CQNXBadSpacegroup, an origin text that is no number by its edit's alert (false); either way
    // `out` is left.
    bool Accept(SymmetrySettingsRec& out);

    // 1/6, 1/3, 2/3 or 5/6 for a value within a thousandth below it; any other value as it is.
    static float SnapFraction(float value);

private:
    bool ParseSymbol(bool ignoreOrigin);

    SymmetrySettingsRec settings_;
    QString symbol_;
    std::vector<CSymOp> geps_;
    std::array<CNumberField<float>, 3> originEdits_;
    char16_t lattice_ = u'P';
    bool bySymbol_ = true;
    bool forceCell_ = true;
    bool warning_ = false;
    bool showGEPsEnabled_ = false;
};
