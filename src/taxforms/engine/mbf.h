#pragma once
#include <array>
#include <cstdint>

namespace crv {

// Microsoft Binary Format reals, as the quadro data files and compiled
// programs store amounts: 4 and 8 bytes in file order, the exponent in the
// last byte (biased by 129, 0 meaning zero), the sign in bit 7 of the byte
// before it and the leading 1 of the mantissa not stored.
using TMbfSingle = std::array<uint8_t, 4>;
using TMbfDouble = std::array<uint8_t, 8>;

// The conversions bit for bit. MbfToSingle of exponent 1 gives an IEEE
// infinity or NaN and of exponent 2 a zero or denormal, as the steps do;
// SingleToMbf of an IEEE zero gives exponent 2 (read back as that zero).
float MbfToSingle(TMbfSingle mbf);
double MbfToDouble(const TMbfDouble& mbf);
TMbfSingle SingleToMbf(float value);
// The 3 lowest mantissa bits of the double are dropped. A value MBF cannot
// hold is stored as an MBF zero: a negative zero or a magnitude below
// 2^-128 as eight zero bytes, a magnitude from 2^127 on (infinities and
// NaN included) as the sign bit alone.
TMbfDouble DoubleToMbf(double value);

}  // namespace crv
