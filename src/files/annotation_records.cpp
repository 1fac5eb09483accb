/*
 * Converts a structure's annotations and notes to and from tagged records. Writing starts at
 * WriteAnnotationAndNoteRecords; for reading, AnnotationRecordReaders pairs each tag with its
 * function. The readers share state kept in the file object: TBXU leaves its list of boxes for
 * TBXS to refine and a flag that makes TBOX step aside, and two more flags settle which of several
 * note records is kept. The outcome therefore depends on the order of records in the file, with
 * TBXU expected ahead of TBXS and TBOX.
 */
#include "files/annotation_records.h"

#include "core/qn_rect.h"
#include "core/status.h"
#include "files/doc_file_info.h"
#include "files/font_name_resolver.h"
#include "files/mac_rtf.h"
#include "files/record_io.h"
#include "model/model_globals.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/strings/code_pages.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace NativeRecords {

namespace {

constexpr uint32_t kWarnInvalidAnnotationType = 4102;
constexpr uint32_t kProgressAnnotations = 6616;
// Without the alignment bits, the style bits a file from another platform may carry.
constexpr int32_t kPortableStyleBits = 0x7;
constexpr int32_t kStyleRight = 0x100;
constexpr int32_t kStyleCentre = 0x200;

void WriteFontName(CQNCrystalFile& file, const QString& fontName)
{
    // The prefix counts UTF-16 units in 16 bits, so a longer name is cut at 65535 to keep count
    // and text in agreement.
    const QString name = fontName.left(std::numeric_limits<uint16_t>::max());
    file.WriteU16(uint16_t(name.size()));
    file.WriteUTF16String(name);
}

QString ReadFontName(CQNCrystalFile& file)
{
    QString name;
    const uint16_t length = file.ReadU16();
    if (length > 0)
        file.ReadUTF16String(length, name);
    return name;
}

void WriteCommonHead(CQNCrystalFile& file, const TextBoxRec& box)
{
    // The type leads each entry. ReadAnnotations consumes it to choose the layout, and
    // ReadTextBoxFields goes on with the flag behind it.
    file.WriteByte(uint8_t(box.type));
    file.WriteBool(box.selected != 0);
    file.WriteBool(box.hasShadow != 0);
    file.WriteByte(0);
    file.WriteColour(box.textColor);
}

void WritePlacementFloats(CQNCrystalFile& file, const TextBoxPlacementRec& p)
{
    file.WriteFloat(p.leaderPos[0]);
    file.WriteFloat(p.leaderPos[1]);
    file.WriteFloat(p.secondPos[0]);
    file.WriteFloat(p.secondPos[1]);
}

void ReadPlacementFloats(CQNCrystalFile& file, TextBoxPlacementRec& p)
{
    p.leaderPos[0] = file.ReadFloat();
    p.leaderPos[1] = file.ReadFloat();
    p.secondPos[0] = file.ReadFloat();
    p.secondPos[1] = file.ReadFloat();
}

// The positions an annotation is drawn at, as fractions of the view. One that is not a number, or so far out
// that the drawing's pixel arithmetic no longer holds, leaves nothing to draw or to grab and has stalled the
// drawing: such an annotation is passed over, and the rest of the document is read as stored.
bool HasDrawablePositions(const TextBoxPlacementRec& p)
{
    for (const float* pos : {p.leaderPos, p.secondPos, p.boxCentre}) {
        for (int i = 0; i < 2; ++i) {
            // Written as a negated comparison so that NaN, for which every comparison is false, is
            // refused too. Infinities and values beyond the limit on either side fail as well.
            if (!(std::fabs(pos[i]) <= RecordIO::kMaxModelValue))
                return false;
        }
    }
    return true;
}

int32_t StyleAsRead(const CQNCrystalFile& file, uint16_t stored)
{
    // A stored 0x203 stays as it is from Windows but becomes 0x3 from elsewhere; the centre bit
    // then has to come from the separate alignment code.
    return file.WrittenOnWindows() ? int32_t(stored) : int32_t(stored) & kPortableStyleBits;
}

void ApplyAlignmentCode(TextBoxRec& box, int code)
{
    // Other codes, 1 among them, add no bit and so leave the style as it was read. OR-ing in a bit
    // that a Windows style already carries changes nothing.
    if (code == 2)
        box.textStyle |= kStyleCentre;
    else if (code == 3)
        box.textStyle |= kStyleRight;
}

QString WithLineFeeds(QString text)
{
    // One character replaces one, so the text keeps its length.
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

// An 8-bit text of `count` bytes that the payload must hold.
QString ReadMacRomanText(CQNCrystalFile& file, uint32_t count)
{
    // A count above the int range could not be passed on below, so it is turned into a demand no
    // payload can meet and is refused before the cast.
    file.RequireAvailable(
        count > uint32_t(std::numeric_limits<int>::max()) ? std::numeric_limits<uint64_t>::max() : uint64_t(count));
    QString text;
    file.ReadMacRomanString(int(count), text);
    return text;
}

QString ReadSizedUnicodeText(CQNCrystalFile& file)
{
    const uint32_t bytes = file.ReadU32();
    file.RequireAvailable(bytes);
    QString text;
    // The prefix counts bytes and the string call takes UTF-16 units: 10 bytes are 5 units, and an
    // odd last byte is not read.
    file.ReadUTF16String(bytes / 2, text);
    return text;
}

// Writes one of three layouts: a line is the shortest, a scale bar adds colours, font and frame,
// and a text box adds alignment, leader flags, centre, size and text. ReadTextBoxFields must take
// the same fields in the same order and width, as nothing in an entry tells its length; a change
// here needs its twin there.
void WriteTextBox(CQNCrystalFile& file, const TextBoxRec& box)
{
    const TextBoxPlacementRec& p = box.placement;
    WriteCommonHead(file, box);
    if (box.type == kTextBoxLine) {
        file.WriteByte(uint8_t(box.numArrows));
        // keptByte and keptFloat are only carried from reading to writing in this code, so that a
        // document saved again still has them.
        file.WriteByte(p.keptByte);
        file.WriteFloat(p.keptFloat);
        WritePlacementFloats(file, p);
        return;
    }
    file.WriteColour(box.backColor);
    WriteFontName(file, box.fontName);
    file.WriteU16(uint16_t(box.textStyle));
    // Whole pixels lose part of the size; the exact value follows in TBXS.
    file.WriteU16(uint16_t(PointsToStoredPixels(box.textSize)));
    // The code repeats the alignment already in the style bits, for readers that drop those bits
    // as StyleAsRead does.
    if (box.type == kTextBoxText)
        file.WriteU16(uint16_t(AlignmentCode(box.textStyle)));
    file.WriteBool(box.hasFrame != 0);
    file.WriteBool(box.isOpaque != 0);
    file.WriteByte(uint8_t(box.opacity));
    if (box.type == kTextBoxScaleBar) {
        file.WriteByte(uint8_t(box.numArrows));
        file.WriteByte(p.keptByte);
        file.WriteFloat(p.keptFloat);
        WritePlacementFloats(file, p);
        return;
    }
    file.WriteByte(p.keptByte);
    file.WriteFloat(p.keptFloat);
    file.WriteBool(box.hasLine != 0);
    file.WriteBool(box.lineThrough != 0);
    file.WriteByte(uint8_t(box.lineAnchor));
    file.WriteByte(uint8_t(box.numArrows));
    WritePlacementFloats(file, p);
    file.WriteFloat(p.boxCentre[0]);
    file.WriteFloat(p.boxCentre[1]);
    // Only width and height are stored. Clamping keeps an oversized box from wrapping: 40000
    // becomes 32767, where a bare cast would make it negative.
    file.WriteU16(uint16_t(int16_t(std::clamp<int32_t>(p.boxRect[2], INT16_MIN, INT16_MAX))));
    file.WriteU16(uint16_t(int16_t(std::clamp<int32_t>(p.boxRect[3], INT16_MIN, INT16_MAX))));
    // This count is in UTF-16 units, unlike the notes records, whose prefix counts bytes.
    file.WriteU32(uint32_t(box.text.size()));
    file.WriteUTF16String(box.text);
}

// Expects box.type to be set and its byte already consumed. Fields the layout lacks keep what
// AddTextBox gave them, apart from those set at the end.
void ReadTextBoxFields(CQNCrystalFile& file, TextBoxRec& box)
{
    TextBoxPlacementRec& p = box.placement;
    box.selected = file.ReadBool() ? 1 : 0;
    box.hasShadow = file.ReadBool() ? 1 : 0;
    // Skips the filler byte that WriteCommonHead writes as 0.
    file.ReadByte();
    box.textColor = file.ReadColour();
    if (box.type == kTextBoxLine) {
        box.numArrows = file.ReadByte();
        p.keptByte = file.ReadByte();
        p.keptFloat = file.ReadFloat();
        ReadPlacementFloats(file, p);
    } else {
        box.backColor = file.ReadColour();
        const QString fontName = ReadFontName(file);
        // An empty name keeps the font the new box came with; a name from another platform is
        // mapped to one for use here.
        if (!fontName.isEmpty())
            box.fontName = file.WrittenOnWindows() ? fontName : ResolveForeignFontName(fontName);
        box.textStyle = StyleAsRead(file, file.ReadU16());
        box.textSize = StoredPixelsToPoints(RecordIO::ReadI16(file));
        // Only text boxes have this field. It has to be consumed whatever its value, or all that
        // follows would shift by two bytes.
        if (box.type == kTextBoxText)
            ApplyAlignmentCode(box, file.ReadU16());
        box.hasFrame = file.ReadBool() ? 1 : 0;
        box.isOpaque = file.ReadBool() ? 1 : 0;
        box.opacity = file.ReadByte();
        if (box.type == kTextBoxScaleBar) {
            box.numArrows = file.ReadByte();
            p.keptByte = file.ReadByte();
            p.keptFloat = file.ReadFloat();
            ReadPlacementFloats(file, p);
        } else {
            p.keptByte = file.ReadByte();
            p.keptFloat = file.ReadFloat();
            box.hasLine = file.ReadBool() ? 1 : 0;
            box.lineThrough = file.ReadBool() ? 1 : 0;
            box.lineAnchor = file.ReadByte();
            box.numArrows = file.ReadByte();
            ReadPlacementFloats(file, p);
            p.boxCentre[0] = file.ReadFloat();
            p.boxCentre[1] = file.ReadFloat();
            p.boxRect[2] = RecordIO::ReadI16(file);
            p.boxRect[3] = RecordIO::ReadI16(file);
            QString text;
            file.ReadUTF16String(file.ReadU32(), text);
            box.text = WithLineFeeds(text);
            // Counted from the text actually read, not taken from the stored count.
            box.nChars = int32_t(box.text.size());
        }
    }
    // The box's position on screen is worked out again when it is drawn.
    p.boxRect[0] = 0;
    p.boxRect[1] = 0;
    // Lines and scale bars have no such flags in their layouts, so both are set here and not left
    // to the defaults.
    if (box.type != kTextBoxText) {
        box.hasLine = 1;
        box.lineThrough = 1;
    }
}

} // namespace

int AlignmentCode(int32_t textStyle)
{
    // Right is tested first, so a style with both bits set gives 3. ApplyAlignmentCode is the way
    // back.
    if (textStyle & kStyleRight)
        return 3;
    if (textStyle & kStyleCentre)
        return 2;
    return 1;
}

int16_t PointsToStoredPixels(float points)
{
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; 11 points are 14.67 and round to
    // 15. The clamp comes before the cast because converting a double outside the int16_t range is
    // undefined.
    const double pixels = std::round(double(points) * gScreenRes / 72.0);
    return int16_t(std::clamp(pixels, double(INT16_MIN), double(INT16_MAX)));
}

float StoredPixelsToPoints(int16_t pixels)
{
    // The way back is inexact: those 15 pixels give 11.25 points, not 11. Without a known screen
    // resolution the pixel number itself is taken as the size.
    return gScreenRes > 0 ? float(pixels) * 72.0f / float(gScreenRes) : float(pixels);
}

// ---- TBXU ----

namespace {

// Only the three kinds that documents know are stored, at most as many as the count can say.
std::vector<const TextBoxRec*> StoredAnnotations(const StructureRec& s)
{
    // Both TBXU and TBXS are written from this list, so their counts and order agree. The pointers
    // refer to the structure's own boxes and hold only while its list is unchanged.
    std::vector<const TextBoxRec*> boxes;
    for (const TextBoxRec& box : s.textBoxes) {
        if (box.type >= kTextBoxText && box.type <= kTextBoxScaleBar && int(boxes.size()) < kMaxStoredAnnotations)
            boxes.push_back(&box);
    }
    return boxes;
}

} // namespace

void WriteAnnotations(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kTBXU);
    const std::vector<const TextBoxRec*> boxes = StoredAnnotations(s);
    file.WriteU16(uint16_t(boxes.size()));
    CProgress<int> progress(kProgressAnnotations, 0, 0, int(boxes.size()));
    for (size_t i = 0; i < boxes.size(); ++i) {
        StatusSetValue(float(i));
        WriteTextBox(file, *boxes[i]);
    }
}

void ReadAnnotations(CQNCrystalFile& file, StructureRec& s)
{
    // Every entry takes dozens of bytes, so a count the payload cannot hold ends at its end (CQNXFileEOF).
    const uint16_t n = file.ReadU16();
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t type = file.ReadByte();
        // The box is appended before its type is checked, so each refusal below has to take the
        // last element off again. The pointers kept for TBXS also rely on textBoxes leaving its
        // elements in place while it grows.
        TextBoxRec* box = AddTextBox(&s);
        // The length of an entry of unknown type cannot be told, so nothing after it can be found.
        // The boxes read so far stay, but annotationsRead remains false: TBXS is then ignored and
        // a TBOX record would still be read.
        if (type < kTextBoxText || type > kTextBoxScaleBar) {
            file.Warn(kWarnInvalidAnnotationType, int(type));
            s.textBoxes.pop_back();
            return;
        }
        box->type = type;
        ReadTextBoxFields(file, *box);
        // Checked after all fields have been read, so the file already stands at the next entry
        // when this one is dropped.
        if (!HasDrawablePositions(box->placement)) {
            s.textBoxes.pop_back();
            box = nullptr; // its exact size in TBXS keeps its place and is passed over
        }
        file.annotationsFromTBXU.push_back(box);
    }
    // Set only once the whole list has been read; it opens the way for TBXS and closes it for
    // TBOX.
    file.annotationsRead = true;
}

// ---- TBXS ----

void WriteAnnotationSizes(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kTBXS);
    const std::vector<const TextBoxRec*> boxes = StoredAnnotations(s);
    file.WriteU16(uint16_t(boxes.size()));
    // Lines get a value too, although the reader does not use it, so that the entries match TBXU
    // one for one.
    for (const TextBoxRec* box : boxes)
        file.WriteFloat(box->textSize);
}

void ReadAnnotationSizes(CQNCrystalFile& file, StructureRec&)
{
    // Sizes for a list TBXU did not give in full (or at all) cannot be matched to its entries.
    const std::vector<TextBoxRec*>& boxes = file.annotationsFromTBXU;
    // The flag is tested first, so without a full list not even the count is read.
    if (!file.annotationsRead || file.ReadU16() != boxes.size())
        return;
    for (TextBoxRec* box : boxes) {
        // Read for passed-over boxes and lines as well, which keeps later sizes matched to their
        // boxes.
        const float size = file.ReadFloat();
        // The exact size is taken only if it rounds to the pixels TBXU gave. At 96 dots per inch,
        // 15 stored pixels read as 11.25 points: an exact 11 also rounds to 15 and is taken, while
        // 12 gives 16 and is refused, leaving the TBXU size in force.
        if (box && box->type != kTextBoxLine && std::isfinite(size)
            && PointsToStoredPixels(size) == PointsToStoredPixels(box->textSize))
            box->textSize = size;
    }
}

// ---- TBOX ----

void ReadOldAnnotations(CQNCrystalFile& file, StructureRec& s)
{
    // The older list would double the annotations that TBXU has already delivered.
    if (file.annotationsRead)
        return;
    const uint16_t n = file.ReadU16();
    for (uint16_t i = 0; i < n; ++i) {
        TextBoxRec* box = AddTextBox(&s);
        TextBoxPlacementRec& p = box->placement;
        box->type = kTextBoxText;
        box->text = RecordIO::ReadPString(file);
        box->nChars = int32_t(box->text.size());

        CQNRect rect;
        file.ReadRect(rect);
        const Gdiplus::Rect& r = rect.IntForm();
        p.boxRect[0] = r.X;
        p.boxRect[1] = r.Y;
        p.boxRect[2] = r.Width;
        p.boxRect[3] = r.Height;
        const float a = file.ReadFloat();
        const float b = file.ReadFloat();
        // The stored factors are relative to the box's corner; a box at the origin has no such relation.
        p.boxCentre[0] = r.X != 0 ? (float(r.Width) / (float(r.X) * 2) + 1) * a : a;
        // Turns the corner's fraction into the centre's: with Y 50, height 20 and b 0.25 the
        // centre lies at (20 / 100 + 1) * 0.25 = 0.3. The test for 0 also keeps the division
        // defined.
        p.boxCentre[1] = r.Y != 0 ? (float(r.Height) / (float(r.Y) * 2) + 1) * b : b;

        CQNRect leader;
        file.ReadRect(leader);
        const RECT& l = leader.WinForm();
        // Only the middle of the stored rectangle is kept, in whole pixels.
        p.leaderPixel[0] = (l.left + l.right) / 2;
        p.leaderPixel[1] = (l.top + l.bottom) / 2;
        p.leaderPos[0] = file.ReadFloat();
        p.leaderPos[1] = file.ReadFloat();

        // This value is read past, and each box from this record gets Arial.
        file.ReadU16();
        box->fontName = QStringLiteral("Arial");
        box->textStyle = StyleAsRead(file, file.ReadU16());
        box->textSize = StoredPixelsToPoints(RecordIO::ReadI16(file));
        box->backColor = file.ReadColour();
        box->textColor = file.ReadColour();
        box->hasFrame = file.ReadBool() ? 1 : 0;
        box->isOpaque = file.ReadBool() ? 1 : 0;
        box->hasLine = file.ReadBool() ? 1 : 0;
        box->numArrows = file.ReadByte();
        box->lineAnchor = file.ReadByte();
        // The alignment code is a single byte here, against two in TBXU.
        ApplyAlignmentCode(*box, file.ReadByte());
        // As in TBXU, the entry is dropped only after its last field, so the next one is read from
        // the right place.
        if (!HasDrawablePositions(p))
            s.textBoxes.pop_back();
    }
}

// ---- NOTR and NRTF ----

void WriteRichNotes(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kNOTR);
    // Encoded first, because the prefix must count the bytes written and not the characters of the
    // string.
    const QByteArray bytes = EncodeMacRoman(s.notesRtf);
    file.WriteU32(uint32_t(bytes.size()));
    file.WriteBytes(uint32_t(bytes.size()), bytes.constData());
}

void ReadRichNotes(CQNCrystalFile& file, StructureRec& s)
{
    // An earlier NOTR or NRTF wins; the rest of this record is left unread.
    if (file.richNotesRead)
        return;
    file.richNotesRead = true;
    QString rtf = ReadMacRomanText(file, file.ReadU32());
    ConvertMacRtf(rtf);
    s.notesRtf = rtf;
}

void ReadUnicodeRichNotes(CQNCrystalFile& file, StructureRec& s)
{
    // There is no test of the flag: NRTF replaces rich notes already read from NOTR, and the flag
    // then keeps a later NOTR out. The Unicode form wins in either order.
    s.notesRtf = ReadSizedUnicodeText(file);
    file.richNotesRead = true;
}

// ---- NOTU, NOTE and NOTF ----

void WritePlainNotes(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kNOTU);
    // Two bytes for each UTF-16 unit: 5 units are announced as 10 bytes, which
    // ReadSizedUnicodeText halves again.
    file.WriteU32(uint32_t(s.notesText.size()) * 2);
    file.WriteUTF16String(s.notesText);
}

void ReadPlainNotes(CQNCrystalFile& file, StructureRec& s)
{
    // Replaces plain notes that NOTE may have brought, and the flag turns away a NOTE that comes
    // later.
    s.notesText = ReadSizedUnicodeText(file);
    file.plainNotesRead = true;
}

void ReadOldPlainNotes(CQNCrystalFile& file, StructureRec& s)
{
    const uint32_t count = file.ReadU32();
    // Old plain notes count only while no notes of either sort have been read, so rich notes alone
    // are enough to keep them out.
    if (file.richNotesRead || file.plainNotesRead)
        return; // the record ends here; the reader moves on to the next one
    s.notesText = ReadMacRomanText(file, count);
    file.plainNotesRead = true;
}

void SkipSizedRecord(CQNCrystalFile& file, StructureRec&)
{
    const uint32_t count = file.ReadU32();
    file.RequireAvailable(count);
    // No buffer is passed, as the content is not kept.
    file.ReadBytes(count, nullptr);
}

// ---- PREV ----

void ReadFileInformation(CQNCrystalFile& file, StructureRec&)
{
    // The fields are read in stored order before it is known whether the caller wants them.
    const int16_t value = RecordIO::ReadI16(file);
    // Kept for the document's file information only; nothing computes or draws with them.
    const float first = file.ReadFloat();
    const float second = file.ReadFloat();
    file.ReadU16();
    const bool firstBool = file.ReadBool();
    const bool secondBool = file.ReadBool();
    const QString text = RecordIO::ReadPString(file);
    // Without a file information object the values are simply dropped.
    if (DocFileInfoRec* info = file.FileInfo()) {
        // The cast keeps the 16 bits as they are, so -1 is held as 65535.
        info->values[1] = uint16_t(value);
        info->block[0] = first;
        info->block[1] = second;
        info->thirdFlag = firstBool ? 1 : 0;
        info->secondFlag = secondBool;
        info->text = text;
        info->infoRead = true;
    }
}

void WriteAnnotationAndNoteRecords(CQNCrystalFile& file, const StructureRec& s)
{
    // Empty parts write no record at all. TBXS must follow TBXU, since its reader needs the list
    // TBXU leaves behind. TBOX, NRTF and NOTE are read but not written here.
    if (!s.textBoxes.empty()) {
        WriteAnnotations(file, s);
        WriteAnnotationSizes(file, s);
    }
    if (!s.notesRtf.isEmpty())
        WriteRichNotes(file, s);
    if (!s.notesText.isEmpty())
        WritePlainNotes(file, s);
}

} // namespace NativeRecords

std::span<const RecordReaderEntry> AnnotationRecordReaders()
{
    using namespace NativeRecords;
    // Static, because the returned span only points at the table and must outlive this call. A new
    // record type needs its entry here to be read.
    static constexpr RecordReaderEntry kReaders[] = {
        {kTBXU, ReadAnnotations},
        {kTBXS, ReadAnnotationSizes},
        {kTBOX, ReadOldAnnotations},
        {kNOTR, ReadRichNotes},
        {kNRTF, ReadUnicodeRichNotes},
        {kNOTU, ReadPlainNotes},
        {kNOTE, ReadOldPlainNotes},
        {kNOTF, SkipSizedRecord},
        {kPREV, ReadFileInformation},
    };
    return kReaders;
}
