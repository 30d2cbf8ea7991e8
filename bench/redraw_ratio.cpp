// A plain driver of the drawing benchmarks, for builds without Google
// Benchmark (the web edition's): it times the bodies of RedrawParts.h and
// prints the same ratio lines as lens_bench, on standard output.
//
// usage: redraw_ratio [ROUNDS]   (1 to 1000, 5 by default)
//
// Each round times every part once, in turn, for about 50 ms each, so a busy
// moment of a shared machine falls on all parts alike; the median round of
// each part counts. The time is the processor time of the program (clock),
// as lens_bench's ratios use, so other programs' turns are not counted.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "RedrawParts.h"

namespace {

// Keeps every drawing observable, so no call can be dropped as unused.
volatile vcl::TColor Sink;

double SecondsFor(void (*body)(), long calls) {
  const std::clock_t start = std::clock();
  for (long k = 0; k < calls; ++k) body();
  Sink = lensbench::Pixels()[0];
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// How many calls of `body` take about `seconds`.
long CallsFor(void (*body)(), double seconds) {
  long calls = 1;
  for (; calls < (1L << 24); calls *= 2) {
    const double took = SecondsFor(body, calls);
    if (took >= seconds / 5) return std::max(1L, static_cast<long>(calls * (seconds / took)));
  }
  return calls;
}

}  // namespace

int main(int argc, char** argv) {
  long rounds = 5;
  if (argc == 2) {
    char* end = nullptr;
    rounds = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0') rounds = 0;
  }
  if (argc > 2 || rounds < 1 || rounds > 1000) {
    std::fputs("usage: redraw_ratio [ROUNDS]   (1 to 1000, 5 by default)\n", stderr);
    return 2;
  }
  lensbench::EnsureForm();
  lensbench::RedrawBody();  // Every part but the clear works over a drawing.

  std::map<std::string, long> calls;
  std::map<std::string, std::vector<double>> perCall;
  for (const lensbench::TPart& part : lensbench::Parts) calls[part.Name] = CallsFor(part.Body, 0.05);
  for (long round = 0; round < rounds; ++round)
    for (const lensbench::TPart& part : lensbench::Parts)
      perCall[part.Name].push_back(SecondsFor(part.Body, calls[part.Name]) / calls[part.Name]);

  std::map<std::string, double> times;
  for (auto& [name, seconds] : perCall) {
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    times[name] = seconds[seconds.size() / 2];
  }
  for (const lensbench::TPart& part : lensbench::Parts)
    std::printf("%-12s %10.2f us\n", part.Name, times[part.Name] * 1e6);
  std::fputs(lensbench::RatioReport(times).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
