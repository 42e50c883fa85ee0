// The year-end tools as the operator runs them: the archive check finds a
// bare header and repairs it, the renumbering with nothing to change says
// so, the statement exists at the first opening and refuses changes to an
// earlier year, or to an entry the journal printed.
#include <QLabel>
#include <QPushButton>

#include "assets/windows/asset_window_fixture.h"
#include "data/mem_dataset.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "yearend/engine/costs_revenues_statement.h"
#include "yearend/windows/archive_check_window.h"
#include "yearend/windows/costs_revenues_statement_window.h"
#include "yearend/windows/protocol_renumbering_window.h"

namespace crv {
namespace {

using ArchiveToolsWindows = testing::AssetWindowTest;

TEST_F(ArchiveToolsWindows, TheCheckFindsABareHeaderAndRepairsIt) {
  Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (9001, '2011-03-01', 'SENZA RIGHI')");
  TWinVERIFICA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  w.ConfirmNew();
  EXPECT_EQ(w.Etichetta->text(), "Verifica terminata ...");
  ASSERT_EQ(w.bugTable.RecordCount(), 1);
  EXPECT_EQ(w.bugTable.FieldByName("BUG")->AsString(), "la scrittura non contiene righi");
  EXPECT_TRUE(w.BAUTOCOR->isEnabled());
  w.BAUTOCORClick();
  EXPECT_EQ(Count("GIOCON", "IDDOC = 9001"), 0);
  EXPECT_EQ(w.bugTable.FieldByName("OKFATTO")->AsString(), "X");
  EXPECT_EQ(Errors(), "Auto correzione terminata");
}

TEST_F(ArchiveToolsWindows, ARenumberingWithNothingToChangeSaysSo) {
  for (int i = 1; i <= 2; ++i)
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, DATREG, NRPROT, OKBOLL) VALUES (?, '1', '00001', 'A', ?, "
         "?, 0)",
         {i, QString("2011-02-0%1").arg(i), i});
  TWinRIORDPRO w;
  ASSERT_TRUE(testing::OpenWindow(w));
  w.CODATT->SetValue("00001");
  w.NRSEZ->SetValue("A");
  w.DAT1->SetValue(QDate(2011, 1, 1));
  w.NRPROT->SetValue("1");
  w.ConfirmNew();
  EXPECT_EQ(Errors(), "Riordino protocollo eseguito con successo|Non è stato necessario modificare alcun numero");
  EXPECT_EQ(w.NRPROT->Value().trimmed(), "3");
}

TEST_F(ArchiveToolsWindows, TheStatementIsThereAtOnceAndAnEarlierYearIsNotChanged) {
  TWinPROSEMP w(kFinalStatement);
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(Value("SELECT DES FROM PROSEM WHERE ANNO = '2011' AND MESE = '12'").toString(),
            "ANNOTAZ. FINALI COSTI/RIC. RILEV. AI FINI DEI REDDITI ANN0 2011");
  EXPECT_EQ(w.LAB_TITPRO->text(), "Prospetto finale costi e ricavi anno 2011");
  EXPECT_TRUE(w.CanModify());
  w.Year = 2010;
  EXPECT_FALSE(w.CanModify());
  EXPECT_EQ(Errors(), "Variazione possibile solo per l'esercizio fiscale corrente");
}

// A statement with its lines shows them with their accounts' names. Its
// entry printed on the definitive journal: its save and its deletion are
// refused naming the entry, told once, and the statement keeps its lines
// and entry.
TEST_F(ArchiveToolsWindows, AStatementWhoseEntryIsPrintedIsShownAndKept) {
  Exec("UPDATE PARACON SET PATREND = '13-01-01'");
  ASSERT_TRUE(LoadParacon("01").Ok());
  CompanyContext company = CurrentCompanyContext();
  ASSERT_TRUE(EnsureStatement(company, 2011, kFinalStatement));
  TMemDataSet lines;
  DefineStatementLines(lines);
  lines.Append();
  lines.FieldByName("KEYCONTO")->SetAsString("66-01-01");
  lines.FieldByName("COSTI")->SetAsCurrency(Currency::FromUnits(400));
  lines.Post();
  qint64 entry = 0;
  const Outcome written = WriteStatement(company, 2011, kFinalStatement, "PROSPETTO", 0, lines, &entry);
  ASSERT_TRUE(written) << written.Message().toStdString();
  Exec("UPDATE PROSEM SET IDDOC = ? WHERE ANNO = '2011' AND MESE = '12'", {entry});
  Exec("UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ?", {entry});
  const QString refusal =
      QString("La registrazione del 31/12/2011 (rif. %1)\rMovimento gia' stampato sul bollato").arg(entry);

  TWinPROSEMP w(kFinalStatement);
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_EQ(w.DETAIL_MEM.RecordCount(), 1);
  EXPECT_EQ(w.DETAIL_MEM.FieldByName("DESCONTO")->AsString(), "AMM.TO ORDINARIO");
  ASSERT_TRUE(w.DoVar());
  w.ForceSave = true;
  boxes.errors.clear();
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_EQ(Errors(), refusal);
  ASSERT_TRUE(w.CancelVar());
  boxes.errors.clear();
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(Errors(), refusal);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ? AND OKBOLL = -1", {entry}), 1);
  EXPECT_EQ(Count("PROSEMRIG"), 1);
  EXPECT_EQ(Count("PROSEM", "IDDOC = ?", {entry}), 1);
}

}  // namespace
}  // namespace crv
