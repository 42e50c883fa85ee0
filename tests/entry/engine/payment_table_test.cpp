/*
 * Checks the payment table, which splits an invoice into instalments and posts each one as a
 * journal entry of its own. BuildInstalments turns a header into dated rows, SavePaymentTable
 * posts them under a table id, and LoadPaymentTable and DeletePaymentTable find them again by that
 * id. The first tests need no database and pin down dates, rounding and descriptions. The later
 * ones run on a company's books and hold saving and deleting to all or nothing.
 */
#include "entry/engine/payment_table.h"

#include "purchase_fixture.h"

namespace crv::test {
namespace {

// The inputs of one split, then the rows expected from it in order.
struct InstalmentCase {
  const char* name;
  double total;
  int nrrate, nrgg;
  QDate datdoc;
  QList<PaymentInstalment> expected;
};

TEST(PaymentTableInstalments, SplitDatesAndNotes) {
  auto C = [](double v) { return Currency::FromDouble(v); };
  // The expected dates fit adding the days times the row number, then moving to the month's end
  // when the step is 30. From 31 January, 30 days give 2 March, hence 31 March, and 60 give 1
  // April, hence 30 April; counting by months would start in February. Steps of 10, 45 and 60 stay
  // on the day reached. The last row takes what rounding leaves: 1000 less twice 333.33 is 333.34.
  const InstalmentCase cases[] = {
      {"three every 30 days move to the month ends",
       1000, 3, 30, QDate(2011, 1, 15),
       {{QDate(2011, 2, 28), "doc. 12A/2011 - 1", C(333.33)},
        {QDate(2011, 3, 31), "doc. 12A/2011 - 2", C(333.33)},
        {QDate(2011, 4, 30), "doc. 12A/2011 - 3", C(333.34)}}},
      {"a leap year's February", 1000, 3, 30, QDate(2012, 1, 15),
       {{QDate(2012, 2, 29), "doc. 12A/2012 - 1", C(333.33)},
        {QDate(2012, 3, 31), "doc. 12A/2012 - 2", C(333.33)},
        {QDate(2012, 4, 30), "doc. 12A/2012 - 3", C(333.34)}}},
      {"45 days keep their dates", 100, 2, 45, QDate(2011, 1, 15),
       {{QDate(2011, 3, 1), "doc. 12A/2011 - 1", C(50)}, {QDate(2011, 4, 15), "doc. 12A/2011 - 2", C(50)}}},
      {"one instalment has no counter", 99.99, 1, 0, QDate(2011, 5, 10),
       {{QDate(2011, 5, 10), "doc. 12A/2011", C(99.99)}}},
      {"no count means one", 10, 0, 60, QDate(2011, 5, 10), {{QDate(2011, 7, 9), "doc. 12A/2011", C(10)}}},
      {"the last absorbs a shortfall", 100, 3, 10, QDate(2011, 5, 10),
       {{QDate(2011, 5, 20), "doc. 12A/2011 - 1", C(33.33)},
        {QDate(2011, 5, 30), "doc. 12A/2011 - 2", C(33.33)},
        {QDate(2011, 6, 9), "doc. 12A/2011 - 3", C(33.34)}}},
      {"several without days get 30", 20, 2, 0, QDate(2011, 1, 31),
       {{QDate(2011, 3, 31), "doc. 12A/2011 - 1", C(10)}, {QDate(2011, 4, 30), "doc. 12A/2011 - 2", C(10)}}},
  };
  for (const InstalmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    PaymentTableHeader h;
    h.NRDOC = "12";
    // Number and series are joined in the note, and the year comes from the document's date: "12",
    // "A" and 2011 give "12A/2011".
    h.SERIE = "A";
    h.DATDOC = c.datdoc;
    h.TOTFATT = C(c.total);
    h.NRRATE = c.nrrate;
    h.NRGG = c.nrgg;
    const QList<PaymentInstalment> rows = BuildInstalments(h);
    // A wrong count stops the test here, because the loop uses the same index on both lists.
    ASSERT_EQ(rows.size(), c.expected.size());
    for (int i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].DATREG, c.expected[i].DATREG) << i;
      EXPECT_EQ(rows[i].NOTE, c.expected[i].NOTE) << i;
      EXPECT_EQ(rows[i].IMPORTO, c.expected[i].IMPORTO) << i;
    }
  }
}

// The account's prefix picks the wording: F- gives a payment with the protocol number, C- a
// collection that leaves it out even though the header still has it.
TEST(PaymentTableInstalments, DescriptionsOfPaymentAndCollection) {
  PaymentTableHeader h;
  h.KEYCONTO = "F-00001";
  h.KEYCONTO_DES = "VERDI SPA";
  h.NRDOC = "101";
  h.SERIE = "B";
  h.DATDOC = QDate(2011, 3, 8);
  h.NRPROT = "7";
  h.NRSEZ = "A";
  EXPECT_EQ(DefaultPaymentDescription(h), "Pag.Ft VERDI SPA nr.101B del 08/03/2011 prot. 7 sez. A");
  h.KEYCONTO = "C-000001";
  EXPECT_EQ(DefaultPaymentDescription(h), "Inc.Ft VERDI SPA nr.101B del 08/03/2011 sez. A");
  h.KEYCONTO_DES = QString(80, 'X');
  // A name of 80 characters is longer than the limit by itself, so the whole description is cut to
  // 75.
  EXPECT_EQ(DefaultPaymentDescription(h).size(), 75);
}

class PaymentTableSave : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    // The customer names 30-01-01 in its CONTORIEP column, so that account is inserted with it.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('02-01-01', 'BANCA', 0, ''), "
         "('C-000001', 'ROSSI SRL', 4, '30-01-01'), ('30-01-01', 'CLIENTI ITALIA', 1, '')");
  }
  // Three instalments of 1000 in all from 15 January 2011, which fall on 28 February, 31 March and
  // 30 April. The tests below count on these dates.
  PaymentTableHeader Header(const QString& key, const QString& means) {
    PaymentTableHeader h;
    h.KEYCONTO = key;
    h.NRDOC = "101";
    h.DATDOC = QDate(2011, 1, 15);
    h.TOTFATT = Currency::FromDouble(1000);
    h.NRRATE = 3;
    h.NRGG = 30;
    h.CONTOPAG = means;
    h.DESMOV = "Pag.Ft test";
    return h;
  }
  // Packs row counts, debit and credit sums and the net balance into one string, so that a before
  // and after comparison covers them together. Empty tables give zeros, not null, because one null
  // would make the whole string null.
  QString Journal() {
    return Value("SELECT count(*) || ':' || ifnull(sum(DARE), 0) || ':' || ifnull(sum(AVERE), 0) || ':' || "
                 "(SELECT count(*) FROM GIOCON) || ':' || (SELECT ifnull(sum(DAREFISC - AVEREFISC), 0) FROM SALDI) "
                 "FROM MOVCON")
        .toString();
  }
};

TEST_F(PaymentTableSave, EachInstalmentIsABalancedEntryOfTheTableAndDeletingRemovesThem) {
  PaymentTableHeader h = Header("F-00001", "01-01-01");
  const QList<PaymentInstalment> rows = BuildInstalments(h);
  // 77 is the table's id: it is stored in IDWIZAR of each entry, and loading and deleting go by
  // it.
  const Outcome saved = SavePaymentTable(Company(), 77, h, rows, "*", "");
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDWIZAR = 77 AND CODWIZAR = 22 AND DESMOV = 'Pag.Ft test'")
                .toInt(),
            3);
  // Groups the lines by entry and counts those in balance. The small tolerance is there because
  // the sums are floating point.
  EXPECT_EQ(Value("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON GROUP BY IDDOC HAVING abs(sum(DARE) - "
                  "sum(AVERE)) < 0.001)").toInt(),
            3);
  // A payment: cash in credit, the supplier in debit.
  EXPECT_EQ(Value("SELECT sum(AVERE) FROM MOVCON WHERE KEYCONTO = '01-01-01'").toDouble(), 1000);
  EXPECT_EQ(Value("SELECT sum(DARE) FROM MOVCON WHERE KEYCONTO = 'F-00001'").toDouble(), 1000);
  EXPECT_EQ(Value("SELECT group_concat(DATREG) FROM (SELECT DISTINCT DATREG FROM GIOCON ORDER BY DATREG)")
                .toString(),
            "2011-02-28,2011-03-31,2011-04-30");

  QList<PaymentInstalment> back;
  QString description;
  ASSERT_TRUE(LoadPaymentTable(Company(), 77, &back, &description));
  EXPECT_EQ(description, "Pag.Ft test");
  // The rows come back equal to those saved, in the same order.
  EXPECT_EQ(back, rows);

  ASSERT_TRUE(DeletePaymentTable(Company(), 77));
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(Count("MOVCON"), 0);
  // Balance rows may remain after the delete, but their amounts must be back to zero.
  EXPECT_EQ(Value("SELECT count(*) FROM SALDI WHERE DAREFISC <> 0 OR AVEREFISC <> 0").toInt(), 0);
}

TEST_F(PaymentTableSave, ACollectionPostsTheBankInDebit) {
  PaymentTableHeader h = Header("C-000001", "02-01-01");
  // One instalment leaves one line per account, so each query below finds a single amount, the
  // full 1000.
  h.NRRATE = 1;
  ASSERT_TRUE(SavePaymentTable(Company(), 5, h, BuildInstalments(h), "*", ""));
  EXPECT_EQ(Value("SELECT DARE FROM MOVCON WHERE KEYCONTO = '02-01-01'").toDouble(), 1000);
  EXPECT_EQ(Value("SELECT AVERE FROM MOVCON WHERE KEYCONTO = 'C-000001'").toDouble(), 1000);
}

TEST_F(PaymentTableSave, AnEntryThatCannotBeWrittenLeavesNoneOfThem) {
  PaymentTableHeader h = Header("F-00001", "01-01-01");
  QList<PaymentInstalment> rows = BuildInstalments(h);
  const QString before = Journal();
  // The third row is the one spoiled, so two valid entries come before it and have to be undone.
  rows[2].IMPORTO = Currency();  // an empty entry is not written
  EXPECT_FALSE(SavePaymentTable(Company(), 9, h, rows, "*", ""));
  // The failed save must also end its transaction, not just report the error.
  EXPECT_FALSE(Db().InTransaction());
  EXPECT_EQ(Journal(), before);

  rows = BuildInstalments(h);
  // This time the database refuses: of the three dates only 30 April is past the limit, so the
  // failure comes after the first two entries have been inserted.
  Exec("CREATE TRIGGER FAIL_MOVCON BEFORE INSERT ON MOVCON WHEN NEW.DATREG >= '2011-04-01' BEGIN "
       "SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(SavePaymentTable(Company(), 9, h, rows, "*", ""));
  EXPECT_EQ(Journal(), before);
}

// An instalment printed on the definitive journal keeps the whole table:
// its entries are what the book shows.
TEST_F(PaymentTableSave, AnInstalmentPrintedOnTheJournalKeepsTheTable) {
  PaymentTableHeader h = Header("F-00001", "01-01-01");
  ASSERT_TRUE(SavePaymentTable(Company(), 77, h, BuildInstalments(h), "*", ""));
  // The refusal names the first printed entry, and the lowest id is taken to be the February one.
  const qint64 first = Value("SELECT min(IDDOC) FROM GIOCON WHERE IDWIZAR = 77").toLongLong();
  // Marks February and March and leaves April unprinted, so the delete is refused although one
  // entry could go.
  Exec("UPDATE GIOCON SET OKBOLL = -1 WHERE DATREG <= '2011-03-31'");
  const QString before = Journal();
  const Outcome r = DeletePaymentTable(Company(), 77);
  EXPECT_EQ(r.kind(), FailureKind::Printed);
  EXPECT_EQ(r.Message(), QString("Errore durante cancellazione righi tabella pagamenti: La registrazione del "
                                 "28/02/2011 (rif. %1)\rMovimento gia' stampato sul bollato")
                             .arg(first));
  EXPECT_EQ(Journal(), before);
}

// Without an account saving succeeds and writes nothing, and deleting id 0 succeeds too. Loading
// id 0 is an error, as there is no table to return.
TEST_F(PaymentTableSave, NothingToSaveOrDeleteWithoutAccountOrId) {
  PaymentTableHeader h = Header("", "01-01-01");
  EXPECT_TRUE(SavePaymentTable(Company(), 9, h, BuildInstalments(h), "*", ""));
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_TRUE(DeletePaymentTable(Company(), 0));
  QList<PaymentInstalment> rows;
  QString description;
  const Outcome read = LoadPaymentTable(Company(), 0, &rows, &description);
  EXPECT_FALSE(read);
  EXPECT_EQ(read.Message(), "Errore durante lettura dati tabella pagamenti");
}

}  // namespace
}  // namespace crv::test
