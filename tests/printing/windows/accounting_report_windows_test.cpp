/*
 * Fills in the balance sheet, ledger card and fee certificate windows as an operator would, prints
 * them to a PDF in a temporary folder and checks the text read back from it. The recorded boxes
 * hold the errors and questions shown and supply scripted answers. ConfirmNew returns false here
 * after a finished print as well as after a refusal, so the tests judge by the PDF and the
 * recorded errors, not by its result. Recorded errors pile up within a test unless cleared, so an
 * exact comparison also covers the steps before it.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include "framework/lookups/link_lookup.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "printing/windows/balance_sheet_window.h"
#include "printing/windows/fee_certificates_window.h"
#include "printing/windows/ledger_cards_window.h"
#include "report_window_fixture.h"
#include "support/recording_progress_view.h"

namespace crv {
namespace {

using AccountingReportWindows = test::ReportWindowTest;

TEST_F(AccountingReportWindows, TheBalanceSheetPrintsBothStatementsWithTheProfit) {
  TWinSTPCON window;
  Open(window);
  // Both fields get values that DoInitDisplay must undo: the section choice returns to 0 and the
  // unit is emptied, so the print below covers both statements.
  window.SELSEZIONI->SetValue(2);
  window.UNIPRO->SetValue("1");
  window.DoInitDisplay();
  EXPECT_EQ(window.SELSEZIONI->Value(), 0);
  EXPECT_TRUE(window.UNIPRO->Value().isEmpty()) << "the unit belongs to costs and revenues only";
  window.DAT1->SetValue(QDate(2011, 1, 1));
  window.DAT2->SetValue(QDate(2011, 12, 31));
  window.PdfFileName = dir.filePath("stpcon.pdf");
  EXPECT_FALSE(window.ConfirmNew());
  const QStringList pages = test::PdfPageTexts(dir.filePath("stpcon.pdf"));
  ASSERT_EQ(pages.size(), 2) << "costs and revenues on a page of their own";
  EXPECT_TRUE(test::PdfHas(pages[0], "SITUAZIONE PATRIMONIALE ED ECONOMICA"));
  EXPECT_TRUE(test::PdfHas(pages[0], "A T T I V O"));
  // The same 1.370,00 has to close both pages: the profit worked out from assets and liabilities
  // must agree with the one from costs and revenues.
  EXPECT_TRUE(test::PdfHas(pages[0], "Totale U T I L E   di   Esercizio 1.370,00"));
  EXPECT_TRUE(test::PdfHas(pages[1], "C O S T I"));
  EXPECT_TRUE(test::PdfHas(pages[1], "Totale U T I L E   di   Esercizio 1.370,00"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Importo (" + RecParacon.MONETABASE + ")"));
}

// Nine of the largest lines a document takes: the statements print every
// amount whole.
TEST_F(AccountingReportWindows, TheBalanceSheetPrintsTheLargestAmountsWhole) {
  CompanyContext company = CurrentCompanyContext();
  // Each entry credits the sales account 70-01-01, so the whole amount goes into the profit, and
  // its other side into the balance sheet account 01-01-02.
  for (int i = 0; i < 9; ++i)
    test::PostEntry(company, QDate(2011, 6, 1), {{"01-01-02", 999999999999.99, 0}, {"70-01-01", 0, 999999999999.99}});
  TWinSTPCON window;
  Open(window);
  window.DAT1->SetValue(QDate(2011, 1, 1));
  window.DAT2->SetValue(QDate(2011, 12, 31));
  window.PdfFileName = dir.filePath("grande.pdf");
  EXPECT_FALSE(window.ConfirmNew());
  const QStringList pages = test::PdfPageTexts(dir.filePath("grande.pdf"));
  ASSERT_EQ(pages.size(), 2) << boxes.errors.join(" | ").toStdString();
  EXPECT_TRUE(test::PdfHas(pages[0], "Totale U T I L E   di   Esercizio 9.000.000.001.369,91")) << pages[0].toStdString();
  EXPECT_TRUE(test::PdfHas(pages[1], "Totale U T I L E   di   Esercizio 9.000.000.001.369,91"));
}

TEST_F(AccountingReportWindows, TheBalanceSheetShowsItsProgressAndEscStopsItWithNothingPrinted) {
  TWinSTPCON window;
  Open(window);
  window.DAT1->SetValue(QDate(2011, 1, 1));
  window.DAT2->SetValue(QDate(2011, 12, 31));
  const QString pdf = dir.filePath("stpcon.pdf");
  window.PdfFileName = pdf;
  {
    // The block ends this view before the cases below create their own.
    test::RecordingProgressView view;
    ASSERT_TRUE(window.RunPrint());
    EXPECT_EQ(view.titles, QStringList{window.windowTitle()});
    EXPECT_EQ(view.lines, (QStringList{"Lettura movimenti contabili ...", "Crea bilancio ..."}));
    EXPECT_EQ(view.closes, 1) << "closed before the print options";
  }
  // Removing the finished print lets the file's existence tell, in each case below, whether that
  // run wrote it.
  ASSERT_TRUE(QFile::remove(pdf));

  // Esc while the journal is read or the sheet built; "No" goes on, "Si" stops.
  const struct {
    const char* phase;
    // The answer given to the question: true stops the run, so RunPrint returns false and leaves
    // no file; false lets it finish and write the PDF.
    bool stop;
  } cases[] = {{"Lettura movimenti contabili ...", true}, {"Crea bilancio ...", false}, {"Crea bilancio ...", true}};
  for (const auto& [phase, stop] : cases) {
    SCOPED_TRACE(phase);
    test::RecordingProgressView view;
    view.escIn = phase;
    boxes.questions.clear();
    // One answer is enough, as Esc must raise the question exactly once in a run.
    boxes.answers = {stop};
    EXPECT_EQ(window.RunPrint(), !stop);
    EXPECT_EQ(boxes.questions, QStringList{"Interrompi la stampa?"});
    EXPECT_EQ(QFile::exists(pdf), !stop);
    EXPECT_EQ(view.closes, 1);
    // The case that goes on leaves a PDF behind; without this the stopped case after it would find
    // that file and fail.
    QFile::remove(pdf);
  }
  EXPECT_FALSE(boxes.errors.contains(kRunStopped)) << "a stop is the operator's own, not an error";
}

// A typed period that ends before it starts is refused before the print is
// asked for, and nothing prints.
TEST_F(AccountingReportWindows, APeriodEndingBeforeItStartsIsRefused) {
  TWinSTPCON sheet;
  TWinSTAMPASC cards;
  Open(sheet);
  Open(cards);
  // With no card kind chosen the cards window refuses with an error of its own, so one is set to
  // leave the period as the only thing wrong.
  cards.SELMODE->SetValue(1);
  cards.SELMODE->DoChangeValue();
  const struct {
    const char* name;
    TMEditDate *from, *to;
    QString* pdf;
    // A std::function because the two lambdas have different types and must fit one array.
    std::function<bool()> confirm;
  } cases[] = {{"balance sheet", sheet.DAT1, sheet.DAT2, &sheet.PdfFileName, [&] { return sheet.ConfirmNew(); }},
               {"ledger cards", cards.DAT1, cards.DAT2, &cards.PdfFileName, [&] { return cards.ConfirmNew(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.errors.clear();
    boxes.questions.clear();
    // The end is just one day before the start, the smallest reversal there is.
    c.from->SetValue(QDate(2011, 6, 1));
    c.to->SetValue(QDate(2011, 5, 31));
    *c.pdf = dir.filePath("rovescio.pdf");
    EXPECT_FALSE(c.confirm());
    EXPECT_EQ(boxes.errors, QStringList{"Intervallo periodo errato"});
    EXPECT_EQ(boxes.questions, QStringList());
    EXPECT_FALSE(QFile::exists(*c.pdf));
  }
}

TEST_F(AccountingReportWindows, ACodeTypedInASelectionIsFoundInTheCompanysTables) {
  TWinSTPCON sheet;
  TWinSTAMPASC cards;
  Open(sheet);
  Open(cards);
  const struct {
    TMEditStr *code, *description;
    const char* value;
    const char* expected;
  } cases[] = {{sheet.CODCENTRO, sheet.CENTRI_DES, "C1", "CENTRO UNO"},
               {cards.SELCONTO1, cards.SELCONTO1_DES, "60-01-01", "MERCI C/ACQUISTI"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    QString description;
    // The lookup must both return the description and write it into the field beside the code; the
    // two are checked apart.
    EXPECT_TRUE(LookupLinkCode(c.code, c.value, &description));
    EXPECT_EQ(description, c.expected);
    EXPECT_EQ(c.description->Value(), c.expected);
  }
}

TEST_F(AccountingReportWindows, ContinuousLedgerCardsPrintEveryAccountInOneReport) {
  TWinSTAMPASC window;
  Open(window);
  EXPECT_EQ(window.OKSTPCONT->Value(), 1);
  EXPECT_FALSE(window.ConfirmNew());
  EXPECT_EQ(boxes.errors, QStringList{"Selezionare il tipo di stampa"});
  window.SELMODE->SetValue(1);
  window.SELMODE->DoChangeValue();
  // Starting on 1 February puts January before the period, so its movements come in as one
  // carried-forward line dated the day before, 31/01/2011.
  window.DAT1->SetValue(QDate(2011, 2, 1));
  window.DAT2->SetValue(QDate(2011, 12, 31));
  window.PdfFileName = dir.filePath("schede.pdf");
  EXPECT_FALSE(window.ConfirmNew());
  // Still the single error of the refused attempt above: the print itself added none.
  EXPECT_EQ(boxes.errors.size(), 1) << boxes.errors.join('|').toStdString();
  const QString text = test::PdfPageTexts(dir.filePath("schede.pdf")).join('\n');
  EXPECT_TRUE(test::PdfHas(text, "Schede contabili"));
  EXPECT_TRUE(test::PdfHas(text, "Conto: 70-01-01 MERCI C/VENDITE"));
  EXPECT_TRUE(test::PdfHas(text, "Cliente: C-00001 ZETA SRL"));
  EXPECT_TRUE(test::PdfHas(text, "31/01/2011 Riporto periodo precedente ..."));
  // Accounts come before customers, and customer C-00002 before C-00001, so the cards do not run
  // in code order. A missing C-00002 would give -1 and fail this first comparison.
  EXPECT_LT(test::Squeezed(text).indexOf("Conto:70-01-01"), test::Squeezed(text).indexOf("Cliente:C-00002"));
  EXPECT_LT(test::Squeezed(text).indexOf("Cliente:C-00002"), test::Squeezed(text).indexOf("Cliente:C-00001"));
}

TEST_F(AccountingReportWindows, AnInterruptedRunPrintsWhatWasBuilt) {
  TWinSTAMPASC window;
  Open(window);
  window.SELMODE->SetValue(1);
  window.DAT1->SetValue(QDate(2011, 1, 1));
  window.DAT2->SetValue(QDate(2011, 12, 31));
  window.PdfFileName = dir.filePath("interrotta.pdf");
  // Asks to stop at the first check, so the first account's card is printed, then the interruption
  // notice, and the second account never appears. Unlike a stopped balance sheet, the PDF is still
  // written.
  window.Interrupt = [] { return true; };
  EXPECT_FALSE(window.ConfirmNew());
  const QString text = test::PdfPageTexts(dir.filePath("interrotta.pdf")).join('\n');
  EXPECT_TRUE(test::PdfHas(text, "Conto: 01-01-01 CASSA"));
  EXPECT_TRUE(test::PdfHas(text, "***  S T A M P A    I N T E R R O T T A  ***"));
  EXPECT_FALSE(test::PdfHas(text, "Conto: 01-01-02"));
}

TEST_F(AccountingReportWindows, TheCardKindEnablesItsFieldsAndChecksTheLimits) {
  TWinSTAMPASC window;
  Open(window);
  struct Case {
    int mode;
    // What each kind should allow: ledger means MASTRO enabled and required, account CONTO
    // enabled, single CODSOTTOC required, limits SELCONTO1 enabled.
    bool ledger, account, single, limits;
  };
  for (const Case& c : {Case{0, false, false, false, false}, Case{1, false, false, false, true},
                        Case{2, true, false, false, false}, Case{3, true, true, false, false},
                        Case{4, false, false, false, true}, Case{6, false, false, true, false}}) {
    // A value left from the previous kind, which the change of kind must clear even where MASTRO
    // stays enabled.
    window.MASTRO->SetValue("01");
    window.SELMODE->SetValue(c.mode);
    window.SELMODE->DoChangeValue();
    EXPECT_TRUE(window.MASTRO->Value().isEmpty()) << c.mode;
    EXPECT_EQ(!window.MASTRO->NotEnableField(), c.ledger) << c.mode;
    EXPECT_EQ(window.MASTRO->Required, c.ledger) << c.mode;
    EXPECT_EQ(!window.CONTO->NotEnableField(), c.account) << c.mode;
    EXPECT_EQ(window.CODSOTTOC->Required, c.single) << c.mode;
    EXPECT_EQ(!window.SELCONTO1->NotEnableField(), c.limits) << c.mode;
  }
  // Customers take customer keys only.
  window.SELMODE->SetValue(4);
  window.SELMODE->DoChangeValue();
  bool refused = false;
  window.SELCONTO1->SetValue("01-01-01");
  window.SELCONTO1->OnValid(window.SELCONTO1, refused);
  EXPECT_TRUE(refused);
  EXPECT_EQ(boxes.errors, QStringList{"Tipo di sottoconto errato"});
  // Reset by hand, so that a true left from the refused code cannot be taken for the result of the
  // valid one.
  refused = false;
  window.SELCONTO1->SetValue("C-00001");
  window.SELCONTO1->OnValid(window.SELCONTO1, refused);
  EXPECT_FALSE(refused);
}

TEST_F(AccountingReportWindows, TheFeeCertificatePrintsThePayee) {
  // The fee row below carries only the key F-00001, so the payee's name on the certificate has to
  // come from these rows.
  ASSERT_TRUE(data->DBDitta.Execute(
      "INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00001', 'VERDI SPA', 5, '')"));
  ASSERT_TRUE(data->DBDitta.Execute("INSERT OR REPLACE INTO FORNITO (COD, DES, KEYCONTO) VALUES ('00001', 'VERDI SPA', 'F-00001')"));
  // A fee of 1000 with 20% withheld gives the 200 of the totals line; the two zero columns there
  // have no amount in this row.
  ASSERT_TRUE(data->DBDitta.Execute(
      "INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATREG, DATPAG, DATDOC, NRDOC, DES, ONORARI, IMPIRPEF, PERCRIT, "
      "TOTRIT) VALUES (1, 'F', 'F-00001', '2011-03-01', '2011-04-10', '2011-02-28', '10', 'PRESTAZIONE', 1000, 1000, "
      "20, 200)"));
  TWinSTPCOMP window;
  Open(window);
  // The year is already filled in when the window opens; nothing here types it.
  EXPECT_EQ(window.ANNO->Value(), QStringLiteral("2011"));
  EXPECT_FALSE(window.ConfirmNew());
  EXPECT_EQ(boxes.errors, QStringList{"Indicare il tipo di stampa"});
  window.SELTIPO->SetValue(1);
  window.PdfFileName = dir.filePath("compensi.pdf");
  EXPECT_FALSE(window.ConfirmNew());
  const QStringList pages = test::PdfPageTexts(dir.filePath("compensi.pdf"));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(test::PdfHas(pages[0], "CERTIFICAZIONE RITENUTE VERSATE"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Percipiente: VERDI SPA"));
  EXPECT_TRUE(test::PdfHas(pages[0], "Totali-> 1000,00 0,00 0,00 1000,00 200,00"));
}

}  // namespace
}  // namespace crv
