// The fiscal reclassification window as the operator meets it: the year it
// opens on, the options a saved year allows, the save for the tax-return
// package and its refusals, and every page shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "analysis/windows/fiscal_reclassification_window.h"
#include "data/field.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Retype;
using testing::Settle;

// The three accounts cover the cases of the fiscal scheme: a revenue with one code, a cost split
// between K240 and K241, and a cost with no code. With PERCIND 25 the 400 of 30-02-01 divides into
// 100 for K241 and 300 for K240.
class FiscalReclassificationWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('20', 'RICAVI', 2), ('30', 'COSTI', 2)");
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CODFISC, RICAFISCIND, PERCIND) VALUES "
         "('20-01-01', '20', '01', '01', 'Ricavi', 'K200', '', 0), "
         "('30-02-01', '30', '02', '01', 'Consulenze', 'K240', 'K241', 25), "
         "('30-02-09', '30', '02', '09', 'Pubblicita', '', '', 0)");
    Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES "
         "('2010', '20-01-01', 0, 0, 5000), ('2010', '30-02-01', 0, 400, 0), ('2010', '30-02-09', 0, 100, 0)");
    // This row of another year is a witness: the save of 2010 must leave it in place, and the
    // first test counts it again at the end.
    Exec("INSERT INTO BILFISC (ANNO, COD, SALDO) VALUES ('2009', 'K200', 1)");
  }
};

TEST_F(FiscalReclassificationWindow, ASavedYearOpensWithItsOptionsAndSavesForThePackage) {
  boxes.answers = {true, true};  // unclassified income accounts; save for the package
  TWinDlgRicaFisc w;
  QString year;
  bool savedOptions = false, limitBoxes = false;
  int pages = 0;
  QStringList shotsFailed;
  QTimer::singleShot(0, [&] {
    Settle();
    year = w.ANNO->Value();
    // Several facts are folded into one flag: the manual switch is off and locked, OKSIM_AMM is on
    // and locked, OKSIM_RATEI is on and the notes button is disabled. A failure here does not say
    // which one broke.
    savedOptions = !w.OKSIM_MAN->isEnabled() && !w.OKSIM_MAN->Value() && w.OKSIM_AMM->Value() &&
                   !w.OKSIM_AMM->isEnabled() && w.OKSIM_RATEI->Value() && !w.BNOTEFISC->isEnabled();
    limitBoxes = w.OKSIMROL->isEnabled() && w.OKSIMROL->Value();
    const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR");
    for (int i = 0; i < w.PageControl->count(); ++i) {
      w.PageControl->setCurrentIndex(i);
      Settle();
      ++pages;
      if (!dir.isEmpty()) w.grab().save(QDir(dir).filePath(QString("fiscal_reclassification_%1.png").arg(i)));
    }
    w.BSAVEFISCClick();
    w.BCANCEL->click();
  });
  w.Execute(QString());
  EXPECT_EQ(year, "2010") << "the working year comes first while the fiscal year is later";
  EXPECT_TRUE(savedOptions);
  EXPECT_TRUE(limitBoxes);
  EXPECT_EQ(pages, 8);
  ASSERT_TRUE(w.Computed());
  // The first question is due to 30-02-09, which has a balance but no fiscal code. The list also
  // fixes the order, which must match the order of the queued answers.
  EXPECT_EQ(boxes.questions, QStringList({"Ci sono conti economici non riclassificati\rProseguire comunque con il salvataggio?",
                                          "Vuoi salvare i dati per il collegamento con Nembrio?"}));
  EXPECT_TRUE(boxes.errors.contains("Salvaltaggio effettuato con successo")) << Errors().toStdString();
  EXPECT_EQ(Count("BILFISC", "ANNO = '2010' AND COD LIKE 'SIM-%'"), 6);
  // 25 per cent of the 400 on 30-02-01 gives the 100 stored under K241.
  EXPECT_EQ(Value("SELECT SALDO FROM BILFISC WHERE ANNO = '2010' AND COD = 'K241'").toDouble(), 100);
  EXPECT_EQ(Count("BILFISC", "ANNO = '2009'"), 1);
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2010' AND FLAGNAME = 'RED.SAVEFISC'").toInt(), 0);
}

TEST_F(FiscalReclassificationWindow, EarlierYearsRefuseTheSaveAndTheInterestLimit) {
  // 2009 has balances, so that its save is offered and then refused.
  Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES ('2009', '20-01-01', 0, 0, 10)");
  TWinDlgRicaFisc w;
  // The flag starts as true, the opposite of what is expected, so the test fails if the lambda
  // never reaches the check.
  bool limitBoxes = true;
  QTimer::singleShot(0, [&] {
    Settle();
    w.PageControl->setCurrentWidget(w.PagRica);
    Settle();
    // The years are typed from one refusal to the next in the same window: 2007 for the interest
    // limit, 2009 for the save, 1999 for the year itself.
    Retype(w.ANNO, "2007");
    limitBoxes = w.OKSIMROL->isEnabled() || w.OKSIMROL->Value() || w.OKECCROL_MAN->isEnabled();
    Retype(w.ANNO, "2009");
    w.BSAVEFISCClick();
    Retype(w.ANNO, "1999");
    w.BCANCEL->click();
  });
  w.Execute("2010");
  EXPECT_FALSE(limitBoxes);
  EXPECT_TRUE(boxes.errors.contains("Anno fiscale minore del 2010\rSalvataggio non consentito")) << Errors().toStdString();
  EXPECT_TRUE(boxes.errors.contains("Anno minore di 2000"));
  // A refused year is replaced by 2011, not by 2009, the last year that was accepted.
  EXPECT_EQ(w.ANNO->Value(), "2011");
  EXPECT_EQ(Count("BILFISC", "ANNO = '2009' AND COD LIKE 'SIM-%'"), 0);
}

// The year and the values entered by hand take effect as the operator
// leaves their fields: the lists and the simulation follow the year typed,
// and a ROL excess typed is kept for the year.
TEST_F(FiscalReclassificationWindow, AYearOrAnExcessTypedAndLeftRecomputesTheSimulation) {
  // The flag is stored before the window opens so that 2010 loads with the excess entered by hand;
  // -1 is the stored form of a ticked switch.
  Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2010', 'OKECCROL_MAN', '#', -1)");
  TWinDlgRicaFisc w;
  // The impossible count -1 separates a lambda that did not run from a list that was really empty,
  // which gives 0.
  int before = -1, after = -1;
  Currency civilAfter;
  InterestLimit limitAfter;
  QTimer::singleShot(0, [&] {
    Settle();
    before = w.Dettagli.RecordCount();
    Retype(w.ANNO, "2010");
    Settle();
    after = w.Dettagli.RecordCount();
    // The total is kept before the excess is typed. It is 4600 because the 100 of 30-02-09, which
    // has no code, stays out of it: 5000 - 300 - 100.
    civilAfter = w.Run().TOTCIV;
    w.PageControl->setCurrentWidget(w.PagSimFisc);
    Settle();
    Retype(w.ROL_ECC, "700");
    // Leaving the field both stores the 700 under ROL_ECC for 2010 and recomputes the limit, so
    // the run is read after the events have settled.
    Settle();
    limitAfter = w.Run().limit;
    w.BCANCEL->click();
  });
  w.Execute("2011");
  EXPECT_EQ(before, 0) << "2011 has no balances";
  EXPECT_GT(after, 0) << "the sub-accounts of 2010 are listed once the year is left";
  EXPECT_EQ(civilAfter, Currency::FromUnits(4600)) << "5000 of revenues less the 300 + 100 of the split costs";
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2010' AND FLAGNAME = 'ROL_ECC'").toDouble(), 700);
  // The same 700 is checked in the stored flag and in the run, since a value could be kept without
  // reaching the computation.
  EXPECT_EQ(limitAfter.ROL_ECC, Currency::FromUnits(700));
  EXPECT_EQ(limitAfter.ROL_LIM, limitAfter.ROL_30 + Currency::FromUnits(700)) << "no franchise after 2009";
}

}  // namespace
}  // namespace crv
