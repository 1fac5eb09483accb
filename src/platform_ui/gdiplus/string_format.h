#pragma once

#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

enum StringAlignment : int32_t { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringTrimming : int32_t {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

enum StringFormatFlags : int32_t {
    StringFormatFlagsDirectionRightToLeft = 0x1,
    StringFormatFlagsDirectionVertical = 0x2,
    StringFormatFlagsNoFitBlackBox = 0x4,
    StringFormatFlagsDisplayFormatControl = 0x20,
    StringFormatFlagsNoFontFallback = 0x400,
    StringFormatFlagsMeasureTrailingSpaces = 0x800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

// How text is laid out in a layout rectangle: alignment along the line (near, centre, far) and across lines,
// trimming, wrapping and the other format flags, and tab stops. A layout rectangle of no width or height is a
// point: the text is placed about it by the alignments and neither wraps nor is clipped there.
// The generic typographic format has no padding; the generic default one pads each line by a sixth of the em
// at both ends.
class StringFormat {
public:
    explicit StringFormat(INT flags = 0)
        : flags_(flags)
    {
    }
    StringFormat* Clone() const { return new StringFormat(*this); }
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    Status SetAlignment(StringAlignment a)
    {
        alignment_ = a;
        return Ok;
    }
    StringAlignment GetAlignment() const { return alignment_; }
    Status SetLineAlignment(StringAlignment a)
    {
        lineAlignment_ = a;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return lineAlignment_; }
    Status SetTrimming(StringTrimming t)
    {
        trimming_ = t;
        return Ok;
    }
    StringTrimming GetTrimming() const { return trimming_; }
    Status SetFormatFlags(INT flags)
    {
        flags_ = flags;
        return Ok;
    }
    INT GetFormatFlags() const { return flags_; }
    Status SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops);
    const std::vector<REAL>& TabStops() const { return tabStops_; }
    REAL FirstTabOffset() const { return firstTabOffset_; }
    bool Padded() const { return padded_; }

private:
    StringAlignment alignment_ = StringAlignmentNear;
    StringAlignment lineAlignment_ = StringAlignmentNear;
    StringTrimming trimming_ = StringTrimmingCharacter;
    INT flags_ = 0;
    REAL firstTabOffset_ = 0;
    std::vector<REAL> tabStops_;
    bool padded_ = false;
};

} // namespace Gdiplus
