#pragma once
#include <algorithm>
#include <cmath>

namespace crv {

// A program's number used as a count, an index, a row or a number of
// digits: truncated toward zero and held within the program's own 16-bit
// integers (or the limit given, for record numbers), so that no product
// of two of them overflows an int whatever a damaged program holds; not a
// number counts 0.
inline int ProgramInt(double value, int limit = 32767) {
  if (std::isnan(value)) return 0;
  return int(std::trunc(std::clamp(value, -double(limit), double(limit))));
}

// A number in units of 1/10000, halves to even, as the programs' fixed-point
// arithmetic counts; values past what it can hold are held at its edge.
inline long double TenThousandths(double value) {
  if (!std::isfinite(value)) return 0;
  const long double v = std::nearbyint(static_cast<long double>(value) * 10000.0L);
  constexpr long double kEdge = 9.0e18L;
  return v > kEdge ? kEdge : v < -kEdge ? -kEdge : v;
}

}  // namespace crv
