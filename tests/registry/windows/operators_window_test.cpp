// The operators register under keys: passwords, forbidden functions, the
// SYS-only rules, the copy of limits and the companies of the group.
#include "registry/windows/operators_window.h"

#include <QFile>
#include <QPushButton>
#include <functional>
#include <QTabWidget>

#include "data/ado_query.h"
#include "data/company_lock.h"
#include "data/user_lock.h"
#include "framework/db_grid.h"
#include "framework/grid_print_hook.h"
#include "framework/input_box.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "platform/held_file.h"
#include "platform/inifile.h"
#include "ledger/windows/global_window_fixture.h"
#include "registry/windows/group_member_list.h"
#include "support/source_tree.h"

namespace crv::testing {
namespace {

// Drives the operators window with keys, clicks and direct calls, and checks the outcome in two
// places: the scripted boxes, which record what the user was told or asked, and the USER and DITTE
// tables. Rights follow the globals OperatorCode and OperatorGroup, which a test sets before the
// step that depends on them. Choices from lists come through the Pick callback and replies from
// boxes.answers, so nothing waits for a person. A row is reached with GoTo, opened for change with
// DoVar and written by DoConfirm or F2. The deletion tests also lay real lock files on disk.
class OperatorsWindowTest : public GlobalWindowTest {
 protected:
  void SetUp() override {
    GlobalWindowTest::SetUp();
    // A question for which a test has queued no answer gets a yes, so only the answers that matter
    // need to be listed.
    boxes.fallbackAnswer = true;
  }
  void TearDown() override {
    // A test's handler captures its local variables by reference, so it must be gone before
    // anything prints after that test has returned.
    SetGridPrintHandler({});
    GlobalWindowTest::TearDown();
  }
  QString Column(const QString& code, const QString& column) {
    return Value("SELECT " + column + " FROM \"USER\" WHERE COD = ?", {code}).toString();
  }
  TMEditStr* Flag(TWinUSER& w, const QString& name) { return w.findChild<TMEditStr*>(name); }
  void GoTo(TWinUSER& w, const QString& code) {
    // GotoSelectedKey takes no argument: it goes to the key left by the call before it, so the two
    // belong together. A failed ASSERT leaves only this helper, and the calling test goes on.
    SetCurrentLookupKey(code);
    ASSERT_EQ(w.GotoSelectedKey(), 1);
  }
  // Types into a field and leaves it, as the operator does.
  void Enter(TMEditStr* edit, const QString& text) {
    // The pending focus events are handled before the text is selected, so they cannot disturb the
    // selection. The selection makes the typed text replace the old value, and Tab moves the focus
    // away, which sets off the checks made on leaving a field.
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
  // CONFPASS is still empty here, so F2 leaves the window in sfNEW and no row 001 is written.
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(boxes.errors, QStringList{"Valore di conferma del campo password errato"});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM \"USER\" WHERE COD = '001'").toInt(), 0);
  // ...and a confirmation that differs as it is typed.
  boxes.errors.clear();
  Enter(w.CONFPASS, "abd");
  EXPECT_EQ(boxes.errors, QStringList{"Valore di conferma del campo password errato"});
  boxes.errors.clear();
  // Typed in small letters, this still matches the ABC set above, and both columns are stored as
  // ABC. The earlier "abd" failed for its last letter, not for its case.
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
  // The copy of limits takes eighteen fields; NOMENUFISC, the last one here, is left out of it.
  ASSERT_EQ(w.Limits.size(), 19);
  EXPECT_EQ(w.Limits.first()->objectName(), "NODITTENEW");
  EXPECT_EQ(w.Limits.last()->objectName(), "NOMENUFISC");
  ASSERT_TRUE(w.DoVar());
  // A small x is accepted and stored as X, while y and 1 bring up the message.
  struct Case {
    const char *flag, *typed;
    bool refused;
  } cases[] = {{"NODITTEDEL", "y", true}, {"NOCAUIVA", "x", false}, {"NOGENSTO", "1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    boxes.errors.clear();
    Enter(Flag(w, c.flag), c.typed);
    EXPECT_EQ(boxes.errors.contains("Barrare con [X] per disattivare la funzione corrispondente"), c.refused);
    // Refused fields are blanked by hand, so that the DoConfirm after the loop has only the mark
    // of NOCAUIVA to store.
    if (c.refused) Flag(w, c.flag)->SetValue("");
  }
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Column("001", "NOCAUIVA"), "X");
  EXPECT_EQ(Column("001", "NODITTEDEL"), "");
}

TEST_F(OperatorsWindowTest, OnlySysChangesOperatorsAndSysStays) {
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A')");
  {
    // This window has a block of its own, so it is destroyed before the operator changes and the
    // second window is built.
    TWinUSER w(&Global());
    ASSERT_TRUE(Open(w));
    GoTo(w, "SYS");
    // A yes is waiting, yet the row of SYS stays even when SYS himself asks for its deletion.
    boxes.answers = {true};
    EXPECT_FALSE(w.DoDel());
    EXPECT_EQ(boxes.errors, QStringList{"Record non cancellabile ..."});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"USER\" WHERE COD = 'SYS'").toInt(), 1);
  }
  // From here the user is 001, and the row he stands on is his own: he may not change or delete
  // even that one.
  OperatorCode = "001";
  TWinUSER w(&Global());
  ASSERT_TRUE(Open(w));
  GoTo(w, "001");
  // The steps are kept as closures, so each runs inside the loop, after the errors of the step
  // before it have been cleared.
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
  // The two rows are SYS and 001: none of the refused steps added or removed one.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM \"USER\"").toInt(), 2);
  // Nor the companies of the group.
  w.PAGER->setCurrentIndex(1);
  int picks = 0;
  // Pick counts its calls. A count still at 0 after the click shows that the right is checked
  // before any list of companies is offered.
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
  // Odd positions are marked on 001 and even ones on 002, so the two operators have no copied
  // limit in common. After 002 copies from 001, position 0 must go from X to empty and position 1
  // from empty to X: the copy has to clear marks as well as set them.
  for (int i = 0; i < copied.size(); ++i)
    Exec("UPDATE \"USER\" SET " + copied[i] + " = ? WHERE COD = ?", {"X", i % 2 ? "001" : "002"});
  TWinUSER w(&Global());
  // The first click picks 002, the very row under change, and is refused; the second picks 001 and
  // copies.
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
  // The button needs a row under change: it is off while browsing and comes on after DoVar.
  EXPECT_FALSE(w.BCOPIA->isEnabled());
  ASSERT_TRUE(w.DoVar());
  EXPECT_TRUE(w.BCOPIA->isEnabled());
  w.BCOPIA->click();
  EXPECT_EQ(caption, "Copia limiti accesso da ... ");
  EXPECT_EQ(boxes.errors, QStringList{"Non è possibile copiare dallo stesso codice utente"});
  w.BCOPIA->click();
  for (int i = 0; i < copied.size(); ++i)
    EXPECT_EQ(Flag(w, copied[i])->Value(), i % 2 ? "X" : "") << copied[i].toStdString();
  // 001 has NULL in this column, so an X here shows that the copy did not touch it.
  EXPECT_EQ(Flag(w, "NOMENUFISC")->Value(), "X");
  // Nothing is written before the change is confirmed.
  EXPECT_EQ(Column("002", copied[0]), "X");
  ASSERT_TRUE(w.DoConfirm()) << Errors().toStdString();
  EXPECT_EQ(Column("002", copied[0]), "");
  EXPECT_EQ(Column("002", copied[1]), "X");
  EXPECT_EQ(Column("002", "NOMENUFISC"), "X");
}

// The steps build on each other within group A: one company at first, two once 0001 is added, one
// again after its removal. That last count is the one the print reports, so a step put in between
// changes the numbers expected further down.
TEST_F(OperatorsWindowTest, TheCompaniesOfTheOperatorsGroup) {
  Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('A', 'STUDIO A')");
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A'), ('002', 'ANNA', NULL)");
  // One company without a group, one in another group and one already in A: the first can be
  // added, the second must be refused, and the third is the list's starting row.
  Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0001', 'UNO', NULL), ('0002', 'DUE', 'B'), "
       "('0003', 'TRE', 'A')");
  QString printed;
  SetGridPrintHandler([&](TDBGrid& grid, const QString& title) {
    // The handler takes the printer's place, keeping the title and the number of rows the grid
    // would have printed.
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
  // Control and the right arrow turn to the next page. The buttons of the companies come on only
  // with that page in front.
  Press(&w, Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(w.PAGER->currentIndex(), 1);
  EXPECT_TRUE(w.COMPANIES->BAGGIUNGI->isEnabled());

  picked = {"0002", "0001"};
  w.COMPANIES->BAGGIUNGI->click();
  EXPECT_EQ(caption, "Aggiungi ditta al gruppo STUDIO A");
  w.COMPANIES->BAGGIUNGI->click();
  // Success and refusal texts land in the same list, in the order of the clicks. 0002 belongs to B
  // and keeps it; 0001 had no group and receives A.
  EXPECT_EQ(boxes.errors, (QStringList{"La ditta: 0002 appartiene al gruppo B", "Inserimento ditta 0001 effettuato"}));
  EXPECT_EQ(Value("SELECT GRUPPO FROM DITTE WHERE COD = '0002'").toString(), "B");
  EXPECT_EQ(Value("SELECT GRUPPO FROM DITTE WHERE COD = '0001'").toString(), "A");
  EXPECT_EQ(w.COMPANIES->Count(), 2);

  boxes.errors.clear();
  // One yes for the removal and one for the question before the print.
  boxes.answers = {true, true};
  w.COMPANIES->BRIMUOVI->click();  // the first row: 0001
  EXPECT_EQ(boxes.questions.first(), "Rimuovi la ditta: 0001 dal gruppo dell'utente corrente?");
  EXPECT_EQ(boxes.errors, QStringList{"La ditta: 0001 è stata rimossa dal gruppo corrente"});
  // Removal writes NULL, not an empty text, so the company is again like one that never had a
  // group.
  EXPECT_TRUE(Value("SELECT GRUPPO FROM DITTE WHERE COD = '0001'").isNull());
  w.COMPANIES->BPRINT->click();
  EXPECT_EQ(boxes.questions.last(), "Stampa l'elenco ditte appartenenti al gruppo dell'utente corrente?");
  EXPECT_EQ(printed, "Elenco ditte\rUtente :001 MARIO|1");

  // While the row is changed the page's buttons rest.
  ASSERT_TRUE(w.DoVar());
  EXPECT_FALSE(w.COMPANIES->BAGGIUNGI->isEnabled());
  // Escape gives up the change, so that the window can move to another operator.
  Press(&w, Qt::Key_Escape);

  // An operator without a group has nothing to add to.
  GoTo(w, "002");
  boxes.errors.clear();
  // The list of picks is used up by now, so a call to Pick would fail on takeFirst: the empty
  // group has to be noticed before a company is asked for.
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
  // Group B does own 0002. The zero comes from the limit on the user who is looking, not from a
  // lack of companies.
  EXPECT_EQ(w.COMPANIES->Count(), 0);
  GoTo(w, "001");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
  EXPECT_EQ(w.COMPANIES->SelectedCode(), "0003");
  // Without a group every operator's companies show.
  OperatorGroup.clear();
  // The window is still the one opened under group A, so the user's group must be looked at again
  // when the row changes, not just once at opening.
  GoTo(w, "003");
  EXPECT_EQ(w.COMPANIES->Count(), 1);
  EXPECT_EQ(w.COMPANIES->SelectedCode(), "0002");
}

TEST_F(OperatorsWindowTest, AFailedMembershipWriteIsReportedAsSuch) {
  Exec("INSERT INTO GRUPPI (COD, DES) VALUES ('A', 'STUDIO A')");
  Exec("INSERT INTO \"USER\" (COD, USERNAME, GRUPPO) VALUES ('001', 'MARIO', 'A')");
  Exec("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES ('0001', 'UNO', NULL), ('0003', 'TRE', 'A')");
  // Every update of DITTE aborts while reading still works, so adding and removing both get as far
  // as the write and fail there.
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
  // Exactly one message: the database's reason must appear without a report of success beside it.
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

// What an operator leaves marked or locked when his station is killed: a
// journal entry of company 0001, that company's row in the office's archive
// and the company taken alone.
class HeldByOperator {
 public:
  // DITTE must already hold company 0001, because an UPDATE that finds no row also succeeds; the
  // tests call State right after this to be sure the marks are there. The checks are EXPECT and
  // not ASSERT because an ASSERT returns from its function, which a constructor does not allow.
  HeldByOperator(TMAdoConnection& global, const QString& company, const QString& op)
      : global_(global), op_(op) {
    EXPECT_TRUE(db_.Open(company)) << db_.LastError().toStdString();
    EXPECT_TRUE(db_.Execute("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, STATMODE, STATOP) VALUES "
                            "(7, '2011-04-12', 'SPESE', 1, ?)",
                            {op}))
        << db_.LastError().toStdString();
    EXPECT_TRUE(global.Execute("UPDATE DITTE SET STATMODE = 2, STATOP = ? WHERE COD = '0001'", {op}));
    // The lock of a company alone is a pair of files: the company's names the operator and the
    // operator's names the company.
    EXPECT_TRUE(WriteIniString(CompanyLockFile("0001"), "CONNECT", "CODUSER", op));
    EXPECT_TRUE(WriteIniString(UserLockFile(op), "CONNECT", "CODDITTA", "0001"));
  }
  // "held" while all of it stands, "free" once all of it is released.
  QString State() {
    // Mode and operator are read as one text. For operator 002 the journal entry gives "1 002"
    // while held and "0 ..." once released, since a release puts three dots in the operator's
    // place.
    const QString entry = db_.SelectValue("SELECT STATMODE || ' ' || STATOP FROM GIOCON WHERE IDDOC = 7").toString();
    const QString row = global_.SelectValue("SELECT STATMODE || ' ' || STATOP FROM DITTE WHERE COD = '0001'").toString();
    const bool files = QFile::exists(CompanyLockFile("0001")) && QFile::exists(UserLockFile(op_));
    if (entry == "1 " + op_ && row == "2 " + op_ && files) return "held";
    // The value of files cannot be used here: it is also false when just one of the two has gone,
    // and free requires both to be gone.
    if (entry == "0 ..." && row == "0 ..." && !QFile::exists(CompanyLockFile("0001")) &&
        !QFile::exists(UserLockFile(op_)))
      return "free";
    // A partial release gives back the raw values, so a failed comparison shows which mark was
    // left behind.
    return entry + "/" + row + "/" + (files ? "files" : "some files");
  }
  // The text the window must show, in its order: the office's archive, the company's entry, then
  // the exclusive use. The lines are parted by \r, and the date stored as 2011-04-12 is shown as
  // 12/04/2011.
  static QString List(const QString& op) {
    return "L'utente " + op +
           " tiene bloccati:\rArchivio generale: DITTE 0001 - ROSSI SRL\r"
           "Ditta 0001: Registrazione contabile del 12/04/2011 - SPESE\rDitta 0001: uso esclusivo";
  }

 private:
  TMAdoConnection db_;
  // Only a reference: the caller's connection must outlive this object.
  TMAdoConnection& global_;
  QString op_;
};

// An operator holding marks is deleted only once they are released, after
// the question naming them; never while he is connected.
TEST_F(OperatorsWindowTest, AnOperatorHoldingMarksIsNotDeletedSilently) {
  const QString company = inst_.AddCompany("0001", "ROSSI SRL");
  ASSERT_FALSE(company.isEmpty());
  Exec("INSERT INTO \"USER\" (COD, USERNAME) VALUES ('002', 'LUCA')");
  HeldByOperator held(Global(), company, "002");
  ASSERT_EQ(held.State(), "held");
  const QString list = HeldByOperator::List("002");
  // The order of the cases matters, since operator 002 and his marks are shared by all three. The
  // first two must leave everything in place; only the last deletes him, so it has to stay last.
  struct Case {
    const char* name;
    bool connected;
    QList<bool> answers;
    QStringList errors;
    QStringList questions;
    bool deleted;
  } cases[] = {
      {"connected", true, {}, {list + "\rÈ connesso: non è possibile cancellarlo"}, {}, false},
      {"not released", false, {false}, {}, {list + "\rLiberarli e cancellare l'utente?"}, false},
      {"released", false, {true, true}, {}, {list + "\rLiberarli e cancellare l'utente?", "Conferma cancellazione ?"},
       true},
  };
  TWinUSER w(&Global());
  ASSERT_TRUE(Open(w));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GoTo(w, "002");
    // Holding this file open is what makes the operator count as connected. It is declared inside
    // the loop, so it is closed before the next case begins.
    HeldFile logIn;
    if (c.connected) ASSERT_TRUE(logIn.Open(SessionLockFile("002")));
    boxes.errors.clear();
    boxes.questions.clear();
    boxes.answers = c.answers;
    EXPECT_EQ(w.DoDel(), c.deleted);
    EXPECT_EQ(boxes.errors, c.errors);
    EXPECT_EQ(boxes.questions, c.questions);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"USER\" WHERE COD = '002'").toInt(), c.deleted ? 0 : 1);
    EXPECT_EQ(held.State(), c.deleted ? "free" : "held");
  }
}

// A deleted operator's marks and locks are released by the office from the
// operators window, naming them first; refused while he is connected.
TEST_F(OperatorsWindowTest, ADeletedOperatorsMarksAreReleasedByTheOffice) {
  const QString company = inst_.AddCompany("0001", "ROSSI SRL");
  ASSERT_FALSE(company.isEmpty());
  HeldByOperator held(Global(), company, "009");
  // No USER row is inserted for 009, so the marks have to be found from the code typed here alone.
  InstallInputBox([](const QString&, const QString&, const QString&) { return QStringLiteral("009"); });
  // The input box is shared by the whole process; the destructor takes the scripted one out even
  // when an ASSERT leaves the test early.
  struct Restore {
    ~Restore() { InstallInputBox({}); }
  } restore;
  TWinUSER w(&Global());
  ASSERT_TRUE(Open(w));
  GoTo(w, "SYS");
  {
    // The end of this block closes the file and with it the connection of 009, so the clicks that
    // follow are no longer refused.
    HeldFile logIn;
    ASSERT_TRUE(logIn.Open(SessionLockFile("009")));
    w.BSBLOCCA->click();
    EXPECT_EQ(boxes.errors, QStringList{"L'utente 009 è connesso: non è possibile liberare i suoi blocchi"});
    EXPECT_EQ(held.State(), "held");
  }
  boxes.errors.clear();
  // A no at the question must leave all four marks standing; the yes further down releases them.
  boxes.answers = {false};
  w.BSBLOCCA->click();
  EXPECT_EQ(boxes.questions, QStringList{HeldByOperator::List("009") + "\rLiberarli?"});
  EXPECT_EQ(held.State(), "held");
  boxes.answers = {true};
  w.BSBLOCCA->click();
  EXPECT_EQ(boxes.informations, QStringList{"Blocchi dell'utente 009 liberati"});
  EXPECT_EQ(held.State(), "free");
  boxes.informations.clear();
  w.BSBLOCCA->click();
  EXPECT_EQ(boxes.informations, QStringList{"Nessun blocco dell'utente 009"});
  // Both texts are still here although boxes.informations was cleared between the clicks, because
  // an information is also noted among the errors.
  EXPECT_EQ(Errors(), "Blocchi dell'utente 009 liberati|Nessun blocco dell'utente 009");
}

// The passwords stay plain text for the log-in: the list and the print of
// the operators (USER.LST) must never show them.
TEST(OperatorListTest, TheOperatorsListNeverShowsThePasswords) {
  QFile list(test::SourceTreePath(QStringLiteral("config/toolkit/USER.LST")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // Capitals make the search find a column name however the file writes it.
  const QString text = QString::fromLatin1(list.readAll()).toUpper();
  // This guards the two checks below, which an empty file would also pass.
  EXPECT_TRUE(text.contains("USERNAME"));
  EXPECT_FALSE(text.contains("PASSWORD"));
  EXPECT_FALSE(text.contains("CONFPASS"));
}

}  // namespace
}  // namespace crv::testing
