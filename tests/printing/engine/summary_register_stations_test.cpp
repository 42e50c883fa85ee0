// The VAT summary register printed definitively on the stamped book while
// another workstation (another process) posts a purchase, deletes one or
// posts a sale of the period after the register's lines were built and
// before they are stored: the stamped page would show figures the period no
// longer holds and the period would be marked printed. The store refuses
// with the kind a row changed since it was seen carries, stores nothing (no
// page, no date), and the register printed again shows the period as it is.
// A posting outside the period, or none, leaves the store alone.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ledger/engine/section_progressives.h"
#include "other_station.h"
#include "printing/engine/printed_content.h"
#include "printing/engine/vat_summary_register.h"
#include "purchase_year.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

// A year of purchases, each with one VAT row at 20% in its month, and two
// issued invoices of March.
void SeedVatYear(test::CompanyContextFixture& company) {
  test::SeedPurchaseYear(company.Context(), 60, 29);
  TMAdoConnection& db = company.Db();
  ASSERT_TRUE(db.Execute("INSERT OR REPLACE INTO CODATT (COD, DES) VALUES ('00001', 'COMMERCIO')"));
  ASSERT_TRUE(db.Execute("INSERT OR REPLACE INTO CODIVA (COD, DES, DESIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%')"));
  ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMP, IVA, DET, "
                         "SEGNOOPE) SELECT IDDOC, 1, CODATT, '1', ANNO, MESE, '20', 100 + IDDOC % 37 * 3.10, "
                         "(100 + IDDOC % 37 * 3.10) * 0.2, 100, 1 FROM MOVIVA"));
  for (int sale : {901, 902}) {
    ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG) VALUES "
                           "(?, '2', '00001', 'A', '2011', '03', '2011-03-10')",
                           {sale}));
    ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, CODIVA, IMP, IVA, DET, "
                           "SEGNOOPE) VALUES (?, 1, '00001', '2', '2011', '03', '20', 102, 20.40, 100, 1)",
                           {sale}));
  }
}

TEST(SummaryRegisterStations, APeriodChangedBetweenItsLinesAndItsStoreIsNeitherStoredNorMarkedPrinted) {
  struct Case {
    const char* what;
    bool quarterly;
    const char* mode;   // what the other workstation does; "" nothing
    QDate date;         // the date it posts, or whose first document it deletes
    bool refused;
  } cases[] = {
      {"March, a purchase posted", false, "post", QDate(2011, 3, 15), true},
      {"March, a purchase deleted", false, "delete", QDate(), true},
      {"March, a sale posted", false, "post-sale", QDate(2011, 3, 20), true},
      {"March, a purchase of April posted", false, "post", QDate(2011, 4, 15), false},
      {"March, undisturbed", false, "", QDate(), false},
      {"first quarter, a purchase posted", true, "post", QDate(2011, 2, 15), true},
      {"first quarter, a purchase deleted", true, "delete", QDate(), true},
      {"first quarter, a sale posted", true, "post-sale", QDate(2011, 1, 20), true},
      {"first quarter, undisturbed", true, "", QDate(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::CompanyContextFixture company;
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    SeedVatYear(company);
    TMAdoConnection& db = company.Db();
    QDate date = c.date;
    if (QString(c.mode) == "delete") {
      // A purchase of the period: the first of its first month.
      date = db.SelectValue(QString("SELECT min(DATREG) FROM MOVIVA WHERE TIPOREG = '1' AND MESE = '%1'")
                                .arg(c.quarterly ? "02" : "03"))
                 .toDate();
      ASSERT_TRUE(date.isValid());
    }

    SummaryRegisterChoice choice;
    choice.ANNO = "2011";
    choice.quarterly = c.quarterly;
    choice.period = c.quarterly ? 1 : 3;
    choice.TIPOSTAMPA = 2;
    ASSERT_TRUE(ReadSummaryRegisterStart(company.Context(), nullptr, &choice));
    QStringList printed;
    ASSERT_TRUE(BuildSummaryRegisterLines(company.Context(), choice, &printed));
    ASSERT_FALSE(printed.isEmpty());

    // The lines are on their way to the printer (the operator answers the
    // print options): the other workstation makes its change now.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::unique_ptr<test::OtherStation> other;
    if (*c.mode) {
      other = std::make_unique<test::OtherStation>(CRV_ENTRY_STATION_PATH, company.DatabasePath(), c.mode, date,
                                                   folder, test::OtherStation::WhenTold);
      ASSERT_TRUE(other->Ready()) << other->Errors().toStdString();
      other->Go();
      ASSERT_TRUE(other->Done()) << other->Errors().toStdString();
    }
    const Outcome stored = StoreSummaryRegisterPrint(company.Context(), nullptr, choice, printed, 2);
    TRecSezionali book{"*", "R", "*", "2011"};
    ASSERT_TRUE(LoadProgsez(company.Context(), book));
    const QDate periodEnd(2011, 3, 31);  // of March and of the first quarter
    if (!c.refused) {
      ASSERT_TRUE(stored) << stored.Message().toStdString();
      EXPECT_EQ(book.STPNRPAG, 2);
      EXPECT_EQ(book.STPDATREG, periodEnd);
      continue;
    }
    EXPECT_FALSE(stored.Ok());
    EXPECT_EQ(stored.kind(), FailureKind::Changed);
    EXPECT_EQ(stored.Message(), PrintChangedMeanwhile().Message()) << "the operator is told to print again";
    EXPECT_EQ(book.STPNRPAG, 0) << "no page stored";
    EXPECT_FALSE(book.STPDATREG.isValid()) << "the period is not marked printed";

    // Printed again: the period as it is now, stored.
    ASSERT_TRUE(ReadSummaryRegisterStart(company.Context(), nullptr, &choice));
    QStringList again;
    ASSERT_TRUE(BuildSummaryRegisterLines(company.Context(), choice, &again));
    EXPECT_NE(again, printed);
    ASSERT_TRUE(StoreSummaryRegisterPrint(company.Context(), nullptr, choice, again, 2));
    ASSERT_TRUE(LoadProgsez(company.Context(), book));
    EXPECT_EQ(book.STPNRPAG, 2);
    EXPECT_EQ(book.STPDATREG, periodEnd);
  }
}

}  // namespace
}  // namespace crv
