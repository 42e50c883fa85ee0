#pragma once
// A small company with one supplier, a purchase causal and a 22 % rate, and
// the purchase window driven by keys on it.
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "common/folders.h"
#include "document_keys.h"
#include "data/ado_table.h"
#include "entry/windows/purchase_invoices_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"
#include "locks_station_process.h"
#include "support/logged_in.h"

namespace crv::testing {

class PurchaseWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('18-01-01', 'IVA ACQUISTI', 0, ''), ('60-01-01', 'MERCI C/ACQUISTI', 0, ''), "
         "('40-01-01', 'FORNITORI ITALIA', 2, ''), ('F-00001', 'VERDI SPA', 5, '40-01-01')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '1', 'A', 'ACQUISTI')");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, KEYCONTO1) VALUES ('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 0, 100, 100, 1, 0, "
         "'60-01-01')");
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'VERDI SPA', 'IT', 'F-00001', 0)");
    Exec("UPDATE PARACON SET IVAACQ = '18-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  void Enter(const QString& text) { EnterInFocused(text); }
  // This station logged in, as the program is: the marks it takes stand
  // for the stations OtherStation() starts (ended with the test).
  void LogInHere() {
    here_ = std::make_unique<test::LoggedIn>("SYS", "0001");
    ASSERT_TRUE(here_->Ok());
  }
  std::unique_ptr<test::LoggedIn> here_;
  // Another workstation with a document window (tools/document_station.cpp),
  // logged in as ROSSI on this company.
  std::unique_ptr<test::StationProcess> OtherStation() {
    auto other = std::make_unique<test::StationProcess>("0000FFFF");
    EXPECT_EQ(other->Send("folders " + ProgramFolder), "ok");
    EXPECT_EQ(other->Send("open " + Db().FileName() + " ROSSI"), "true") << other->errors().toStdString();
    return other;
  }
  // Starts a document and enters the header and one VAT row of an invoice
  // of total units (1,220.00 unless told) at 22 % by keys, leaving the
  // window in editing: its causal, registered and dated as told (ddMMyyyy).
  void EnterInvoice(TWinDOCACQ& w, const QString& number = "123", int total = 1220, const QString& causal = "FA",
                    const QString& registered = "10032011", const QString& dated = "08032011") {
    Press(&w, Qt::Key_Insert);
    ASSERT_EQ(w.Config->StatusForm(), sfNEW);
    Enter("00001");
    Enter("A");
    Enter("2011");
    Enter(causal);
    Enter("");
    Enter("00001");
    Enter("");
    Enter(registered);
    Enter(number);
    Enter("");
    Enter(dated);
    Enter(QString::number(total));
    TypeVatCode(w.ListaIva, "22");
    ASSERT_EQ(w.TOTIMP->Value(), Currency::FromUnits(total * 100 / 122)) << Errors().toStdString();
    FocusOn(w.TOTFATT);
  }
};

}  // namespace crv::testing
