/*
 * Turns text into site labels of at most six characters, edits them and puts them in natural
 * order. The constructor counts six characters read, assignment six characters kept. Each change
 * keeps length_ and the closing NUL in step, and as length_ stays at most six, the NUL fits in the
 * eight-unit array. A comparison builds two temporary labels, turns both into sorting keys and
 * leaves the order to CompareTextLogical.
 */
#include "core/site_label.h"

#include "core/logical_compare.h"

#include <algorithm>
#include <iterator>

namespace {

// The six white-space characters of the C locale.
bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool IsDecimalDigitUnit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

CSiteLabel::CSiteLabel(const QString& text)
{
    for (qsizetype i = 0; i < text.size() && i < qsizetype(kMaxLength); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0)
            break;
        if (!IsBlank(c))
            text_[length_++] = c;
    }
    text_[length_] = 0;
}

CSiteLabel& CSiteLabel::operator=(const QString& text)
{
    uint32_t length = 0;
    char16_t taken[kMaxLength];
    for (qsizetype i = 0; i < text.size() && length < kMaxLength; ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0)
            break;
        if (!IsBlank(c))
            taken[length++] = c;
    }
    std::copy(taken, taken + length, text_);
    length_ = length;
    std::fill(text_ + length_, std::end(text_), char16_t(0));
    return *this;
}

void CSiteLabel::SetFormatted(const QString& formatted)
{
    const qsizetype length = std::min<qsizetype>(formatted.size(), kMaxLength);
    length_ = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = formatted[i].unicode();
        if (c == 0)
            break;
        text_[length_++] = c;
    }
    std::fill(text_ + length_, std::end(text_), char16_t(0));
    // The cut comes before the stripping, so blanks use up places: "Fe  123" is cut to "Fe  12"
    // and ends as "Fe12".
    RemoveBlanks();
}

void CSiteLabel::RemoveBlanks()
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < length_; ++i) {
        // kept never passes i, so packing in place overwrites only units already read.
        if (!IsBlank(text_[i]))
            text_[kept++] = text_[i];
    }
    length_ = kept;
    std::fill(text_ + length_, std::end(text_), char16_t(0));
}

void CSiteLabel::Append(const CSiteLabel& other)
{
    for (uint32_t i = 0; i < other.length_ && length_ < kMaxLength; ++i)
        text_[length_++] = other.text_[i];
    text_[length_] = 0;
}

// A label that does not end in a digit stays as it is, without padding.
void CSiteLabel::MakeSortKey()
{
    if (length_ == 0 || !IsDecimalDigitUnit(text_[length_ - 1]))
        return;
    uint32_t runStart = length_;
    while (runStart > 0 && IsDecimalDigitUnit(text_[runStart - 1]))
        --runStart;
    // For "Fe12" runStart is 2, runLength 2 and newStart 4, giving "Fe##12". A full label has
    // newStart equal to runStart and keeps its text.
    const uint32_t runLength = length_ - runStart;
    const uint32_t newStart = kMaxLength - runLength;
    // Move from the back: the run only ever moves right.
    for (uint32_t k = runLength; k-- > 0;)
        text_[newStart + k] = text_[runStart + k];
    // The fill must follow the move, since it overwrites the places the digits came from.
    for (uint32_t i = runStart; i < newStart; ++i)
        text_[i] = u'#';
    length_ = kMaxLength;
    text_[length_] = 0;
}

int CompareLabelsLogical(const QString& a, const QString& b)
{
    CSiteLabel keyA(a);
    CSiteLabel keyB(b);
    keyA.MakeSortKey();
    keyB.MakeSortKey();
    return CompareTextLogical(QStringView(keyA.Text(), keyA.length()), QStringView(keyB.Text(), keyB.length()));
}
