// The payment dialog driven as the general journal will drive it: a
// collection over picked instalments with the rest to advances, the
// compensation that must balance, the rows of another customer removed,
// the bills list of kind 18, and the operation saved and deleted inside
// the caller's transaction.
#include <QTimer>
#include <gtest/gtest.h>

#include "vat_side_records.h"
#include "../../ledger/windows/register_window_fixture.h"
#include "books/company_context.h"
#include "data/busy_wait.h"
#include "data/nested_transaction.h"
#include "entry/engine/due_dates.h"
#include "entry/windows/payments_dialog.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "support/company_holder.h"
#include "support/document_edits.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::Retype;
using testing::Settle;
using testing::Type;

Currency C(double v) { return Currency::FromDouble(v); }

// Sets up two customers with open instalments, a supplier, a cash and a bank account, and replaces
// the instalment list with a scripted one. Tests queue their picks, drive the dialog by keys and
// then look at the conditions it asked for and the balances it stored.
class PaymentsDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-00012', 'ROSSI SRL', 4, ''), "
         "('C-00013', 'NERI SPA', 4, ''), ('F-00001', 'VERDI SPA', 5, ''), ('01-01-01', 'CASSA', 0, '')");
    Exec("INSERT INTO CLIENTI (COD, DES, KEYCONTO, ANTICIPI) VALUES ('00012', 'ROSSI SRL', 'C-00012', 0), "
         "('00013', 'NERI SPA', 'C-00013', 0)");
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'VERDI SPA', 'IT', 'F-00001', 0)");
    // The classification tells the accounts apart: cash has 0 and the bank 1. The bills test
    // relies on it, having 01-01-01 refused and 02-01-01 accepted.
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CLASSIFICAZIONE) VALUES "
         "('01-01-01', '01', '01', '01', 'CASSA', 0), ('02-01-01', '02', '01', '01', 'BANCA', 1)");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('02-01-01', 'BANCA', 0, '')");
    Exec("UPDATE PARACON SET CASSA = '01-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
    // Customer C-00012 owes two instalments of 600 and C-00013 one of 100; the sums in the tests
    // start from these.
    Item(10, "C-00012", {600, 600});
    Item(11, "C-00013", {100});
    savedPicker_ = PickInstalment();
    // Notes what the dialog asked for, then hands out the next queued pick. An empty queue answers
    // false, as an operator would by closing the list without choosing.
    PickInstalment() = [this](const QString& condition, const QString& title, qint64* iddoc, int* nrrata) {
      conditions_ << condition + " / " + title;
      if (picks_.isEmpty()) return false;
      *iddoc = picks_.first().first;
      *nrrata = picks_.takeFirst().second;
      return true;
    };
  }
  void TearDown() override {
    // The replacement holds a pointer to this fixture, so the saved picker must be back before the
    // fixture goes away.
    PickInstalment() = savedPicker_;
    LedgerWindowTest::TearDown();
  }
  // Writes a document and its instalments through WriteDueDates, so the rows have the shape the
  // program itself gives them. The document total is the sum of the amounts.
  void Item(qint64 iddoc, const QString& key, std::initializer_list<double> amounts, int type = 0) {
    CompanyContext company = CurrentCompanyContext();
    TInstalments list;
    Currency total;
    for (double a : amounts) {
      TInstalment i;
      // The number is taken before the instalment joins the list, so numbering starts from 1. The
      // due dates follow it: 10 April for the first, 10 May for the second.
      i.NRRATA = int(list.size()) + 1;
      i.TIPORATA = type;
      i.DATSCAD = QDate(2011, 3 + i.NRRATA, 10);
      i.TOTRATA = C(a);
      total += i.TOTRATA;
      list.push_back(i);
    }
    TRecNewPart item;
    item.KEYCONTO = key;
    item.NRDOC = QString::number(iddoc);
    item.TOTPART = total;
    item.NRRATE = qint64(list.size());
    ASSERT_TRUE(test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return WriteDueDates(edit, item, list); }));
  }
  // Gives what was paid and what is left of an instalment as one text: "600.00 0.00" is fully
  // paid, "0.00 600.00" untouched.
  QString Instalment(qint64 iddoc, int n) {
    return Value("SELECT printf('%.2f %.2f', PAGAMENTI, SALDORATA) FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?",
                 {iddoc, n})
        .toString();
  }
  InstalmentPicker savedPicker_;
  // Picks still to hand out, as document and instalment number, consumed from the front.
  QList<QPair<qint64, int>> picks_;
  // One entry for each time the list was opened, so its size also tells whether it opened at all.
  QStringList conditions_;
};

TEST_F(PaymentsDialog, ACollectionOverTwoInstalmentsWithTheRestToAdvances) {
  TWinDlgPagame dialog;
  dialog.Clear();
  dialog.Kind = 1;
  dialog.ProposedDate = QDate(2011, 4, 20);
  // One pick for each Insert pressed below, in the same order.
  picks_ = {{10, 1}, {10, 2}};
  boxes.answers = {true};  // "Conferma inputazione residuo a c/anticipi?"
  bool checked = false;
  // Execute blocks in its own event loop, so the keys are queued first and run once the dialog is
  // open.
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    EXPECT_EQ(dialog.CONTOPAG->Value(), "01-01-01") << "cash by default";
    EXPECT_EQ(dialog.DATPAG->Date(), QDate(2011, 4, 20));
    // The customer comes before the rows, because the list condition is built from the account.
    Retype(dialog.KEYCONTO, "C-00012");
    Retype(dialog.TOTDOC, "1500");
    FocusOn(dialog.ListaPagamenti);
    Press(dialog.ListaPagamenti, Qt::Key_Insert);
    Press(dialog.ListaPagamenti, Qt::Key_Insert);
    EXPECT_EQ(dialog.PAGAME_MEM.RecordCount(), 2);
    EXPECT_EQ(dialog.TOTPAGAMENTI->Value(), C(1200));
    // 1500 collected less 600 + 600 picked leaves 300, the amount the question about advances
    // refers to.
    EXPECT_EQ(dialog.RESIDUO->Value(), C(300));
    checked = true;
    // F2 comes after the flag is set, since it confirms the dialog and ends the script.
    Press(&dialog, Qt::Key_F2);
  });
  ASSERT_TRUE(dialog.Execute(true, sfNEW)) << Errors().toStdString();
  ASSERT_TRUE(checked);
  EXPECT_EQ(conditions_.value(0).toStdString(),
            "NEWSCAD.KEYCONTO=\"C-00012\" AND NEWSCAD.CLASSE = 0 AND NEWSCAD.TIPOPART = \"C\" / "
            "Cliente: ROSSI SRL (lista scadenze)");
  EXPECT_EQ(dialog.Record().TOTINC, C(1500));
  EXPECT_EQ(dialog.Record().ANTICIPO, C(300));
  EXPECT_EQ(dialog.Side(), 'A');
  {
    // The sides are written inside a transaction owned by the caller, which also commits it; the
    // dialog's confirmation alone has not changed the balances.
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::WriteHandedEntrySides(dialog, 30, {.OKPAGAME = true}));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Instalment(10, 1), "600.00 0.00");
  EXPECT_EQ(Instalment(10, 2), "600.00 0.00");
  // The 300 left over is added to the customer's advances, next to the two instalments closed in
  // full.
  EXPECT_EQ(Value("SELECT ANTICIPI FROM CLIENTI WHERE COD = '00012'").toDouble(), 300.0);

  // A fresh dialog must rebuild the kind, the rows and the rest from the stored operation alone.
  TWinDlgPagame again;
  again.Clear();
  ASSERT_TRUE(again.LoadForDocument(30));
  EXPECT_EQ(again.Kind, 1);
  EXPECT_EQ(again.PAGAME_MEM.RecordCount(), 2);
  EXPECT_EQ(again.RESIDUO->Value(), C(300));
  EXPECT_FALSE(again.ConfirmedFor({})) << "loaded, not confirmed again";
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::RemoveEntrySides(30, {.OKPAGAME = true}));
    ASSERT_TRUE(tx.Commit());
  }
  // Removal must undo both effects of the save: the instalment is open again and the advances
  // return to zero.
  EXPECT_EQ(Instalment(10, 1), "0.00 600.00");
  EXPECT_EQ(Value("SELECT ANTICIPI FROM CLIENTI WHERE COD = '00012'").toDouble(), 0.0);
}

TEST_F(PaymentsDialog, ChangingTheCustomerRemovesItsRowsAndCancelGivesThemBack) {
  TWinDlgPagame dialog;
  dialog.Clear();
  dialog.Kind = 9;  // bills: the total is the rows' sum
  // Kind 9 asks the list for class 1, so the instalments, stored with class 0 by the fixture, are
  // moved there first.
  Exec("UPDATE NEWSCAD SET TIPORATA = 2, CLASSE = 1");
  picks_ = {{10, 1}};
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    // Cash is refused for bills: the account must be one classified as a bank.
    Retype(dialog.CONTOPAG, "01-01-01");
    EXPECT_EQ(Errors(), "Indicare un sottoconto di tipo c/c banca");
    Retype(dialog.CONTOPAG, "02-01-01");
    Retype(dialog.KEYCONTO, "C-00012");
    FocusOn(dialog.ListaPagamenti);
    Press(dialog.ListaPagamenti, Qt::Key_Insert);
    // The total of this kind is not typed but follows the rows: 600 with one picked and nothing
    // left over, back to zero when the row goes.
    EXPECT_EQ(dialog.TOTDOC->Value(), C(600));
    EXPECT_EQ(dialog.RESIDUO->Value(), Currency());
    // A row belongs to the customer it was picked for, so changing the account drops it.
    Retype(dialog.KEYCONTO, "C-00013");
    EXPECT_EQ(dialog.PAGAME_MEM.RecordCount(), 0);
    EXPECT_EQ(dialog.TOTDOC->Value(), Currency());
    Press(&dialog, Qt::Key_F2);
    // Errors joins the messages so far, so the refusal of the cash account still stands in front
    // of the new one.
    EXPECT_EQ(Errors().toStdString(),
              "Indicare un sottoconto di tipo c/c banca|Non è stata scelta nessuna scadenza da incassare/pagare");
    dialog.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute(true, sfNEW));
  EXPECT_EQ(conditions_.value(0).toStdString(),
            "NEWSCAD.KEYCONTO=\"C-00012\" AND NEWSCAD.CLASSE = 1 AND NEWSCAD.TIPOPART = \"C\" / "
            "Cliente: ROSSI SRL (lista scadenze)");
  // Cancel restores the state at opening. The dialog was cleared then, so neither the row nor
  // either customer typed may remain.
  EXPECT_EQ(dialog.PAGAME_MEM.RecordCount(), 0);
  EXPECT_EQ(dialog.KEYCONTO->Value(), "");
}

TEST_F(PaymentsDialog, AnAccountOfTheWrongKindIsRefused) {
  TWinDlgPagame dialog;
  dialog.Clear();
  dialog.Kind = 2;  // a supplier
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    // Kind 2 wants a supplier, while this account is one of the customers in the fixture.
    Retype(dialog.KEYCONTO, "C-00012");
    EXPECT_EQ(Errors().toStdString(), "Indicare un fornitore");
    dialog.SetModalResult(mrCancel);
  });
  dialog.Execute(true, sfNEW);
}

TEST_F(PaymentsDialog, ABillsListFillsTheRowsAndKeepsThem) {
  // The instalments are turned into bills before the list refers to them.
  Exec("UPDATE NEWSCAD SET TIPORATA = 2, CLASSE = 1, OKSTP = -1");
  Exec("INSERT INTO EFFDIST (COD, DES, OKCONT, STATDIST, TIPOEFF, TIPOPRES) VALUES ('D1', 'DISTINTA', 0, 2, 1, 1)");
  // List D1 holds the first instalment of both documents, so its rows belong to two different
  // customers.
  Exec("INSERT INTO EFFETTI (ID, CODDIST, IDDOC, NRRATA, DATSCAD, MASTER) VALUES "
       "(1, 'D1', 10, 1, '2011-04-10', ''), (2, 'D1', 11, 1, '2011-04-10', '')");
  auto saved = TWinDlgPagame::PickBillsList();
  // Answers the choice of a bills list with D1, so one Insert brings in the whole list.
  TWinDlgPagame::PickBillsList() = [](QString* code) {
    *code = "D1";
    return true;
  };
  TWinDlgPagame dialog;
  dialog.Clear();
  dialog.Kind = 18;
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    Retype(dialog.CONTOPAG, "02-01-01");
    FocusOn(dialog.ListaPagamenti);
    Press(dialog.ListaPagamenti, Qt::Key_Insert);  // the bills list, not a single instalment
    EXPECT_EQ(dialog.PAGAME_MEM.RecordCount(), 2);
    EXPECT_EQ(dialog.CODRIF->Value(), "EINC");
    // 600 from document 10 and 100 from document 11.
    EXPECT_EQ(dialog.TOTDOC->Value(), C(700));
    // The rows follow the bills list as a whole, so a single one cannot be deleted and both must
    // still be there.
    Press(dialog.ListaPagamenti, Qt::Key_Delete);
    EXPECT_EQ(Errors().toStdString(), "E' possibile solo cambiare distinta o annullare l'operazione");
    EXPECT_EQ(dialog.PAGAME_MEM.RecordCount(), 2);
    dialog.SetModalResult(mrCancel);
  });
  dialog.Execute(true, sfNEW);
  // The hook is static and would otherwise go on answering D1 in later tests.
  TWinDlgPagame::PickBillsList() = saved;
}

TEST_F(PaymentsDialog, ACompensationMustBalanceCustomerAndSupplier) {
  // The supplier's 600 equals one instalment of the customer, so the two can cancel out.
  Item(20, "F-00001", {600});
  auto saved = TWinDlgPagame::ChooseCompensationSide();
  // The sides to answer, 1 for the customer and 2 for the supplier, in step with the picks below.
  // Once they run out the answer is 0.
  QList<int> sides = {1, 2};
  QStringList offered;
  TWinDlgPagame::ChooseCompensationSide() = [&](const QString&, const QString& text) {
    offered << text;
    return sides.isEmpty() ? 0 : sides.takeFirst();
  };
  TWinDlgPagame dialog;
  dialog.Clear();
  dialog.Kind = 3;
  picks_ = {{10, 1}, {20, 1}};
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    Retype(dialog.KEYCONTO, "C-00012");
    Retype(dialog.CONTOPAG, "F-00001");
    FocusOn(dialog.ListaPagamenti);
    Press(dialog.ListaPagamenti, Qt::Key_Insert);
    Press(dialog.ListaPagamenti, Qt::Key_Insert);
    EXPECT_EQ(dialog.PAGAME_MEM.RecordCount(), 2);
    // The customer's 600 less the supplier's 600 makes zero, the state a compensation needs to be
    // accepted.
    EXPECT_EQ(dialog.TOTPAGAMENTI->Value(), Currency()) << "the supplier's rows count against the customer's";
    // The supplier's row lowered: the amounts no longer balance.
    dialog.PAGAME_MEM.Last();
    dialog.PAGAME_MEM.Edit();
    // 600 against 450 leaves 150 uncovered, so F2 must be refused and the dialog stay open for the
    // correction.
    dialog.PAGAME_MEM.FieldByName("PAGAMENTI")->SetAsFloat(450);
    dialog.PAGAME_MEM.Post();
    Settle();
    Press(&dialog, Qt::Key_F2);
    EXPECT_EQ(Errors().toStdString(), "Gli importi compesati devono essere uguali.");
    // The cursor is still on the supplier's row, so this edit puts right the one just lowered.
    dialog.PAGAME_MEM.Edit();
    dialog.PAGAME_MEM.FieldByName("PAGAMENTI")->SetAsFloat(600);
    dialog.PAGAME_MEM.Post();
    Settle();
    checked = true;
    Press(&dialog, Qt::Key_F2);
  });
  const bool ok = dialog.Execute(true, sfNEW);
  // Put back before the assertions: a failed ASSERT leaves the test at once, and the hook would
  // keep references to its locals.
  TWinDlgPagame::ChooseCompensationSide() = saved;
  ASSERT_TRUE(checked);
  ASSERT_TRUE(ok) << Errors().toStdString();
  EXPECT_EQ(offered.value(0).toStdString(), "del cliente..: ROSSI SRL,del fornitore: VERDI SPA");
  // The second list must be asked for the supplier's account, following the side chosen.
  EXPECT_TRUE(conditions_.value(1).startsWith("NEWSCAD.KEYCONTO=\"F-00001\"")) << conditions_.join("|").toStdString();
  EXPECT_TRUE(dialog.Compensation());
  // A compensation moves no money, so neither a collection nor a payment is recorded.
  EXPECT_EQ(dialog.Record().TOTINC, Currency());
  EXPECT_EQ(dialog.Record().TOTPAG, Currency());
}

// Another workstation in the middle of its commit as the operator asks
// for the instalments to pick: he reads that the company is busy, not
// that there are none, and no list opens; once the other lets go, the
// list opens.
TEST_F(PaymentsDialog, TheInstalmentListOfABusyCompanyIsBusyNotEmpty) {
  TWinDlgPagame dialog;
  dialog.Clear();
  dialog.Kind = 1;
  dialog.ProposedDate = QDate(2011, 4, 20);
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    Retype(dialog.KEYCONTO, "C-00012");
    Retype(dialog.TOTDOC, "500");
    FocusOn(dialog.ListaPagamenti);
    // A short wait keeps the test quick, since the lock is held for the whole first attempt.
    Db().SetBusyTimeout(200);
    {
      test::CompanyHolder other;
      ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), "write"));
      boxes.errors.clear();
      Press(dialog.ListaPagamenti, Qt::Key_Insert);
      // The whole list is compared, so a second message, such as one saying there are no
      // instalments, would fail the test too.
      EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyRead});
      EXPECT_TRUE(conditions_.isEmpty()) << "a list opened";
      // The company must be free before the second Insert, which shows that the same dialog
      // recovers.
      ASSERT_TRUE(other.Release());
    }
    boxes.errors.clear();
    Press(dialog.ListaPagamenti, Qt::Key_Insert);
    // No pick is queued, so the list opens, notes its condition and returns without a choice. One
    // entry is proof enough that it opened.
    EXPECT_EQ(conditions_.size(), 1);
    EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();
    checked = true;
    dialog.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute(true, sfNEW));
  ASSERT_TRUE(checked);
}

// Another workstation in the middle of its commit while the entry's
// payments are read: the dialog's failure is the busy company's, of its
// kind, not a failed read of the payments.
TEST_F(PaymentsDialog, APaymentsReadOfABusyCompanyIsBusy) {
  Db().SetBusyTimeout(100);
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Db().FileName()));
  // The second connection takes the exclusive lock itself, which stops the read that follows.
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
  ASSERT_TRUE(other.Execute("UPDATE NEWSCAD SET PAGAMENTI = PAGAMENTI"));
  TWinDlgPagame dialog;
  dialog.Clear();
  // The read must come back as busy with the common text, so that the caller can tell a company in
  // use from payments that cannot be read.
  const Outcome r = dialog.LoadForDocument(10);
  EXPECT_TRUE(r.IsBusy());
  EXPECT_EQ(r.Message(), kCompanyBusyRead);
  // Releases the lock before the fixture is taken down.
  ASSERT_TRUE(other.Execute("ROLLBACK"));
}

}  // namespace
}  // namespace crv
