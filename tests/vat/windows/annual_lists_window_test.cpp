// The annual lists window on a company: its four pages, the refusal to save
// a list with a faulty VAT number, the save grouped by VAT number with its
// messages, and the automatic exclusion reloading the lists.
#include "vat/windows/annual_lists_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"
#include "support/recording_progress_view.h"

namespace crv {
namespace {

// Sets up fiscal year 2007 with three sales and one purchase, enough to fill the customer and
// supplier lists, and to give the save one group and one faulty number.
class AnnualListsWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20)");
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPOOPE) VALUES ('FV', 'FATTURA VENDITA', '2', 1, 1), "
         "('FA', 'FATTURA ACQUISTO', '1', 2, 1)");
    // The two ALFA customers share a VAT number and are grouped by the save. BETA's number ends in
    // 0 where the check digit of 0123456789 is 7, so it is the faulty one.
    Exec("INSERT INTO CLIENTI (COD, DES, PIVA, CODFISC, KEYCONTO) VALUES "
         "('00001', 'ALFA SRL', '01234567897', '01234567897', 'C-00001'), "
         "('00002', 'ALFA SRL FILIALE', '01234567897', '01234567897', 'C-00002'), "
         "('00003', 'BETA SNC', '01234567890', '', 'C-00003')");
    Exec("INSERT INTO FORNITO (COD, DES, PIVA, CODFISC, KEYCONTO) VALUES "
         "('00001', 'GAMMA SPA', '09876543217', '09876543217', 'F-00001')");
    Document(1, true, "00001", 1000);
    Document(2, true, "00002", 500);
    Document(3, true, "00003", 200);
    Document(4, false, "00001", 300);
  }
  // Writes a document header and its single 20% row. The customer flag picks the register, the
  // causal, and which of CODCLI and CODFOR gets the code; the other stays empty. The VAT is a
  // fifth of the taxable amount, so 1000 gives 200.
  void Document(int iddoc, bool customer, const char* who, double taxable) {
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, ANNO, DATREG, DATDOC, CODCAU, CODCLI, CODFOR, IVASOSP) "
         "VALUES (?, ?, '00001', '2007', '2007-05-10', '2007-05-10', ?, ?, ?, 0)",
         {iddoc, customer ? "2" : "1", customer ? "FV" : "FA", customer ? who : "", customer ? "" : who});
    Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, CODIVA, TIPOAUTOFT, IMP, IVA, SEGNOOPE) "
         "VALUES (?, 1, '00001', ?, '2007', '20', 0, ?, ?, 1)",
         {iddoc, customer ? "2" : "1", taxable, taxable / 5});
  }
  // Brings the window to the loaded state without running Execute. The form is prepared before its
  // fields are set, and the year is set before the lists are read.
  void Load(TWinDlgALLCliFor& w) {
    w.PrepareForm();
    w.SELANNO->SetValue(1);  // presentation 2008: fiscal year 2007
    w.ANNO->SetValue("2007");
    w.LoadLists();
  }
};

TEST_F(AnnualListsWindow, FourPagesAndAFaultyVatNumberBlocksTheSave) {
  TWinDlgALLCliFor w;
  Load(w);
  ASSERT_EQ(w.PageControl->count(), 4);
  EXPECT_EQ(w.PageControl->tabText(0), "Allegato clienti");
  EXPECT_EQ(w.PageControl->tabText(3), "Fornitori esclusi dall'allegato");
  // The two ALFA customers still stand on separate rows here; they are merged when saved, not when
  // read.
  EXPECT_EQ(w.Lists[0].RecordCount(), 3);
  EXPECT_EQ(w.Lists[1].RecordCount(), 1);
  // Operations with VAT included are a supplier column only.
  EXPECT_FALSE(w.Lists[0].FindField("TOTIVACOMP"));
  EXPECT_FALSE(w.Lists[2].FindField("TOTIVACOMP"));
  EXPECT_TRUE(w.Lists[1].FindField("TOTIVACOMP"));
  EXPECT_TRUE(w.Lists[3].FindField("TOTIVACOMP_V"));
  // Locate moves the list to BETA, and the field read next belongs to that row.
  ASSERT_TRUE(w.Lists[0].Locate("COD", "00003"));
  EXPECT_EQ(w.Lists[0].FieldByName("TIPORIGA")->AsString(), "E");
  // The faulty row does not grey the button: the refusal comes from the click.
  ASSERT_TRUE(w.BSAVECLIFOR->isEnabled());
  w.BSAVECLIFOR->click();
  EXPECT_EQ(Errors(), "Ci sono errori nell'allegato clienti");
  // Neither table may receive rows, although the fault is on the customer side alone.
  EXPECT_EQ(Count("ALLCLI") + Count("ALLFOR"), 0);
}

TEST_F(AnnualListsWindow, SavingGroupsCustomersByVatNumberAndSaysSo) {
  // Excluding BETA moves it to the third list, where its faulty number no longer blocks the save.
  Exec("UPDATE CLIENTI SET NOALL=-1 WHERE COD='00003'");
  TWinDlgALLCliFor w;
  Load(w);
  EXPECT_EQ(w.Lists[2].RecordCount(), 1);  // the excluded customer, apart
  w.BSAVECLIFOR->click();
  EXPECT_EQ(boxes.questions.value(0), "Esegui salvataggio dati allegati per collegamento con Fiscali?");
  // Errors() joins the messages shown with a bar, so this checks both texts and their order.
  EXPECT_EQ(Errors(),
            QString::fromUtf8("Salvataggio dati effettuato con successo|Sono stati effettuati dei raggruppamenti "
                              "perché trovati clienti o fornitori con la stessa partita iva"));
  EXPECT_EQ(Count("ALLCLI", "ANNO='2007'"), 1);
  // The two ALFA customers, 1000 and 500, become one row of 1500.
  EXPECT_EQ(Value("SELECT TOTIMP FROM ALLCLI").toDouble(), 1500);
  EXPECT_EQ(Value("SELECT TOTIMP FROM ALLFOR").toDouble(), 300);
}

TEST_F(AnnualListsWindow, BothRunsShowTheirProgressAndEscStopsTheSaveWithNothingSaved) {
  Exec("UPDATE CLIENTI SET NOALL=-1 WHERE COD='00003'");
  TWinDlgALLCliFor w;
  {
    // This recorder lives just for the block, so the reading runs are not mixed with those of the
    // save recorded further down.
    test::RecordingProgressView view;
    Load(w);
    ASSERT_FALSE(view.titles.isEmpty());  // the year's choice reads them too
    // Every run recorded so far carries the reading title, and the count of closes below shows
    // that none was left open.
    EXPECT_EQ(view.titles.count("Lettura dati allegati"), view.titles.size());
    EXPECT_TRUE(view.lines.contains("Elabora allegati clienti")) << view.lines.join('|').toStdString();
    EXPECT_TRUE(view.lines.contains("Elabora fornitori esclusi"));
    EXPECT_EQ(view.closes, view.titles.size());
  }
  test::RecordingProgressView view;
  // Esc is simulated when this line of progress appears. The second question is then answered yes,
  // so the save stops with no success message and no rows in either table.
  view.escIn = "Salva dati allegati clienti";
  w.BSAVECLIFOR->click();
  EXPECT_EQ(boxes.questions, (QStringList{"Esegui salvataggio dati allegati per collegamento con Fiscali?",
                                          "Interrompi il salvataggio?"}));
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Count("ALLCLI") + Count("ALLFOR"), 0);
  EXPECT_EQ(view.closes, 1);

  // Esc while reading: the lists stay empty and nothing can be saved.
  test::RecordingProgressView reading;
  reading.escIn = "Elabora allegati clienti";
  w.LoadLists();
  EXPECT_EQ(w.Lists[0].RecordCount(), 0);
  EXPECT_FALSE(w.BSAVECLIFOR->isEnabled());
}

TEST_F(AnnualListsWindow, AutomaticExclusionReportsTheCountAndReloads) {
  // Without its VAT number BETA becomes a candidate for automatic exclusion, yet it stays in the
  // customer list until the button is pressed.
  Exec("UPDATE CLIENTI SET PIVA='' WHERE COD='00003'");
  TWinDlgALLCliFor w;
  Load(w);
  EXPECT_EQ(w.Lists[0].RecordCount(), 3);
  w.BAUTOESC->click();
  EXPECT_EQ(Errors(), "Numero clienti esclusi in automatico: 1");
  EXPECT_EQ(w.Lists[0].RecordCount(), 2);
  EXPECT_EQ(w.Lists[2].RecordCount(), 1);
  // Messages accumulate across clicks, so the first report is removed before the second run, which
  // finds nobody left to exclude.
  boxes.errors.clear();
  w.BAUTOESC->click();
  EXPECT_EQ(Errors(), "Nessun cliente variato in automatico");
}

}  // namespace
}  // namespace crv
