// The analyses over the demo companies' books (copies of the standard
// company with a year of documents: the shop's and the engineer's office's,
// whose sub-accounts carry a professional's fiscal codes): the fiscal run
// shows figures and holds its invariants, and the EU scheme balances to
// zero.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "analysis/engine/eu_analysis.h"
#include "analysis/engine/fiscal_run.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "common/rounding.h"
#include "common/company_paths.h"
#include "data/ado_connection.h"
#include "data/schema/standard_company.h"
#include "installer/demo_company.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

struct DemoBooks {
  const char* code;
  // Builds the company under the given code; a function pointer lets both companies go through the
  // same test body.
  Outcome (*create)(const QString& code, const QString& name, int year);
  // Goes to both the preparation and the options of the fiscal run, and the value 2 also turns on
  // the suspended-fees check.
  int accountingKind;  // the company's kind of accounts (DITTE.TIPOCONT)
};

class DemoBooksAnalysisTest : public ::testing::TestWithParam<DemoBooks> {};

TEST_P(DemoBooksAnalysisTest, TheRunsShowFiguresAndHoldTheirInvariants) {
  // Declared before the connections so that it is destroyed after them, once they have let go of
  // its databases.
  InstallationFixture installation;
  ASSERT_TRUE(installation.Ok()) << installation.Error().toStdString();
  QString standard, error;
  // Must come before the demo company is created, since that one starts as a copy of the standard
  // company.
  ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard, &error)) << error.toStdString();
  const QString code = QLatin1String(GetParam().code);
  const Outcome demo = GetParam().create(code, QStringLiteral("DEMO"), 2011);
  ASSERT_TRUE(demo) << demo.Message().toStdString();
  TMAdoConnection db, tables;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath(code)));
  ASSERT_TRUE(tables.Open(installation.TablesDatabase()));
  TRecParacon paracon;
  ASSERT_TRUE(ReadParacon(db, QStringLiteral("01"), &paracon));
  CompanyContext company(db, code, paracon, CompanyDecimals(),
                         Session{"SYS", "AMMINISTRATORE", "0000ABCD", installation.Root()});
  QFile file(db.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Taken once the books are complete and before any analysis, so a difference at the end can come
  // only from what runs in between.
  const QByteArray before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  file.close();

  if (GetParam().accountingKind == 2) {
    // The office's collected fees are in its income: the suspended-fees
    // account holds, of each unpaid invoice's fees, only the share still
    // to collect.
    QList<QVariantList> held;
    // One row for each document: the credit of its first line on the suspended-fees account, the
    // total of its instalments and the part of them already collected (TOTRATA less SALDORATA). A
    // missing line or schedule gives NULL, which reads as 0 below.
    ASSERT_TRUE(db.Select("SELECT (SELECT AVERE FROM MOVCON L WHERE L.IDDOC = M.IDDOC AND L.KEYCONTO = P.COMPSOSP "
                          "ORDER BY IDRIG LIMIT 1), (SELECT sum(TOTRATA) FROM NEWSCAD S WHERE S.IDDOC = M.IDDOC), "
                          "(SELECT sum(TOTRATA - SALDORATA) FROM NEWSCAD S WHERE S.IDDOC = M.IDDOC) "
                          "FROM MOVIVA M, PARACON P WHERE M.TIPOREG = '2' AND P.COD = '01'",
                          {}, &held));
    Currency stillHeld, collected;
    for (const QVariantList& r : held) {
      const Currency fees = Currency::FromDouble(r[0].toDouble()), total = Currency::FromDouble(r[1].toDouble());
      // Leaves out documents without suspended fees, and keeps a zero total from becoming the
      // divisor.
      if (fees.IsZero() || total.IsZero()) continue;
      // Fees leave the account in proportion to what was collected, rounded to the cent: with fees
      // of 1,000 on instalments of 1,200, of which 300 are collected, 250 are released and 750
      // stay held.
      const Currency released =
          RoundedFraction(2, fees, Currency::FromDouble(r[2].toDouble()).Raw(), total.Raw(), true);
      stillHeld += fees - released;
      collected += released;
    }
    // Without a collected invoice the comparison below would hold even if nothing were ever
    // released.
    EXPECT_FALSE(collected.IsZero());
    // The balance covers all movements of the account, credits less debits, so it has to match the
    // sum worked out document by document.
    EXPECT_EQ(Currency::FromDouble(db.SelectValue("SELECT ifnull(sum(AVERE - DARE), 0) FROM MOVCON, PARACON "
                                                  "WHERE KEYCONTO = COMPSOSP AND COD = '01'")
                                       .toDouble()),
              stillHeld);
  }

  FiscalRun run;
  // The preparation fills the run that the simulation then computes on, so the order matters and
  // both need the same kind of accounts.
  ASSERT_TRUE(PrepareFiscalRun(tables, GetParam().accountingKind, &run).Ok());
  FiscalRunOptions options;
  // False takes the current balances; true would read those saved for the year.
  options.source = {"2011", false};
  options.simulation.accountingKind = GetParam().accountingKind;
  const Outcome computed = ComputeSimulation(company, tables, options, &run);
  ASSERT_TRUE(computed) << computed.Message().toStdString();
  // The taxable result is the statutory result plus both variations. The checks after it rule out
  // the case where the identity holds only because the figures are zero.
  EXPECT_EQ(run.IMPRED, run.TOTCIV + run.VARAUM + run.VARDIM);
  EXPECT_FALSE(run.TOTCIV.IsZero()) << "the demo books have costs and revenues";
  EXPECT_FALSE(run.IMPRED.IsZero());
  EXPECT_FALSE(run.simulation.empty()) << "the sub-accounts' fiscal codes reach the simulation";
  for (const ReclassifiedList* list : {&run.primary, &run.secondary})
    for (const ReclassifiedGroup& g : list->groups) {
      Currency rows;
      for (const ReclassifiedRow& r : g.rows) rows += r.SALDO;
      // The group's total is read from its first row, so a group must have at least one. No code
      // is skipped here, unlike in the random-balance test, which passes over codes the items
      // table lacks.
      EXPECT_EQ(g.rows.first().TOTALE, rows) << g.code.toStdString();
    }

  EuAnalysisInputs in;
  in.year = 2011;
  EuAnalysis eu;
  ASSERT_TRUE(LoadEuAnalysis(company, tables, in, {}, &eu).Ok());
  // Empty books would balance too, so the assets must be there before the zero mismatch means
  // anything.
  EXPECT_FALSE(eu.year.assets.IsZero());
  EXPECT_TRUE(eu.year.mismatch.IsZero()) << "assets - liabilities = profit: " << eu.year.difference.ToPlainText(2).toStdString()
                                         << " against " << eu.year.result.ToPlainText(2).toStdString();

  // Opening the file again, after the close above, reads it from the start. An equal hash shows
  // that the fiscal run and the EU analysis left the company's database file unchanged.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
}

// The shop, with kind 0, skips the suspended-fees block; the office, with kind 2, goes through it.
INSTANTIATE_TEST_SUITE_P(ShopAndOffice, DemoBooksAnalysisTest,
                         ::testing::Values(DemoBooks{"0001", CreateDemoCompany, 0},
                                           DemoBooks{"0002", CreateDemoOffice, 2}));

}  // namespace
}  // namespace crv::test
