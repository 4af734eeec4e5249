// The entry point of benchmarks reported as medians of interleaved runs:
// every benchmark runs several times in a shuffled order, so that a slow
// spell of the machine falls on all sides alike, and only the aggregates are
// reported. Flags given on the command line come after these defaults and win.
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

namespace quarnbench {

// Runs the registered benchmarks; 1 when an argument is unknown or `failed`
// was set by a benchmark whose work went wrong, else 0.
inline int RunInterleaved(int argc, char** argv, const bool& failed) {
  std::vector<char*> args(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=9";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failed ? 1 : 0;
}

}  // namespace quarnbench
