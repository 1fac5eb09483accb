// Cost of the eigen-decomposition (one per thermal ellipsoid) and of the inversion, against a plain 3x3
// product measured in the same run as the baseline.
#include "core/linear_algebra.h"

#include <benchmark/benchmark.h>

namespace {

const Matrix3x3 kSymmetric(0.012f, 0.002f, -0.001f, 0.002f, 0.015f, 0.003f, -0.001f, 0.003f, 0.021f);

void BM_Baseline_Multiply3x3(benchmark::State& state)
{
    Matrix3x3 out;
    for (auto _ : state) {
        Multiply3x3(kSymmetric, kSymmetric, out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_Invert3x3(benchmark::State& state)
{
    Matrix3x3 out;
    for (auto _ : state) {
        Invert3x3(kSymmetric, out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_JacobiEigen3(benchmark::State& state)
{
    float d[3];
    Matrix3x3 v;
    for (auto _ : state) {
        Matrix3x3 a = kSymmetric;
        JacobiEigen3(a, d, v);
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(v);
    }
}

} // namespace

BENCHMARK(BM_Baseline_Multiply3x3);
BENCHMARK(BM_Invert3x3);
BENCHMARK(BM_JacobiEigen3);
