#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "taxforms/engine/mbf.h"

namespace crv {
namespace {

uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

struct SingleCase {
  TMbfSingle mbf;
  float value;
};

TEST(Mbf, SinglesReadAsTheirValues) {
  const SingleCase cases[] = {
      {{0x00, 0x00, 0x00, 0x81}, 1.0f},   {{0x00, 0x00, 0x80, 0x81}, -1.0f},
      {{0x00, 0x00, 0x00, 0x82}, 2.0f},   {{0x00, 0x00, 0x00, 0x80}, 0.5f},
      {{0x00, 0x00, 0x00, 0x00}, 0.0f},   {{0x12, 0x34, 0x56, 0x00}, 0.0f},
      {{0x00, 0x00, 0x20, 0x84}, 10.0f},  {{0x00, 0x50, 0x1A, 0x8B}, 1234.5f},
      {{0x00, 0x00, 0x00, 0x02}, 0.0f},
  };
  for (const SingleCase& c : cases) EXPECT_EQ(MbfToSingle(c.mbf), c.value) << int(c.mbf[3]);
}

TEST(Mbf, SinglesWriteAsTheirBytes) {
  EXPECT_EQ(SingleToMbf(1.0f), (TMbfSingle{0x00, 0x00, 0x00, 0x81}));
  EXPECT_EQ(SingleToMbf(-1.0f), (TMbfSingle{0x00, 0x00, 0x80, 0x81}));
  EXPECT_EQ(SingleToMbf(1234.5f), (TMbfSingle{0x00, 0x50, 0x1A, 0x8B}));
  // An IEEE zero has no zero test: exponent byte 2, read back as zero.
  EXPECT_EQ(SingleToMbf(0.0f), (TMbfSingle{0x00, 0x00, 0x00, 0x02}));
  EXPECT_EQ(SingleToMbf(-0.0f), (TMbfSingle{0x00, 0x00, 0x80, 0x02}));
  EXPECT_TRUE(std::signbit(MbfToSingle(SingleToMbf(-0.0f))));
  // Magnitudes from 2^127 do not fit: MBF zero.
  EXPECT_EQ(SingleToMbf(std::ldexp(1.5f, 127)), (TMbfSingle{0, 0, 0, 0}));
  // An infinity gives exponent byte 1; exponent 1 reads back as exponent 255.
  EXPECT_EQ(SingleToMbf(std::numeric_limits<float>::infinity())[3], 1);
  EXPECT_EQ((FloatBits(MbfToSingle({0, 0, 0, 1})) >> 23) & 0xFF, 255u);
}

TEST(Mbf, SinglesSurviveTheRoundTrip) {
  for (float v : {1.0f, -3.25f, 0.1f, 123456.78f, -0.00042f, 16777215.0f})
    EXPECT_EQ(FloatBits(MbfToSingle(SingleToMbf(v))), FloatBits(v)) << v;
}

TEST(Mbf, DoublesReadAndWrite) {
  const TMbfDouble one = {0, 0, 0, 0, 0, 0, 0, 0x81};
  EXPECT_EQ(MbfToDouble(one), 1.0);
  EXPECT_EQ(DoubleToMbf(1.0), one);
  EXPECT_EQ(MbfToDouble({0, 0, 0, 0, 0, 0, 0x80, 0x81}), -1.0);
  EXPECT_EQ(MbfToDouble({1, 2, 3, 4, 5, 6, 7, 0}), 0.0);
  EXPECT_EQ(DoubleToMbf(0.0), TMbfDouble{});
  EXPECT_EQ(DoubleToMbf(-2.5), (TMbfDouble{0, 0, 0, 0, 0, 0, 0xA0, 0x82}));
  for (double v : {1234.56, -0.01, 1e30, 3.0e-38, 1000000.0 / 3.0}) EXPECT_EQ(MbfToDouble(DoubleToMbf(v)), v) << v;
}

// A double keeps all its bits in MBF; an MBF double loses its 3 lowest
// mantissa bits on the way through IEEE and back.
TEST(Mbf, OnlyMbfDoublesLoseTheirThreeLowestMantissaBits) {
  double v = 1.0;
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits |= 0x7;
  std::memcpy(&v, &bits, sizeof v);
  EXPECT_EQ(MbfToDouble(DoubleToMbf(v)), v);
  EXPECT_EQ(DoubleToMbf(v)[0], 0x38);  // the IEEE bits moved up by 3
  const TMbfDouble stored = {0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0x3C, 0x90};
  TMbfDouble cut = stored;
  cut[0] = 0xF8;
  EXPECT_EQ(DoubleToMbf(MbfToDouble(stored)), cut);
}

// Doubles MBF cannot hold are stored as an MBF zero, never as another
// number.
TEST(Mbf, DoublesOutsideTheRangeBecomeZero) {
  EXPECT_EQ(DoubleToMbf(1e40), TMbfDouble{});
  EXPECT_EQ(DoubleToMbf(-1e40), (TMbfDouble{0, 0, 0, 0, 0, 0, 0x80, 0}));
  for (double v : {std::ldexp(1.0, 127), std::ldexp(1.9, 128), -std::ldexp(1.0, 128), -0.0, std::ldexp(1.0, -129),
                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(DoubleToMbf(v)[7], 0) << v;
    EXPECT_EQ(MbfToDouble(DoubleToMbf(v)), 0.0) << v;
  }
  // The extremes MBF holds survive.
  EXPECT_EQ(MbfToDouble(DoubleToMbf(std::ldexp(1.0, -128))), std::ldexp(1.0, -128));
  EXPECT_EQ(MbfToDouble(DoubleToMbf(std::ldexp(1.5, 126))), std::ldexp(1.5, 126));
}

}  // namespace
}  // namespace crv
