/*
 * Keeps a working copy of a crystal's symmetry, held either as a symbol or as a lattice letter
 * with a list of operators; bySymbol_ says which of the two counts. Load fills the copy, the
 * setters and ShowGEPs change it, and Accept builds the result from it. The symbol side runs
 * through ParseSymbol, which leaves settings_.group at the last symbol that parsed, so ShowGEPs
 * and Accept take the group from there.
 */
#include "dialogs/symmetry_options_model.h"

#include "core/log_feed.h"
#include "dialogs/edit_structure_exceptions.h"
#include "dialogs/erase_rows.h"
#include "spacegroup/spacegroup_parse.h"

#include <algorithm>

namespace {

// x, y, z.
constexpr int32_t kIdentityCode = 0x000204;

} // namespace

CSymmOptionsModel::CSymmOptionsModel()
{
    for (CNumberField<float>& edit : originEdits_)
        edit.SetFormat(QStringLiteral("%10.4f"));
}

void CSymmOptionsModel::Load(const SymmetrySettingsRec& settings)
{
    settings_ = settings;
    symbol_ = settings.symbol;
    for (int axis = 0; axis < 3; ++axis)
        SetOrigin(axis, settings.origin[size_t(axis)]);
    forceCell_ = settings.forceCell;
    bySymbol_ = settings.group.IsFromTable();
    lattice_ = settings.group.GetLatticeLetter();
    warning_ = false;
    geps_.clear();
    if (bySymbol_) {
        showGEPsEnabled_ = ParseSymbol(false);
        ShowGEPs();
    } else {
        // A group that is not from the table has no symbol to parse, so its own operators fill the
        // list.
        settings_.group.GetOperators(geps_);
        showGEPsEnabled_ = false;
    }
}

bool CSymmOptionsModel::ParseSymbol(bool ignoreOrigin)
{
    const QString text = symbol_.trimmed();
    if (text.isEmpty())
        return false;
    // Origin choice 0 is passed for a newly typed symbol; otherwise the current group's choice is
    // kept, so that parsing the same symbol again does not move its origin.
    const int origin = ignoreOrigin || !settings_.group.IsFromTable() ? 0 : settings_.group.GetOriginChoice(false);
    CSpacegroup parsed;
    const bool parsedOk = ParseSpaceGroupSymbol(text, 0, 0, 0, 0, origin, parsed);
    if (parsedOk)
        settings_.group = parsed;
    warning_ = !parsedOk;
    return parsedOk;
}

void CSymmOptionsModel::SetSymbolText(const QString& text)
{
    symbol_ = text;
    showGEPsEnabled_ = ParseSymbol(true);
    if (showGEPsEnabled_)
        geps_.clear();
}

bool CSymmOptionsModel::ShowGEPs()
{
    if (bySymbol_ && !ParseSymbol(false))
        return false;
    lattice_ = settings_.group.GetLatticeLetter();
    geps_.clear();
    settings_.group.GetOperators(geps_);
    // The symbol still parses, so its GEPs stay on offer; only the button just pressed goes grey.
    showGEPsEnabled_ = bySymbol_;
    return true;
}

bool CSymmOptionsModel::StoreCellText(int row, int column, const QString& text)
{
    static const QString kAllowed = QStringLiteral("0.,123456789xyz+-/");
    QString kept;
    for (QChar c : text.toLower())
        if (kAllowed.contains(c))
            kept += c == u',' ? QChar(u'.') : c;
    if (kept.isEmpty())
        return false;
    CSymOp& gep = geps_[size_t(row)];
    // FromXYZ needs a whole operator, so the two untouched components go in with the edited one.
    // "0,5+X" in column 0 arrives here as "0.5+x".
    QString parts[3] = {gep.GetComponent(0), gep.GetComponent(1), gep.GetComponent(2)};
    parts[column] = kept;
    // A translation the operator cannot hold (0.05) is refused rather than read as another one.
    const std::optional<CSymOp> parsed = CSymOp::FromXYZ(parts[0], parts[1], parts[2]);
    if (!parsed)
        return false;
    gep = *parsed;
    return true;
}

void CSymmOptionsModel::AddGEP()
{
    geps_.push_back(CSymOp(kIdentityCode));
}

void CSymmOptionsModel::RemoveGEPs(std::vector<int> rows)
{
    EraseRows(geps_, std::move(rows));
}

void CSymmOptionsModel::SortGEPs(int column, bool ascending)
{
    // Ties keep their order in both directions, because descending tests order > 0 instead of
    // reversing the list. Sorting by z and then by x leaves rows of equal x ordered by z.
    std::stable_sort(geps_.begin(), geps_.end(), [&](const CSymOp& a, const CSymOp& b) {
        const int order = QString::compare(a.GetComponent(column), b.GetComponent(column));
        return ascending ? order < 0 : order > 0;
    });
}

void CSymmOptionsModel::WriteLog() const
{
    SendLogText(LogStringMessage(), QString());
    for (const CSymOp& gep : geps_)
        SendLogText(LogStringMessage(), gep.GetText());
    SendLogText(LogStringMessage(), QString());
}

bool CSymmOptionsModel::Accept(SymmetrySettingsRec& out)
{
    for (CNumberField<float>& edit : originEdits_)
        if (!edit.Commit())
            return false;
    SymmetrySettingsRec result = settings_;
    if (bySymbol_) {
        if (!ParseSymbol(false))
            throw CQNXBadSpacegroup(kExceptionMessage, 0, 107);
        // Thrown before `out` is written, so the caller's settings stay as they were.
        result.group = settings_.group;
        result.symbol = symbol_.trimmed();
        result.forceCell = forceCell_;
    } else {
        // The identity goes into a copy, so accepting an empty list does not add a row to geps_.
        std::vector<CSymOp> operators = geps_;
        if (operators.empty())
            operators.push_back(CSymOp(kIdentityCode));
        result.group.InitFromOperators(operators, lattice_);
        result.symbol.clear();
        result.forceCell = false;
    }
    for (int axis = 0; axis < 3; ++axis)
        result.origin[size_t(axis)] = SnapFraction(Origin(axis));
    out = result;
    return true;
}

float CSymmOptionsModel::SnapFraction(float value)
{
    // The cast cuts off decimals: 0.1667 gives 166 and becomes 1/6, while 0.334 gives 334 and
    // stays. Negative values match no case.
    switch (int(value * 1000.0f)) {
    case 166:
    case 167:
        return 1.0f / 6.0f;
    case 333:
        return 1.0f / 3.0f;
    case 666:
    case 667:
        return 2.0f / 3.0f;
    case 833:
        return 5.0f / 6.0f;
    default:
        return value;
    }
}
