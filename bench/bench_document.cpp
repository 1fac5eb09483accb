// Writing and reading native documents of rock salt blocks of about 10,000 and 100,000 atoms. The baseline,
// measured in the same run, writes and reads back as many plain bytes as the document holds: items (atoms) per
// second of the writer and the reader against it tell what the records cost beyond moving the bytes.
#include "files/crystal_file.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "spacegroup/spacegroup_parse.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Rock salt: 8 atoms in the cell; a range 0..n makes (n + 1)^3 cells of atoms, all of them visible and stored.
std::unique_ptr<StructureRec> BuildRockSalt(int64_t atoms)
{
    auto s = std::make_unique<StructureRec>();
    const float cells = atoms >= 100000 ? 22.0f : 10.0f;
    s->awaitingFirstPlot = 0;
    s->a = s->b = s->c = 5.64f;
    ParseSpaceGroupSymbol(QStringLiteral("F m -3 m"), 0, 90, 90, 90, 0, s->spacegroup);
    s->numSites = 2;
    s->sites = NewSiteArray(2);
    const char* elements[2] = {"Na", "Cl"};
    for (int i = 0; i < 2; ++i) {
        s->sites[i].elements[0] = QNTypes::CQNElement(QString::fromLatin1(elements[i]));
        s->sites[i].occupancies[0] = 1;
        s->sites[i].label = QString::fromLatin1(elements[i]) + QStringLiteral("1");
        for (float& v : s->sites[i].fract)
            v = 0.5f * float(i);
    }
    BondSpecRec& spec = s->bondSpecs[s->numBondSpecs++];
    spec.elementFrom = QNTypes::CQNElement(QStringLiteral("Na"));
    spec.elementTo = QNTypes::CQNElement(QStringLiteral("Cl"));
    spec.Bmax = 3.0f;
    const float range[6] = {0, cells, 0, cells, 0, cells};
    std::copy(range, range + 6, s->range);
    PlotStructure(s.get(), QStringLiteral("bench"), true, true, false, true, false);
    return s;
}

QString WriteDocument(const QTemporaryDir& folder, const StructureRec& s)
{
    const QString path = folder.filePath(QStringLiteral("bench.qndf"));
    CQNCrystalFile file(1);
    file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    file.WriteDocument(&s);
    file.Close();
    return path;
}

void BM_Baseline_PlainBytes(benchmark::State& state)
{
    QTemporaryDir folder;
    const auto s = BuildRockSalt(state.range(0));
    const QByteArray bytes(QFile(WriteDocument(folder, *s)).size(), 'x');
    const QString path = folder.filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.close();
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll());
    }
    state.SetItemsProcessed(state.iterations() * s->numAtoms);
    state.counters["bytes"] = double(bytes.size());
}

void BM_WriteDocument(benchmark::State& state)
{
    QTemporaryDir folder;
    const auto s = BuildRockSalt(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteDocument(folder, *s));
    state.SetItemsProcessed(state.iterations() * s->numAtoms);
    state.counters["atoms"] = double(s->numAtoms);
}

// The whole read: header, CRC, records, the rebuild of the stored atoms and the move into the open record.
void BM_ReadDocument(benchmark::State& state)
{
    QTemporaryDir folder;
    const auto s = BuildRockSalt(state.range(0));
    const QString path = WriteDocument(folder, *s);
    for (auto _ : state) {
        auto read = std::make_unique<StructureRec>();
        CQNCrystalFile file(1);
        file.Open(path, CFile::modeRead | CFile::typeBinary);
        file.ReadDocumentOrThrow(read.get(), nullptr);
        benchmark::DoNotOptimize(read->atoms);
    }
    state.SetItemsProcessed(state.iterations() * s->numAtoms);
    state.counters["atoms"] = double(s->numAtoms);
}

BENCHMARK(BM_Baseline_PlainBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
