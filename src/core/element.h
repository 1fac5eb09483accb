#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace QNTypes {

// A chemical element as its symbol packed into 16 bits: the first letter (upper case) in the high byte, the
// second (lower case) or 0 in the low byte. 0 is "no element", 0x3F3F ("??") an element that was not
// recognised. The pseudo-elements water (HO) and hydroxyl (OH) keep their second letter in upper case, which
// is what tells water from holmium (Ho).
class CQNElement {
public:
    static constexpr uint16_t kNone = 0;
    static constexpr uint16_t kUnknown = 0x3F3F;

    constexpr CQNElement() = default;
    // The element a symbol text names: white space around it is ignored and only its first one or two
    // letters count ("Fe2+", " FE ", "fe" are all iron); anything that is not a symbol gives "??".
    explicit CQNElement(const QString& text);
    // The canonical form of a packed code: a blank or capital second letter is put right ("HE" becomes He);
    // 0 and codes that do not spell a symbol become "??", so this never yields "no element".
    explicit CQNElement(int code);

    // A code taken as it stands, for records read from files that are then checked with IsValid.
    static constexpr CQNElement FromRawCode(uint16_t code)
    {
        CQNElement element;
        element.code_ = code;
        return element;
    }

    void SetSymbol(const QString& text) { *this = CQNElement(text); }
    void SetCode(int code) { *this = CQNElement(code); }

    uint16_t Code() const { return code_; }

    // One or two characters; empty for "no element".
    QString GetSymbol() const;
    // The same characters followed by zeros, always filling all three places.
    void GetSymbolChars(char16_t out[3]) const;

    // Whether the code is in canonical form (0 and "??" included). Says nothing of whether such an element
    // exists: any two ASCII letters in the right case pass.
    bool IsValid() const;

    friend constexpr bool operator==(CQNElement a, CQNElement b) { return a.code_ == b.code_; }
    friend constexpr std::strong_ordering operator<=>(CQNElement a, CQNElement b) { return a.code_ <=> b.code_; }

private:
    uint16_t code_ = kNone;
};

} // namespace QNTypes

// Puts a two-character symbol into canonical case in place (a missing second character is 0); when the
// first character is not a letter the second one becomes the whole symbol. Returns whether the result
// starts with a letter.
bool NormaliseElementSymbol(char16_t symbol[2]);

// The symbol of an element, as CQNElement::GetSymbol.
QString ElementSymbolText(const QNTypes::CQNElement& element);

struct AtomicMassRec {
    QNTypes::CQNElement element;
    float mass;
};

// The table of atomic masses in g/mol, in its fixed order (water, hydroxyl, H, D, He, ...): 106 entries.
std::span<const AtomicMassRec> AtomicMassArray();

// Fills the element-to-mass map from the table unless it is filled already. Safe to call from any thread.
void BuildAtomicMassTable();

// The element-to-mass map (built on first use).
const std::map<QNTypes::CQNElement, float>& AtomicMassTable();

// The mass of an element; false (and `mass` untouched) when the table does not know it.
bool FindAtomicMass(QNTypes::CQNElement element, float& mass);

// Every element of the mass table, in ascending code order.
void GetAllElementCodes(std::vector<QNTypes::CQNElement>& out);
