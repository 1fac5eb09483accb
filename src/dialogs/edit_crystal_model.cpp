/*
 * Keeps the crystal editor's space group, symbol text, origin offset and cell in step with one
 * another, and turns them and the site columns into text. A group arrives from the structure, from
 * a typed or chosen symbol, or from a settings record. Each of these paths ends in UpdateSymbol
 * and then ApplyCellConstraints, which settle the symbol shown and the cell parameters that stay
 * free. The column methods handle U11 up to the ADP type themselves and leave the lower columns to
 * CEditMoleculeModel.
 */
#include "dialogs/edit_crystal_model.h"

#include "core/format_string.h"
#include "core/text_utils.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "spacegroup/crystal_systems.h"
#include "spacegroup/spacegroup_parse.h"
#include "spacegroup/spacegroup_table.h"

namespace {

// The place in U (row by row) of the columns U11, U22, U33, U23, U13, U12.
constexpr int kUIndex[] = {0, 4, 8, 5, 2, 1};
// Indexed by ADP type, so the order must follow kAdpNone, kAdpUiso, kAdpUij, kAdpBij. The items in
// kAdpTypeItems are searched by value instead and may stand in any order.
constexpr uint32_t kAdpTypeNames[] = {3701, 3703, 3702, 3700};
constexpr uint32_t kSpacegroupCaptionId = 3722;
constexpr uint32_t kSymmetryCaptionId = 3723;
constexpr uint32_t kOriginChoiceAndOffsetId = 3716;
constexpr uint32_t kOriginOffsetId = 3719;
constexpr uint32_t kOriginChoiceId = 3720;

// The items of the Type cell's menu and the ADP types they choose.
struct AdpTypeItem {
    uint32_t command;
    int type;
};
constexpr AdpTypeItem kAdpTypeItems[]
    = {{CommandIds::kAdpTypeBij, CEditCrystalModel::kAdpBij}, {CommandIds::kAdpTypeNone, CEditCrystalModel::kAdpNone},
        {CommandIds::kAdpTypeUiso, CEditCrystalModel::kAdpUiso}, {CommandIds::kAdpTypeUij, CEditCrystalModel::kAdpUij}};

} // namespace

// A null structure leaves group, offset and cell as they were, yet symbol and constraints are
// still worked out from them. structureAngles_ keeps the loaded angles for FindSGSymbol, because
// those in cell_ can change with the group.
void CEditCrystalModel::Load(const StructureRec* structure)
{
    CEditMoleculeModel::Load(structure);
    if (structure) {
        group_ = structure->spacegroup;
        offset_ = {structure->originShift[0], structure->originShift[1], structure->originShift[2]};
        cell_ = {structure->a, structure->b, structure->c, structure->alpha, structure->beta, structure->gamma};
        structureAngles_ = {structure->alpha, structure->beta, structure->gamma};
    }
    warning_ = false;
    UpdateSymbol(true);
    ApplyCellConstraints();
}

void CEditCrystalModel::LoadCoordinates(const StructureRec* structure, int site, EditSiteRec& row) const
{
    const SiteRec& s = structure->sites[site];
    row.x = s.fract[0];
    row.y = s.fract[1];
    row.z = s.fract[2];
    row.atomType = s.sphere;
}

QString CEditCrystalModel::CellText(int row, int column) const
{
    const EditSiteRec& r = Row(row);
    if (column == kAdpType)
        return r.adpType >= 0 && r.adpType <= 3 ? LoadResString(kAdpTypeNames[r.adpType]) : QStringLiteral("?");
    if (column < kU11 || column > kUiso)
        return CEditMoleculeModel::CellText(row, column);
    // A number shows only where the ADP type has one: Uiso fills column 11 and leaves bullets in 5
    // to 10, Uij and Bij do the reverse, and None has bullets in all seven. For column 8,
    // kUIndex[3] is 5, so U[5], the U23 element, is read.
    if (r.adpType == 1 && column == kUiso)
        return FormatString(QStringLiteral("%8.5f"), double(r.Uiso));
    if ((r.adpType == 2 || r.adpType == 3) && column < kUiso)
        return FormatString(QStringLiteral("%8.5f"), double(r.U[kUIndex[column - kU11]]));
    return QStringLiteral("\u2022");
}

bool CEditCrystalModel::StoreCellText(int row, int column, const QString& text)
{
    // The type is chosen by command and set through SetAdpType, so typed text is refused here.
    if (column == kAdpType)
        return false;
    if (column < kU11 || column > kUiso)
        return CEditMoleculeModel::StoreCellText(row, column, text);
    EditSiteRec& r = Row(row);
    return CUtils::ParseFloat(text, column == kUiso ? r.Uiso : r.U[kUIndex[column - kU11]]);
}

void CEditCrystalModel::SetSymbolText(const QString& text)
{
    symbol_ = text;
    ApplySymbolText(nullptr);
}

void CEditCrystalModel::SetSpaceGroup(const CSpacegroup& group)
{
    symbol_ = group.GetSymbol(kSymbolPreferred);
    ApplySymbolText(&group);
}

SpaceGroupChoiceRec CEditCrystalModel::GetSpaceGroupChoice() const
{
    SpaceGroupChoiceRec choice;
    choice.symbol = symbol_;
    // The row indexes the space-group table, so it is read only for a table group; otherwise the
    // record keeps its default origin choice and setting.
    if (group_.IsFromTable()) {
        choice.originChoice = group_.GetOriginChoice(false);
        choice.settingCode = SpacegroupRow(group_.GetRow()).settingCode;
    }
    return choice;
}

void CEditCrystalModel::FindSGSymbol(const SpaceGroupChoiceRec& choice)
{
    symbol_ = choice.symbol;
    // The group becomes what the parser leaves, P 1 for a text that names no group.
    ParseSpaceGroupSymbol(symbol_.trimmed(), choice.settingCode, structureAngles_[0], structureAngles_[1],
        structureAngles_[2], choice.originChoice, group_);
    SpaceGroupChosen();
}

void CEditCrystalModel::SpaceGroupChosen()
{
    offset_ = {0, 0, 0};
    if (group_.IsFromTable()) {
        switch (CrystalSystemFromIndex(group_.GetRow())) {
        case kTrigonalHexagonalAxes:
        case kHexagonal:
            // The angles must be in place before ApplyCellConstraints hands them to the group. A
            // cell with angles 90, 90, 90 becomes 90, 90, 120 for a hexagonal group; the lengths
            // are not touched here.
            cell_[3] = cell_[4] = 90;
            cell_[5] = 120;
            break;
        case kTrigonalRhombohedralAxes:
            cell_[3] = cell_[4] = cell_[5] = 90;
            break;
        default:
            break;
        }
    }
    UpdateSymbol(true);
    ApplyCellConstraints();
}

int CEditCrystalModel::AdpTypeOfCommand(uint32_t command)
{
    for (const AdpTypeItem& item : kAdpTypeItems)
        if (item.command == command)
            return item.type;
    return kAdpNone;
}

uint32_t CEditCrystalModel::CommandOfAdpType(int type)
{
    for (const AdpTypeItem& item : kAdpTypeItems)
        if (item.type == type)
            return item.command;
    return CommandIds::kAdpTypeNone;
}

int CEditCrystalModel::FitColumnsWidth(int dialogWidth, int columnsWidth, int listWidth, bool rowsOverflow)
{
    // A dialog 900 wide with a list of 880 and columns of 1300 becomes 900 + 420 + 4 = 1324, or
    // 1341 when the rows overflow. Columns narrower than the list make the difference negative and
    // shrink the dialog.
    return dialogWidth + (columnsWidth - listWidth) + (rowsOverflow ? 21 : 4);
}

void CEditCrystalModel::ApplySymbolText(const CSpacegroup* chosen)
{
    // The symbol is parsed into a local group, so a text that fails leaves group_ intact and only
    // raises the warning. A group built from operators is not parsed at all; UpdateSymbol then
    // puts its own symbol back.
    if (group_.IsFromTable()) {
        CSpacegroup parsed;
        const int origin = chosen ? chosen->GetOriginChoice(true) : 0;
        warning_ = !ParseSpaceGroupSymbol(symbol_.trimmed(), 0, cell_[3], cell_[4], cell_[5], origin, parsed);
        if (!warning_)
            group_ = parsed;
    } else {
        warning_ = false;
    }
    UpdateSymbol(false);
    ApplyCellConstraints();
}

void CEditCrystalModel::UpdateSymbol(bool forced)
{
    // Unforced, a table group keeps the text as the user typed it, including one that was just
    // rejected and stands beside the warning.
    if (forced || !group_.IsFromTable())
        symbol_ = group_.GetSymbol(kSymbolPreferred);
}

QString CEditCrystalModel::SpacegroupCaption() const
{
    return LoadResString(group_.IsFromTable() ? kSpacegroupCaptionId : kSymmetryCaptionId);
}

QString CEditCrystalModel::OriginText() const
{
    const int choice = group_.IsFromTable() ? group_.GetOriginChoice(false) : 0;
    // An origin choice of 0 counts as none, so a zero offset without a choice gives an empty text.
    // Otherwise the choice, the offset or both appear, each combination with its own format
    // string.
    if (offset_[0] == 0 && offset_[1] == 0 && offset_[2] == 0)
        return choice ? FormatString(LoadResString(kOriginChoiceId), choice) : QString();
    QString fractions[3];
    for (int i = 0; i < 3; ++i)
        CUtils::FormatFraction(fractions[i], offset_[size_t(i)]);
    if (choice)
        return FormatString(LoadResString(kOriginChoiceAndOffsetId), choice, qUtf16Printable(fractions[0]),
            qUtf16Printable(fractions[1]), qUtf16Printable(fractions[2]));
    return FormatString(LoadResString(kOriginOffsetId), qUtf16Printable(fractions[0]), qUtf16Printable(fractions[1]),
        qUtf16Printable(fractions[2]));
}

QString CEditCrystalModel::LatticeText(int index) const
{
    // Indices 0 to 2 are lengths and 3 to 5 angles: a length of 5.4 is first written as 5.40000
    // and an angle of 90 as 90.000, then the zeros are trimmed.
    QString text = FormatString(index < 3 ? QStringLiteral("%.5f") : QStringLiteral("%.3f"), double(Lattice(index)));
    CUtils::TrimNumberZeros(text, true, false);
    return text;
}

void CEditCrystalModel::SetForceCell(bool on)
{
    forceCell_ = on;
    ApplyCellConstraints();
}

void CEditCrystalModel::ApplyCellConstraints()
{
    // Without forcing, the cell values are left alone and all six parameters count as free, so
    // LatticeShown is true for each.
    if (!forceCell_) {
        free_.fill(true);
        return;
    }
    bool freeParameters[6] = {true, true, true, true, true, true};
    group_.ConstrainCell(
        group_.GetSymbol(kSymbolPreferred), cell_[0], cell_[1], cell_[2], cell_[3], cell_[4], cell_[5], freeParameters);
    for (size_t i = 0; i < 6; ++i)
        free_[i] = freeParameters[i];
}

SymmetrySettingsRec CEditCrystalModel::SymmetrySettings() const
{
    SymmetrySettingsRec settings;
    settings.group = group_;
    // A, b and c are not part of the record; TakeSymmetrySettings therefore keeps the editor's own
    // lengths.
    settings.symbol = group_.IsFromTable() ? symbol_.trimmed() : QString();
    settings.alpha = cell_[3];
    settings.beta = cell_[4];
    settings.gamma = cell_[5];
    settings.origin = offset_;
    settings.forceCell = forceCell_;
    return settings;
}

void CEditCrystalModel::TakeSymmetrySettings(const SymmetrySettingsRec& settings)
{
    group_ = settings.group;
    cell_[3] = settings.alpha;
    cell_[4] = settings.beta;
    cell_[5] = settings.gamma;
    forceCell_ = settings.forceCell;
    offset_ = settings.origin;
    // The warning belonged to the earlier symbol text, which the forced update now replaces with
    // the new group's symbol.
    warning_ = false;
    UpdateSymbol(true);
    ApplyCellConstraints();
}
