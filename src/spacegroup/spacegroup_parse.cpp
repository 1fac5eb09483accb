/*
 * Turns text that names a space group into a row index of the space-group table and, from there,
 * into a CSpacegroup or a crystal-system code. ParseSpaceGroupSymbol first normalises case, blanks
 * and origin suffix, then tries the text as a number, a Schoenflies symbol and a Hermann-Mauguin
 * symbol, in that order. The Hermann-Mauguin search falls back on a small list of older notations.
 * The row finders compare letter case exactly and CrystalSystemFromSymbol hands them its text
 * unchanged, so the case folding is done by ParseSpaceGroupSymbol alone. Nothing is kept between
 * calls; the tables are only read.
 */
#include "spacegroup/spacegroup_parse.h"

#include "platform/strings/string_table.h"
#include "spacegroup/spacegroup.h"
#include "spacegroup/spacegroup_table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr uint32_t kOrigin1TextId = 1554;
constexpr uint32_t kOrigin2TextId = 1555;
// Compared with the settingCode of table rows; they must stay equal to the codes the table uses
// for the two axis choices of the R groups.
constexpr int kRhombohedralAxes = 111;
constexpr int kHexagonalAxes = 112;

// A hit on `alternative` leads to the table through `number`, not through a second symbol search.
struct SpacegroupAliasRec {
    int16_t number;
    const char* standard;
    const char* alternative;
};

// Older notations of trigonal and cubic symbols, searched in this order.
const SpacegroupAliasRec kAliases[21] = {
    {156, "P 3 m 1", "P 3 m"},
    {158, "P 3 c 1", "P 3 c"},
    {164, "P -3 m 1", "P -3 m"},
    {165, "P -3 c 1", "P -3 c"},
    {200, "P m -3", "P m 3"},
    {201, "P n -3", "P n 3"},
    {202, "F m -3", "F m 3"},
    {203, "F d -3", "F d 3"},
    {204, "I m -3", "I m 3"},
    {205, "P a -3", "P a 3"},
    {206, "I a -3", "I a 3"},
    {221, "P m -3 m", "P m 3 m"},
    {222, "P n -3 n", "P n 3 n"},
    {223, "P m -3 n", "P m 3 n"},
    {224, "P n -3 m", "P n 3 m"},
    {225, "F m -3 m", "F m 3 m"},
    {226, "F m -3 c", "F m 3 c"},
    {227, "F d -3 m", "F d 3 m"},
    {228, "F d -3 c", "F d 3 c"},
    {229, "I m -3 m", "I m 3 m"},
    {230, "I a -3 d", "I a 3 d"},
};

// Counts just these six ASCII characters, so a no-break space remains part of a symbol.
bool IsWhite(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

QString WithoutWhite(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!IsWhite(c)) {
            out += c;
        }
    }
    return out;
}

QString TrimWhite(const QString& text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && IsWhite(text[begin]))
        ++begin;
    // The test against begin stops the scan for a text of nothing but white space, which gives an
    // empty result.
    while (end > begin && IsWhite(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Whether a table text, with its white space removed, equals `wanted` (which has none); reads the table in place.
bool EqualsWithoutWhite(const char* tableText, const QString& wanted)
{
    qsizetype at = 0;
    for (const char* p = tableText; *p != '\0'; ++p) {
        if (IsWhite(QLatin1Char(*p))) {
            continue;
        }
        // The length test has to come first: once `wanted` is used up, wanted[at] would be out of
        // range.
        if (at >= wanted.size() || wanted[at] != QLatin1Char(*p)) {
            return false;
        }
        ++at;
    }
    // Rejects a table text that is only the beginning of `wanted`: "P 3" against "P3c" ends with
    // at = 2 of 3.
    return at == wanted.size();
}

bool PassesFilters(const SpacegroupRec& row, int originChoice, int settingCode)
{
    return (originChoice == 0 || row.originChoice == originChoice)
        && (settingCode == 0 || row.settingCode == settingCode);
}

// The leading decimal integer as "%ld" reads it (leading white space, an optional sign); false when there is
// none. Values beyond the 32-bit range are clamped, which no row's number matches.
bool ReadLeadingInteger(const QString& text, long& value)
{
    // The byte array needs a name, because begin and end point into its buffer.
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    // strtoll leaves end at the start when it finds no digits. Text after the digits is ignored,
    // so "14 x" reads as 14.
    if (end == begin) {
        return false;
    }
    // Clamped before the narrowing because long has 32 bits on some platforms.
    value = parsed > INT_MAX ? long(INT_MAX) : parsed < INT_MIN ? long(INT_MIN) : long(parsed);
    return true;
}

bool StartsWithDigit(const QString& text)
{
    return !text.isEmpty() && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

// A text that starts like a C-lattice Hermann-Mauguin symbol with a subscript ("C 2 2 2(1)") rather than a
// Schoenflies symbol; only the part before the parenthesis tells, so that "C2v(22)" stays a Schoenflies symbol.
bool LooksLikeCentredHMSymbol(const QString& text)
{
    // Without a parenthesis indexOf gives -1, and left(-1) returns the whole text.
    const QString head = text.left(text.indexOf(QLatin1Char('(')));
    return head.startsWith(QLatin1Char('C'))
        && (head.contains(QLatin1String("2 2")) || head.contains(QLatin1String("22")));
}

} // namespace

// Compares the end of the text with the suffixes after both have lost their blanks and case, so
// "[Origin 2]" and "[ORIGIN2]" count as the same. Example with strip: "F d -3 m [2]" ends with
// "[2]", is cut at index 9, loses the blank before it and becomes "F d -3 m", with 2 returned.
int ParseOriginChoice(QString& text, bool strip, int* position)
{
    auto condensed = [](const QString& s) {
        QString out = TrimWhite(s);
        out.remove(QLatin1Char(' '));
        return out.toUpper();
    };
    const QString work = condensed(text);
    const QString suffixes[4] = {condensed(LoadResString(kOrigin1TextId)), QStringLiteral("[1]"),
        condensed(LoadResString(kOrigin2TextId)), QStringLiteral("[2]")};
    static const int kChoices[4] = {1, 1, 2, 2};
    int choice = 0;
    int at = -1;
    for (int i = 0; i < 4; ++i) {
        // Every text ends with the empty string, so an empty resource text has to be passed over
        // or it would set a choice for any input.
        if (!suffixes[i].isEmpty() && work.endsWith(suffixes[i])) {
            choice = kChoices[i];
            break;
        }
    }
    if (choice != 0) {
        // Searched in the original text, since positions in the condensed copy are shifted by the
        // removed blanks.
        at = int(text.lastIndexOf(QLatin1Char('[')));
        if (strip && at >= 0) {
            text.truncate(at);
            while (!text.isEmpty() && IsWhite(text.back())) {
                text.chop(1);
            }
            // After the cut there is no bracket left to point at, so `position` receives -1.
            at = -1;
        }
    }
    if (position) {
        *position = at;
    }
    return choice;
}

int FindSpacegroupRowByNumber(const QString& text, int originChoice, int settingCode)
{
    long number = 0;
    if (!ReadLeadingInteger(text, number)) {
        return -1;
    }
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        const SpacegroupRec& rec = SpacegroupRow(row);
        if (rec.number == number && PassesFilters(rec, originChoice, settingCode)) {
            return row;
        }
    }
    return -1;
}

// The comparison is exact, blanks and case included, so the caller has to supply the table's
// spelling, such as "C2h(5)".
int FindSpacegroupRowBySchoenflies(const QString& text, int originChoice, int settingCode)
{
    if (!text.contains(QLatin1Char('(')) || !text.contains(QLatin1Char(')'))) {
        return -1;
    }
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        const SpacegroupRec& rec = SpacegroupRow(row);
        if (rec.schoenflies[0] != '\0' && text == QLatin1String(rec.schoenflies)
            && PassesFilters(rec, originChoice, settingCode)) {
            return row;
        }
    }
    return -1;
}

int FindSpacegroupRowByHMSymbol(const QString& text, int& symbolForm, int originChoice, int settingCode)
{
    const QString wanted = WithoutWhite(text);
    if (wanted.isEmpty()) {
        return -1; // an empty text would match the rows that have no short symbol
    }
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        const SpacegroupRec& rec = SpacegroupRow(row);
        // The short symbol is tested first, so a text equal to both symbols of a row is reported
        // as short.
        if (EqualsWithoutWhite(rec.shortSymbol, wanted)) {
            symbolForm = kSymbolShort;
        } else if (EqualsWithoutWhite(rec.fullSymbol, wanted)) {
            symbolForm = kSymbolFull;
        } else {
            continue;
        }
        // A row refused by the filters does not end the search, because a later row can carry the
        // same symbol with another origin choice or setting.
        if (PassesFilters(rec, originChoice, settingCode)) {
            return row;
        }
    }
    // The alias search takes no setting code, so a caller that needs a certain setting must check
    // the row it gets. It does not write symbolForm either.
    const int row = FindSpacegroupRowByAlias(text, originChoice);
    return row == 0 ? -1 : row;
}

// The first notation that matches decides: its number is looked up under the origin filter, and if
// no row passes the result is -1 without trying further entries. "Fd3m" matches "F d 3 m" and so
// gives the first row of number 227 with the wanted origin choice.
int FindSpacegroupRowByAlias(const QString& text, int originChoice)
{
    const QString wanted = WithoutWhite(text);
    for (const SpacegroupAliasRec& alias : kAliases) {
        if (!EqualsWithoutWhite(alias.alternative, wanted)) {
            continue;
        }
        if (alias.number <= 0) {
            return -1;
        }
        for (int row = 0; row < kSpacegroupRowCount; ++row) {
            const SpacegroupRec& rec = SpacegroupRow(row);
            if (rec.number == alias.number && PassesFilters(rec, originChoice, 0)) {
                return row;
            }
        }
        return -1;
    }
    return -1;
}

bool ParseSpaceGroupSymbol(
    const QString& text, int settingCode, float alpha, float beta, float gamma, int originChoice, CSpacegroup& group)
{
    // Reset before anything can fail, so each false return below leaves the default group.
    group = CSpacegroup();
    if (settingCode == 0 && text.startsWith(QLatin1Char('R'))) {
        settingCode = IsRhombohedralCell(alpha, beta, gamma) ? kRhombohedralAxes : kHexagonalAxes;
    }
    QString s = TrimWhite(text).toUpper();
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The suffix is cut off even when the caller gave an origin choice; that choice then wins over
    // the suffix.
    const int suffixChoice = ParseOriginChoice(s, true);
    if (originChoice == 0) {
        originChoice = suffixChoice;
    }

    int row = -1;
    int form = kSymbolPreferred;
    long number = 0;
    // A number outside 1 to 230, or one whose rows fail the filters, drops through to the
    // lattice-letter test and is refused there, as its first character is a digit.
    if (StartsWithDigit(s) && ReadLeadingInteger(s, number) && number >= 1 && number <= 230) {
        row = FindSpacegroupRowByNumber(s, originChoice, settingCode);
        form = kSymbolNumber;
    }
    // Of these first letters only C is also a lattice letter, hence the extra test that keeps "C 2
    // 2 2(1)" for the Hermann-Mauguin search.
    if (row < 0 && s.contains(QLatin1Char('(')) && s.contains(QLatin1Char(')')) && !s.isEmpty()
        && QStringLiteral("CDTOS").contains(s[0]) && !LooksLikeCentredHMSymbol(s)) {
        // Undoes the upper-casing for the exact comparison: "C2H(5)" becomes "C2h(5)".
        const QString recased = s.left(1) + s.mid(1).toLower();
        row = FindSpacegroupRowBySchoenflies(recased, originChoice, settingCode);
        form = kSymbolSchoenflies;
    }
    if (row < 0) {
        if (s.isEmpty() || !QStringLiteral("ABCFIPR").contains(s[0])) {
            return false;
        }
        // Separates the lattice letter, so that the lower-casing from index 2 on starts behind it:
        // "P21/C" becomes "P 21/C", then "P 21/c".
        if (s.size() >= 2 && !IsWhite(s[1])) {
            s.insert(1, QLatin1Char(' '));
        }
        if (!(s.size() == 3 && s[2] == QLatin1Char('1'))) {
            s = s.left(2) + s.mid(2).toLower();
        }
        // Flattens screw subscripts: "P 2(1)/c" goes through "P 2.1)/c" and "P 2.1 /c" to "P 21
        // /c", and the search ignores the blank that is left. "P 2_1/c" loses its underscore.
        s.replace(QLatin1Char('('), QLatin1Char('.'));
        s.replace(QLatin1Char(')'), QLatin1Char(' '));
        s.remove(QLatin1Char('.'));
        s.remove(QLatin1Char('_'));
        form = kSymbolPreferred; // what a row found through the older notations keeps
        row = FindSpacegroupRowByHMSymbol(s, form, originChoice, settingCode);
        if (row < 0) {
            return false;
        }
    }

    bool checkSetting = true;
    const int system = CrystalSystemFromIndex(row);
    if ((system == kTrigonalHexagonalAxes || system == kTrigonalRhombohedralAxes) && s.startsWith(QLatin1Char('R'))) {
        // Still 0 when the raw text did not begin with a capital R, as with "r -3" or a leading
        // blank. Equal angles ask for rhombohedral axes; otherwise the row found keeps its own
        // axes, and if those are rhombohedral the setting check is skipped.
        if (settingCode == 0) {
            if (IsRhombohedralCell(alpha, beta, gamma)) {
                settingCode = kRhombohedralAxes;
            } else if (system == kTrigonalHexagonalAxes) {
                settingCode = kHexagonalAxes;
            } else {
                checkSetting = false;
            }
        }
        // Relies on the two axis settings of an R group being neighbouring rows with the same
        // number. The bound on row keeps row + 1 inside the table.
        if (checkSetting && SpacegroupRow(row).settingCode != settingCode && row < kLastSpacegroupRow
            && SpacegroupRow(row + 1).number == SpacegroupRow(row).number) {
            ++row;
        }
    }
    // Catches a row found through an older notation, where the setting was not filtered, and an R
    // group whose next row did not have the wanted setting either.
    if (checkSetting && settingCode != 0 && SpacegroupRow(row).settingCode != settingCode) {
        return false;
    }
    group = CSpacegroup(row, originChoice, form);
    return true;
}

// Tries number, Schoenflies and Hermann-Mauguin in turn, without the suffix handling and case
// folding of ParseSpaceGroupSymbol, so the symbol must already be in the table's letter case.
bool CrystalSystemFromSymbol(const QString& symbol, int originChoice, int& system, float alpha, float beta, float gamma)
{
    system = kTriclinic;
    if (symbol.isEmpty()) {
        return false;
    }
    QString work = symbol;
    int row = FindSpacegroupRowByNumber(symbol, originChoice, 0);
    if (row < 0) {
        row = FindSpacegroupRowBySchoenflies(symbol, originChoice, 0);
    }
    if (row >= 0) {
        // A number or Schoenflies symbol does not show the lattice letter, so the row's short
        // symbol stands in for the R test below.
        work = QString::fromLatin1(SpacegroupRow(row).shortSymbol);
    } else {
        int form = 0;
        row = FindSpacegroupRowByHMSymbol(symbol, form, originChoice, 0);
        if (row < 0) {
            return false;
        }
    }
    // Each bound is the first number of the next system: 15 is still monoclinic, 16 orthorhombic.
    // From 143 to 167 the angles matter only for an R symbol; a P group there gets hexagonal axes
    // even when its angles are equal.
    const int n = SpacegroupRow(row).number;
    if (n < 3)
        system = kTriclinic;
    else if (n < 16)
        system = kMonoclinic;
    else if (n < 75)
        system = kOrthorhombic;
    else if (n < 143)
        system = kTetragonal;
    else if (n < 168)
        system = (work.startsWith(QLatin1Char('R')) && IsRhombohedralCell(alpha, beta, gamma))
            ? kTrigonalRhombohedralAxes
            : kTrigonalHexagonalAxes;
    else if (n < 195)
        system = kHexagonal;
    else
        system = kCubic;
    return true;
}
