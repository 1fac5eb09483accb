// Every float a document holds, set to a size no user could give it (1e6, 3e38), either refuses the document or
// draws it at the cost of the picture: each of the example documents, each float field it reads, every model
// style. A hang here is a document that hangs the window.
#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "core/drawing_resolution.h"
#include "core/exception.h"
#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "render/render_driver.h"
#include "render/render_state.h"
#include "render/render_view.h"
#include "render_model_support.h"

using namespace render_test;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::vector<uint64_t>* gFloatPositions = nullptr;

void NoteFloat(uint64_t position)
{
    gFloatPositions->push_back(position);
}

// The document's bytes without the check record at its end, so that a changed byte is read, not refused as damage.
QByteArray Unchecked(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.size() >= 8 && bytes.mid(bytes.size() - 8, 4) == "CRCK")
        bytes.chop(8);
    return bytes;
}

// The structure the bytes hold, or null when the reader refuses them.
std::unique_ptr<StructureRec> Read(const QString& path, const QByteArray& bytes)
{
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return nullptr;
    }
    std::vector<int> types;
    GetFileTypesForPath(path, types);
    CQNCrystalFile file(types.empty() ? QNFileType::kCrystal : types.front());
    CFileException error(QString(), 0);
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return nullptr;
    auto s = std::make_unique<StructureRec>();
    try {
        if (!file.ReadDocument(s.get(), nullptr))
            return nullptr;
    } catch (const CQNException&) {
        return nullptr;
    }
    return s;
}

class DocumentSizesTest : public DrawingTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(DocumentSizesTest, EveryFloatAtAnExtremeSizeIsRefusedOrDrawnAtTheCostOfThePicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString example = QString::fromLatin1(GetParam());
    const QString path = folder.filePath(example);
    const QByteArray original = Unchecked(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + example);
    ASSERT_FALSE(original.isEmpty());

    std::vector<uint64_t> positions;
    gFloatPositions = &positions;
    CQNFile::SetFloatReadObserver(NoteFloat);
    const bool read = Read(path, original) != nullptr;
    CQNFile::SetFloatReadObserver(nullptr);
    ASSERT_TRUE(read);
    ASSERT_FALSE(positions.empty());
    const std::set<uint64_t> fields(positions.begin(), positions.end());

    CFixedSizeViewHost host(kWidth, kHeight);
    CurrentRenderState().paintWidth = kWidth;
    CurrentRenderState().paintHeight = kHeight;
    int drawn = 0;
    for (const uint64_t at : fields) {
        for (const float size : {1.0e6f, 3.0e38f}) {
            QByteArray bytes = original;
            const uint32_t word = std::bit_cast<uint32_t>(size);
            for (int b = 0; b < 4; ++b)
                bytes[qsizetype(at) + b] = char((word >> (8 * b)) & 0xFF);
            std::unique_ptr<StructureRec> s = Read(path, bytes);
            if (!s)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 float at byte %2 set to %3").arg(example).arg(at).arg(size).toStdString());
            s->viewWidth = kWidth;
            s->viewHeight = kHeight;
            s->awaitingFirstPlot = 0;
            AutoScaleStructure(s.get(), true, true, false);
            for (const ModelStyle style : {ModelStyle::BallAndStick, ModelStyle::SpaceFilling, ModelStyle::Polyhedral,
                     ModelStyle::WireFrame, ModelStyle::Stick, ModelStyle::ThermalEllipsoids}) {
                s->model = ModelCodeOf(style);
                CRenderView view(s.get());
                CQNRect rect;
                rect.SetXYWH(0, 0, kWidth, kHeight);
                view.SetImageRect(rect);
                RenderModelView(&view, kPaintWindow, false, false);
                ++drawn;
            }
        }
    }
    // Most changes are sizes the model takes: the sweep must have drawn, not only been refused.
    EXPECT_GT(drawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, DocumentSizesTest,
    ::testing::Values("Quartz.qndf", "Calcite.qndf", "RockSalt.qndf", "Rutile.qndf", "RutileEllipsoids.qndf",
        "Benzene.qnmf", "Welcome.qnmf"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        return name.substr(0, name.find('.'));
    });

} // namespace
