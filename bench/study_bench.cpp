// Run time of the companion's design studies on the metric bipole example: a
// sweep of 50 raises (one run per value, the values on the threads given as
// the argument), and the clearance search.
#include <benchmark/benchmark.h>

#include <string>

#include "studies/case_run.h"
#include "studies/clearance.h"
#include "studies/sweep.h"

namespace ionbelt {
namespace {

CaseRun bipole() { return run_case_file(std::string(IONBELT_SOURCE_DIR) + "/examples/bipole.dat"); }

void Sweep50Raises(benchmark::State& state) {
  const CaseRun base = bipole();
  SweepSpec spec;
  parse_sweep("raise=0:24.5:0.5", spec);
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::vector<SweepRow> rows = run_sweep(base, spec, Limits{15.0, 20.0}, threads);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["values"] = static_cast<double>(sweep_values(spec).size());
}

void ClearanceSearch(benchmark::State& state) {
  CaseRun base = bipole();
  base.settings.threads = Threads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const Clearance c = find_clearance(base, Limits{15.0, 20.0});
    benchmark::DoNotOptimize(c.raise_m);
  }
}

BENCHMARK(Sweep50Raises)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClearanceSearch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ionbelt

BENCHMARK_MAIN();
