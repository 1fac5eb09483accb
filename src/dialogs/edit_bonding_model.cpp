/*
 * Keeps an editable copy of the structure's bond specifications as rows. Load fills the rows, and
 * the editing methods change only them, refreshing a row's coordination text by a bond search
 * whenever its elements or distances change. The structure's specifications stay as they were
 * until Apply writes the rows back and has the bonds regenerated. Rows move when sorted, added or
 * deleted, so a place in the list is short-lived, while a row's serial stays with it.
 */
#include "dialogs/edit_bonding_model.h"
#include "dialogs/erase_rows.h"

#include "app/dialog_host.h"
#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/message.h"
#include "dialogs/edit_structure_exceptions.h"
#include "model/bond_search.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "platform/strings/c_numbers.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kSelectionId = 3607;
const QString kArrow = QStringLiteral(" \u21D2 ");

// "[n] X" or "[n-m] X".
QString CountText(int least, int most, const QString& symbol)
{
    // A least count above the most is lowered to it, so 5 and 0 with symbol O give "[0] O" and not
    // a reversed range.
    least = std::min(least, most);
    return least == most ? FormatString(QStringLiteral("[%d] %s"), most, qUtf16Printable(symbol))
                         : FormatString(QStringLiteral("[%d-%d] %s"), least, most, qUtf16Printable(symbol));
}

int CompareFloats(float a, float b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// Sorts by element code, unlike the element choices, which go by symbol.
int CompareCodes(QNTypes::CQNElement a, QNTypes::CQNElement b)
{
    return a.Code() < b.Code() ? -1 : b.Code() < a.Code() ? 1 : 0;
}

} // namespace

void CEditBondingModel::Load(StructureRec* structure)
{
    structure_ = structure;
    elements_.clear();
    choices_.clear();
    rows_.clear();
    if (!structure)
        return;
    for (int i = 0; i < structure->numSites && structure->sites; ++i) {
        const SiteRec& site = structure->sites[i];
        // A new run starts where the first element changes: sites C, C, O, C give the runs 0-1,
        // 2-2 and 3-3. The previous site is read only when a run exists, so never at i = 0.
        if (elements_.empty() || !(structure->sites[i - 1].elements[0] == site.elements[0])) {
            EditBondingElmtRec record;
            record.element = site.elements[0];
            // A site without a valid sphere leaves the run's radius at its default of 1.
            if (site.sphere >= 0 && site.sphere < structure->numSpheres && structure->spheres)
                record.radius = structure->spheres[site.sphere].radius;
            record.firstSite = i;
            elements_.push_back(record);
        }
        elements_.back().lastSite = i;
    }
    // Offers each symbol once, although an element may have several runs, and skips an element
    // without a symbol.
    auto offer = [this](QNTypes::CQNElement element) {
        const QString symbol = element.GetSymbol();
        const bool offered = std::any_of(choices_.begin(), choices_.end(),
            [&symbol](QNTypes::CQNElement choice) { return choice.GetSymbol() == symbol; });
        if (!symbol.isEmpty() && !offered)
            choices_.push_back(element);
    };
    for (const EditBondingElmtRec& record : elements_)
        offer(record.element);
    auto carried = [this](QNTypes::CQNElement element) {
        return std::any_of(elements_.begin(), elements_.end(),
            [element](const EditBondingElmtRec& record) { return record.element == element; });
    };
    for (int i = 0; i < structure->numBondSpecs; ++i) {
        const BondSpecRec& spec = structure->bondSpecs[i];
        // A specification naming an element that no site carries bonds nothing here; OK leaves it out.
        if (!carried(spec.elementFrom) || !carried(spec.elementTo))
            continue;
        EditBondingRow row;
        // Load does not reset the serial counter, so a second Load cannot hand out a serial used
        // before.
        row.serial = nextSerial_++;
        // The row is not in the list yet, so the count is its zero-based place.
        row.number = RowCount();
        row.from = spec.elementFrom;
        row.to = spec.elementTo;
        row.Bmin = spec.Bmin;
        row.Bmax = spec.Bmax;
        row.style = spec.style;
        row.color1 = spec.color1;
        row.color2 = spec.color2;
        UpdateCoordination(row);
        rows_.push_back(row);
    }
    std::stable_sort(choices_.begin(), choices_.end(),
        [](QNTypes::CQNElement a, QNTypes::CQNElement b) { return a.GetSymbol() < b.GetSymbol(); });
}

// Translates a lasting serial into the present place, which any sort, insertion or deletion may
// change.
int CEditBondingModel::FindRow(int serial) const
{
    const auto found = std::find_if(
        rows_.begin(), rows_.end(), [serial](const EditBondingRow& row) { return row.serial == serial; });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

QString CEditBondingModel::CellText(int row, int column) const
{
    const EditBondingRow& r = Row(row);
    switch (column) {
    case kNumber:
        return QString::number(r.number + 1);
    case kFrom:
        return r.from.GetSymbol();
    case kTo:
        return r.to.GetSymbol();
    case kBmin:
    case kBmax:
        return FormatString(QStringLiteral("%6.3f"), double(column == kBmin ? r.Bmin : r.Bmax));
    case kCoordination:
        return r.coordination;
    default:
        return {};
    }
}

QString CEditBondingModel::SelectionText(int selected) const
{
    return FormatString(LoadResString(kSelectionId), selected, RowCount());
}

float CEditBondingModel::DefaultBmax(QNTypes::CQNElement from, QNTypes::CQNElement to) const
{
    auto radius = [this](QNTypes::CQNElement element) {
        // Searched from the back so that the element's last run decides. Radii 0.77 and 0.66 give
        // (0.77 + 0.66) x 1.15 = 1.6445.
        for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
            if (it->element == element)
                return it->radius < 0.01f ? 1.0f : it->radius;
        return 1.0f;
    };
    return (radius(from) + radius(to)) * 1.15f;
}

void CEditBondingModel::UpdateCoordination(EditBondingRow& row) const
{
    const QString from = row.from.GetSymbol();
    const QString to = row.to.GetSymbol();
    BondCountsRec counts;
    // The two distances may have been typed in either order. Only the search gets them sorted; the
    // row keeps them as entered until Apply.
    const float lower = std::min(row.Bmin, row.Bmax);
    const float upper = std::max(row.Bmin, row.Bmax);
    // Without a structure or with an element not chosen, no search runs and the text shows the
    // counts as BondCountsRec starts them.
    if (structure_ && row.from.Code() != 0 && row.to.Code() != 0) {
        if (structure_->isMolecule)
            SearchMoleculeBondsBetween(structure_, row.from, row.to, upper, lower, counts);
        else
            SearchBondsBetween(structure_, row.from, row.to, upper, lower, counts);
    }
    row.coordination = from + kArrow + CountText(counts.minA, counts.maxA, to);
    // A pair of different elements gets a second line seen from the other side, such as "C ⇒ [4]
    // O" above "O ⇒ [1-2] C"; for equal elements one line says it all.
    if (from != to)
        row.coordination += u'\n' + to + kArrow + CountText(counts.minB, counts.maxB, from);
}

int CEditBondingModel::AddRow(bool descendingByNumber)
{
    // Both refusals come before any change, so a throw leaves the rows and the serial counter
    // untouched.
    if (RowCount() >= kMaxRows)
        throw CQNXTooManyBonds(kExceptionMessage, 0, 0);
    if (elements_.empty())
        throw CQNXNoSitesToBond(kExceptionMessage, 0, 156);
    EditBondingRow row;
    row.serial = nextSerial_++;
    // While the numbers run from 0 to the count less one, this is the highest, which puts the row
    // last in ascending and first in descending order.
    row.number = RowCount();
    row.from = row.to = elements_.front().element;
    if (g_pPreferences) {
        row.style = int(g_pPreferences->BondStyle.Get());
        row.color1 = g_pPreferences->BondColor1.Get();
        row.color2 = g_pPreferences->BondColor2.Get();
    }
    row.Bmax = DefaultBmax(row.from, row.to);
    UpdateCoordination(row);
    if (descendingByNumber) {
        rows_.insert(rows_.begin(), row);
        return 0;
    }
    rows_.push_back(row);
    return RowCount() - 1;
}

void CEditBondingModel::DeleteRows(std::vector<int> rows, bool descendingByNumber)
{
    EraseRows(rows_, std::move(rows));
    // Closes the gaps in the numbers by following the present list order, whatever column it was
    // sorted by. Three remaining rows get 0, 1, 2, or 2, 1, 0 when descending.
    for (int i = 0; i < RowCount(); ++i)
        rows_[size_t(i)].number = descendingByNumber ? RowCount() - 1 - i : i;
}

void CEditBondingModel::SetElements(int row, QNTypes::CQNElement from, QNTypes::CQNElement to)
{
    EditBondingRow& r = rows_[size_t(row)];
    r.from = from;
    r.to = to;
    // Distances entered for the former pair are dropped, since the default maximum depends on both
    // elements.
    r.Bmin = 0;
    r.Bmax = DefaultBmax(from, to);
    UpdateCoordination(r);
}

// Any column other than kBmin is taken as the maximum, so callers must pass only the two distance
// columns.
void CEditBondingModel::SetDistance(int row, int column, const QString& text)
{
    EditBondingRow& r = rows_[size_t(row)];
    // Read with the point whatever the user's locale, as the documents write it; a distance that is no finite
    // number ("nan", "inf", or too large for a float) leaves the cell's value as it was.
    const float value = float(StrToDoubleC(text));
    if (!std::isfinite(value))
        return;
    (column == kBmin ? r.Bmin : r.Bmax) = value;
    UpdateCoordination(r);
}

void CEditBondingModel::Sort(int column, bool ascending)
{
    auto compare = [column](const EditBondingRow& a, const EditBondingRow& b) -> int {
        switch (column) {
        case kNumber:
            // Numbers are small and not negative, so the difference cannot overflow.
            return a.number - b.number;
        case kTo:
            return CompareCodes(a.to, b.to);
        case kBmin:
            return CompareFloats(a.Bmin, b.Bmin);
        case kBmax:
            return CompareFloats(a.Bmax, b.Bmax);
        // The coordination column sorts by the From element, not by the text or the counts it
        // shows.
        case kFrom:
        case kCoordination:
            return CompareCodes(a.from, b.from);
        default:
            return 0;
        }
    };
    std::stable_sort(rows_.begin(), rows_.end(), [&](const EditBondingRow& a, const EditBondingRow& b) {
        // Descending swaps the operands instead of negating the result, so equal rows still
        // compare false and keep their order.
        return ascending ? compare(a, b) < 0 : compare(b, a) < 0;
    });
}

void CEditBondingModel::Validate() const
{
    for (const EditBondingRow& row : rows_)
        if (row.from.Code() == 0 || row.to.Code() == 0)
            throw CQNXBondRowWithoutElement(kExceptionMessage, 0, 229);
}

void CEditBondingModel::Apply(CDialogHost* host)
{
    // Checked before the first write, so a row without an element leaves the structure's
    // specifications as they were.
    Validate();
    if (!structure_)
        return;
    structure_->numBondSpecs = RowCount();
    // The specifications take the list's present order, so a sort in the dialog carries over into
    // the structure.
    for (int i = 0; i < RowCount(); ++i) {
        const EditBondingRow& row = rows_[size_t(i)];
        BondSpecRec& spec = structure_->bondSpecs[i];
        spec.elementFrom = row.from;
        spec.elementTo = row.to;
        // Distances entered as 2.5 and 1.2 are stored as 1.2 to 2.5.
        spec.Bmin = std::min(row.Bmin, row.Bmax);
        spec.Bmax = std::max(row.Bmin, row.Bmax);
        spec.style = row.style;
        spec.color1 = row.color1;
        spec.color2 = row.color2;
    }
    // Comes after all specifications are written, and before the host is told, so that its windows
    // find the new bonds.
    RegenerateBonds(structure_);
    if (host)
        host->BondsChanged();
}
