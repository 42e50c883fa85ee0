// The demo company: four months of books posted through the save routines,
// whose trial balance is zero and whose VAT registers add up; a failure
// leaves nothing behind.
#include "installer/demo_company.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/company_paths.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/schema/standard_company.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

class DemoCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Error().toStdString();
    QString error;
    ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard_, &error)) << error.toStdString();
  }
  static QString Text(TMAdoConnection& db, const QString& sql) {
    bool ok = false;
    const QVariant v = db.SelectValue(sql, {}, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << db.LastError().toStdString();
    return v.toString();
  }
  static double Number(TMAdoConnection& db, const QString& sql) { return Text(db, sql).toDouble(); }
  QString GlobalText(const QString& sql, const QVariantList& params) {
    TMAdoConnection global;
    EXPECT_TRUE(global.Open(GlobalDatabasePath));
    return global.SelectValue(sql, params).toString();
  }
  InstallationFixture installation_;
  QString standard_;
};

TEST_F(DemoCompanyTest, BooksBalanceAndRegistersAddUp) {
  const Outcome r = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(GlobalText("SELECT DES || '/' || OKARCSTD FROM DITTE WHERE COD = ?", {"0001"}), "DITTA DIMOSTRATIVA SRL/0");
  EXPECT_EQ(GlobalText("SELECT CODAZ FROM \"USER\" WHERE COD = 'SYS'", {}), "0001");
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0001")));
  EXPECT_EQ(Text(db, "SELECT ANNOFISCALE FROM PARACON WHERE COD = '01'"), "2026");
  // The inquiries' account-and-date index is there before any opening.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'MOVCON_CONTODATA'"), 1);
  // Purchases, sales invoices and takings of four months, each with its
  // VAT rows and journal entry; collections, payments, salaries beside.
  EXPECT_EQ(Text(db, "SELECT group_concat(n, '/') FROM (SELECT count(*) n FROM MOVIVA GROUP BY TIPOREG "
                     "ORDER BY TIPOREG)"),
            "12/12/4");
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA M WHERE NOT EXISTS (SELECT 1 FROM GIOCON G WHERE "
                       "G.IDDOC = M.IDDOC) OR NOT EXISTS (SELECT 1 FROM RIGIVA R WHERE R.IDDOC = M.IDDOC)"),
            0);
  EXPECT_GT(Number(db, "SELECT count(*) FROM GIOCON WHERE IDDOC NOT IN (SELECT IDDOC FROM MOVIVA)"), 20);
  // The general entries were saved as the journal window saves them: none
  // reads as belonging to a VAT document.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM GIOCON WHERE IDDOC NOT IN (SELECT IDDOC FROM MOVIVA) AND OKIVA <> 0"), 0);
  // Purchase protocols and sales numbers run from 1 without gaps.
  EXPECT_EQ(Text(db, "SELECT group_concat(p, ' ') FROM (SELECT count(DISTINCT NRPROT) || ':' || min(NRPROT) || '-' || "
                     "max(NRPROT) p FROM MOVIVA WHERE TIPOREG IN ('1', '2') GROUP BY TIPOREG ORDER BY TIPOREG)"),
            "12:1-12 12:1-12");
  // The sections' progressives hold the last protocol and registration
  // date of each register, as after an operator's saves: an invoice's
  // number is its protocol, takings have none.
  EXPECT_EQ(Text(db, "SELECT group_concat(p, ' ') FROM (SELECT TIPOREG || '/' || SEZ || '/' || NRPROT || '/' || "
                     "DATULTREG p FROM PROGSEZ WHERE CODATT = '00001' AND ANNO = '2026' ORDER BY TIPOREG)"),
            "1/A/12/2026-04-20 2/A/12/2026-04-22 3/A/0/2026-04-28");
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA WHERE TIPOREG = '2' AND CAST(NRDOC AS INTEGER) <> NRPROT"), 0);
  // Every document number can be typed back in the number field, which
  // takes up to eight digits.
  EXPECT_EQ(Text(db, "SELECT group_concat(NRDOC, ' ') FROM MOVIVA WHERE TIPOREG IN ('1', '2') AND "
                     "(NRDOC = '' OR length(NRDOC) > 8 OR NRDOC GLOB '*[^0-9]*')"),
            "");
  // The customer (the cash, for takings collected at the counter) is
  // debited with the document's total in the document's own entry.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA M JOIN PARACON P ON P.COD = '01' WHERE M.TIPOREG IN ('2', '3') "
                       "AND abs(M.TOTFATT - (SELECT total(C.DARE) FROM MOVCON C WHERE C.IDDOC = M.IDDOC AND "
                       "C.KEYCONTO = CASE M.TIPOREG WHEN '2' THEN M.CODANA ELSE P.CASSA END)) > 0.005"),
            0);

  // The trial balance is zero (customers and suppliers counted once, on
  // their own accounts), every summary account is the sum of its members,
  // and the balances are those of the journal.
  EXPECT_EQ(Number(db, "SELECT round(total(DAREFISC - AVEREFISC), 2) FROM SALDI WHERE TIPOCONTO NOT IN (1, 2)"), 0);
  EXPECT_GT(Number(db, "SELECT total(DAREFISC) FROM SALDI WHERE TIPOCONTO NOT IN (1, 2)"), 100000);
  EXPECT_EQ(Number(db, "SELECT count(*) FROM SALDI S WHERE S.TIPOCONTO IN (1, 2) AND abs((S.DAREFISC - S.AVEREFISC) - "
                       "(SELECT total(M.DAREFISC - M.AVEREFISC) FROM SALDI M JOIN DESCONTI D ON D.KEYCONTO = "
                       "M.KEYCONTO WHERE D.CONTORIEP = S.KEYCONTO)) > 0.005"),
            0);
  EXPECT_EQ(CompareBalancesWithJournal(db, QDate(2026, 1, 1)).join(" | ").toStdString(), "");

  // Each document's rows add up to its total, and each register's VAT is
  // what its VAT account received.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA M WHERE abs(M.TOTFATT - (SELECT total(IMP + IVA) FROM RIGIVA R "
                       "WHERE R.IDDOC = M.IDDOC)) > 0.005"),
            0);
  const double purchaseVat = Number(db, "SELECT round(total(IVA), 2) FROM RIGIVA WHERE TIPOREG = '1'");
  EXPECT_GT(purchaseVat, 0);
  EXPECT_EQ(purchaseVat, Number(db, "SELECT round(total(M.DARE - M.AVERE), 2) FROM MOVCON M JOIN PARACON P ON "
                                    "P.COD = '01' AND M.KEYCONTO = P.IVAACQ"));
  EXPECT_EQ(Number(db, "SELECT round(total(IVA), 2) FROM RIGIVA WHERE TIPOREG IN ('2', '3')"),
            Number(db, "SELECT round(total(M.AVERE - M.DARE), 2) FROM MOVCON M JOIN PARACON P ON P.COD = '01' AND "
                       "M.KEYCONTO = P.IVAVEN"));
}

// A standard company lacking something the demo needs: the VAT code of
// its first purchase, or the takings causal, missed only after a month of
// purchase and sales invoices was saved.
struct MissingRecord {
  const char* sql;
  const char* named;  // what the failure names
};

class DemoCompanyFailureTest : public DemoCompanyTest, public ::testing::WithParamInterface<MissingRecord> {};

TEST_P(DemoCompanyFailureTest, LeavesNothingBehind) {
  {
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(GetCompanyDatabasePath(standard_)));
    ASSERT_TRUE(db.Execute(GetParam().sql, {}));
  }
  const Outcome r = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains(GetParam().named)) << r.Message().toStdString();
  EXPECT_FALSE(QFileInfo::exists(GetCompanyFolder("0001")));
  EXPECT_EQ(GlobalText("SELECT count(*) FROM DITTE WHERE COD = ?", {"0001"}), "0");
}

INSTANTIATE_TEST_SUITE_P(StandardCompanyGaps, DemoCompanyFailureTest,
                         ::testing::Values(MissingRecord{"DELETE FROM CODIVA WHERE COD = '10'", "10"},
                                           MissingRecord{"DELETE FROM CAUIVA WHERE COD = 'CO'", "CO"}));

}  // namespace
}  // namespace crv::test
