// The EU-scheme analysis window: the balance test of a balanced year, the
// save of the package's EU balances, the refusal of F3 on a heading, and
// the Basel II analysis it opens.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include "analysis/engine/reference_tables.h"
#include "analysis/windows/basel_window.h"
#include "analysis/windows/eu_analysis_window.h"
#include "data/field.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Settle;

// The four accounts make a balanced year: 5000 - 4000 - 3000 + 2000 = 0, where a positive balance
// is a debit. The test of the balance can therefore end at zero only if all four accounts reach
// their side of the scheme.
class EuAnalysisWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    struct Account {
      const char *cod, *dare, *avere;
      double balance;
    } accounts[] = {{"06-01-01", "1.C.IV.1", "2.D.4", 5000},   {"10-01-01", "", "2.A.I", -4000},
                    {"20-01-01", "", "4.A.1", -3000},          {"30-02-01", "4.B.7", "", 2000}};
    // Ledger, account and sub-account are cut from the fixed-width code: 06-01-01 gives 06 from
    // the left, 01 from position 3 and 01 from the right. A code of another width would be cut in
    // the wrong places.
    for (const Account& a : accounts) {
      Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, RICADARE, RICAAVERE) VALUES (?, ?, ?, ?, ?, ?, ?)",
           {a.cod, QString(a.cod).left(2), QString(a.cod).mid(3, 2), QString(a.cod).right(2), QString("Conto ") + a.cod,
            a.dare, a.avere});
      // The sign chooses the column and the stored amount is never negative: 5000 becomes DAREFISC
      // 5000 and AVEREFISC 0, while -4000 becomes DAREFISC 0 and AVEREFISC 4000.
      Exec("INSERT INTO SALDIFISC (ANNO, KEYCONTO, TIPOCONTO, DAREFISC, AVEREFISC) VALUES ('2010', ?, 0, ?, ?)",
           {a.cod, a.balance > 0 ? a.balance : 0, a.balance < 0 ? -a.balance : 0});
    }
  }
};

TEST_F(EuAnalysisWindow, ABalancedYearTestsToZeroAndSavesItsEuBalances) {
  // One yes is queued for the question the save asks; it has to be in place before Execute, since
  // the lambda saves without stopping.
  boxes.answers = {true};
  TWinDlgRicaUe w;
  QString year, mismatch, assets, heading;
  QTimer::singleShot(0, [&] {
    Settle();
    year = w.ANNO->Value();
    // The two figures are read before the pages are turned and the save is run, so they are those
    // of the window as it opened. The 5000 comes from 06-01-01, whose debit balance goes to its
    // debit item 1.C.IV.1 and not to 2.D.4.
    assets = w.FISC[0]->Value().ToPlainText(2);
    mismatch = w.FISC[4]->Value().ToPlainText(2);
    const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR");
    for (int i = 0; i < w.PageControl->count() - 1; ++i) {
      w.PageControl->setCurrentIndex(i);
      Settle();
      if (!dir.isEmpty()) w.grab().save(QDir(dir).filePath(QString("eu_analysis_%1.png").arg(i)));
    }
    // F3 on a heading row.
    w.Dettagli.First();
    // An empty KEYCONTO marks the first row as a heading, and F3 is refused on it because there is
    // no sub-account to open.
    heading = w.Dettagli.FieldByName("KEYCONTO")->AsString();
    w.ListaDettagliPressF3();
    // The save is complete when this handler returns, so closing with cancel afterwards does not
    // undo the stored balances.
    w.BSAVEUEClick();
    w.BCANCEL->click();
  });
  w.Execute();
  EXPECT_EQ(year, "2010");
  EXPECT_EQ(assets, "5000.00");
  EXPECT_EQ(mismatch, "0.00");
  EXPECT_EQ(heading, "");
  EXPECT_TRUE(boxes.errors.contains("Riga non valida: non contiente un sottoconto")) << Errors().toStdString();
  EXPECT_TRUE(boxes.errors.contains("Salvaltaggio effettuato con successo"));
  // The scheme's item codes change form when stored: 1.C.IV.1 is looked up as AT.C.IV.1 and 2.A.I
  // as PA.A.I. The liability is stored as a positive 4000 although its account has a credit
  // balance.
  EXPECT_EQ(Value("SELECT SALDOFISC FROM SALDIUE WHERE ANNO = '2010' AND CAMPOPCODE = 'AT.C.IV.1'").toDouble(), 5000);
  EXPECT_EQ(Value("SELECT SALDOFISC FROM SALDIUE WHERE ANNO = '2010' AND CAMPOPCODE = 'PA.A.I'").toDouble(), 4000);
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2010' AND FLAGNAME = 'BIL.SAVEFISC'").toInt(), 0);
}

TEST_F(EuAnalysisWindow, AYearTypedAndLeftReloadsTheAnalysis) {
  TWinDlgRicaUe w;
  QString assets2011, assets2010;
  QTimer::singleShot(0, [&] {
    Settle();
    // Retype stands for typing a year and leaving the field; the Settle after it lets the reload
    // finish before the figure is read.
    testing::Retype(w.ANNO, "2011");
    Settle();
    assets2011 = w.FISC[0]->Value().ToPlainText(2);
    // Going back to 2010 shows that the reload works in both directions and that the zeros of the
    // empty year are not kept.
    testing::Retype(w.ANNO, "2010");
    Settle();
    assets2010 = w.FISC[0]->Value().ToPlainText(2);
    w.BCANCEL->click();
  });
  w.Execute();
  EXPECT_EQ(assets2011, "0.00") << "2011 has no balances";
  EXPECT_EQ(assets2010, "5000.00");
}

TEST_F(EuAnalysisWindow, BaselIIShowsSixPagesWithTheScores) {
  // The Basel II window is fed from SALDIUE directly, so this test does not depend on the save of
  // the EU window. The figures agree with each other: assets of 5000 against equity of 4000 plus a
  // result of 3000 - 2000 = 1000.
  Exec("INSERT INTO SALDIUE (ANNO, CAMPOPCODE, SALDOINI, SALDOFISC) VALUES ('2010', 'AT.C.IV.1', 0, 5000), "
       "('2010', 'PA.A.I', 0, 4000), ('2010', 'CE.A.1', 0, 3000), ('2010', 'CE.B.7', 0, 2000)");
  TWinDlgBasilea w;
  int pages = 0;
  QString z, rating;
  QTimer::singleShot(0, [&] {
    Settle();
    pages = w.PageControl->count();
    z = w.ZSCORE[2]->text();
    // Index 2 is read for the score and for the rating alike, so both texts belong to the same
    // column of results.
    rating = w.RATING[2]->text();
    const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR");
    for (int i = 0; i < pages; ++i) {
      w.PageControl->setCurrentIndex(i);
      Settle();
      if (!dir.isEmpty()) w.grab().save(QDir(dir).filePath(QString("basel_%1.png").arg(i)));
    }
    w.BCANCEL->click();
  });
  w.Execute("2010");
  EXPECT_EQ(pages, 6);
  EXPECT_TRUE(w.Computed());
  EXPECT_FALSE(z.isEmpty());
  // The comma shows that the score is written with the Italian decimal sign and has a fractional
  // part.
  EXPECT_TRUE(z.contains(',')) << z.toStdString();
  EXPECT_FALSE(rating.isEmpty());
}

// A reference table of the shared tables that is missing (renamed here)
// gives one message naming it, and no figure or rating is drawn without it.
TEST_F(EuAnalysisWindow, AMissingReferenceTableIsNamedOnceAndNothingIsRated) {
  Exec("INSERT INTO SALDIUE (ANNO, CAMPOPCODE, SALDOINI, SALDOFISC) VALUES ('2010', 'AT.C.IV.1', 0, 5000), "
       "('2010', 'PA.A.I', 0, 4000), ('2010', 'CE.A.1', 0, 3000), ('2010', 'CE.B.7', 0, 2000)");
  TMAdoConnection& tables = data_->DBTabelle;
  // Each round takes away one table, opens the window that reads it, checks the message and puts
  // the table back. SCOPED_TRACE adds the table's name to a failure, which would otherwise not
  // tell the rounds apart.
  for (const char* table : {"RICAUEE", "FISC2007", "BILANCIOUEE", "BASILEA01", "BASILEA02", "BASILEA03"}) {
    SCOPED_TRACE(table);
    const QString name = QString::fromLatin1(table);
    ASSERT_TRUE(tables.Execute("ALTER TABLE " + name + " RENAME TO " + name + "_VECCHIA")) << tables.LastError().toStdString();
    // The box recorder is shared by all the rounds, so it is emptied here; the comparison with a
    // one-element list below would otherwise count earlier messages.
    boxes.errors.clear();
    // The first letter picks the window: BILANCIOUEE and the three BASILEA tables are tried on the
    // Basel II window, RICAUEE and FISC2007 on the EU analysis.
    const bool basel = name.startsWith("B");
    QString rating, z, assets;
    if (basel) {
      TWinDlgBasilea w;
      QTimer::singleShot(0, [&] {
        Settle();
        rating = w.RATING[2]->text();
        z = w.ZSCORE[2]->text();
        w.BCANCEL->click();
      });
      w.Execute("2010");
      EXPECT_FALSE(w.Computed());
    } else {
      TWinDlgRicaUe w;
      QTimer::singleShot(0, [&] {
        Settle();
        w.BCANCEL->click();
      });
      w.Execute();
    }
    // Equality with a list of one, rather than a search in it, is what proves that the message
    // comes once and that no second error follows it.
    EXPECT_EQ(boxes.errors, QStringList{ReferenceTableMessage(name)});
    EXPECT_FALSE(boxes.errors.join("|").contains("no such table")) << Errors().toStdString();
    EXPECT_TRUE(rating.isEmpty()) << rating.toStdString();
    EXPECT_TRUE(z.isEmpty()) << z.toStdString();
    // The name is restored before the next round, as two missing tables at once would break the
    // one-message check.
    ASSERT_TRUE(tables.Execute("ALTER TABLE " + name + "_VECCHIA RENAME TO " + name));
  }
}

}  // namespace
}  // namespace crv
