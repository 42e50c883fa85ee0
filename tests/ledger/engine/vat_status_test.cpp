// Posting status marks and the status of VAT periods.
#include <gtest/gtest.h>

#include "ledger/engine/company_flags.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/vat_period_status.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

// Documents and flags are written straight by SQL, so no posting code has marked anything
// beforehand. The marking tests then run in two steps: a PeriodMarks collects what a document or a
// call touches, and ApplyPeriodMarks carries it into FLAGVALUE. The later tests read states
// derived from the document and settlement tables.
class VatStatusTest : public PostingTest {
 protected:
  // -99 is the default returned when the flag has no row, so a test can tell a flag never written
  // from one holding 0.
  double Flag(const QString& name, const QString& year = "2011") {
    return CompanyFlagValue(Company(), year, name, -99);
  }
  void SetFlag(const QString& name, double value, const QString& year = "2011") {
    Exec("INSERT OR REPLACE INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES (?, ?, '#', ?)", {year, name, value});
  }
  // A VAT document with its first VAT line.
  void VatDocument(qint64 iddoc, const QString& tiporeg, const QDate& date, int vatMonth, bool firstLine = true) {
    // The registration date and the VAT month are stored apart, the one in MOVIVA, the other in
    // RIGIVA as two digits, 3 becoming 03. With firstLine false the document has no VAT month at
    // all.
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG, CODATT, NRSEZ, ANNO) VALUES (?, ?, ?, '00001', 'A', ?)",
         {iddoc, tiporeg, date, QString::number(date.year())});
    if (firstLine)
      Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, ANNO, MESE) VALUES (?, 1, ?, ?)",
           {iddoc, QString::number(date.year()), QString("%1").arg(vatMonth, 2, 10, QChar('0'))});
  }
  static QString Key(const char* code, int month) {
    return QString("STP.%1.%2").arg(code).arg(month, 2, 10, QChar('0'));
  }
};

TEST_F(VatStatusTest, RegisterPrintsFromTheRegistrationMonth) {
  struct Case {
    bool single;
    const char* lowered[4];
    const char* untouched[4];
  } cases[] = {
      {false, {"ACQ", "BROGL_ACQ"}, {"VEN", "BROGL_VEN", "COR", "UNIART39"}},
      {true, {"ACQ", "BROGL_ACQ", "VEN", "UNIART39"}, {}},
  };
  VatDocument(1, "1", QDate(2011, 3, 20), 3);
  PeriodMarks read;
  ASSERT_TRUE(MarkVatDocumentPeriodOf(Company(), 1, read));
  PeriodMarks marks;
  // Copies the register months alone, so that the VAT calculation marks of the same document play
  // no part.
  marks.registerMonths = read.registerMonths;
  for (const Case& c : cases) {
    Company().MutableParacon().OKREGUNI = c.single;
    for (const char* code : {"ACQ", "BROGL_ACQ", "VEN", "BROGL_VEN", "COR", "BROGL_COR", "UNIART39"})
      for (int m = 1; m <= 12; ++m) SetFlag(Key(code, m), m == 5 ? 2 : m == 6 ? 0 : 3);
    ASSERT_TRUE(ApplyPeriodMarks(Company(), marks));
    for (const char* code : c.lowered) {
      if (!code) continue;
      // A document of March leaves months 1 and 2 at 3 and takes 3, 4 and 7 to 12 from 3 to 2.
      // May, already at 2, and June, at 0, stay as they are: lowering never raises a state.
      for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(Flag(Key(code, m)), m < 3 ? 3 : m == 6 ? 0 : 2) << code << m;
    }
    for (const char* code : c.untouched) {
      if (!code) continue;
      EXPECT_EQ(Flag(Key(code, 12)), 3) << code;
    }
  }
}

TEST_F(VatStatusTest, VatCalculationsFromTheVatPeriod) {
  VatDocument(2, "2", QDate(2011, 11, 3), 11);
  SetFlag("STP.PROSPIVA.12", 3);
  SetFlag("STP.RIEPIVA.10", 3);
  PeriodMarks read;
  ASSERT_TRUE(MarkVatDocumentPeriodOf(Company(), 2, read));
  EXPECT_EQ(read.vatPeriods, (QMap<QString, int>{{"2011", 11}}));
  PeriodMarks marks;
  marks.vatPeriods = read.vatPeriods;
  ASSERT_TRUE(ApplyPeriodMarks(Company(), marks));
  // From November the mark runs on to period 13, one past December, while period 10 keeps no flag
  // at all.
  for (int p : {11, 12, 13}) EXPECT_EQ(Flag(QString("IVA.CALC.%1").arg(p, 2, 10, QChar('0'))), -1) << p;
  EXPECT_EQ(Flag("IVA.CALC.10"), -99);
  EXPECT_EQ(Flag("IVA.SAVEFISC"), -1);
  EXPECT_EQ(Flag("STP.PROSPIVA.12"), 2);
  EXPECT_EQ(Flag("STP.RIEPIVA.10"), 3);
}

// The print states lowered are those of the print's months only: names
// that merely sort among them stay as they are, a name written in other
// case is the same flag.
TEST_F(VatStatusTest, OnlyThePrintsOwnMonthsAreLowered) {
  // Compared as plain text, 0A, 07.1, 0712 and 1 all fall between 06 and 12, so a bare range over
  // the names would lower them too. Only two digits from 06 to 12 right after the print's name
  // count.
  struct Case {
    const char* name;
    int after;
  } cases[] = {
      {"STP.GIOCON.06", 2}, {"STP.GIOCON.12", 2},  {"stp.giocon.09", 2},      {"STP.GIOCON.05", 3},
      {"STP.GIOCON.0A", 3}, {"STP.GIOCON.07.1", 3}, {"STP.GIOCON.1", 3},      {"STP.GIOCON_1T.07", 3},
      {"STP.GIOCONE.07", 3}, {"STP.GIOCON.13", 3},  {"STP.GIOCON.10", 2},     {"STP.GIOCON.0712", 3},
  };
  for (const Case& c : cases) SetFlag(c.name, 3);
  SetFlag("STP.GIOCON.08", 3, "2012");
  PeriodMarks marks;
  marks.Journal("2011", 6);
  ASSERT_TRUE(ApplyPeriodMarks(Company(), marks));
  for (const Case& c : cases) EXPECT_EQ(Flag(c.name), c.after) << c.name;
  EXPECT_EQ(Flag("STP.GIOCON.08", "2012"), 3);
}

TEST_F(VatStatusTest, NothingRememberedOrNoFirstLineChangesNothing) {
  const QStringList before = DumpTable(Db(), "FLAGVALUE");
  PeriodMarks marks;
  EXPECT_TRUE(ApplyPeriodMarks(Company(), marks));
  // Periods out of range mark nothing.
  marks.Journal("2011", 0);
  marks.VatRegister("1", "2011", 13);
  marks.VatCalculation("2011", 14);
  marks.VatCalculation("", 3);
  EXPECT_TRUE(marks.IsEmpty());
  // Without a first line there is no VAT month to read, and the failed call must add nothing to
  // marks, not even the register month its header could give.
  VatDocument(3, "1", QDate(2011, 4, 1), 4, false);
  EXPECT_FALSE(MarkVatDocumentPeriodOf(Company(), 3, marks));
  EXPECT_FALSE(MarkJournalPeriodOf(Company(), 3, marks));  // no journal header
  EXPECT_TRUE(marks.IsEmpty());
  EXPECT_TRUE(ApplyPeriodMarks(Company(), marks));
  EXPECT_EQ(DumpTable(Db(), "FLAGVALUE"), before);
}

TEST_F(VatStatusTest, JournalOfDecemberLowersOnlyDecember) {
  // The first day of December tests the edge: the range starts in the document's own month and
  // ends with it, the last of the year.
  Exec("INSERT INTO GIOCON (IDDOC, DATREG) VALUES (4, '2011-12-01')");
  SetFlag(Key("GIOCON", 11), 3);
  SetFlag(Key("GIOCON", 12), 3);
  PeriodMarks marks;
  ASSERT_TRUE(MarkJournalPeriodOf(Company(), 4, marks));
  ASSERT_TRUE(ApplyPeriodMarks(Company(), marks));
  EXPECT_EQ(Flag(Key("GIOCON", 11)), 3);
  EXPECT_EQ(Flag(Key("GIOCON", 12)), 2);
}

TEST_F(VatStatusTest, RegisterStates) {
  Company().MutableParacon().NOREGCOR = true;
  VatDocument(10, "1", QDate(2011, 4, 10), 4);  // purchases only after March
  VatDocument(11, "2", QDate(2011, 3, 31), 3);  // sales in March only
  VatDocument(12, "2", QDate(2011, 1, 5), 1);
  const QDate from(2011, 3, 1), to(2011, 3, 31);
  // The results below spell out the codes: 4 is documents in the period and after it, 3 documents
  // in it but none later, 2 none in it but some later, 1 a register without documents while
  // NOREGCOR is set, 0 the same with NOREGCOR off.
  EXPECT_EQ(VatRegisterPeriodState(Company(), "1", from, to), 2);
  EXPECT_EQ(VatRegisterPeriodState(Company(), "2", from, to), 3);
  EXPECT_EQ(VatRegisterPeriodState(Company(), "3", from, to), 1);
  EXPECT_EQ(VatRegisterPeriodState(Company(), "2", QDate(2011, 1, 1), QDate(2011, 1, 31)), 4);
  Company().MutableParacon().NOREGCOR = false;
  EXPECT_EQ(VatRegisterPeriodState(Company(), "3", from, to), 0);
  // Renaming the table makes the query fail, which must give its own code and count as not ready
  // instead of passing for an empty register.
  Exec("ALTER TABLE MOVIVA RENAME TO MOVIVA_OLD");
  EXPECT_EQ(VatRegisterPeriodState(Company(), "1", from, to), kRegisterStateFailed);
  EXPECT_FALSE(RegisterReady(kRegisterStateFailed));
  Exec("ALTER TABLE MOVIVA_OLD RENAME TO MOVIVA");
}

TEST_F(VatStatusTest, PeriodStatus) {
  TStatusPeriodoIva s;
  ASSERT_TRUE(LoadVatPeriodStatus(Company(), "2011", 3, s));
  EXPECT_EQ(s.periodName, "Marzo 2011");
  EXPECT_EQ(s.stateText, "vuoto");
  EXPECT_EQ(s.note, "nessun documento registrato nel periodo");
  EXPECT_EQ(s.balanceText, "...");

  Company().MutableParacon().NOREGCOR = true;
  VatDocument(20, "1", QDate(2011, 3, 2), 3);
  // The April documents make March ready for both registers: purchases have something in March and
  // after, state 4, sales only after, state 2.
  VatDocument(21, "1", QDate(2011, 4, 2), 4);
  VatDocument(22, "2", QDate(2011, 4, 2), 4);
  ASSERT_TRUE(LoadVatPeriodStatus(Company(), "2011", 3, s));
  EXPECT_EQ(s.purchasesState, 4);
  EXPECT_EQ(s.salesState, 2);
  EXPECT_EQ(s.takingsState, 1);
  EXPECT_TRUE(s.allReady);
  EXPECT_EQ(s.overallState, 2);
  EXPECT_EQ(s.stateText, "da consolidare");
  EXPECT_EQ(s.balanceText, "da calcolare");
  EXPECT_EQ(s.note, "eseguire consolida periodo");

  // DEF03 at -1 consolidates March, while OKDEF X on the settlement row makes it definitive.
  // CODVERS 0009 is the link to the VERSTRIB row, which holds the payment date and the F24 code
  // expected below.
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF03) VALUES ('2011', -1)");
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, OKDEF, LIQ_DAVERS, LIQ_CRESUCC, LIQ_UTICRED, CODVERS) "
       "VALUES ('2011', '*', 3, 'X', 1234.5, 0, 100, '0009')");
  Exec("INSERT INTO VERSTRIB (COD, DATVERS, CODF24) VALUES ('0009', '2011-04-16', 'F24201100007')");
  ASSERT_TRUE(LoadVatPeriodStatus(Company(), "2011", 3, s));
  EXPECT_TRUE(s.consolidated);
  EXPECT_EQ(s.overallState, 3);
  EXPECT_EQ(s.stateText, "consolidato");
  EXPECT_EQ(s.periodName, "Marzo 2011 ( DEFINITIVO )");
  EXPECT_EQ(s.mark, "D");
  EXPECT_EQ(s.balanceText, "1.234,50");
  EXPECT_EQ(s.note, "100,00  credito anno prec. comp. ");
  EXPECT_EQ(s.paymentDate, QDate(2011, 4, 16));
  EXPECT_EQ(s.f24Code, "F24201100007");
}

TEST_F(VatStatusTest, QuarterNamesAndTheAnnualFourthQuarter) {
  Company().MutableParacon().TIPOIVAFISC = 1;
  VatDocument(30, "1", QDate(2011, 11, 2), 11);
  // Quarters are numbered 21 to 24. With TIPOIVAFISC 1 the fourth one takes its settlement from
  // the row of period 25; the 50 of credit there shows as -50,00 and mark C.
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, OKDEF, LIQ_DAVERS, LIQ_CRESUCC) "
       "VALUES ('2011', '*', 25, '', 0, 50)");
  TStatusPeriodoIva s;
  ASSERT_TRUE(LoadVatPeriodStatus(Company(), "2011", 24, s));
  EXPECT_EQ(s.periodName, "4° Trimestre ( annuale ) 2011 (provvisorio)");
  EXPECT_EQ(s.mark, "C");
  EXPECT_EQ(s.balanceText, "-50,00");
  EXPECT_EQ(s.note, "completare le registrazioni del periodo");
  Company().MutableParacon().TIPOIVAFISC = 2;
  ASSERT_TRUE(LoadVatPeriodStatus(Company(), "2011", 24, s));
  EXPECT_EQ(s.periodName, "4° Trimestre 2011");
  ASSERT_TRUE(LoadVatPeriodStatus(Company(), "2011", 22, s));
  EXPECT_EQ(s.periodName, "2° Trimestre 2011");
  // 17 is neither a month nor a quarter.
  EXPECT_FALSE(LoadVatPeriodStatus(Company(), "2011", 17, s));
}

TEST_F(VatStatusTest, ConsolidationAndTheFirstOpenPeriod) {
  // With DEF01 to DEF04 set, May is open by month, but by quarter it is 22: April alone does not
  // complete the second quarter. A 2010 row with nothing consolidated does not pull the answer
  // back before 2011.
  struct Case {
    const char* rows;  // IVA_CONSOLIDATA rows inserted
    int periodicity;
    const char* year;
    int period;
  } cases[] = {
      {"", 0, "2011", 1},
      {"", 1, "2011", 21},
      {"('2011', -1, -1, -1, -1, 0)", 0, "2011", 5},
      {"('2011', -1, -1, -1, -1, 0)", 1, "2011", 22},
      {"('2010', 0, 0, 0, 0, 0)", 0, "2011", 1},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM IVA_CONSOLIDATA");
    if (QString(c.rows).size())
      Exec(QString("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02, DEF03, DEF04, DEF05) VALUES %1").arg(c.rows));
    Company().MutableParacon().TIPOIVAFISC = c.periodicity;
    QString year;
    int period = 0;
    ASSERT_TRUE(FirstOpenVatPeriod(Company(), &year, &period));
    EXPECT_EQ(year, c.year) << c.rows;
    EXPECT_EQ(period, c.period) << c.rows << c.periodicity;
  }
  // Every month of 2011 consolidated: 2012 is open, monthly there.
  Exec("DELETE FROM IVA_CONSOLIDATA");
  QStringList all;
  for (int m = 1; m <= 12; ++m) all << "-1";
  Exec(QString("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02, DEF03, DEF04, DEF05, DEF06, DEF07, DEF08, DEF09, "
               "DEF10, DEF11, DEF12) VALUES ('2011', %1), ('2012', %1)")
           .arg(all.join(", ")));
  // The periodicity is still the 0 of the last case above, so the open period comes out as month
  // 7; a quarterly case placed last would change it.
  Exec("UPDATE IVA_CONSOLIDATA SET DEF07 = 0 WHERE ANNO = '2012'");
  QString year;
  int period = 0;
  ASSERT_TRUE(FirstOpenVatPeriod(Company(), &year, &period));
  EXPECT_EQ(year, "2012");
  EXPECT_EQ(period, 7);
  EXPECT_TRUE(IsVatPeriodConsolidated(Company(), QDate(2012, 6, 30)));
  EXPECT_FALSE(IsVatPeriodConsolidated(Company(), QDate(2012, 7, 1)));
  // 2013 has no row, which counts as not consolidated.
  EXPECT_FALSE(IsVatPeriodConsolidated(Company(), QDate(2013, 1, 1)));
}

}  // namespace
}  // namespace crv::test
