// The settlement window driven with keys: Enter on the activity runs the
// settlement, an edit of the company page is computed again and stored,
// a consolidated period shows its inputs read-only, and the period list
// follows the periodicity of the year.
#include "vat/windows/settlement_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "common/clock.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"
#include "printing/engine/other_station.h"
#include "support/balanced_books.h"
#include "vat/engine/period_consolidation.h"
#include "vat/engine/period_totals_sheet.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Retype;
using testing::Settle;

// Tests on this fixture start from March 2011 with 200 of VAT on sales and 60 on purchases, so 140
// is owed unless a test changes the data.
class SettlementWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec(
        "INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, VENTIVA) VALUES "
        "('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20, 20)");
    Exec(
        "INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, IVASOSP, OKIVADIFF) VALUES "
        "('FV', 'FATTURA VENDITA', '2', 1, 1, 0), ('FA', 'FATTURA ACQUISTO', '1', 2, 1, 0)");
    // March: 1000 sold at 20 %, 300 bought; a VAT row left without its document.
    Document(1, "2", "FV", "2011-03-10", 1000);
    // 300 at 20% gives 60 of VAT to deduct from the 200 of the sale.
    Document(2, "1", "FA", "2011-03-12", 300);
    Exec(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, IMPDET, IVADET) VALUES "
        "(77, 1, '00001', '2', '2011', '03', '2011-03-15', '20', 5000, 1000)");
    // No credit used on F24 forms is reported, which keeps the amounts owed down to the seeded
    // rows and to what a test types.
    TWinDlgCalcIva::F24Source = [](const QString&, const QDate&, const QDate&) { return Currency::FromUnits(0); };
  }
  // The source is a static member shared by later dialogs, so it is taken away before the base
  // class tears down.
  void TearDown() override {
    TWinDlgCalcIva::F24Source = nullptr;
    LedgerWindowTest::TearDown();
  }
  // Adds a document with one 20% row in activity 00001. Year and month are fixed to March 2011, so
  // the date passed must lie in that month for header, row and period to agree.
  void Document(int iddoc, const char* kind, const char* causal, const char* date, double taxable) {
    Exec(
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, ANNO, MESE, DATREG, CODCAU, IVASOSP, SOSPPREC) VALUES "
        "(?, ?, '00001', '2011', '03', ?, ?, 0, '')",
        {iddoc, kind, date, causal});
    Exec(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, TIPOAUTOFT, IMPDET, IVADET, "
        "IMPIND, IVAIND, SOLOALL) VALUES (?, 1, '00001', ?, '2011', '03', ?, '20', 0, ?, ?, 0, 0, 0)",
        {iddoc, kind, date, taxable, taxable / 5});
  }
  // Reads a column of the company's settlement row, the one with activity '*'. The column name is
  // put into the text because SQL parameters can bind values but not names.
  double Stored(const char* column, int code) {
    return Value(QString("SELECT %1 FROM IVA_LIQUIDAZIONE WHERE ANNO='2011' AND CODATT='*' AND PERIODO=?").arg(column),
                 {code})
        .toDouble();
  }
  // Saves a picture of the window when CRV_SCREENSHOT_DIR is set and does nothing otherwise, so an
  // ordinary run writes no files.
  static void Shot(QWidget& w, const char* name) {
    if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
      w.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
  }
};

TEST_F(SettlementWindow, EnterOnTheActivityComputesTheCompanyAndAnEditIsStored) {
  QStringList links;
  // Records each call to the fiscal package as one comma-separated line. The hook is static and
  // holds a reference to the local list, so it is cleared once the dialog has closed.
  TWinDlgCalcIva::FiscalLink = [&](const QString& year, const QString& module, const QString& key,
                                   const QString& record, const QString& parameters) {
    links << QStringList{year, module, key, record, parameters}.join(",");
    return true;
  };
  TWinDlgCalcIva dialog;
  bool hiddenBefore = false, liqActive = false, okHidden = false;
  QString description;
  Currency debit, owed, afterRefund;
  // The steps are queued before Execute because that call does not return until the dialog closes;
  // the timer fires inside its event loop.
  QTimer::singleShot(0, [&] {
    Settle();
    // Read before the first run, when the result pages must not be visible yet.
    hiddenBefore = dialog.PageControl->isHidden();
    description = dialog.CODATT_DES->Value();
    FocusOn(dialog.CODATT);
    // With the activity left empty, Enter settles the whole company, and the company page becomes
    // the current one.
    Press(dialog.CODATT, Qt::Key_Return);
    Settle();
    liqActive = dialog.PageControl->isVisible() && dialog.PageControl->currentWidget() == dialog.pagLIQ;
    okHidden = dialog.OK_MODUTIF24->isHidden();
    debit = dialog.Amounts.value("LIQ_TOTDEB")->Value();
    owed = dialog.Amounts.value("LIQ_DAVERS")->Value();
    Shot(dialog, "settlement_pagLIQ.png");
    // The operator uses 40 of the previous year's credit against this debit.
    Retype(dialog.Amounts.value("LIQ_UTICRED"), "40");
    afterRefund = dialog.Amounts.value("LIQ_DAVERS")->Value();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  TWinDlgCalcIva::FiscalLink = nullptr;
  EXPECT_EQ(Errors(), "");
  // The typed credit goes to the package's card of the credit used.
  EXPECT_EQ(links, QStringList({"2011,F24,UTIIVA,0,IDMESE = 03;IDVALORE=40.00"}));
  EXPECT_TRUE(hiddenBefore);
  EXPECT_EQ(description, "Liquidazione IVA ..");
  EXPECT_TRUE(liqActive);
  EXPECT_FALSE(okHidden);
  // The orphan row was deleted before the run: 200 - 60 only.
  EXPECT_EQ(Count("RIGIVA", "IDDOC=77"), 0);
  EXPECT_EQ(debit, Currency::FromUnits(140));
  EXPECT_EQ(owed, Currency::FromUnits(140));
  // 140 owed less the 40 typed leaves 100, computed again without pressing the calculation button.
  // The stored row must hold the same figures.
  EXPECT_EQ(afterRefund, Currency::FromUnits(100));
  EXPECT_EQ(Stored("LIQ_UTICRED", 3), 40);
  EXPECT_EQ(Stored("LIQ_DAVERS", 3), 100);
  EXPECT_EQ(Stored("LIQ_TOTDEB", 2), 0);  // the run went through January and February
}

TEST_F(SettlementWindow, AnActivityShowsItsSectionPagesAndAConsolidatedPeriodIsReadOnly) {
  // The activity's March row carries the consolidated mark before the window opens, so the run has
  // to respect it.
  Exec("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO, OKDEF) VALUES ('2011', '00001', 3, 'X')");
  TWinDlgCalcIva dialog;
  bool p1Active = false, liqShown = true, readOnly = false;
  Currency l5d;
  QString mark;
  QTimer::singleShot(0, [&] {
    Settle();
    Retype(dialog.CODATT, "00001");
    FocusOn(dialog.CODATT);
    Press(dialog.CODATT, Qt::Key_Return);
    p1Active = dialog.PageControl->currentWidget() == dialog.pagP1;
    // The company page belongs to the run of all activities, so its tab is hidden when a single
    // one is shown.
    liqShown = dialog.PageControl->isTabVisible(dialog.PageControl->indexOf(dialog.pagLIQ));
    l5d = dialog.Amounts.value("L5D")->Value();
    mark = dialog.OKDEF->Value();
    // Either sign of a locked field is accepted: the read-only colour or the edit's own read-only
    // state.
    readOnly =
        dialog.Amounts.value("P1_CREPREC")->ReadOnlyByColour() || dialog.Amounts.value("P1_CREPREC")->isReadOnly();
    dialog.PageControl->setCurrentWidget(dialog.pagL);
    Settle();
    Shot(dialog, "settlement_activity_pagL.png");
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(p1Active);
  EXPECT_FALSE(liqShown);
  // The activity holds all of March's documents, so its debit equals the company's 200 - 60.
  EXPECT_EQ(l5d, Currency::FromUnits(140));
  EXPECT_EQ(mark, "X");
  EXPECT_TRUE(readOnly);
  // The run must not wipe the mark from the stored row.
  EXPECT_EQ(Value("SELECT OKDEF FROM IVA_LIQUIDAZIONE WHERE CODATT='00001' AND PERIODO=3").toString(), "X");
}

// The period's consolidation chosen before it can run says why: the
// settlement not computed yet, then computed for one activity only.
TEST_F(SettlementWindow, AGreyConsolidationSaysWhyWhenChosen) {
  TWinDlgCalcIva dialog;
  QTimer::singleShot(0, [&] {
    Settle();
    // Nothing has been computed at this point, so this click gives the first of the two messages.
    dialog.BCONSOLIDA->click();
    Retype(dialog.CODATT, "00001");
    FocusOn(dialog.CODATT);
    Press(dialog.CODATT, Qt::Key_Return);
    // The reopening button is chosen while activity 00001 is shown, and gives the second message:
    // closing concerns all activities together.
    dialog.BRIAPRI->click();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  EXPECT_EQ(Errors(), QString::fromUtf8("Calcolare prima la liquidazione del periodo (calcola liquid.)|Si consolida la "
                                        "liquidazione di tutte le attività: lasciare vuota l'attività"));
  // The refusal comes before any confirmation is asked, and nothing is written.
  EXPECT_TRUE(boxes.questions.isEmpty());
  EXPECT_EQ(Count("IVA_CONSOLIDATA"), 0);
}

// The activity typed and "calcola liquid." clicked once: the run is the
// activity's, and its results stay shown.
TEST_F(SettlementWindow, TheFirstClickAfterTypingTheActivityComputesIt) {
  TWinDlgCalcIva dialog;
  bool shown = false, p1Active = false;
  Currency l5d;
  QTimer::singleShot(0, [&] {
    Settle();
    FocusOn(dialog.CODATT);
    // The code is typed without Enter or Tab, so the field still has the focus and its text is not
    // yet confirmed when the button is pressed.
    QTest::keyClicks(dialog.CODATT, "00001");
    // A mouse press and release are sent instead of calling click(), to go through the same events
    // as an operator's click, including the move out of the activity field.
    QTest::mouseClick(dialog.BLOAD, Qt::LeftButton);
    Settle();
    shown = dialog.PageControl->isVisible();
    p1Active = dialog.PageControl->currentWidget() == dialog.pagP1;
    l5d = dialog.Amounts.value("L5D")->Value();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(p1Active);
  EXPECT_EQ(l5d, Currency::FromUnits(140));
}

TEST_F(SettlementWindow, ThePeriodListFollowsThePeriodicityOfTheYearAndAnEmptyYearIsRefused) {
  // The two columns give 2011 and 2012 different periodicities: the year opened is monthly and the
  // next one quarterly, so changing the year must rebuild the list.
  Exec("UPDATE PARACON SET TIPOIVAFISC = 0, TIPOIVASUCC = 1");
  TWinDlgCalcIva dialog;
  int monthly = 0, quarterly = 0;
  QString last;
  QTimer::singleShot(0, [&] {
    Settle();
    monthly = dialog.MESEREG->count();
    Retype(dialog.ANNOREG, "2012");
    quarterly = dialog.MESEREG->count();
    last = dialog.MESEREG->itemText(quarterly - 1);
    FocusOn(dialog.ANNOREG);
    // Emptying the year and leaving the field is followed by a request to calculate; the two steps
    // together must show the message once.
    dialog.ANNOREG->selectAll();
    Press(dialog.ANNOREG, Qt::Key_Backspace);
    Press(dialog.ANNOREG, Qt::Key_Tab);
    dialog.BLOAD->click();
    Settle();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", -1, false);
  // The list has two entries beyond the periods of the year: 12 + 2 for the months and 4 + 2 for
  // the quarters.
  EXPECT_EQ(monthly, 14);
  EXPECT_EQ(quarterly, 6);
  EXPECT_EQ(last, "Liq. 20 Dic");
  EXPECT_EQ(Errors(), "Indicare l'esercizio fiscale di competenza ..");
  // The refused calculation must not have stored any settlement row.
  EXPECT_EQ(Count("IVA_LIQUIDAZIONE"), 0);
}

// Opened without a period (the menu's consultation) in December, the
// window offers the period after the last one consolidated, or without
// any December (its quarter), as the main window's VAT panel does; never
// January.
TEST_F(SettlementWindow, OpenedWithoutAPeriodItOffersTheNextToSettle) {
  // Fixes today's date for the length of the test, since the period offered depends on it.
  ScopedClock december(QDate(2011, 12, 10));
  struct Case {
    int tipoiva;
    bool consolidated;  // January to October
    // With ten months closed the next is November, which in a quarterly year falls in the fourth
    // quarter. With nothing closed the date decides: December, or again the fourth quarter.
    const char* offered;
  } cases[] = {{0, true, "Novembre"}, {1, true, "4 Trimestre"}, {0, false, "Dicembre"}, {1, false, "4 Trimestre"}};
  for (const Case& c : cases) {
    // Each case starts without consolidated periods; those of the previous case would otherwise
    // change the offer.
    Exec("DELETE FROM IVA_CONSOLIDATA");
    if (c.consolidated)
      Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02, DEF03, DEF04, DEF05, DEF06, DEF07, DEF08, DEF09, DEF10) "
           "VALUES ('2011', -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)");
    // Both columns get the same periodicity, so the case does not depend on which of them the
    // window reads for the year.
    Exec("UPDATE PARACON SET TIPOIVAFISC = ?, TIPOIVASUCC = ?", {c.tipoiva, c.tipoiva});
    TWinDlgCalcIva dialog;
    QString offered;
    QTimer::singleShot(0, [&] {
      Settle();
      offered = dialog.MESEREG->currentText();
      Press(&dialog, Qt::Key_Escape);
    });
    // An empty year and period -1 leave both choices to the window.
    dialog.Execute(QString(), -1, false);
    EXPECT_EQ(offered, c.offered) << c.tipoiva << c.consolidated;
  }
}

TEST_F(SettlementWindow, ConsolidationClosesTheShownPeriodAndReopeningUndoesIt) {
  // January and February are already closed, so March is the next period to consolidate.
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02) VALUES ('2011', -1, -1)");
  QStringList links;
  TWinDlgCalcIva::FiscalLink = [&](const QString& year, const QString& module, const QString& key,
                                   const QString& record, const QString& parameters) {
    links << QStringList{year, module, key, record, parameters}.join(",");
    return true;
  };
  TWinDlgCalcIva dialog;
  QString code, codvers;
  bool monthLit = false, reopenedLit = true;
  Currency proposed;
  QTimer::singleShot(0, [&] {
    Settle();
    FocusOn(dialog.CODATT);
    Press(dialog.CODATT, Qt::Key_Return);
    dialog.BCONSOLIDA->click();
    Settle();
    // The payment row and its link are read now, because the reopening that follows deletes the
    // row.
    code = Value("SELECT COD FROM VERSTRIB").toString();
    codvers = Value("SELECT CODVERS FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=3").toString();
    // The labels count from zero, so index 2 is March.
    monthLit = dialog.MonthLabels[2]->property("consolidated").toBool();
    dialog.BRIAPRI->click();
    Settle();
    reopenedLit = dialog.MonthLabels[2]->property("consolidated").toBool();
    // No credit to use: the proposal is 0 and no card is opened.
    dialog.BAUTO18->click();
    proposed = dialog.Amounts.value("LIQ_UTICRED")->Value();
    // This button opens the credit card even for an amount of zero, and accounts for the one link
    // expected below.
    dialog.BFISC_COMP->click();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  TWinDlgCalcIva::FiscalLink = nullptr;
  EXPECT_EQ(boxes.questions, QStringList({"Consolida periodo ?", "Riapri periodo ?"}));
  EXPECT_EQ(Errors(), QString::fromUtf8("Il periodo corrente è stato consolidato ..|Il periodo corrente è stato "
                                        "riaperto .."));
  // The errors list collects the information boxes too; equal lists mean that both messages were
  // shown as information and none as an error.
  EXPECT_EQ(boxes.informations, boxes.errors);
  EXPECT_FALSE(code.isEmpty());
  // The settlement row keeps the code of the payment that its consolidation created.
  EXPECT_EQ(codvers, code);
  EXPECT_TRUE(monthLit);
  EXPECT_FALSE(reopenedLit);
  EXPECT_EQ(Count("VERSTRIB"), 0);
  // Reopening puts the period's flag back to 0 and, as checked above, removes the payment.
  EXPECT_EQ(Value("SELECT DEF03 FROM IVA_CONSOLIDATA").toInt(), 0);
  EXPECT_EQ(proposed, Currency());
  EXPECT_EQ(links, QStringList({"2011,F24,UTIIVA,0,IDMESE = 03;IDVALORE=0.00"}));
}

// March shown, another workstation posts a sale of March before the
// operator closes it: the consolidation is refused, nothing closed, and
// the window shows March as it is now; closed then, March pays the sale's
// VAT too. A period never closes on figures its rows no longer give.
TEST_F(SettlementWindow, ASalePostedElsewhereAfterTheSettlementWasShownIsNotLeftOutOfTheClosedPeriod) {
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF01, DEF02) VALUES ('2011', -1, -1)");
  // The other workstation posts a real sale, which needs accounts that the fixture does not have.
  test::BookAccounts accounts;
  ASSERT_TRUE(test::SeedBookAccounts(Db(), 10, 10, &accounts));
  // March's documents stand under ids the station's generator has not given.
  Exec("UPDATE MOVIVA SET IDDOC = IDDOC + 1000");
  Exec("UPDATE RIGIVA SET IDDOC = IDDOC + 1000");
  QTemporaryDir stationFolder;
  ASSERT_TRUE(stationFolder.isValid());
  // A second station works on the same database file. Started with WhenTold, it waits for Go()
  // before posting, which puts the sale exactly between the display and the consolidation.
  test::OtherStation other(CRV_ENTRY_STATION_PATH, Db().FileName(), "post-sale", QDate(2011, 3, 15), stationFolder,
                           test::OtherStation::WhenTold);
  ASSERT_TRUE(other.Ready()) << other.Errors().toStdString();
  TWinDlgCalcIva dialog;
  Currency shown, refusedShown;
  // Starts at the value of a closed period, so the check for 0 fails if the steps never get to
  // read it.
  int defAfterRefusal = -1;
  QTimer::singleShot(0, [&] {
    Settle();
    FocusOn(dialog.CODATT);
    Press(dialog.CODATT, Qt::Key_Return);
    shown = dialog.Amounts.value("LIQ_DAVERS")->Value();
    // The sale has to arrive after the amount is read and before the first click; earlier, the
    // window would already include it and there would be nothing to refuse.
    other.Go();
    dialog.BCONSOLIDA->click();
    Settle();
    refusedShown = dialog.Amounts.value("LIQ_DAVERS")->Value();
    // March's flag was never given a value, so COALESCE turns its null into 0.
    defAfterRefusal = Value("SELECT COALESCE(DEF03, 0) FROM IVA_CONSOLIDATA").toInt();
    // The refusal has refreshed the figures, so the same click now goes through.
    dialog.BCONSOLIDA->click();
    Settle();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  ASSERT_TRUE(other.Done()) << other.Errors().toStdString();
  // One refusal and then one confirmation, in this order.
  EXPECT_EQ(Errors(), kSettlementChangedSinceShown + QString::fromUtf8("|Il periodo corrente è stato consolidato .."));
  EXPECT_EQ(defAfterRefusal, 0) << "nothing closed on the figures shown before";
  EXPECT_EQ(refusedShown, shown + Currency::FromUnits(200)) << "the window shows March as it is now";
  EXPECT_EQ(Value("SELECT DEF03 FROM IVA_CONSOLIDATA").toInt(), -1);
  // The payment, the stored settlement and the window must agree on the amount that includes the
  // new sale.
  EXPECT_EQ(Value("SELECT DAVERS FROM VERSTRIB").toDouble(), refusedShown.ToDouble());
  EXPECT_EQ(Stored("LIQ_DAVERS", 3), refusedShown.ToDouble());
  EXPECT_EQ(Value("SELECT OKDEF FROM IVA_LIQUIDAZIONE WHERE CODATT='*' AND PERIODO=3").toString(), "X");
}

TEST_F(SettlementWindow, AutoProposesTheSmallerOfTheDebitAndTheResidualCredit) {
  // March owes 140; 80 of last year's credit is left to use.
  Exec("INSERT INTO IVA_PARAMETRI (ANNO, CREDIVA) VALUES ('2011', 80)");
  QStringList links;
  // Only the parameters matter to this test, so the year and the card's key are not recorded.
  TWinDlgCalcIva::FiscalLink = [&](const QString&, const QString&, const QString&, const QString&,
                                   const QString& parameters) {
    links << parameters;
    return true;
  };
  TWinDlgCalcIva dialog;
  Currency proposed, owed;
  bool autoEnabled = false;
  QTimer::singleShot(0, [&] {
    Settle();
    // Calls the settlement directly instead of pressing Enter on the activity; the proposal needs
    // its result.
    dialog.ShowSettlement();
    autoEnabled = dialog.BAUTO18->isEnabled();
    dialog.BAUTO18->click();
    proposed = dialog.Amounts.value("LIQ_UTICRED")->Value();
    owed = dialog.Amounts.value("LIQ_DAVERS")->Value();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  TWinDlgCalcIva::FiscalLink = nullptr;
  EXPECT_TRUE(autoEnabled);
  // The smaller of 140 and 80 is 80, and 140 - 80 = 60 is still owed.
  EXPECT_EQ(proposed, Currency::FromUnits(80));
  EXPECT_EQ(owed, Currency::FromUnits(60));
  EXPECT_EQ(Stored("LIQ_UTICRED", 3), 80);
  // The credit-use card of the tax-return package follows the change.
  EXPECT_EQ(links, QStringList({"IDMESE = 03;IDVALORE=80.00"}));
}

TEST_F(SettlementWindow, TheF24LineTurnsManualAndBackOnlyWhenConfirmed) {
  // The next question will be answered no, which here is the one asked when the manual mode is
  // switched off.
  boxes.answers = {false};
  TWinDlgCalcIva dialog;
  bool editable = false, stillTicked = false;
  double storedTick = 0;
  QTimer::singleShot(0, [&] {
    Settle();
    dialog.ShowSettlement();
    FocusOn(dialog.OK_MODUTIF24);
    dialog.OK_MODUTIF24->click();
    Settle();
    // Ticking the box unlocks the F24 amount and stores the tick at once, before the window
    // closes.
    editable = !dialog.Amounts.value("LIQ_UTIF24")->ReadOnlyByColour();
    storedTick = Stored("OK_MODUTIF24", 3);
    // The second click asks to give up the manual changes. The answer is no, so the box has to
    // return to ticked.
    dialog.OK_MODUTIF24->click();
    Settle();
    stillTicked = dialog.OK_MODUTIF24->isChecked();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  EXPECT_TRUE(editable);
  EXPECT_EQ(storedTick, -1);
  // A single question means that switching the manual mode on asked nothing.
  EXPECT_EQ(boxes.questions,
            QStringList({"Disattiva modifiche manuali e rileggi credito utilizzato da modulo fiscale F24 ?"}));
  EXPECT_TRUE(stillTicked);
  // The stored tick must agree with the box after the refusal.
  EXPECT_EQ(Stored("OK_MODUTIF24", 3), -1);
}

TEST_F(SettlementWindow, ARowWithAnF24FormShowsItsForm) {
  // March's payment already names an F24 form, which is what makes the button available on that
  // row.
  Exec("INSERT INTO VERSTRIB (COD, ANNO, TIPOVERS, PERIODO, CODTRIB, DATSCAD, DAVERS, TOTVERS, CODF24) VALUES "
       "('0001', '2011', 1, 3, '6003', '2011-04-16', 140, 140, 'F24201100007')");
  QStringList shown;
  TWinDlgCalcIva::ShowF24Form = [&](const QString& year, const QString& model, const QString& key) {
    shown << year + "," + model + "," + key;
  };
  TWinDlgCalcIva dialog;
  // Both start opposite to what is expected, so the test cannot pass without the steps having read
  // the button.
  bool firstRow = true, marchRow = false;
  QTimer::singleShot(0, [&] {
    Settle();
    dialog.ShowSettlement();
    SettlementRun& run = *dialog.Run();
    // Moving through the table drives the button: its state follows the current row, and the first
    // row has no form.
    run.TABLIQ.First();
    firstRow = dialog.BVISF241->isEnabled();
    ASSERT_TRUE(run.TABLIQ.Locate("PERIODO", QString("Marzo")));
    marchRow = dialog.BVISF241->isEnabled();
    dialog.BVISF241->click();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  TWinDlgCalcIva::ShowF24Form = nullptr;
  EXPECT_FALSE(firstRow);
  EXPECT_TRUE(marchRow);
  // The hook receives the year, the model and the form code of March's payment.
  EXPECT_EQ(shown, QStringList({"2011,F24,F24201100007"}));
}

// The office overview keeps a copy of the result shown: when that copy
// cannot be written the operator is told, and the settlement stands.
TEST_F(SettlementWindow, AnOfficeArchiveCopyThatCannotBeWrittenIsShown) {
  // The office archive is reached through its own connection, apart from the company database that
  // holds the settlement.
  TMAdoConnection& global = data_->DBGlobal;
  ASSERT_TRUE(global.Connected());
  // The copy may be written as a new row or over an old one, so both ways are made to fail.
  for (const char* event : {"INSERT", "UPDATE"})
    ASSERT_TRUE(global.Execute(QString("CREATE TRIGGER REFUSE_%1 BEFORE %1 ON ARCINFO "
                                       "BEGIN SELECT RAISE(ABORT, 'archivio non scrivibile'); END")
                                   .arg(event)))
        << global.LastError().toStdString();
  TWinDlgCalcIva dialog;
  QTimer::singleShot(0, [&] {
    Settle();
    FocusOn(dialog.CODATT);
    Press(dialog.CODATT, Qt::Key_Return);
    Settle();
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  // The database's text is shown as it is, once.
  EXPECT_EQ(Errors(), "archivio non scrivibile");
  // The failed copy must not undo the settlement: the company row still holds 200 - 60.
  EXPECT_EQ(Stored("LIQ_DAVERS", 3), 140);
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

// Before the first run the month marks stay one line high, and the window
// is as wide as its widest page: neither it nor a section page scrolls
// sideways.
TEST_F(SettlementWindow, TheMonthsStayOneLineHighAndThePagesFitTheWindow) {
  TWinDlgCalcIva dialog;
  int line = 0, before = 0, after = 0;
  bool windowScrolls = true;
  QStringList cut;
  QTimer::singleShot(0, [&] {
    Settle();
    line = dialog.MonthLabels[0]->fontMetrics().height();
    // The label's height before any run is kept to compare with its height once the pages are
    // shown.
    before = dialog.MonthLabels[0]->height();
    Retype(dialog.CODATT, "00001");
    FocusOn(dialog.CODATT);
    Press(dialog.CODATT, Qt::Key_Return);
    Settle();
    after = dialog.MonthLabels[0]->height();
    windowScrolls = dialog.LAYOUT->horizontalScrollBar()->isVisible();
    for (QWidget* page : {dialog.pagP1, dialog.pagP2, dialog.pagE, dialog.pagF, dialog.pagG, dialog.pagJ, dialog.pagL}) {
      // Each page is made current and the events are processed before measuring, since a hidden
      // page may not have its final size.
      dialog.PageControl->setCurrentWidget(page);
      Settle();
      auto* scroll = qobject_cast<QScrollArea*>(page);
      // A page counts as cut when its contents are narrower than the least width they need, or
      // when it is not a scroll area and cannot be measured this way.
      if (!scroll || scroll->widget()->width() < scroll->widget()->minimumSizeHint().width())
        cut << page->windowTitle();
    }
    Press(&dialog, Qt::Key_Escape);
  });
  dialog.Execute("2011", 3, false);
  EXPECT_EQ(Errors(), "");
  // Less than two text lines leaves room for margins while ruling out a label that wraps or
  // stretches.
  EXPECT_LT(before, 2 * line);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(windowScrolls);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

// Every amount of the period totals is on one section page, once, under a
// caption; a name the totals do not know would show a control never filled.
TEST(SettlementSectionPages, EveryPeriodAmountIsShownOnceUnderACaption) {
  const QStringList known = PeriodTotalsSheet().Names();
  QMap<QString, int> shown;
  QStringList unknown, uncaptioned;
  for (const SectionPageLayout& page : SettlementSectionPages())
    for (const SectionPageLine& line : page.lines) {
      // Headings carry no amounts to check.
      if (line.heading) continue;
      for (const QString& name : line.names) {
        // A line may leave a position empty; counting it would report an unknown amount without a
        // name.
        if (name.isEmpty()) continue;
        ++shown[name];
        if (!known.contains(name)) unknown << name;
        // A caption that just repeats the amount's name counts as missing, since it tells the
        // operator nothing.
        if (line.caption.trimmed().isEmpty() || line.caption == name) uncaptioned << name;
      }
    }
  QStringList missing, twice;
  // Looks from the totals towards the pages: a name never counted gives 0 and is missing, a count
  // above 1 is a repetition. The else belongs to the inner if.
  for (const QString& name : known)
    if (shown.value(name) == 0) missing << name;
    else if (shown.value(name) > 1) twice << name;
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
  EXPECT_TRUE(twice.isEmpty()) << twice.join(", ").toStdString();
  EXPECT_TRUE(unknown.isEmpty()) << unknown.join(", ").toStdString();
  EXPECT_TRUE(uncaptioned.isEmpty()) << uncaptioned.join(", ").toStdString();
}

}  // namespace
}  // namespace crv
