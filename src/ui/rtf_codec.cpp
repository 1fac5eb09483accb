/*
 * Converts between RTF text and a QTextDocument in both directions. Reading walks the text once
 * with a stack of group states: bytes wait until they can be decoded together, decoded text waits
 * in a run, and runs enter the document through one cursor. Two passes over the filled document
 * then bound its spacing and its height. Writing builds the body first, because that is what fills
 * the font and colour tables, and then puts the header in front of it. Both directions count 15
 * twips to the pixel and keep colour entry 0 for automatic.
 */
#include "ui/rtf_codec.h"

#include "platform/strings/code_pages.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultCodePage = 1252;
constexpr int kMacCodePage = 10000;
// Deeper nesting than any word processor writes; beyond it groups are skipped rather than followed.
constexpr int kMaxDepth = 1000;
// Qt measures block margins in pixels at 96 per inch; RTF in twips (1440 per inch).
constexpr double kTwipsPerPixel = 15.0;
// No indent or paragraph spacing can be wider or taller than a page: 22 inches, the long side of the largest
// paper a notes page is printed on. Beyond that a measure only makes the text layout work for minutes.
constexpr int kMaxPageTwips = 22 * 1440;

// An indent, which may reach left of the margin as far as right of it.
int IndentTwips(int twips)
{
    return std::clamp(twips, -kMaxPageTwips, kMaxPageTwips);
}

// Unlike an indent, spacing has no negative side: \sb-200 gives 0, and \sb40000 is cut to 31680
// twips, which is 2112 pixels.
int SpacingTwips(int twips)
{
    return std::clamp(twips, 0, kMaxPageTwips);
}

// All paragraph spacing of a document together is bounded too, to a thousand pages: the text layout stops at a
// height of 2^23 pixels (some 4,000 pages), where spacing that reaches across it keeps the layout working for ever,
// however little each paragraph adds. What lies beyond the bound reads as no spacing.
constexpr double kMaxTotalSpacingTwips = 1000.0 * kMaxPageTwips;

void BoundTotalSpacing(QTextCursor& cursor)
{
    // The budget in pixels, 1000 * 31680 / 15 = 2,112,000, is about a quarter of the 2^23 limit.
    // Paragraphs use it up in document order.
    double left = kMaxTotalSpacingTwips / kTwipsPerPixel;
    for (QTextBlock block = cursor.document()->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // With 100 pixels left, a paragraph asking for 80 before and 50 after keeps 80 and 20, and
        // every later one gets 0. BlockFormat never makes these margins negative, so the budget
        // cannot grow.
        const double before = std::min(format.topMargin(), left);
        left -= before;
        const double after = std::min(format.bottomMargin(), left);
        left -= after;
        // std::min returns one of its arguments unchanged, so comparing the doubles for equality
        // is exact here. Paragraphs within the budget are not touched.
        if (before == format.topMargin() && after == format.bottomMargin())
            continue;
        format.setTopMargin(before);
        format.setBottomMargin(after);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

// The text layout measures a document in fixed point only as far as 2^23 pixels: a document that reaches past that is
// laid out for ever, and the pane that shows it never appears. Font sizes, spacing and indents make the text taller
// than its characters alone, so the whole is held to half of that: each paragraph is counted as tall as it could
// ever be laid out, one character a line (as indents wider than the pane leave it) in its tallest font, with its
// spacing, and the paragraphs past the bound lose what makes them taller than plain text: their spacing, their
// indents and the sizes above the document's own font. Plain text itself is left as it is.
constexpr double kMaxLaidOutHeight = 1 << 22;

// Works on the finished document and edits it through the caller's cursor, which must outlive this
// object. It changes formats only, never text, so block positions stay valid throughout.
class HeightBound {
public:
    // A font set in pixels reports a point size of -1; QFontInfo then gives the point size of the
    // font that was actually matched.
    explicit HeightBound(QTextCursor& cursor)
        : cursor_(cursor)
        , base_(cursor.document()->defaultFont())
        , baseSize_(base_.pointSizeF() > 0 ? base_.pointSizeF() : QFontInfo(base_).pointSizeF())
    {
    }

    void Run()
    {
        // Only the paragraphs before the first that would reach past the bound need measuring: that one and every
        // one after it is flattened whatever its height.
        double total = 0;
        // The iterator is shared by both loops: the second goes on from the very paragraph that
        // broke the bound. If the first reaches the end, nothing is flattened.
        QTextBlock block = cursor_.document()->begin();
        for (; block.isValid(); block = block.next()) {
            total += TallestHeight(block);
            if (total > kMaxLaidOutHeight)
                break;
        }
        for (; block.isValid(); block = block.next())
            Flatten(block);
    }

private:
    // The height of one line in the format's font; a raised or lowered line is given half a line more.
    double LineHeight(const QTextCharFormat& format)
    {
        // Whatever the format leaves open, such as family or size, comes from the document's
        // default font, as it will in the layout.
        const QFont font = format.font().resolve(base_);
        // Building font metrics is costly and a document uses few distinct fonts for its many
        // fragments, so heights are cached by font key. The extra pixel keeps the estimate on the
        // high side.
        const QString key = font.key();
        auto found = lineHeights_.constFind(key);
        if (found == lineHeights_.constEnd())
            found = lineHeights_.insert(key, QFontMetricsF(font).lineSpacing() + 1.0);
        const bool shifted = format.verticalAlignment() == QTextCharFormat::AlignSuperScript
            || format.verticalAlignment() == QTextCharFormat::AlignSubScript;
        return *found * (shifted ? 1.5 : 1.0);
    }

    // The most a paragraph can take: a line for every character and one more, each as tall as its tallest font.
    double TallestHeight(const QTextBlock& block)
    {
        // An empty paragraph has no fragments, so its height comes from the block's own character
        // format.
        double line = LineHeight(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line = std::max(line, LineHeight(it.fragment().charFormat()));
        const QTextBlockFormat format = block.blockFormat();
        // The block length counts the paragraph separator too: 1000 characters at a line height of
        // 20 count as 1001 * 20 = 20,020 pixels. Negative margins are counted as 0 so that they
        // cannot offset the text's height.
        return std::max(0.0, format.topMargin()) + std::max(0.0, format.bottomMargin()) + line * block.length();
    }

    // A size above the document's font: the format without it.
    bool Shrunk(QTextCharFormat& format) const
    {
        // A size at or below the base is kept, since it makes nothing taller than plain text would
        // be. The result tells the caller whether there is a change to apply.
        if (!format.hasProperty(QTextFormat::FontPointSize) || format.fontPointSize() <= baseSize_)
            return false;
        // Without the property the text takes the default font's size; weight, colour, link and
        // the other properties stay in the format.
        format.clearProperty(QTextFormat::FontPointSize);
        return true;
    }

    void Flatten(const QTextBlock& block)
    {
        // Starting from a copy keeps the alignment, since setBlockFormat replaces the whole block
        // format.
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(0);
        format.setBottomMargin(0);
        format.setLeftMargin(0);
        format.setRightMargin(0);
        format.setTextIndent(0);
        // Moving without KeepAnchor also drops the selection left by an earlier paragraph;
        // otherwise the block format would be applied to everything selected.
        cursor_.setPosition(block.position());
        cursor_.setBlockFormat(format);
        // The block's own character format is set apart from the fragments' formats, and it gives
        // an empty paragraph its height.
        QTextCharFormat blockChars = block.charFormat();
        if (Shrunk(blockChars))
            cursor_.setBlockCharFormat(blockChars);
        // The fragments first, then the changes: a change may merge fragments while they are walked.
        std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> changes;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat chars = it.fragment().charFormat();
            if (Shrunk(chars))
                changes.push_back({{it.fragment().position(), it.fragment().length()}, chars});
        }
        // The stored positions remain right while the changes are applied because only formats
        // change. Each stored format is complete, so replacing the fragment's format loses only
        // the size.
        for (const auto& [range, chars] : changes) {
            cursor_.setPosition(range.first);
            cursor_.setPosition(range.first + range.second, QTextCursor::KeepAnchor);
            cursor_.setCharFormat(chars);
        }
    }

    QTextCursor& cursor_;
    const QFont base_;
    const double baseSize_;
    QHash<QString, double> lineHeights_;
};

// Accepts ASCII digits only, and gives -1 for anything else; the caller checks both digits before
// combining them.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Maps the \fcharset number of a font to a code page. A charset not listed, including the -1 of a
// font that gave none, means the document's own code page.
int CodePageOfCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return kMacCodePage;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return documentCodePage;
    }
}

// The decoders of the code pages a document uses, made once per document: making one is far dearer than
// decoding a run of bytes with it.
using DecoderCache = std::map<int, std::unique_ptr<QStringDecoder>>;

// Decodes a whole run of bytes at once. If the converter is not available or any part of the run
// is malformed, the entire run is read as Windows-1252 instead, so a run never mixes two
// decodings.
QString DecodeCodePage(const QByteArray& bytes, int codePage, DecoderCache& decoders)
{
    if (codePage == kMacCodePage)
        return DecodeMacRoman(bytes);
    if (codePage == 1252 || codePage <= 0)
        return DecodeWindows1252(bytes);
    QByteArray name;
    switch (codePage) {
    case 932:
        name = "Shift_JIS";
        break;
    case 936:
        name = "GBK";
        break;
    case 950:
        name = "Big5";
        break;
    case 437:
        name = "IBM437";
        break;
    case 850:
        name = "IBM850";
        break;
    case 65001:
        name = "UTF-8";
        break;
    // Code page 1251, for instance, asks for "windows-1251". A name the converter does not know is
    // caught by the validity check below.
    default:
        name = "windows-" + QByteArray::number(codePage);
        break;
    }
    // The lookup inserts an empty pointer for a new code page, and the reference lets it be filled
    // in place. An invalid decoder stays cached as well, so a failed lookup is not repeated.
    std::unique_ptr<QStringDecoder>& decoder = decoders[codePage];
    if (!decoder)
        decoder = std::make_unique<QStringDecoder>(name.constData());
    if (!decoder->isValid())
        return DecodeWindows1252(bytes);
    // The decoder is shared between runs; without the reset, an error or half a character from an
    // earlier run would carry over into this one.
    decoder->resetState();
    // The decoder's call operator converts lazily. Storing the result as a QString forces the
    // conversion, so hasError() below speaks of these bytes.
    QString text = (*decoder)(bytes);
    return decoder->hasError() ? DecodeWindows1252(bytes) : text;
}

// Decides what Emit does with decoded text. A group takes over the destination of the group around
// it until a destination word changes it.
enum class Dest {
    Text, // shown
    Skip, // read past
    FontTable,
    ColourTable,
    FieldInstruction,
};

// What a group carries: the destination and the character and paragraph properties in force.
struct GroupState {
    // The whole struct is copied at "{" and dropped at "}", which is how a change made inside a
    // group ends with it. A property added here is scoped the same way without further code.
    Dest dest = Dest::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int vertical = 0; // 1 superscript, 2 subscript
    int font = -1; // -1: none given
    int halfPoints = 0; // 0: none given
    int foreground = 0; // colour-table index, 0 automatic
    int background = 0;
    int unicodeSkip = 1;
    // Set at \fldrslt and inherited by the groups inside, so the link ends when the result group
    // closes.
    QString href;
    // Paragraph.
    int alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    // Indents and spacing are in twips, clamped when their control word is read and turned into
    // pixels only in BlockFormat.
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;

    // Tells whether new text can join the current run. Hidden is left out because hidden text
    // never gets into a run, and paragraph properties because they do not split one. A character
    // property that CharFormat uses must be compared here, or text would take the format of the
    // run before it.
    bool SameCharacters(const GroupState& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike
            && vertical == o.vertical && font == o.font && halfPoints == o.halfPoints && foreground == o.foreground
            && background == o.background && href == o.href;
    }
    void ResetCharacters()
    {
        bold = italic = underline = strike = hidden = false;
        vertical = 0;
        font = -1;
        halfPoints = 0;
        foreground = background = 0;
    }
    void ResetParagraph() { alignment = leftIndent = rightIndent = firstIndent = spaceBefore = spaceAfter = 0; }
};

// One entry of the font table. A codePage above 0 wins over the charset; 0 and -1 stand for values
// not given.
struct FontEntry {
    QString name;
    int charset = -1;
    int codePage = 0;
};

// A field being read. The depth is the stack index of the group that held \field, and CloseGroup
// drops the entry when that group closes.
struct Field {
    int depth = 0;
    QString instruction;
};

// The link target of a HYPERLINK field instruction: its first argument, quoted or not, plus a "\l" location.
QString HyperlinkTarget(const QString& instruction)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re(^\s*HYPERLINK\s+(?:"([^"]*)"|(\S+))?(?:.*?\\l\s+"([^"]*)")?)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(instruction);
    // Instructions of other kinds, such as PAGE, give an empty target, and CharFormat then makes
    // no anchor.
    if (!match.hasMatch())
        return {};
    // For HYPERLINK "a.htm" \l "top" the first capture is a.htm and the third is top, which gives
    // a.htm#top. The second capture serves a target written without quotes.
    QString target = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    if (!match.captured(3).isEmpty())
        target += QLatin1Char('#') + match.captured(3);
    return target;
}

// A reader serves one document and one call of Run. It keeps a reference to the input string,
// which must live until Run returns.
class Reader {
public:
    Reader(const QString& rtf, QTextDocument& document, bool rawBytes)
        : in_(rtf)
        , rawBytes_(rawBytes)
        , document_(document)
        , cursor_(&document)
    {
    }

    void Run();

private:
    void ReadControl();
    void ControlWord(const QString& word, bool hasParam, int param);
    bool Destination(const QString& word);
    void OpenGroup();
    void CloseGroup();
    void Character(QChar c);
    void Byte(uint8_t byte);
    void FlushBytes();
    void Emit(const QString& text);
    void Paragraph();
    void MaterialisePending();
    void FlushRun();
    QTextCharFormat CharFormat(const GroupState& s) const;
    QTextBlockFormat BlockFormat(const GroupState& s) const;
    int CurrentCodePage() const;
    // A character of fallback text after \uN: true when it is dropped.
    bool SkipFallback();

    GroupState& S() { return stack_.back(); }

    const QString& in_;
    qsizetype pos_ = 0;
    // Set when characters 0x80 to 0xFF of the input stand for bytes of a code page rather than for
    // Unicode characters.
    bool rawBytes_;
    QTextDocument& document_;
    QTextCursor cursor_;

    // Holds at least one state: CloseGroup ends the reading instead of popping the last one, so
    // S() can rely on it.
    std::vector<GroupState> stack_{GroupState{}};
    int skippedDepth_ = 0; // groups opened beyond kMaxDepth
    bool starred_ = false; // \* seen: an unknown destination that follows is skipped
    int fallbackLeft_ = 0;
    int documentCodePage_ = kDefaultCodePage;
    // Used only to choose a code page. CharFormat names no family for it, so text without its own
    // \f shows in the document's default font.
    int defaultFont_ = -1;
    QByteArray bytes_; // \'hh bytes not yet decoded (a multi-byte character may span several)
    DecoderCache decoders_;

    std::map<int, FontEntry> fonts_;
    // Number of the font table entry being read, or -1 between entries, when text in the table is
    // ignored.
    int fontEntry_ = -1;
    std::vector<QColor> colours_; // index 0 is "automatic" (invalid)
    // Components of the colour being read; -1 means not given, and three of them make the
    // automatic entry.
    int red_ = -1, green_ = -1, blue_ = -1;
    std::vector<Field> fields_;

    // Decoded text not yet inserted, with the state it started under in runState_. Gathering it
    // spares one insertion for each character.
    QString run_;
    GroupState runState_;
    // Paragraph marks whose following block has not been opened yet. Paragraph opens the pending
    // one before it adds another, so the count is 0 or 1.
    int pendingParagraphs_ = 0;
    bool ended_ = false;
};

void Reader::Run()
{
    document_.clear();
    cursor_ = QTextCursor(&document_);
    // Makes the whole load, including the two bounding passes, a single edit of the document.
    cursor_.beginEditBlock();
    // The opening "{" of the RTF group; LooksLikeRtf has seen it.
    pos_ = 1;
    // The closing brace of the outermost group sets ended_, so whatever follows it is not read.
    // Input that stops early leaves the loop by its length, and what was gathered is still written
    // out below.
    while (pos_ < in_.size() && !ended_) {
        const QChar c = in_[pos_];
        if (c == QLatin1Char('{')) {
            ++pos_;
            OpenGroup();
        } else if (c == QLatin1Char('}')) {
            ++pos_;
            CloseGroup();
        } else if (c == QLatin1Char('\\')) {
            ReadControl();
        } else {
            ++pos_;
            // Bare line breaks only wrap the RTF source and are not text. A backslash in front of
            // one makes it a paragraph mark, which ReadControl handles.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            Character(c);
        }
    }
    // The order matters: waiting bytes become text in the run, the run goes into the document, and
    // only then can the finished paragraphs be measured and bounded.
    FlushBytes();
    FlushRun();
    // A last \par ends the last paragraph; it does not open another.
    pendingParagraphs_ = std::max(0, pendingParagraphs_ - 1);
    MaterialisePending();
    BoundTotalSpacing(cursor_);
    HeightBound(cursor_).Run();
    cursor_.endEditBlock();
}

void Reader::OpenGroup()
{
    // Waiting bytes belong to the outer group, so they are decoded before the new group can change
    // the font.
    FlushBytes();
    fallbackLeft_ = 0;
    // Groups past the limit are only counted, and CloseGroup counts them down again, so the braces
    // still pair up when the nesting comes back below the limit.
    if (skippedDepth_ > 0 || stack_.size() >= kMaxDepth) {
        ++skippedDepth_;
        return;
    }
    stack_.push_back(stack_.back());
    starred_ = false;
}

void Reader::CloseGroup()
{
    // Has to come before the pop: the bytes are decoded with the font of the group that is ending.
    FlushBytes();
    fallbackLeft_ = 0;
    starred_ = false;
    if (skippedDepth_ > 0) {
        --skippedDepth_;
        return;
    }
    if (stack_.size() == 1) {
        ended_ = true; // the RTF group itself
        return;
    }
    const Dest closing = S().dest;
    const Dest outer = stack_[stack_.size() - 2].dest;
    // Closing a single entry's group inside the table keeps the entry number; leaving the table
    // itself clears it.
    if (closing == Dest::FontTable && outer != Dest::FontTable)
        fontEntry_ = -1;
    stack_.pop_back();
    // With \field in a group at stack index 1, closing its \fldinst group leaves size 2 and the
    // field stays for \fldrslt. Closing the field's own group leaves size 1, and 1 >= 1 removes
    // it.
    if (!fields_.empty() && fields_.back().depth >= static_cast<int>(stack_.size()))
        fields_.pop_back();
}

void Reader::ReadControl()
{
    ++pos_; // the backslash
    if (pos_ >= in_.size())
        return;
    const QChar c = in_[pos_];
    if (c.isLetter() && c.unicode() < 0x80) {
        const qsizetype start = pos_;
        // A control word is ASCII letters only, at most 32 of them; from the 33rd on they are read
        // as whatever comes next.
        while (pos_ < in_.size() && pos_ - start < 32 && in_[pos_].unicode() < 0x80 && in_[pos_].isLetter())
            ++pos_;
        const QString word = in_.mid(start, pos_ - start);
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        // A hyphen is a minus sign only if a digit follows. Otherwise it is left in place and read
        // as text.
        if (pos_ < in_.size() && in_[pos_] == QLatin1Char('-') && pos_ + 1 < in_.size() && in_[pos_ + 1].isDigit()
            && in_[pos_ + 1].unicode() < 0x80) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && in_[pos_].unicode() < 0x80 && in_[pos_].isDigit()) {
            hasParam = true;
            // Growth stops once the value reaches 100,000,000, so it never passes 999,999,999 and
            // fits an int. Further digits are consumed but change nothing.
            if (value < 100000000)
                value = value * 10 + in_[pos_].digitValue();
            ++pos_;
        }
        // Exactly one space is the delimiter of the word and is swallowed; a second one is text.
        if (pos_ < in_.size() && in_[pos_] == QLatin1Char(' '))
            ++pos_;
        ControlWord(word, hasParam, static_cast<int>(negative ? -value : value));
        return;
    }
    ++pos_;
    if (c == QLatin1Char('\'')) {
        // If two hex digits do not follow, only the \' is dropped and the characters after it are
        // read as ordinary text.
        if (pos_ + 2 <= in_.size()) {
            const int high = HexDigit(in_[pos_]);
            const int low = HexDigit(in_[pos_ + 1]);
            if (high >= 0 && low >= 0) {
                pos_ += 2;
                const int byte = high * 16 + low;
                // The pair counts as one fallback character. Waiting bytes are not flushed here,
                // so that \'82\'a0 reaches the decoder as one two-byte character.
                if (!SkipFallback())
                    Byte(static_cast<uint8_t>(byte));
            }
        }
        return;
    }
    if (c == QLatin1Char('*')) {
        starred_ = true;
        return;
    }
    FlushBytes();
    if (SkipFallback())
        return;
    switch (c.unicode()) {
    case '\\':
    case '{':
    case '}':
        Emit(QString(c));
        break;
    case '~':
        Emit(QString(QChar(0x00A0)));
        break;
    case '_':
        Emit(QString(QChar(0x2011)));
        break;
    case '\r':
    case '\n':
        Paragraph();
        break;
    case '\t':
        Emit(QStringLiteral("\t"));
        break;
    default: // \- (optional hyphen), \: (index entry) and unknown symbols
        break;
    }
}

// Returns true if the word names a destination in the table, in which case ControlWord does
// nothing more with it. The change applies to the current group and ends with it.
bool Reader::Destination(const QString& word)
{
    static const QHash<QString, Dest> known = {
        {QStringLiteral("fonttbl"), Dest::FontTable},
        {QStringLiteral("colortbl"), Dest::ColourTable},
        {QStringLiteral("fldinst"), Dest::FieldInstruction},
        {QStringLiteral("stylesheet"), Dest::Skip},
        {QStringLiteral("info"), Dest::Skip},
        {QStringLiteral("pict"), Dest::Skip},
        {QStringLiteral("object"), Dest::Skip},
        {QStringLiteral("nonshppict"), Dest::Skip},
        {QStringLiteral("header"), Dest::Skip},
        {QStringLiteral("headerl"), Dest::Skip},
        {QStringLiteral("headerr"), Dest::Skip},
        {QStringLiteral("headerf"), Dest::Skip},
        {QStringLiteral("footer"), Dest::Skip},
        {QStringLiteral("footerl"), Dest::Skip},
        {QStringLiteral("footerr"), Dest::Skip},
        {QStringLiteral("footerf"), Dest::Skip},
        {QStringLiteral("footnote"), Dest::Skip},
        {QStringLiteral("annotation"), Dest::Skip},
        {QStringLiteral("pn"), Dest::Skip},
        {QStringLiteral("xe"), Dest::Skip},
        {QStringLiteral("tc"), Dest::Skip},
        {QStringLiteral("txe"), Dest::Skip},
        {QStringLiteral("rxe"), Dest::Skip},
        {QStringLiteral("bkmkstart"), Dest::Skip},
        {QStringLiteral("bkmkend"), Dest::Skip},
        {QStringLiteral("filetbl"), Dest::Skip},
        {QStringLiteral("revtbl"), Dest::Skip},
        {QStringLiteral("listtable"), Dest::Skip},
        {QStringLiteral("listoverridetable"), Dest::Skip},
        {QStringLiteral("rsidtbl"), Dest::Skip},
        {QStringLiteral("generator"), Dest::Skip},
        {QStringLiteral("private"), Dest::Skip},
        {QStringLiteral("themedata"), Dest::Skip},
        {QStringLiteral("colorschememapping"), Dest::Skip},
        {QStringLiteral("latentstyles"), Dest::Skip},
        {QStringLiteral("datastore"), Dest::Skip},
        {QStringLiteral("xmlnstbl"), Dest::Skip},
        {QStringLiteral("fldrslt"), Dest::Text},
        {QStringLiteral("listtext"), Dest::Text},
        {QStringLiteral("pntext"), Dest::Text},
    };
    const auto found = known.constFind(word);
    if (found == known.constEnd())
        return false;
    if (word == QLatin1String("fldrslt")) {
        // Skip is sticky: inside a skipped group such as \pict, neither \fldrslt nor any other
        // destination can make text visible again.
        if (S().dest != Dest::Skip) {
            // The link target is worked out here because the instruction group comes before the
            // result group inside the field, so its text is complete by now.
            if (!fields_.empty())
                S().href = HyperlinkTarget(fields_.back().instruction);
            S().dest = Dest::Text;
        }
    } else if (S().dest != Dest::Skip) {
        S().dest = *found;
    }
    if (S().dest == Dest::FontTable)
        fontEntry_ = -1;
    return true;
}

void Reader::ControlWord(const QString& word, bool hasParam, int param)
{
    // \* counts only for the word directly after it, so the flag is cleared before anything else
    // can return.
    const bool starred = starred_;
    starred_ = false;

    if (word == QLatin1String("bin")) {
        // Binary data of the given length follows the delimiter; it is never text.
        FlushBytes();
        // The reader already stands behind the delimiter space. The jump stops at the end of the
        // input, and the bytes passed over may contain braces or backslashes without upsetting the
        // group count.
        if (hasParam && param > 0)
            pos_ = std::min<qsizetype>(in_.size(), pos_ + param);
        return;
    }
    // Known destinations are tried before the star is looked at, so {\*\fldinst ...} is read,
    // while a starred word not in the table makes its group skipped.
    if (Destination(word))
        return;
    if (starred) {
        // An optional destination that this reader does not know.
        S().dest = Dest::Skip;
        return;
    }
    if (word == QLatin1String("u")) {
        FlushBytes();
        if (SkipFallback())
            return;
        if (hasParam) {
            // The parameter is a signed 16-bit number; pairs of surrogates come as two words.
            Emit(QString(QChar(static_cast<char16_t>(static_cast<uint16_t>(param)))));
            fallbackLeft_ = S().unicodeSkip;
        }
        return;
    }
    // The bytes must be decoded before the word takes effect, since \f may change their code page.
    // A word inside fallback text is counted as one character and has no effect.
    FlushBytes();
    if (SkipFallback())
        return;

    GroupState& s = S();
    // A toggle without a number switches on, as \b does; \b0 switches off, and any other number
    // switches on.
    const int onOff = hasParam ? param : 1;
    // Properties of the document and of the tables.
    if (word == QLatin1String("ansicpg")) {
        if (hasParam && param > 0)
            documentCodePage_ = param;
    } else if (word == QLatin1String("mac")) {
        documentCodePage_ = kMacCodePage;
    } else if (word == QLatin1String("pc")) {
        documentCodePage_ = 437;
    } else if (word == QLatin1String("pca")) {
        documentCodePage_ = 850;
    } else if (word == QLatin1String("deff")) {
        defaultFont_ = param;
    } else if (word == QLatin1String("uc")) {
        if (hasParam && param >= 0 && param < 16)
            s.unicodeSkip = param;
    } else if (word == QLatin1String("f")) {
        if (s.dest == Dest::FontTable) {
            // Inside the font table \f starts an entry, and a number defined twice begins again
            // empty, so the last definition stands. Elsewhere \f chooses the font for the text
            // that follows.
            fontEntry_ = param >= 0 ? param : -1;
            if (fontEntry_ >= 0)
                fonts_[param] = FontEntry{};
        } else if (param >= 0) {
            s.font = param;
        }
    } else if (word == QLatin1String("fcharset")) {
        if (s.dest == Dest::FontTable && fontEntry_ >= 0)
            fonts_[fontEntry_].charset = param;
    } else if (word == QLatin1String("cpg")) {
        if (s.dest == Dest::FontTable && fontEntry_ >= 0)
            fonts_[fontEntry_].codePage = param;
    } else if (word == QLatin1String("red")) {
        red_ = std::clamp(param, 0, 255);
    } else if (word == QLatin1String("green")) {
        green_ = std::clamp(param, 0, 255);
    } else if (word == QLatin1String("blue")) {
        blue_ = std::clamp(param, 0, 255);
    } else if (word == QLatin1String("field")) {
        fields_.push_back(Field{static_cast<int>(stack_.size()) - 1, {}});
    }
    // Character properties.
    else if (word == QLatin1String("plain")) {
        s.ResetCharacters();
    } else if (word == QLatin1String("b")) {
        s.bold = onOff != 0;
    } else if (word == QLatin1String("i")) {
        s.italic = onOff != 0;
    } else if (word == QLatin1String("ul") || word == QLatin1String("uld") || word == QLatin1String("uldb")
        || word == QLatin1String("ulw") || word == QLatin1String("uldash") || word == QLatin1String("ulth")
        || word == QLatin1String("ulwave")) {
        s.underline = onOff != 0;
    } else if (word == QLatin1String("ulnone")) {
        s.underline = false;
    } else if (word == QLatin1String("strike") || word == QLatin1String("striked")) {
        s.strike = onOff != 0;
    } else if (word == QLatin1String("v")) {
        s.hidden = onOff != 0;
    } else if (word == QLatin1String("super")) {
        s.vertical = onOff ? 1 : 0;
    } else if (word == QLatin1String("sub")) {
        s.vertical = onOff ? 2 : 0;
    } else if (word == QLatin1String("nosupersub")) {
        s.vertical = 0;
    } else if (word == QLatin1String("fs")) {
        // The largest size taken is 3276 half-points, or 1638 points. Anything larger, zero,
        // negative or without a number reads as no size given.
        s.halfPoints = hasParam && param > 0 && param <= 3276 ? param : 0;
    } else if (word == QLatin1String("cf")) {
        // Only the lower end is checked here. CharFormat compares the index with the table's size
        // when the text is inserted.
        s.foreground = std::max(0, param);
    } else if (word == QLatin1String("cb") || word == QLatin1String("highlight")) {
        s.background = std::max(0, param);
    }
    // Paragraph properties.
    else if (word == QLatin1String("pard")) {
        s.ResetParagraph();
    } else if (word == QLatin1String("ql")) {
        s.alignment = 0;
    } else if (word == QLatin1String("qc")) {
        s.alignment = 1;
    } else if (word == QLatin1String("qr")) {
        s.alignment = 2;
    } else if (word == QLatin1String("qj")) {
        s.alignment = 3;
    } else if (word == QLatin1String("li")) {
        s.leftIndent = IndentTwips(param);
    } else if (word == QLatin1String("ri")) {
        s.rightIndent = IndentTwips(param);
    } else if (word == QLatin1String("fi")) {
        s.firstIndent = IndentTwips(param);
    } else if (word == QLatin1String("sb")) {
        s.spaceBefore = SpacingTwips(param);
    } else if (word == QLatin1String("sa")) {
        s.spaceAfter = SpacingTwips(param);
    }
    // Special characters.
    else if (word == QLatin1String("par") || word == QLatin1String("sect") || word == QLatin1String("page")
        || word == QLatin1String("row")) {
        // Section, page and table row ends are read as plain paragraph ends. With \cell read as a
        // tab, a table row becomes one line of tab-separated text.
        if (s.dest == Dest::Text)
            Paragraph();
    } else if (word == QLatin1String("line")) {
        Emit(QString(QChar::LineSeparator));
    } else if (word == QLatin1String("tab") || word == QLatin1String("cell")) {
        Emit(QStringLiteral("\t"));
    } else {
        static const QHash<QString, char16_t> symbols = {
            {QStringLiteral("emdash"), 0x2014},
            {QStringLiteral("endash"), 0x2013},
            {QStringLiteral("bullet"), 0x2022},
            {QStringLiteral("lquote"), 0x2018},
            {QStringLiteral("rquote"), 0x2019},
            {QStringLiteral("ldblquote"), 0x201C},
            {QStringLiteral("rdblquote"), 0x201D},
            {QStringLiteral("emspace"), 0x2003},
            {QStringLiteral("enspace"), 0x2002},
            {QStringLiteral("qmspace"), 0x2005},
            {QStringLiteral("zwj"), 0x200D},
            {QStringLiteral("zwnj"), 0x200C},
        };
        // A word found nowhere is ignored. Symbols go through Emit like other text, so they obey
        // the group's destination.
        const auto symbol = symbols.constFind(word);
        if (symbol != symbols.constEnd())
            Emit(QString(QChar(*symbol)));
    }
}

bool Reader::SkipFallback()
{
    if (fallbackLeft_ <= 0)
        return false;
    --fallbackLeft_;
    return true;
}

void Reader::Character(QChar c)
{
    starred_ = false;
    // High bytes wait together with those from \'hh, so a character spread over both forms is
    // still decoded as one.
    if (rawBytes_ && c.unicode() >= 0x80 && c.unicode() <= 0xFF) {
        if (!SkipFallback())
            Byte(static_cast<uint8_t>(c.unicode()));
        return;
    }
    FlushBytes();
    if (SkipFallback())
        return;
    if (c == QLatin1Char('\t')) {
        Emit(QStringLiteral("\t"));
        return;
    }
    if (c.unicode() < 0x20)
        return;
    Emit(QString(c));
}

void Reader::Byte(uint8_t byte)
{
    bytes_.append(static_cast<char>(byte));
}

// The text of a font table is decoded with the entry being defined, other text with the current
// font, or the \deff font if none was chosen. Within the font \cpg counts before \fcharset, and an
// unlisted font leaves the document's code page.
int Reader::CurrentCodePage() const
{
    const int font = stack_.back().dest == Dest::FontTable ? fontEntry_ : stack_.back().font;
    const auto found = fonts_.find(font >= 0 ? font : defaultFont_);
    if (found == fonts_.end())
        return documentCodePage_;
    if (found->second.codePage > 0)
        return found->second.codePage;
    return CodePageOfCharset(found->second.charset, documentCodePage_);
}

// The code page is looked up now, not when the bytes arrived, so callers run this before they
// change the group or the font or add other text.
void Reader::FlushBytes()
{
    if (bytes_.isEmpty())
        return;
    const QByteArray bytes = bytes_;
    bytes_.clear();
    Emit(DecodeCodePage(bytes, CurrentCodePage(), decoders_));
}

void Reader::Emit(const QString& textIn)
{
    // Control characters that escapes can make (\'00, \u1) are no text; tabs are.
    QString text = textIn;
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
    if (text.isEmpty())
        return;
    GroupState& s = S();
    if (skippedDepth_ > 0)
        return;
    switch (s.dest) {
    case Dest::Skip:
        return;
    case Dest::FieldInstruction:
        // The pieces are appended because an instruction may be split over nested groups and
        // escapes.
        if (!fields_.empty())
            fields_.back().instruction += text;
        return;
    case Dest::FontTable:
        if (fontEntry_ >= 0) {
            // The semicolon ends the name; text after it is ignored until the next \f starts an
            // entry.
            for (const QChar c : text) {
                if (fontEntry_ < 0)
                    break;
                if (c == QLatin1Char(';'))
                    fontEntry_ = -1;
                else
                    fonts_[fontEntry_].name += c;
            }
        }
        return;
    case Dest::ColourTable:
        for (const QChar c : text) {
            if (c != QLatin1Char(';'))
                continue;
            // A colour is stored when its semicolon comes. ";\red255\green0\blue0;" gives the
            // automatic entry 0 and red as entry 1; where only some components are given, the
            // others count as 0.
            colours_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                    ? QColor()
                    : QColor(std::max(0, red_), std::max(0, green_), std::max(0, blue_)));
            red_ = green_ = blue_ = -1;
        }
        return;
    case Dest::Text:
        break;
    }
    if (s.dest != Dest::Text || s.hidden)
        return;
    if (!run_.isEmpty() && !runState_.SameCharacters(s))
        FlushRun();
    // The next block is opened only when text for it arrives, which is why a last \par need not
    // leave an empty paragraph behind.
    if (pendingParagraphs_ > 0) {
        FlushRun();
        MaterialisePending();
    }
    if (run_.isEmpty())
        runState_ = s;
    run_ += text;
}

void Reader::FlushRun()
{
    if (run_.isEmpty())
        return;
    // Until its mark says otherwise, a paragraph takes the properties in force where its text is.
    cursor_.setBlockFormat(BlockFormat(runState_));
    // Font names and colours are looked up here, so the tables must have been read before the text
    // that uses them.
    cursor_.insertText(run_, CharFormat(runState_));
    run_.clear();
}

// The properties at the mark win over those at the text: in "word\qc\par" the paragraph ends up
// centred although the word came first.
void Reader::Paragraph()
{
    FlushRun();
    MaterialisePending();
    // The paragraph that ends takes the properties in force at its mark.
    cursor_.setBlockFormat(BlockFormat(S()));
    ++pendingParagraphs_;
}

void Reader::MaterialisePending()
{
    // The new block starts with the state in force now. FlushRun and Paragraph replace its block
    // format later if the properties have changed by then.
    for (; pendingParagraphs_ > 0; --pendingParagraphs_)
        cursor_.insertBlock(BlockFormat(S()), CharFormat(S()));
}

QTextCharFormat Reader::CharFormat(const GroupState& s) const
{
    // Only properties that were given are set. The document's default font supplies the rest, and
    // HeightBound and the writer can tell an explicit size from a default one.
    QTextCharFormat format;
    if (s.bold)
        format.setFontWeight(QFont::Bold);
    if (s.italic)
        format.setFontItalic(true);
    if (s.underline)
        format.setFontUnderline(true);
    if (s.strike)
        format.setFontStrikeOut(true);
    if (s.vertical == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.vertical == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (s.font >= 0) {
        const auto found = fonts_.find(s.font);
        if (found != fonts_.end() && !found->second.name.trimmed().isEmpty())
            format.setFontFamilies(QStringList{found->second.name.trimmed()});
    }
    // \fs21 gives 10.5 points; dividing by 2.0 keeps the half.
    if (s.halfPoints > 0)
        format.setFontPointSize(s.halfPoints / 2.0);
    // Entry 0, an index past the table and an automatic colour in a later entry all leave the text
    // in its default colour.
    if (s.foreground > 0 && s.foreground < static_cast<int>(colours_.size()) && colours_[s.foreground].isValid())
        format.setForeground(colours_[s.foreground]);
    if (s.background > 0 && s.background < static_cast<int>(colours_.size()) && colours_[s.background].isValid())
        format.setBackground(colours_[s.background]);
    if (!s.href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(s.href);
    }
    return format;
}

QTextBlockFormat Reader::BlockFormat(const GroupState& s) const
{
    QTextBlockFormat format;
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    // The index is 0 to 3, as ControlWord assigns no other value; a new alignment needs an entry
    // here too.
    format.setAlignment(alignments[s.alignment]);
    // \li720 gives 720 / 15 = 48 pixels, which the writer turns back into 720.
    format.setLeftMargin(s.leftIndent / kTwipsPerPixel);
    format.setRightMargin(s.rightIndent / kTwipsPerPixel);
    format.setTextIndent(s.firstIndent / kTwipsPerPixel);
    format.setTopMargin(s.spaceBefore / kTwipsPerPixel);
    format.setBottomMargin(s.spaceAfter / kTwipsPerPixel);
    return format;
}

// Writing.

class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : document_(document)
    {
    }
    QString Run();

private:
    int FontIndex(const QString& family);
    int ColourIndex(const QColor& colour);
    QString CharacterWords(const QTextCharFormat& format);
    static QString Escaped(const QString& text);

    const QTextDocument& document_;
    // Both tables fill up as CharacterWords meets families and colours, and Run writes them out
    // afterwards. Their order must not change, since the numbers already stand in the body.
    QStringList fonts_;
    std::vector<QRgb> colours_;
};

int Writer::FontIndex(const QString& family)
{
    const qsizetype found = fonts_.indexOf(family);
    if (found >= 0)
        return static_cast<int>(found);
    fonts_.append(family);
    return static_cast<int>(fonts_.size() - 1);
}

int Writer::ColourIndex(const QColor& colour)
{
    // Transparency is masked off because RTF has no word for it; colours that differ only in that
    // share an entry.
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    for (size_t i = 0; i < colours_.size(); ++i) {
        if (colours_[i] == rgb)
            return static_cast<int>(i) + 1; // entry 0 is "automatic"
    }
    colours_.push_back(rgb);
    return static_cast<int>(colours_.size());
}

// Gives the control words for a format, and as a side effect enters its font and colours in the
// tables. Equal words mean the formats look the same in RTF, which Run uses to join fragments.
QString Writer::CharacterWords(const QTextCharFormat& format)
{
    QString words;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        words += QStringLiteral("\\f%1").arg(FontIndex(families.first()));
    // RTF counts half-points, so 10.5 points is written as \fs21; finer sizes are rounded to the
    // nearest half.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        words += QStringLiteral("\\fs%1").arg(qRound(format.fontPointSize() * 2));
    // RTF knows bold only as on or off, so a demi-bold weight is written as \b and reads back as
    // bold.
    if (format.fontWeight() >= QFont::DemiBold)
        words += QStringLiteral("\\b");
    if (format.fontItalic())
        words += QStringLiteral("\\i");
    if (format.fontUnderline())
        words += QStringLiteral("\\ul");
    if (format.fontStrikeOut())
        words += QStringLiteral("\\strike");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        words += QStringLiteral("\\super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        words += QStringLiteral("\\sub");
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        words += QStringLiteral("\\cf%1").arg(ColourIndex(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        words += QStringLiteral("\\highlight%1").arg(ColourIndex(format.background().color()));
    return words;
}

QString Writer::Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            // The space ends the control word and is swallowed on reading. Without it, a letter
            // after the tab would become part of the word.
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += QStringLiteral("\\line ");
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u >= 0x20 && u < 0x7F) {
            // Printable ASCII goes out as it is; the characters with a meaning in RTF were escaped
            // above.
            out += c;
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            // The object replacement character holds the place of an image or other object, which
            // is not written. A fragment made up of nothing else comes out empty and is passed
            // over in Run.
            continue;
        } else {
            const QByteArray ansi = EncodeWindows1252(QString(c));
            if (ansi.size() == 1 && ansi[0] != '?')
                out += QStringLiteral("\\'%1").arg(static_cast<uint8_t>(ansi[0]), 2, 16, QLatin1Char('0'));
            else
                out += QStringLiteral("\\u%1?").arg(static_cast<int16_t>(u));
        }
    }
    return out;
}

QString Writer::Run()
{
    // Takes index 0, which \deff0 in the header names as the default font.
    fonts_.append(document_.defaultFont().family());
    QString body;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // Paragraph properties last from one paragraph to the next in RTF, so each starts from a
        // reset. That is also why left alignment and zero margins need no words.
        body += QStringLiteral("\\pard");
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            body += QStringLiteral("\\qc");
        else if (alignment & Qt::AlignRight)
            body += QStringLiteral("\\qr");
        else if (alignment & Qt::AlignJustify)
            body += QStringLiteral("\\qj");
        const struct {
            const char* word;
            double pixels;
        } margins[] = {{"li", format.leftMargin()}, {"ri", format.rightMargin()}, {"fi", format.textIndent()},
            {"sb", format.topMargin()}, {"sa", format.bottomMargin()}};
        for (const auto& margin : margins) {
            const int twips = qRound(margin.pixels * kTwipsPerPixel);
            if (twips != 0)
                body += QStringLiteral("\\%1%2").arg(QLatin1String(margin.word)).arg(twips);
        }
        // Ends the last control word, so that text starting with a letter or digit is not read as
        // part of it.
        body += QLatin1Char(' ');
        // Fragments that differ only in what RTF does not carry are written as one run, as they read back.
        QString runWords;
        QString runHref;
        QString runText;
        // The braces keep the run's properties from reaching the next one. A link wraps the
        // finished run in a field, instruction first, as Destination needs it when reading back.
        auto flushRun = [&] {
            if (runText.isEmpty())
                return;
            QString text = runWords.isEmpty()
                ? runText
                : QLatin1Char('{') + runWords + QLatin1Char(' ') + runText + QLatin1Char('}');
            if (!runHref.isEmpty())
                text = QStringLiteral("{\\field{\\*\\fldinst{HYPERLINK \"%1\"}}{\\fldrslt{%2}}}")
                           .arg(Escaped(runHref), text);
            body += text;
            runText.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat charFormat = fragment.charFormat();
            const QString words = CharacterWords(charFormat);
            QString href = charFormat.isAnchor() ? charFormat.anchorHref() : QString();
            // The target is written between quotes, and a quote inside would end it early.
            href.remove(QLatin1Char('"'));
            const QString text = Escaped(fragment.text());
            if (text.isEmpty())
                continue;
            // The text gathered so far is written out with its own words and link before these are
            // replaced.
            if (words != runWords || href != runHref)
                flushRun();
            runWords = words;
            runHref = href;
            runText += text;
        }
        flushRun();
        // Every paragraph ends with its mark, as readers expect; so an empty last paragraph is kept.
        body += QStringLiteral("\\par\n");
    }

    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i)
        rtf += QStringLiteral("{\\f%1\\fnil\\fcharset0 %2;}").arg(i).arg(Escaped(fonts_[i]));
    rtf += QLatin1Char('}');
    if (!colours_.empty()) {
        // The semicolon straight after the word makes the automatic entry 0, to which the + 1 in
        // ColourIndex corresponds.
        rtf += QStringLiteral("{\\colortbl ;");
        for (const QRgb rgb : colours_)
            rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
        rtf += QLatin1Char('}');
    }
    rtf += QLatin1Char('\n');
    rtf += body;
    rtf += QStringLiteral("}\n");
    return rtf;
}

} // namespace

namespace RtfCodec {

// The match is exact and at the very start, so leading blanks rule the text out. Reader::Run
// relies on this when it starts behind the first brace.
bool LooksLikeRtf(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

// The document's former content is lost either way: text that is not RTF gives false and an empty
// document. Beyond the prefix nothing is checked, so damaged RTF still gives true with whatever
// could be read.
bool Read(const QString& rtf, QTextDocument& document, bool rawBytes)
{
    if (!LooksLikeRtf(rtf)) {
        document.clear();
        return false;
    }
    Reader reader(rtf, document, rawBytes);
    reader.Run();
    return true;
}

QString Write(const QTextDocument& document)
{
    return Writer(document).Run();
}

} // namespace RtfCodec
