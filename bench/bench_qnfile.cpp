// The binary file layer against baselines measured in the same run: the table CRC against a bit-by-bit sum, and
// reading fields from an opened document against copying the same bytes out of memory.
#include "core/crc32.h"
#include "files/qn_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// A multiple of 4, so the two field loops below cover the data as 262,144 whole 32-bit words with
// no bytes left over.
constexpr int kSize = 1 << 20;

QByteArray Data()
{
    // Left uninitialized because the loop writes every byte. The product is unsigned and wraps
    // modulo 2^32, and its top byte is kept: i = 1 gives 0x9E and i = 2 gives 0x3C, so the data is
    // varied yet the same in each run.
    QByteArray bytes(kSize, Qt::Uninitialized);
    for (int i = 0; i < kSize; ++i)
        bytes[i] = char((i * 2654435761u) >> 24);
    return bytes;
}

void BM_CrcBitwiseBaseline(benchmark::State& state)
{
    const QByteArray data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(QNCrc32::ComputeBitwise(data.constData(), size_t(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_CrcBitwiseBaseline);

void BM_CrcTable(benchmark::State& state)
{
    const QByteArray data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(QNCrc32::Compute(data.constData(), size_t(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_CrcTable);

// Both content overrides are empty because the benchmark has no document to load: it calls Open,
// Seek and ReadU32 directly.
class BenchFile final : public CQNFile {
public:
    void ReadContents(void*) override { }
    void WriteContents(void*) override { }
};

void BM_MemcpyFieldsBaseline(benchmark::State& state)
{
    const QByteArray data = Data();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int at = 0; at + 4 <= kSize; at += 4) {
            uint32_t v;
            // Copying through memcpy reads a word from a byte buffer without breaking alignment or
            // aliasing rules.
            std::memcpy(&v, data.constData() + at, 4);
            sum += v;
        }
        // The sum has to be used, or the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_MemcpyFieldsBaseline);

void BM_ReadU32Fields(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fields.bin"));
    {
        // The inner scope closes the file, which flushes the data to disk before it is opened
        // again for reading.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the scratch file");
        out.write(Data());
    }
    BenchFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        state.SkipWithError("cannot open the scratch file");
    for (auto _ : state) {
        // Reading moves the file position, so each pass has to go back to the start; otherwise the
        // second pass would begin at the end of the data.
        file.Seek(0, CFile::begin);
        uint32_t sum = 0;
        for (int at = 0; at + 4 <= kSize; at += 4)
            sum += file.ReadU32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_ReadU32Fields);

} // namespace
