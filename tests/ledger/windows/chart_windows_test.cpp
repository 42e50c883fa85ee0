// Ledgers, accounts and sub-accounts under keys on a fixture company.
#include <QMenu>

#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "accounts_window_fixture.h"
#include "ledger/windows/accounts_window.h"
#include "ledger/windows/ledgers_window.h"
#include "ledger/windows/sub_accounts_window.h"

namespace crv::testing {
namespace {

using ChartWindowsTest = AccountsWindowTest;

// Takes the ledger, account and sub-account windows through insertion, change, duplication and
// deletion, and checks fields, messages and tables along the way. The three levels are stored in
// MASTRI, CONTI and SOTTOC, with keys built from the codes above them, such as 05, 05-10 and
// 05-10-12. A sub-account also has its description in DESCONTI, written in the same save. Messages
// collect in boxes.errors, so a test empties it before it compares the whole list after earlier
// messages.
TEST_F(ChartWindowsTest, LedgerCycleUnderKeys) {
  TWinMASTRI w;
  ASSERT_TRUE(Open(w));
  PressKey(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.TIPO->Value(), 1) << "a new ledger is a balance-sheet one";
  TypeInto(w.COD, "05");
  PressKey(w.COD, Qt::Key_Tab);
  TypeInto(w.DES, "CREDITI");
  PressKey(w.DES, Qt::Key_Tab);
  PressKey(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DES FROM MASTRI WHERE COD = '05'").toString(), "CREDITI");
  EXPECT_EQ(Value("SELECT TIPO FROM MASTRI WHERE COD = '05'").toInt(), 1);

  // The same code again is refused on leaving the field.
  PressKey(&w, Qt::Key_Insert);
  TypeInto(w.COD, "05");
  PressKey(w.COD, Qt::Key_Tab);
  EXPECT_TRUE(boxes.errors.contains("Codice esistente")) << Errors().toStdString();
  EXPECT_EQ(w.COD->Value(), "");
  PressKey(&w, Qt::Key_Escape);
  boxes.errors.clear();

  // With an account the ledger stays; without, it goes.
  Exec("INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('05-10', '05', '10', 'CLIENTI')");
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(boxes.errors, QStringList{"Ci sono conti collegati non è possibile cancellare"});
  EXPECT_EQ(Count("MASTRI"), 1);
  Exec("DELETE FROM CONTI");
  w.DoDel();
  EXPECT_EQ(Count("MASTRI"), 0);
}

TEST_F(ChartWindowsTest, AccountKeyFollowsItsCodesAndTheLockPostsLeaveIt) {
  Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('05', 'CREDITI', 1)");
  TWinCONTI w;
  ASSERT_TRUE(Open(w));
  ASSERT_TRUE(w.DoNew());
  TypeInto(w.MASTRO, "05");
  PressKey(w.MASTRO, Qt::Key_Tab);
  TypeInto(w.CONTO, "10");
  PressKey(w.CONTO, Qt::Key_Tab);
  TypeInto(w.DES, "CLIENTI ITALIA");
  PressKey(w.DES, Qt::Key_Tab);
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  // The key was never typed: the window joins ledger 05 and account 10 into 05-10.
  EXPECT_EQ(Value("SELECT COD FROM CONTI WHERE MASTRO = '05' AND CONTO = '10'").toString(), "05-10");

  // A row whose key is stale: the lock post of a change leaves it, the save
  // writes it.
  Exec("UPDATE CONTI SET COD = 'OLD'");
  // The update went past the window, which still holds the old row until it is read again.
  w.DoRefresh();
  ASSERT_TRUE(w.DoVar());
  EXPECT_EQ(Value("SELECT COD FROM CONTI").toString(), "OLD");
  w.DES->SetValue("CLIENTI");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT COD FROM CONTI").toString(), "05-10");

  // A sub-account under 05-10 is enough to refuse the deletion of the account.
  Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES ('05-10-01', '05', '10', '01', 'X')");
  boxes.errors.clear();
  EXPECT_FALSE(w.DoDel());
  EXPECT_EQ(boxes.errors, QStringList{"Ci sono sottoconti collegati non è possibile cancellare"});
}

// Starts each test with one sub-account, 05-10-12, complete with classification codes and
// description. A new one in the same account is measured against it: the next code is 13 and the
// classification is taken over.
class SubAccountsTest : public AccountsWindowTest {
 protected:
  void SetUp() override {
    AccountsWindowTest::SetUp();
    Exec("INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('05', 'CREDITI', 1)");
    Exec("INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('05-10', '05', '10', 'CLIENTI')");
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO, CLASSE, CODFISC, RICADARE) VALUES "
         "('05-10-12', '05', '10', '12', 'CLIENTI ITALIA', 1, '0100', 'K050', '1.C.II.1')");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('05-10-12', 'CLIENTI ITALIA', 1)");
  }
  // A new sub-account of 05-10 with the next code, as F7 gives it.
  void StartNewOn0510(TWinSOTTOC& w) {
    // A failed ASSERT leaves only this helper and not the calling test, which goes on with its own
    // checks.
    ASSERT_TRUE(w.DoNew());
    TypeInto(w.MASTRO, "05");
    PressKey(w.MASTRO, Qt::Key_Tab);
    TypeInto(w.CONTO, "10");
    PressKey(w.CONTO, Qt::Key_Tab);
    // F7 is checked with the cursor in the sub-account code, so the Tab out of CONTO has to land
    // there.
    ASSERT_TRUE(w.SOTTOCONTO->hasFocus());
    ASSERT_TRUE(w.KeyEnabled(7)) << "F7 while in the sub-account code";
    PressKey(w.SOTTOCONTO, Qt::Key_F7);
  }
};

TEST_F(SubAccountsTest, F7ProposesTheNextCodeAndTheSaveWritesKeyAndDescription) {
  TWinSOTTOC w;
  ASSERT_TRUE(Open(w));
  StartNewOn0510(w);
  // 12 is the only code in use under 05-10, so 13 follows. The class and the two reclassification
  // codes below come from the row of 12.
  EXPECT_EQ(w.SOTTOCONTO->Value(), "13");
  EXPECT_EQ(w.CLASSE->Value(), "0100");
  EXPECT_EQ(w.CODFISC->Value(), "K050");
  EXPECT_EQ(w.RICADARE->Value(), "1.C.II.1");
  // The key is already complete on screen, before the save.
  EXPECT_EQ(w.COD->Value(), "05-10-13");
  PressKey(w.SOTTOCONTO, Qt::Key_Tab);
  TypeInto(w.DES, "CLIENTI ESTERO");
  PressKey(w.DES, Qt::Key_Tab);
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT COD FROM SOTTOC WHERE SOTTOCONTO = '13'").toString(), "05-10-13");
  EXPECT_EQ(Value("SELECT DES FROM DESCONTI WHERE KEYCONTO = '05-10-13'").toString(), "CLIENTI ESTERO");
  EXPECT_FALSE(Db().InTransaction());

  // The duplicate takes the next code of its ledger and account.
  EXPECT_EQ(w.PRESS_F[10]->text().trimmed(), "Duplica");
  EXPECT_TRUE(w.PRESS_F[10]->isEnabled());
  boxes.fallbackAnswer = true;
  w.PRESS_F11Click();
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  // 12 and 13 are both stored by now, so the copy gets 14 and keeps the description of 13, the
  // record on screen.
  EXPECT_EQ(w.SOTTOCONTO->Value(), "14");
  EXPECT_EQ(w.DES->Value(), "CLIENTI ESTERO");
  w.DoUndo();
}

TEST_F(SubAccountsTest, ANewSubAccountTakesTheUnclassifiedCodeOfTheSharedTables) {
  TWinSOTTOC w;
  ASSERT_TRUE(Open(w));
  ASSERT_TRUE(w.DoNew());
  EXPECT_EQ(w.CLASSE->Value(), "0000") << "RICAECO of the shared tables holds it";
  // The first insertion must be closed before a second DoNew can look up the default class again.
  w.DoUndo();
  w.CancelNew();
  // The row is removed from the shared tables and not from the company, because the default class
  // is used only if it exists there.
  Exec(Tables(), "DELETE FROM RICAECO WHERE COD = '0000'");
  ASSERT_TRUE(w.DoNew());
  EXPECT_EQ(w.CLASSE->Value(), "");
}

TEST_F(SubAccountsTest, AFailedDescriptionUpsertFailsTheSave) {
  // The trigger is created after the fixture has stored its own description, so only the new one
  // is refused and DESCONTI keeps its one row.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON DESCONTI BEGIN SELECT RAISE(ABORT, 'refused'); END");
  TWinSOTTOC w;
  ASSERT_TRUE(Open(w));
  StartNewOn0510(w);
  w.DES->SetValue("NUOVO");
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_TRUE(boxes.errors.contains("Non è possibile aggiornare la descrizione del conto 05-10-13")) << Errors().toStdString();
  // The new account must be undone along with its description, which leaves 05-10-12 alone.
  EXPECT_EQ(Count("SOTTOC"), 1) << "no account without its description";
  EXPECT_EQ(Count("DESCONTI"), 1);
  EXPECT_FALSE(Db().InTransaction());
}

TEST_F(SubAccountsTest, DeletionShowsEveryRefusal) {
  // Two separate uses of the same sub-account: a customer that names it in CONTORIEP, and a posted
  // row.
  Exec("INSERT INTO CLIENTI (COD, DES, CONTORIEP) VALUES ('000001', 'ROSSI', '05-10-12')");
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DARE) VALUES (1, 1, '05-10-12', 10)");
  TWinSOTTOC w;
  ASSERT_TRUE(Open(w));
  ASSERT_EQ(w.COD->Value(), "05-10-12");
  EXPECT_FALSE(w.DoDel());
  // Both reasons are reported in one attempt; the check does not stop at the first.
  EXPECT_EQ(boxes.errors, QStringList({"Ci sono clienti collegati non è possibile cancellare",
                                       "Sottoconto movimentato non è possibile cancellare"}));
  EXPECT_EQ(Count("SOTTOC"), 1);

  // Free of uses it goes, and its description row stays.
  Exec("DELETE FROM CLIENTI");
  Exec("DELETE FROM MOVCON");
  boxes.errors.clear();
  w.DoDel();
  EXPECT_EQ(Count("SOTTOC"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("DESCONTI", "KEYCONTO = '05-10-12'"), 1);
}

TEST_F(SubAccountsTest, ReclassificationChecksOfTheSave) {
  // Each round sets all four codes, so a case that was saved does not affect the next one. A null
  // error means that no message is compared.
  struct Case {
    const char *codfisc, *ricafiscind, *ricadare, *ricapluri;
    const char* error;     // refused with this text
    bool question;         // the incoherence question is asked
  } cases[] = {
      {"K299.05", "", "", "", "Codice riclassificazione K299.05 non utilizzazibile", false},
      {"K050", "K299.05", "", "", "Codice riclassificazione K299.05 non utilizzazibile", false},
      {"K050", "", "", "PLU-20", "Codice riclassificazione PLU-20 non utilizzabile", false},
      {"K200", "", "4.B.7", "", nullptr, true},     // A1 against B7
      {"K050", "", "4.B.7", "", nullptr, false},    // "Z" takes no part
      {"K240", "K241", "4.B.7", "", nullptr, false},
  };
  TWinSOTTOC w;
  ASSERT_TRUE(Open(w));
  for (const Case& c : cases) {
    boxes.errors.clear();
    boxes.questions.clear();
    // The scripted answer is no, so when the incoherence question is asked the save is given up.
    // K200 with 4.B.7 ends this way, while K050 with the same code is saved without it.
    boxes.answers = {false};
    ASSERT_TRUE(w.DoVar());
    w.CODFISC->SetValue(c.codfisc);
    w.RICAFISCIND->SetValue(c.ricafiscind);
    w.RICADARE->SetValue(c.ricadare);
    w.RICAPLURI->SetValue(c.ricapluri);
    const bool saved = w.DoConfirm();
    const QString question = "Incoerenza tra riclassificazione fiscale e riclassificazione Ue\rIgnora e memorizza ?";
    EXPECT_EQ(boxes.questions.contains(question), c.question) << c.codfisc << " " << c.ricadare;
    if (c.error) {
      EXPECT_EQ(boxes.errors, QStringList{QString::fromUtf8(c.error)}) << c.codfisc;
    }
    // A save goes through only when the case expects neither an error nor the question.
    EXPECT_EQ(saved, !c.error && !c.question) << c.codfisc << " " << c.ricadare << Errors().toStdString();
    if (!saved) {
      // A leftover no must not answer a question from the undo; with the list empty the fallback
      // answer, yes, applies.
      boxes.answers.clear();
      w.DoUndo();
      w.CancelVar();
    }
    // The next round calls DoVar, which needs the window out of the change.
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  }
}

TEST_F(SubAccountsTest, TotalLineRefusedAndBankFieldsFollowTheClassification) {
  // No condition is needed, since the fixture stores a single sub-account. Classification 1 is the
  // one that shows the bank fields.
  Exec("UPDATE SOTTOC SET CLASSIFICAZIONE = 1, ABI = '03069', CAB = '12345', NRCONTO = '1000'");
  TWinSOTTOC w;
  ASSERT_TRUE(Open(w));
  // isVisibleTo asks whether the panel itself is hidden within the window, whatever the state of
  // the window on screen.
  EXPECT_TRUE(w.BankPanel->isVisibleTo(&w));
  ASSERT_TRUE(w.DoVar());
  TypeInto(w.RICAAVERE, "1.B");
  PressKey(w.RICAAVERE, Qt::Key_Tab);
  EXPECT_TRUE(boxes.errors.contains("Non è possibile riclassificare in una voce di totale")) << Errors().toStdString();
  EXPECT_EQ(w.RICAAVERE->Value(), "");

  // Leaving the bank classification hides the panel and empties its fields at once, before the
  // save.
  w.CLASSIFICAZIONE->SetValue(0);
  EXPECT_FALSE(w.BankPanel->isVisibleTo(&w));
  EXPECT_EQ(w.ABI->Value(), "");
  EXPECT_EQ(w.NRCONTO->Value(), "");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  // IFNULL accepts an emptied code stored either as null or as an empty string.
  EXPECT_EQ(Value("SELECT IFNULL(ABI, '') FROM SOTTOC").toString(), "");
}

TEST_F(SubAccountsTest, MultiYearCodeBringsTheFiscalCodes) {
  TWinSOTTOC w;
  ASSERT_TRUE(Open(w));
  ASSERT_TRUE(w.DoVar());
  // The multi-year code fills in the fiscal code and locks both fiscal fields, so the operator
  // cannot make them disagree with it.
  w.RICAPLURI->SetValue("PLU-10");
  EXPECT_EQ(w.CODFISC->Value(), "K280");
  EXPECT_TRUE(w.CODFISC->isReadOnly());
  EXPECT_TRUE(w.RICAFISCIND->isReadOnly());
  w.RICAPLURI->SetValue("");
  EXPECT_FALSE(w.CODFISC->isReadOnly());
  EXPECT_FALSE(w.RICAFISCIND->isReadOnly()) << "a fiscal code is set: the second one may be given";
  // The second fiscal code depends on the first: with CODFISC empty it is locked again, even
  // without a multi-year code.
  w.CODFISC->SetValue("");
  EXPECT_TRUE(w.RICAFISCIND->isReadOnly());
  w.DoUndo();
  w.CancelVar();
}

}  // namespace
}  // namespace crv::testing
