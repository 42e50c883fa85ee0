// The general journal window driven by keys on a small company.
#include <QPushButton>
#include <gtest/gtest.h>

#include "data/lists/list_files.h"

#include "../../ledger/windows/register_window_fixture.h"
#include "document_keys.h"
#include "data/ado_table.h"
#include "data/busy_wait.h"
#include "entry/windows/journal_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"
#include "support/company_holder.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Settle;
using testing::Type;

class JournalWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('03-01-01', 'BANCA', 0, ''), ('60-01-02', 'CANCELLERIA', 0, ''), "
         "('40-01-01', 'FORNITORI ITALIA', 2, ''), ('F-00001', 'VERDI SPA', 5, '40-01-01')");
  }
  // Types into the focused control and moves on with Enter.
  void Enter(const QString& text) { testing::EnterInFocused(text); }
  // Types a grid cell and commits it with Enter.
  void Cell(const QString& text) {
    for (QChar c : text) {
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      Settle();
    }
    Press(QApplication::focusWidget(), Qt::Key_Return);
  }
  // The current line's column.
  void GoTo(TWinDocGio& w, int row, const char* column) {
    FocusOn(w.ListaMovcon);
    w.MOVCON_MEM.SetRecNo(row);
    w.ListaMovcon->setCurrentIndex(
        w.ListaMovcon->model()->index(row - 1, w.ListaMovcon->ColumnOfField(QString::fromLatin1(column))));
    Settle();
  }
  // Types a two-line entry of 150.00 on the current new entry.
  void TypeTwoLines(TWinDocGio& w) {
    FocusOn(w.ListaMovcon);
    Cell("60-01-02");
    GoTo(w, 1, "DARE");
    Cell("150");
    for (int n = 0; n < 6 && w.MOVCON_MEM.State() != dsInsert; ++n) Press(QApplication::focusWidget(), Qt::Key_Return);
    Cell("03-01-01");
  }
  double Balance(const char* account) {
    return Value("SELECT DAREFISC - AVEREFISC FROM SALDI WHERE KEYCONTO = ?", {QString::fromLatin1(account)})
        .toDouble();
  }
};

// An empty description lets the operator go back to the fields before it;
// going on from it, or saving, asks for it by name.
TEST_F(JournalWindow, AnEmptyDescriptionLetsTheOperatorGoBack) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  Enter("12042011");
  FocusOn(w.DESMOV);
  Press(w.DESMOV, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_NE(QApplication::focusWidget(), w.DESMOV);
  EXPECT_EQ(Errors(), "");
  FocusOn(w.DESMOV);
  Press(w.DESMOV, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.DESMOV);
  EXPECT_EQ(Errors(), "Campo obbligatorio ...\rDescrizione operazione");
  Press(&w, Qt::Key_Escape);
}

TEST_F(JournalWindow, AnEntryTypedByKeysIsConfirmedChangedAndDeleted) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG);
  Enter("12042011");
  EXPECT_EQ(QApplication::focusWidget(), w.TIPOOPE);
  Enter("");
  // Without an operation type the causal comes next.
  EXPECT_EQ(QApplication::focusWidget(), w.CODCAU);
  Enter("");
  FocusOn(w.DESMOV);
  Enter("Spese di cancelleria");
  FocusOn(w.ListaMovcon);
  Cell("60-01-02");
  GoTo(w, 1, "DARE");
  Cell("150");
  ASSERT_EQ(w.SALDO->Value(), Currency::FromUnits(150)) << Errors().toStdString();
  // A second line: its account proposes the balancing amount.
  // Enter through the rest of the line opens the next one on its account.
  for (int n = 0; n < 6 && w.MOVCON_MEM.State() != dsInsert; ++n) Press(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(w.MOVCON_MEM.RecNo(), 2);
  Cell("03-01-01");
  EXPECT_EQ(w.MOVCON_MEM.FieldByName("AVERE")->AsCurrency(), Currency::FromUnits(150)) << Errors().toStdString();
  EXPECT_TRUE(w.SALDO->Value().IsZero());
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  // The next entry starts at once, on the same date with its day ready.
  ASSERT_EQ(w.Config->StatusForm(), sfNEW) << Errors().toStdString();
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 4, 12));
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG);
  EXPECT_EQ(w.DATREG->selectedText(), "12");
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  const qint64 id = Value("SELECT IDDOC FROM GIOCON").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Value("SELECT DESMOV || '|' || DATREG || '|' || OKIVA FROM GIOCON").toString(),
            "Spese di cancelleria|2011-04-12|0");
  EXPECT_EQ(Count("MOVCON", "IDDOC = ?", {id}), 2);
  EXPECT_EQ(Balance("60-01-02"), 150);
  EXPECT_EQ(Balance("03-01-01"), -150);
  // The entry read back shows each line's account description.
  w.MOVCON_MEM.First();
  EXPECT_EQ(w.MOVCON_MEM.FieldByName("DESCONTO")->AsString(), "CANCELLERIA");

  // Changed: 10.00 typed in DARE of the credit line empties its AVERE.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  // A line reached shows its account and the account's balances.
  GoTo(w, 2, "KEYCONTO");
  GoTo(w, 1, "KEYCONTO");
  EXPECT_EQ(w.INFODES->Value().trimmed(), "CANCELLERIA");
  EXPECT_EQ(w.INFOFISC->Value(), Currency::FromUnits(150));
  EXPECT_EQ(w.INFOCORR->Value(), Currency::FromUnits(150));
  GoTo(w, 1, "DARE");
  Cell("100");
  GoTo(w, 2, "AVERE");
  Cell("100");
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Balance("60-01-02"), 100);
  EXPECT_EQ(Balance("03-01-01"), -100);

  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("GIOCON"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("MOVCON"), 0);
  EXPECT_EQ(Balance("60-01-02"), 0);
  // The deleted entry is gone from the window too.
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), 0);
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

// The first Ins of a freshly opened window offers today's date; the date
// the operator types at once replaces it, and the entry is stored with it.
TEST_F(JournalWindow, TheDateTypedOverTheOfferedOneIsTheEntrysDate) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(QApplication::focusWidget(), w.DATREG);
  EXPECT_EQ(w.DATREG->text(), "15/06/2011");
  Type(w.DATREG, "26052011");
  Press(w.DATREG, Qt::Key_Return);
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 5, 26));
  FocusOn(w.DESMOV);
  Enter("Spese di cancelleria");
  TypeTwoLines(w);
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(Value("SELECT DATREG FROM GIOCON").toString(), "2011-05-26");
  Press(&w, Qt::Key_Escape);
}

// The lines by keys: Tab from the account to Dare and Avere, letters in an
// amount dropped, Down on the last line opens the next, Ins adds a line at
// the end.
TEST_F(JournalWindow, TheLinesAreTypedWithTabDownAndIns) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("12042011");
  FocusOn(w.ListaMovcon);
  auto column = [&] { return w.ListaMovcon->currentIndex().column(); };
  auto typeThen = [&](const QString& text, Qt::Key key) {
    for (QChar c : text) {
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      Settle();
    }
    Press(QApplication::focusWidget(), key);
  };
  typeThen("60-01-02", Qt::Key_Tab);
  EXPECT_EQ(column(), w.ListaMovcon->ColumnOfField("DARE"));
  typeThen("1a5b0", Qt::Key_Tab);
  EXPECT_EQ(column(), w.ListaMovcon->ColumnOfField("AVERE"));
  EXPECT_EQ(w.MOVCON_MEM.FieldByName("DARE")->AsCurrency(), Currency::FromUnits(150));
  EXPECT_EQ(Errors(), "");
  Press(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(w.MOVCON_MEM.State(), dsInsert);
  EXPECT_EQ(column(), w.ListaMovcon->ColumnOfField("KEYCONTO"));
  typeThen("03-01-01", Qt::Key_Return);
  // Ins on the first line: the new line goes after the last one.
  GoTo(w, 1, "KEYCONTO");
  Press(w.ListaMovcon, Qt::Key_Insert);
  typeThen("60-01-02", Qt::Key_Return);
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  w.MOVCON_MEM.Last();
  EXPECT_EQ(w.MOVCON_MEM.FieldByName("KEYCONTO")->AsString(), "60-01-02");
  w.MOVCON_MEM.First();
  EXPECT_EQ(w.MOVCON_MEM.FieldByName("KEYCONTO")->AsString(), "60-01-02");
  EXPECT_EQ(Errors(), "");
  boxes.fallbackAnswer = true;
  Press(&w, Qt::Key_Escape);
}

// A line's account typed by keys: the customers' and the suppliers'
// summary accounts are refused, any other is taken.
TEST_F(JournalWindow, ALineRefusesTheSummaryAccountsOfCustomersAndSuppliers) {
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('30-01-01', 'CLIENTI ITALIA', 1, '')");
  struct Case {
    const char* account;
    const char* error;
  };
  const Case cases[] = {
      {"30-01-01", "Non è possibile indicare un conto riepilogativo clienti o fornitori"},
      {"40-01-01", "Non è possibile indicare un conto riepilogativo clienti o fornitori"},
      {"60-01-02", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    TWinDocGio w;
    ASSERT_TRUE(testing::OpenWindow(w));
    Press(&w, Qt::Key_Insert);
    Enter("12042011");
    FocusOn(w.ListaMovcon);
    boxes.errors.clear();
    for (QChar ch : QString::fromLatin1(c.account)) {
      QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
      Settle();
    }
    Press(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(boxes.errors.value(0).toStdString(), c.error);  // the refusal comes first
    boxes.fallbackAnswer = true;
    Press(&w, Qt::Key_Escape);
  }
}

// Text typed in the field being edited is a change, before the field is
// left: Esc asks as it does once the field has taken it.
TEST_F(JournalWindow, EscAsksAboutTextStillInTheField) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Press(&w, Qt::Key_Escape);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_TRUE(boxes.questions.isEmpty()) << "nothing typed, nothing asked";
  Press(&w, Qt::Key_Insert);
  FocusOn(w.DESMOV);
  Type(w.DESMOV, "Spese");
  boxes.answers = {false};
  Press(&w, Qt::Key_Escape);
  EXPECT_EQ(boxes.questions, QStringList{"Annulla inserimento dati ed esci?"});
  EXPECT_EQ(w.Config->StatusForm(), sfNEW) << "the operator keeps the entry";
  boxes.answers = {true};
  Press(&w, Qt::Key_Escape);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
}

TEST_F(JournalWindow, OperationTypesReserveAndLock) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("12042011");
  ASSERT_EQ(QApplication::focusWidget(), w.TIPOOPE);
  // The payroll postings' type is reserved to the guided procedure.
  Enter("30");
  EXPECT_EQ(Errors(), "Tipo operazione riservata");
  EXPECT_EQ(QApplication::focusWidget(), w.TIPOOPE);
  boxes.errors.clear();
  // A type with fixed lines locks the grid and takes the causal's place.
  w.CODCAU->SetValue("");
  Enter("08");
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(w.ListaMovcon->DisableInsert);
  EXPECT_TRUE(w.ListaMovcon->DisableDelete);
  EXPECT_TRUE(w.MOVCON_MEM.FieldByName("DARE")->ReadOnly);
  // Cleared, the grid and the causal are free again.
  FocusOn(w.TIPOOPE);
  w.TIPOOPE->selectAll();
  Press(w.TIPOOPE, Qt::Key_Backspace);
  Press(w.TIPOOPE, Qt::Key_Return);
  EXPECT_EQ(w.TIPOOPE->Value(), "");
  EXPECT_FALSE(w.ListaMovcon->DisableInsert);
  EXPECT_FALSE(w.MOVCON_MEM.FieldByName("DARE")->ReadOnly);
}

// F3 on the operation type opens the list of the shared tables' types:
// the list file named for the table, its section by the company's open
// items.
TEST_F(JournalWindow, F3OnTheOperationTypeOpensItsList) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  QStringList asked;
  w.Config->OnSelView = [&](TMEditStr* e, const QString&, const QString&, QString& value, bool& abort) {
    asked << e->Link.LibName + "/" + e->Link.ObjName;
    value = "09";
    abort = false;
  };
  Press(&w, Qt::Key_Insert);
  Enter("12042011");
  ASSERT_EQ(QApplication::focusWidget(), w.TIPOOPE);
  Press(w.TIPOOPE, Qt::Key_F3);
  EXPECT_EQ(asked, QStringList{"TIPOOPE/NOPARTITE"}) << "the test company keeps no open items";
  EXPECT_TRUE(ListSectionExists("TIPOOPE", "DEFAULT"));
  EXPECT_TRUE(ListSectionExists("TIPOOPE", "NOPARTITE"));
}

}  // namespace
}  // namespace crv

#include "entry/windows/payments_dialog.h"
#include "entry/windows/side_dialog_slots.h"

namespace crv {
namespace {

// The journal's payments dialog with the operator's OK played by the test:
// confirmed for the kind and cost centre the entry handed it, its record
// filled as the real OK fills it. It writes nothing of its own.
class ConfirmingPayments : public TWinDlgPagame {
 public:
  explicit ConfirmingPayments(QStringList* log) : log_(log) {}
  void ClearDialog() override {
    *log_ << "payments clear";
    TWinDlgPagame::ClearDialog();
  }
  bool ExecuteDialog(bool editing, int) override {
    *log_ << (editing ? "payments edit" : "payments show");
    confirmed_ = toSave_ = true;
    FillRecNewPag();
    return true;
  }
  bool ConfirmedFor(const SideDialogDocument&) const override { return confirmed_; }
  void HandTo(VatDocumentSides&) override {}
  void WrittenWith(qint64 iddoc, const VatDocumentSides&) override {
    *log_ << "payments written " + QString::number(iddoc);
  }

 private:
  QStringList* log_;
};

TEST_F(JournalWindow, PaymentsConfirmedForAnotherCentreOrKindAreShownAgain) {
  Exec("UPDATE PARACON SET OKPARTITE = -1");
  Exec("INSERT INTO CENTRI (COD, DES) VALUES ('A1', 'NEGOZIO'), ('B2', 'MAGAZZINO')");
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinDocGio w;
  QStringList log;
  w.SideDialogs.Set(SideDialogSlot::Payments, std::make_unique<ConfirmingPayments>(&log));
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("12042011");
  // A collection from customers: Enter on the type opens its payments,
  // confirmed for the entry as it stands (centre A1).
  w.CODCENTRO->SetValue("A1");
  Enter("02");
  EXPECT_EQ(log.join(",").toStdString(), "payments clear,payments clear,payments edit");
  EXPECT_TRUE(w.BDETTAGLI->isEnabled());
  w.DESMOV->SetValue("Incasso");
  // The entry moved to another centre after the payments were confirmed.
  w.CODCENTRO->SetValue("B2");
  TypeTwoLines(w);
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "Verificare e confermare dettagli pagamenti");
  EXPECT_EQ(log.join(",").toStdString(), "payments clear,payments clear,payments edit,payments edit");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  boxes.errors.clear();
  // Confirmed again for B2, the entry then becomes a payment to suppliers.
  w.TIPOOPE->SetValue("03");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "Verificare e confermare dettagli pagamenti");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW) << Errors().toStdString();
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM GIOCON").toLongLong();
  EXPECT_TRUE(log.contains("payments written " + QString::number(id))) << log.join(",").toStdString();
  EXPECT_EQ(Value("SELECT OKPAGAME FROM GIOCON").toInt(), -1);

  // Read again, the operation must be confirmed anew before a change is.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  testing::Retype(w.DESMOV, "Incasso fattura 12");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "Verificare e confermare dettagli pagamenti");
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
}

// Two journal windows, each with its own payments: what one window's
// dialog confirmed is never the other entry's.
TEST_F(JournalWindow, OneWindowsPaymentsDoNotStandForAnothers) {
  Exec("UPDATE PARACON SET OKPARTITE = -1");
  Exec("INSERT INTO CENTRI (COD, DES) VALUES ('A1', 'NEGOZIO'), ('B2', 'MAGAZZINO')");
  ASSERT_TRUE(LoadParacon("01").Ok());
  QStringList log;
  TWinDocGio first, second;
  first.SideDialogs.Set(SideDialogSlot::Payments, std::make_unique<ConfirmingPayments>(&log));
  second.SideDialogs.Set(SideDialogSlot::Payments, std::make_unique<ConfirmingPayments>(&log));
  ASSERT_TRUE(testing::OpenWindow(first));
  Press(&first, Qt::Key_Insert);
  Enter("12042011");
  first.CODCENTRO->SetValue("A1");
  Enter("02");
  first.DESMOV->SetValue("Incasso");
  TypeTwoLines(first);

  // Meanwhile another entry's payments are confirmed for centre B2 and
  // for payments to suppliers.
  ASSERT_TRUE(testing::OpenWindow(second));
  Press(&second, Qt::Key_Insert);
  Enter("13042011");
  second.CODCENTRO->SetValue("B2");
  Enter("03");
  ASSERT_EQ(log.count("payments edit"), 2) << log.join(",").toStdString();

  first.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
  FocusOn(first.DESMOV);
  Press(&first, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "") << "the first entry's payments were confirmed for it";
  ASSERT_EQ(log.count("payments edit"), 2) << log.join(",").toStdString();
  Press(&first, Qt::Key_Escape);
  EXPECT_EQ(Value("SELECT trim(CODCENTRO) || ' ' || trim(TIPOOPE) FROM GIOCON").toString().toStdString(), "A1 02");
}

}  // namespace
}  // namespace crv

#include <QAction>
#include <QFrame>
#include <QMenu>

#include "books/company_context.h"
#include "books/company_values.h"

namespace crv {
namespace {

TEST_F(JournalWindow, TheFilterBrowsesEachEntryOnTheAccountOnceInDateOrder) {
  CompanyContext company = CurrentCompanyContext();
  auto save = [&](const QDate& day, const char* description, TEntryLines lines) {
    JournalEntry e;
    e.DATREG = day;
    e.DESMOV = description;
    e.lines = std::move(lines);
    EXPECT_TRUE(SaveJournalEntry(company, e).Ok());
    return e.IDDOC;
  };
  const Currency c10 = Currency::FromDouble(10), c5 = Currency::FromDouble(5);
  const qint64 late = save(QDate(2011, 5, 2), "due righe sul conto",
                           {{"60-01-02", "", c5, {}, "", "", ""}, {"60-01-02", "", c5, {}, "", "", ""},
                            {"03-01-01", "", {}, c10, "", "", ""}});
  save(QDate(2011, 4, 1), "altro conto", {{"03-01-01", "", c10, {}, "", "", ""}, {"40-01-01", "", {}, c10, "", "", ""}});
  const qint64 early = save(QDate(2011, 3, 1), "cancelleria",
                            {{"60-01-02", "", c10, {}, "", "", ""}, {"03-01-01", "", {}, c10, "", "", ""}});
  TWinDocGio w;
  JournalFilter asked;
  w.AskFilter = [&asked](JournalFilter& f, QString*, QString*) {
    f = asked;
    return true;
  };
  ASSERT_TRUE(testing::OpenWindow(w));
  asked.account = "60-01-02";
  Press(&w, Qt::Key_F5, Qt::AltModifier);
  ASSERT_TRUE(w.FilteredBrowse) << Errors().toStdString();
  EXPECT_TRUE(w.PANEL_FILTER->isVisible());
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), early);
  Press(&w, Qt::Key_PageDown);
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), late);
  Press(&w, Qt::Key_PageDown);
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), late);
  Press(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), early);
  // Esc ends the filter and leaves the window open on the same entry.
  Press(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.FilteredBrowse);
  EXPECT_FALSE(w.PANEL_FILTER->isVisible());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), early);
  EXPECT_EQ(Errors(), "");

  // Nothing matches: the filter stays off.
  asked.pattern = "%fattura%";
  Press(&w, Qt::Key_F5, Qt::AltModifier);
  EXPECT_FALSE(w.FilteredBrowse);
  EXPECT_EQ(Errors().toStdString(), "Non ci sono movimenti con i parametri indicati");
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

// An entry paying an F24 form, as its posting leaves it.
qint64 SaveF24Entry(const QString& key) {
  CompanyContext company = CurrentCompanyContext();
  JournalEntry e;
  e.DATREG = QDate(2011, 4, 12);
  e.DESMOV = "Pagato Mod.F24 del 12/04/2011";
  e.TIPOOPE = "50";
  e.IDKEYF24 = key;
  e.flags.OKPAGF24 = true;
  const Currency c = Currency::FromDouble(80);
  e.lines = {{"60-01-02", "", c, {}, "", "", ""}, {"03-01-01", "", {}, c, "F24 del 12/04/2011", "", ""}};
  EXPECT_TRUE(SaveJournalEntry(company, e).Ok());
  return e.IDDOC;
}

TEST_F(JournalWindow, TheF24FormIsMarkedOnlyAfterTheEntryCommitted) {
  QStringList marks;
  JournalF24().MarkPosted = [&marks](const QString& key, bool posted, const QDate& date) {
    marks << (posted ? "mark " : "unmark ") + key + " " + date.toString(Qt::ISODate);
    return Outcome::Success();
  };
  const qint64 id = SaveF24Entry("F24201100001");
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), id);
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  testing::Retype(w.DESMOV, "Pagato F24 di aprile");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(marks.join(",").toStdString(), "mark F24201100001 2011-04-12");
  // The change kept the form's key.
  EXPECT_EQ(Value("SELECT IDKEYF24 FROM GIOCON WHERE IDDOC = ?", {id}).toString(), "F24201100001");

  // A deletion that fails marks nothing; one that succeeds unmarks the form.
  marks.clear();
  Exec("CREATE TRIGGER KEEP_GIOCON BEFORE DELETE ON GIOCON BEGIN SELECT RAISE(ABORT, 'riga protetta'); END");
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("GIOCON"), 1);
  EXPECT_TRUE(marks.isEmpty()) << marks.join(",").toStdString();
  boxes.errors.clear();
  Exec("DROP TRIGGER KEEP_GIOCON");
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("GIOCON"), 0) << Errors().toStdString();
  EXPECT_EQ(marks.join(",").toStdString(), "unmark F24201100001 ");
  JournalF24().MarkPosted = nullptr;
}

TEST_F(JournalWindow, AMarkThatFailsIsReported) {
  JournalF24().MarkPosted = [](const QString&, bool, const QDate&) {
    return Outcome::Failure("Ditta 0001 non presente nel modulo fiscali");
  };
  SaveF24Entry("F24201100001");
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("GIOCON"), 0);
  EXPECT_EQ(Errors().toStdString(), "Ditta 0001 non presente nel modulo fiscali");
  JournalF24().MarkPosted = nullptr;
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

// A payroll entry of the guided procedure, card 7.
qint64 SavePayrollEntry(const QDate& day) {
  CompanyContext company = CurrentCompanyContext();
  JournalEntry e;
  e.DATREG = day;
  e.DESMOV = "Paghe del mese";
  e.TIPOOPE = "30";
  e.OKWIZAR = -1;
  e.CODWIZAR = 1;
  e.IDWIZAR = 7;
  const Currency c = Currency::FromDouble(1000);
  e.lines = {{"60-01-02", "", c, {}, "", "", ""}, {"03-01-01", "", {}, c, "", "", ""}};
  EXPECT_TRUE(SaveJournalEntry(company, e).Ok());
  return e.IDDOC;
}

TEST_F(JournalWindow, PayrollEntriesAreChangedAndDeletedThroughTheirCard) {
  QStringList runs;
  qint64 left = 0;
  bool reverses = false;
  JournalPayrollWizard() = [&](int mode, qint64 card) {
    runs << QString("%1:%2").arg(mode).arg(card);
    if (reverses) {
      Exec("DELETE FROM MOVCON WHERE IDDOC IN (SELECT IDDOC FROM GIOCON WHERE IDWIZAR = 7)");
      Exec("DELETE FROM GIOCON WHERE IDWIZAR = 7");
    }
    return left;
  };
  const qint64 other = SavePayrollEntry(QDate(2011, 3, 31));
  const qint64 payroll = SavePayrollEntry(QDate(2011, 4, 30));
  Exec("UPDATE GIOCON SET IDWIZAR = 8 WHERE IDDOC = ?", {other});
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), payroll);

  // Yes: the card changes it, the window goes to the entry the card left.
  left = other;
  boxes.answers = {true};
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(boxes.questions.value(0), "Variazione da scheda inserimento paghe?");
  EXPECT_EQ(runs.join(","), "2:7");
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), other);

  // No: the lines may be changed by hand, the type stays.
  w.DoLast();
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), payroll);
  boxes.answers = {false};
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  EXPECT_TRUE(w.TIPOOPE->isReadOnly());
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);

  // Deleting: the card removes its whole operation; nothing more is deleted.
  runs.clear();
  reverses = true;
  boxes.fallbackAnswer = true;
  w.DoLast();
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), payroll);
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(runs.join(","), "3:7");
  EXPECT_EQ(Count("GIOCON"), 1);
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), other);
  // A card that removes nothing leaves the deletion to go on.
  runs.clear();
  reverses = false;
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(runs.join(","), "3:8");
  EXPECT_EQ(Count("GIOCON"), 0) << Errors().toStdString();
  JournalPayrollWizard() = nullptr;
}

}  // namespace
}  // namespace crv

#include "entry/engine/journal_f24.h"

namespace crv {
namespace {

TEST_F(JournalWindow, AnF24FormIsPostedAsANewEntryAndMarkedAfterItsCommit) {
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('22-01-01', 'ERARIO C/IVA', 0, '')");
  Exec("INSERT INTO PARAF24 (COD) VALUES ('01')");
  QStringList calls;
  JournalF24Form form{"F24201100001", "F24", 4, false, false, true};
  JournalF24Link& link = JournalF24();
  link.OpenPackage = [&](QString* company) {
    calls << "open";
    *company = "000001";
    return Outcome::Success();
  };
  link.ClosePackage = [&] { calls << "close"; };
  link.ChooseForm = [&](const QString& company, const QString& caption, JournalF24Form* chosen) {
    calls << company + " " + caption.left(23);
    *chosen = form;
    return true;
  };
  link.ReadForm = [&](const QString&, const JournalF24Form& f, TRecF24* read) {
    read->found = true;
    read->IDKEY = f.IDKEY;
    read->paymentDate = QDate(2011, 6, 16);
    read->balance = Currency::FromDouble(200);
    read->bankAccount = "03-01-01";
    read->rows = {{"1", "6006", "2011", "", "", "", Currency::FromDouble(200), {}, "6006/2011", "22-01-01"}};
    return true;
  };
  link.MarkPosted = [&](const QString& key, bool posted, const QDate& date) {
    calls << QString("mark %1 %2 %3").arg(key).arg(posted).arg(date.toString(Qt::ISODate));
    return Outcome::Success();
  };
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));

  // A form already posted is refused before anything is read.
  form.OKCONT = true;
  w.BINSF24->click();
  EXPECT_EQ(Errors().toStdString(), "Modello già contabilizzato");
  EXPECT_EQ(calls.join(",").toStdString(), "open,000001 Registra pagamento F24 ,close");
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  boxes.errors.clear();
  calls.clear();

  form.OKCONT = false;
  w.BINSF24->click();
  ASSERT_EQ(w.Config->StatusForm(), sfNEW) << Errors().toStdString();
  EXPECT_EQ(w.DESMOV->Value(), "Pagato Mod.F24 del 16/06/2011");
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 6, 16));
  EXPECT_EQ(w.TIPOOPE->Value(), "50");
  EXPECT_TRUE(w.TIPOOPE->isReadOnly());
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 2);
  EXPECT_TRUE(w.SALDO->Value().IsZero());
  EXPECT_EQ(calls.join(",").toStdString(), "open,000001 Registra pagamento F24 ,close") << "not marked before the save";
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  // The posting's confirmation starts no next entry.
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT TIPOOPE || '|' || IDKEYF24 || '|' || OKPAGF24 FROM GIOCON").toString(),
            "50|F24201100001|-1");
  EXPECT_EQ(calls.last().toStdString(), "mark F24201100001 1 2011-06-16");
  link = JournalF24Link();
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

TEST_F(JournalWindow, TheNextEntryProposesTheLastCausalAsTypedKeys) {
  Exec("INSERT INTO CAUCON (COD, DES) VALUES ('SP', 'Spese varie')");
  TWinDocGio w;
  QStringList asked;
  w.CausalLines = [&asked](const QString& causal, TEntryLines& lines) {
    asked << causal;
    const Currency c = Currency::FromDouble(40);
    lines = {{"60-01-02", "", c, {}, "", "", ""}, {"03-01-01", "", {}, c, "", "", ""}};
    return true;
  };
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("12042011");
  Enter("");
  ASSERT_EQ(QApplication::focusWidget(), w.CODCAU);
  Enter("SP");
  EXPECT_EQ(asked.join(","), "SP");
  EXPECT_EQ(w.DESMOV->Value(), "Spese varie");
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 2);
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW) << Errors().toStdString();
  // Through the date and the type the causal field gets the last one typed.
  Enter("");
  Enter("");
  ASSERT_EQ(QApplication::focusWidget(), w.CODCAU);
  Settle();
  EXPECT_EQ(w.CODCAU->text(), "SP");
  Press(w.CODCAU, Qt::Key_Return);
  EXPECT_EQ(asked.join(","), "SP,SP");
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 2);
}

TEST_F(JournalWindow, EntriesOfVatDocumentsKeepTheirHeader) {
  CompanyContext company = CurrentCompanyContext();
  JournalEntry e;
  e.DATREG = QDate(2011, 4, 12);
  e.DESMOV = "Fattura acquisto";
  const Currency c = Currency::FromDouble(10);
  e.lines = {{"60-01-02", "", c, {}, "", "", ""}, {"03-01-01", "", {}, c, "", "", ""}};
  ASSERT_TRUE(SaveJournalEntry(company, e).Ok());
  Exec("UPDATE GIOCON SET OKIVA = -1");
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  EXPECT_EQ(Errors().toStdString(), "Movimento iva fare attenzione ai righi legati alla fattura");
  for (TMEditStr* edit : {w.TIPOOPE, w.CODCENTRO, w.UNIPRO, w.CODCAU}) EXPECT_TRUE(edit->isReadOnly());
  EXPECT_FALSE(w.OKINI->isEnabled());
  EXPECT_FALSE(w.OKPROVV->isEnabled());
  EXPECT_FALSE(w.DESMOV->isReadOnly());
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_FALSE(w.TIPOOPE->isReadOnly());
}

TEST_F(JournalWindow, TheConsultationMenuFollowsTheOpenItems) {
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  QStringList captions;
  for (QAction* a : w.AUX3MNU->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions.join(",").toStdString(),
            "Mastrini,Bilancio di verifica,Cassa,Iva c/acquisti,Iva c/vendite,Iva in sospeso,Iva indetraibile,"
            "Iva c/erario,Liquidazione iva,Costi indeducibili,Doc.ricevuti c/ritenuta,Doc.emessi c/ritenuta");
  QStringList run;
  w.OnConsultation = [&run](const QString& code) { run << code; };
  w.KeyButton(11)->click();
  EXPECT_EQ(run.join(","), "MASTRINI");
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

TEST_F(JournalWindow, ANewPayrollIsPostedThroughTheGuidedProcedure) {
  {
    TWinDocGio w;
    ASSERT_TRUE(testing::OpenWindow(w));
    EXPECT_FALSE(w.BPAGHE->isEnabled()) << "no guided procedure here";
  }
  const qint64 payroll = SavePayrollEntry(QDate(2011, 4, 30));
  SavePayrollEntry(QDate(2011, 5, 31));
  QStringList runs;
  JournalPayrollWizard() = [&](int mode, qint64 card) {
    runs << QString("%1:%2").arg(mode).arg(card);
    return payroll;
  };
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(w.BPAGHE->isEnabled());
  w.BPAGHE->click();
  EXPECT_EQ(runs.join(","), "1:0");
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), payroll);
  JournalPayrollWizard() = nullptr;
}

}  // namespace
}  // namespace crv

#include <QTimer>

#include "../engine/collected_item_fixture.h"
#include "entry/windows/due_dates_dialog.h"

namespace crv {
namespace {

// An entry that opened a customer's item of 900.00 in three instalments,
// the third collected: its due dates changed to two instalments in the
// dialog are refused when the entry is confirmed, with nothing written;
// the window stays in its change and the item as it was collected.
TEST_F(JournalWindow, DueDatesThatWouldLoseACollectedInstalmentAreRefusedWithNothingWritten) {
  Exec("UPDATE PARACON SET OKPARTITE = -1, PATRINI = '90-01-01', CASSA = '01-01-01'");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, ''), "
       "('90-01-01', 'PATRIMONIO INIZIALE', 0, ''), ('20-01-01', 'CLIENTI ITALIA', 1, ''), "
       "('C-00001', 'ROSSI SRL', 4, '20-01-01')");
  Exec("INSERT INTO PAGAME (COD, DES, TIPO, NRRATE, GGPRIMA, PERIODO) VALUES "
       "('R3', 'RIMESSA 30/60/90', 0, 3, 30, 30), ('R2', 'RIMESSA 30/60', 0, 2, 30, 30)");
  ASSERT_TRUE(LoadParacon("01").Ok());
  CompanyContext company = CurrentCompanyContext();
  qint64 item = 0, collection = 0;
  ASSERT_NO_FATAL_FAILURE(test::SaveCollectedItem(company, &item, &collection, "R3"));
  auto instalments = [&] {
    return Value("SELECT group_concat(NRRATA || ':' || printf('%g/%g', TOTRATA, PAGAMENTI), ' ') FROM "
                 "(SELECT * FROM NEWSCAD WHERE IDDOC = ? ORDER BY NRRATA)",
                 {item})
        .toString()
        .toStdString();
  };
  ASSERT_EQ(instalments(), "1:300/0 2:300/0 3:300/300");

  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Home);
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), item);
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  EXPECT_EQ(Errors().toStdString(),
            "Fate attenzione nel modificare il documento poiché le scadenze risultano già pagate o elaborate in via "
            "definitiva");
  boxes.errors.clear();
  // Enter on the operation type opens the due dates: two instalments.
  auto* dialog = dynamic_cast<TWinDlgScadenze*>(w.SideDialogs.Get(SideDialogSlot::DueDates));
  ASSERT_NE(dialog, nullptr);
  bool shown = false;
  FocusOn(w.TIPOOPE);
  QTimer::singleShot(0, dialog, [&] {
    Settle();
    shown = true;
    EXPECT_EQ(dialog->Instalments().size(), 3u);
    testing::Retype(dialog->CODPAG, "R2");
    EXPECT_EQ(dialog->Instalments().size(), 2u);
    Press(dialog, Qt::Key_F2);
  });
  Press(w.TIPOOPE, Qt::Key_Return);
  ASSERT_TRUE(shown);
  ASSERT_EQ(Errors(), "");
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "Non è possibile eliminare la rata 3 poiché risulta pagata o movimentata");
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_FALSE(Db().InTransaction());
  EXPECT_EQ(instalments(), "1:300/0 2:300/0 3:300/300");
  EXPECT_EQ(Value("SELECT printf('%g/%g', TOTPAGAMENTI, SALDO) FROM NEWPART WHERE IDDOC = ?", {item})
                .toString()
                .toStdString(),
            "300/600");
  Press(&w, Qt::Key_Escape);
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

// What the window shows of an entry, and the entry its table stands on.
void ExpectEntryShown(TWinDocGio& w, const QString& description, int amount) {
  EXPECT_EQ(w.DESMOV->Value(), description);
  EXPECT_EQ(w.TOTDARE->Value(), Currency::FromUnits(amount));
  EXPECT_EQ(w.TOTAVERE->Value(), Currency::FromUnits(amount));
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 2);
  w.MOVCON_MEM.First();
  EXPECT_EQ(w.MOVCON_MEM.FieldByName("DARE")->AsCurrency(), Currency::FromUnits(amount));
  EXPECT_EQ(w.Master->FieldByName("IDDOC")->AsLargeInt(), w.IDDOC->Value().toLongLong())
      << "the table stands on the entry shown";
}

// Another workstation holds the company while the operator moves back from
// the last entry: the entry on screen stays whole, and the one before it
// shows whole once the other station lets go.
TEST_F(JournalWindow, AMoveThatCannotReadItsEntryKeepsTheOneShownWhole) {
  {
    TWinDocGio first;
    ASSERT_TRUE(testing::OpenWindow(first));
    for (const auto& [description, amount] : {std::pair{"CARTA", 150}, std::pair{"TONER", 280}}) {
      Press(&first, Qt::Key_Insert);
      Enter("12042011");
      FocusOn(first.DESMOV);
      Enter(description);
      FocusOn(first.ListaMovcon);
      Cell("60-01-02");
      GoTo(first, 1, "DARE");
      Cell(QString::number(amount));
      for (int n = 0; n < 6 && first.MOVCON_MEM.State() != dsInsert; ++n)
        Press(QApplication::focusWidget(), Qt::Key_Return);
      Cell("03-01-01");
      FocusOn(first.DESMOV);
      Press(&first, Qt::Key_F2);
      ASSERT_EQ(Errors(), "");
      Press(&first, Qt::Key_Escape);
    }
  }
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ExpectEntryShown(w, "TONER", 280);
  Db().SetBusyTimeout(400);
  {
    test::CompanyHolder other;
    ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), "write"));
    Press(&w, Qt::Key_PageUp);
    EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyRead});
    SCOPED_TRACE("held");
    ExpectEntryShown(w, "TONER", 280);
    ASSERT_TRUE(other.Release());
  }
  boxes.errors.clear();
  Press(&w, Qt::Key_PageUp);
  EXPECT_EQ(Errors(), "");
  ExpectEntryShown(w, "CARTA", 150);
}

}  // namespace
}  // namespace crv
