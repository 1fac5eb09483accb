// Every example document, exported in each model style, judged by real readers: the COLLADA schema (xmllint), a
// general 3-D importer (assimp) and an STL checker (admesh); and the counts the schema does not check.
#include "collada_checks.h"
#include "export_test_support.h"
#include "file_test_support.h"

#include "files/collada_file.h"
#include "files/stl_file.h"
#include "support/collada_schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using exporttest::RunTool;

// The number after "label" in a reader's report, -1 when absent.
long long Reported(const QString& report, const QString& label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s*:?\\s*(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(report);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

class ExportReaders : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        for (const char* tool : {"xmllint", "assimp", "admesh"})
            if (RunTool(QString::fromLatin1(tool), {QStringLiteral("--help")}).exitCode < 0)
                missing_ += QString::fromLatin1(tool) + QLatin1Char(' ');
    }
    static QString missing_;
};

QString ExportReaders::missing_;

// Exports the drawn structure in both formats into the folder and has the readers judge both.
void ExpectReadersAgree(StructureRec* s, const filetest::TempFolder& folder, const QString& schema, const QString& tag)
{
    const QString dae = folder.path(tag + QStringLiteral(".dae"));
    const QString stl = folder.path(tag + QStringLiteral(".stl"));
    {
        CQNCOLLADAFile file(dae);
        ASSERT_NO_THROW(file.WriteModel(s));
    }
    uint32_t stlTriangles = 0;
    {
        CQNCOLLADAFile exporter;
        exporter.SetStructure(s);
        CQNCOLLADAFile::CQNSTLFile file(&exporter);
        ASSERT_NO_THROW(file.WriteModel(s, stl));
        stlTriangles = file.TriangleCount();
    }

    const exporttest::ColladaSummary summary = exporttest::CheckColladaDocument(filetest::ReadFileBytes(dae));
    EXPECT_TRUE(summary.faults.isEmpty()) << summary.faults.mid(0, 5).join(QLatin1Char('\n')).toStdString();

    const exporttest::ToolRun lint = RunTool(QStringLiteral("xmllint"),
        {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schema, dae});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.left(2000).toStdString();

    // assimp makes a mesh of every primitive element, and a node of every node plus its own root.
    const exporttest::ToolRun info = RunTool(QStringLiteral("assimp"), {QStringLiteral("info"), dae});
    EXPECT_EQ(info.exitCode, 0) << info.output.left(2000).toStdString();
    EXPECT_EQ(Reported(info.output, QStringLiteral("Meshes")), summary.primitives) << info.output.toStdString();
    EXPECT_EQ(Reported(info.output, QStringLiteral("Nodes")), summary.nodes + 1) << info.output.toStdString();

    // The STL carries the same surfaces as triangles.
    const QByteArray bytes = filetest::ReadFileBytes(stl);
    ASSERT_GE(bytes.size(), 84);
    EXPECT_FALSE(bytes.startsWith("solid"));
    const uint32_t count = qFromLittleEndian<uint32_t>(bytes.constData() + 80);
    EXPECT_EQ(count, stlTriangles);
    EXPECT_EQ(qsizetype(84) + qsizetype(50) * count, bytes.size());
    EXPECT_EQ((long long)count, summary.triangles);
    if (count == 0)
        return; // admesh refuses an empty file
    // The principal-ellipse ribbons of thermal ellipsoids are open bands that cross one another at the axis
    // ends; admesh's repair would join them there and turn facets to suit the joins. With ribbons in the file
    // its check is made on exact connections only, without repairs.
    QStringList admeshArguments;
    if (summary.ribbons)
        admeshArguments << QStringLiteral("--exact") << QStringLiteral("--normal-directions");
    const exporttest::ToolRun check = RunTool(QStringLiteral("admesh"), admeshArguments << stl);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_EQ(Reported(check.output, QStringLiteral("Number of facets")), count);
    EXPECT_EQ(Reported(check.output, QStringLiteral("Facets reversed")), 0) << check.output.toStdString();
    EXPECT_EQ(Reported(check.output, QStringLiteral("Backwards edges")), 0) << check.output.toStdString();
}

TEST_P(ExportReaders, EveryModelStyleReadsBack)
{
    if (!missing_.isEmpty())
        GTEST_SKIP() << "readers not installed (tools/setup.sh installs them): " << missing_.toStdString();
    filetest::TempFolder folder;
    const QString schema = LocalColladaSchema(folder.path(QString()));
    ASSERT_FALSE(schema.isEmpty()) << "the COLLADA 1.4.1 schema of opencollada-tools is not installed";
    const QString name = QString::fromLatin1(GetParam());
    for (int model = 1; model <= 6; ++model) {
        SCOPED_TRACE(name.toStdString() + " in model " + std::to_string(model));
        std::unique_ptr<StructureRec> s = exporttest::DrawnExample(name, model);
        ASSERT_TRUE(s);
        ExpectReadersAgree(s.get(), folder, schema, QStringLiteral("model%1").arg(model));
    }
}

// What no example shows: vectors from and through atoms, surface spheres in the atoms' colours or in one colour,
// and solid unit-cell edges.
TEST_F(ExportReaders, VectorsSurfacesAndSolidCellReadBack)
{
    if (!missing_.isEmpty())
        GTEST_SKIP() << "readers not installed (tools/setup.sh installs them): " << missing_.toStdString();
    filetest::TempFolder folder;
    const QString schema = LocalColladaSchema(folder.path(QString()));
    ASSERT_FALSE(schema.isEmpty());
    for (const bool oneColour : {false, true}) {
        SCOPED_TRACE(oneColour ? "one surface colour" : "surface in atom colours");
        std::unique_ptr<StructureRec> s = exporttest::DrawnExample(QStringLiteral("RockSalt.qndf"), 1);
        ASSERT_TRUE(s);
        for (int style : {1, 2}) {
            s->AddVector();
            VectorRec& vector = s->vectors[s->numVectors - 1];
            vector.atom = style;
            vector.style = style;
            vector.UVW[0] = 0.3f;
            vector.UVW[2] = 0.2f;
            vector.color = QNGraphics::CColor(0xFF30A040u);
        }
        s->overlaySurface = 1;
        s->display.cloudSphereRadFrac = 1.2f;
        s->display.cloudSphereTransparency = 0.5f;
        s->display.cloudSameSphereColor = oneColour ? 1 : 0;
        s->display.showUnitCell = 1;
        s->display.unitCellSolidLines = 1;
        exporttest::LayOutAndDraw(*s, 1);
        CQNCOLLADAFile probe;
        probe.SetStructure(s.get());
        probe.BuildExportLists();
        ASSERT_EQ(probe.ExportVectors().size(), 2u);
        ExpectReadersAgree(s.get(), folder, schema, oneColour ? QStringLiteral("one") : QStringLiteral("own"));
        const QByteArray text
            = filetest::ReadFileBytes(folder.path(oneColour ? QStringLiteral("one.dae") : QStringLiteral("own.dae")));
        EXPECT_EQ(text.contains("target=\"#QNSurfaceMaterial\">"), oneColour);
        EXPECT_TRUE(text.contains("<node name=\"QNVector1\">"));
        EXPECT_TRUE(text.contains("<node name=\"QNSurface0\">"));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExportReaders,
    ::testing::Values("RockSalt.qndf", "Rutile.qndf", "Quartz.qndf", "Calcite.qndf", "RutileEllipsoids.qndf",
        "Benzene.qnmf", "Welcome.qnmf"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        return QString::fromLatin1(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
    });

} // namespace
