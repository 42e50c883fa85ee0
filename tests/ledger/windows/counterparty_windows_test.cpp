// Customers, suppliers and the common register under keys on a fixture
// company: the common-register fill and update, the account of each row
// written in the save's transaction, the customs rules, deletion.
#include <QTimer>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_table.h"
#include "data/nested_transaction.h"
#include "framework/lists/modal_helper.h"
#include "framework/lists/win_formsel.h"
#include "framework/lists/win_runquery.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "accounts_window_fixture.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/windows/balances_window.h"
#include "ledger/windows/common_counterparties_window.h"
#include "ledger/windows/customers_window.h"
#include "ledger/windows/suppliers_window.h"
#include "support/document_edits.h"

namespace crv::testing {
namespace {

// Drives the customer, supplier, common-register and balances windows by key presses, then reads
// the tables back to see what was stored. The fixture puts a customers' and a suppliers' summary
// account in the company database and a single subject in ANACOM, which lives in the shared global
// database. A test opens a window, starts a card with DoNew, fills it by SetValue or by typed
// keys, and confirms or abandons it. Messages shown on the way collect in boxes.errors, which is
// cleared between steps so that each check sees its own messages.
class CounterpartyWindowsTest : public AccountsWindowTest {
 protected:
  void SetUp() override {
    AccountsWindowTest::SetUp();
    // TIPOCONTO tells the kinds of account apart: 1 is a customers' summary, 2 a suppliers'
    // summary, 0 an ordinary account. The accounts that a save creates get 4 for a customer and 5
    // for a supplier.
    Exec("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('20-01-01', 'CLIENTI ITALIA', 1), "
         "('40-01-01', 'FORNITORI ITALIA', 2), ('60-01-01', 'COSTI', 0)");
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES "
         "('20-01-01', '20', '01', '01', 'CLIENTI ITALIA', 1), ('40-01-01', '40', '01', '01', 'FORNITORI ITALIA', 2), "
         "('60-01-01', '60', '01', '01', 'COSTI', 0)");
    Exec(Global(), "INSERT INTO ANACOM (DES, INDANA, CAP, CITTA, PR, STATO, PIVA, CODFISC, PFISICA) VALUES "
                   "('VERDI SPA', 'VIA ROMA 1', '20100', 'MILANO', 'MI', 'IT', '01234567897', '01234567897', 0)");
    RecParacon.CLIENTI = "20-01-01";
    RecParacon.FORNITORI = "40-01-01";
  }
  // The window opened with its parameters as FormShow leaves them, then
  // the summary accounts of this fixture.
  template <typename W>
  bool OpenRegister(W& w) {
    const bool active = Open(w);
    RecParacon.CLIENTI = "20-01-01";
    RecParacon.FORNITORI = "40-01-01";
    return active;
  }
  // Declaring this overload hides the inherited Global() that returns the connection, so the
  // using-declaration below is needed for both to be callable here.
  QVariant Global(const QString& sql) { return Value(Global(), sql); }
  using AccountsWindowTest::Global;
};

// F3 on the VAT number of a new supplier searches the common register by
// name and fills the card from the subject chosen.
TEST_F(CounterpartyWindowsTest, F3FindsACommonRegisterSubjectForANewSupplier) {
  TWinFORNITO w;
  ASSERT_TRUE(OpenRegister(w));
  ASSERT_TRUE(w.DoNew());
  QString asked;
  // Both answers are registered before F3 is pressed, because the key press returns only after the
  // modal boxes have been closed.
  test::WhenModal<TWinSelDes>([&asked](TWinSelDes* box) {
    asked = box->LabDes->text();
    box->FINDFIELD->setText("VERDI");
    box->accept();
  });
  test::WhenModal<TWinRUNQUERY>([](TWinRUNQUERY* list) { list->Confirm(); });
  w.PIVA->setFocus(Qt::OtherFocusReason);
  PressKey(w.PIVA, Qt::Key_F3);
  EXPECT_EQ(asked, " Ragione sociale o partita iva ");
  EXPECT_EQ(w.DES->Value(), "VERDI SPA");
  EXPECT_EQ(w.PIVA->Value(), "01234567897");
  EXPECT_EQ(w.CITTA->Value(), "MILANO");
}

// Ctrl+D on the tax code of a card being edited copies the VAT number
// there (a company's tax code is its VAT number); elsewhere it does not.
TEST_F(CounterpartyWindowsTest, CtrlDOnTheTaxCodeCopiesTheVatNumber) {
  TWinCLIENTI w;
  ASSERT_TRUE(OpenRegister(w));
  ASSERT_TRUE(w.DoNew());
  w.DES->SetValue("ROSSI SRL");
  w.PIVA->SetValue("05678900985");
  // A personal tax code unlike the VAT number, so a copy made too early or not at all shows in the
  // checks below.
  w.CODFISC->SetValue("RSSMRA80A01F205X");
  w.DES->setFocus(Qt::OtherFocusReason);
  SettleEvents();
  PressKey(w.DES, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w.CODFISC->Value(), "RSSMRA80A01F205X") << "only on the tax code";
  w.CODFISC->setFocus(Qt::OtherFocusReason);
  SettleEvents();
  PressKey(w.CODFISC, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w.CODFISC->text(), "05678900985");
  // Confirmed from the field, the card keeps the copy.
  PressKey(w.CODFISC, Qt::Key_F2);
  EXPECT_EQ(Value("SELECT CODFISC FROM CLIENTI WHERE DES = 'ROSSI SRL'").toString(), "05678900985")
      << Errors().toStdString();
}

// Follows one customer from its VAT number to a posted journal line. The save touches CLIENTI and
// DESCONTI in the company and ANACOM in the global database, and all three are read back.
TEST_F(CounterpartyWindowsTest, NewCustomerFromTheCommonRegisterSavesItsAccountInOneGo) {
  TWinCLIENTI w;
  ASSERT_TRUE(OpenRegister(w));
  ASSERT_TRUE(w.DoNew());
  // With CLIENTI empty the first code is 000001, and the account key is later built from it as
  // C-000001.
  EXPECT_EQ(w.COD->Value(), "000001");
  EXPECT_EQ(w.STATO->Value(), "IT");
  EXPECT_EQ(w.CONTORIEP->Value(), "20-01-01");
  TypeInto(w.PIVA, "01234567897");
  PressKey(w.PIVA, Qt::Key_Tab);
  EXPECT_EQ(w.DES->Value(), "VERDI SPA");
  EXPECT_EQ(w.INDANA->Value(), "VIA ROMA 1");
  EXPECT_EQ(w.CITTA->Value(), "MILANO");
  EXPECT_EQ(w.CODFISC->Value(), "01234567897");
  // The address now differs from the one just filled in, so the save has a change to carry back to
  // ANACOM: the count must stay 1 while INDANA becomes VIA MILANO 2.
  w.INDANA->SetValue("VIA MILANO 2");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();

  EXPECT_EQ(Value("SELECT KEYCONTO FROM CLIENTI WHERE COD = '000001'").toString(), "C-000001");
  // The saved card shows what the save gave: the account and the date of the change.
  EXPECT_EQ(w.KEYCONTO->Value(), "C-000001");
  EXPECT_FALSE(w.VARDAT->IsEmpty());
  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT DES, TIPOCONTO, CONTORIEP FROM DESCONTI WHERE KEYCONTO = 'C-000001'", {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "VERDI SPA");
  EXPECT_EQ(rows[0][1].toInt(), 4);
  EXPECT_EQ(rows[0][2].toString(), "20-01-01");
  EXPECT_EQ(Global("SELECT COUNT(*) FROM ANACOM").toInt(), 1) << "the same row, updated";
  EXPECT_EQ(Global("SELECT INDANA FROM ANACOM").toString(), "VIA MILANO 2");
  // A transaction left open by the save would enclose the journal posting that follows.
  EXPECT_FALSE(Db().InTransaction());

  // A journal line on the customer moves its balance and its summary's;
  // the balances window shows both.
  ASSERT_TRUE(EnsurePostingIndexes(Db()));
  // A balanced entry: 122 in debit on the customer and 122 in credit on the cost account.
  TEntryLines lines(2);
  lines[0].KEYCONTO = "C-000001";
  lines[0].DARE = Currency::FromDouble(122);
  lines[1].KEYCONTO = "60-01-01";
  lines[1].AVERE = Currency::FromDouble(122);
  {
    CompanyContext company = CurrentCompanyContext();
    // Header and lines are written under one transaction. A failed assertion returns from the test
    // before Commit is reached, so a header without its lines is not committed here.
    NestedTransaction tx(Db());
    qint64 iddoc = 0;
    ASSERT_TRUE(test::WithEdit(company, iddoc, [&](DocumentEdit& edit) {
      return WriteGiocon(edit, "VENDITA", QString(), QString(), QDate(2011, 3, 4));
    }));
    ASSERT_TRUE(test::WithEdit(company, iddoc, [&](DocumentEdit& edit) {
      return WriteMovconRows(edit, lines, QString(), 0, QDate(2011, 3, 4), false);
    }));
    ASSERT_TRUE(tx.Commit());
  }
  for (const char* key : {"C-000001", "20-01-01"}) {
    // The entry is dated 4 March, so its debit lands in the third month's column, D03. The
    // window's array counts from 0, which makes the same month D[2].
    EXPECT_DOUBLE_EQ(Value("SELECT D03 FROM SALDI WHERE KEYCONTO = ?", {key}).toDouble(), 122) << key;
    TWinSaldi balances;
    // The timer fires once ShowAccountBalance runs its event loop and closes the window from
    // inside; without it the call would wait for an operator.
    QTimer::singleShot(0, &balances, [&balances] { balances.SetModalResult(mrCancel); });
    balances.ShowAccountBalance(key);
    EXPECT_EQ(balances.D[2]->Value(), Currency::FromDouble(122)) << key;
    EXPECT_EQ(balances.SDAREFISC->Value(), Currency::FromDouble(122)) << key;
    // TIPO follows the form of the key, not the TIPOCONTO of the account: the summary 20-01-01 has
    // type 1 in DESCONTI but shows 0 here, and key 7 is off for it.
    EXPECT_EQ(balances.TIPO->Value(), QString(key).startsWith("C") ? 1 : 0);
    EXPECT_EQ(balances.KeyEnabled(7), QString(key).startsWith("C")) << key;
  }

  // With its journal line the customer stays.
  boxes.errors.clear();
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(boxes.errors, QStringList{"Cliente movimentato non è possibile cancellare"});
}

TEST_F(CounterpartyWindowsTest, AFailedAccountDescriptionLeavesNeitherRowNorDescription) {
  // The condition limits the refusal to customer keys, so only the description written by the save
  // fails. Neither table may then keep a trace of the new customer.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON DESCONTI WHEN NEW.KEYCONTO LIKE 'C-%' "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TWinCLIENTI w;
  ASSERT_TRUE(OpenRegister(w));
  ASSERT_TRUE(w.DoNew());
  w.DES->SetValue("ROSSI");
  w.CONTORIEP->SetValue("20-01-01");
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_TRUE(boxes.errors.contains("Non è possibile aggiornare la descrizione del conto C-000001")) << Errors().toStdString();
  EXPECT_EQ(Count("CLIENTI"), 0);
  EXPECT_EQ(Count("DESCONTI", "KEYCONTO LIKE 'C-%'"), 0);
  EXPECT_FALSE(Db().InTransaction());
}

TEST_F(CounterpartyWindowsTest, DuplicateVatNumberIsOnlyAWarningAndTheSummaryMustBeOfItsKind) {
  // The number is also that of the subject in ANACOM, so a fill would be possible and its absence
  // means something. The doubled quote is SQL's escape for the apostrophe in L'ALBERO.
  Exec("INSERT INTO CLIENTI (COD, DES, PIVA, CONTORIEP, KEYCONTO) VALUES ('000001', 'L''ALBERO', '01234567897', "
       "'20-01-01', 'C-000001')");
  TWinCLIENTI w;
  ASSERT_TRUE(OpenRegister(w));
  ASSERT_TRUE(w.DoNew());
  TypeInto(w.PIVA, "01234567897");
  PressKey(w.PIVA, Qt::Key_Tab);
  EXPECT_EQ(boxes.errors, QStringList{"Esiste gia' la ditta \rL'ALBERO\rcon la stessa p.iva"});
  // The warning leaves the number in the field, whereas the common register's own window empties
  // it on a duplicate.
  EXPECT_EQ(w.PIVA->Value(), "01234567897");
  EXPECT_EQ(w.DES->Value(), "") << "no fill from the common register after the warning";
  boxes.errors.clear();
  // 40-01-01 exists but is the suppliers' summary, type 2, so a customer card refuses it. The
  // right account is put back before the next field is tried.
  TypeOver(w.CONTORIEP, "40-01-01");
  PressKey(w.CONTORIEP, Qt::Key_Tab);
  EXPECT_EQ(boxes.errors, QStringList{"Il conto indicato non di tipo \"Riepilogo clienti\""});
  TypeOver(w.CONTORIEP, "20-01-01");
  PressKey(w.CONTORIEP, Qt::Key_Tab);
  boxes.errors.clear();
  TypeInto(w.NOINTRA, "Y");
  PressKey(w.NOINTRA, Qt::Key_Tab);
  EXPECT_EQ(boxes.errors, QStringList{"Indicare [ X ] oppure vuoto"});
  boxes.fallbackAnswer = true;
  w.DoUndo();
}

TEST_F(CounterpartyWindowsTest, CustomsSupplierAndTaxCodeDecoding) {
  TWinFORNITO w;
  ASSERT_TRUE(OpenRegister(w));
  ASSERT_TRUE(w.DoNew());
  // RSSMRA80A01H501U: born in Rome on 1 January 1980, a man.
  TypeInto(w.CODFISC, "RSSMRA80A01H501U");
  // The decoding takes 80 as the year, A as January, 01 as the day and H501 as Rome. A woman's day
  // would have 40 added, so 01 also gives the sex.
  PressKey(w.CODFISC, Qt::Key_Tab);
  EXPECT_EQ(w.DATNASC->Value().date(), QDate(1980, 1, 1));
  EXPECT_EQ(w.SESSO->Value(), 1);
  EXPECT_EQ(w.COMNASC->Value(), "ROMA");
  EXPECT_EQ(w.PRNASC->Value(), "RM");

  // Setting the flag is enough to change STATO and NOALL, with no key press in between. While it
  // is set, the check on STATO turns down IT.
  w.OKDOGANA->SetValue(-1);
  EXPECT_EQ(w.STATO->Value(), "XX");
  EXPECT_EQ(w.NOALL->Value(), -1);
  boxes.errors.clear();
  TypeOver(w.STATO, "IT");
  PressKey(w.STATO, Qt::Key_Tab);
  EXPECT_TRUE(boxes.errors.contains("per tipo fornitore Dogana indicare [XX]")) << Errors().toStdString();
  boxes.fallbackAnswer = true;
  w.DoUndo();
}

TEST_F(CounterpartyWindowsTest, SavingWithoutVatNumberOrTaxCodeLeavesTheCommonRegister) {
  TWinFORNITO w;
  ASSERT_TRUE(OpenRegister(w));
  ASSERT_TRUE(w.DoNew());
  w.DES->SetValue("SENZA DATI");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  // The company side is written in full even though the card has no identifier to match a common
  // subject by; ANACOM keeps just the fixture's row.
  EXPECT_EQ(Value("SELECT KEYCONTO FROM FORNITO").toString(), "F-000001");
  EXPECT_EQ(Value("SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = 'F-000001'").toInt(), 5);
  EXPECT_EQ(Global("SELECT COUNT(*) FROM ANACOM").toInt(), 1);
}

TEST_F(CounterpartyWindowsTest, CommonRegisterKeepsVatNumbersAndTaxCodesUnique) {
  TWinANACOM w(&Global());
  // Plain Open is enough here, since this test uses no summary accounts.
  ASSERT_TRUE(Open(w));
  ASSERT_TRUE(w.DoNew());
  TypeInto(w.DES, "NUOVA SRL");
  PressKey(w.DES, Qt::Key_Tab);
  // ANACOM holds a single row at this point, so this is the ID the message has to name.
  const QString id = Global("SELECT ID FROM ANACOM").toString();
  TypeInto(w.PIVA, "01234567897");
  PressKey(w.PIVA, Qt::Key_Tab);
  EXPECT_EQ(boxes.errors, QStringList{"Ditta già inserita in anagrafica comune al numero: " + id});
  EXPECT_EQ(w.PIVA->Value(), "");
  boxes.errors.clear();
  // The refused number was cleared from the field, so the card has neither identifier and cannot
  // be confirmed.
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_EQ(boxes.errors, QStringList{"Indicare la partita iva e/o il codice fiscale della ditta"});
  boxes.errors.clear();
  w.PIVA->SetValue("09876543217");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Global("SELECT COUNT(*) FROM ANACOM").toInt(), 2);
}

// The smaller side is taken from the larger and the other result is 0: 150 against 100 closes with
// 50 in debit, 100 against 150 with 50 in credit.
TEST(BalancesWindow, ClosingBalances) {
  struct Case {
    double debit, credit, debitBalance, creditBalance;
  } cases[] = {{100, 100, 0, 0}, {150, 100, 50, 0}, {100, 150, 0, 50}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    // No expected balance is negative, so a result that the function failed to write would show up
    // as -1.
    double d = -1, a = -1;
    ClosingBalances(c.debit, c.credit, &d, &a);
    EXPECT_DOUBLE_EQ(d, c.debitBalance) << c.debit << "/" << c.credit;
    EXPECT_DOUBLE_EQ(a, c.creditBalance) << c.debit << "/" << c.credit;
  }
  EXPECT_EQ(TWinSaldi::KindOfKey("C-000001"), 1);
  EXPECT_EQ(TWinSaldi::KindOfKey("F-000001"), 2);
  EXPECT_EQ(TWinSaldi::KindOfKey("05-10-01"), 0);
}

TEST_F(CounterpartyWindowsTest, BalancesOfAnAccountWithoutRowAreEmpty) {
  // Equal fiscal debit and credit close at zero on both sides, while the plain DAREFISC field
  // still shows its 100.
  Exec("INSERT INTO SALDI (KEYCONTO, DAREFISC, AVEREFISC, D01) VALUES ('60-01-01', 100, 100, 100)");
  TWinSaldi balances;
  QTimer::singleShot(0, &balances, [&balances] { balances.SetModalResult(mrCancel); });
  balances.ShowAccountBalance("60-01-01");
  EXPECT_EQ(balances.DAREFISC->Value(), Currency::FromDouble(100));
  EXPECT_EQ(balances.SDAREFISC->Value(), Currency());
  EXPECT_EQ(balances.SAVEREFISC->Value(), Currency());
  EXPECT_FALSE(balances.KeyEnabled(7));
  // The first timer has fired and must be armed again. Reusing the same window for a key without a
  // SALDI row proves that the 100 shown before does not linger.
  QTimer::singleShot(0, &balances, [&balances] { balances.SetModalResult(mrCancel); });
  balances.ShowAccountBalance("60-01-02");
  EXPECT_EQ(balances.KEYCONTO->Value(), "60-01-02");
  EXPECT_EQ(balances.DAREFISC->Value(), Currency());
  EXPECT_EQ(balances.D[0]->Value(), Currency());
}

}  // namespace
}  // namespace crv::testing
