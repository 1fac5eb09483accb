/*
 * Describes a space-group setting either as a row of the built-in table or as a bare list of
 * operators, with fromTable_ telling the two apart. Table settings come from a number, a row or a
 * parsed symbol, and their operators are copied from the row only when GetOperators first needs
 * them. InitFromOperators makes the other kind: it strips centring copies, ensures an identity,
 * sorts and drops repeats, in that order. The free functions at the end classify rows and cells
 * and supply the centring vectors and clean-up steps this relies on.
 */
#include "spacegroup/spacegroup.h"

#include "core/format_string.h"
#include "core/log_feed.h"
#include "platform/strings/string_table.h"
#include "spacegroup/spacegroup_parse.h"
#include "spacegroup/spacegroup_table.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// About 0.00098: wide enough for the float rounding of thirds, yet far below an eighth (0.125), so
// distinct translations stay apart.
constexpr float kTolerance = 1.0f / 1024.0f;
constexpr uint32_t kExcessOperatorsWarningId = 1501;
constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr uint32_t kOperatorsSymbolId = 1550;
constexpr int kMaxOperators = 48;

struct SettingTextRec {
    int32_t code;
    const char* text;
};

// Looked up by a row's settingCode. CrystalSystemFromIndex also tests code 111, so that value has
// to stay in step with it.
const SettingTextRec kSettingTexts[20] = {
    {10, "Unique axis a"},
    {11, "Unique axis a; cell choice 1"},
    {12, "Unique axis a; cell choice 2"},
    {13, "Unique axis a; cell choice 3"},
    {20, "Unique axis b"},
    {21, "Unique axis b; cell choice 1"},
    {22, "Unique axis b; cell choice 2"},
    {23, "Unique axis b; cell choice 3"},
    {30, "Unique axis c"},
    {31, "Unique axis c; cell choice 1"},
    {32, "Unique axis c; cell choice 2"},
    {33, "Unique axis c; cell choice 3"},
    {101, "Cell choice [a b c]"},
    {102, "Cell choice [b a c]"},
    {103, "Cell choice [a c b]"},
    {104, "Cell choice [b c a]"},
    {105, "Cell choice [c b a]"},
    {106, "Cell choice [c a b]"},
    {111, "RHOMBOHEDRAL AXES"},
    {112, "HEXAGONAL AXES"},
};

// GetOriginShift matches on the number alone, so records sharing a number need the same shift.
struct OriginShiftRec {
    uint8_t number;
    const char* symbol;
    float x, y, z;
};

// The move from origin choice 1 to origin choice 2 on the standard axes; the first record of a number wins.
const OriginShiftRec kOriginShifts[30] = {
    {48, "P n n n", 0.25f, 0.25f, 0.25f},
    {50, "P b a n", 0.25f, 0.25f, 0.0f},
    {59, "P m m n", 0.25f, 0.25f, 0.0f},
    {68, "C c c a", 0.0f, 0.25f, 0.25f},
    {70, "F d d d", -0.125f, -0.125f, -0.125f},
    {85, "P 4/n", -0.25f, 0.25f, 0.0f},
    {86, "P 42/n", -0.25f, -0.25f, -0.25f},
    {88, "I 41/a", 0.0f, -0.25f, -0.125f},
    {125, "P 4/n b m", -0.25f, -0.25f, 0.0f},
    {126, "P 4/n n c", -0.25f, -0.25f, -0.25f},
    {129, "P 4/n m m", -0.25f, 0.25f, 0.0f},
    {130, "P 4/n c c", -0.25f, 0.25f, 0.0f},
    {133, "P 42/n b c", -0.25f, 0.25f, -0.25f},
    {134, "P 42/n n m", -0.25f, 0.25f, -0.25f},
    {137, "P 42/n m c", -0.25f, 0.25f, -0.25f},
    {138, "P 42/n c m", -0.25f, 0.25f, -0.25f},
    {141, "I 41/a m d", 0.0f, 0.25f, -0.125f},
    {142, "I 41/a c d", 0.0f, 0.25f, -0.125f},
    {201, "P n -3", -0.25f, -0.25f, -0.25f},
    {201, "P n 3", -0.25f, -0.25f, -0.25f},
    {203, "F d -3", -0.125f, -0.125f, -0.125f},
    {203, "F d 3", -0.125f, -0.125f, -0.125f},
    {222, "P n -3 n", -0.25f, -0.25f, -0.25f},
    {222, "P n 3 n", -0.25f, -0.25f, -0.25f},
    {224, "P n -3 m", -0.25f, -0.25f, -0.25f},
    {224, "P n 3 m", -0.25f, -0.25f, -0.25f},
    {227, "F d -3 m", -0.125f, -0.125f, -0.125f},
    {227, "F d 3 m", -0.125f, -0.125f, -0.125f},
    {228, "F d -3 c", -0.375f, -0.375f, -0.375f},
    {228, "F d 3 c", -0.375f, -0.375f, -0.375f},
};

// Measured to the nearest whole number, not to d truncated toward zero: a float sum that lands just short of a whole
// number (-0.99999994) is the same translation, and the truncated test would keep it as a second operator.
bool IsNearInteger(float d)
{
    return std::fabs(d - std::round(d)) < kTolerance;
}

bool SameRotation(const Matrix3x3& a, const Matrix3x3& b)
{
    for (int i = 0; i < 9; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) >= kTolerance) {
            return false;
        }
    }
    return true;
}

bool SameOperator(const CSymOp& a, const CSymOp& b)
{
    if (a.GetCode() != b.GetCode()) {
        return false;
    }
    const SymOpMatrix ma = a.GetMatrix();
    const SymOpMatrix mb = b.GetMatrix();
    return ma.rotation == mb.rotation && ma.translation == mb.translation;
}

} // namespace

CSpacegroup::CSpacegroup() = default;

// Takes the first row carrying the number; a number found in no row leaves row_ at its default.
// GetSymbol relies on this to reach the first row of a number.
CSpacegroup::CSpacegroup(int number)
    : symbolForm_(kSymbolNumber)
    , latticeLetter_(0)
{
    for (int row = 0; row < kSpacegroupRowCount; ++row) {
        if (SpacegroupRow(row).number == number) {
            row_ = row;
            break;
        }
    }
}

// An out-of-range row becomes row 0. The origin choice may be 0 or the row's own, and anything
// else is replaced by the row's: asking for 1 on a row of choice 2 gives 2, while asking for 0
// keeps 0.
CSpacegroup::CSpacegroup(int row, int originChoice, int symbolForm)
    : row_(row < 0 || row > kLastSpacegroupRow ? 0 : row)
    , symbolForm_(symbolForm)
    , latticeLetter_(0)
{
    const int rowChoice = SpacegroupRow(row_).originChoice;
    originChoice_ = (originChoice == 0 || originChoice == rowChoice) ? originChoice : rowChoice;
}

const SpacegroupRec& CSpacegroup::Row() const
{
    // An operator list has row_ at -1, which must not be used as an index, so row 0 stands in for
    // it.
    return SpacegroupRow(fromTable_ ? row_ : 0);
}

void CSpacegroup::InitFromSymbol(const QString& symbol, float alpha, float beta, float gamma)
{
    *this = CSpacegroup();
    // The letter is zeroed as in the number and row constructors, because operator== compares it.
    latticeLetter_ = 0;
    // Parsing goes into a separate object, so a symbol that fails leaves the default setting and
    // no half-filled fields.
    CSpacegroup parsed;
    if (ParseSpaceGroupSymbol(symbol, 0, alpha, beta, gamma, 0, parsed)) {
        *this = parsed;
    }
}

void CSpacegroup::InitFromOperators(const std::vector<CSymOp>& operators, char16_t latticeLetter)
{
    fromTable_ = false;
    // No table row belongs to an operator list; MoveNext on such an object steps to row 0.
    row_ = -1;
    originChoice_ = 0;
    symbolForm_ = kSymbolPreferred;
    latticeLetter_ = latticeLetter == 0 ? u'P' : latticeLetter;
    operators_ = operators;
    operatorMatrices_.clear();
    flag1_ = false;
    flag2_ = false;

    // Centring copies go first because that step can turn a pure centring translation into the
    // identity; adding an identity before it could leave two. The sort follows both, since the
    // scan below needs equal codes side by side.
    RemoveCentredDuplicates(latticeLetter_, operators_);
    EnsureIdentityOp(operators_);
    std::stable_sort(operators_.begin(), operators_.end());
    // Equal codes are one operator only when the code holds the whole operator: two operators that differ in
    // a translation the code cannot express (eighths) are both kept.
    std::vector<CSymOp> unique;
    for (const CSymOp& op : operators_) {
        bool repeated = false;
        // Looks back only over the kept operators with the same code. If two with that code are
        // already kept, a third is compared with both, so a repeat is found even when it is not
        // next to its twin.
        for (auto it = unique.rbegin(); it != unique.rend() && it->GetCode() == op.GetCode(); ++it) {
            if (SameOperator(*it, op)) {
                repeated = true;
                break;
            }
        }
        if (!repeated) {
            unique.push_back(op);
        }
    }
    operators_ = std::move(unique);
}

bool CSpacegroup::MoveNext()
{
    // The whole object is reset, so cached operators, symbol form and origin choice of the old row
    // do not carry over. After the last row the object stays at its default and the answer is
    // false.
    const int next = row_ + 1;
    *this = CSpacegroup();
    if (next < 0 || next > kLastSpacegroupRow) {
        return false;
    }
    row_ = next;
    return true;
}

QString CSpacegroup::GetSymbol(int form, bool exact) const
{
    if (!fromTable_) {
        return FormatString(LoadResString(kOperatorsSymbolId), int(latticeLetter_), int32_t(operators_.size()));
    }
    const SpacegroupRec& row = Row();
    // Resolves the preferred form to a concrete one. A row with a Schoenflies symbol, or an object
    // made with an explicit form, uses that form or else the short symbol; other rows use the
    // short symbol if they have one, and otherwise the full one.
    if (form == kSymbolPreferred) {
        if (row.schoenflies[0] != '\0' || symbolForm_ != kSymbolPreferred) {
            form = symbolForm_ == kSymbolPreferred ? kSymbolShort : symbolForm_;
        } else if (row.shortSymbol[0] == '\0') {
            form = kSymbolFull;
        } else {
            form = kSymbolShort;
            // The bound keeps row_ + 1 inside the table. When the next row has the same number but
            // no short symbol, the short symbol here would not single out one setting, so the full
            // symbol is given.
            if (row_ < kLastSpacegroupRow) {
                const SpacegroupRec& next = SpacegroupRow(row_ + 1);
                if (next.number == row.number && next.shortSymbol[0] == '\0') {
                    form = kSymbolFull;
                }
            }
        }
    }
    // The first row of the number fills in a short or Schoenflies symbol this row lacks. With
    // `exact` the gap is returned as an empty string instead.
    const SpacegroupRec& first = SpacegroupRow(CSpacegroup(int(row.number)).row_);
    switch (form) {
    case kSymbolFull:
        return QString::fromLatin1(row.fullSymbol);
    case kSymbolShort:
        return QString::fromLatin1(row.shortSymbol[0] == '\0' && !exact ? first.shortSymbol : row.shortSymbol);
    case kSymbolSchoenflies:
        return QString::fromLatin1(row.schoenflies[0] == '\0' && !exact ? first.schoenflies : row.schoenflies);
    case kSymbolNumber:
        return QString::number(row.number);
    default:
        return QString();
    }
}

QString CSpacegroup::GetSettingText() const
{
    if (!fromTable_) {
        return QString();
    }
    const int code = Row().settingCode;
    for (const SettingTextRec& rec : kSettingTexts) {
        if (rec.code == code) {
            return QString::fromLatin1(rec.text);
        }
    }
    return QString();
}

int CSpacegroup::GetOriginChoice(bool askRow) const
{
    if (!fromTable_) {
        return 0;
    }
    // The two can differ: the row constructor keeps a requested choice of 0 even when the row has
    // a choice of its own.
    return askRow ? Row().originChoice : originChoice_;
}

QString CSpacegroup::GetOriginText() const
{
    return fromTable_ ? QString::fromLatin1(Row().originText) : QString();
}

int CSpacegroup::GetCrystalSystem() const
{
    return fromTable_ ? CrystalSystemFromIndex(row_) : kCrystalSystemNone;
}

char16_t CSpacegroup::GetLatticeLetter() const
{
    return fromTable_ ? char16_t(Row().fullSymbol[0]) : latticeLetter_;
}

bool CSpacegroup::GetUniqueAxis(char16_t& letter) const
{
    // Set before any test, so a caller that ignores a false result still gets b.
    letter = u'b';
    if (!fromTable_ || GetCrystalSystem() != kMonoclinic) {
        return false;
    }
    // The lattice letter is skipped, leaving one part per axis. "P 1 21 1" gives "1", "21", "1",
    // and the first part other than "1" is the second, so the axis is b. A symbol with fewer than
    // three parts does not show its axis, and the answer is false.
    const QStringList parts = QString::fromLatin1(Row().fullSymbol + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 3) {
        return false;
    }
    static const char16_t kAxes[3] = {u'a', u'b', u'c'};
    for (int i = 0; i < 3; ++i) {
        if (parts[i] != QLatin1String("1")) {
            letter = kAxes[i];
            return true;
        }
    }
    return false;
}

int CSpacegroup::GetNumber() const
{
    return fromTable_ ? Row().number : 0;
}

int CSpacegroup::GetGEPCount() const
{
    return fromTable_ ? Row().operatorCount : int(operators_.size());
}

bool CSpacegroup::IsP1() const
{
    // The letter has to be tested as well: centring copies are stripped from operator lists, so a
    // C-centred list can hold a single operator without being P1.
    return GetLatticeLetter() == u'P' && (GetGEPCount() == 1 || operators_.size() == 1);
}

bool CSpacegroup::IsAlternativeSetting() const
{
    return fromTable_ && Row().schoenflies[0] == '\0';
}

void CSpacegroup::GetOperators(std::vector<CSymOp>& out)
{
    // Fills the cache on first use, which is why this method is not const. The caller receives a
    // copy and cannot disturb the cached list.
    if (operators_.empty()) {
        if (fromTable_) {
            const SpacegroupRec& row = Row();
            operators_.reserve(row.operatorCount);
            for (int i = 0; i < row.operatorCount; ++i) {
                operators_.emplace_back(row.operators[i]);
            }
        } else {
            operators_.emplace_back();
        }
    }
    out = operators_;
}

bool CSpacegroup::GetOriginShift(Vector3* shift) const
{
    Vector3 result;
    bool found = false;
    // The A and B settings of a number whose origins differ are left out, and the shift stays on the standard
    // axes whatever the setting: documents already written add and subtract exactly this vector.
    const char16_t lattice = GetLatticeLetter();
    if (fromTable_ && lattice != u'A' && lattice != u'B') {
        for (const OriginShiftRec& rec : kOriginShifts) {
            if (rec.number == Row().number) {
                result = Vector3(rec.x, rec.y, rec.z);
                found = true;
                break;
            }
        }
    }
    // Null may be passed to ask only whether a shift exists. Otherwise the vector is written even
    // when the answer is false, as a default one.
    if (shift) {
        *shift = result;
    }
    return found;
}

void CSpacegroup::ConstrainCell(const QString& symbol, float& a, float& b, float& c, float& alpha, float& beta,
    float& gamma, bool freeParameters[6]) const
{
    // Everything starts free, so a symbol that names no system leaves the cell unconstrained.
    std::fill(freeParameters, freeParameters + 6, true);
    int system = kTriclinic;
    if (!CrystalSystemFromSymbol(symbol, 0, system, alpha, beta, gamma)) {
        return;
    }
    // These indices fix the meaning of freeParameters for the caller: three lengths, then three
    // angles.
    enum { kA, kB, kC, kAlpha, kBeta, kGamma };
    auto fix = [&](float& parameter, float value, int which) {
        parameter = value;
        freeParameters[which] = false;
    };
    // alpha = beta = 90 and the given gamma.
    auto fixAngles = [&](float gammaValue) {
        fix(alpha, 90.0f, kAlpha);
        fix(beta, 90.0f, kBeta);
        fix(gamma, gammaValue, kGamma);
    };
    switch (system) {
    case kMonoclinic: {
        char16_t axis = u'b';
        // The system comes from the symbol but the axis from this object, so the two should
        // describe the same group. Without a known axis no angle is fixed. With axis b, alpha and
        // gamma become 90 and beta stays free.
        if (!GetUniqueAxis(axis)) {
            break;
        }
        if (axis != u'a')
            fix(alpha, 90.0f, kAlpha);
        if (axis != u'b')
            fix(beta, 90.0f, kBeta);
        if (axis != u'c')
            fix(gamma, 90.0f, kGamma);
        break;
    }
    case kOrthorhombic:
    case kTetragonal:
    case kCubic:
        // Lengths follow a: a tetragonal cell 5, 6, 9 becomes 5, 5, 9, and a cubic one becomes 5,
        // 5, 5. An orthorhombic cell keeps all three lengths free and has only its angles fixed.
        if (system != kOrthorhombic) {
            fix(b, a, kB);
        }
        if (system == kCubic) {
            fix(c, a, kC);
        }
        fixAngles(90.0f);
        break;
    case kTrigonalHexagonalAxes:
    case kHexagonal:
        fix(b, a, kB);
        fixAngles(120.0f);
        break;
    case kTrigonalRhombohedralAxes:
        // Only a and alpha stay free here; the other lengths and angles are copies of them.
        fix(b, a, kB);
        fix(c, a, kC);
        fix(beta, alpha, kBeta);
        fix(gamma, alpha, kGamma);
        break;
    default:
        break;
    }
}

bool CSpacegroup::operator==(const CSpacegroup& other) const
{
    return fromTable_ == other.fromTable_ && row_ == other.row_ && originChoice_ == other.originChoice_
        && symbolForm_ == other.symbolForm_ && latticeLetter_ == other.latticeLetter_;
}

int CrystalSystemFromIndex(int row)
{
    // Classifies by ranges of the number, each test relying on the ones before it. The trigonal
    // range 143 to 167 also needs the setting code: number 146 with code 111 is on rhombohedral
    // axes, with 112 on hexagonal ones.
    const SpacegroupRec& rec = SpacegroupRow(row);
    const int n = rec.number;
    if (n < 3)
        return kTriclinic;
    if (n < 16)
        return kMonoclinic;
    if (n < 75)
        return kOrthorhombic;
    if (n < 143)
        return kTetragonal;
    if (n < 168)
        return rec.settingCode == 111 ? kTrigonalRhombohedralAxes : kTrigonalHexagonalAxes;
    if (n < 195)
        return kHexagonal;
    return kCubic;
}

bool IsRhombohedralCell(float alpha, float beta, float gamma)
{
    // Rounded in double without a conversion to int, so that angles read from a document that are huge or not
    // numbers compare safely (a NaN equals nothing).
    auto round = [](float angle) {
        double whole = std::trunc(double(angle));
        // Halves round away from zero: 89.5 becomes 90 and -0.5 becomes -1.
        if (std::fabs(double(angle) - whole) >= 0.5) {
            whole += angle < 0 ? -1.0 : 1.0;
        }
        return whole;
    };
    const double a = round(alpha);
    const double b = round(beta);
    const double g = round(gamma);
    // Only equality is tested, so 89.6, 90.0 and 90.3 pass as three angles of 90.
    return a == b && b == g;
}

void GetCentringVectors(char16_t latticeLetter, int& count, Vector3 vectors[4])
{
    // Entry 0 stays the zero vector and is included in the count, so callers can treat the lattice
    // point itself like the centring points. Entries past the count are cleared too.
    for (int i = 0; i < 4; ++i) {
        vectors[i] = Vector3();
    }
    const float h = 0.5f;
    const float third = 1.0f / 3.0f;
    const float twoThirds = 2.0f / 3.0f;
    switch (latticeLetter) {
    case u'A':
        count = 2;
        vectors[1] = {0, h, h};
        break;
    case u'B':
        count = 2;
        vectors[1] = {h, 0, h};
        break;
    case u'C':
        count = 2;
        vectors[1] = {h, h, 0};
        break;
    case u'I':
        count = 2;
        vectors[1] = {h, h, h};
        break;
    case u'F':
        count = 4;
        vectors[1] = {0, h, h};
        vectors[2] = {h, 0, h};
        vectors[3] = {h, h, 0};
        break;
    case u'R':
        count = 3;
        // These are the centring points on hexagonal axes. Each is the negative of the other up to
        // whole cells, so adding them covers both directions.
        vectors[1] = {twoThirds, third, third};
        vectors[2] = {third, twoThirds, twoThirds};
        break;
    default:
        // P and any unlisted letter count as primitive, with the zero vector alone.
        count = 1;
        break;
    }
}

void EnsureIdentityOp(std::vector<CSymOp>& operators)
{
    for (const CSymOp& op : operators) {
        const SymOpMatrix m = op.GetMatrix();
        // The translation itself must be near zero; an identity rotation with a centring
        // translation does not count, which is why centring copies are removed beforehand.
        if (std::fabs(m.translation.x) < kTolerance && std::fabs(m.translation.y) < kTolerance
            && std::fabs(m.translation.z) < kTolerance && SameRotation(m.rotation, Matrix3x3::Identity())) {
            return;
        }
    }
    operators.emplace_back();
}

void RemoveCentredDuplicates(char16_t latticeLetter, std::vector<CSymOp>& operators)
{
    int count = 0;
    Vector3 centring[4];
    GetCentringVectors(latticeLetter, count, centring);
    // A primitive lattice leaves the list untouched, repeats included; InitFromOperators drops
    // those in its own later pass.
    if (count < 2) {
        return;
    }
    std::vector<SymOpMatrix> kept;
    for (const CSymOp& op : operators) {
        const SymOpMatrix candidate = op.GetMatrix();
        bool duplicate = false;
        // The first operator of a centred set is the one kept, so the input order decides which
        // translation survives.
        for (const SymOpMatrix& k : kept) {
            if (!SameRotation(candidate.rotation, k.rotation)) {
                continue;
            }
            // Starting at v = 0 also catches plain repeats and whole-cell shifts. For C, with a
            // kept translation (0.5, 0, 0) and a candidate (0, 0.5, 0), v = 1 gives differences of
            // -1, 0 and 0, all whole numbers, so the candidate is dropped.
            for (int v = 0; v < count && !duplicate; ++v) {
                duplicate = IsNearInteger(candidate.translation.x - (k.translation.x + centring[v].x))
                    && IsNearInteger(candidate.translation.y - (k.translation.y + centring[v].y))
                    && IsNearInteger(candidate.translation.z - (k.translation.z + centring[v].z));
            }
            if (duplicate) {
                break;
            }
        }
        if (!duplicate) {
            kept.push_back(candidate);
        }
    }
    // Too many operators only raises a warning in the log; none are cut off, and the list is still
    // rebuilt in full.
    if (int(kept.size()) > kMaxOperators) {
        SendLogStringColorRes(kExcessOperatorsWarningId, kOpaqueRed);
    }
    operators.clear();
    for (SymOpMatrix& m : kept) {
        // A survivor whose translation is itself a centring vector is moved to zero: for C, (0.5,
        // 0.5, 0) becomes (0, 0, 0), while (0.5, 0, 0) is left alone. This makes the simplest
        // member stand for its set, whichever came first. Vector 0 is skipped because it would
        // change nothing.
        for (int v = 1; v < count; ++v) {
            if (std::fabs(m.translation.x - centring[v].x) < kTolerance
                && std::fabs(m.translation.y - centring[v].y) < kTolerance
                && std::fabs(m.translation.z - centring[v].z) < kTolerance) {
                m.translation = Vector3();
                break;
            }
        }
        operators.push_back(CSymOp::FromMatrix(m));
    }
}
