/*
 * Feeds strings of keys to a fresh CalculatorState and compares the text left on its display, so
 * no table row depends on the one before.
 */
#include <gtest/gtest.h>

#include "shell/mainform/calculator.h"

namespace crv {
namespace {

// Keys typed one by one: digits, ',' '+' '-' '*' '/' '=' 'C' and 's' for ±.
QString Typed(const QString& keys) {
  CalculatorState s;
  for (QChar k : keys) {
    if (k.isDigit()) s.Digit(k.digitValue());
    else if (k == ',') s.Point();
    else if (k == '=') s.Equals();
    else if (k == 'C') s.Clear();
    else if (k == 's') s.ChangeSign();
    else s.Operator(k);
  }
  return s.Display();
}

TEST(Calculator, KeySequences) {
  struct Case {
    const char* keys;
    const char* display;
  };
  // Operators apply left to right without precedence: 2+3*4= is (2+3)*4, hence 20. A second
  // operator already shows the running total, as 2+3+ gives 5.
  const Case cases[] = {
      {"", "0"},          {"12", "12"},         {"1,5", "1,5"},        {"1,5+2=", "3,5"},
      {"2+3*4=", "20"},   {"10/4=", "2,5"},     {"1/0=", "Errore"},    {"1/0=C7", "7"},
      {"5-8=", "-3"},     {"5s", "-5"},         {"100*1,22=", "122"},  {"2+3+", "5"},
      {"0,1+0,2=", "0,3"}, {"1000000*3=", "3000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Typed(c.keys), c.display) << c.keys;
}

}  // namespace
}  // namespace crv
