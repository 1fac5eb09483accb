// Annotations, notes and file information in native documents: written and read back, the older forms, the
// order in which competing records win, and the rich-text code-page conversion.
#include "files/annotation_records.h"
#include "files/doc_file_info.h"
#include "files/document_test_support.h"
#include "files/font_name_resolver.h"
#include "files/mac_rtf.h"

#include "core/element.h"
#include "model/model_globals.h"
#include "model/structure_rec.h"
#include "platform/strings/code_pages.h"
#include "render/font_names.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

using namespace NativeRecords;
using filetest::TempFolder;

namespace {

constexpr uint32_t kOpenForReading = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

// Text sizes are stored in pixels: a fixed screen resolution makes the conversion exact for whole sizes.
class ScreenResolution {
public:
    // Changes the global screen resolution until the object goes out of scope. It has to be a
    // named local: a temporary would put the old value back at the end of its own statement,
    // before a size is converted.
    explicit ScreenResolution(int dpi)
        : saved_(gScreenRes)
    {
        gScreenRes = dpi;
    }
    // Runs also when a failed ASSERT returns early from a test, so the changed resolution does not
    // leak into the next one.
    ~ScreenResolution() { gScreenRes = saved_; }

private:
    int saved_;
};

// A document made of the given records (and nothing else), written through the container.
void WriteRecordsDocument(const QString& path, const std::function<void(CQNCrystalFile&)>& records)
{
    // The calls keep the container's order: header, then records, then the file map, then close. A
    // failed ASSERT leaves this helper and not the test that called it, which then goes on to its
    // read.
    CQNCrystalFile file(2);
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.WriteHeader(CQNCrystalFileBase::kMagicMolecule);
    records(file);
    file.WriteFileMap();
    file.Close();
}

// Reads a document and reports how many warnings the reader raised.
int ReadWithWarnings(const QString& path, StructureRec& s, DocFileInfoRec* info = nullptr)
{
    CQNCrystalFile file(2);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns int.
    EXPECT_TRUE(file.Open(path, kOpenForReading));
    // An exception from the reader passes through here to the caller, skipping the warning count
    // and the Close below. The tests that wrap this call in EXPECT_THROW or ASSERT_NO_THROW depend
    // on that.
    file.ReadDocumentOrThrow(&s, info);
    const int warnings = file.WarningCount();
    file.Close();
    return warnings;
}

// Writes one line entry of a kTBXU list. The caller has already begun the record and written the
// number of entries. The entry has no length of its own, so the reader finds the next one only by
// consuming exactly these fields in this order. The value x is read back as leaderPos[0], which
// lets a test tell one line from another.
void WriteLine(CQNCrystalFile& file, float x)
{
    file.WriteByte(kTextBoxLine);
    file.WriteBool(false);
    file.WriteBool(false);
    file.WriteByte(0);
    file.WriteColour(QNGraphics::CColor(0xFF0000FFu));
    file.WriteByte(2); // arrows
    file.WriteByte(1);
    file.WriteFloat(1.0f);
    for (const float value : {x, 0.25f, 0.75f, 0.5f})
        file.WriteFloat(value);
}

// Writes a record holding a 32-bit length in bytes followed by the characters, either as UTF-16 or
// as 8-bit Mac Roman.
void WriteTextRecord(CQNCrystalFile& file, uint32_t tag, const QString& text, bool unicode)
{
    file.BeginRecord(tag);
    if (unicode) {
        // The size of a QString counts 16-bit units, so the byte length is twice that: "new" is
        // stored with length 6.
        file.WriteU32(uint32_t(text.size() * 2));
        file.WriteUTF16String(text);
    } else {
        // Encoded before the length is written, because the length has to be that of the Mac Roman
        // bytes and not of the QString.
        const QByteArray bytes = EncodeMacRoman(text);
        file.WriteU32(uint32_t(bytes.size()));
        file.WriteBytes(uint32_t(bytes.size()), bytes.constData());
    }
}

// Appends an annotation with its common fields filled in, using different values for the two
// colours and for each of the four positions, so that swapped fields show up in a comparison.
// Callers finish with the returned reference before they add the next box, and so do not depend on
// the container leaving its elements in place.
TextBoxRec& AddBox(StructureRec& s, int type)
{
    s.textBoxes.emplace_back();
    TextBoxRec& box = s.textBoxes.back();
    box.type = type;
    box.selected = 1;
    box.hasShadow = 1;
    box.textColor = QNGraphics::CColor(0xFF123456u);
    box.backColor = QNGraphics::CColor(0xFF654321u);
    box.fontName = QStringLiteral("Courier New");
    // 12 points are 16 pixels at 96 dpi, a whole number, so this size survives being stored in
    // pixels.
    box.textSize = 12.0f;
    box.hasFrame = 1;
    box.isOpaque = 1;
    box.opacity = 200;
    box.numArrows = 1;
    box.placement.keptByte = 1;
    box.placement.keptFloat = 1.0f;
    box.placement.leaderPos[0] = 0.1f;
    box.placement.leaderPos[1] = 0.2f;
    box.placement.secondPos[0] = 0.3f;
    box.placement.secondPos[1] = 0.4f;
    return box;
}

// Turns a document we wrote into one written elsewhere: another platform byte and a version such files carry.
void MarkWrittenElsewhere(const QString& path)
{
    // Patches the finished file at fixed offsets: the platform byte at 16 and the ten-byte version
    // field at 18.
    QByteArray bytes = filetest::ReadFileBytes(path);
    bytes[16] = 'M';
    // Padding "7.1.0" with zeros to ten bytes keeps the file's length, and with it the position of
    // everything after the version.
    bytes.replace(18, 10, QByteArray("7.1.0").leftJustified(10, '\0'));
    // The last 8 bytes are a trailer whose second half holds a CRC of all the bytes before the
    // trailer. It is computed after both patches, since either of them changes the sum.
    const qsizetype body = bytes.size() - 8;
    filetest::PutU32(bytes, body + 4, filetest::BitwiseCrc(bytes.left(body)), true);
    filetest::WriteFileBytes(path, bytes);
}

// The renderer's resolution of font names, over a fixed set of installed families, for as long as it lives.
class DocumentFontResolution {
public:
    explicit DocumentFontResolution(const QStringList& installed)
    {
        // The list is captured by value, so the test function stays valid independently of the
        // caller's list. With it in place, the outcome depends on the given families and not on
        // the fonts of the machine that runs the tests.
        SetFontInstalledTest([installed](const QString& family) { return installed.contains(family); });
        InstallDocumentFontResolution();
    }
    ~DocumentFontResolution()
    {
        // Both hooks are global. They are removed in the reverse of the order in which they were
        // set, so the resolver is gone before the installed-font test it was set up with.
        SetFontNameResolver(nullptr);
        SetFontInstalledTest({});
    }
    // A copy's destructor would remove the global hooks while the first object still counted on
    // them.
    DocumentFontResolution(const DocumentFontResolution&) = delete;
    DocumentFontResolution& operator=(const DocumentFontResolution&) = delete;
};

} // namespace

// Writes a text box, a line and a scale bar into one document and reads them back in the same
// order without a warning. The fields checked differ by type, as each type has its own set of
// values that matter.
TEST(AnnotationRecords, EachKindOfAnnotationRoundTrips)
{
    ScreenResolution resolution(96);
    TempFolder folder;
    StructureRec original;
    original.isMolecule = 1;
    TextBoxRec& text = AddBox(original, kTextBoxText);
    text.textStyle = 0x105; // bold, right-aligned
    text.lineAnchor = 3;
    text.hasLine = 1;
    text.placement.boxCentre[0] = 0.6f;
    text.placement.boxCentre[1] = 0.7f;
    text.placement.boxRect[0] = 40; // screen position: not stored
    text.placement.boxRect[2] = 120;
    text.placement.boxRect[3] = -30;
    // The carriage return is expected back as a line feed, and the omega shows that the text is
    // not limited to an 8-bit character set.
    text.text = QStringLiteral("a\rb \u03a9");
    AddBox(original, kTextBoxLine).numArrows = 2;
    AddBox(original, kTextBoxScaleBar).textStyle = 0x2;
    const QString path = folder.path(QStringLiteral("boxes.qnmf"));
    doctest::WriteDocumentFile(path, original);

    StructureRec read;
    ASSERT_EQ(ReadWithWarnings(path, read), 0);
    ASSERT_EQ(read.textBoxes.size(), 3u);
    auto it = read.textBoxes.begin();
    const TextBoxRec& t = *it++;
    EXPECT_EQ(t.type, kTextBoxText);
    EXPECT_EQ(t.textStyle, 0x105);
    EXPECT_EQ(t.text, QStringLiteral("a\nb \u03a9"));
    // Counts the characters after the line-end conversion: a, line feed, b, space and omega.
    EXPECT_EQ(t.nChars, 5);
    EXPECT_EQ(t.fontName, QStringLiteral("Courier New"));
    EXPECT_FLOAT_EQ(t.textSize, 12.0f);
    EXPECT_EQ(t.textColor.GetValue(), 0xFF123456u);
    EXPECT_EQ(t.backColor.GetValue(), 0xFF654321u);
    EXPECT_EQ(t.lineAnchor, 3);
    EXPECT_EQ(t.opacity, 200);
    EXPECT_EQ(t.hasLine, 1);
    EXPECT_EQ(t.lineThrough, 0);
    EXPECT_EQ(t.selected, 1);
    EXPECT_FLOAT_EQ(t.placement.boxCentre[1], 0.7f);
    EXPECT_FLOAT_EQ(t.placement.secondPos[1], 0.4f);
    // The left edge set to 40 above comes back as 0, while the width and the height are stored.
    // The height keeps its negative sign.
    EXPECT_EQ(t.placement.boxRect[0], 0);
    EXPECT_EQ(t.placement.boxRect[2], 120);
    EXPECT_EQ(t.placement.boxRect[3], -30);

    const TextBoxRec& line = *it++;
    EXPECT_EQ(line.type, kTextBoxLine);
    EXPECT_EQ(line.numArrows, 2);
    EXPECT_EQ(line.textColor.GetValue(), 0xFF123456u);
    EXPECT_FLOAT_EQ(line.placement.leaderPos[0], 0.1f);
    // The line was built without setting hasLine or lineThrough, yet both are expected as 1 after
    // reading, whereas the text box above has lineThrough 0.
    EXPECT_EQ(line.hasLine, 1);
    EXPECT_EQ(line.lineThrough, 1);

    const TextBoxRec& bar = *it;
    EXPECT_EQ(bar.type, kTextBoxScaleBar);
    EXPECT_EQ(bar.textStyle, 0x2);
    EXPECT_EQ(bar.fontName, QStringLiteral("Courier New"));
    EXPECT_FLOAT_EQ(bar.textSize, 12.0f);
    EXPECT_EQ(bar.hasFrame, 1);
    EXPECT_FLOAT_EQ(bar.placement.secondPos[0], 0.3f);
}

// The same document that keeps its style words when read as our own loses some bits once it is
// marked as written elsewhere.
TEST(AnnotationRecords, FilesFromOtherPlatformsKeepOnlyTheFontStyleBits)
{
    TempFolder folder;
    StructureRec original;
    original.isMolecule = 1;
    // The low four bits are the font styles, 1, 2, 4 and 8 in the order named. Strikeout, 8, is
    // dropped on reading and the alignment bit 0x100 stays, so 0x10F becomes 0x107.
    AddBox(original, kTextBoxText).textStyle = 0x10F; // bold, italic, underline, strikeout; right-aligned
    // For the scale bar both 0x20 and 0x8 are dropped, which leaves 0x7.
    AddBox(original, kTextBoxScaleBar).textStyle = 0x2F;
    const QString path = folder.path(QStringLiteral("other.qnmf"));
    doctest::WriteDocumentFile(path, original);
    MarkWrittenElsewhere(path);

    StructureRec read;
    ReadWithWarnings(path, read);
    ASSERT_EQ(read.textBoxes.size(), 2u);
    EXPECT_EQ(read.textBoxes.front().textStyle, 0x107);
    EXPECT_EQ(read.textBoxes.back().textStyle, 0x7);
    // No DocumentFontResolution is alive in this test, so the stored name is expected back
    // unchanged.
    EXPECT_EQ(read.textBoxes.front().fontName, QStringLiteral("Courier New"));
}

// Runs each case twice, once marked as written elsewhere and once as our own file, because the
// platform decides whether names are replaced at all. Both the display font and an annotation's
// font are checked.
TEST(AnnotationRecords, FontNamesOfFilesFromOtherPlatformsBecomeInstalledFamilies)
{
    struct Case {
        QStringList installed;
        QString stored;
        QString read;
    };
    // The outcome depends on the stored name and on the installed families together:
    // Helvetica-Narrow becomes Arial Narrow where that is installed and falls back to Arial where
    // it is not. A name that is installed, such as Courier New in the last row, stays as it is.
    const Case cases[] = {
        {{"Arial", "Arial Narrow"}, "Helvetica-Narrow", "Arial Narrow"},
        {{"Arial"}, "Helvetica-Narrow", "Arial"}, // the second row of the same name
        {{"Arial", "Tahoma", "Verdana"}, "Geneva", "Tahoma"},
        {{"Arial"}, "Zzyzx Sans", "Arial"}, // found nowhere
        {{"Arial", "Courier New"}, "Courier New", "Courier New"},
    };
    for (const Case& c : cases) {
        for (const bool elsewhere : {true, false}) {
            TempFolder folder;
            StructureRec original;
            original.isMolecule = 1;
            original.display.fontName = c.stored;
            AddBox(original, kTextBoxText).fontName = c.stored;
            const QString path = folder.path(QStringLiteral("fonts.qnmf"));
            doctest::WriteDocumentFile(path, original);
            if (elsewhere)
                MarkWrittenElsewhere(path);

            // Created after the document is written, so the names go into the file exactly as
            // given and the hooks act on the reading alone. It ends with this pass of the loop,
            // before the next case installs its own families.
            const DocumentFontResolution resolution(c.installed);
            StructureRec read;
            ReadWithWarnings(path, read);
            ASSERT_EQ(read.textBoxes.size(), 1u);
            // A file written on Windows (ours are) keeps its names whatever is installed.
            const QString expected = elsewhere ? c.read : c.stored;
            EXPECT_EQ(read.display.fontName, expected) << c.stored.toStdString() << " elsewhere " << elsewhere;
            EXPECT_EQ(read.textBoxes.front().fontName, expected)
                << c.stored.toStdString() << " elsewhere " << elsewhere;
        }
    }
}

TEST(AnnotationRecords, AlignmentCodesAndStoredSizes)
{
    struct Case {
        int32_t style;
        int code;
    };
    // Neither alignment bit gives 1, 0x200 gives 2 and 0x100 gives 3. With both bits set, as in
    // 0x301, the result is 3. The font style bits in the low digit have no influence.
    for (const Case c : {Case{0, 1}, Case{0x200, 2}, Case{0x100, 3}, Case{0x301, 3}, Case{0x105, 3}})
        EXPECT_EQ(AlignmentCode(c.style), c.code) << c.style;

    ScreenResolution resolution(96);
    // Points become pixels by the factor 96/72, so 10.5 points are exactly 14 pixels, and the sign
    // is kept.
    EXPECT_EQ(PointsToStoredPixels(10.5f), 14);
    EXPECT_EQ(PointsToStoredPixels(-10.5f), -14);
    EXPECT_EQ(PointsToStoredPixels(9.375f), 13); // 12.5 px rounds away from zero
    // A size too large for the 16-bit field is held at the field's maximum instead of wrapping
    // round to some other size.
    EXPECT_EQ(PointsToStoredPixels(1e9f), INT16_MAX);
    EXPECT_FLOAT_EQ(StoredPixelsToPoints(16), 12.0f);
}

// The size a user gives an annotation comes back from the document as given, though the stored field holds it in
// whole screen pixels: 10 points are 13.33 pixels at 96 dpi, and 13 pixels would read back as 9.75 points.
TEST(AnnotationRecords, TextSizesRoundTripExactly)
{
    ScreenResolution resolution(96);
    TempFolder folder;
    // At 96 dpi 36 points are 48 pixels and 9.75 points are 13, both whole. The others fall
    // between pixels, 7 points being 9.33, so they can come back exactly only from the separately
    // stored exact size.
    const float sizes[] = {7.0f, 10.0f, 12.5f, 13.0f, 36.0f, 9.75f};
    StructureRec original;
    original.isMolecule = 1;
    for (const float size : sizes) {
        AddBox(original, kTextBoxText).textSize = size;
        // A line between the two sized annotations, whose own size is not compared below. The
        // exact sizes must still reach the right boxes past it.
        AddBox(original, kTextBoxLine);
        AddBox(original, kTextBoxScaleBar).textSize = size;
    }
    const QString path = folder.path(QStringLiteral("sizes.qnmf"));
    doctest::WriteDocumentFile(path, original);
    StructureRec read;
    ASSERT_EQ(ReadWithWarnings(path, read), 0);
    ASSERT_EQ(read.textBoxes.size(), original.textBoxes.size());
    for (auto a = original.textBoxes.begin(), b = read.textBoxes.begin(); a != original.textBoxes.end(); ++a, ++b) {
        if (a->type != kTextBoxLine) {
            // Compared for equality and not with a tolerance, since the promise is that the very
            // same float returns.
            EXPECT_EQ(b->textSize, a->textSize) << "type " << a->type;
        }
    }

    // A document that holds the sizes in pixels only (as older ones do) reads as it always has; exact sizes that
    // do not agree with the pixels beside them (13 pixels are not 11 points) are passed over.
    StructureRec ten;
    // Stored as 13 pixels, from 13.33, which alone read back as 13 * 72 / 96 = 9.75 points.
    AddBox(ten, kTextBoxText).textSize = 10.0f;
    const struct {
        const char* name;
        bool sizes;
        float exact;
        float expected;
    } cases[]
        = {{"pixels.qnmf", false, 0, 9.75f}, {"disagree.qnmf", true, 11.0f, 9.75f}, {"agree.qnmf", true, 10.0f, 10.0f}};
    for (const auto& c : cases) {
        const QString file = folder.path(QString::fromLatin1(c.name));
        WriteRecordsDocument(file, [&](CQNCrystalFile& out) {
            WriteAnnotations(out, ten);
            if (c.sizes) {
                // A record with a 16-bit count and one float for each annotation. An exact size is
                // accepted only if it converts to the stored pixels: 10 points give 13 and agree,
                // while 11 points give 14.67, rounded to 15, and do not.
                out.BeginRecord(kTBXS);
                out.WriteU16(1);
                out.WriteFloat(c.exact);
            }
        });
        StructureRec back;
        ReadWithWarnings(file, back);
        ASSERT_EQ(back.textBoxes.size(), 1u) << c.name;
        EXPECT_EQ(back.textBoxes.front().textSize, c.expected) << c.name;
    }
}

// The record announces three entries, of which the second has an unknown type. As entries carry no
// length, the reader cannot tell where the third begins, so it keeps the first, raises one warning
// and stops.
TEST(AnnotationRecords, UnknownAnnotationTypeEndsTheList)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("types.qnmf"));
    WriteRecordsDocument(path, [](CQNCrystalFile& file) {
        file.BeginRecord(kTBXU);
        file.WriteU16(3);
        WriteLine(file, 0.125f);
        // Stands where the next entry's type byte is expected. The complete line after it must not
        // be picked up.
        file.WriteByte(5);
        WriteLine(file, 0.875f);
    });
    StructureRec read;
    EXPECT_EQ(ReadWithWarnings(path, read), 1);
    ASSERT_EQ(read.textBoxes.size(), 1u);
    EXPECT_FLOAT_EQ(read.textBoxes.front().placement.leaderPos[0], 0.125f);
}

// An annotation that could not be drawn (a position not a number or far beyond the view) is passed over alone: the
// document opens with its other annotations, their exact sizes still matched to them, and with the value that no
// drawing uses as it was stored.
TEST(AnnotationRecords, AnnotationsThatCannotBeDrawnArePassedOver)
{
    ScreenResolution resolution(96);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The field member is a plain function pointer, which a lambda without captures converts to.
    // It selects the one position that the case spoils, so a single loop body serves every row.
    struct Case {
        const char* name;
        float* (*field)(TextBoxPlacementRec&);
        float value;
    };
    // Besides NaN and infinity, finite values are refused when they lie too far out: -2e6 is
    // passed over here, whereas the last box below is read with -1e6.
    const Case cases[] = {
        {"leader x not a number", [](TextBoxPlacementRec& p) { return &p.leaderPos[0]; }, nan},
        {"second y infinite", [](TextBoxPlacementRec& p) { return &p.secondPos[1]; }, inf},
        {"centre x huge", [](TextBoxPlacementRec& p) { return &p.boxCentre[0]; }, 1e30f},
        {"centre y beyond the view", [](TextBoxPlacementRec& p) { return &p.boxCentre[1]; }, -2e6f},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        StructureRec original;
        original.isMolecule = 1;
        AddBox(original, kTextBoxText).text = QStringLiteral("first");
        *c.field(AddBox(original, kTextBoxText).placement) = c.value;
        // This field takes no part in drawing, so a NaN in it must not cost the line its place in
        // the document.
        AddBox(original, kTextBoxLine).placement.keptFloat = nan;
        TextBoxRec& last = AddBox(original, kTextBoxText);
        last.text = QStringLiteral("last");
        last.placement.boxCentre[0] = -1e6f; // far, and still drawn
        for (TextBoxRec& box : original.textBoxes)
            box.textSize = 10.0f; // 13 stored pixels, which alone read back as 9.75 points
        const QString path = folder.path(QString::fromLatin1(c.name) + QStringLiteral(".qnmf"));
        doctest::WriteDocumentFile(path, original);

        StructureRec read;
        ASSERT_NO_THROW(ReadWithWarnings(path, read)) << c.name;
        // Four annotations were written and the second, the spoiled one, is the one missing.
        ASSERT_EQ(read.textBoxes.size(), 3u) << c.name;
        auto it = read.textBoxes.begin();
        EXPECT_EQ(it->text, QStringLiteral("first")) << c.name;
        EXPECT_EQ(it->textSize, 10.0f) << c.name;
        ++it;
        EXPECT_EQ(it->type, kTextBoxLine) << c.name;
        // A NaN is unequal even to itself, so an equality check could not pass here.
        EXPECT_TRUE(std::isnan(it->placement.keptFloat)) << c.name;
        ++it;
        EXPECT_EQ(it->text, QStringLiteral("last")) << c.name;
        EXPECT_EQ(it->textSize, 10.0f) << c.name;
        EXPECT_EQ(it->placement.boxCentre[0], -1e6f) << c.name;
    }
}

TEST(AnnotationRecords, OlderAnnotationsAreReadOnlyWithoutTheCurrentForm)
{
    // At 72 dpi a pixel is a point, so the stored size 9 is expected back as 9.0 points.
    ScreenResolution resolution(72);
    // Writes one entry of the older kTBOX list. Like the current form it has no length, so the
    // order of the fields is what the reader goes by. The parameter a feeds the horizontal centre
    // and lets a test make that centre impossible to draw.
    auto writeOldEntry = [](CQNCrystalFile& file, const QString& text, float a) {
        file.WriteMacRomanPString(text);
        for (const int16_t v : {10, 20, 40, 120}) // top, left, bottom, right: x 20, y 10, 100 x 30
            file.WriteU16(uint16_t(v));
        file.WriteFloat(a);
        file.WriteFloat(4.0f);
        for (const int16_t v : {6, 8, 10, 12}) // leader: top 6, left 8, bottom 10, right 12
            file.WriteU16(uint16_t(v));
        file.WriteFloat(0.5f);
        file.WriteFloat(0.25f);
        file.WriteU16(0);
        file.WriteU16(0x101);
        file.WriteU16(9);
        file.WriteColour(QNGraphics::CColor(0xFF111111u));
        file.WriteColour(QNGraphics::CColor(0xFF222222u));
        file.WriteBool(true);
        file.WriteBool(false);
        file.WriteBool(true);
        file.WriteByte(1);
        file.WriteByte(2);
        file.WriteByte(2); // centred
    };
    auto writeOld = [&](CQNCrystalFile& file) {
        file.BeginRecord(kTBOX);
        file.WriteU16(1);
        writeOldEntry(file, QStringLiteral("old\rbox"), 2.0f);
    };
    TempFolder folder;
    const QString oldOnly = folder.path(QStringLiteral("old.qnmf"));
    WriteRecordsDocument(oldOnly, writeOld);
    StructureRec read;
    ReadWithWarnings(oldOnly, read);
    ASSERT_EQ(read.textBoxes.size(), 1u);
    const TextBoxRec& box = read.textBoxes.front();
    EXPECT_EQ(box.type, kTextBoxText);
    EXPECT_EQ(box.text, QStringLiteral("old\rbox")); // only the current form turns returns into line feeds
    // The older entry written above contains no font name; the box is nevertheless expected to
    // have this one.
    EXPECT_EQ(box.fontName, QStringLiteral("Arial"));
    // The stored style 0x101 gains 0x200 from the separate centring byte.
    EXPECT_EQ(box.textStyle, 0x301);
    EXPECT_FLOAT_EQ(box.textSize, 9.0f);
    EXPECT_EQ(box.placement.boxRect[0], 20);
    EXPECT_EQ(box.placement.boxRect[1], 10);
    EXPECT_EQ(box.placement.boxRect[2], 100);
    EXPECT_EQ(box.placement.boxRect[3], 30);
    // The stored floats belong to the box's left and top edge and are scaled to its centre. The
    // left edge is at pixel 20 and the centre at 70, 3.5 times as far, so 2.0 becomes 7.0.
    // Vertically the top is at 10 and the centre at 25, so 4.0 becomes 10.0.
    EXPECT_FLOAT_EQ(box.placement.boxCentre[0], (100.0f / 40.0f + 1) * 2.0f);
    EXPECT_FLOAT_EQ(box.placement.boxCentre[1], (30.0f / 20.0f + 1) * 4.0f);
    // The leader point is the middle of its stored rectangle: between 8 and 12 across, and between
    // 6 and 10 down.
    EXPECT_EQ(box.placement.leaderPixel[0], 10);
    EXPECT_EQ(box.placement.leaderPixel[1], 8);
    EXPECT_EQ(box.backColor.GetValue(), 0xFF111111u);
    EXPECT_EQ(box.textColor.GetValue(), 0xFF222222u);
    EXPECT_EQ(box.numArrows, 1);
    EXPECT_EQ(box.lineAnchor, 2);

    const QString both = folder.path(QStringLiteral("both.qnmf"));
    // The document holds one annotation in each form. The line of the current record is the single
    // result, so the older box is neither added to it nor put in its place.
    WriteRecordsDocument(both, [&](CQNCrystalFile& file) {
        file.BeginRecord(kTBXU);
        file.WriteU16(1);
        WriteLine(file, 0.5f);
        writeOld(file);
    });
    StructureRec current;
    ReadWithWarnings(both, current);
    ASSERT_EQ(current.textBoxes.size(), 1u);
    EXPECT_EQ(current.textBoxes.front().type, kTextBoxLine);

    // A box whose centre cannot be drawn is passed over; the boxes around it are read.
    const QString unplaced = folder.path(QStringLiteral("unplaced.qnmf"));
    // The entries differ in their text and first float. NaN stays NaN when scaled to the centre,
    // and 1e30 ends up far beyond the view, so just the first entry remains.
    WriteRecordsDocument(unplaced, [&](CQNCrystalFile& file) {
        file.BeginRecord(kTBOX);
        file.WriteU16(3);
        writeOldEntry(file, QStringLiteral("one"), 2.0f);
        writeOldEntry(file, QStringLiteral("lost"), std::numeric_limits<float>::quiet_NaN());
        writeOldEntry(file, QStringLiteral("three"), 1e30f);
    });
    StructureRec some;
    ASSERT_NO_THROW(ReadWithWarnings(unplaced, some));
    ASSERT_EQ(some.textBoxes.size(), 1u);
    EXPECT_EQ(some.textBoxes.front().text, QStringLiteral("one"));
}

TEST(NoteRecords, NotesRoundTripAndAreWrittenOnlyWhenPresent)
{
    TempFolder folder;
    StructureRec original;
    original.isMolecule = 1;
    original.notesRtf = QStringLiteral("{\\rtf1\\ansi caf\u00e9}");
    original.notesText = QStringLiteral("plain \u03a9 notes");
    const QString path = folder.path(QStringLiteral("notes.qnmf"));
    doctest::WriteDocumentFile(path, original);
    StructureRec read;
    ReadWithWarnings(path, read);
    EXPECT_EQ(read.notesRtf, original.notesRtf);
    EXPECT_EQ(read.notesText, original.notesText);

    StructureRec bare;
    bare.isMolecule = 1;
    const QString barePath = folder.path(QStringLiteral("bare.qnmf"));
    doctest::WriteDocumentFile(barePath, bare);
    // Looks for the records themselves instead of reading the document, since an empty note and an
    // absent one would look alike in the StructureRec.
    filetest::ContainerFile file;
    ASSERT_TRUE(file.Open(barePath, kOpenForReading));
    for (const uint32_t tag : {kNOTR, kNOTU, kTBXU})
        EXPECT_FALSE(file.FindRecord(tag, nullptr, nullptr)) << tag;
    // Shows that the search does find a record that is there, so the three absences above mean
    // something.
    EXPECT_TRUE(file.FindRecord(FourCC("MODL"), nullptr, nullptr));
}

// Each case writes note records in a given order and states both the rich text and the plain text
// that must result. An empty string means that the field stays unset.
TEST(NoteRecords, CompetingNoteRecordsResolveAsStored)
{
    const QString unicodeRtf = QStringLiteral("{\\rtf1 unicode \u03a9}");
    // In Mac Roman the byte 8e is an e with an acute accent, which Windows-1252 has at e9. Where
    // this text is the one used, the converted header and escape show it.
    const QString macRtf = QStringLiteral("{\\rtf1\\mac\\ansicpg10000 mac \\'8e}");
    struct Case {
        const char* name;
        std::function<void(CQNCrystalFile&)> records;
        QString rtf;
        QString text;
    };
    const Case cases[] = {
        {"unicode rich text first",
            [&](CQNCrystalFile& f) {
                // With the case after it, this pair shows that the Unicode rich text wins in
                // either order of the records.
                WriteTextRecord(f, kNRTF, unicodeRtf, true);
                WriteTextRecord(f, kNOTR, macRtf, false);
            },
            unicodeRtf, QString()},
        {"unicode rich text last",
            [&](CQNCrystalFile& f) {
                WriteTextRecord(f, kNOTR, macRtf, false);
                WriteTextRecord(f, kNRTF, unicodeRtf, true);
            },
            unicodeRtf, QString()},
        {"mac rich text alone is converted", [&](CQNCrystalFile& f) { WriteTextRecord(f, kNOTR, macRtf, false); },
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 mac \\'e9}"), QString()},
        {"8-bit notes after rich text are ignored",
            [&](CQNCrystalFile& f) {
                // The plain text stays empty: once rich text has been read, an 8-bit note does not
                // fill it.
                WriteTextRecord(f, kNRTF, unicodeRtf, true);
                WriteTextRecord(f, kNOTE, QStringLiteral("old"), false);
            },
            unicodeRtf, QString()},
        {"8-bit notes alone are Mac Roman",
            [&](CQNCrystalFile& f) {
                // The text of a kNOTF record appears in neither field, and the reader goes on to
                // the record behind it.
                WriteTextRecord(f, kNOTF, QStringLiteral("skipped"), false);
                WriteTextRecord(f, kNOTE, QStringLiteral("caf\u00e9"), false);
            },
            QString(), QStringLiteral("caf\u00e9")},
        {"8-bit notes after unicode notes are ignored",
            [&](CQNCrystalFile& f) {
                WriteTextRecord(f, kNOTU, QStringLiteral("new"), true);
                WriteTextRecord(f, kNOTE, QStringLiteral("old"), false);
            },
            QString(), QStringLiteral("new")},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const QString path = folder.path(QString::fromLatin1(c.name) + QStringLiteral(".qnmf"));
        WriteRecordsDocument(path, c.records);
        StructureRec read;
        ReadWithWarnings(path, read);
        EXPECT_EQ(read.notesRtf, c.rtf) << c.name;
        EXPECT_EQ(read.notesText, c.text) << c.name;
    }
}

TEST(NoteRecords, ConvertMacRtf)
{
    struct Case {
        QString in;
        QString out;
    };
    // Conversion needs the Mac header with something after it: the third text has another header
    // and the fourth ends right after its own, so both stay unchanged. Where it applies, the
    // header and font charset 77 are rewritten and escapes are mapped from Mac Roman to
    // Windows-1252 with lower-case digits. An escape cut short at the end, such as the 8 in the
    // fifth text, is left alone.
    const Case cases[] = {
        {QStringLiteral("{\\rtf1\\mac\\ansicpg10000{\\f0\\fcharset77 Times;} caf\\'8e}"),
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\f0\\fcharset0 Times;} caf\\'e9}")},
        // Upper-case digits, a character Windows-1252 lacks (the Apple mark becomes '?'), a broken escape kept.
        {QStringLiteral("{\\rtf1\\mac\\ansicpg10000 \\'8E\\'f0\\'zz\\'A5"),
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 \\'e9\\'3f\\'zz\\'95")},
        {QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 \\'8e}"), QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 \\'8e}")},
        {QStringLiteral("{\\rtf1\\mac\\ansicpg10000"), QStringLiteral("{\\rtf1\\mac\\ansicpg10000")},
        {QStringLiteral("{\\rtf1\\mac\\ansicpg10000 end \\'8"), QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 end \\'8")},
        // The search goes on from an escape's second digit: an escape in place of a broken one's digits is left,
        // the next one is converted, and a backslash or a lone escape at the end ends the text as it is.
        {QStringLiteral("{\\rtf1\\mac\\ansicpg10000 \\'\\'8e\\'8e\\'8e\\"),
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 \\'\\'8e\\'e9\\'e9\\")},
        {QStringLiteral("{\\rtf1\\mac\\ansicpg10000 \\'8e\\'"), QStringLiteral("{\\rtf1\\ansi\\ansicpg1252 \\'e9\\'")},
    };
    for (const Case& c : cases) {
        // The conversion works in place, so it gets a copy and the input remains available for the
        // failure message.
        QString rtf = c.in;
        ConvertMacRtf(rtf);
        EXPECT_EQ(rtf, c.out) << qPrintable(c.in);
    }
}

// The file information's floats are kept as stored, whatever they hold: nothing computes or draws with them, so
// none of them keeps a document from opening.
TEST(NoteRecords, FileInformationOfOlderDocuments)
{
    const float firsts[] = {1.5f, std::numeric_limits<float>::quiet_NaN(), 1e30f};
    for (const float first : firsts) {
        TempFolder folder;
        const QString path = folder.path(QStringLiteral("info.qnmf"));
        WriteRecordsDocument(path, [first](CQNCrystalFile& file) {
            file.BeginRecord(kPREV);
            // The bit pattern of a 16-bit -3 is 0xFFFD, or 65533 when taken as unsigned, which is
            // the value expected below.
            file.WriteU16(uint16_t(int16_t(-3)));
            file.WriteFloat(first);
            file.WriteFloat(-std::numeric_limits<float>::infinity());
            file.WriteU16(0);
            file.WriteBool(true);
            file.WriteBool(false);
            file.WriteMacRomanPString(QStringLiteral("info"));
        });
        DocFileInfoRec info;
        // These two fields start with values the file does not hold, so the checks below show that
        // reading overwrites them.
        info.secondFlag = true;
        info.values[1] = 7;
        StructureRec read;
        ASSERT_NO_THROW(ReadWithWarnings(path, read, &info)) << first;
        EXPECT_TRUE(info.infoRead);
        EXPECT_FALSE(info.secondFlag);
        EXPECT_EQ(info.thirdFlag, 1);
        EXPECT_EQ(info.values[0], 1);
        // The 16-bit value is kept as the file holds it, as an unsigned word.
        EXPECT_EQ(info.values[1], 0xFFFD);
        // Compares bit patterns because one of the tested floats is a NaN, which would fail an
        // ordinary comparison with itself.
        EXPECT_EQ(std::bit_cast<uint32_t>(info.block[0]), std::bit_cast<uint32_t>(first));
        EXPECT_EQ(info.block[1], -std::numeric_limits<float>::infinity());
        // The rest of the 72-byte block stays as a new record holds it.
        for (size_t i = 2; i < std::size(info.block); ++i)
            EXPECT_EQ(info.block[i], 0.0f) << i;
        EXPECT_EQ(info.text, QStringLiteral("info"));
    }
}

// Each record announces more bytes of text than follow it. The reader must throw an end-of-file
// exception and leave the caller's structure as it was.
TEST(NoteRecords, SizesBeyondTheFileRefuseTheDocument)
{
    const std::function<void(CQNCrystalFile&)> damaged[] = {
        [](CQNCrystalFile& f) {
            // The lengths cover a value near the top of the unsigned range, the largest signed
            // 32-bit value and a modest 1000 that is merely longer than the file. The last stands
            // in a kNOTF record, so a length is checked even where the text is not used.
            f.BeginRecord(kNOTU);
            f.WriteU32(0xFFFFFFF0u);
        },
        [](CQNCrystalFile& f) {
            f.BeginRecord(kNOTR);
            f.WriteU32(0x7FFFFFFFu);
        },
        [](CQNCrystalFile& f) {
            f.BeginRecord(kNOTF);
            f.WriteU32(1000);
        },
    };
    TempFolder folder;
    int n = 0;
    for (const auto& records : damaged) {
        // The counter goes up here, so a failure message below names a number one higher than the
        // one in the file name.
        const QString path = folder.path(QStringLiteral("damaged%1.qnmf").arg(n++));
        WriteRecordsDocument(path, records);
        StructureRec read;
        // Set beforehand to show that the failed read does not clear or replace existing notes.
        read.notesText = QStringLiteral("kept");
        EXPECT_THROW(ReadWithWarnings(path, read), CQNXFileEOF) << n;
        EXPECT_EQ(read.notesText, QStringLiteral("kept"));
        EXPECT_TRUE(read.textBoxes.empty());
    }
}
