/*
 * Turns a structure and a few facts about its window into a plain-text report, one section after
 * another. The entry function at the end wraps the output device in a small writer and passes it
 * to one function per section; these format printf-style lines and hand them on as UTF-8. The
 * tables walk the structure's arrays by index, and those indices tie them together: an atom names
 * its site by index, and the site supplies its label and element. The sections share no state but
 * the writer and the structure they read, so their order fixes the layout and nothing else.
 */
#include "app/diagnostics_report.h"

#include "core/format_string.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace {

// An object known by address, for the report's hexadecimal columns (0 for none). The columns print eight digits at
// least and every digit the address has: cut to the 32 bits the columns were laid out for, a 64-bit address would
// print a value that is not the object's address, and two objects could show the same one.
unsigned long long Address(const void* object)
{
    // Going through quintptr keeps the full pointer width, and the widening gives the one type
    // that the %llx columns expect on 32-bit and 64-bit builds alike.
    return static_cast<unsigned long long>(reinterpret_cast<quintptr>(object));
}

// Puts the text on the device for the section functions. It keeps no text of its own, so whatever
// has been handed to it is already with the device when a call returns.
class CReportWriter {
public:
    CReportWriter(QIODevice& out)
        : out_(out)
    {
    }

    // The format and its arguments must agree in number and type, as with printf. Text arguments
    // are UTF-16 pointers made by qUtf16Printable; the temporary strings behind them live until
    // the end of the calling statement, which is long enough because the formatting is done before
    // Line returns.
    template <typename... Args> void Line(const QString& format, Args... args) { Text(FormatString(format, args...)); }
    // Converting here, in one place, lets the formats contain characters such as Å, ° and ±, which
    // take two bytes each in UTF-8. Column widths therefore count characters and not bytes.
    void Text(const QString& text) { out_.write(text.toUtf8()); }
    // The width is given by hand at each call, so a table whose columns change needs new numbers
    // here too. The vectors table, for example, has a heading of 66 characters and rules of 66.
    void Rule(int width) { Text(QString(width, u'-') + u'\n'); }
    // A table row is on disk before the next one is written.
    void EndRow()
    {
        // Only a file device has a flush to call; for another device, such as a memory buffer, the
        // cast gives null and nothing is done. Flushing by row means that if the program dies on a
        // damaged entry, the rows before it are already in the file and show how far the report
        // came.
        if (auto* file = qobject_cast<QFileDevice*>(&out_))
            file->flush();
    }

private:
    // Borrowed, not owned: the device must outlive the writer.
    QIODevice& out_;
};

// A stored element code as its one or two letters.
QString ElementText(QNTypes::CQNElement element)
{
    // The first letter is in the high byte and the second in the low byte. 0x4665 gives "Fe";
    // 0x4320 gives "C", because a space as second letter is dropped, as a zero is. With a zero
    // high byte the result is empty, whatever the low byte holds.
    const uint16_t code = element.Code();
    QString text;
    if (const char16_t first = code >> 8; first != 0) {
        text.append(QChar(first));
        if (const char16_t second = code & 0xFF; second != 0 && second != u' ')
            text.append(QChar(second));
    }
    return text;
}

// Widens a float to the double that a %f conversion reads. The value does not change; the short
// name keeps the long argument lists below readable.
double F(float value)
{
    return static_cast<double>(value);
}

// The format must hold four integer conversions, filled in the order alpha, red, green, blue. The
// caller chooses their width, since the settings sections and the tables space their colours
// differently.
QString ColourText(QNGraphics::CColor colour, const char* format)
{
    return FormatString(QString::fromLatin1(format), colour.GetA(), colour.GetR(), colour.GetG(), colour.GetB());
}

// The form used in table cells. It is 17 characters wide for components from 0 to 255, so the
// columns stay aligned: opaque red reads {255,255,  0,  0}.
QString Colour(QNGraphics::CColor colour)
{
    return ColourText(colour, "{%3d,%3d,%3d,%3d}");
}

// Mixes two sources: what the window and program report about themselves comes from `facts`, and
// the display switches come from the structure. Flags are cast to int so that they match %d and
// print as 0 or 1.
void WriteStatus(CReportWriter& w, const DiagnosticsFacts& facts, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    w.Line(QStringLiteral("Diagnostic output for %s\n"), qUtf16Printable(facts.windowText));
    w.Text(QStringLiteral("\n\nSTATUS FLAGS\n\n"));
    w.Line(QStringLiteral("Program version    = %s\n"), qUtf16Printable(facts.versionText));
    w.Line(QStringLiteral("Depth Fading       = %d\n"), int(d.useDepthCueing));
    w.Line(QStringLiteral("Is Molecule        = %d\n"), int(s.isMolecule));
    w.Line(QStringLiteral("Open Same Window   = %d\n"), int(facts.directOpen));
    w.Line(QStringLiteral("Plot Method        = %d\n"), facts.plotMethod);
    w.Line(QStringLiteral("Previewing         = %d\n"), int(facts.previewing));
    w.Line(QStringLiteral("Printing           = %d\n"), int(facts.printing));
    w.Line(QStringLiteral("Recording Video    = %d\n"), int(facts.recordingMovie));
    w.Line(QStringLiteral("Request Fast Rotn  = %d\n"), int(facts.fastRotationRequested));
    w.Line(QStringLiteral("Show Axes          = %d\n"), int(d.showAxes));
    w.Line(QStringLiteral("Show Unit Cell     = %d\n"), int(d.showUnitCell));
    w.Line(QStringLiteral("Silent Running     = %d\n"), int(facts.consoleMode));
    w.Line(QStringLiteral("Stereo Separation  = %f\n"), F(d.stereoSeparation));
    w.Line(QStringLiteral("Stereo Enabled     = %d\n"), int(d.stereoEnabled));
    w.Line(QStringLiteral("Stereo Mode        = %d\n"), d.stereoMode);
    w.Line(QStringLiteral("Track User Action  = %d\n"), int(facts.trackingUserAction));
    w.Line(QStringLiteral("Use Fast Rotn      = %d\n"), int(facts.fastRotationInUse));
    w.Line(QStringLiteral("Use Perspective    = %d\n"), int(d.usePerspective));
    w.Line(QStringLiteral("View Distance      = %f\n"), F(d.viewDistance));
    w.Line(QStringLiteral("Plot Resolution    = %d\n"), facts.plotResolution);
    w.Line(QStringLiteral("Screen Resolution  = %d\n"), facts.screenResolution);
}

// Prints nine values stored row by row, so row 2 is m[6] to m[8]. The heading stands before the
// first row and blanks of the same length before the other two, which keeps the columns under each
// other. The heading becomes part of the format string and so must not contain a percent sign.
void WriteMatrix(CReportWriter& w, const QString& heading, const float m[9])
{
    const QString indent(heading.size(), u' ');
    for (int row = 0; row < 3; ++row)
        w.Line((row == 0 ? heading : indent) + QStringLiteral("%10.4f%10.4f%10.4f\n"), F(m[3 * row]), F(m[3 * row + 1]),
            F(m[3 * row + 2]));
}

void WriteStructureSettings(CReportWriter& w, const StructureRec& s)
{
    w.Text(QStringLiteral("\n\nSTRUCTURE SETTINGS\n\n"));
    w.Line(QStringLiteral("Origin shift       = (%8.4f, %8.4f, %8.4f)\n"), F(s.originShift[0]), F(s.originShift[1]),
        F(s.originShift[2]));
    // The limits are stored in pairs, lower before upper: x in entries 0 and 1, y in 2 and 3, z in
    // 4 and 5.
    w.Line(QStringLiteral("\nRange:\n       %8.4f < x < %8.4f\n       %8.4f < y < %8.4f\n       %8.4f < z < %8.4f\n"),
        F(s.range[0]), F(s.range[1]), F(s.range[2]), F(s.range[3]), F(s.range[4]), F(s.range[5]));
    w.Text(QStringLiteral("\nUnit cell parameters:\n"));
    w.Line(QStringLiteral("    a = %8.4fÅ;    b = %8.4fÅ;     c = %8.4fÅ;\n"), F(s.a), F(s.b), F(s.c));
    w.Line(QStringLiteral("alpha = %8.3f°; beta = %8.3f°; gamma = %8.3f°\n"), F(s.alpha), F(s.beta), F(s.gamma));
    w.Text(QStringLiteral("\n"));
    WriteMatrix(w, QStringLiteral("Metric Tensor: "), s.metricTensor);
    w.Text(QStringLiteral("\n"));
    w.Line(QStringLiteral("View direction     = [%8.4f%8.4f%8.4f]\n"), F(s.viewDirection[0]), F(s.viewDirection[1]),
        F(s.viewDirection[2]));
    WriteMatrix(w, QStringLiteral("Orientation matrix = "), s.orientation);
    w.Text(QStringLiteral("\n"));
    w.Line(QStringLiteral("numAtomsInCell     = %ld\n"), s.numAtomsInCell);
    w.Line(QStringLiteral("numCells X/Y/Z     = %ld %ld %ld\n"), s.numCells[0], s.numCells[1], s.numCells[2]);
    w.Line(QStringLiteral("num cell points    = %ld\n"), s.numCellPoints);
    w.Line(QStringLiteral("num atoms total    = %ld\n"), s.numAtoms);
    // The size of the atom record in memory, as this build lays it out: the 96 bytes of the 32-bit build it was
    // first reported from would state a wrong size here, where pointers and alignment make the record larger.
    w.Line(QStringLiteral("bytes per atom     = %ld\n"), static_cast<int32_t>(sizeof(AtomRec)));
    // The count is reported as 0 when there is no sort list, so a number kept from an earlier list
    // does not appear as if its items existed.
    w.Line(QStringLiteral("num z-sort objects = %ld\n"), s.zSortItems ? s.numZSortItems : 0);
    w.Text(QStringLiteral("\n"));
    // The colour is already formatted, so the pieces are joined and written as plain text instead
    // of going through a format a second time.
    w.Text(QStringLiteral("background colour  = ") + ColourText(s.display.backColor, "{%5d, %5d, %5d, %5d}") + u'\n');
    w.Line(QStringLiteral("maxDim             = %f\n"), F(s.maxDim));
    w.Line(QStringLiteral("plotScale          = %f\n"), F(s.plotScale));
    w.Line(QStringLiteral("plot centre        = (%8.4f, %8.4f, %8.4f)\n"), F(s.plotCentre[0]), F(s.plotCentre[1]),
        F(s.plotCentre[2]));
}

void WriteRenderingSettings(CReportWriter& w, const DiagnosticsFacts& facts, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    w.Text(QStringLiteral("\n\nRENDERING SETTINGS\n\n"));
    w.Line(
        QStringLiteral("light direction    = [%8.4f%8.4f%8.4f]\n"), F(d.lightDn[0]), F(d.lightDn[1]), F(d.lightDn[2]));
    w.Line(QStringLiteral("Intensity          = %4.2f (ambient) + %4.2f (point source)\n"), F(d.intAmbient),
        F(d.intPtSource));
    w.Text(QStringLiteral("\nDepth Cueing\n"));
    w.Rule(29);
    w.Text(QStringLiteral("              Upper    Lower \n"));
    w.Rule(29);
    const DepthCueRec& cue = d.depthCue;
    w.Line(QStringLiteral("Min Opacity:  %5.3f    %5.3f\n"), F(cue.depthOpacityUpper), F(cue.depthOpacityLower));
    w.Line(QStringLiteral("z (base):     %5.3f    %5.3f\n"), F(cue.depthBaseUpper), F(cue.depthBaseLower));
    w.Line(QStringLiteral("z (plateau):  %5.3f    %5.3f\n"), F(cue.depthPlateauUpper), F(cue.depthPlateauLower));
    w.Rule(29);
    w.Text(QStringLiteral("\n"));
    w.Line(QStringLiteral("Offscreen          = 0x%p\n"), facts.imageBuffer);
    const auto& b = facts.offBounds;
    w.Line(QStringLiteral("OffBounds          = {%d, %d, %d, %d}\n"), b[0], b[1], b[2], b[3]);
    const auto& r = facts.imageRect;
    w.Line(QStringLiteral("Image Rect         = {%d, %d, %d, %d}\n"), r[0], r[1], r[2], r[3]);
    w.Text(QStringLiteral("\nReflectance\n"));
    w.Rule(32);
    w.Text(QStringLiteral("         kD      kA     kS     N\n"));
    w.Rule(32);
    // Row k of the names labels entry k of the diffuse, ambient, specular and phong arrays, so the
    // names must stay in the order of those arrays. They are joined into the format below and must
    // not contain a percent sign.
    const char* names[kReflectKinds] = {"Atom:  ", "Bond:  ", "Poly:  ", "Cloud: "};
    for (int k = 0; k < kReflectKinds; ++k)
        w.Line(QString::fromLatin1(names[k]) + QStringLiteral(" %4.2f   %4.2f   %4.2f  %4d\n"), F(d.diffuse[k]),
            F(d.ambient[k]), F(d.specular[k]), int(d.phong[k]));
    w.Rule(32);
}

void WriteModelSettings(CReportWriter& w, const StructureRec& s)
{
    const DisplaySettingsRec& d = s.display;
    w.Text(QStringLiteral("\n\nMODEL SETTINGS\n\n"));
    w.Line(QStringLiteral("model                    = %d\n"), s.model);
    w.Line(QStringLiteral("minBSSphereRadius        = %f\n"), F(d.minBSSphereRadius));
    w.Line(QStringLiteral("bsSphereRadFrac          = %f\n"), F(d.bsSphereRadFrac));
    w.Line(QStringLiteral("overlay surface          = %d\n"), int(s.overlaySurface));
    w.Text(QStringLiteral("\n"));
    w.Line(QStringLiteral("cloudSphereRadFrac       = %f\n"), F(d.cloudSphereRadFrac));
    w.Line(QStringLiteral("cloudSameSphereColor     = %d\n"), int(d.cloudSameSphereColor));
    w.Text(QStringLiteral("cloudSphereColor         = ") + ColourText(d.cloudSphereColor, "{%d, %d, %d, %d}") + u'\n');
    w.Line(QStringLiteral("cloudSphereTransparency  = %4.2f\n"), F(d.cloudSphereTransparency));
    w.Line(QStringLiteral("cloudSphereType          = %d\n"), d.cloudSphereType);
    w.Text(QStringLiteral("\n"));
    w.Line(QStringLiteral("atomLabelType            = %d\n"), d.atomLabelType);
    w.Line(QStringLiteral("atomLabelPos             = %d\n"), d.atomLabelPos);
}

void WriteSymmetry(CReportWriter& w, const StructureRec& s)
{
    // Reading the operators fills the group's list: a copy keeps the structure as it is.
    CSpacegroup group = s.spacegroup;
    // The operators have to be read before the title is written, since the title states how many
    // there are. Their rows are numbered from 1, unlike the rows of the other tables, whose
    // numbers serve as array indices.
    std::vector<CSymOp> operators;
    group.GetOperators(operators);
    w.Line(QStringLiteral("\n\nSYMMETRY (total of %d GEPs)\n\n"), static_cast<int>(operators.size()));
    for (size_t i = 0; i < operators.size(); ++i)
        w.Line(QStringLiteral("%ld. %s\n"), static_cast<int32_t>(i + 1), qUtf16Printable(operators[i].GetText()));
    w.Line(QStringLiteral("Lattice type:      %c\n"), int(group.GetLatticeLetter()));
    // Asks for the symbol in the form the group itself is set to, so the report shows that setting
    // instead of imposing one.
    w.Line(QStringLiteral("Spacegroup symbol: %s\n"), qUtf16Printable(group.GetSymbol(group.GetSymbolForm())));
}

QString Label(const CSiteLabel& label)
{
    return label.GetText();
}

// The title is written even without a site array; the table is then left out altogether. The row
// number is the site's index, the same value that an atom stores as its site, so an atom can be
// traced back to its row here.
void WriteSites(CReportWriter& w, const StructureRec& s)
{
    w.Line(QStringLiteral("\n\nASYMMETRIC UNIT (ntyp = %ld; numElements = %ld)\n\n"), s.numSites, CountElements(&s));
    if (!s.sites)
        return;
    w.Rule(167);
    w.Text(
        QStringLiteral("    #  |  label | site occupancy                | sphere | styles |               fractional "
                       "coordinates               |  vis | CN | pstyl|   pos |  last | numInCell  \n"));
    w.Rule(167);
    for (int i = 0; i < s.numSites; ++i) {
        const SiteRec& site = s.sites[i];
        QString occupancy;
        // A site has three places for elements, and one with an occupancy of 0 or less counts as
        // empty. A filled place with a two-letter element takes 10 characters, for example "Fe
        // 0.500  ", and an empty one 10 blanks, so three of them fill the 30 characters of the
        // column.
        for (int k = 0; k < 3; ++k)
            occupancy += site.occupancies[k] > 0 ? FormatString(QStringLiteral("%.2s %5.3f  "),
                             qUtf16Printable(ElementText(site.elements[k])), F(site.occupancies[k]))
                                                 : QString(10, u' ');
        w.Line(QStringLiteral(
                   " %5ld | %-6s | %-30s| %6ld | %3d%3d | %8.4f±%7.4f %8.4f±%7.4f %8.4f±%7.4f |   %d  | %2ld |  "
                   "%2d  | %5ld | %5ld | %5ld\n"),
            i, qUtf16Printable(Label(site.label)), qUtf16Printable(occupancy), site.sphere, site.atomStyle,
            site.ellipsoidStyle, F(site.fract[0]), F(site.fractSU[0]), F(site.fract[1]), F(site.fractSU[1]),
            F(site.fract[2]), F(site.fractSU[2]), int(site.visible), site.CN, site.pstyl, site.firstAtom, site.lastAtom,
            site.numInCell);
        w.EndRow();
    }
    w.Rule(167);
    // The ellipsoid table follows only if the structure has displacement parameters; otherwise the
    // section ends with the site table.
    if (!s.hasADP)
        return;
    w.Text(QStringLiteral("\nThermal Ellipsoid Parameters\n"));
    w.Rule(114);
    w.Text(
        QStringLiteral("    #  | label  | type |   U11      U12      U13      U21      U22      U23      U31      U32  "
                       "    U33      Uiso  \n"));
    w.Rule(114);
    for (int i = 0; i < s.numSites; ++i) {
        const SiteRec& site = s.sites[i];
        QString row
            = FormatString(QStringLiteral(" %5ld | %-6s | %4d |"), i, qUtf16Printable(Label(site.label)), site.adpType);
        // The row is built up piece by piece and written in one go, so a flush does not leave half
        // a row behind. The values of U appear in stored order, which has to match the heading's
        // U11 to U33.
        for (float u : site.U)
            row += FormatString(QStringLiteral(" %8.4f"), F(u));
        row += FormatString(QStringLiteral(" %8.3f\n"), F(site.Uiso));
        w.Text(row);
        w.EndRow();
    }
    w.Rule(114);
}

// The rectangle is stored as left, top, width and height, while the tables show left, top, right
// and bottom. {10, 20, 30, 40} therefore prints as 10, 20, 40, 60.
QString Box(const int32_t rect[4])
{
    return FormatString(QStringLiteral("%4d %4d %4d %4d"), rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]);
}

void WriteSpheres(CReportWriter& w, const StructureRec& s)
{
    // Without an array the count is taken as 0, so the title agrees with the empty table below it
    // and the loop reads nothing.
    const int count = s.spheres ? s.numSpheres : 0;
    w.Line(QStringLiteral("\n\nATOM SPHERES (total of %ld)\n\n"), count);
    w.Rule(143);
    w.Text(
        QStringLiteral("    #  | el |  rad | style |    ARGB colour    |     rect (LTRB)     |  atomRgn   |   offAtom  "
                       "|     Cloud LTRB      |  cloudRgn  |  offCloud  \n"));
    w.Rule(143);
    for (int i = 0; i < count; ++i) {
        const AtomSphereRec& sphere = s.spheres[i];
        // The four hexadecimal columns show where the atom's and the cloud's region and image are
        // held. A null one prints as eight zeros, which tells a sprite that has not been made from
        // one that has.
        w.Line(QStringLiteral(
                   " %5ld | %.2s | %4.2f | %5d | %s | %s | 0x%08.8llx | 0x%08.8llx | %s | 0x%08.8llx | 0x%08.8llx\n"),
            i, qUtf16Printable(ElementText(sphere.element)), F(sphere.radius), sphere.style,
            qUtf16Printable(Colour(sphere.color)), qUtf16Printable(Box(sphere.atomRect)), Address(sphere.atomRgn.get()),
            Address(sphere.offAtom.get()), qUtf16Printable(Box(sphere.cloudRect)), Address(sphere.cloudRgn.get()),
            Address(sphere.offCloud.get()));
        w.EndRow();
    }
    w.Rule(149);
}

void WriteBondSpecs(CReportWriter& w, const StructureRec& s)
{
    w.Line(QStringLiteral("\n\nBOND SPECIFICATIONS (total of %ld)\n\n"), s.numBondSpecs);
    w.Rule(98);
    w.Text(
        QStringLiteral(" Num |  From   |   To    |    Bmin    |    Bmax    |styl|   ARGB colour 1   |   ARGB colour 2  "
                       "   \n"));
    w.Rule(98);
    // The title gives the stored number as it is, but the rows are limited to the capacity of the
    // array. A negative number gives no rows, and one above kMaxBondSpecs stops at the last entry
    // instead of reading past it.
    const int count = std::clamp(s.numBondSpecs, 0, StructureValuesRec::kMaxBondSpecs);
    for (int i = 0; i < count; ++i) {
        const BondSpecRec& spec = s.bondSpecs[i];
        w.Line(QStringLiteral("%4ld | %.2s      | %.2s      | %8.4f   | %8.4f   | %2d | %s | %s\n"), i,
            qUtf16Printable(ElementText(spec.elementFrom)), qUtf16Printable(ElementText(spec.elementTo)), F(spec.Bmin),
            F(spec.Bmax), spec.style, qUtf16Printable(Colour(spec.color1)), qUtf16Printable(Colour(spec.color2)));
        w.EndRow();
    }
    w.Rule(98);
}

// Unlike the bond specifications above, which go by pairs of elements and a range of lengths,
// these entries name two single atoms by their stored numbers. The numbers are printed without
// being looked up, so one that matches no atom does no harm here.
void WriteCustomBonds(CReportWriter& w, const StructureRec& s)
{
    const int count = s.customBonds ? s.numCustomBonds : 0;
    w.Line(QStringLiteral("\n\nCUSTOM BOND SPECIFICATIONS (total of %ld)\n\n"), count);
    w.Rule(70);
    w.Text(QStringLiteral(" Num |  From   |   To    |styl|   ARGB colour 1   |   ARGB colour 2   \n"));
    w.Rule(70);
    for (int i = 0; i < count; ++i) {
        const CustomBondRec& bond = s.customBonds[i];
        w.Line(QStringLiteral("%4ld |%8ld |%8ld | %2d | %s | %s\n"), i, bond.atomFrom, bond.atomTo, bond.style,
            qUtf16Printable(Colour(bond.color1)), qUtf16Printable(Colour(bond.color2)));
        w.EndRow();
    }
    w.Rule(70);
}

// The site of an atom, or null when its index is out of range.
const SiteRec* SiteOf(const StructureRec& s, const AtomRec& atom)
{
    // The index is checked against both ends, so with 5 sites 0 to 4 are accepted and -1 or 5
    // gives null. The pointer leads into the structure's own array and is good only as long as
    // that array stays in place.
    return s.sites && atom.site >= 0 && atom.site < s.numSites ? &s.sites[atom.site] : nullptr;
}

// An atom without a valid site gets an empty label; its row is still printed, with blanks in the
// label column.
QString SiteLabelOf(const StructureRec& s, const AtomRec& atom)
{
    const SiteRec* site = SiteOf(s, atom);
    return site ? Label(site->label) : QString();
}

// Writes up to three tables from the one atom array: the atoms, their ellipsoid axes and their
// polyhedra. The first column is the atom's array index in all three, so rows of different tables
// can be matched by it.
void WriteAtoms(CReportWriter& w, const StructureRec& s)
{
    const int count = s.atoms ? s.numAtoms : 0;
    // Counted in a pass of its own because the title, which comes before the rows, states the
    // number.
    int selected = 0;
    for (int i = 0; i < count; ++i)
        selected += s.atoms[i].selected ? 1 : 0;
    w.Line(QStringLiteral("\n\nATOMS (total of %ld - of which %ld selected)\n\n"), count, selected);
    w.Rule(159);
    w.Text(QStringLiteral("  anum | el |spher| label  |vis?|sel?|lbl?|  polyPtr   |  fractional coordinates  |     "
                          "orthogonal coordinates    |     pixel coords | no. bonds | bonds list  \n"));
    w.Rule(159);
    // Without atoms the ellipsoid and polyhedron tables have nothing to show either, so the whole
    // section ends here.
    if (!s.atoms)
        return;
    for (int i = 0; i < count; ++i) {
        const AtomRec& atom = s.atoms[i];
        const SiteRec* site = SiteOf(s, atom);
        // The element shown is the first one of the atom's site, even where several share it; the
        // site table lists them all. Its site may be null, in which case element and label stay
        // blank.
        QString row = FormatString(QStringLiteral(" %5ld | %.2s | %3ld | %-6s | %2d |  %1d |   %1d | 0x%08.8llx | "
                                                  "%8.4f%8.4f%8.4f | %9.4f %9.4f %9.4f | %8d%8d |  %8ld | "),
            i, qUtf16Printable(site ? ElementText(site->elements[0]) : QString()), atom.sphere,
            qUtf16Printable(SiteLabelOf(s, atom)), int(atom.visible), int(atom.selected), int(atom.labelShown),
            Address(atom.polyPtr), F(atom.fract[0]), F(atom.fract[1]), F(atom.fract[2]), F(atom.view[0]),
            F(atom.view[1]), F(atom.view[2]), atom.pixelX, atom.pixelY, atom.numBonds);
        // The list is tested along with the count, so an atom that has a number of bonds but no
        // list shows the number and no entries. Rows differ in length because each bond adds 8
        // characters.
        for (int b = 0; atom.bonds && b < atom.numBonds; ++b)
            row += FormatString(QStringLiteral("%8ld"), atom.bonds[b]);
        w.Text(row + u'\n');
        w.EndRow();
    }
    w.Rule(159);

    if (s.hasADP) {
        w.Text(QStringLiteral("\nThermal Ellipsoid Parameters\n"));
        w.Rule(106);
        w.Text(
            QStringLiteral("    #  | label  |    x11       x12       x13       x21       x22       x23       x31       "
                           "x32       x33  \n"));
        w.Rule(106);
        for (int i = 0; i < count; ++i) {
            const AtomRec& atom = s.atoms[i];
            // Hidden atoms are left out, but the others keep their index: if atom 1 of three is
            // hidden, the rows are numbered 0 and 2.
            if (!atom.visible)
                continue;
            QString row = FormatString(QStringLiteral(" %5ld | %-6s |"), i, qUtf16Printable(SiteLabelOf(s, atom)));
            for (float x : atom.ellipsoidAxes)
                row += FormatString(QStringLiteral(" %9.4f"), F(x));
            w.Text(row + QStringLiteral(" \n"));
            w.EndRow();
        }
        w.Rule(106);
    }

    // This table does not depend on the displacement parameters and is written with or without
    // them. An atom takes part when it has a polyhedron attached, which is the one whose address
    // stands in its polyPtr column above.
    w.Text(QStringLiteral("\n\nPOLYHEDRA (within range)\n\n"));
    w.Rule(100);
    w.Text(QStringLiteral("  anum |  site  |styl| nVert | nFaces | vertices\n"));
    w.Rule(100);
    for (int i = 0; i < count; ++i) {
        const PolyhedronRec* polyhedron = s.atoms[i].polyPtr;
        if (!polyhedron)
            continue;
        QString row = FormatString(QStringLiteral(" %5ld | %-6s | %2d | %5ld | %6ld | "), i,
            qUtf16Printable(SiteLabelOf(s, s.atoms[i])), polyhedron->style, polyhedron->nVert, polyhedron->nFaces);
        for (int f = 0; f < polyhedron->nFaces; ++f) {
            const PolyFaceRec& face = polyhedron->Faces()[f];
            // The vertices of one face are printed together and followed by three blanks, which
            // separate the faces. A face without a vertex list adds only the blanks, so it still
            // keeps its place in the row.
            for (int v = 0; face.vertices && v < face.numVertices; ++v)
                row += FormatString(QStringLiteral("%6ld"), face.vertices[v]);
            row += QStringLiteral("   ");
        }
        w.Text(row + u'\n');
        w.EndRow();
    }
    w.Rule(100);
}

void WriteVectors(CReportWriter& w, const StructureRec& s)
{
    // The first column of this table is the number of the atom that the vector belongs to, not the
    // row's own index, so the same number can appear in more than one row.
    const int count = s.vectors ? s.numVectors : 0;
    w.Line(QStringLiteral("\n\nVECTORS (total of %ld)\n\n"), count);
    w.Rule(66);
    w.Text(QStringLiteral("  anum |           [UVW]            |styl|sel?|   ARGB colour 1   \n"));
    w.Rule(66);
    for (int i = 0; i < count; ++i) {
        const VectorRec& vector = s.vectors[i];
        w.Line(QStringLiteral("%6ld | %8.3f %8.3f %8.3f | %2d | %2d | %s\n"), vector.atom, F(vector.UVW[0]),
            F(vector.UVW[1]), F(vector.UVW[2]), vector.style, int(vector.selected),
            qUtf16Printable(Colour(vector.color)));
        w.EndRow();
    }
    w.Rule(66);
}

void WriteTextBoxes(CReportWriter& w, const StructureRec& s)
{
    w.Line(QStringLiteral("\n\nTEXT BOXES (total of %ld)\n\n"), static_cast<int32_t>(s.textBoxes.size()));
    w.Rule(100);
    w.Text(QStringLiteral("  num  | typ |sel|vis| nChars | text\n"));
    w.Rule(100);
    int32_t row = 0;
    for (const TextBoxRec& box : s.textBoxes) {
        // At most 255 UTF-16 units of the text are printed, while nChars shows the stored length;
        // a longer text can thus be recognised by its number. The boxes are walked without an
        // index, so `row` counts them from 0.
        w.Line(QStringLiteral("%6ld | %3d | %d | %d | %6ld | %s\n"), row++, box.type, int(box.selected),
            int(box.visible), box.nChars, qUtf16Printable(box.text.left(255)));
        w.EndRow();
    }
    w.Rule(100);
}

} // namespace

// The device must already be open for writing, and it stays open for the caller afterwards. No
// lock is taken and the arrays are read through raw pointers, so nothing may change or free the
// structure until this returns.
void WriteDiagnosticsReport(QIODevice& out, const DiagnosticsFacts& facts, const StructureRec& structure)
{
    CReportWriter w(out);
    WriteStatus(w, facts, structure);
    WriteStructureSettings(w, structure);
    WriteRenderingSettings(w, facts, structure);
    WriteModelSettings(w, structure);
    WriteSymmetry(w, structure);
    WriteSites(w, structure);
    WriteSpheres(w, structure);
    WriteBondSpecs(w, structure);
    WriteCustomBonds(w, structure);
    WriteAtoms(w, structure);
    WriteVectors(w, structure);
    WriteTextBoxes(w, structure);
}
