// The list of the documents a sender's received payments wait for: each
// with what waits on it; the operator removes the payments that wait on one
// here alone (their deletion does not travel), and the id kept for it is
// given up; a document a VAT document names stays listed.
#include <QPushButton>
#include <QTableWidget>

#include "books/company_context.h"
#include "exchange/windows/awaited_payments_window.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using AwaitedPaymentsWindow = testing::LedgerWindowTest;

TEST_F(AwaitedPaymentsWindow, ListsWhatWaitsAndClearsThePaymentsHereAlone) {
  // The head office's invoice 701 never came: a collection of 250.00
  // received from it (its id 601, here 201) waits on the id kept, 900. Its
  // invoice 702, kept as 901, is named by a sale received here (202).
  Exec("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT, NRTRASF) VALUES ('00', 'IDDOC', 701, 900, "
       "0, 0), ('00', 'IDDOC', 702, 901, 0, 0), ('00', 'IDDOC', 601, 201, 0, 2), ('00', 'IDDOC', 602, 202, 0, 2)");
  Exec("INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, DESMOV, OKIVA, OKPAGAME, FLAGTRASF) VALUES (201, '2011-04-20', "
       "'2011', '04', 'INCASSO FATTURA 7', 0, -1, 3)");
  Exec("INSERT INTO NEWPAG (IDDOC, TIPOOPE, KEYCONTO, DATPAG, TOTDOC, TOTINC) VALUES (201, 1, 'C-00001', '2011-04-20', "
       "250, 250)");
  Exec("INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI) VALUES (201, 1, 900, 1, "
       "'C-00001', '2011-04-20', 250)");
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG, NRDOC, IDDOCFATPAG, FLAGTRASF) VALUES (202, '2', '2011-04-22', '9', "
       "901, 3)");
  CompanyContext company = CurrentCompanyContext();
  TWinPagAttesa window(company);
  ASSERT_EQ(window.Lista->rowCount(), 2);
  EXPECT_EQ(window.Lista->item(0, 1)->text(), "701");
  EXPECT_EQ(window.Lista->item(0, 3)->text(), "INCASSO FATTURA 7 del 20/04/2011 250,00 (201)");
  EXPECT_EQ(window.Lista->item(1, 3)->text(), "documento iva collegato (202)");

  window.Lista->selectRow(0);
  window.BELIMINA->click();
  EXPECT_EQ(Count("GIOCON", "IDDOC = 201"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("NEWPAGRIG", "IDDOC = 201"), 0);
  EXPECT_EQ(Count("MOVCANC", "IDDOC = 201"), 0) << "given up here alone";
  EXPECT_EQ(Value("SELECT DESTID || ' ' || NRTRASF FROM IMP_IDDOC WHERE ORIGID = 601").toString(), "-1 3");
  EXPECT_EQ(Count("IMP_IDDOC", "ORIGID = 701"), 0);
  ASSERT_EQ(window.Lista->rowCount(), 1);

  boxes.errors.clear();
  window.Lista->selectRow(0);
  window.BELIMINA->click();
  EXPECT_TRUE(Errors().contains("Nessun pagamento attende il documento 702")) << Errors().toStdString();
  EXPECT_EQ(window.Lista->rowCount(), 1);
}

}  // namespace
}  // namespace crv
