// Benchmarks of the drawing and the geometry. The redraw is reported as a
// ratio to one ClearImage measured in the same run, so the figure does not
// depend on how fast the machine is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "Unit1.h"
#include "Wiskunde.h"
#include "rtl/Console.h"

namespace {

void EnsureForm() {
  static std::ostringstream sink;  // the first drawing's report
  if (Form1 != nullptr) return;
  vcl::Application->Initialize();
  rtl::SetOutput(&sink);
  vcl::Application->CreateForm(Form1);
}

std::ostringstream& Sink() {
  static std::ostringstream sink;
  sink.str({});
  return sink;
}

void BM_ClearImage(benchmark::State& state) {
  EnsureForm();
  for (auto _ : state) {
    ClearImage();
    benchmark::DoNotOptimize(Form1->Image1.Picture()->Data());
  }
}
BENCHMARK(BM_ClearImage);

void BM_Redraw(benchmark::State& state) {
  EnsureForm();
  for (auto _ : state) {
    rtl::SetOutput(&Sink());
    ClearImage();
    DrawScene(100, 150, 150);
    benchmark::DoNotOptimize(Form1->Image1.Picture()->Data());
  }
  rtl::SetOutput(nullptr);
}
BENCHMARK(BM_Redraw);

void BM_LensArea(benchmark::State& state) {
  // Distances spread over the whole crossing range of the viewer's circles.
  double distances[64];
  for (int k = 0; k < 64; ++k) distances[k] = 50.5 + 199.0 * k / 63;
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LensArea(100, 150, distances[k]));
    k = (k + 1) & 63;
  }
}
BENCHMARK(BM_LensArea);

void BM_Search(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out;
    benchmark::DoNotOptimize(SolveDistance(in, out, 31416, 70686, 4974, 1e-7));
  }
}
BENCHMARK(BM_Search);

// Keeps each benchmark's time per iteration for the ratio line.
// With repetitions it keeps the median.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        Times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Times.count("BM_Redraw") && reporter.Times.count("BM_ClearImage"))
    std::printf("Redraw / ClearImage = %.2f (target: at most 8)\n",
                reporter.Times["BM_Redraw"] / reporter.Times["BM_ClearImage"]);
  return 0;
}
