/*
 * Converts 4- and 8-byte MBF reals to and from IEEE by moving sign, exponent and mantissa with
 * integer shifts. The exponent bias is lowered by 2 for singles and raised by 894 for doubles.
 * memcpy carries the bit patterns into and out of the floating types without breaking the aliasing
 * rules.
 */
#include "taxforms/engine/mbf.h"

#include <cstring>

namespace crv {

float MbfToSingle(TMbfSingle mbf) {
  const unsigned e = mbf[3];
  if (e == 0) return 0.0f;
  const unsigned sign = mbf[2] & 0x80u;
  // 1.0 has exponent byte 129, which becomes the IEEE 127; the mask wraps exponent 1 to 255.
  const unsigned x = (e - 2u) & 0xFFu;
  const uint8_t ieee[4] = {mbf[0], mbf[1], uint8_t(((x & 1u) << 7) | (mbf[2] & 0x7Fu)),
                           uint8_t(sign | (x >> 1))};
  uint32_t bits = uint32_t(ieee[0]) | (uint32_t(ieee[1]) << 8) | (uint32_t(ieee[2]) << 16) |
                  (uint32_t(ieee[3]) << 24);
  float result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

double MbfToDouble(const TMbfDouble& mbf) {
  const uint64_t e = mbf[7];
  if (e == 0) return 0.0;
  uint64_t mantissa = 0;
  for (int i = 5; i >= 0; --i) mantissa = (mantissa << 8) | mbf[i];
  mantissa |= uint64_t(mbf[6] & 0x7Fu) << 48;  // 55 bits
  const uint64_t sign = uint64_t(mbf[6] & 0x80u) << 56;
  // The shift cuts 55 mantissa bits to 52 without rounding; for 1.0, 129 + 894 gives 1023.
  const uint64_t bits = sign | ((e + 894u) << 52) | (mantissa >> 3);
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

TMbfSingle SingleToMbf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const uint8_t b0 = bits & 0xFF, b1 = (bits >> 8) & 0xFF, b2 = (bits >> 16) & 0xFF, b3 = bits >> 24;
  const unsigned x = ((b3 & 0x7Fu) << 1) | (b2 >> 7);
  // 254 + 2 would wrap to 0, the mark of zero, so finite values from 2^127 on become a plain zero.
  // 255 wraps to 1, which MbfToSingle turns back into 255.
  if (x == 254) return {0, 0, 0, 0};
  return {b0, b1, uint8_t((b3 & 0x80u) | (b2 & 0x7Fu)), uint8_t((x + 2u) & 0xFFu)};
}

TMbfDouble DoubleToMbf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  TMbfDouble mbf{};
  if (bits == 0) return mbf;
  const uint8_t sign = uint8_t((bits >> 56) & 0x80u);
  const int exponent = int((bits >> 52) & 0x7FF);
  if (exponent - 1023 >= 127) {  // 2^127 and beyond: no MBF exponent holds it
    mbf[6] = sign;
    return mbf;
  }
  // 895 maps to exponent byte 1, the lowest that does not mean zero.
  if (exponent < 895) return mbf;  // below 2^-128, or a negative zero
  const uint64_t mantissa = (bits & 0xFFFFFFFFFFFFFull) << 3;  // 55 bits
  for (int i = 0; i < 6; ++i) mbf[i] = uint8_t(mantissa >> (8 * i));
  mbf[6] = uint8_t(sign | ((mantissa >> 48) & 0x7Fu));
  mbf[7] = uint8_t((exponent - 894) & 0xFF);
  return mbf;
}

}  // namespace crv
