// Benchmarks of the drawing and the geometry. The redraw is reported as a
// ratio to one ClearImage measured in the same run, so the figure does not
// depend on how fast the machine is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>

#include "Unit1.h"
#include "vcl/HeadlessBackend.h"
#include "Wiskunde.h"
#include "rtl/Console.h"

namespace {

// Takes the reports and keeps none of them, so the redraw measures no
// console and no growing string.
class TDiscard : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void EnsureForm() {
  static TDiscard discard;
  static std::ostream reports(&discard);
  if (Form1 != nullptr) return;
  rtl::SetOutput(&reports);
  vcl::Application->Initialize(std::make_unique<vcl::THeadlessBackend>());
  vcl::Application->CreateForm(Form1);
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
    ClearImage();
    DrawScene(100, 150, 150);
    benchmark::DoNotOptimize(Form1->Image1.Picture()->Data());
  }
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

// Passes everything on to the reporter Benchmark's own flags ask for
// (--benchmark_format), and keeps each benchmark's time per iteration for the
// ratio line; with repetitions it keeps the median.
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  explicit RatioReporter(benchmark::BenchmarkReporter* display) : FDisplay(display) {}
  bool ReportContext(const Context& context) override { return FDisplay->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    FDisplay->ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median)
        Times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override { FDisplay->Finalize(); }
  std::map<std::string, double> Times;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> FDisplay;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // On standard error, so that a JSON or CSV report on standard output stays
  // what its format says.
  if (reporter.Times.count("BM_Redraw") && reporter.Times.count("BM_ClearImage"))
    std::fprintf(stderr, "Redraw / ClearImage = %.2f (target: at most 8)\n",
                 reporter.Times["BM_Redraw"] / reporter.Times["BM_ClearImage"]);
  return 0;
}
