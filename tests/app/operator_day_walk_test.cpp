// An operator's day on the demo at the keyboard alone, where a warning, a
// question or a grid could get in the way: a purchase typed ahead of the
// date warning, a fee invoice issued from a pro-forma, memo-card rows typed
// into the grid, and the year-end runs, each of which says how it ended.
#include "app/keyboard_walk.h"
#include "books/company_context.h"
#include "data/ado_connection.h"
#include "entry/windows/purchase_invoices_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "invoicing/windows/fee_invoices_window.h"
#include "invoicing/windows/memo_cards_window.h"

#include <QPushButton>

namespace crv::testing {
namespace {

QString Front(TMainForm* main) {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = main->CurrentWindow();
  return w ? QString::fromLatin1(w->metaObject()->className()) : QString();
}

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QString();
}

QString Joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")); }

// The purchase is typed ahead: the number, the document date and the total
// go out before the date's exit has run. The warning that the date comes
// before the section's last registration is given, and what was typed after
// the date stays where it was typed, the keyboard on the total.
TEST_F(KeyboardWalk, APurchaseTypedAheadOfTheDateWarningKeepsEveryField) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  const int year = CurrentCompanyContext().FiscalYear();
  const QString date = QStringLiteral("14/12/%1").arg(year);
  const QString typed = QStringLiteral("1412%1").arg(year);
  QString nrdoc, datdoc, focus, front, total;
  ASSERT_NO_FATAL_FAILURE(Walk(
      QStringLiteral("Alt+C 1 Ins '00001' Tab 'A' Tab>CODCAU 'FA' Tab>CODFOR '00001' Tab>DATREG "
                     "{ '%1' Tab '4711' Tab Tab '%1' Tab '1234,56' } ?")
          .arg(typed),
      [&] {
        front = Front(Main());
        auto* w = dynamic_cast<TWinDOCACQ*>(Main()->CurrentWindow());
        if (!w) return;
        nrdoc = w->NRDOC->Value();
        datdoc = w->DATDOC->Date().toString(QStringLiteral("dd/MM/yyyy"));
        total = w->TOTFATT->text();
        focus = FocusName();
      }));
  EXPECT_EQ(front.toStdString(), "crv::TWinDOCACQ");
  EXPECT_TRUE(boxes_.errors.contains(QStringLiteral("Ultima registrazione effettuata in data 20/12/%1").arg(year)))
      << Joined(boxes_.errors).toStdString();
  EXPECT_EQ(nrdoc.toStdString(), "4711");
  EXPECT_EQ(datdoc, date);
  EXPECT_EQ(total.toStdString(), "1234,56");
  EXPECT_EQ(focus.toStdString(), "TOTFATT");
  boxes_.fallbackAnswer = true;  // leaving the new document unsaved
  ASSERT_NO_FATAL_FAILURE(Walk("Esc Esc"));
  EXPECT_EQ(Main()->CurrentWindow(), nullptr);
}

// A new fee invoice taken from the December pro-forma: its rows come with
// no question and no error before them; saved, it is printed on request.
TEST_F(KeyboardWalk, AFeeInvoiceFromAProFormaAsksNothingBeforeItsRows) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_NO_FATAL_FAILURE(Walk("Ctrl+F12 '0002' Tab F2"));
  ASSERT_EQ(CurrentCompanyCode, "0002");
  boxes_.errors.clear();
  boxes_.questions.clear();
  int rows = -1;
  QStringList errorsBefore, questionsBefore;
  // The conversion button is the mouse's: it is clicked, and the list of
  // pro-formas it opens is answered with Return.
  int probes = 0;
  ASSERT_NO_FATAL_FAILURE(Walk("Alt+P 6 ? Return ?", [&] {
    auto* w = dynamic_cast<TWinPARCFAT*>(Main()->CurrentWindow());
    if (probes++ == 0) {
      if (w) QTimer::singleShot(0, w->BSELPROFORMA, &QPushButton::click);
      return;
    }
    rows = w ? w->PARCFATRIG_MEM.RecordCount() : -1;
    errorsBefore = boxes_.errors;
    questionsBefore = boxes_.questions;
  }));
  EXPECT_GT(rows, 0);
  EXPECT_TRUE(questionsBefore.isEmpty()) << Joined(questionsBefore).toStdString();
  EXPECT_TRUE(errorsBefore.isEmpty()) << Joined(errorsBefore).toStdString();
  // Saved (yes), and not printed (no).
  boxes_.answers = {true, false};
  ASSERT_NO_FATAL_FAILURE(Walk("F2"));
  auto* w = dynamic_cast<TWinPARCFAT*>(Main()->CurrentWindow());
  ASSERT_NE(w, nullptr);
  EXPECT_GT(w->IDDOC->Value().toLongLong(), 0) << Joined(boxes_.errors).toStdString();
  ASSERT_NO_FATAL_FAILURE(Walk("Esc"));
}

// A new fee invoice typed from Ins: the client's card gives the rows, and
// no question about rows the invoice does not have, nor a date refused
// that agrees with the year.
TEST_F(KeyboardWalk, ANewFeeInvoiceTakesTheCardWithoutFalseQuestions) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_NO_FATAL_FAILURE(Walk("Ctrl+F12 '0002' Tab F2"));
  boxes_.errors.clear();
  boxes_.questions.clear();
  int rows = -1;
  ASSERT_NO_FATAL_FAILURE(Walk("Alt+P 5 Ins Tab>CODCLI '00001' Tab ?", [&] {
    auto* w = dynamic_cast<TWinPARCFAT*>(Main()->CurrentWindow());
    rows = w ? w->PARCFATRIG_MEM.RecordCount() : -1;
  }));
  EXPECT_GT(rows, 0);
  EXPECT_TRUE(boxes_.questions.isEmpty()) << Joined(boxes_.questions).toStdString();
  EXPECT_TRUE(boxes_.errors.isEmpty()) << Joined(boxes_.errors).toStdString();
  boxes_.fallbackAnswer = true;
  ASSERT_NO_FATAL_FAILURE(Walk("Esc Esc"));
}

// Three memo-card rows typed by keys only: Tab from the X cell goes on to
// the next row; text in the X cell is refused with the column's own help.
TEST_F(KeyboardWalk, MemoCardRowsAreTypedWithTabAlone) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_NO_FATAL_FAILURE(Walk("Ctrl+F12 '0002' Tab F2"));
  boxes_.errors.clear();
  int before = -1, after = -1;
  ASSERT_NO_FATAL_FAILURE(Walk("Alt+P 4 ?", [&] {
    auto* w = dynamic_cast<TWinPARCMOV*>(Main()->CurrentWindow());
    before = w ? w->PARCSCHEDEMOV_MEM.RecordCount() : -1;
  }));
  ASSERT_GE(before, 0);
  ASSERT_NO_FATAL_FAILURE(Walk("Ctrl+Return Tab>ListaMov Down Down Down Down Down Down "
                               "'CONS' Tab Tab Tab 'X' Tab "
                               "'TRAS' Tab Tab Tab Tab "
                               "'SOPR' Tab Tab Tab 'AB' Tab ?",
                               [&] {
                                 auto* w = dynamic_cast<TWinPARCMOV*>(Main()->CurrentWindow());
                                 after = w ? w->PARCSCHEDEMOV_MEM.RecordCount() : -1;
                               }));
  // Two characters in the one of the X cell: refused whole, named by the
  // column's title, with its help; the cell keeps them for mending.
  EXPECT_TRUE(boxes_.errors.contains(QStringLiteral("Il valore del campo X supera la lunghezza massima di 1 "
                                                    "caratteri\rBarrare con [X] in caso di operazione periodica")))
      << Joined(boxes_.errors).toStdString();
  boxes_.errors.clear();
  ASSERT_NO_FATAL_FAILURE(Walk("Backspace 'X' Tab ?", [&] {
    auto* w = dynamic_cast<TWinPARCMOV*>(Main()->CurrentWindow());
    after = w ? w->PARCSCHEDEMOV_MEM.RecordCount() : -1;
  }));
  EXPECT_EQ(after, before + 3) << Joined(boxes_.errors).toStdString();
  boxes_.fallbackAnswer = true;
  ASSERT_NO_FATAL_FAILURE(Walk("F2"));
  auto* w = dynamic_cast<TWinPARCMOV*>(Main()->CurrentWindow());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->PARCSCHEDEMOV_MEM.RecordCount(), before + 3) << Joined(boxes_.errors).toStdString();
  ASSERT_NO_FATAL_FAILURE(Walk("Esc"));
}

// The year-end of the shop: the depreciation entry, the fiscal save and
// the automatic closing, each ending with a message that says what it did.
TEST_F(KeyboardWalk, EveryYearEndRunEndsWithAMessage) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  boxes_.fallbackAnswer = true;
  struct Run {
    const char* what;
    const char* keys;
    const char* ending;
  } runs[] = {
      // The shop's assets have no quota recorded for the year yet: the run
      // says so instead of ending in silence.
      {"ammortamenti", "Alt+U 9 Tab Space F2",
       "Chiusura automatica eseguita:\rAmmortamenti: nessuna quota dell'esercizio registrata sui cespiti"},
      {"salvataggio", "Alt+U 5 F2", "Salvataggio dati di bilancio eseguito con successo"},
      {"chiusura conti", "Alt+U 9 Tab Tab Space F2",
       "Chiusura automatica eseguita:\rEpilogo costi e ricavi e risultato: scritture generate\r"
       "Chiusura conti patrimoniali: scritture generate"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    boxes_.errors.clear();
    boxes_.questions.clear();
    ASSERT_NO_FATAL_FAILURE(Walk(QString::fromLatin1(run.keys)));
    // The last box of the run says how it ended.
    ASSERT_FALSE(boxes_.errors.isEmpty()) << Joined(boxes_.questions).toStdString();
    EXPECT_TRUE(boxes_.errors.last().contains(QString::fromUtf8(run.ending))) << boxes_.errors.last().toStdString();
    EXPECT_EQ(Main()->CurrentWindow(), nullptr) << Front(Main()).toStdString();
    if (Main()->CurrentWindow()) ASSERT_NO_FATAL_FAILURE(Walk("Esc"));
  }
}

// A new customer: the code proposed as wide as the codes already there,
// and Tab from it through the name and the address before the tax data.
TEST_F(KeyboardWalk, ANewCustomerIsTypedFromItsNameThroughItsAddress) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  QStringList order;
  QString code;
  ASSERT_NO_FATAL_FAILURE(Walk("Alt+A G Ins ? 'ROSSIMOBILI' Tab ? Tab ? 'VIAROMA' Tab ? Tab ? Tab ? Tab ? Tab ? Tab ?", [&] {
    order << FocusName();
    if (code.isEmpty())
      if (auto* w = Main()->CurrentWindow())
        if (auto* cod = w->findChild<TMEditStr*>(QStringLiteral("COD"))) code = cod->Value();
  }));
  EXPECT_EQ(code.toStdString(), "00004");
  EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), "DES RAGAUX INDANA CAP CITTA PR STATO PIVA CODFISC");
  boxes_.fallbackAnswer = true;
  ASSERT_NO_FATAL_FAILURE(Walk("Esc Esc"));
}

// Ctrl+F12 with a window open says why it does not change the company.
TEST_F(KeyboardWalk, CompanyByCodeWithAWindowOpenSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_NO_FATAL_FAILURE(Walk("Alt+A C Ctrl+F12"));
  EXPECT_TRUE(boxes_.errors.contains(QStringLiteral(
      "Prima di utilizzare la funzione cambio diretto ditta per codice occorre chiudere la finestra corrente")))
      << Joined(boxes_.errors).toStdString();
  ASSERT_NO_FATAL_FAILURE(Walk("Esc"));
}

}  // namespace
}  // namespace crv::testing
