// Run time of the whole computation (case reading excluded) on three cases:
// the metric example, a bipole with 100 ground points and a 0.01 m increment,
// and a worst case of 24 bundles whose 100 flux lines all run to the step
// limit. Reports the time per case and per flux-line step.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/compute.h"
#include "input/case_reader.h"
#include "report/report.h"

namespace ionbelt {
namespace {

std::string bipole_100_points() {
  return "BIPOLE, 100 GROUND POINTS, 0.01 M INCREMENT\nBENCHMARK\nM\n15 1.5 15 1.8\n"
         "-49.5 49.5 1\n0.01\nPOS -6 15 4 30.5 45.7 500\nNEG 6 15 4 30.5 45.7 -500\n";
}

std::string step_limit_24_bundles() {
  std::string text =
      "24 BUNDLES, EVERY FLUX LINE AT THE STEP LIMIT\nBENCHMARK\nM\n15 1.5 15 1.8\n"
      "-49.5 49.5 1\n0.0001\n";
  for (int i = 0; i < 24; ++i) {
    const int x = -46 + 4 * i;
    text += "B" + std::to_string(i + 1) + " " + std::to_string(x) + " " +
            std::to_string(15 + (i % 3) * 5) + " 2 30 40 " + (i % 2 ? "-500" : "500") + "\n";
  }
  return text;
}

std::string file_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void run_case(benchmark::State& state, const std::string& text) {
  const int threads = static_cast<int>(state.range(0));
  std::istringstream in(text);
  const CaseReading reading = read_case(in);
  const AREA& read = reading.area;
  if (reading.IERR != 0) {
    state.SkipWithError("case refused");
    return;
  }
  std::int64_t steps = 0;
  ComputeOptions options;
  options.threads = threads;
  for (auto _ : state) {
    const Computation c = compute_case(read, options);
    std::ostringstream report;
    report << c.report;
    write_report(c.area, c.out, c.VON, report);
    steps = c.steps;
    benchmark::DoNotOptimize(report.str().size());
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void MetricExample(benchmark::State& state) {
  run_case(state, file_text(IONBELT_SOURCE_DIR "/examples/bipole.dat"));
}
void Bipole100Points(benchmark::State& state) { run_case(state, bipole_100_points()); }
void StepLimit24Bundles(benchmark::State& state) { run_case(state, step_limit_24_bundles()); }

// Argument: the number of threads for the flux lines.
BENCHMARK(MetricExample)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Bipole100Points)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StepLimit24Bundles)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ionbelt

BENCHMARK_MAIN();
