// An invoice of the company's fees on which the customer withholds, saved
// through the sales window with the real withholding dialog: what the
// dialog confirmed is what the journal and the open item say.
#include <gtest/gtest.h>

#include <functional>

#include "../../ledger/windows/register_window_fixture.h"
#include "books/paracon.h"
#include "document_keys.h"
#include "entry/windows/due_date_dialogs_registration.h"
#include "entry/windows/sales_invoices_window.h"
#include "entry/windows/side_dialog_slots.h"
#include "entry/windows/withholding_dialog.h"
#include "entry/windows/withholding_side_dialogs.h"
#include "withholding_keys.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"

namespace crv::testing {
namespace {

// Seeds a company with one VAT causal, one customer and a 20% withholding code, then drives the
// sales window by keystrokes through a first save and a later change. The amounts go from the
// typed total to the VAT row, from there to the withholding dialog, and at the save to MOVCON,
// COMPTER and NEWPART. Parts reads those three tables back as one string, so a single comparison
// shows whether they agree. The dialogs are reached through registrations made in SetUp, which
// TearDown takes away again.
class SalesWithholding : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // The base SetUp has to come first, because this and the inserts below work on the database it
    // opens.
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('28-01-01', 'IVA VENDITE', 0, ''), ('70-01-01', 'COMPENSI', 0, ''), "
         "('15-01-01', 'ERARIO C/RITENUTE SUBITE', 0, ''), ('20-01-01', 'CLIENTI ITALIA', 1, ''), "
         "('C-00001', 'ROSSI SRL', 4, '20-01-01')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'STUDIO', 0, 1)");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'A', 'VENDITE')");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    // OKRIT is -1 on this causal, and the test later expects the window's OKCOMPTER flag to be on
    // for a document that uses it.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, OKRIT, MODAGGPART, KEYCONTO1) VALUES "
         "('PE', 'PARCELLA', 'Parcella', '2', 1, 1, 0, 100, 100, 1, 0, 0, -1, 1, '70-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)");
    // With PERCIMP 100 and PERCRIT 20 the whole taxable amount counts: 1000 gives a withholding of
    // 200.
    Exec("INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP, RITSUB) VALUES "
         "('1040', 'LAVORO AUTONOMO', 20, 100, '15-01-01')");
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '28-01-01', CODRIT = '1040', TIPOPREV = 0, OKPARTITE = -1");
    // Loaded after the UPDATE above, so that the accounts and the withholding code just set are
    // the ones in use.
    ASSERT_TRUE(LoadParacon("01").Ok());
    RegisterWithholdingSideDialogs();
    RegisterDueDateSideDialogs();
  }
  void TearDown() override {
    ForgetSideDialogRegistrations();
    LedgerWindowTest::TearDown();
  }
  std::string Parts(qint64 id) {
    // In SQL, joining text with NULL gives NULL, so a document lacking its row in any of the three
    // tables yields an empty string rather than a partial one. DATPAG may be empty and is
    // therefore shown as a dash. Sorting by DARE puts the customer's credit line before the debit
    // line.
    return Value("SELECT (SELECT group_concat(KEYCONTO || ' ' || DARE || ' ' || AVERE, ', ') FROM "
                 "(SELECT * FROM MOVCON WHERE IDDOC = :id ORDER BY KEYCONTO, DARE)) "
                 "|| ' | COMPTER ' || (SELECT TOTRIT || ' ' || NETTO || ' ' || ifnull(DATPAG, '-') FROM COMPTER "
                 "WHERE IDDOC = :id) "
                 "|| ' | NEWPART ' || (SELECT TOTFATT || ' ' || TOTRIT || ' ' || TOTPART || ' ' || SALDO FROM "
                 "NEWPART WHERE IDDOC = :id)",
                 {id})
        .toString()
        .toStdString();
  }
};

// Collected at once: the collection's date is the document's, and a total
// changed later takes the withholding confirmed again into the journal
// and the open item.
TEST_F(SalesWithholding, AFeeInvoiceCollectedAtOnceKeepsItsPartsInAgreement) {
  TWinDOCVEN w;
  ASSERT_TRUE(OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  // The values go to whichever field has the focus, so their order must follow the window's own.
  for (const char* typed : {"00001", "A", "2011", "PE", "", "00001", "10032011", "", "A", "", "1220"})
    EnterInFocused(typed);
  // At 22% the total of 1220 splits into 1000 taxable and 220 VAT.
  TypeVatCode(w.ListaIva, "22");
  ASSERT_TRUE(w.Flags.OKCOMPTER) << Errors().toStdString();
  FocusOn(w.PAGONLINE);
  w.PAGONLINE->SetValue(1);
  // The lambda runs on the open dialog and must close it with F2. The macro stops the test if an
  // ASSERT fails inside the helper, which by itself would leave only the helper.
  ASSERT_NO_FATAL_FAILURE(ThroughOpenItemReference(w, [&](TWinDlgCompter& d) {
    EXPECT_EQ(d.TOTRIT->Value(), Currency::FromUnits(200));
    EXPECT_EQ(d.DATPAG->Value().date(), QDate(2011, 3, 10));
    Press(&d, Qt::Key_F2);
  }));
  SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  // Debits 1020 + 200 + 1020 and credits 220 + 1000 + 1020 both make 2240. The customer's line is
  // opened and closed for the net 1020, so SALDO is zero.
  EXPECT_EQ(Parts(id),
            "01-01-01 1020.0 0.0, 15-01-01 200.0 0.0, 28-01-01 0.0 220.0, 70-01-01 0.0 1000.0, C-00001 0.0 1020.0, "
            "C-00001 1020.0 0.0 | COMPTER 200.0 1020.0 2011-03-10 | NEWPART 1220.0 200.0 1020.0 0.0");

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  Retype(w.TOTFATT, "2440");
  // The VAT row entered for 1220 is deleted and typed again, so that it is split from the new
  // total: 2440 gives 2000 and 440.
  FocusOn(w.ListaIva);
  Press(w.ListaIva, Qt::Key_Delete);
  TypeVatCode(w.ListaIva, "22");
  ASSERT_NO_FATAL_FAILURE(ThroughOpenItemReference(w, [&](TWinDlgCompter& d) {
    EXPECT_EQ(d.TOTRIT->Value(), Currency::FromUnits(400));
    Press(&d, Qt::Key_F2);
  }));
  SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // The same IDDOC is read again, so a journal line left over from the first save would appear
  // here as an extra entry.
  EXPECT_EQ(Parts(id),
            "01-01-01 2040.0 0.0, 15-01-01 400.0 0.0, 28-01-01 0.0 440.0, 70-01-01 0.0 2000.0, C-00001 0.0 2040.0, "
            "C-00001 2040.0 0.0 | COMPTER 400.0 2040.0 2011-03-10 | NEWPART 2440.0 400.0 2040.0 0.0");
}

}  // namespace
}  // namespace crv::testing
