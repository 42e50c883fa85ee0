// The general journal window driven by keys on a small company.
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "data/ado_table.h"
#include "entry/windows/journal_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"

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
  void Enter(const QString& text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
    if (!text.isEmpty()) Type(w, text);
    Press(QApplication::focusWidget(), Qt::Key_Return);
  }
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
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  ASSERT_EQ(Errors(), "");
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
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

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

}  // namespace
}  // namespace crv

#include "entry/windows/side_dialog_slots.h"
#include "fake_side_dialog.h"
#include "ledger/engine/posting_records.h"

namespace crv {
namespace {

TEST_F(JournalWindow, PaymentsConfirmedForAnotherCentreOrKindAreShownAgain) {
  Exec("UPDATE PARACON SET OKPARTITE = -1");
  Exec("INSERT INTO CENTRI (COD, DES) VALUES ('A1', 'NEGOZIO'), ('B2', 'MAGAZZINO')");
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinDocGio w;
  QStringList log;
  auto fake = std::make_unique<testing::FakeSideDialog>("payments", &log);
  w.SideDialogs.Set(SideDialogSlot::Payments, std::move(fake));
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("12042011");
  // A collection from customers: Enter on the type opens its payments.
  Enter("02");
  EXPECT_EQ(log.join(",").toStdString(), "payments clear,payments clear,payments edit");
  EXPECT_TRUE(w.BDETTAGLI->isEnabled());
  w.DESMOV->SetValue("Incasso");
  w.CODCENTRO->SetValue("B2");
  TypeTwoLines(w);
  // What the dialog's OK leaves behind: confirmed for centre A1.
  RecNewPag.CODCENTRO = "A1";
  RecNewPag.TIPOOPE = 1;
  FocusOn(w.DESMOV);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "Verificare e confermare dettagli pagamenti");
  EXPECT_EQ(log.join(",").toStdString(), "payments clear,payments clear,payments edit,payments edit");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  boxes.errors.clear();
  // Confirmed for the right centre but for payments (kind 2) instead of collections.
  RecNewPag.CODCENTRO = "B2";
  RecNewPag.TIPOOPE = 2;
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "Verificare e confermare dettagli pagamenti");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  boxes.errors.clear();
  RecNewPag.TIPOOPE = 1;
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM GIOCON").toLongLong();
  EXPECT_TRUE(log.contains("payments save " + QString::number(id))) << log.join(",").toStdString();
  EXPECT_EQ(Value("SELECT OKPAGAME FROM GIOCON").toInt(), -1);

  // Read again, the operation must be confirmed anew before a change is.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  testing::Retype(w.DESMOV, "Incasso fattura 12");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors().toStdString(), "Verificare e confermare dettagli pagamenti");
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
}

}  // namespace
}  // namespace crv

#include <QFrame>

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
