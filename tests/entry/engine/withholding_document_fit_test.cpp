/*
 * Checks two comparisons on a withholding record: whether it still describes the document it was
 * confirmed for, and whether an edit to it changes what the journal lines take. Each test runs a
 * table of cases. A case starts from the same agreeing data, applies one lambda and compares the
 * answer with the expected flag, and a failure prints the name of the case.
 */
#include "entry/engine/withholding_document_fit.h"

#include <gtest/gtest.h>

#include <functional>

namespace crv::test {
namespace {

Currency C(qint64 units) { return Currency::FromUnits(units); }

// A fee of 1,220.00 = 1,000.00 + 220.00 and its withholding of 200.00.
TRecCompter Withholding() {
  TRecCompter r;
  r.TIPOMOV = "F";
  r.CODANA = "F-00003";
  r.DATREG = QDate(2011, 3, 10);
  r.DATDOC = QDate(2011, 3, 8);
  r.NRDOC = "101";
  r.NRPROT = "12";
  r.CODRIT = "1040";
  r.TOTFATT = C(1220);
  r.ONORARI = C(1000);
  r.IVA = C(220);
  r.TOTRIT = C(200);
  r.NETTO = C(1020);
  return r;
}

// Agrees with Withholding() in every value both carry, so a case fails only through what its
// lambda changes. SERIE, excluded and paidAtOnce keep their defaults.
WithholdingDocumentFacts Document() {
  WithholdingDocumentFacts d;
  d.CODANA = "F-00003";
  d.DATREG = QDate(2011, 3, 10);
  d.DATDOC = QDate(2011, 3, 8);
  d.NRDOC = "101";
  d.NRPROT = "12";
  d.TOTFATT = C(1220);
  d.taxable = C(1000);
  d.vat = C(220);
  return d;
}

TEST(WithholdingDocumentFit, AWithholdingIsConfirmedAgainWhenItsDocumentNoLongerSaysTheSame) {
  struct Case {
    const char* what;
    std::function<void(TRecCompter&, WithholdingDocumentFacts&)> change;
    bool describes;
  };
  const Case cases[] = {
      {"as confirmed", [](TRecCompter&, WithholdingDocumentFacts&) {}, true},
      {"protocol with leading zeros", [](TRecCompter& r, WithholdingDocumentFacts&) { r.NRPROT = "0012"; }, true},
      {"number with blanks", [](TRecCompter& r, WithholdingDocumentFacts&) { r.NRDOC = "101 "; }, true},
      {"another supplier", [](TRecCompter&, WithholdingDocumentFacts& d) { d.CODANA = "F-00004"; }, false},
      {"another registration", [](TRecCompter&, WithholdingDocumentFacts& d) { d.DATREG = d.DATREG.addDays(1); }, false},
      {"another document date", [](TRecCompter&, WithholdingDocumentFacts& d) { d.DATDOC = d.DATDOC.addDays(-1); },
       false},
      {"another number", [](TRecCompter&, WithholdingDocumentFacts& d) { d.NRDOC = "102"; }, false},
      {"another series", [](TRecCompter&, WithholdingDocumentFacts& d) { d.SERIE = "B"; }, false},
      {"another protocol", [](TRecCompter&, WithholdingDocumentFacts& d) { d.NRPROT = "13"; }, false},
      {"total doubled with its row",
       [](TRecCompter&, WithholdingDocumentFacts& d) {
         // The three amounts double together, so 2,000 + 440 = 2,440 still adds up within the
         // document; it is the record's 1,220 that no longer matches.
         d.TOTFATT = C(2440);
         d.taxable = C(2000);
         d.vat = C(440);
       },
       false},
      {"the same total, other fees",
       [](TRecCompter&, WithholdingDocumentFacts& d) {
         // 1,100 + 120 is still 1,220, so a comparison of totals alone would accept this document.
         d.taxable = C(1100);
         d.vat = C(120);
       },
       false},
      {"part of the fees excluded", [](TRecCompter&, WithholdingDocumentFacts& d) { d.excluded = C(100); }, false},
      {"excluded expenses as withheld on",
       [](TRecCompter& r, WithholdingDocumentFacts& d) {
         // The record accounts for the excluded part itself: 900 of fees + 100 in RIMBORSI make up
         // the taxable 1,000. The case before excludes the same 100 but leaves ONORARI at 1,000,
         // and is refused.
         d.excluded = C(100);
         r.ONORARI = C(900);
         r.RIMBORSI = C(100);
       },
       true},
      {"paid at once without a payment date", [](TRecCompter&, WithholdingDocumentFacts& d) { d.paidAtOnce = true; },
       false},
      {"paid at once on its date",
       [](TRecCompter& r, WithholdingDocumentFacts& d) {
         d.paidAtOnce = true;
         r.DATPAG = d.DATDOC;
       },
       true},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, otherwise one change would carry over into the next.
    TRecCompter r = Withholding();
    WithholdingDocumentFacts d = Document();
    c.change(r, d);
    EXPECT_EQ(WithholdingDescribesDocument(r, d), c.describes) << c.what;
  }
}

TEST(WithholdingDocumentFit, OnlyWhatTheLinesTakeMovesTheJournal) {
  struct Case {
    const char* what;
    std::function<void(TRecCompter&)> change;
    bool moves;
  };
  // A case touches a single field and leaves the others stale on purpose: the net drops to 820
  // while TOTRIT stays 200, which shows that the net alone is enough.
  const Case cases[] = {
      {"the withholding", [](TRecCompter& r) { r.TOTRIT = C(400); }, true},
      {"the net", [](TRecCompter& r) { r.NETTO = C(820); }, true},
      {"the agent's contribution", [](TRecCompter& r) { r.ENASARCO = C(30); }, true},
      {"the company's INPS share", [](TRecCompter& r) { r.INPSAZ = C(12); }, true},
      {"the code, whose accounts take it", [](TRecCompter& r) { r.CODRIT = "1038"; }, true},
      {"the description", [](TRecCompter& r) { r.DES = "COMPENSI"; }, false},
      {"the payment date", [](TRecCompter& r) { r.DATPAG = QDate(2011, 3, 8); }, false},
      {"the rate alone", [](TRecCompter& r) { r.PERCRIT = C(20); }, false},
  };
  for (const Case& c : cases) {
    TRecCompter after = Withholding();
    c.change(after);
    EXPECT_EQ(WithholdingMovesJournal(Withholding(), after), c.moves) << c.what;
  }
}

}  // namespace
}  // namespace crv::test
