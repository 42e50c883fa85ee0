// The account card under keys: F8 ticks the current line in MOVCON, the
// tick filters reload the list, a second analysis does not open.
#include <QCheckBox>
#include <QPushButton>

#include "accounts_window_fixture.h"
#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "framework/db_grid.h"
#include "framework/medit_date.h"
#include "ledger/engine/account_analysis_selections.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/windows/account_card_dialog.h"
#include "support/document_edits.h"

namespace crv::testing {
namespace {

// Runs the account card on sub-account 05-01-01 of a company with two posted documents, and checks
// both the list and the stored rows. SetUp names the accounts and posts the entries through the
// journal writers. The tests then call BeginAnalysis, which fills SaldoProg, work on the list by
// keys and clicks, and close it with EndAnalysis. Only one analysis may be open at a time, so a
// test ends the one it holds before it begins another.
class AccountCardDialogTest : public AccountsWindowTest {
 protected:
  void SetUp() override {
    AccountsWindowTest::SetUp();
    // The remembered selections live outside the dialog. They are reset here and in TearDown, so
    // that filters left by one test cannot preset the next.
    ResetAccountAnalysisSelections();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('01-01-01', 'CASSA', 0), "
         "('05-01-01', 'MERCI C/VENDITE', 0)");
    // One entry falls in January and one in February, so a start date of 1 February separates
    // them. The account stands at 100 in debit after the first and at 70 after the second.
    first_ = Post(QDate(2011, 1, 10), 100);
    second_ = Post(QDate(2011, 2, 20), -30);
  }
  void TearDown() override {
    ResetAccountAnalysisSelections();
    AccountsWindowTest::TearDown();
  }
  // Writes the header and then the two rows inside one transaction, each step only if the one
  // before succeeded. The header edit must put the new document number in iddoc, because the row
  // edit and the returned value both use it.
  qint64 Post(const QDate& date, double amount) {
    CompanyContext company = CurrentCompanyContext();
    NestedTransaction tx(company.Connection());
    qint64 iddoc = 0;
    TEntryLines lines(2);
    lines[0].KEYCONTO = "05-01-01";
    lines[1].KEYCONTO = "01-01-01";
    // The stored value has no sign; the sign picks the side. For -30, 05-01-01 gets 30 in AVERE
    // and 01-01-01 gets 30 in DARE, so the entry balances.
    const Currency value = Currency::FromDouble(std::abs(amount));
    (amount > 0 ? lines[0].DARE : lines[0].AVERE) = value;
    (amount > 0 ? lines[1].AVERE : lines[1].DARE) = value;
    Outcome r = test::WithEdit(
        company, iddoc, [&](DocumentEdit& edit) { return WriteGiocon(edit, "PROVA", QString(), QString(), date); });
    if (r)
      r = test::WithEdit(company, iddoc,
                         [&](DocumentEdit& edit) { return WriteMovconRows(edit, lines, QString(), 0, date, false); });
    if (r) r = tx.Commit();
    EXPECT_TRUE(r) << r.Message().toStdString();
    return iddoc;
  }
  // The account in the condition picks one of the document's two rows. IFNULL makes a row that was
  // never ticked compare equal to an empty string.
  QString Tick(qint64 iddoc) {
    return data_->DBDitta.SelectValue("SELECT IFNULL(OKSPUNTA, '') FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = '05-01-01'",
                                      {iddoc})
        .toString();
  }
  qint64 first_ = 0, second_ = 0;
};

TEST_F(AccountCardDialogTest, F8TicksTheLineAndTheFiltersFollow) {
  TWinDlgSpunta dialog;
  ASSERT_TRUE(dialog.BeginAnalysis("05-01-01"));
  dialog.show();
  SettleEvents();
  EXPECT_EQ(dialog.windowTitle(), "Analisi movimenti per sottoconto");
  EXPECT_TRUE(dialog.BVAR->isHidden()) << "no document modification without the main window";
  // Two lines, the totals row; the first line is current.
  ASSERT_EQ(dialog.SaldoProg.RecordCount(), 3);
  EXPECT_EQ(dialog.SaldoProg.FieldByName("IDDOC")->AsLargeInt(), first_);

  TWinDlgSpunta nested;
  EXPECT_FALSE(nested.BeginAnalysis("05-01-01")) << "an analysis inside an analysis does nothing";

  dialog.ListaSpunta->setFocus();
  SettleEvents();
  PressKey(dialog.ListaSpunta, Qt::Key_F8);
  // The tick is read from the table and not from the grid, which proves that the key wrote it, and
  // on the current line alone.
  EXPECT_EQ(Tick(first_), "X");
  EXPECT_EQ(Tick(second_), "");
  EXPECT_EQ(dialog.SaldoProg.FieldByName("IDDOC")->AsLargeInt(), second_) << "the cursor goes to the next line";

  // Only the lines still to tick: the ticked one leaves the list.
  dialog.OKRIC_SI->click();
  SettleEvents();
  // The line still to tick and the totals row.
  ASSERT_EQ(dialog.SaldoProg.RecordCount(), 2);
  dialog.SaldoProg.First();
  EXPECT_EQ(dialog.SaldoProg.FieldByName("IDDOC")->AsLargeInt(), second_);
  // Unchecking the other one as well checks the first again.
  dialog.OKRIC_NO->click();
  SettleEvents();
  EXPECT_TRUE(dialog.OKRIC_SI->isChecked());
  EXPECT_FALSE(dialog.OKRIC_NO->isChecked());
  dialog.SaldoProg.First();
  EXPECT_EQ(dialog.SaldoProg.FieldByName("IDDOC")->AsLargeInt(), first_);
  EXPECT_EQ(dialog.SaldoProg.RecordCount(), 2);

  // Ticked-only list: unticking makes the line leave.
  dialog.ListaSpunta->setFocus();
  SettleEvents();
  PressKey(dialog.ListaSpunta, Qt::Key_F8);
  EXPECT_EQ(Tick(first_), "");
  EXPECT_EQ(dialog.SaldoProg.RecordCount(), 1) << "only the totals row";

  // The picture is taken only when the variable names a folder. No line is ticked by now, so
  // OKRIC_NO has to be switched on again for the lines to show in it.
  if (const QByteArray folder = qgetenv("CRV_SCREENSHOTS"); !folder.isEmpty()) {
    dialog.OKRIC_NO->click();
    dialog.OKVERSEGNO->click();
    SettleEvents();
    dialog.grab().save(QString::fromLocal8Bit(folder) + "/account_card.png");
  }
  dialog.hide();
  // Ending the analysis clears the open state that refused the nested dialog above, and empties
  // the list.
  dialog.EndAnalysis(false);
  EXPECT_FALSE(TWinDlgSpunta::AnalysisOpen());
  EXPECT_EQ(dialog.SaldoProg.RecordCount(), 0);
}

// The operator changes a filter and clicks "Lettura dati..." once: the list
// is read for what the field now holds, and stays.
TEST_F(AccountCardDialogTest, TheFirstClickAfterAChangedFieldReadsTheList) {
  const struct {
    const char* field;
    const char* typed;
    int rows;  // lines, "Riporti ..." and the totals rows
  } cases[] = {
      {"CONTO", "05-01-01", 3},
      {"SELDAT1", "01022011", 4},
  };
  for (const auto& c : cases) {
    TWinDlgSpunta dialog;
    // The account case opens without an account, so its rows can come only from the typed one. The
    // date case opens on the account and narrows it.
    ASSERT_TRUE(dialog.BeginAnalysis(QString::fromLatin1(c.field) == "CONTO" ? QString() : QStringLiteral("05-01-01")));
    dialog.show();
    SettleEvents();
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(c.field));
    ASSERT_NE(field, nullptr);
    // No Tab or Enter follows the text, so the single click below must both take the new value and
    // read the list with it.
    TypeOver(field, QString::fromLatin1(c.typed));
    QTest::mouseClick(dialog.BLOAD, Qt::LeftButton);
    SettleEvents();
    EXPECT_EQ(dialog.SaldoProg.RecordCount(), c.rows) << c.field << " " << boxes.errors.join('|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), dialog.ListaSpunta) << c.field;
    dialog.hide();
    dialog.EndAnalysis(false);
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
}

TEST_F(AccountCardDialogTest, RemembersTheFiltersAndRefusesADateBeforeTheYear) {
  {
    TWinDlgSpunta dialog;
    // Set before BeginAnalysis, which reads the list at once.
    dialog.PresetFrom = QDate(2011, 2, 1);
    ASSERT_TRUE(dialog.BeginAnalysis("05-01-01"));
    // "Riporti ...", the February line, the totals and the period part.
    ASSERT_EQ(dialog.SaldoProg.RecordCount(), 4);
    dialog.SaldoProg.First();
    EXPECT_EQ(dialog.SaldoProg.FieldByName("DESMOV")->AsString(), "Riporti ...");
    // The January entry of 100 lies before the start date, so it is carried into the opening row
    // as its balance.
    EXPECT_DOUBLE_EQ(dialog.SaldoProg.FieldByName("SALDO")->AsFloat(), 100);
    dialog.EndAnalysis(false);
  }
  EXPECT_EQ(RememberedAccountAnalysis().account, "");
  TWinDlgSpunta dialog;
  ASSERT_TRUE(dialog.BeginAnalysis("05-01-01"));
  EXPECT_EQ(dialog.SELDAT1->Value().date(), QDate(2011, 1, 1)) << "never before the fiscal year outside history";
  bool abort = false;
  dialog.SELDAT1->SetValue(QDate(2010, 12, 1));
  // The check is called directly. It refuses a date by setting abort, which therefore has to start
  // false.
  dialog.SELDAT1->OnValid(dialog.SELDAT1, abort);
  EXPECT_TRUE(abort);
  EXPECT_TRUE(boxes.errors.contains("La data non può essere inferiore a 01/01/2011")) << boxes.errors.join('|').toStdString();
  dialog.EndAnalysis(false);
}

}  // namespace
}  // namespace crv::testing
