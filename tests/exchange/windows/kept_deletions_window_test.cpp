// The list of the received deletions this company kept: each with its
// reason; the operator removes a document once nothing keeps it, is told
// what still keeps another, and keeps a third taking it off the list.
#include <QPushButton>
#include <QTableWidget>

#include "books/company_context.h"
#include "data/busy_wait.h"
#include "exchange/windows/kept_deletions_window.h"
#include "ledger/windows/register_window_fixture.h"
#include "support/company_holder.h"

namespace crv {
namespace {

using KeptDeletionsWindow = testing::LedgerWindowTest;

TEST_F(KeptDeletionsWindow, RemovesWhatNothingKeepsNamesWhatStillDoesAndKeepsOnRequest) {
  // Three journal entries received from the head office (its ids 501 to
  // 503), their deletions kept: two were printed here, one no longer is.
  for (int n = 1; n <= 3; ++n) {
    Exec("INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, DESMOV, OKIVA, OKBOLL, FLAGTRASF) VALUES (?, '2011-03-10', "
         "'2011', '03', ?, 0, ?, 3)",
         {100 + n, QString("GIROCONTO %1").arg(n), n == 1 ? 0 : -1});
    Exec("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT) VALUES ('00', 'IDDOC', ?, ?, 0)",
         {500 + n, 100 + n});
    Exec("INSERT INTO MOVCANCRIC (FILIALE, ORIGID, IDDOC, TABNAME, DATREG, DES, MOTIVO, DISCNAME) VALUES ('00', ?, ?, "
         "'GIOCON', '2011-03-10', ?, 'già stampato in definitivo sul libro giornale', 'T-SEDE-00002.mdb')",
         {500 + n, 100 + n, QString("GIROCONTO %1").arg(n)});
  }
  CompanyContext company = CurrentCompanyContext();
  TWinCancSosp window(company);
  ASSERT_EQ(window.Lista->rowCount(), 3);
  EXPECT_EQ(window.Lista->item(0, 4)->text(), "già stampato in definitivo sul libro giornale");
  EXPECT_EQ(window.Lista->item(0, 5)->text(), "T-SEDE-00002.mdb");

  window.Lista->selectRow(0);
  window.BELIMINA->click();
  EXPECT_EQ(Count("GIOCON", "IDDOC = 101"), 0) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DESTID FROM IMP_IDDOC WHERE ORIGID = 501").toLongLong(), -1);
  ASSERT_EQ(window.Lista->rowCount(), 2);

  boxes.errors.clear();
  window.Lista->selectRow(0);
  window.BELIMINA->click();
  EXPECT_TRUE(Errors().contains("non eliminato (già stampato in definitivo sul libro giornale)")) << Errors().toStdString();
  EXPECT_EQ(Count("GIOCON", "IDDOC = 102"), 1);
  ASSERT_EQ(window.Lista->rowCount(), 2);

  window.Lista->selectRow(1);
  window.BMANTIENI->click();
  EXPECT_EQ(Count("GIOCON", "IDDOC = 103"), 1);
  ASSERT_EQ(window.Lista->rowCount(), 1);
  EXPECT_EQ(Count("MOVCANCRIC", "ORIGID = 502"), 1);
}

// Another workstation in the middle of its commit while the window opens:
// the window says the company is busy, never an empty list; once the
// other lets go the list is read whole.
TEST_F(KeptDeletionsWindow, ABusyCompanyIsToldBusyNotAnEmptyList) {
  Exec("INSERT INTO MOVCANCRIC (FILIALE, ORIGID, IDDOC, TABNAME, DATREG, DES, MOTIVO, DISCNAME) VALUES ('00', 501, 101, "
       "'GIOCON', '2011-03-10', 'GIROCONTO', 'già stampato in definitivo sul libro giornale', 'T-SEDE-00002.mdb')");
  CompanyContext company = CurrentCompanyContext();
  Db().SetBusyTimeout(200);
  test::CompanyHolder other;
  ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), "write"));
  boxes.errors.clear();
  TWinCancSosp window(company);
  EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyRead});
  EXPECT_EQ(window.Lista->rowCount(), 0);
  EXPECT_FALSE(window.BELIMINA->isEnabled());
  ASSERT_TRUE(other.Release());
  boxes.errors.clear();
  EXPECT_TRUE(window.FillList());
  EXPECT_EQ(window.Lista->rowCount(), 1);
  EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();
}

}  // namespace
}  // namespace crv
