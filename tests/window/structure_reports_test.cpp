// The structure reports of the window, read back from the log: every number is checked against a computation
// made here from the structure itself (bond lists, view coordinates, cell edges and angles, standard masses).
#include "app/command_filter.h"
#include "app/doc_template.h"
#include "command_test_support.h"
#include "core/element.h"
#include "core/format_string.h"
#include "core/status.h"
#include "model/selection.h"
#include "platform/command_names.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/gdiplus/image.h"
#include "render/image_buffer.h"
#include "render/render_state.h"
#include "structure_window_fixture.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/open_example.h"
#include "window/structure_reports.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

// Opens example structures in a real window, runs the report commands on its picture pane and
// parses the text they write to a log catcher shared through the fixture. Each test follows the
// same path: open, which also empties the log, perhaps change the structure in memory, run a
// command, then match log lines by regular expression. Expected values come from the same
// in-memory structure, so changes made between opening and running reach both sides. Searches take
// the first matching line, so a test that runs a report again clears the log in between if the
// earlier output would match too.
constexpr uint32_t kReportDensity = CommandIds::kReportDensity;
constexpr uint32_t kReportFormula = CommandIds::kReportFormula;
constexpr uint32_t kReportPorosity = CommandIds::kReportPorosity;
constexpr uint32_t kListCoordinates = CommandIds::kListCoordinates;
constexpr uint32_t kListBonds = CommandIds::kListBonds;

constexpr double kAvogadro = 6.02214076e23;

class StructureReportsTest : public StructureWindowFixture {
protected:
    // The structure of an example, with the log emptied of what reading the file wrote.
    StructureRec* Open(const QString& example)
    {
        // Reading the file writes to the log as well. Emptying the log here lets tests treat the
        // first line, the flushes and the number of shows as the work of the report alone.
        StructureRec* s = OpenStructure(example);
        log_.lines.clear();
        log_.flushes.clear();
        log_.shows = 0;
        return s;
    }
    bool Run(uint32_t id) { return RunOnPane(id); }

    // The captures of the first match of `pattern` in the lines, as numbers; empty when no line matches.
    std::vector<double> Numbers(const QString& pattern) const
    {
        // The search stops at the first matching log entry, so lines left by an earlier run would
        // hide newer ones. An empty result means that no entry matched, which is why callers
        // assert the size before they index.
        const QRegularExpression re(pattern);
        for (const QString& line : log_.lines) {
            const QRegularExpressionMatch m = re.match(line);
            if (!m.hasMatch())
                continue;
            std::vector<double> out;
            for (int k = 1; k <= m.lastCapturedIndex(); ++k)
                out.push_back(m.captured(k).toDouble());
            return out;
        }
        return {};
    }

    static double CellVolume(const StructureRec* s)
    {
        // General volume of a cell with edges a, b, c and any angles. With three right angles
        // every cosine is 0, the root is 1 and the volume is a * b * c.
        const double rad = 3.14159265358979323846 / 180.0;
        const double ca = std::cos(s->alpha * rad), cb = std::cos(s->beta * rad), cg = std::cos(s->gamma * rad);
        return double(s->a) * s->b * s->c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    }
    static bool Shown(const StructureRec* s, int atom)
    {
        // Both flags count: an atom that is visible itself still does not show when its site is
        // hidden. The atom's site number is used as an index here, so it must be valid.
        return s->atoms[atom].visible && s->sites[s->atoms[atom].site].visible;
    }

    LogCatcher log_;
};

// A report is a structure command of the picture: the drag in progress ends with its subtitle and the window's
// picture is copied into the picture's own buffer.
TEST_F(StructureReportsTest, AReportEndsTheDragAndCopiesThePicture)
{
    const Gdiplus::Color marker(255, 1, 2, 3);
    for (const uint32_t id : {kReportDensity, kReportFormula, kReportPorosity, kListCoordinates, kListBonds}) {
        ASSERT_NE(Open(QStringLiteral("Rutile.qndf")), nullptr);
        CImagingPane* pane = frame_->GetImagingPane();
        pane->PrepareGraphics();
        Gdiplus::Bitmap* own = pane->OwnBuffer().GetBitmap();
        ASSERT_NE(own, nullptr);
        pane->SetDragPersists(true);
        pane->ShowMessageText(QStringLiteral("Dragging"), false);
        // The marker is planted last, directly before the command, so that only the command's own
        // copying of the picture can replace it.
        own->SetPixel(0, 0, marker);
        ASSERT_TRUE(Run(id)) << id;
        Gdiplus::Color corner;
        own->GetPixel(0, 0, &corner);
        EXPECT_NE(corner.GetValue(), marker.GetValue()) << id;
        EXPECT_FALSE(pane->DragPersists()) << id;
        EXPECT_TRUE(pane->MessageText().isEmpty()) << id;
        // Each command gets a freshly opened window, so a drag already ended or a picture already
        // copied by the previous command cannot make this one pass.
        CloseAllDocuments();
    }
}

TEST_F(StructureReportsTest, BondListNamesEachVisibleBondOnceWithItsLength)
{
    StructureRec* s = Open(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    HideAtom(s, 3);
    // Keyed by the atom pair with the lower number first. The condition k >= j takes a bond from
    // one end only: a bond between atoms 2 and 5 is taken at j = 2 and passed over at j = 5.
    std::map<std::pair<int, int>, double> expected;
    for (int j = 0; j < s->numAtoms; ++j)
        for (int k : BondedTo(s, j))
            if (k >= j && Shown(s, j) && s->atoms[k].visible) {
                double d2 = 0;
                for (int axis = 0; axis < 3; ++axis)
                    d2 += std::pow(double(s->atoms[j].view[axis]) - s->atoms[k].view[axis], 2);
                expected[{j, k}] = std::sqrt(d2);
            }
    // Guards against an empty comparison: without enough expected bonds, a report that lists
    // nothing could pass.
    ASSERT_GT(expected.size(), 5u);

    ASSERT_TRUE(Run(kListBonds));
    // Captures the running number, the first atom's number and label, the second atom's label and
    // number, and the length. Heading and closing lines do not fit the pattern and are skipped
    // below.
    const QRegularExpression line(QStringLiteral(R"(^ +(\d+)\. +\((\d+)\) +(\S+) -- (\S+) +\((\d+)\) +([\d.]+) Å$)"));
    std::map<std::pair<int, int>, double> listed;
    int number = 0;
    for (const QString& text : log_.lines) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        // The running number has to go 1, 2, 3 without gaps, counted over matching lines only.
        EXPECT_EQ(m.captured(1).toInt(), ++number);
        // The report numbers atoms from 1 while the structure's arrays start at 0, so "(4)" means
        // atoms[3].
        const int j = m.captured(2).toInt() - 1;
        const int k = m.captured(5).toInt() - 1;
        EXPECT_EQ(m.captured(3), s->sites[s->atoms[j].site].label.GetText());
        EXPECT_EQ(m.captured(4), s->sites[s->atoms[k].site].label.GetText());
        // The insertion fails when the pair is already there, so a bond listed twice is caught
        // here and not merely overwritten.
        EXPECT_TRUE(listed.emplace(std::make_pair(j, k), m.captured(6).toDouble()).second) << text.toStdString();
    }
    ASSERT_EQ(listed.size(), expected.size());
    for (const auto& [pair, length] : expected) {
        ASSERT_TRUE(listed.count(pair)) << pair.first << "-" << pair.second;
        // A length rounded to four decimals is off by at most 5e-5; the limit leaves a little room
        // above that.
        EXPECT_NEAR(listed[pair], length, 6e-5);
    }
    EXPECT_EQ(log_.lines.front(), LoadResString(4800));
    EXPECT_EQ(log_.lines.back(), FormatString(LoadResString(4803), int32_t(expected.size())));
    // The whole list is followed by exactly one flush, not one for each line.
    EXPECT_EQ(log_.flushes, std::vector<LPARAM>{1});
}

TEST_F(StructureReportsTest, CoordinateListsGiveEachVisibleAtom)
{
    struct Case {
        const char* example;
        int numbers; // per line: view x, y, z for a molecule; fractional then view for a crystal
    };
    for (const Case& c : {Case{"Benzene.qnmf", 3}, Case{"Rutile.qndf", 6}}) {
        SCOPED_TRACE(c.example);
        StructureRec* s = Open(QString::fromLatin1(c.example));
        ASSERT_TRUE(s);
        HideAtom(s, 1);
        // Expected order of the list: site by site, and within a site from its first to its last
        // atom, both included. Hidden atoms are left out and take no number.
        std::vector<int> shown;
        for (int site = 0; site < s->numSites; ++site)
            for (int i = s->sites[site].firstAtom; i <= s->sites[site].lastAtom; ++i)
                if (Shown(s, i))
                    shown.push_back(i);
        ASSERT_TRUE(Run(kListCoordinates));
        const QRegularExpression line(QStringLiteral(R"(^ +(\d+)\.  (\S+) +(\S+) +(.*)$)"));
        size_t n = 0;
        for (const QString& text : log_.lines) {
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch())
                continue;
            // Stops before shown[n] would be read past its end if the report lists too many atoms.
            // The count after the loop catches a report that lists too few.
            ASSERT_LT(n, shown.size());
            const AtomRec& atom = s->atoms[shown[n]];
            EXPECT_EQ(m.captured(1).toInt(), int(n + 1));
            EXPECT_EQ(m.captured(2), s->sites[atom.site].label.GetText());
            EXPECT_EQ(m.captured(3), ElementSymbolText(s->sites[atom.site].elements[0]));
            const QStringList values = m.captured(4).split(u' ', Qt::SkipEmptyParts);
            ASSERT_EQ(values.size(), c.numbers) << text.toStdString();
            std::vector<double> want;
            // A crystal line gives the fractional coordinates first and the view coordinates after
            // them; a molecule line has the view coordinates alone.
            if (c.numbers == 6)
                want = {atom.fract[0], atom.fract[1], atom.fract[2]};
            want.insert(want.end(), {atom.view[0], atom.view[1], atom.view[2]});
            for (int k = 0; k < c.numbers; ++k)
                EXPECT_NEAR(values[k].toDouble(), want[size_t(k)], 6e-4) << k;
            ++n;
        }
        EXPECT_EQ(n, shown.size());
        CloseAllDocuments();
    }
}

TEST_F(StructureReportsTest, DensityReportFromMassesCellAndOccupancy)
{
    StructureRec* s = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s);
    const std::map<QString, double> masses{{QStringLiteral("Ti"), 47.867}, {QStringLiteral("O"), 15.9994}};
    // Grams per mole of cells: atoms in the cell times occupancy times molar mass, summed over the
    // sites. Two Ti and four O, fully occupied, give 2 * 47.867 + 4 * 15.9994 = 159.73.
    double cellMass = 0;
    for (int k = 0; k < s->numSites; ++k)
        cellMass += s->sites[k].numInCell * s->sites[k].occupancies[0]
            * masses.at(ElementSymbolText(s->sites[k].elements[0]));
    const double volume = CellVolume(s);
    // Dividing by Avogadro's number gives grams per cell, and 1e-24 turns cubic ångströms into
    // cubic centimetres. With 159.73 g/mol and a cell of 62.4 Å^3 the result is about 4.25 g/cm^3.
    const double gramsPerCm3 = cellMass / kAvogadro / (volume * 1e-24);

    ASSERT_TRUE(Run(kReportDensity));
    const std::vector<double> density
        = Numbers(QStringLiteral(R"(Calculated density: ([\d.]+) kg/m\^3 \(([\d.]+) g/cm)"));
    ASSERT_EQ(density.size(), 2u);
    // The limit is relative, 0.2 percent, which leaves room for slightly different atomic masses
    // in the program.
    EXPECT_NEAR(density[1], gramsPerCm3, gramsPerCm3 * 2e-3);
    // The limit of 0.1 kg/m^3 needs about four decimals in the g/cm^3 figure: rounding there costs
    // up to 0.05, while three decimals could cost 0.5.
    EXPECT_NEAR(density[0], density[1] * 1000, 0.1);
    const std::vector<double> v = Numbers(QStringLiteral(R"(Unit cell volume: ([\d.]+) Å\^3)"));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0], volume, 2e-3);
    EXPECT_EQ(Numbers(QStringLiteral(R"(Atoms per unit cell: (\d+))")), std::vector<double>{double(s->numAtomsInCell)});
    // The subtitle is built from the density read back from the log, so window and log must show
    // the same figure.
    EXPECT_EQ(StatusSubtitle(), FormatString(LoadResString(7307), density[0]));

    // Half-occupied sites: half as many atoms as sites per volume.
    for (int k = 0; k < s->numSites; ++k)
        s->sites[k].occupancies[0] = 0.5f;
    // Without this, the search would find the densities of the first, fully occupied run.
    log_.lines.clear();
    ASSERT_TRUE(Run(kReportDensity));
    const std::vector<double> atoms = Numbers(QStringLiteral(R"(Atom density: ([\d.]+) atoms)"));
    const std::vector<double> sites = Numbers(QStringLiteral(R"(Site density: ([\d.]+) sites)"));
    ASSERT_EQ(atoms.size(), 1u);
    ASSERT_EQ(sites.size(), 1u);
    // Sites per volume ignore occupancy: 6 sites in 62.4 Å^3 give 0.0962, and at half occupancy
    // the atom density is 0.0481.
    EXPECT_NEAR(sites[0], s->numAtomsInCell / volume, 1e-4);
    EXPECT_NEAR(atoms[0], sites[0] / 2, 1e-4);
}

// The display formula as element -> amount; the line keeps the order of first appearance.
std::vector<std::pair<QString, double>> ParseFormula(const QString& formula)
{
    const QStringList tokens = formula.split(u' ');
    std::vector<std::pair<QString, double>> out;
    // Tokens come in pairs, so "C 5.5 H 5" becomes C with 5.5 and H with 5. A last token without a
    // partner is dropped.
    for (qsizetype k = 0; k + 1 < tokens.size(); k += 2)
        out.emplace_back(tokens[k], tokens[k + 1].toDouble());
    return out;
}

TEST_F(StructureReportsTest, FormulaCountsVisibleAtomsByOccupancy)
{
    StructureRec* s = Open(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    // One hydrogen hidden, one carbon shared half and half with nitrogen.
    int hydrogen = -1;
    int carbon = -1;
    for (int i = 0; i < s->numAtoms; ++i) {
        // Here and below, one number serves as both atom and site index. That holds only for a
        // structure in which each atom has its own site at the same position, so another example
        // file may not fit this test.
        const QString symbol = ElementSymbolText(s->sites[i].elements[0]);
        if (symbol == u"H" && hydrogen < 0)
            hydrogen = i;
        if (symbol == u"C" && carbon < 0)
            carbon = i;
    }
    ASSERT_TRUE(hydrogen >= 0 && carbon >= 0);
    HideAtom(s, hydrogen);
    // Halves are exact in binary, so the summed amounts can be compared with the parsed ones
    // without a tolerance.
    s->sites[carbon].occupancies[0] = 0.5f;
    s->sites[carbon].elements[1] = QNTypes::CQNElement(QStringLiteral("N"));
    s->sites[carbon].occupancies[1] = 0.5f;

    std::vector<std::pair<QString, double>> expected;
    int atoms = 0;
    int sites = 0;
    for (int site = 0; site < s->numSites; ++site) {
        sites += s->sites[site].visible;
        if (!Shown(s, site))
            continue;
        ++atoms;
        // A site holds up to three elements, and the first one with code 0 ends its list.
        for (int o = 0; o < 3 && s->sites[site].elements[o].Code() != 0; ++o) {
            const QString symbol = ElementSymbolText(s->sites[site].elements[o]);
            // A linear search in a vector keeps the elements in order of first appearance, which
            // the comparison with the report requires; a map would sort them.
            auto at = std::find_if(
                expected.begin(), expected.end(), [&symbol](const auto& e) { return e.first == symbol; });
            if (at == expected.end())
                at = expected.insert(expected.end(), {symbol, 0.0});
            at->second += s->sites[site].occupancies[o];
        }
    }
    int bonds = 0;
    for (int j = 0; j < s->numAtoms; ++j)
        for (int k : BondedTo(s, j))
            bonds += k > j && Shown(s, j) && Shown(s, k);

    ASSERT_TRUE(Run(kReportFormula));
    const QString prefix = QStringLiteral("        Display formula: ");
    const auto line
        = std::find_if(log_.lines.begin(), log_.lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
    ASSERT_NE(line, log_.lines.end());
    const QString formula = line->mid(prefix.size());
    // A trailing space would add an empty token when the formula is split, and the parser would
    // not notice it.
    EXPECT_FALSE(formula.endsWith(u' '));
    EXPECT_EQ(ParseFormula(formula), expected);
    EXPECT_EQ(Numbers(QStringLiteral(R"(\((\d+) atoms, (\d+) sites, (\d+) elements; (\d+) bonds visible\))")),
        (std::vector<double>{double(atoms), double(sites), double(expected.size()), double(bonds)}));
    // The program's own counting function is held to the same independent count as the report.
    EXPECT_EQ(bonds, CountVisibleBonds(s));
    EXPECT_EQ(StatusSubtitle(), FormatString(LoadResString(7311), qUtf16Printable(formula)));
    EXPECT_EQ(
        log_.lines.front(), FormatString(LoadResString(7312), qUtf16Printable(frame_->GetDocument()->GetTitle())));
}

TEST_F(StructureReportsTest, CrystalFormulaAddsTheBulkFormula)
{
    StructureRec* s = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s);
    ASSERT_TRUE(Run(kReportFormula));
    const QString prefix = QStringLiteral("  Bulk chemical formula: ");
    const auto line
        = std::find_if(log_.lines.begin(), log_.lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
    ASSERT_NE(line, log_.lines.end());
    const QString bulk = line->mid(prefix.size());
    EXPECT_TRUE(bulk.contains(QStringLiteral("Ti")) && bulk.contains(QStringLiteral("O"))) << bulk.toStdString();
    // For a crystal the subtitle carries the bulk formula, where the molecule's subtitle carries
    // the display formula.
    EXPECT_EQ(StatusSubtitle(), FormatString(LoadResString(7309), qUtf16Printable(bulk)));
}

// An atom whose own site field points outside the site list (a damaged document) is counted with the site whose
// atom range holds it: the formula is the one of the sound structure, and nothing is read beyond the sites.
TEST_F(StructureReportsTest, FormulaCountsAnAtomWithTheSiteThatHoldsIt)
{
    StructureRec* s = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s);
    const auto displayFormula = [this] {
        const QString prefix = QStringLiteral("        Display formula: ");
        for (const QString& line : log_.lines)
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return QString();
    };
    ASSERT_TRUE(Run(kReportFormula));
    const QString sound = displayFormula();
    // The helper returns an empty string when the line is absent, so without this check two
    // missing formulas would compare as equal.
    ASSERT_FALSE(sound.isEmpty());
    // A hidden atom does not enter the formula, so damaging one would prove nothing. The search
    // has to come before the damage because Shown uses the site number as an index.
    int atom = 0;
    while (atom < s->numAtoms && !Shown(s, atom))
        ++atom;
    ASSERT_LT(atom, s->numAtoms);
    const int kept = s->atoms[atom].site;
    // One number lies far above the site list and one far below zero, about 67 million entries
    // away, so an access through it would not land in neighbouring data and pass unnoticed.
    for (const int bad : {s->numSites + (1 << 26), -(1 << 26)}) {
        s->atoms[atom].site = bad;
        log_.lines.clear();
        ASSERT_TRUE(Run(kReportFormula)) << bad;
        EXPECT_EQ(displayFormula(), sound) << bad;
    }
    // The sound number is put back before the fixture closes the document.
    s->atoms[atom].site = kept;
}

TEST_F(StructureReportsTest, PorositySplitsTheCellIntoFilledAndVoidSpace)
{
    StructureRec* s = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s);
    ASSERT_TRUE(Run(kReportPorosity));
    // The three figures are matched across line breaks, so they must arrive as one log entry. Void
    // space may carry a minus sign: a filled volume of 70 in a cell of 62.4 leaves -7.6.
    const std::vector<double> n = Numbers(QStringLiteral(
        R"(Filled space: +([\d.]+) Å\^3 \( *([\d.]+)%\) per unit cell\n +Void space: +(-?[\d.]+) Å\^3 \( *(-?[\d.]+)%\) per unit cell\n +Unit cell volume: +([\d.]+) Å\^3)"));
    ASSERT_EQ(n.size(), 5u);
    const double volume = CellVolume(s);
    EXPECT_NEAR(n[4], volume, 2e-3);
    EXPECT_GT(n[0], 0);
    EXPECT_NEAR(n[2], volume - n[0], 2e-3);
    EXPECT_NEAR(n[1], n[0] * 100 / volume, 0.01);
    EXPECT_NEAR(n[3], n[2] * 100 / volume, 0.01);
    EXPECT_EQ(log_.shows, 1);
}

} // namespace

// A cell that spans no volume gives a volume of 0 and no infinite densities or percentages.
TEST_F(StructureReportsTest, ACellWithoutVolumePrintsNoInfinities)
{
    StructureRec* s = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s);
    // With the other two angles at 90 degrees, the term under the root becomes 1 - 1 = 0, so the
    // cell is flat although its edges keep their lengths.
    s->gamma = 180;
    ASSERT_TRUE(Run(kReportDensity));
    ASSERT_TRUE(Run(kReportPorosity));
    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(log_.lines.isEmpty());
    for (const QString& line : log_.lines) {
        // This looks for the letters anywhere in the line, so a report text containing a word such
        // as "information" would fail as well.
        EXPECT_FALSE(line.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << line.toStdString();
    }
    // The anchors require an entry that holds the volume line alone, so the porosity report's
    // entry, where the volume follows other lines, does not match.
    EXPECT_EQ(Numbers(QStringLiteral(R"(^ +Unit cell volume: ([\d.]+) Å\^3$)")), std::vector<double>{0.0});
    EXPECT_TRUE(log_.lines.contains(LoadResString(7305)));
}
