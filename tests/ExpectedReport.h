// The viewer's report of a drawing, worked out without the program's code:
// the lattice points inside each circle counted column by column, and the
// textbook lens formula. The one oracle of the reports: the unit tests use it
// directly, the end-to-end scripts through the tool expected_report.
// Portable and free of the test framework.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace testsupport {

// The scene the viewer draws: the radii, the image, the distance cycle.
inline constexpr int R1 = 100, R2 = 150, W = 600, H = 400, Yc = H / 2;
inline constexpr int Distances[] = {300, 270, 240, 210, 180, 150, 120, 90, 60, 30, 0};

struct Expected {
  int n2 = 0, n1 = 0, no = 0, c2 = 0, c1 = 0, co = 0;

  explicit Expected(int d) {
    constexpr long double PiL = 3.14159265358979323846264338327950288L;
    const int x1 = W / 2 - d / 2, x2 = W / 2 + d / 2;
    // Per column, the lattice rows inside a circle form one interval.
    auto rows = [](int dx, int r, int& lo, int& hi) {
      const long rest = long{r} * r - long{dx} * dx;
      if (rest < 0) return false;
      long s = std::lround(std::sqrt(static_cast<double>(rest)));
      while (s * s > rest) --s;
      while ((s + 1) * (s + 1) <= rest) ++s;
      lo = std::max<int>(0, Yc - static_cast<int>(s));
      hi = std::min<int>(H, Yc + static_cast<int>(s));
      return lo <= hi;
    };
    for (int i = 0; i <= W; ++i) {
      int lo1 = 0, hi1 = -1, lo2 = 0, hi2 = -1;
      const bool any1 = rows(i - x1, R1, lo1, hi1), any2 = rows(i - x2, R2, lo2, hi2);
      if (any1) n1 += hi1 - lo1 + 1;
      if (any2) n2 += hi2 - lo2 + 1;
      if (any1 && any2) no += std::max(0, std::min(hi1, hi2) - std::max(lo1, lo2) + 1);
    }
    c1 = static_cast<int>(std::lround(static_cast<double>(PiL * R1 * R1)));
    c2 = static_cast<int>(std::lround(static_cast<double>(PiL * R2 * R2)));
    if (d >= R1 + R2) {
      co = 0;
    } else if (d <= R2 - R1) {
      co = c1;
    } else {
      const long double a1 = std::acos((1.0L * d * d + R1 * R1 - R2 * R2) / (2.0L * d * R1));
      const long double a2 = std::acos((1.0L * d * d + R2 * R2 - R1 * R1) / (2.0L * d * R2));
      const long double k = (-d + R1 + R2) * 1.0L * (d + R1 - R2) * (d - R1 + R2) * (d + R1 + R2);
      co = static_cast<int>(std::lround(static_cast<double>(R1 * R1 * a1 + R2 * R2 * a2 - std::sqrt(k) / 2)));
    }
  }

  std::string Report() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%7d%7d%7d : A2,A1,AO by counting\r\n%7d%7d%7d : A2,A1,AO calculation\r\n\r\n", n2, n1, no, c2,
                  c1, co);
    return text;
  }
};

}  // namespace testsupport
