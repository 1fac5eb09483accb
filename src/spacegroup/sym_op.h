#pragma once

#include "core/matrix3x3.h"
#include "core/vector3.h"

#include <QString>

#include <optional>

#include <cstdint>

// The numeric form of a symmetry operator: x' = rotation * x + translation. The rotation's elements are -1, 0
// or +1; the translation is in fractions of the cell edges.
struct SymOpMatrix {
    Matrix3x3 rotation;
    Vector3 translation;
};

// One general equivalent position ("-x, y+1/2, -z") in two forms that always agree: a fixed-width text of three
// 7-character fields at columns 0, 9 and 18 (translation first, axis term second), and a packed 24-bit code
// with x' in bits 16-23, y' in 8-15, z' in 0-7, each byte holding a translation index (high nibble) and an
// axis-term index (low nibble). The code's layout is stored in documents and must not change.
//
// The code knows only eight translations (0, 1/6, 1/4, 1/3, 1/2, 2/3, 3/4, 5/6) and eight axis terms; the text
// can carry more (eighths). Such an operator keeps its exact value in the text, and its code reads the
// translation it cannot express as 0: IsCodeExact tells callers to keep the text, not the code.
class CSymOp {
public:
    static constexpr int32_t kIdentityCode = 0x000204;
    static constexpr int kFieldWidth = 7;
    static constexpr int kFieldStride = 9;

    // The identity.
    CSymOp();
    // An operator from its packed code, with the text formatted from the code.
    explicit CSymOp(int32_t code);

    // Three coordinate texts in free form ("x", "1/2-y", "X-Y"), which must not contain blanks or commas.
    // As FromXYZ, but nothing also for a text that names no axis in some coordinate.
    static std::optional<CSymOp> ParseXYZ(const QString& x, const QString& y, const QString& z);
    // Nothing for a decimal translation outside the operator's vocabulary (0.05), which would otherwise read as
    // some other translation.
    static std::optional<CSymOp> FromXYZ(const QString& x, const QString& y, const QString& z);
    static CSymOp FromMatrix(const SymOpMatrix& matrix);

    // Free text (lower or upper case, separated by commas or by blanks) in the fixed-width form.
    static QString NormaliseText(const QString& freeText);

    // Builds the text from the code when the text is empty; a text already there is left alone.
    void FormatText();

    const QString& GetText() const { return text_; }
    // The stored code, or the code computed from the text when none is stored.
    int32_t GetCode() const;
    // The trimmed field of coordinate i (0, 1, 2); empty for any other i.
    QString GetComponent(int i) const;
    SymOpMatrix GetMatrix() const;
    // Whether the packed code stands for exactly this operator (false when the text carries a translation
    // outside the code's vocabulary).
    bool IsCodeExact() const;

    // Operators are ordered by their codes as unsigned numbers; the identity sorts first.
    bool operator<(const CSymOp& other) const
    {
        return static_cast<uint32_t>(GetCode()) < static_cast<uint32_t>(other.GetCode());
    }

private:
    QString text_;
    int32_t code_ = -1;
};

// The fixed-width text of a packed code; nibbles above 7 read as 7.
QString FormatSymOpCode(int32_t code);
// The code of a fixed-width text.
int32_t SymOpCodeFromText(const QString& text);
