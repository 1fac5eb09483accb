/*
 * Fills a vector of site rows from a structure, formats those rows as cell text and parses typed
 * text back into them. Load replaces the whole vector, and the other methods work on the copy, so
 * the structure is only read. Rows are addressed by position: after a sort or a delete the same
 * index can mean another site, and relabelling numbers the rows in whatever order the last sort
 * left. Typed occupancies pass through a parser that throws on refusal and a wrapper that turns
 * the refusal into a report and false.
 */
#include "dialogs/edit_molecule_model.h"
#include "dialogs/erase_rows.h"

#include "core/format_string.h"
#include "core/text_utils.h"
#include "dialogs/edit_structure_exceptions.h"
#include "model/structure_rec.h"
#include "platform/strings/c_numbers.h"
#include "prefs/preferences.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>

namespace {

bool IsLetter(QChar c)
{
    // Only ASCII letters count; QChar::isLetter would also accept accented and non-Latin ones.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// One or two letters at `at` (blanks before them skipped); empty when no letter comes.
QString ReadSymbol(const QString& text, int& at)
{
    while (at < text.size() && text[at] == u' ')
        ++at;
    if (at >= text.size() || !IsLetter(text[at]))
        return {};
    const int start = at++;
    // Two adjacent letters are taken as one symbol without a look at their case or at the element
    // table, so "CO" is read as a single symbol, not as C and O.
    if (at < text.size() && IsLetter(text[at]))
        ++at;
    return text.mid(start, at - start);
}

int CompareNumbers(float a, float b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

int CompareOccupants(const EditSiteRec& a, const EditSiteRec& b)
{
    // Slots are compared in stored order, code before occupancy: a site with Fe 0.5 first sorts
    // before one with Fe 1.0, whatever its second occupant is.
    for (int i = 0; i < 3; ++i) {
        if (a.elements[i].Code() != b.elements[i].Code())
            return a.elements[i].Code() < b.elements[i].Code() ? -1 : 1;
        if (const int order = CompareNumbers(a.occupancies[i], b.occupancies[i]))
            return order;
    }
    return 0;
}

} // namespace

void CEditMoleculeModel::Load(const StructureRec* structure)
{
    rows_.clear();
    // The old rows are already gone here, so a null structure empties the list instead of keeping
    // the previous one.
    if (!structure || !structure->sites)
        return;
    rows_.reserve(size_t(structure->numSites));
    for (int i = 0; i < structure->numSites; ++i) {
        const SiteRec& site = structure->sites[i];
        EditSiteRec row;
        row.label = site.label;
        for (int k = 0; k < 3; ++k) {
            row.elements[k] = site.elements[k];
            row.occupancies[k] = site.occupancies[k];
        }
        row.atomStyle = site.atomStyle;
        row.ellipsoidStyle = site.ellipsoidStyle;
        row.adpType = site.adpType;
        std::copy(site.U, site.U + 9, row.U);
        // An isotropic site carries its displacement in Uiso alone; its tensor is zeroed whatever
        // the structure holds there.
        if (row.adpType == 1)
            std::fill(row.U, row.U + 9, 0.0f);
        row.Uiso = site.Uiso;
        LoadCoordinates(structure, i, row);
        rows_.push_back(row);
    }
}

void CEditMoleculeModel::LoadCoordinates(const StructureRec* structure, int site, EditSiteRec& row) const
{
    // Atoms are looked up by the site's own index. A site without an atom keeps the row's
    // defaults: the origin and atom type -1.
    if (!structure->atoms || site >= structure->numAtoms)
        return;
    const AtomRec& atom = structure->atoms[site];
    row.x = atom.view[0];
    row.y = atom.view[1];
    row.z = atom.view[2];
    row.atomType = atom.sphere;
}

QString CEditMoleculeModel::CellText(int row, int column) const
{
    const EditSiteRec& r = Row(row);
    switch (column) {
    case kLabel:
        return r.label.GetText();
    // Empty slots are skipped and one-letter symbols padded to two places, giving for example "Fe
    // 0.50  Ni 0.50"; the separator after the last occupant is trimmed below.
    case kOccupancy: {
        QString text;
        for (int i = 0; i < 3; ++i)
            if (r.occupancies[i] > 0)
                text += FormatString(QStringLiteral("%-2s %0.2f  "), qUtf16Printable(r.elements[i].GetSymbol()),
                    double(r.occupancies[i]));
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }
    case kX:
    case kY:
    case kZ: {
        const float value = column == kX ? r.x : column == kY ? r.y : r.z;
        return FormatString(QStringLiteral("%10.4f"), double(value));
    }
    default:
        return {};
    }
}

bool CEditMoleculeModel::StoreCellText(int row, int column, const QString& text)
{
    EditSiteRec& r = Row(row);
    switch (column) {
    case kLabel:
        r.label = text;
        return true;
    case kOccupancy:
        return EnterSiteOccupancy(text, r);
    case kX:
    case kY:
    case kZ:
        // The conditional picks the field itself, not a copy, so the parser writes straight into
        // the row.
        return CUtils::ParseFloat(text, column == kX ? r.x : column == kY ? r.y : r.z);
    default:
        return false;
    }
}

void CEditMoleculeModel::AddSite()
{
    EditSiteRec row;
    // The number comes from the row count before the insertion, not from the labels in use: with
    // three rows the new one is T4.
    row.label.Format(QStringLiteral("T%d"), RowCount() + 1);
    row.elements[0].SetSymbol(QStringLiteral("Si"));
    row.occupancies[0] = 1.0f;
    if (g_pPreferences) {
        row.atomStyle = int(g_pPreferences->AtomStyle.Get());
        row.ellipsoidStyle = int(g_pPreferences->EllipsoidStyle.Get());
    }
    rows_.push_back(row);
}

void CEditMoleculeModel::DeleteSites(std::vector<int> rows)
{
    EraseRows(rows_, std::move(rows));
}

void CEditMoleculeModel::RelabelSites()
{
    std::map<uint16_t, int> counts;
    for (const EditSiteRec& row : rows_)
        ++counts[row.elements[0].Code()];
    // A copy is needed because the loop below counts down in counts, while the label format must
    // depend on the full total, so that one element's rows share one format.
    const std::map<uint16_t, int> totals = counts;
    // Walking backwards hands out the highest number first: for Fe, O, Fe the last row gets Fe2
    // and the first Fe1.
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        const QString symbol = it->elements[0].GetSymbol();
        int& n = counts[it->elements[0].Code()];
        const int total = totals.at(it->elements[0].Code());
        QString text;
        const QChar first = symbol.isEmpty() ? QChar(u' ') : symbol[0];
        // The format keeps a two-letter symbol and its number within six characters up to 1048575
        // rows: four decimal digits, then four hex digits, then one letter with five digits,
        // decimal before hex. With 12000 Fe rows the last is "Fe2ee0"; with 70000 it is "F70000".
        if (total < 10000)
            text = FormatString(QStringLiteral("%s%i"), qUtf16Printable(symbol), n);
        else if (total < 65536)
            text = FormatString(QStringLiteral("%s%x"), qUtf16Printable(symbol), n);
        else if (total < 100000)
            text = QString(first) + QString::number(n);
        else
            text = QString(first) + QString::number(n, 16);
        it->label = text.left(int(CSiteLabel::kMaxLength));
        --n;
    }
}

void CEditMoleculeModel::Sort(int column, bool ascending)
{
    auto compare = [column](const EditSiteRec& a, const EditSiteRec& b) -> int {
        switch (column) {
        case kLabel: {
            const uint32_t n = a.label.length();
            return std::char_traits<char16_t>::compare(a.label.Text(), b.label.Text(), n);
        }
        case kOccupancy:
            return CompareOccupants(a, b);
        case kX:
            return CompareNumbers(a.x, b.x);
        case kY:
            return CompareNumbers(a.y, b.y);
        case kZ:
            return CompareNumbers(a.z, b.z);
        default:
            return 0;
        }
    };
    // Descending order swaps the arguments rather than reversing the result, so equal rows keep
    // their order in both directions.
    std::stable_sort(rows_.begin(), rows_.end(),
        [&](const EditSiteRec& a, const EditSiteRec& b) { return ascending ? compare(a, b) < 0 : compare(b, a) < 0; });
}

void CEditMoleculeModel::ParseSiteOccupancy(const QString& text, EditSiteRec& row)
{
    QNTypes::CQNElement elements[3];
    float occupancies[3] = {};
    float sum = 0;
    bool anyElement = false;
    bool outOfRange = false;
    int at = 0;
    for (int i = 0; i < 3; ++i) {
        if (outOfRange)
            throw CQNXInvalidSiteOcc(kExceptionMessage, 0, 1355);
        const QString symbol = ReadSymbol(text, at);
        // Text that does not go on with a letter ends the reading without an error; what was read
        // so far stands.
        if (symbol.isEmpty())
            break;
        elements[i].SetSymbol(symbol);
        anyElement = true;
        // The number after the symbol; none, or zero, counts as a whole site. A letter is the next symbol, never
        // a number, so the words of "inf" and "nan" are not read as one.
        errno = 0;
        double value = 0;
        if (at < text.size() && !IsLetter(text[at])) {
            qsizetype used = 0;
            value = StrToDoubleC(QStringView(text).mid(at), &used);
            at += int(used);
        }
        // A number that is none ("nan", or "inf" after a blank) is refused as one out of range is.
        if (!std::isfinite(value))
            throw CQNXInvalidSiteOcc(kExceptionMessage, 0, 1355);
        // The range error is only noted here: it refuses the text if another round starts, while
        // after the last number the occupant counts as 1.
        outOfRange = errno == ERANGE;
        occupancies[i] = errno != 0 || value == 0 ? 1.0f : float(value);
        sum += occupancies[i];
        if (at >= text.size())
            break;
    }
    // Only a sum above one is refused; "Fe0.6Ni0.3" is kept at 0.9. "Fe0.5Ni" fails, since the
    // bare Ni counts as 1 and makes 1.5.
    if (sum > 1.0f)
        throw CQNXSiteOccSumNotOne(kExceptionMessage, 0, 1360);
    // With no symbol typed, the element comes from the start of the row's label, so empty text on
    // "Fe1" gives Fe at 1.
    if (sum < 0.0001f) {
        if (!anyElement) {
            int labelAt = 0;
            const QString symbol = ReadSymbol(row.label.GetText(), labelAt);
            if (symbol.isEmpty())
                throw CQNXInvalidSiteOcc(kExceptionMessage, 0, 1413);
            elements[0].SetSymbol(symbol);
        }
        occupancies[0] = 1.0f;
    }
    // Largest occupancy first; equal ones keep their order.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 2; ++i)
            if (occupancies[i + 1] > occupancies[i]) {
                // Element and occupancy must move together. Two passes suffice for three slots:
                // 0.2, 0.3, 0.5 becomes 0.3, 0.5, 0.2 and then 0.5, 0.3, 0.2.
                std::swap(occupancies[i], occupancies[i + 1]);
                std::swap(elements[i], elements[i + 1]);
            }
    // The row is first written here, after the last possible throw, which is what leaves it whole
    // on refusal. Unused slots are overwritten too, so former occupants do not linger.
    for (int i = 0; i < 3; ++i) {
        row.elements[i] = elements[i];
        row.occupancies[i] = occupancies[i];
    }
}

bool CEditMoleculeModel::EnterSiteOccupancy(const QString& text, EditSiteRec& row)
{
    try {
        ParseSiteOccupancy(text, row);
        return true;
    } catch (CQNException& refused) {
        refused.ReportException();
        return false;
    }
}
