// The support report of a structure, compared line by line with reports checked by hand. Run with
// LUMENIC_UPDATE_GOLDEN=1 to write the golden files afresh after a deliberate change, then read the difference.
#include "app/diagnostics_report.h"
#include "files/crystal_file.h"
#include "model/structure_rec.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The folder macro must expand to a string literal, because the compiler joins it to the literal
// beside it. Both paths end in a slash, so a bare file name can be appended.
const QString kExampleFolder = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");
const QString kGolden = QStringLiteral(LUMENIC_SOURCE_DIR "/tests/app/golden/");

// The ASSERT macros need a void function and return only from this helper. After a failed read the
// calling test carries on with whatever the structure holds by then.
void ReadExample(const QString& name, int fileType, StructureRec& structure)
{
    CQNCrystalFile file(fileType);
    ASSERT_TRUE(file.Open(kExampleFolder + name, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary));
    ASSERT_TRUE(file.ReadDocument(&structure, nullptr));
    file.Close();
}

// The version and both resolutions are fixed here so that the golden text does not depend on the
// machine running the test.
QByteArray Report(const QString& windowText, const StructureRec& structure)
{
    DiagnosticsFacts facts;
    facts.windowText = windowText;
    facts.versionText = QStringLiteral("1.2.3");
    facts.plotResolution = 96;
    facts.screenResolution = 96;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteDiagnosticsReport(buffer, facts, structure);
    return buffer.data();
}

// Addresses differ from run to run: the golden files hold their place ("0x" and at least eight hexadecimal digits,
// not all zero) as "0x<address>". Which rows share an object is checked apart.
QByteArray WithoutAddresses(const QByteArray& report)
{
    // The lookahead demands at least eight hexadecimal digits, and the rest demands one that is
    // not zero. So 0x00007f3a becomes the placeholder, while 0x00000000 (no object) and short
    // values such as 0x1F stay and are still compared.
    static const QRegularExpression address(QStringLiteral("0x(?=[0-9A-Fa-f]{8,})0*[1-9A-Fa-f][0-9A-Fa-f]*"));
    return QString::fromUtf8(report).replace(address, QStringLiteral("0x<address>")).toUtf8();
}

// In update mode this writes the report and returns without comparing, so such a run says nothing
// about whether the report is right.
void ExpectGolden(const QString& name, const QByteArray& written)
{
    const QByteArray report = WithoutAddresses(written);
    QFile golden(kGolden + name);
    if (qEnvironmentVariableIntValue("LUMENIC_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(report);
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << qPrintable(golden.fileName());
    const QList<QByteArray> expected = golden.readAll().split('\n');
    const QList<QByteArray> actual = report.split('\n');
    // The shared lines are compared before the line counts, so an inserted or missing line is
    // reported where the texts first part, not merely as a different total.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << i + 1 << " of " << qPrintable(name);
    // Reached only when all shared lines agree; it catches a report that stops early or runs on
    // past the golden text.
    EXPECT_EQ(actual.size(), expected.size()) << qPrintable(name);
}

int CountLinesStartingWith(const QByteArray& report, const QByteArray& start)
{
    int count = 0;
    for (const QByteArray& line : report.split('\n'))
        count += line.startsWith(start) ? 1 : 0;
    return count;
}

} // namespace

TEST(DiagnosticsReport, MoleculeWithoutDisplacementData)
{
    StructureRec benzene;
    ReadExample(QStringLiteral("Benzene.qnmf"), 2, benzene);
    // Without these preconditions the missing ellipsoid heading below would prove nothing about
    // molecules that lack displacement data.
    ASSERT_TRUE(benzene.isMolecule && !benzene.hasADP && benzene.numAtoms > 0);
    const QByteArray report = Report(QStringLiteral("Benzene.qnmf"), benzene);
    EXPECT_FALSE(report.contains("Thermal Ellipsoid Parameters"));
    EXPECT_TRUE(report.contains("POLYHEDRA (within range)"));
    ExpectGolden(QStringLiteral("diagnostics_molecule.txt"), report);
}

TEST(DiagnosticsReport, CrystalOfFortyEightOperators)
{
    StructureRec salt;
    ReadExample(QStringLiteral("RockSalt.qndf"), 1, salt);
    const QByteArray report = Report(QStringLiteral("RockSalt.qndf"), salt);
    EXPECT_TRUE(report.contains("SYMMETRY (total of 48 GEPs)"));
    // The leading newline ties each number to the start of a line; a plain "1. " would also be
    // found inside "41. ".
    EXPECT_TRUE(report.contains("\n1. ") && report.contains("\n48. ") && !report.contains("\n49. "));
    ExpectGolden(QStringLiteral("diagnostics_crystal.txt"), report);
}

TEST(DiagnosticsReport, StructureWithoutAtoms)
{
    StructureRec empty;
    empty.SetDefaults();
    ASSERT_EQ(empty.atoms, nullptr);
    const QByteArray report = Report(QStringLiteral("Untitled"), empty);
    // The atom table's heading between its two rules, and nothing of it after them.
    const qsizetype atoms = report.indexOf("ATOMS (total of 0 - of which 0 selected)");
    const qsizetype vectors = report.indexOf("\n\nVECTORS (total of 0)");
    ASSERT_GE(atoms, 0);
    // Also fails when the vectors heading is missing, since indexOf then gives -1. The slice taken
    // below needs both positions.
    ASSERT_GT(vectors, atoms);
    EXPECT_EQ(CountLinesStartingWith(report.mid(atoms, vectors - atoms), QByteArray(159, '-')), 2);
    EXPECT_FALSE(report.contains("POLYHEDRA"));
    EXPECT_TRUE(report.contains("TEXT BOXES (total of 0)"));
    ExpectGolden(QStringLiteral("diagnostics_empty.txt"), report);
}

// Objects known by address appear as their addresses, 0 for none: entries that share an object show the same one.
TEST(DiagnosticsReport, ObjectsKnownByAddressShowTheirAddresses)
{
    StructureRec salt;
    ReadExample(QStringLiteral("RockSalt.qndf"), 1, salt);
    ASSERT_GE(salt.numSpheres, 2);
    struct Sprite : CModelCacheObject { };
    // The first sphere gets a sprite and no region; the second shares that sprite and has a region
    // of its own. One pair of rows thus covers a null, a shared and an unshared address.
    salt.spheres[0].offAtom = std::make_shared<Sprite>();
    salt.spheres[1].offAtom = salt.spheres[0].offAtom;
    salt.spheres[1].atomRgn = std::make_shared<Sprite>();
    DiagnosticsFacts facts;
    int imageBuffer = 0;
    facts.imageBuffer = &imageBuffer;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteDiagnosticsReport(buffer, facts, salt);
    const QList<QByteArray> lines = buffer.data().split('\n');
    // The width is a minimum: rightJustified pads with zeros but does not cut, so a twelve-digit
    // address keeps all its digits at width 8.
    const auto digits = [](const void* object, int width) {
        return QByteArray::number(qulonglong(reinterpret_cast<quintptr>(object)), 16).rightJustified(width, '0');
    };
    const auto hex = [&](const void* object, int width) { return "0x" + digits(object, width); };
    // The image buffer as a pointer: every digit of one, in capitals.
    EXPECT_TRUE(lines.contains("Offscreen          = 0x" + digits(&imageBuffer, int(sizeof(void*)) * 2).toUpper()));
    // If no heading matches, the loop stops at the end of the list and the bounds check below
    // fails before any row is read.
    qsizetype header = 0;
    while (header < lines.size() && !lines[header].startsWith("    #  | el |"))
        ++header;
    ASSERT_LT(header + 3, lines.size());
    // One line separates the heading from the rows, so the first two spheres are at offsets 2 and
    // 3.
    const QList<QByteArray> first = lines[header + 2].split('|');
    const QList<QByteArray> second = lines[header + 3].split('|');
    // The field count is checked before indexing; field 6 holds the region and field 7 the sprite.
    ASSERT_EQ(first.size(), 11);
    ASSERT_EQ(second.size(), 11);
    EXPECT_EQ(first[6].trimmed(), "0x00000000"); // no region
    EXPECT_EQ(first[7].trimmed(), hex(salt.spheres[0].offAtom.get(), 8));
    EXPECT_EQ(second[6].trimmed(), hex(salt.spheres[1].atomRgn.get(), 8));
    EXPECT_EQ(second[7].trimmed(), first[7].trimmed()) << "a shared sprite shows one address";
}
