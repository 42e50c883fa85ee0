// A company copied from the shipped standard company takes a purchase
// invoice at once: its causal, VAT code and parameters name accounts that
// exist, and the entry balances on them.
#include <QFile>
#include <gtest/gtest.h>

#include "common/company_paths.h"
#include "data/schema/standard_company.h"
#include "support/installation_fixture.h"
#include "vat_book_poster.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

// Follows one invoice from the shipped company's database to its journal lines and balances, using
// the causal and VAT code that the database itself brings.
TEST(StandardCompanyPosting, APurchaseInvoicePostsOnTheStandardAccounts) {
  InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  QString standard, error;
  ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard, &error)) << error.toStdString();
  const QString path = inst.AddCompany("0001", "NUOVA SRL", 2026);
  ASSERT_FALSE(path.isEmpty());
  // QFile::copy does not overwrite, so the database the fixture made has to go first. The copy
  // takes the same path and so stands in for company 0001.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::copy(GetCompanyDatabasePath(standard), path));  // what the installation copies
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(path));
  ASSERT_TRUE(EnsurePostingIndexes(db));
  TRecParacon paracon;
  ASSERT_TRUE(ReadParacon(db, "01", &paracon));
  Session session{"SYS", "AMMINISTRATORE", "0000ABCD", inst.Root()};
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
  // The clock is fixed at noon on the invoice date, so the result does not depend on the day the
  // test runs.
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), session, [now] { return now; });
  // The supplier needs a FORNITO row and a DESCONTI row under the same key, F-00001; both name
  // 13-02-01 as the summary account checked at the end.
  ASSERT_TRUE(db.Execute("INSERT INTO FORNITO (COD, DES, KEYCONTO, CONTORIEP) VALUES ('00001', 'ROSSI SRL', "
                         "'F-00001', '13-02-01')"));
  ASSERT_TRUE(db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00001', "
                         "'ROSSI SRL', 5, '13-02-01')"));

  GeneratedVatDocument d;
  d.registerCode = "1";
  d.causal = "FA";
  d.code = "00001";
  d.accountKey = "F-00001";
  d.date = QDate(2026, 3, 10);
  d.number = "15";
  // The VAT is 22% of 1000, that is 220, and DET at 100 makes all of it deductible, so none is
  // added to the cost.
  TVatLine line;
  line.CODIVA = "22";
  line.DESIVA = "Iva 22%";
  line.IMP = Currency::FromDouble(1000);
  line.IVA = Currency::FromDouble(220);
  line.DET = Currency::FromDouble(100);
  line.TIVA = 1;
  line.PERCIVA = Currency::FromDouble(22);
  d.lines = {line};
  d.taxable = line.IMP;
  d.vat = line.IVA;
  d.total = Currency::FromDouble(1220);
  qint64 iddoc = 0;
  const Outcome r = PostVatDocument(company, d, 1, &iddoc);
  ASSERT_TRUE(r) << r.Message().toStdString();

  QList<QVariantList> rows;
  // Summing by account and sorting by key gives one fixed text to compare, however many lines an
  // account received.
  ASSERT_TRUE(db.Select("SELECT KEYCONTO, SUM(DARE), SUM(AVERE) FROM MOVCON WHERE IDDOC = ? GROUP BY KEYCONTO "
                        "ORDER BY KEYCONTO",
                        {iddoc}, &rows));
  QStringList entry;
  for (const QVariantList& row : rows)
    entry << QString("%1 %2 %3").arg(row[0].toString()).arg(row[1].toDouble()).arg(row[2].toDouble());
  // Debits of 220 for VAT and 1000 for the cost equal the 1220 credited to the supplier.
  EXPECT_EQ(entry.join(" | ").toStdString(), "05-02-01 220 0 | 30-01-01 1000 0 | F-00001 0 1220");
  // The supplier's total also reaches its summary account, which stands for
  // it in the trial balance of the general accounts.
  EXPECT_NEAR(db.SelectValue("SELECT SUM(DAREPROG) - SUM(AVEREPROG) FROM SALDI WHERE KEYCONTO NOT LIKE 'F-%'")
                  .toDouble(),
              0, 0.001);
  // The 1220 stands on F-00001 and again on 13-02-01. Leaving the F- keys out of the sum above
  // counts it once, against 1220 of debits.
  EXPECT_NEAR(db.SelectValue("SELECT AVEREPROG FROM SALDI WHERE KEYCONTO = '13-02-01'").toDouble(), 1220, 0.001);
  // PostVatDocument leaves the shared RecCauiva filled, so the reset comes last, once nothing here
  // needs it.
  ResetPostingRecords();
}

}  // namespace
}  // namespace crv::test
