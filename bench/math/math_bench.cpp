// The maths helpers the per-frame code leans on, against the library calls
// they replace.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Engine/math/angle.h"
#include "Engine/math/boundbox.h"
#include "Engine/math/floathelp.h"
#include "Engine/math/matrixops.h"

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

void BM_fastsqrt(benchmark::State& state) {
  EnsureTables();
  std::vector<float> in = Inputs();
  for (auto _ : state)
    for (float x : in) benchmark::DoNotOptimize(fastsqrt(x));
  state.SetItemsProcessed(state.iterations() * in.size());
}
BENCHMARK(BM_fastsqrt);

void BM_std_sqrt(benchmark::State& state) {
  std::vector<float> in = Inputs();
  for (auto _ : state)
    for (float x : in) benchmark::DoNotOptimize(std::sqrt(x));
  state.SetItemsProcessed(state.iterations() * in.size());
}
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
