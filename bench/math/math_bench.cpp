// The maths helpers the per-frame code leans on, against the library calls
// they replace. Figures are medians of interleaved repetitions (see main).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Engine/math/angle.h"
#include "Engine/math/boundbox.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/matrixops.h"
#include "bench/interleaved.h"

namespace {

struct Tables {
  Tables() {
    sin_ptr = MakeSinTable(V3D_ANGLE_UNITS_PER_DEGREE, V3D_ANGLE_TABLE_SIZE);
    cos_ptr = MakeCosTable(V3D_ANGLE_UNITS_PER_DEGREE, V3D_ANGLE_TABLE_SIZE);
    asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
    build_sqrt_table();
  }
  ~Tables() {
    delete[] sin_ptr;
    delete[] cos_ptr;
    delete[] asin_ptr;
    sin_ptr = cos_ptr = asin_ptr = nullptr;
  }
};

const Tables& EnsureTables() {
  static Tables tables;
  return tables;
}

std::vector<float> Inputs() {
  std::vector<float> v;
  for (float x = 0.001f; x < 1e6f; x *= 1.07f) v.push_back(x);
  return v;
}

// A benchmark whose result is wrong reports an error instead of a figure,
// and the program then ends with status 1.
bool g_failed = false;

// Both square roots do the same work on the same inputs: each root is
// stored, and afterwards every one is checked against the root worked out in
// double precision. std::sqrt must give the correctly rounded root; fastsqrt
// keeps 15 mantissa bits of its input, so its root may be off by half of
// that (2^-16) plus the table's own rounding (2^-24).
template <class Root>
void RunSquareRoot(benchmark::State& state, Root root, bool correctlyRounded) {
  EnsureTables();
  const std::vector<float> in = Inputs();
  std::vector<float> out(in.size());
  // One root at a time, as the game asks for them (a length here, a
  // distance there): the barrier keeps the loop from being vectorised.
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      const float r = root(in[i]);
      benchmark::DoNotOptimize(r);  // read-only: the writable form garbles floats in this library version
      out[i] = r;
    }
  }
  double worst = 0;
  bool exact = true;
  for (std::size_t i = 0; i < in.size(); ++i) {
    double want = std::sqrt(double(in[i]));
    worst = std::max(worst, std::fabs(double(out[i]) - want) / want);
    exact = exact && out[i] == static_cast<float>(want);
  }
  const double bound = std::ldexp(1.0, -16) + std::ldexp(1.0, -24);
  if ((correctlyRounded && !exact) || worst > bound) {
    g_failed = true;
    state.SkipWithError(correctlyRounded ? "a root is not correctly rounded" : "a root is off by more than 2^-16");
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(in.size()));
  state.counters["max_rel_error"] = worst;
}

void BM_fastsqrt(benchmark::State& state) { RunSquareRoot(state, [](float x) { return fastsqrt(x); }, false); }
BENCHMARK(BM_fastsqrt);

void BM_std_sqrt(benchmark::State& state) { RunSquareRoot(state, [](float x) { return std::sqrt(x); }, true); }
BENCHMARK(BM_std_sqrt);

void BM_SetMatrix(benchmark::State& state) {
  EnsureTables();
  D3DMATRIX m;
  InitializeMatrix(&m);
  WORD a = 0;
  for (auto _ : state) {
    SetMatrix(a, static_cast<WORD>(a + 100), static_cast<WORD>(a + 200), &m);
    benchmark::DoNotOptimize(m);
    a = static_cast<WORD>((a + 7) % 11000);
  }
}
BENCHMARK(BM_SetMatrix);

void BM_MultiplyMatrix(benchmark::State& state) {
  EnsureTables();
  D3DMATRIX a, b, out;
  InitializeMatrix(&a);
  InitializeMatrix(&b);
  SetMatrix(6000, 6100, 6200, &a);
  SetMatrix(5000, 5100, 5200, &b);
  for (auto _ : state) {
    MultiplyMatrix(&a, &b, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_MultiplyMatrix);

void BM_VectorTransform(benchmark::State& state) {
  EnsureTables();
  D3DMATRIX m;
  InitializeMatrix(&m);
  SetMatrix(6000, 6100, 6200, &m);
  __3DCOORD p = {1.0f, 2.0f, 3.0f}, out;
  for (auto _ : state) {
    VectorTransform(&p, &m, &out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_VectorTransform);

void BM_MakeRotationMatrixAsVector(benchmark::State& state) {
  EnsureTables();
  D3DMATRIX m;
  InitializeMatrix(&m);
  __3DCOORD from = {0.6f, 0.8f, 0.0f}, to = {0.0f, 0.6f, 0.8f};
  for (auto _ : state) {
    MakeRotationMatrixAsVector(&from, &to, &m);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_MakeRotationMatrixAsVector);

void BM_GetBoundBoxDistance(benchmark::State& state) {
  EnsureTables();
  _BOUNDBOX box = {0, 10, 0, 10, 0, 10};
  __3DCOORD p = {13.0f, 14.0f, 5.0f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetBoundBoxDistance(&box, &p));
    p.x += 1e-6f;
  }
}
BENCHMARK(BM_GetBoundBoxDistance);

void BM_IsCollideBoundBox(benchmark::State& state) {
  _BOUNDBOX a = {0, 10, 0, 10, 0, 10}, b = {5, 15, 5, 15, 5, 15};
  for (auto _ : state) {
    benchmark::DoNotOptimize(IsCollideBoundBox(&a, &b));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IsCollideBoundBox);

}  // namespace

// Medians of interleaved runs; a failed step ends the program with status 1.
int main(int argc, char** argv) { return quarnbench::RunInterleaved(argc, argv, g_failed); }
