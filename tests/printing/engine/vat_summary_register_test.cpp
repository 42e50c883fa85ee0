// The VAT summary register: its lines as the templates lay them out, its
// periods, and its progressives advanced only by a print that went out.
#include <gtest/gtest.h>

#include "ledger/engine/section_progressives.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/vat_summary_register.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

// Checks the VAT summary register against a small company database filled in SetUp. One test
// builds the printed lines for a month, a quarter and a month without entries, and compares them
// as text. The other checks period arithmetic, then runs a sequence of stores in which each step
// starts from what the earlier ones left in the progressives. A definitive store follows a fixed
// order: the choice is filled in, its start is read into it, and the store gets the number of
// pages that went out.
class SummaryRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    company.Context().MutableParacon().NRDECBASE = 2;
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES) VALUES ('00001', 'COMMERCIO')");
    // Section A is then described for purchases only, which is why the sales heading expected
    // below reads "[A] base ...".
    Exec("DELETE FROM SEZIONALI");
    Exec("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '1', 'A', 'ACQUISTI BASE')");
    Exec("INSERT OR REPLACE INTO CODIVA (COD, DES, DESIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%'), ('10', 'ALIQUOTA 10', 'IVA 10%')");
    // IDDOC, register, section, month, RIGIVA kind, code, taxable, VAT, deductible %, sign.
    const struct {
      int iddoc;
      const char* reg;
      const char* kind;
      const char* code;
      double imp, iva, det, sign;
      const char* month;
    } rows[] = {{1, "1", "1", "20", 1000, 200, 100, 1, "03"},   {2, "1", "1", "10", 500, 50, 50, 1, "03"},
                {3, "1", "1", "20", 100, 20, 100, -1, "03"},    {4, "2", "2", "20", 2000.5, 400.1, 100, 1, "03"},
                {5, "1", "1", "20", 999, 99, 100, 1, "04"}};
    for (const auto& r : rows) {
      Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE) VALUES (?, ?, '00001', 'A', '2011', ?)",
           {r.iddoc, r.reg, r.month});
      // Both tables have a TIPOREG column, but MOVIVA takes the row's register and RIGIVA its
      // kind; IDDOC ties the two together.
      Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMP, IVA, DET, SEGNOOPE) VALUES "
           "(?, 1, '00001', ?, '2011', ?, ?, ?, ?, ?, ?)",
           {r.iddoc, r.kind, r.month, r.code, r.imp, r.iva, r.det, r.sign});
    }
  }
  // The lines a print of the choice puts on its pages.
  QStringList Lines(const SummaryRegisterChoice& c) {
    QStringList lines;
    // EXPECT, because a fatal ASSERT returns without a value and cannot compile in a function that
    // returns a list.
    EXPECT_TRUE(BuildSummaryRegisterLines(company.Context(), c, &lines));
    return lines;
  }
  // A failed ASSERT leaves only this helper: the caller runs on, with the test already marked as
  // failed.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(company.Db().Execute(sql, params)) << company.Db().LastError().toStdString();
  }
  static QString Detail(const QString& kind, const QString& code, const char* imp, const char* iva, const char* det) {
    // The columns of 21, 10, 15, 15 and 15 characters with four blanks between them make the 80 of
    // the rule. Justifying pads but does not cut, so a longer value would widen the line.
    return kind.leftJustified(21) + " " + code.leftJustified(10) + " " + QString(imp).rightJustified(15) + " " +
           QString(iva).rightJustified(15) + " " + QString(det).rightJustified(15);
  }
  // The framework builds a new fixture object for each test, so nothing one test stores through
  // this member's object is carried over by it.
  test::CompanyContextFixture company;
};

TEST_F(SummaryRegisterTest, TheLinesFollowTheTemplatesCharacterForCharacter) {
  SummaryRegisterChoice c;
  c.ANNO = "2011";
  c.period = 3;
  QStringList lines;
  ASSERT_TRUE(BuildSummaryRegisterLines(company.Context(), c, &lines));
  const QString sectionHead = " C.Iva      Tot. Imponibile        Tot. Iva       Iva Detr.";
  const QString rule = "--------------------- ---------- --------------- --------------- ---------------";
  // Code 10 comes before code 20 although it was inserted after it, and the second line of a kind
  // shows dots in place of the name. Deductible VAT is the VAT times its percentage: 50 at 50%
  // gives 25.
  const QStringList expected = {
      "Attività: 00001 - COMMERCIO",
      QString(80, '-'),
      "",
      "* * *   A C Q U I S T I   * * *",
      "",
      "Sez: [A] ACQUISTI BAS" + sectionHead,  // the field keeps 16 characters
      rule,
      Detail("Acquisti", "IVA 10%", "500,00", "50,00", "25,00"),
      Detail("  .. ", "IVA 20%", "900,00", "180,00", "180,00"),  // a credit note nets out
      "",
      "* * *   V E N D I T E   * * *",
      "",
      "Sez: " + QString("[A] base ...").leftJustified(16) + sectionHead,
      rule,
      Detail("Fatt.emesse", "IVA 20%", "2.000,50", "400,10", "400,10"),
  };
  EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());

  c.quarterly = true;
  c.period = 2;  // the second quarter: April's purchase only
  ASSERT_TRUE(BuildSummaryRegisterLines(company.Context(), c, &lines));
  EXPECT_EQ(lines.last(), Detail("Acquisti", "IVA 20%", "999,00", "99,00", "99,00"));
  c.quarterly = false;
  c.period = 5;
  // The list still holds the quarter's lines, so finding it empty also proves that the builder
  // clears what it is given.
  ASSERT_TRUE(BuildSummaryRegisterLines(company.Context(), c, &lines));
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(SummaryRegisterTest, PeriodsAndTheDefinitiveStore) {
  EXPECT_EQ(SummaryPeriodEnd(2012, 2, false), QDate(2012, 2, 29));
  EXPECT_EQ(SummaryPeriodEnd(2011, 2, false), QDate(2011, 2, 28));
  EXPECT_EQ(SummaryPeriodEnd(2011, 3, true), QDate(2011, 9, 30));
  // The period after the last stored date is proposed: 31 March leads to month 4 or quarter 2.
  // Once December is stored the last argument comes back, and without a date the answer is 1
  // whatever was passed.
  EXPECT_EQ(ProposedSummaryPeriod(QDate(2011, 3, 31), 2011, false, 1), 4);
  EXPECT_EQ(ProposedSummaryPeriod(QDate(2011, 3, 31), 2011, true, 1), 2);
  EXPECT_EQ(ProposedSummaryPeriod(QDate(2011, 12, 31), 2011, false, 7), 7);
  EXPECT_EQ(ProposedSummaryPeriod(QDate(), 2011, false, 7), 1);

  SummaryRegisterChoice c;
  c.ANNO = "2011";
  c.period = 3;
  c.TIPOSTAMPA = 1;  // a trial stores nothing
  c.start.typed.lastPage = 12;
  ASSERT_TRUE(StoreSummaryRegisterPrint(company.Context(), nullptr, c, Lines(c), 2));
  TRecSezionali p{"*", "R", "*", "2011"};
  ASSERT_TRUE(LoadProgsez(company.Context(), p));
  EXPECT_EQ(p.STPNRPAG, 0);
  c.TIPOSTAMPA = 2;
  ASSERT_TRUE(ReadSummaryRegisterStart(company.Context(), nullptr, &c));
  ASSERT_TRUE(StoreSummaryRegisterPrint(company.Context(), nullptr, c, Lines(c), 0));  // nothing went out
  ASSERT_TRUE(LoadProgsez(company.Context(), p));
  EXPECT_EQ(p.STPNRPAG, 0);
  // The start read before the empty print still holds, since that print changed nothing. The 12
  // pages typed plus 2 printed give 14.
  ASSERT_TRUE(StoreSummaryRegisterPrint(company.Context(), nullptr, c, Lines(c), 2));
  ASSERT_TRUE(LoadProgsez(company.Context(), p));
  EXPECT_EQ(p.STPNRPAG, 14);
  EXPECT_EQ(p.STPDATREG, QDate(2011, 3, 31));
  c.TIPOSTAMPA = 3;
  c.start.typed.lastPage = 0;
  ASSERT_TRUE(ReadSummaryRegisterStart(company.Context(), nullptr, &c));
  ASSERT_TRUE(StoreSummaryRegisterPrint(company.Context(), nullptr, c, Lines(c), 1));
  // Type 3 advances a progressive of its own, under "7" instead of "R": 0 typed plus 1 printed.
  TRecSezionali art39{"*", "7", "*", "2011"};
  ASSERT_TRUE(LoadProgsez(company.Context(), art39));
  EXPECT_EQ(art39.STPNRPAG, 1);

  // April began from page 14; another workstation stored May meanwhile:
  // April's pages carry its numbers, nothing of April is stored.
  c.TIPOSTAMPA = 2;
  c.period = 4;
  c.start.typed.lastPage = 14;
  ASSERT_TRUE(ReadSummaryRegisterStart(company.Context(), nullptr, &c));
  SummaryRegisterChoice other = c;
  other.period = 5;
  // Both starts are read before either print is stored, so May's store makes April's start stale.
  ASSERT_TRUE(ReadSummaryRegisterStart(company.Context(), nullptr, &other));
  ASSERT_TRUE(StoreSummaryRegisterPrint(company.Context(), nullptr, other, Lines(other), 1));
  EXPECT_EQ(StoreSummaryRegisterPrint(company.Context(), nullptr, c, Lines(c), 2).Message(),
            BookPrintedMeanwhile().Message());
  // May's 14 + 1 pages and its end date must remain; an April store would have left 16 and 30
  // April.
  ASSERT_TRUE(LoadProgsez(company.Context(), p));
  EXPECT_EQ(p.STPNRPAG, 15);
  EXPECT_EQ(p.STPDATREG, QDate(2011, 5, 31));
  // Without a start read the store does not guess one.
  EXPECT_FALSE(StoreSummaryRegisterPrint(company.Context(), nullptr, SummaryRegisterChoice{"2011", 6, false, 2}, {}, 1));
}

}  // namespace
}  // namespace crv
