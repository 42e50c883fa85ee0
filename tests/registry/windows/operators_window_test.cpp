// The operators register under keys: passwords, forbidden functions, the
// SYS-only rules, the copy of limits and the companies of the group.
#include "registry/windows/operators_window.h"

#include <QFile>
#include <QPushButton>
#include <functional>
#include <QTabWidget>

#include "data/ado_query.h"
#include "framework/db_grid.h"
#include "framework/grid_print_hook.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "ledger/windows/global_window_fixture.h"
#include "registry/windows/group_member_list.h"
#include "support/source_tree.h"

namespace crv::testing {
namespace {

class OperatorsWindowTest : public GlobalWindowTest {
 protected:
  void SetUp() override {
    GlobalWindowTest::SetUp();
    boxes.fallbackAnswer = true;
  }
  void TearDown() override {
    SetGridPrintHandler({});
    GlobalWindowTest::TearDown();
  }
  QString Column(const QString& code, const QString& column) {
    return Value("SELECT " + column + " FROM \"USER\" WHERE COD = ?", {code}).toString();
  }
  TMEditStr* Flag(TWinUSER& w, const QString& name) { return w.findChild<TMEditStr*>(name); }
  void GoTo(TWinUSER& w, const QString& code) {
    SetCurrentLookupKey(code);
    ASSERT_EQ(w.GotoSelectedKey(), 1);
  }
  // Types into a field and leaves it, as the operator does.
  void Enter(TMEditStr* edit, const QString& text) {
    edit->setFocus();
    Settle();
    edit->selectAll();
    Type(edit, text);
    Press(edit, Qt::Key_Tab);
  }
};

TEST_F(OperatorsWindowTest, ANewOperatorAndThePasswordConfirmation) {
  TWinUSER w(&Global());
  ASSERT_TRUE(Open(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.COD->Value(), "001");
  EXPECT_EQ(w.CODAZ->Value(), "0001");
  Enter(w.USERNAME, "Mario Rossi");
  // A password without its confirmation is refused when the row is confirmed...
  w.PASSWORD->SetValue("ABC");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(boxes.errors, QStringList{"Valore di conferma del campo password errato"});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM \"USER\" WHERE COD = '001'").toInt(), 0);
  // ...and a confirmation that differs as it is typed.
  boxes.errors.clear();
  Enter(w.CONFPASS, "abd");
  EXPECT_EQ(boxes.errors, QStringList{"Valore di conferma del campo password errato"});
  boxes.errors.clear();
  Enter(w.CONFPASS, "abc");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Column("001", "USERNAME"), "Mario Rossi");
  EXPECT_EQ(Column("001", "PASSWORD"), "ABC");
  EXPECT_EQ(Column("001", "CONFPASS"), "ABC");
  EXPECT_EQ(Column("001", "CODAZ"), "0001");

  // A new password clears the confirmation; both empty is no password.
  ASSERT_TRUE(w.DoVar());
  Enter(w.PASSWORD, "xyz");
  EXPECT_EQ(w.CONFPASS->Value(), "");
  w.PASSWORD->SetValue("");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Column("001", "PASSWORD"), "");
  EXPECT_EQ(Column("001", "CONFPASS"), "");
}

TEST_F(OperatorsWindowTest, AFlagIsAMarkOrNothing) {
  Exec("INSERT INTO \"USER\" (COD, USERNAME) VALUES ('001', 'MARIO')");
  TWinUSER w(&Global());
  ASSERT_TRUE(Open(w));
  GoTo(w, "001");
  ASSERT_EQ(w.Limits.size(), 19);
  EXPECT_EQ(w.Limits.first()->objectName(), "NODITTENEW");
  EXPECT_EQ(w.Limits.last()->objectName(), "NOMENUFISC");
  ASSERT_TRUE(w.DoVar());
  struct Case {
    const char *flag, *typed;
    bool refused;
  } cases[] = {{"NODITTEDEL", "y", true}, {"NOCAUIVA", "x", false}, {"NOGENSTO", "1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    boxes.errors.clear();
    Enter(Flag(w, c.flag), c.typed);
    EXPECT_EQ(boxes.errors.contains("Barrare con [X] per disattivare la funzione corrispondente"), c.refused);
    if (c.refused) Flag(w, c.flag)->SetValue("");
  }
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Column("001", "NOCAUIVA"), "X");
  EXPECT_EQ(Column("001", "NODITTEDEL"), "");
}

TEST_F(OperatorsWindowTest, OnlySysChangesOperatorsAndSysStays) {
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A')");
  {
    TWinUSER w(&Global());
    ASSERT_TRUE(Open(w));
    GoTo(w, "SYS");
    boxes.answers = {true};
    EXPECT_FALSE(w.DoDel());
    EXPECT_EQ(boxes.errors, QStringList{"Record non cancellabile ..."});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"USER\" WHERE COD = 'SYS'").toInt(), 1);
  }
  OperatorCode = "001";
  TWinUSER w(&Global());
  ASSERT_TRUE(Open(w));
  GoTo(w, "001");
  struct Case {
    std::function<bool()> step;
    const char* refusal;
  } cases[] = {
      {[&] { return w.DoNew(); }, "Operazione consentita solo dall'operatore SYS"},
      {[&] { return w.DoVar(); }, "Record modificabile solo dall'operatore SYS"},
      {[&] { return w.DoDel(); }, "Record cancellabile solo dall'operatore SYS"},
  };
  for (const Case& c : cases) {
    boxes.errors.clear();
    EXPECT_FALSE(c.step());
    EXPECT_EQ(boxes.errors, QStringList{c.refusal});
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM \"USER\"").toInt(), 2);
  // Nor the companies of the group.
  w.PAGER->setCurrentIndex(1);
  int picks = 0;
  w.Pick = [&](const QString&, const QString&, QString&) { return ++picks > 0; };
  boxes.errors.clear();
  w.COMPANIES->BAGGIUNGI->click();
  EXPECT_EQ(boxes.errors, QStringList{"Operazione consentita solo dall'operatore SYS"});
  EXPECT_EQ(picks, 0);
}

TEST_F(OperatorsWindowTest, CopyingLimitsTakesTheEighteenFlagsIntoTheForm) {
  const QStringList copied = TWinUSER::CopiedLimits();
  ASSERT_EQ(copied.size(), 18);
  ASSERT_FALSE(copied.contains("NOMENUFISC"));
  // 001 forbids every other limit; 002 forbids the rest and NOMENUFISC.
  Exec("INSERT INTO \"USER\" (COD, USERNAME, NOMENUFISC) VALUES ('001', 'MARIO', NULL), ('002', 'ANNA', 'X')");
  for (int i = 0; i < copied.size(); ++i)
    Exec("UPDATE \"USER\" SET " + copied[i] + " = ? WHERE COD = ?", {"X", i % 2 ? "001" : "002"});
  TWinUSER w(&Global());
  QStringList picked = {"002", "001"};
  QString caption;
  w.Pick = [&](const QString& list, const QString& c, QString& code) {
    EXPECT_EQ(list, "USER");
    caption = c;
    code = picked.takeFirst();
    return true;
  };
  ASSERT_TRUE(Open(w));
  GoTo(w, "002");
  EXPECT_FALSE(w.BCOPIA->isEnabled());
  ASSERT_TRUE(w.DoVar());
  EXPECT_TRUE(w.BCOPIA->isEnabled());
  w.BCOPIA->click();
  EXPECT_EQ(caption, "Copia limiti accesso da ... ");
  EXPECT_EQ(boxes.errors, QStringList{"Non è possibile copiare dallo stesso codice utente"});
  w.BCOPIA->click();
  for (int i = 0; i < copied.size(); ++i)
    EXPECT_EQ(Flag(w, copied[i])->Value(), i % 2 ? "X" : "") << copied[i].toStdString();
  EXPECT_EQ(Flag(w, "NOMENUFISC")->Value(), "X");
  // Nothing is written before the change is confirmed.
  EXPECT_EQ(Column("002", copied[0]), "X");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Column("002", copied[0]), "");
  EXPECT_EQ(Column("002", copied[1]), "X");
  EXPECT_EQ(Column("002", "NOMENUFISC"), "X");
}

TEST_F(OperatorsWindowTest, TheCompaniesOfTheOperatorsGroup) {
  Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('A', 'STUDIO A')");
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A'), ('002', 'ANNA', NULL)");
  Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0001', 'UNO', NULL), ('0002', 'DUE', 'B'), "
       "('0003', 'TRE', 'A')");
  QString printed;
  SetGridPrintHandler([&](TDBGrid& grid, const QString& title) {
    printed = title + "|" + QString::number(grid.DataSet()->RecordCount());
    return true;
  });
  TWinUSER w(&Global());
  QStringList picked;
  QString caption;
  w.Pick = [&](const QString& list, const QString& c, QString& code) {
    EXPECT_EQ(list, "DITTE");
    caption = c;
    code = picked.takeFirst();
    return true;
  };
  ASSERT_TRUE(Open(w));
  GoTo(w, "001");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
  EXPECT_FALSE(w.COMPANIES->BAGGIUNGI->isEnabled());  // page 0
  Press(&w, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(w.PAGER->currentIndex(), 1);
  EXPECT_TRUE(w.COMPANIES->BAGGIUNGI->isEnabled());

  picked = {"0002", "0001"};
  w.COMPANIES->BAGGIUNGI->click();
  EXPECT_EQ(caption, "Aggiungi ditta al gruppo STUDIO A");
  w.COMPANIES->BAGGIUNGI->click();
  EXPECT_EQ(boxes.errors, (QStringList{"La ditta: 0002 appartiene al gruppo B", "Inserimento ditta 0001 effettuato"}));
  EXPECT_EQ(Value("SELECT GRUPPO FROM DITTE WHERE COD = '0002'").toString(), "B");
  EXPECT_EQ(Value("SELECT GRUPPO FROM DITTE WHERE COD = '0001'").toString(), "A");
  EXPECT_EQ(w.COMPANIES->Count(), 2);

  boxes.errors.clear();
  boxes.answers = {true, true};
  w.COMPANIES->BRIMUOVI->click();  // the first row: 0001
  EXPECT_EQ(boxes.questions.first(), "Rimuovi la ditta: 0001 dal gruppo dell'utente corrente?");
  EXPECT_EQ(boxes.errors, QStringList{"La ditta: 0001 è stata rimossa dal gruppo corrente"});
  EXPECT_TRUE(Value("SELECT GRUPPO FROM DITTE WHERE COD = '0001'").isNull());
  w.COMPANIES->BPRINT->click();
  EXPECT_EQ(boxes.questions.last(), "Stampa l'elenco ditte appartenenti al gruppo dell'utente corrente?");
  EXPECT_EQ(printed, "Elenco ditte\rUtente :001 MARIO|1");

  // While the row is changed the page's buttons rest.
  ASSERT_TRUE(w.DoVar());
  EXPECT_FALSE(w.COMPANIES->BAGGIUNGI->isEnabled());
  Press(&w, Qt::Key_Escape);

  // An operator without a group has nothing to add to.
  GoTo(w, "002");
  boxes.errors.clear();
  w.COMPANIES->BAGGIUNGI->click();
  EXPECT_EQ(boxes.errors, QStringList{"Campo limita accesso alle sole ditte del gruppo, vuoto"});
  boxes.errors.clear();
  w.COMPANIES->BRIMUOVI->click();
  EXPECT_EQ(boxes.errors, QStringList{"Elenco ditte dell'utente vuoto"});
}

// An operator limited to a group browsing the operators sees the companies
// of his own group only: another group's list is empty to him.
TEST_F(OperatorsWindowTest, AnOperatorOfAGroupSeesOnlyHisGroupsCompanies) {
  Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('A', 'STUDIO A'), ('B', 'STUDIO B')");
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A'), ('003', 'LUCA', 'B')");
  Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0002', 'DUE', 'B'), ('0003', 'TRE', 'A')");
  OperatorCode = "001";
  OperatorGroup = "A";
  TWinUSER w(&Global());
  ASSERT_TRUE(Open(w));
  GoTo(w, "003");
  EXPECT_EQ(w.COMPANIES->Count(), 0);
  GoTo(w, "001");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
  EXPECT_EQ(w.COMPANIES->SelectedCode(), "0003");
  // Without a group every operator's companies show.
  OperatorGroup.clear();
  GoTo(w, "003");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
  EXPECT_EQ(w.COMPANIES->SelectedCode(), "0002");
}

TEST_F(OperatorsWindowTest, AFailedMembershipWriteIsReportedAsSuch) {
  Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('A', 'STUDIO A')");
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A')");
  Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0001', 'UNO', NULL), ('0003', 'TRE', 'A')");
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON DITTE BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END");
  TWinUSER w(&Global());
  w.Pick = [&](const QString&, const QString&, QString& code) {
    code = "0001";
    return true;
  };
  ASSERT_TRUE(Open(w));
  GoTo(w, "001");
  w.PAGER->setCurrentIndex(1);
  w.COMPANIES->BAGGIUNGI->click();
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].contains("scrittura rifiutata")) << Errors().toStdString();
  boxes.errors.clear();
  boxes.answers = {true};
  w.COMPANIES->BRIMUOVI->click();
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].contains("scrittura rifiutata")) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT GRUPPO FROM DITTE WHERE COD = '0003'").toString(), "A");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
}

// The passwords stay plain text for the log-in: the list and the print of
// the operators (USER.LST) must never show them.
TEST(OperatorListTest, TheOperatorsListNeverShowsThePasswords) {
  QFile list(test::SourceTreePath(QStringLiteral("config/toolkit/USER.LST")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(list.readAll()).toUpper();
  EXPECT_TRUE(text.contains("USERNAME"));
  EXPECT_FALSE(text.contains("PASSWORD"));
  EXPECT_FALSE(text.contains("CONFPASS"));
}

}  // namespace
}  // namespace crv::testing
