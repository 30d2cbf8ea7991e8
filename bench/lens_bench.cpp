// Benchmarks of the drawing and the geometry. The drawing's parts are
// reported as ratios to one ClearImage measured in the same run (see
// RedrawParts.h, which the plain driver redraw_ratio shares), so the figures
// do not depend on how fast the machine is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "RedrawParts.h"
#include "Wiskunde.h"

namespace {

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

void BM_Search(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out;
    benchmark::DoNotOptimize(SolveDistance(in, out, 31416, 70686, 4974, 1e-7));
  }
}

// Passes everything on to the reporter Benchmark's own flags ask for
// (--benchmark_format), and keeps each benchmark's processor time per
// iteration, by its name without "BM_", for the ratio lines; with repetitions
// it keeps the median. Processor time, because on a shared machine the wall
// clock also counts the other programs' turns.
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  explicit RatioReporter(benchmark::BenchmarkReporter* display) : FDisplay(display) {}
  bool ReportContext(const Context& context) override { return FDisplay->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    FDisplay->ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        Times[run.run_name.function_name.substr(3)] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override { FDisplay->Finalize(); }
  std::map<std::string, double> Times;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> FDisplay;
};

}  // namespace

int main(int argc, char** argv) {
  for (const lensbench::TPart& part : lensbench::Parts) {
    benchmark::RegisterBenchmark((std::string("BM_") + part.Name).c_str(), [body = part.Body](benchmark::State& state) {
      lensbench::EnsureForm();
      lensbench::RedrawBody();  // Every part but the clear works over a drawing.
      for (auto _ : state) {
        body();
        benchmark::DoNotOptimize(lensbench::Pixels());
        benchmark::ClobberMemory();
      }
    });
  }
  benchmark::RegisterBenchmark("BM_LensArea", BM_LensArea);
  benchmark::RegisterBenchmark("BM_Search", BM_Search);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // On standard error, so that a JSON or CSV report on standard output stays
  // what its format says.
  std::fputs(lensbench::RatioReport(reporter.Times).c_str(), stderr);
  return 0;
}
