/*
 * Verifies 11-digit VAT numbers and 16-character tax codes by their check character, and makes
 * both functions available in crv. Empty text passes, so a required field needs its own check.
 */
#pragma once
// Stand-in until the shared tax-code routines land in src/common.
#include <QString>

namespace crv::stub {

// Accepts ASCII digits only, and returns true for empty text; the caller has already tested the
// length.
inline bool AllDigits(const QString& t) {
  for (QChar c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

inline bool CheckVatNumber(const QString& t) {
  if (t.isEmpty()) return true;
  if (t.size() != 11 || !AllDigits(t)) return false;
  int s = 0;
  for (int i = 0; i < 10; ++i) {
    int d = t[i].digitValue();
    if (i % 2 == 1) {
      // Every second digit is doubled and reduced to one digit, as 8 to 16 to 7. The digits
      // 1234567890 sum to 47, so the check digit must be 3.
      d *= 2;
      if (d > 9) d -= 9;
    }
    s += d;
  }
  const int check = s % 10 == 0 ? 0 : 10 - s % 10;
  return check == t[10].digitValue();
}

inline bool CheckTaxCode(const QString& t) {
  if (t.isEmpty() || CheckVatNumber(t)) return true;
  if (t.size() != 16) return false;
  static const int odd[36] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 1, 0, 5, 7, 9, 13, 15, 17,
                              19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  for (int i = 0; i < 15; ++i) {
    const bool letterPos = i < 6 || i == 8 || i == 11;
    const QChar c = t[i];
    if (letterPos ? !(c >= 'A' && c <= 'Z') : !(c >= '0' && c <= '9')) return false;
  }
  int s = 0;
  for (int i = 0; i < 15; ++i) {
    const QChar c = t[i];
    // Digits index the table at 0 to 9 and capital letters from 10 on. The table serves the first,
    // third and further odd places; the others add their plain value, with A as 0.
    const int idx = c.isDigit() ? c.digitValue() : 10 + (c.unicode() - 'A');
    s += (i % 2 == 0) ? odd[idx] : (c.isDigit() ? c.digitValue() : c.unicode() - 'A');
  }
  return t[15] == QChar('A' + s % 26);
}

}  // namespace crv::stub

namespace crv {
using stub::CheckTaxCode;
using stub::CheckVatNumber;
}  // namespace crv
