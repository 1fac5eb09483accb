// The records that hold a structure's display settings: shading, depth cueing, perspective, sizes, surface,
// unit cell, axes, labels, background, ellipsoids, lattice plane, grid, stereo, scale and view.
#include "files/native_records.h"

#include "core/matrix3x3.h"
#include "core/path_utils.h"
#include "core/url_utils.h"
#include "files/background_picture_loader.h"
#include "files/crystal_file.h"
#include "files/file_cache.h"
#include "files/font_name_resolver.h"
#include "files/record_io.h"
#include "model/depth_cue_ramp.h"
#include "model/structure_rec.h"
#include "prefs/preference_migration.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace NativeRecords {

namespace {

// Goes out with the path or URL text as the record holds it, so the user sees which picture failed
// to load.
constexpr uint32_t kWarnBackgroundPicture = 4169;
constexpr uint32_t kWarnMacBackgroundPicture = 4189;
// Passed to ThrowInvalid when a lattice plane claims more vertices than kMaxPlaneVertices.
constexpr int kLinePlaneVertices = 4410;
// Shared by the float fields of the display records, so the number alone does not tell which field
// was refused; ReadDrawingSize is given the field's name as well.
constexpr int kLineDisplayValue = 4420;
// Holds on both sides: WriteLatticePlane clamps its count to this and ReadLatticePlane refuses a
// larger one, so the index into plane.vertices stays within 0 to 5.
constexpr int kMaxPlaneVertices = 6;
// The largest sizes the drawing takes, far beyond what anyone sets (the defaults: a line of 1 point, radii of
// 0.2 Angstrom, fractions of 0.25 to 1) and far below what would make a picture cost more than its pixels.
constexpr float kMaxLineWidth = 100.0f; // points
constexpr float kMaxRadiusFraction = 10.0f; // of an atom's radius
constexpr float kMaxSphereRadius = 100.0f; // Angstrom
constexpr float kMaxFontSize = 1000.0f; // points

// Widths and heights at or below this are no view size.
constexpr float kViewSizeEpsilon = 1.1920929e-7f;

// No count goes into the file. The matching ReadFloats call must ask for the same n, or the fields
// after it are read from the wrong place.
void WriteFloats(CQNFile& file, const float* values, int n)
{
    for (int i = 0; i < n; ++i)
        file.WriteFloat(values[i]);
}

// Every float of a display record is finite and within the model's range, or the document is refused.
void ReadFloats(CQNFile& file, float* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = RecordIO::ReadModelFloat(file, kLineDisplayValue);
}

} // namespace

// ---- REND ----

void WriteShading(CQNCrystalFile& file, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    file.BeginRecord(kREND);
    WriteFloats(file, d.lightDn, 3);
    file.WriteFloat(d.intAmbient);
    file.WriteFloat(d.intPtSource);
    // The order atom, bond, polyhedron is part of the file layout and must match the loop in
    // ReadShading. The fourth set of reflectances, kReflectCloud, is stored with the surface
    // record instead.
    for (const int kind : {kReflectAtom, kReflectBond, kReflectPoly}) {
        file.WriteFloat(d.diffuse[kind]);
        file.WriteFloat(d.ambient[kind]);
        file.WriteFloat(d.specular[kind]);
        // The exponent keeps its low 16 bits and is read back as a signed number: -1 is stored as
        // 65535 and returns as -1.
        file.WriteU16(uint16_t(d.phong[kind]));
    }
    file.WriteByte(uint8_t(d.polyFrameStyle));
    // A constant last byte that ReadShading leaves unread. That does no harm to the next record,
    // since records are found by their map offsets and not by where the previous reader stopped.
    file.WriteByte(1);
}

void ReadShading(CQNCrystalFile& file, StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    ReadFloats(file, d.lightDn, 3);
    d.intAmbient = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    d.intPtSource = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    for (const int kind : {kReflectAtom, kReflectBond, kReflectPoly}) {
        d.diffuse[kind] = RecordIO::ReadModelFloat(file, kLineDisplayValue);
        d.ambient[kind] = RecordIO::ReadModelFloat(file, kLineDisplayValue);
        d.specular[kind] = RecordIO::ReadModelFloat(file, kLineDisplayValue);
        d.phong[kind] = RecordIO::ReadI16(file);
    }
    d.polyFrameStyle = file.ReadByte();
}

// ---- DCUE, DOPC, dprx ----

void WriteDepthCue(CQNCrystalFile& file, const StructureRec& s)
{
    // The ramp is normalised in a copy, so saving does not alter the structure. WriteDepthOpacity
    // normalises the same way, which keeps the lower half stored here and the upper half stored
    // there parts of one ramp.
    const DepthCueRec ramp = NormaliseDepthCueRamp(s.display.depthCue);
    file.BeginRecord(kDCUE);
    file.WriteBool(s.display.useDepthCueing != 0);
    file.WriteFloat(ramp.depthOpacityLower);
    file.WriteFloat(ramp.depthBaseLower);
    file.WriteFloat(ramp.depthPlateauLower);
}

// This record carries three of the ramp's eight values; the other five are set to fixed ends, so a
// document with nothing more still gets a complete ramp. Because of that, DOPC and dprx have to be
// read after this one: read earlier, their upper values would be replaced by 1.
void ReadDepthCue(CQNCrystalFile& file, StructureRec& s)
{
    DepthCueRec& ramp = s.display.depthCue;
    s.display.useDepthCueing = file.ReadBool() ? 1 : 0;
    ramp.depthOpacityLower = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    ramp.depthBaseLower = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    ramp.depthPlateauLower = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    // The lower end goes to 0 and the four upper values to 1. A file that stores 0.2, 0.3 and 0.4
    // therefore ends up with those three on the lower side and a flat upper side.
    ramp.depthEndLower = 0;
    ramp.depthEndUpper = ramp.depthOpacityUpper = ramp.depthBaseUpper = ramp.depthPlateauUpper = 1.0f;
}

void WriteDepthOpacity(CQNCrystalFile& file, const StructureRec& s)
{
    const DepthCueRec ramp = NormaliseDepthCueRamp(s.display.depthCue);
    file.BeginRecord(kDOPC);
    file.WriteFloat(ramp.depthOpacityUpper);
    file.WriteFloat(ramp.depthBaseUpper);
    file.WriteFloat(ramp.depthPlateauUpper);
}

// Replaces three of the four upper values. depthEndUpper is not in this record and keeps what it
// had, which is 1 after ReadDepthCue.
void ReadDepthOpacity(CQNCrystalFile& file, StructureRec& s)
{
    DepthCueRec& ramp = s.display.depthCue;
    ramp.depthOpacityUpper = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    ramp.depthBaseUpper = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    ramp.depthPlateauUpper = RecordIO::ReadModelFloat(file, kLineDisplayValue);
}

// Stores the eight ramp values as they stand, without the normalising that DCUE and DOPC apply, so
// the ramp comes back exactly as it was set.
void WriteDepthRamp(CQNCrystalFile& file, const StructureRec& s)
{
    const DepthCueRec& r = s.display.depthCue;
    file.BeginRecord(kDPRX);
    // The values run from the upper end down to the lower end. ReadDepthRamp lists the same eight
    // in the same order; a change to one list needs the same change in the other, or values trade
    // places without an error.
    for (const float v : {r.depthEndUpper, r.depthOpacityUpper, r.depthBaseUpper, r.depthPlateauUpper,
             r.depthPlateauLower, r.depthBaseLower, r.depthOpacityLower, r.depthEndLower})
        file.WriteFloat(v);
}

// Overwrites the whole ramp, including what DCUE and DOPC supplied, so its values last only if it
// is read after those two.
void ReadDepthRamp(CQNCrystalFile& file, StructureRec& s)
{
    DepthCueRec& r = s.display.depthCue;
    for (float* v : {&r.depthEndUpper, &r.depthOpacityUpper, &r.depthBaseUpper, &r.depthPlateauUpper,
             &r.depthPlateauLower, &r.depthBaseLower, &r.depthOpacityLower, &r.depthEndLower})
        *v = RecordIO::ReadModelFloat(file, kLineDisplayValue);
}

// ---- PRSP, MODL, BSSR, BRAD, BDEF ----

void WritePerspective(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kPRSP);
    file.WriteBool(s.display.usePerspective != 0);
    file.WriteFloat(s.display.viewDistance);
}

void ReadPerspective(CQNCrystalFile& file, StructureRec& s)
{
    // Flags are brought to 0 or 1 on reading, here and in the other records, so code that compares
    // them sees no other value.
    s.display.usePerspective = file.ReadBool() ? 1 : 0;
    s.display.viewDistance = RecordIO::ReadModelFloat(file, kLineDisplayValue);
}

void WriteModel(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kMODL);
    file.WriteByte(uint8_t(s.model));
}

void ReadModel(CQNCrystalFile& file, StructureRec& s)
{
    s.model = file.ReadByte();
}

void WriteSphereSizes(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kBSSR);
    file.WriteFloat(s.display.minBSSphereRadius);
    file.WriteFloat(s.display.bsSphereRadFrac);
}

void ReadSphereSizes(CQNCrystalFile& file, StructureRec& s)
{
    // The radius is a length and is held to 100 Angstrom, while the fraction below multiplies an
    // atom's radius and is held to 10.
    s.display.minBSSphereRadius
        = RecordIO::ReadDrawingSize(file, kLineDisplayValue, "smallest ball-and-stick sphere radius", kMaxSphereRadius);
    s.display.bsSphereRadFrac = RecordIO::ReadDrawingSize(
        file, kLineDisplayValue, "ball-and-stick sphere radius fraction", kMaxRadiusFraction);
}

void WriteBondRadii(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kBRAD);
    file.WriteFloat(s.display.ballStickRadFrac);
    file.WriteFloat(s.display.stickRadFrac);
}

void ReadBondRadii(CQNCrystalFile& file, StructureRec& s)
{
    s.display.ballStickRadFrac
        = RecordIO::ReadDrawingSize(file, kLineDisplayValue, "ball-and-stick bond radius fraction", kMaxRadiusFraction);
    s.display.stickRadFrac
        = RecordIO::ReadDrawingSize(file, kLineDisplayValue, "stick radius fraction", kMaxRadiusFraction);
}

void WriteBondDefaults(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kBDEF);
    file.WriteU16(uint16_t(s.display.bondStyle));
    file.WriteColour(s.display.bondColor1);
    file.WriteColour(s.display.bondColor2);
}

void ReadBondDefaults(CQNCrystalFile& file, StructureRec& s)
{
    s.display.bondStyle = file.ReadU16();
    s.display.bondColor1 = file.ReadColour();
    s.display.bondColor2 = file.ReadColour();
}

// ---- SURF ----

void WriteSurface(CQNCrystalFile& file, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    file.BeginRecord(kSURF);
    // This flag belongs to the structure itself and not to its display settings, though it is
    // stored among them.
    file.WriteBool(s.overlaySurface != 0);
    file.WriteByte(uint8_t(d.cloudSphereType));
    file.WriteFloat(d.cloudSphereRadFrac);
    file.WriteBool(d.cloudSameSphereColor != 0);
    file.WriteColour(d.cloudSphereColor);
    file.WriteFloat(d.cloudSphereTransparency);
    file.WriteFloat(d.diffuse[kReflectCloud]);
    file.WriteFloat(d.ambient[kReflectCloud]);
    file.WriteFloat(d.specular[kReflectCloud]);
    file.WriteU16(uint16_t(d.phong[kReflectCloud]));
}

// Besides the sphere settings this restores the kReflectCloud entries of the reflectance arrays,
// the ones ReadShading does not touch. The two records can therefore be read in either order.
void ReadSurface(CQNCrystalFile& file, StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    s.overlaySurface = file.ReadBool() ? 1 : 0;
    d.cloudSphereType = file.ReadByte();
    d.cloudSphereRadFrac
        = RecordIO::ReadDrawingSize(file, kLineDisplayValue, "surface sphere radius fraction", kMaxRadiusFraction);
    d.cloudSameSphereColor = file.ReadBool() ? 1 : 0;
    d.cloudSphereColor = file.ReadColour();
    d.cloudSphereTransparency = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    d.diffuse[kReflectCloud] = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    d.ambient[kReflectCloud] = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    d.specular[kReflectCloud] = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    d.phong[kReflectCloud] = RecordIO::ReadI16(file);
}

// ---- UCEL, AXES ----

void WriteUnitCell(CQNCrystalFile& file, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    file.BeginRecord(kUCEL);
    // Five flags in a fixed order that ReadUnitCell repeats. Adding one in the middle would shift
    // the line width and colour that follow.
    for (const uint8_t flag :
        {d.showUnitCell, d.singleUnitCell, d.unitCellSolidLines, d.unitCellOverlapCorrection, d.showUnitCellLabels})
        file.WriteBool(flag != 0);
    file.WriteFloat(d.unitCellLineWidth);
    file.WriteColour(d.unitCellLineColor);
}

void ReadUnitCell(CQNCrystalFile& file, StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    for (uint8_t* flag : {&d.showUnitCell, &d.singleUnitCell, &d.unitCellSolidLines, &d.unitCellOverlapCorrection,
             &d.showUnitCellLabels})
        *flag = file.ReadBool() ? 1 : 0;
    d.unitCellLineWidth = RecordIO::ReadDrawingSize(file, kLineDisplayValue, "unit-cell line width", kMaxLineWidth);
    d.unitCellLineColor = file.ReadColour();
}

void WriteAxes(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kAXES);
    file.WriteBool(s.display.showAxes != 0);
    file.WriteByte(uint8_t(s.display.axialVectorChoice));
}

void ReadAxes(CQNCrystalFile& file, StructureRec& s)
{
    s.display.showAxes = file.ReadBool() ? 1 : 0;
    s.display.axialVectorChoice = file.ReadByte();
}

// ---- LABL, LABX ----

void WriteLabels(CQNCrystalFile& file, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    file.BeginRecord(kLABL);
    file.WriteByte(uint8_t(d.atomLabelType));
    file.WriteByte(uint8_t(d.atomLabelPos));
    file.WriteMacRomanPString(d.fontName);
    // The size is rounded to whole points and clamped so that the cast cannot overflow: 10.5 is
    // stored as 11, -3 as 0 and 70000 as 65535. WriteLabelsExtra stores the exact size.
    file.WriteU16(uint16_t(std::clamp(std::round(d.fontSize), 0.0f, 65535.0f)));
}

void ReadLabels(CQNCrystalFile& file, StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    d.atomLabelType = file.ReadByte();
    d.atomLabelPos = file.ReadByte();
    const QString fontName = RecordIO::ReadPString(file);
    // A name from a document written on Windows is used as it is. One from elsewhere goes through
    // the resolver, since the font it names may not exist here.
    d.fontName = file.WrittenOnWindows() ? fontName : ResolveForeignFontName(fontName);
    // A whole number of points. ReadLabelsExtra replaces it with the exact float, so LABX has to
    // be read after LABL: a 10.5 point font is 11 after this record and 10.5 after the next.
    d.fontSize = file.ReadU16();
}

void WriteLabelsExtra(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kLABX);
    file.WriteBool(s.display.atomLabelAutoPos != 0);
    file.WriteBool(s.display.atomLabelAutoScale != 0);
    file.WriteFloat(s.display.fontSize);
}

void ReadLabelsExtra(CQNCrystalFile& file, StructureRec& s)
{
    s.display.atomLabelAutoPos = file.ReadBool() ? 1 : 0;
    s.display.atomLabelAutoScale = file.ReadBool() ? 1 : 0;
    s.display.fontSize = RecordIO::ReadDrawingSize(file, kLineDisplayValue, "label font size", kMaxFontSize);
}

// ---- BACK, BAKG, BCOL, BPTH ----

void WriteBackground(CQNCrystalFile& file, const StructureRec& s)
{
    // Stores a plain background whatever the structure has: the back colour, black as the second
    // colour and gradient code 0. The gradient itself is kept in BAKG.
    file.BeginRecord(kBACK);
    file.WriteColour(s.display.backColor);
    file.WriteColour(QNGraphics::CColor(DisplaySettingsRec::kOpaqueBlack));
    file.WriteByte(0);
}

// With code 0 this switches the gradient off and sets its start colour to the back colour. A BAKG
// record must be read later than this one, or its gradient would be lost.
void ReadBackground(CQNCrystalFile& file, StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    d.backColor = file.ReadColour();
    d.backGradientColorStart = d.backColor;
    d.backGradientColorStop = file.ReadColour();
    // The byte is taken as signed, so 255 becomes -1. Codes other than 0 mean a gradient, and
    // negative ones are raised to 1 before the conversion: 255 is treated as style 1, while 5
    // stays 5.
    const int code = int8_t(file.ReadByte());
    if (code == 0) {
        d.useBackGradientFill = 0;
    } else {
        d.useBackGradientFill = 1;
        // Turns the single legacy code into the style, angle and scale that BAKG stores outright,
        // starting from the two colours just read.
        ConvertLegacyGradientStyle(std::max(code, 1), d.backGradientColorStart, d.backGradientColorStop,
            d.backGradientStyle, d.backGradientAngle, d.backGradientScale);
    }
    d.contrastColor = ContrastColorFor(d.backColor);
}

void WriteBackgroundGradient(CQNCrystalFile& file, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    file.BeginRecord(kBAKG);
    file.WriteColour(d.backGradientColorStart);
    file.WriteColour(d.backGradientColorStop);
    file.WriteBool(d.useBackGradientFill != 0);
    file.WriteU16(uint16_t(d.backGradientStyle));
    file.WriteFloat(d.backGradientAngle);
    file.WriteFloat(d.backGradientScale);
    // Four zero bytes close the record; ReadBackgroundGradient stops before them.
    file.WriteU32(0);
}

void ReadBackgroundGradient(CQNCrystalFile& file, StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    d.backGradientColorStart = file.ReadColour();
    d.backGradientColorStop = file.ReadColour();
    d.useBackGradientFill = file.ReadBool() ? 1 : 0;
    d.backGradientStyle = file.ReadU16();
    d.backGradientAngle = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    d.backGradientScale = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    // The record holds no back colour, so the contrast colour is worked out from the one the
    // structure already has.
    d.contrastColor = ContrastColorFor(d.backColor);
}

void WriteBackgroundColour(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kBCOL);
    file.WriteColour(s.display.backColor);
}

void ReadBackgroundColour(CQNCrystalFile& file, StructureRec& s)
{
    s.display.backColor = file.ReadColour();
}

void WriteBackgroundPicture(CQNCrystalFile& file, const StructureRec& s)
{
    QString portable;
    // The path is stored in a portable form, and ReadBackgroundPicture expands its folder tokens
    // again, so that the document can find the picture where those folders lie elsewhere.
    CUtils::MakePortablePath(s.display.backPictureKey, portable);
    file.BeginRecord(kBPTH);
    // The length counts UTF-16 units, not bytes: a path of 10 plain characters is stored as 10 and
    // takes 20 bytes. An empty key gives length 0, which the reader takes as no picture.
    file.WriteU32(uint32_t(portable.size()));
    file.WriteUTF16String(portable);
    file.WriteU16(uint16_t(s.display.backPicLayout));
}

// A loaded picture becomes the structure's, keyed by its path; without one the record's text is reported.
static void TakeBackgroundPicture(
    CQNCrystalFile& file, StructureRec& s, OwnedCacheObject picture, const QString& path, const QString& text)
{
    if (picture) {
        s.backPicture = std::move(picture);
        // The key changes together with the picture and not before, so a failed load leaves the
        // caller's key alone.
        s.display.backPictureKey = path;
    } else {
        // The record's own text is reported and not the path, which may be empty when a URL could
        // not be turned into one. The pointer from qUtf16Printable lives until the end of this
        // statement, so it must not be kept.
        file.Warn(kWarnBackgroundPicture, qUtf16Printable(text));
    }
}

// A picture that cannot be loaded leaves the key as it was, so that saving the document again keeps naming it.
void ReadBackgroundPicture(CQNCrystalFile& file, StructureRec& s)
{
    // Dropped before anything can return early, so the structure does not keep a picture that
    // belongs to an earlier record.
    s.backPicture.reset();
    QString text;
    // The length is read while the argument is evaluated, before the call itself, so the text
    // starts right after it.
    file.ReadUTF16String(file.ReadU32(), text);
    if (text.isEmpty())
        return;
    // Read before the path is expanded, so the layout is kept even when the picture cannot be
    // found. An empty text returns earlier and leaves the layout as it was.
    s.display.backPicLayout = file.ReadU16();
    QString path;
    if (!CUtils::ExpandFolderTokens(text, path))
        return;
    TakeBackgroundPicture(file, s, LoadBackgroundPicture(path), path, text);
}

void ReadBackgroundPictureUrl(CQNCrystalFile& file, StructureRec& s)
{
    s.backPicture.reset();
    // Unlike ReadBackgroundPicture, this clears the key at the start: a URL that yields no picture
    // leaves the structure without one, and saving again does not name it.
    s.display.backPictureKey.clear();
    QString text;
    file.ReadUTF16String(file.ReadU32(), text);
    if (text.isEmpty())
        return;
    s.display.backPicLayout = file.ReadU16();
    // Only a file URL names a picture we may load; anything else would mean fetching from elsewhere.
    CUrl url;
    QString path;
    // Stays null when the URL does not parse or names no file, and TakeBackgroundPicture then
    // gives the same warning as for a failed load.
    OwnedCacheObject picture;
    if (url.CrackUrl(text) && CUtils::URLToFilePath(url, path))
        picture = LoadBackgroundPicture(path);
    TakeBackgroundPicture(file, s, std::move(picture), path, text);
}

// Steps over a picture stored in the Mac form and warns that it was left out. The structure
// parameter has no name because nothing in it changes.
void ReadMacBackgroundPicture(CQNCrystalFile& file, StructureRec&)
{
    const uint32_t n = file.ReadU32();
    // The sum is made in 64 bits: with n at 4294967295 a 32-bit sum would wrap to 1 and pass the
    // check. The 2 covers the 16-bit value read after the skipped bytes.
    file.RequireAvailable(uint64_t(n) + 2);
    file.Seek(int64_t(n), CFile::current);
    file.ReadU16();
    file.Warn(kWarnMacBackgroundPicture);
}

// ---- ELPR, ELSR ----

void WriteEllipsoidProbability(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kELPR);
    file.WriteFloat(s.display.ellipsoidProbability);
}

void ReadEllipsoidProbability(CQNCrystalFile& file, StructureRec& s)
{
    s.display.ellipsoidProbability = RecordIO::ReadModelFloat(file, kLineDisplayValue);
}

void WriteEllipsoidSphereRadius(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kELSR);
    file.WriteFloat(s.display.ellipsoidSphereRadius);
}

void ReadEllipsoidSphereRadius(CQNCrystalFile& file, StructureRec& s)
{
    s.display.ellipsoidSphereRadius
        = RecordIO::ReadDrawingSize(file, kLineDisplayValue, "ellipsoid sphere radius", kMaxSphereRadius);
}

// ---- LATP ----

void WriteLatticePlane(CQNCrystalFile& file, const StructureRec& s)
{
    const LatticePlaneRec& plane = s.latticePlane;
    file.BeginRecord(kLATP);
    WriteFloats(file, s.planeFaceNormal, 3);
    WriteFloats(file, s.planePivot, 3);
    WriteFloats(file, plane.normalFract, 3);
    WriteFloats(file, plane.normalView, 3);
    file.WriteU16(uint16_t(int16_t(plane.storedValues[0])));
    file.WriteU16(uint16_t(int16_t(plane.storedValues[1])));
    // A negative count becomes 0 and one above 6 becomes 6. The loop runs on the clamped number,
    // so the count in the file agrees with the vertices that follow it.
    const int n = std::clamp(int(s.numPlaneVertices), 0, kMaxPlaneVertices);
    file.WriteU16(uint16_t(n));
    for (int i = 0; i < n; ++i) {
        const PlaneVertexRec& vertex = plane.vertices[i];
        // A vertex takes 28 bytes: six floats and two 16-bit pixel positions. A plane with four
        // corners thus has 112 bytes between its count and its colour.
        WriteFloats(file, vertex.fract, 3);
        WriteFloats(file, vertex.view, 3);
        file.WriteU16(uint16_t(int16_t(vertex.pixelX)));
        file.WriteU16(uint16_t(int16_t(vertex.pixelY)));
    }
    file.WriteColour(s.display.latticePlaneColor);
    file.WriteFloat(s.display.latticePlaneTransparency);
}

void ReadLatticePlane(CQNCrystalFile& file, StructureRec& s)
{
    LatticePlaneRec& plane = s.latticePlane;
    ReadFloats(file, s.planeFaceNormal, 3);
    ReadFloats(file, s.planePivot, 3);
    ReadFloats(file, plane.normalFract, 3);
    ReadFloats(file, plane.normalView, 3);
    plane.storedValues[0] = RecordIO::ReadI16(file);
    plane.storedValues[1] = RecordIO::ReadI16(file);
    const uint16_t n = file.ReadU16();
    // Checked before the loop uses it as an index. The count is unsigned here, so a stored -1
    // arrives as 65535 and is refused too.
    if (n > kMaxPlaneVertices)
        RecordIO::ThrowInvalid(kLinePlaneVertices);
    s.numPlaneVertices = int16_t(n);
    for (int i = 0; i < n; ++i) {
        PlaneVertexRec& vertex = plane.vertices[i];
        ReadFloats(file, vertex.fract, 3);
        ReadFloats(file, vertex.view, 3);
        vertex.pixelX = RecordIO::ReadI16(file);
        vertex.pixelY = RecordIO::ReadI16(file);
    }
    s.display.latticePlaneColor = file.ReadColour();
    s.display.latticePlaneTransparency = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    // The record has no flag for this: its presence in the document is what makes the plane
    // visible.
    s.showLatticePlane = 1;
}

// ---- GRID, STER ----

void WriteGrid(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kGRID);
    file.WriteBool(s.display.showGrid != 0);
    file.WriteByte(uint8_t(s.display.rulerUnits));
    // Six zero bytes fill up the record. ReadGrid returns after the ruler units and leaves them
    // unread.
    const uint8_t zeros[6] = {};
    file.WriteBytes(sizeof zeros, zeros);
}

void ReadGrid(CQNCrystalFile& file, StructureRec& s)
{
    s.display.showGrid = file.ReadBool() ? 1 : 0;
    s.display.rulerUnits = file.ReadByte();
}

void WriteStereo(CQNCrystalFile& file, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    file.BeginRecord(kSTER);
    // Code 1 stands for stereo switched off, so a structure with mode 2 stores 2 while stereo is
    // on and 1 while it is off; the mode itself is not saved in the second case.
    file.WriteByte(d.stereoEnabled ? uint8_t(d.stereoMode) : uint8_t(1));
    file.WriteFloat(d.stereoSeparation);
    file.WriteFloat(d.stereoStandout);
}

void ReadStereo(CQNCrystalFile& file, StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    const uint8_t code = file.ReadByte();
    d.stereoSeparation = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    d.stereoStandout = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    // Codes 0, 2 and 3 switch stereo on and become the mode. Code 1 switches it off and leaves the
    // mode as it was, and codes from 4 up do the same.
    if (code < 4) {
        d.stereoEnabled = code != 1 ? 1 : 0;
        if (d.stereoEnabled)
            d.stereoMode = code;
    } else {
        d.stereoEnabled = 0;
    }
    // A document stored with the side-by-side pair holds its annotations laid out for it.
    s.annotationsSideBySide = ShowsSideBySideStereo(d) ? 1 : 0;
}

// ---- SCAL, SCA8, VIEW ----

void WriteScale(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kSCAL);
    file.WriteFloat(s.maxDim);
    file.WriteU32(0);
    WriteFloats(file, s.plotCentre, 3);
}

void ReadScale(CQNCrystalFile& file, StructureRec& s)
{
    // An extent of 0.4, or a negative one, is raised to 1 by the test below; 12.5 is kept.
    s.maxDim = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    // Below 1 the extent is unusable for scaling.
    if (!(s.maxDim >= 1))
        s.maxDim = 1;
    file.ReadU32();
    for (float& v : s.plotCentre)
        v = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    // Zero means that no scale is known, and RebuildReadStructure then scales the structure
    // automatically. ReadViewSize supplies a stored scale, so SCA8 has to be read after SCAL or
    // its value is wiped here.
    s.plotScale = 0;
}

void WriteViewSize(CQNCrystalFile& file, const StructureRec& s)
{
    // Without a size, or with a width or height that is not positive, no record is written. Such a
    // document comes back with scale 0 and is scaled to fit.
    const auto size = file.ViewSizeForWriting(s);
    if (!size || !(float(size->first) > kViewSizeEpsilon) || !(float(size->second) > kViewSizeEpsilon))
        return;
    file.BeginRecord(kSCA8);
    file.WriteU32(uint32_t(size->first));
    file.WriteU32(uint32_t(size->second));
    file.WriteFloat(s.plotScale);
}

// Width, height and scale work as a set: RebuildReadStructure rescales to the stored view if none
// of the three is 0, and otherwise falls back to automatic scaling.
void ReadViewSize(CQNCrystalFile& file, StructureRec& s)
{
    s.viewWidth = RecordIO::ReadI32(file);
    s.viewHeight = RecordIO::ReadI32(file);
    s.plotScale = RecordIO::ReadModelFloat(file, kLineDisplayValue);
}

void WriteView(CQNCrystalFile& file, const StructureRec& s)
{
    file.BeginRecord(kVIEW);
    WriteFloats(file, s.viewDirection, 3);
    WriteFloats(file, s.orientation, 9);
}

void ReadView(CQNCrystalFile& file, StructureRec& s)
{
    // Held apart from the structure because it is needed only when the orientation turns out to be
    // unusable; otherwise the direction is derived from the matrix, and the two cannot disagree.
    float direction[3];
    ReadFloats(file, direction, 3);
    for (float& v : s.orientation)
        v = RecordIO::ReadModelFloat(file, kLineDisplayValue);
    // An orientation that was never set (all zero) or is degenerate has no inverse to speak of: the stored
    // direction is kept with it.
    if (!RecordIO::IsOrientationUsable(s.orientation)) {
        // RebuildReadStructure later builds the orientation from this direction, so it has to be
        // kept here.
        std::copy_n(direction, 3, s.viewDirection);
        return;
    }
    Matrix3x3 orientation;
    std::copy_n(s.orientation, 9, orientation.m);
    // The view direction is the third column of the inverse with its sign turned. For an identity
    // orientation that gives (0, 0, -1).
    const Matrix3x3 inverse = Invert3x3OrIdentity(orientation);
    for (int r = 0; r < 3; ++r)
        s.viewDirection[r] = -inverse(r, 2);
}

// ---- PRVW ----

void WritePreview(CQNCrystalFile& file, const StructureRec& s)
{
    // An empty picture writes no record at all, so a document without a preview does not list the
    // tag in its map.
    const DocumentPreview preview = PreviewForWriting(file, s);
    if (preview.jpeg.isEmpty())
        return;
    file.BeginRecord(kPRVW);
    // Written big-endian so that the letters J, P, E, G stand in the file in reading order, ahead
    // of the size fields.
    file.WriteU32BigEndian(FourCC("JPEG"));
    file.WriteU32(preview.width);
    file.WriteU32(preview.height);
    // The byte count comes before the data, so a reader knows the picture's length without relying
    // on where the record ends.
    file.WriteU32(uint32_t(preview.jpeg.size()));
    file.WriteBytes(uint32_t(preview.jpeg.size()), preview.jpeg.constData());
}

} // namespace NativeRecords
