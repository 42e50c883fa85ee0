// Taxes to pay: the F24 codes and due dates of VAT periods, the payment
// records and their flags.
#include <gtest/gtest.h>

#include "ledger/engine/company_flags.h"
#include "ledger/engine/tax_payments.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

// Changes the VAT periodicity in the parameters the company holds in memory, so one test can go
// through several kinds of company without reopening it.
class TaxPaymentsTest : public PostingTest {
 protected:
  // Years up to fiscalYear follow the first type and later years the second, as the quarterly
  // cases below show.
  void Periodicity(int fiscal, int next, int fiscalYear = 2010) {
    Company().MutableParacon().ANNOFISCALE = fiscalYear;
    Company().MutableParacon().TIPOIVAFISC = fiscal;
    Company().MutableParacon().TIPOIVASUCC = next;
  }
};

// Monthly companies number their periods 1 to 14 and quarterly ones 21 to 26; a number from the
// other set gives no payment. A month is due on the 16th of the next one, a quarter on the 16th of
// the second month after it: period 3 falls on 16 April, period 21 on 16 May. A quarter's PERIODO
// is its last month, so 22 gives 6.
TEST_F(TaxPaymentsTest, VatPaymentRecordsByPeriod) {
  struct Case {
    int periodicity;  // 0 monthly, 1 quarterly, 2 quarterly with its own fourth quarter
    int period;
    const char* code;
    const char* description;
    QDate due;
    int periodo;
  } cases[] = {
      {0, 3, "6003", "Liquidazione iva Marzo 2010", QDate(2010, 4, 16), 3},
      {0, 11, "6011", "Liquidazione iva Novembre 2010", QDate(2010, 12, 16), 11},
      {0, 12, "6012", "Liquidazione iva Dicembre 2010", QDate(2011, 1, 16), 12},
      {0, 13, "6099", "Liquidazione iva Annuale 2010", QDate(2011, 3, 16), 13},
      {0, 14, "6013", "Liquidazione iva Liq. 20 Dic 2010", QDate(2010, 12, 27), 14},
      {1, 21, "6031", "Liquidazione iva 1 trimestre 2010", QDate(2010, 5, 16), 3},
      {1, 22, "6032", "Liquidazione iva 2 trimestre 2010", QDate(2010, 8, 16), 6},
      {2, 23, "6033", "Liquidazione iva 3 trimestre 2010", QDate(2010, 11, 16), 9},
      {1, 24, "6034", "Liquidazione iva 4 trimestre 2010", QDate(2011, 2, 16), 12},
      {1, 25, "6099", "Liquidazione iva Annuale 2010", QDate(2011, 3, 16), 13},
      {1, 26, "6035", "Liquidazione iva Liq. 20 Dic 2010", QDate(2010, 12, 27), 14},
      {1, 5, "", "", {}, 0},
      {0, 21, "", "", {}, 0},
      {0, 15, "", "", {}, 0},
  };
  for (const Case& c : cases) {
    // The type for later years stays 0 because each case asks for 2010, which is the fiscal year
    // itself.
    Periodicity(c.periodicity, 0);
    EXPECT_EQ(VatPaymentF24Code(Company(), "2010", c.period), c.code) << c.period;
    TRecVersTrib r;
    // Old text is left in the record to show that it is replaced, or emptied when the period has
    // no payment.
    r.DES = "old";
    PrepareVatPaymentRecord(Company(), "2010", c.period, Currency::FromDouble(100.5), Currency::FromDouble(1.5), r);
    EXPECT_EQ(r.CODTRIB, c.code);
    EXPECT_EQ(r.DES, c.description) << c.period;
    EXPECT_EQ(r.DATSCAD, c.due) << c.period;
    EXPECT_EQ(r.PERIODO, c.periodo) << c.period;
    // Preparing gives no number; the record gets one only when WriteVersTrib stores it.
    EXPECT_EQ(r.COD, "");
    // A period without a code must leave a blank record, so that no amount can be stored under an
    // empty code.
    if (QString(c.code).isEmpty()) {
      EXPECT_EQ(r.TIPOVERS, 0);
      EXPECT_TRUE(r.DAVERS.IsZero());
      continue;
    }
    EXPECT_EQ(r.OKAUTO, "X");
    EXPECT_EQ(r.TIPOVERS, 1);
    EXPECT_EQ(r.ANNO, "2010");
    EXPECT_EQ(r.DAVERS, Currency::FromDouble(100.5));
    EXPECT_EQ(r.INTERESSI, Currency::FromDouble(1.5));
    // The one interest amount passed in fills both fields, for monthly periods as well as
    // quarterly ones.
    EXPECT_EQ(r.INTTRIM, Currency::FromDouble(1.5));
  }
}

// With fiscal year 2010, types 0 and 1 make 2010 monthly and 2011 quarterly, while 2009 still
// follows the first type. Type 2 answers true to both questions, type 1 only to the quarterly one.
TEST_F(TaxPaymentsTest, QuarterlyRulesTakeTheYearsColumn) {
  struct Case {
    int fiscal, next;
    const char* year;
    bool quarterly, special;
  } cases[] = {
      {0, 1, "2010", false, false}, {0, 1, "2011", true, false}, {2, 0, "2010", true, true},
      {2, 0, "2011", false, false}, {1, 2, "2009", true, false}, {0, 2, "2012", true, true},
  };
  for (const Case& c : cases) {
    Periodicity(c.fiscal, c.next);
    EXPECT_EQ(IsQuarterlyVatYear(Company(), c.year), c.quarterly) << c.year << c.fiscal << c.next;
    EXPECT_EQ(IsSpecialQuarterlyVatYear(Company(), c.year), c.special) << c.year << c.fiscal << c.next;
  }
  // Year 2011 after fiscal year 2010: the code follows TIPOIVASUCC.
  Periodicity(0, 1);
  EXPECT_EQ(VatPaymentF24Code(Company(), "2011", 21), "6031");
  // With the same parameters 2010 is still monthly, so period 3 keeps its monthly code.
  EXPECT_EQ(VatPaymentF24Code(Company(), "2010", 3), "6003");
}

TEST_F(TaxPaymentsTest, WriteLoadAndDelete) {
  TRecVersTrib r;
  r.DES = "Ritenuta";
  r.DATSCAD = QDate(2010, 5, 16);
  r.CODTRIB = "1040";
  r.DAVERS = Currency::FromDouble(200.25);
  r.TIPOVERS = 4;
  r.ANNO = "2010";
  r.PERIODO = 4;
  r.IDCOMPTER = 77;
  EXPECT_FALSE(WriteVersTrib(Company(), "", r));
  // The number comes from the argument and is copied into the record; an empty one is refused, as
  // the line above shows.
  ASSERT_TRUE(WriteVersTrib(Company(), "0001", r));
  EXPECT_EQ(r.COD, "0001");
  EXPECT_TRUE(Value("SELECT DATVERS FROM VERSTRIB").isNull());
  EXPECT_TRUE(Value("SELECT DATREG FROM VERSTRIB").isNull());
  // The writing operator, SYS, and a FLAGTRASF of 1 are stored with the payment and read here as
  // one text.
  EXPECT_EQ(Value("SELECT NEWOP || FLAGTRASF FROM VERSTRIB").toString(), "SYS1");
  // The write also sets a flag for the payment's year and PERIODO, here 04. Reading it with a
  // default of 0 tells a flag that is set from one that is missing.
  EXPECT_EQ(CompanyFlagValue(Company(), "2010", "F24.GEN.04", 0), -1);
  TRecVersTrib back;
  ASSERT_TRUE(LoadVersTrib(Company(), "0001", back));
  EXPECT_EQ(back.DES, "Ritenuta");
  EXPECT_EQ(back.DATSCAD, QDate(2010, 5, 16));
  EXPECT_EQ(back.DAVERS, Currency::FromDouble(200.25));
  EXPECT_EQ(back.IDCOMPTER, 77);
  EXPECT_FALSE(back.DATVERS.isValid());
  EXPECT_FALSE(LoadVersTrib(Company(), "0002", back));
  // A load that finds nothing empties the record, so the payment read before cannot be taken for
  // this one.
  EXPECT_EQ(back.DES, "");

  // A rewrite changes the row; PERIODO 13 sets no flag.
  r.PERIODO = 13;
  r.DATSCAD = QDate(2011, 3, 16);
  r.DATVERS = QDate(2011, 3, 10);
  ASSERT_TRUE(WriteVersTrib(Company(), "0001", r));
  EXPECT_EQ(Count("VERSTRIB"), 1);
  EXPECT_EQ(Value("SELECT DATVERS FROM VERSTRIB").toString(), "2011-03-10");
  // The one flag left is F24.GEN.04 from the first write: moving the payment to another PERIODO
  // neither adds one for 13 nor removes the old one.
  EXPECT_EQ(Count("FLAGVALUE", "FLAGNAME LIKE 'F24.GEN.%'"), 1);
  // With an F24 generated: no flag, and no deletion.
  r.PERIODO = 6;
  r.CODF24 = "F24201100001";
  ASSERT_TRUE(WriteVersTrib(Company(), "0001", r));
  EXPECT_EQ(Count("FLAGVALUE", "FLAGNAME = 'F24.GEN.06'"), 0);
  bool refused = false;
  // A refusal is a successful outcome with refused set and the row kept, so a caller has to look
  // at refused before taking the payment as deleted.
  ASSERT_TRUE(DeleteVersTrib(Company(), "0001", &refused));
  EXPECT_TRUE(refused);
  EXPECT_EQ(Count("VERSTRIB"), 1);
  EXPECT_STREQ(kVersTribF24Refusal,
               "Non è stato possibile rimuovere il versamento perché risulta già generato il modello F24");
  // The refusal depends on the stored CODF24, so the emptied code has to be written back before
  // the deletion can pass.
  r.CODF24.clear();
  ASSERT_TRUE(WriteVersTrib(Company(), "0001", r));
  ASSERT_TRUE(DeleteVersTrib(Company(), "0001", &refused));
  EXPECT_FALSE(refused);
  EXPECT_EQ(Count("VERSTRIB"), 0);
  EXPECT_TRUE(DeleteVersTrib(Company(), "0001"));  // missing: no error
  EXPECT_FALSE(DeleteVersTrib(Company(), ""));
}

// The flag belongs to the write: PERIODO 4 needs an insert into FLAGVALUE, the trigger aborts it,
// and the payment row must not stay behind alone.
TEST_F(TaxPaymentsTest, AFailedFlagFailsTheWrite) {
  Exec("CREATE TEMP TRIGGER no_flags BEFORE INSERT ON main.FLAGVALUE BEGIN SELECT RAISE(ABORT, 'no'); END");
  TRecVersTrib r;
  r.DATSCAD = QDate(2010, 5, 16);
  r.PERIODO = 4;
  NestedTransaction caller(Db());
  EXPECT_FALSE(WriteVersTrib(Company(), "0001", r));
  // The failure inside the write also makes the enclosing level's commit fail, so a caller that
  // ignored the first error still cannot keep part of the work.
  EXPECT_FALSE(caller.Commit());
  EXPECT_EQ(Count("VERSTRIB"), 0);
}

TEST_F(TaxPaymentsTest, FindTheAutomaticPaymentOfAPeriod) {
  Periodicity(0, 0);
  TRecVersTrib found;
  found.DES = "x";
  EXPECT_FALSE(FindVatPaymentRecord(Company(), "2010", "6003", found));
  EXPECT_EQ(found.DES, "");
  TRecVersTrib payment;
  PrepareVatPaymentRecord(Company(), "2010", 3, Currency::FromUnits(10), Currency(), payment);
  ASSERT_TRUE(WriteVersTrib(Company(), "0007", payment));
  // The second payment has the same year and code and a lower number, so finding 0007 shows that
  // the search goes by TIPOVERS 1 and not by the first row.
  payment.TIPOVERS = 2;  // a voluntary correction of the same code
  ASSERT_TRUE(WriteVersTrib(Company(), "0003", payment));
  ASSERT_TRUE(FindVatPaymentRecord(Company(), "2010", "6003", found));
  EXPECT_EQ(found.COD, "0007");
  EXPECT_EQ(found.DES, "Liquidazione iva Marzo 2010");
  // A year text with quotes in it matches no payment, and the record found before is emptied.
  EXPECT_FALSE(FindVatPaymentRecord(Company(), "2010\" OR \"1\"=\"1", "6003", found));
  EXPECT_EQ(found.COD, "");
}

}  // namespace
}  // namespace crv::test
