// The year-end tools as the operator runs them: the archive check finds a
// bare header and repairs it, the renumbering with nothing to change says
// so, the statement exists at the first opening and refuses changes to an
// earlier year.
#include <QLabel>
#include <QPushButton>

#include "assets/windows/asset_window_fixture.h"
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

}  // namespace
}  // namespace crv
