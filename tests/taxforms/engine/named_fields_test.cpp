/*
 * Checks how a quadro's fields are found, read and written by name, on a one-record quadro written
 * and opened anew for each test. A spec is a field name or number, optionally followed by
 * modifiers after slashes. Some state outlives a call: the place of the last field found and the
 * zero-decimals switch, so the order of the checks matters.
 */
#include <gtest/gtest.h>

#include "taxforms/support/quadro_workspace.h"

namespace crv {
namespace {

// Fields A, B, C (amount, text, date), a double D and a single S.
class NamedFields : public test::QuadroWorkspace {
 protected:
  // The fields lie end to end: A takes bytes 1 to 8, B 9 to 18, C 19 to 26, D 27 to 34 and N 35 to
  // 36. The record gives N no value, so it reads as 0.
  void SetUp() override {
    QuadroWorkspace::SetUp();
    WriteAndOpen(QStringLiteral("[QUADRO]\nname=QN\ntitle=NOMI\nfolder=DATI\ndocumentation=QN\nrecord_size=60\n"
                                "record_mode=1\naddressing=1\nempty_length=60\n\n[SCREEN]\n1|~ NOMI ~|\n\n[FIELDS]\n"
                                "1 A type=# col=1 row=1 width=12 dec=2 pos=1 store=1\n"
                                "2 B type=A col=1 row=1 width=10 pos=9 len=10 store=1\n"
                                "3 C type=D col=1 row=1 width=10 pos=19 len=8 store=1\n"
                                "4 D type=# col=1 row=1 width=12 dec=2 pos=27 store=1\n"
                                "5 N type=% col=1 row=1 width=5 pos=35 store=1\n"
                                "\n[RECORD 1]\nA=1234.5\nB=X\nC=31122010\nD=5\n"),
                 QStringLiteral("QN"));
  }
};

TEST_F(NamedFields, FindFieldGoesOnFromTheLastHit) {
  EXPECT_EQ(quadro_.FindField("B"), 2);
  EXPECT_EQ(quadro_.FindField("A"), 1);  // searched after B, then from the start
  EXPECT_EQ(quadro_.FindField("b"), 0);
  EXPECT_EQ(quadro_.FindField("@skip"), 0);
  EXPECT_EQ(quadro_.FindField(""), 0);
  EXPECT_EQ(quadro_.FindField("C"), 3);
}

// Modifiers apply from left to right: C/GG/LC1 takes the day 31, then its leftmost character, 3.
// Their case does not matter when reading, and an unknown field gives an empty text.
TEST_F(NamedFields, TextsBySpec) {
  const struct {
    const char* spec;
    const char* text;
  } cases[] = {
      {"A", "1234,5"},      {"A/INT", "1234"},      {"A/DEC2", "500"},   {"A/ARE", "50"},
      {"A/CENT", "00"},     {"A/SEGNO", "+"},       {"A/ABS", "1234,5"}, {"B/XM", "M"},
      {"B/X1", "1"},        {"B/NOTX1", "0"},       {"C/DATA", "31/12/2010"}, {"C/DATA8", "311210"},
      {"C/AA", "2010"},     {"C/GG/LC1", "3"},      {"C/RC3", "010"},    {"N/ARE", "0"},
      {"N", "0"},           {"1", "1234,5"},        {"A/EUROZERO", "1234,5,00"}, {"/INT", ""},
      {"@DESEURO.1", "EURO"}, {"@DESEURO.2", ""},   {"Z", ""},           {"B/int/xm", "M"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quadro_.GetTextBySpec(QLatin1String(c.spec)), QString::fromUtf8(c.text)) << c.spec;
  EXPECT_EQ(quadro_.GetTextBySpec("N", true), QString());
  // 1234.5 euro at 1936.27 lire each is about 2390325 lire, given here in whole thousands.
  EXPECT_EQ(quadro_.GetTextBySpec("A/EUROTOLIRE"), QStringLiteral("2390"));
}

TEST_F(NamedFields, TheZeroDecimalsSwitchStaysUntilTurnedOff) {
  conf_.SetAnnoFisc(QStringLiteral("2001"));  // a lire quadro
  EXPECT_EQ(quadro_.GetTextBySpec("D/ZERO.ON"), QStringLiteral("5.000"));
  EXPECT_EQ(quadro_.GetTextBySpec("D"), QStringLiteral("5.000"));
  EXPECT_EQ(quadro_.GetTextBySpec("B"), QStringLiteral("X"));  // only doubles
  EXPECT_EQ(quadro_.GetTextBySpec("D/ZERO.OFF"), QStringLiteral("5"));
  EXPECT_EQ(quadro_.GetTextBySpec("D"), QStringLiteral("5"));
}

// Each write builds on the one before: 5 plus 10 is 15, less 2.5 is 12.5.
TEST_F(NamedFields, WritesByName) {
  quadro_.PutTextBySpec("D/INC", "10");
  EXPECT_EQ(quadro_.GetNumByName("D"), 15);
  quadro_.PutTextBySpec("D/DEC", "2,5");
  EXPECT_EQ(quadro_.GetNumByName("D"), 12.5);
  quadro_.PutTextBySpec("D/inc", "1");  // the modifier is not upper-cased: a plain write
  EXPECT_EQ(quadro_.GetNumByName("D"), 1);
  quadro_.SetNumByName("B", 12.5);
  EXPECT_EQ(quadro_.GetTextBySpec("B"), QStringLiteral("12,5"));
  EXPECT_EQ(quadro_.GetNumByName("B"), 12.5);
  // An integer field cuts the fraction instead of rounding it.
  quadro_.SetNumByName("N", 7.9);
  EXPECT_EQ(quadro_.GetNumByName("N"), 7);
  quadro_.SetNumByName("NESSUNO", 3);  // nothing to write
}

}  // namespace
}  // namespace crv
