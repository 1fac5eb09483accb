// Symbol parsing and operator lists against a lookup by number, the cheapest way to a row, as the baseline.
#include "spacegroup/spacegroup.h"
#include "spacegroup/spacegroup_parse.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_LookupByNumber(benchmark::State& state)
{
    // Made before the loop, so that building the string is not timed.
    const QString text = QStringLiteral("225");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindSpacegroupRowByNumber(text, 0, 0));
    }
}
BENCHMARK(BM_LookupByNumber);

void BM_ParseHermannMauguin(benchmark::State& state)
{
    const QString text = QStringLiteral("F m -3 m");
    CSpacegroup group;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseSpaceGroupSymbol(text, 0, 90, 90, 90, 0, group));
    }
}
BENCHMARK(BM_ParseHermannMauguin);

void BM_ParseOlderNotation(benchmark::State& state)
{
    const QString text = QStringLiteral("Ia3d");
    CSpacegroup group;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseSpaceGroupSymbol(text, 0, 90, 90, 90, 0, group));
    }
}
BENCHMARK(BM_ParseOlderNotation);

void BM_OperatorsOfFm3m(benchmark::State& state)
{
    // Kept outside the loop, so that its storage can be reused between iterations.
    std::vector<CSymOp> ops;
    for (auto _ : state) {
        // A new group each time, so the figure includes constructing it from its number and
        // nothing held in the object carries over.
        CSpacegroup group(225);
        group.GetOperators(ops);
        benchmark::DoNotOptimize(ops.data());
    }
}
BENCHMARK(BM_OperatorsOfFm3m);

} // namespace
