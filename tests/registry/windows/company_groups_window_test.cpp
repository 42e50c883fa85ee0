// The groups of companies under keys, with the companies and operators of
// a group on their two pages.
#include "registry/windows/company_groups_window.h"

#include <QPushButton>
#include <QTabWidget>
#include <functional>

#include "framework/db_grid.h"
#include "framework/grid_print_hook.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "ledger/windows/global_window_fixture.h"
#include "registry/windows/group_member_list.h"

namespace crv::testing {
namespace {

// Works the company groups window with keys and buttons and compares the messages, the two member
// lists and the GRUPO columns of DITTE and USER. Membership is nothing more than that column, so
// joining a group fills it and leaving sets it to NULL. The lists obtain a code through a
// replaceable Pick callback, and printing goes through a global handler, so tests can observe both
// without a dialog or a printer. The operator's code and group are globals that must be set before
// the window is built.
class CompanyGroupsWindowTest : public GlobalWindowTest {
 protected:
  void SetUp() override {
    GlobalWindowTest::SetUp();
    boxes.fallbackAnswer = true;
    // Each group starts with one company and one operator. Company 0003 and operator 002 belong to
    // no group and are free to join.
    Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('A', 'STUDIO A'), ('B', 'STUDIO B')");
    Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0001', 'UNO', 'A'), ('0002', 'DUE', 'B'), "
         "('0003', 'TRE', NULL)");
    Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A'), ('002', 'ANNA', NULL), "
         "('003', 'LUCA', 'B')");
  }
  void TearDown() override {
    // The handler refers to local variables of the test that set it, so it is removed before
    // anything else is torn down.
    SetGridPrintHandler({});
    GlobalWindowTest::TearDown();
  }
  void GoTo(TWinGruppi& w, const QString& code) {
    SetCurrentLookupKey(code);
    ASSERT_EQ(w.GotoSelectedKey(), 1);
  }
  // The table name is joined into the text, so USER must be passed with its quotes. The QVariant
  // is returned as it is, letting callers tell NULL from an empty string.
  QVariant Group(const QString& table, const QString& code) {
    return Value("SELECT GRUPPO FROM " + table + " WHERE COD = ?", {code});
  }
};

TEST_F(CompanyGroupsWindowTest, ANewGroupAndADeletedOneLeaveTheMembersAlone) {
  TWinGruppi w(&Global());
  ASSERT_TRUE(Open(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  // The letter codes A and B do not count in the numbering, which starts at 001.
  EXPECT_EQ(w.COD->Value(), "001");
  // A group not yet saved has no row for members to refer to, so the buttons stay off until the
  // save, as checked further down.
  for (GroupMemberList* list : {w.COMPANIES, w.OPERATORS})
    for (QPushButton* b : {list->BAGGIUNGI, list->BRIMUOVI, list->BPRINT}) EXPECT_FALSE(b->isEnabled());
  w.DES->setFocus();
  Settle();
  Type(w.DES, "Nuovo");
  Press(w.DES, Qt::Key_Tab);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT DES FROM GRUPPI WHERE COD = '001'").toString(), "Nuovo");
  EXPECT_TRUE(w.COMPANIES->BAGGIUNGI->isEnabled());

  GoTo(w, "A");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
  EXPECT_EQ(w.OPERATORS->Count(), 1);
  boxes.answers = {true};
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM GRUPPI WHERE COD = 'A'").toInt(), 0);
  // Deleting the group does not touch its members: the company and the operator still carry A
  // although that group no longer exists.
  EXPECT_EQ(Group("DITTE", "0001").toString(), "A");
  EXPECT_EQ(Group("\"USER\"", "001").toString(), "A");
}

TEST_F(CompanyGroupsWindowTest, CompaniesJoinAndLeaveFromTheFirstPage) {
  TWinGruppi w(&Global());
  QStringList picked;
  QStringList lists, captions;
  // Returning true means that a code was chosen. Each click takes one code from the queue, so the
  // test must fill in as many as it clicks.
  w.COMPANIES->Pick = [&](const QString& list, const QString& caption, QString& code) {
    lists << list;
    captions << caption;
    code = picked.takeFirst();
    return true;
  };
  QString printed;
  SetGridPrintHandler([&](TDBGrid& grid, const QString& title) {
    // The row count is added to the title to show that the grid being printed holds the group's
    // members.
    printed = title + "|" + QString::number(grid.DataSet()->RecordCount());
    return true;
  });
  ASSERT_TRUE(Open(w));
  GoTo(w, "A");
  // Company 0002 is already in B and is refused, while 0003 has no group and joins A.
  picked = {"0002", "0003"};
  w.COMPANIES->BAGGIUNGI->click();
  w.COMPANIES->BAGGIUNGI->click();
  EXPECT_EQ(lists, (QStringList{"DITTE", "DITTE"}));
  EXPECT_EQ(captions.first(), "Aggiungi ditta al gruppo STUDIO A");
  // The errors list receives warnings and information alike, and informations only the latter,
  // which is how the two are told apart below.
  EXPECT_EQ(boxes.errors, (QStringList{"La ditta: 0002 appartiene al gruppo B", "Inserimento ditta 0003 effettuato"}));
  // The refusal warns, the insertion informs.
  EXPECT_EQ(boxes.informations, QStringList{"Inserimento ditta 0003 effettuato"});
  EXPECT_EQ(Group("DITTE", "0003").toString(), "A");
  EXPECT_EQ(w.COMPANIES->Count(), 2);

  w.COMPANIES->BPRINT->click();
  EXPECT_EQ(boxes.questions.last(), "Stampa l'elenco ditte del gruppo corrente?");
  EXPECT_EQ(printed, "Elenco ditte\rGruppo :A STUDIO A|2");

  boxes.errors.clear();
  // The two answers serve the two clicks in turn: the first leaves 0001 in the group, the second
  // removes it.
  boxes.answers = {false, true};
  w.COMPANIES->BRIMUOVI->click();  // refused at the question
  EXPECT_EQ(Group("DITTE", "0001").toString(), "A");
  w.COMPANIES->BRIMUOVI->click();
  EXPECT_EQ(boxes.questions.last(), "Rimuovi la ditta: 0001 dal gruppo corrente?");
  EXPECT_EQ(boxes.errors, QStringList{"La ditta: 0001 è stata rimossa dal gruppo corrente"});
  // The column must be NULL and not an empty text, the same state as a company that never had a
  // group.
  EXPECT_TRUE(Group("DITTE", "0001").isNull());
  EXPECT_EQ(w.COMPANIES->Count(), 1);
}

// An operator limited to group A reaches only his group and its companies:
// another group is not there.
TEST_F(CompanyGroupsWindowTest, AnOperatorOfAGroupSeesOnlyHisGroupsCompanies) {
  // Group A now has two companies, 0001 and 0003, which gives the count of 2 at the end.
  Exec("UPDATE DITTE SET GRUPPO = 'A' WHERE COD = '0003'");
  OperatorCode = "001";
  OperatorGroup = "A";
  TWinGruppi w(&Global());
  ASSERT_TRUE(Open(w));
  EXPECT_EQ(w.COD->Value(), "A");
  // With a single group in view, each of these keys has nowhere else to go.
  for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
    Press(&w, key);
    EXPECT_EQ(w.COD->Value(), "A");
  }
  EXPECT_EQ(w.Master->RecordCount(), 1);
  SetCurrentLookupKey("B");
  EXPECT_EQ(w.GotoSelectedKey(), 0);
  EXPECT_EQ(w.COD->Value(), "A");
  EXPECT_EQ(w.COMPANIES->Count(), 2);
}

// An operator limited to a group cannot undo the limit: every door to a
// change of the groups (a new one, the description, the deletion, the
// companies and the operators of his group, his own company included) is
// refused with the reason before any list or question, and nothing is
// written.
TEST_F(CompanyGroupsWindowTest, AnOperatorOfAGroupChangesNothingOfTheGroups) {
  Exec("UPDATE DITTE SET GRUPPO = 'A' WHERE COD = '0003'");
  OperatorCode = "001";
  OperatorGroup = "A";
  TWinGruppi w(&Global());
  bool listOpened = false;
  // The callbacks would hand over a valid code if asked, so a missing refusal would show up as a
  // changed row as well as an opened list.
  for (GroupMemberList* list : {w.COMPANIES, w.OPERATORS})
    list->Pick = [&, list](const QString&, const QString&, QString& code) {
      listOpened = true;
      code = list == w.COMPANIES ? "0003" : "002";
      return true;
    };
  ASSERT_TRUE(Open(w));
  ASSERT_EQ(w.COD->Value(), "A");
  // COALESCE is needed because joining a NULL gives NULL, and group_concat leaves NULLs out:
  // operator 002 without a group would vanish from the snapshot instead of reading "002=".
  auto members = [&] {
    return Value("SELECT group_concat(COD || '=' || DES, ',') FROM GRUPPI").toString() + "|" +
           Value("SELECT group_concat(COD || '=' || COALESCE(GRUPPO, ''), ',') FROM \"USER\"").toString() + "|" +
           Value("SELECT group_concat(COD || '=' || COALESCE(GRUPPO, ''), ',') FROM DITTE").toString();
  };
  const QString before = members();
  boxes.fallbackAnswer = true;  // every question the door might ask is answered yes
  struct Door {
    const char* what;
    std::function<void()> knock;
  } doors[] = {
      {"Ins", [&] { Press(&w, Qt::Key_Insert); }},
      {"Ctrl+Return, a description, F12",
       [&] {
         Press(&w, Qt::Key_Return, Qt::ControlModifier);
         // The refusal is expected to stop here. The rest runs only if the change did start, and
         // then carries it through to the save so that the snapshot reveals it.
         if (w.Config->StatusForm() != sfVAR) return;
         FocusOn(w.DES);
         w.DES->selectAll();
         Type(w.DES, "PRESO");
         Press(w.DES, Qt::Key_Tab);
         Press(&w, Qt::Key_F12);
       }},
      {"Del", [&] { Press(&w, Qt::Key_Delete); }},
      {"aggiungi ditta", [&] { w.COMPANIES->BAGGIUNGI->click(); }},
      {"rimuovi ditta", [&] { w.COMPANIES->BRIMUOVI->click(); }},
      {"aggiungi utente",
       [&] {
         // The operators are on the second page, so the window is turned to it first and stays
         // there for the next door.
         Press(&w, Qt::Key_Right, Qt::ControlModifier);
         w.OPERATORS->BAGGIUNGI->click();
       }},
      {"rimuovi utente", [&] { w.OPERATORS->BRIMUOVI->click(); }},
  };
  for (const Door& door : doors) {
    SCOPED_TRACE(door.what);
    // Messages are cleared for each door, so the single refusal below belongs to that door alone.
    boxes.errors.clear();
    boxes.questions.clear();
    door.knock();
    EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"});
    EXPECT_TRUE(boxes.questions.isEmpty()) << boxes.questions.join('|').toStdString();
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
    EXPECT_FALSE(listOpened);
    EXPECT_EQ(members(), before);
  }
  EXPECT_EQ(w.COMPANIES->Count(), 2);
  EXPECT_EQ(w.OPERATORS->Count(), 1);
}

TEST_F(CompanyGroupsWindowTest, AnOperatorWithoutAGroupSeesEveryGroup) {
  TWinGruppi w(&Global());
  ASSERT_TRUE(Open(w));
  EXPECT_EQ(w.Master->RecordCount(), 2);
  GoTo(w, "B");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
  // Company 0002 is the only one in B, so the list has it selected without any step.
  EXPECT_EQ(w.COMPANIES->SelectedCode(), "0002");
}

TEST_F(CompanyGroupsWindowTest, OperatorsJoinAndLeaveFromTheSecondPage) {
  TWinGruppi w(&Global());
  QStringList picked;
  QString list, caption;
  w.OPERATORS->Pick = [&](const QString& l, const QString& c, QString& code) {
    list = l;
    caption = c;
    code = picked.takeFirst();
    return true;
  };
  QString printed;
  SetGridPrintHandler([&](TDBGrid&, const QString& title) {
    printed = title;
    return true;
  });
  ASSERT_TRUE(Open(w));
  GoTo(w, "B");
  Press(&w, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(w.PAGER->currentIndex(), 1);
  // Operator 001 belongs to A and is refused, while 002 has no group and joins B.
  picked = {"001", "002"};
  w.OPERATORS->BAGGIUNGI->click();
  w.OPERATORS->BAGGIUNGI->click();
  EXPECT_EQ(list, "USER");
  EXPECT_EQ(caption, "Aggiungi utente al gruppo STUDIO B");
  EXPECT_EQ(boxes.errors, (QStringList{"L'utente: 001 appartiene al gruppo A", "Inserimento utente 002 effettuato"}));
  EXPECT_EQ(Group("\"USER\"", "002").toString(), "B");

  boxes.errors.clear();
  boxes.answers = {true};
  // Group B now holds 002 and 003, and the list stands on the lower code, so the newcomer is the
  // one removed.
  w.OPERATORS->BRIMUOVI->click();  // 002, the first by code
  EXPECT_EQ(boxes.questions.last(), "Rimuovi l'utente: 002 dal gruppo corrente?");
  EXPECT_EQ(boxes.errors,
            (QStringList{"La l'utente: 002 è stato rimosso dal gruppo corrente",
                         "Se non si assegna l'utente rimosso ad un'altro gruppo, l'utente potrà accedere a tutte le ditte"}));
  EXPECT_TRUE(Group("\"USER\"", "002").isNull());
  w.OPERATORS->BPRINT->click();
  EXPECT_EQ(boxes.questions.last(), "Stampa l'elenco utenti del gruppo corrente?");
  EXPECT_EQ(printed, "Elenco utenti\rGruppo :B STUDIO B");

  // An empty group.
  Exec("UPDATE \"USER\" SET GRUPPO = NULL");
  Exec("UPDATE DITTE SET GRUPPO = NULL");
  GoTo(w, "A");
  boxes.errors.clear();
  // With nobody to remove, each button answers with its own message. The companies button is
  // clicked from code, so it works although the second page is in front.
  w.OPERATORS->BRIMUOVI->click();
  w.COMPANIES->BRIMUOVI->click();
  EXPECT_EQ(boxes.errors, (QStringList{"Elenco utenti del gruppo vuoto", "Elenco ditte del gruppo vuoto"}));
}

}  // namespace
}  // namespace crv::testing
