/*
 * Exercises the log-in dialog from typed codes to the run values it leaves behind. Field tests use
 * the fixture's Shown and Fill, where leaving a field with Tab sets off its check, and then press
 * the confirm button directly. Tests of the whole log-in call Execute and feed the dialog from a
 * timer. Results are read from the dialog, the collected message boxes, the lock files and the
 * global database; locks and run values outlive a dialog, so tests that log in more than once
 * clear them in between.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/folders.h"
#include "data/company_lock.h"
#include "data/named_lock.h"
#include "data/operator_sessions.h"
#include "platform/held_file.h"
#include "platform/station_id.h"
#include "locks_station_process.h"
#include "login_fixture.h"

namespace crv::testing {
namespace {

using LoginDialogTest = LoginFixture;

TEST_F(LoginDialogTest, AnOperatorCodeBringsNameAndLastCompany) {
  ASSERT_TRUE(Global("UPDATE \"USER\" SET USERNAME = 'Amministratore', CODAZ = '0001' WHERE COD = 'SYS'"));
  TWinSelUser2009& d = Shown();
  // Typed in lower case on purpose: the field turns it into capitals before the operator is looked
  // up.
  Fill(d.COD, "sys");
  EXPECT_EQ(d.COD->Value(), "SYS");
  EXPECT_EQ(d.USERNAME->Value(), "Amministratore");
  EXPECT_EQ(d.CODDITTA->Value(), "0001");
  EXPECT_EQ(d.DITTA_DES->Value(), "ROSSI SRL");
  // The remembered company is accepted as if it had been typed, without the operator visiting the
  // field.
  EXPECT_EQ(d.AcceptedCompany(), "0001");
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(LoginDialogTest, UnknownCodesAreEmptied) {
  TWinSelUser2009& d = Shown();
  Fill(d.COD, "ZZZ");
  EXPECT_EQ(boxes.errors, QStringList{"Codice utente inesistente ..."});
  // Emptying the field keeps a code that failed its check from being used at confirmation.
  EXPECT_TRUE(d.COD->Value().isEmpty());
  boxes.errors.clear();
  Fill(d.COD, "SYS");
  Fill(d.PASSWORD, "TULPE");
  Fill(d.CODDITTA, "9999");
  EXPECT_EQ(boxes.errors, QStringList{"Codice ditta inesistente ..."});
  EXPECT_TRUE(d.CODDITTA->Value().isEmpty());
  EXPECT_TRUE(d.AcceptedCompany().isEmpty());
}

TEST_F(LoginDialogTest, AGroupLimitsTheCompaniesButSysSeesThemAll) {
  // The group is stored with blanks around it; the dialog must trim ' G1 ' to match the company's
  // 'G1'.
  ASSERT_TRUE(Global("INSERT INTO \"USER\" (COD, USERNAME, PASSWORD, GRUPPO, STATMODE, FLAGTRASF) "
                     "VALUES ('ABC', 'Rossi', 'X', ' G1 ', 0, 1)"));
  ASSERT_TRUE(Global("INSERT INTO DITTE (COD, DES, GRUPPO, STATMODE, FLAGTRASF) VALUES "
                     "('0002', 'DEL GRUPPO', 'G1', 0, 1)"));
  TWinSelUser2009& d = Shown();
  Fill(d.COD, "ABC");
  EXPECT_EQ(d.Group(), "G1");
  // A company outside his group is refused with the reason, one unknown as
  // unknown; no list opens over the box: the next code is typed in its place.
  Fill(d.CODDITTA, "0001");
  Fill(d.CODDITTA, "9999");
  EXPECT_EQ(boxes.errors, (QStringList{"Accesso alla ditta non consentito all'operatore corrente",
                                       "Codice ditta inesistente ..."}));
  EXPECT_EQ(listGroups, QStringList());
  // Fill ends with Tab, so focus still being here shows that the refusal held the operator in the
  // field.
  EXPECT_EQ(QApplication::focusWidget(), d.CODDITTA);
  EXPECT_TRUE(d.AcceptedCompany().isEmpty());
  boxes.errors.clear();
  Fill(d.CODDITTA, "0002");
  EXPECT_EQ(d.DITTA_DES->Value(), "DEL GRUPPO");
  // SYS after ABC: no group left over.
  Fill(d.COD, "SYS");
  // A group left from ABC would wrongly refuse company 0001 below, which does not belong to G1.
  EXPECT_TRUE(d.Group().isEmpty());
  Fill(d.CODDITTA, "0001");
  EXPECT_EQ(d.DITTA_DES->Value(), "ROSSI SRL");
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(LoginDialogTest, EmptyingTheCompanyOpensTheListWithTheGroup) {
  ASSERT_TRUE(Global("UPDATE \"USER\" SET CODAZ = '0001' WHERE COD = 'SYS'"));
  TWinSelUser2009& d = Shown();
  Fill(d.COD, "SYS");
  listChoice = "0001";
  FocusOn(d.CODDITTA);
  d.CODDITTA->selectAll();
  Press(d.CODDITTA, Qt::Key_Delete);
  Press(d.CODDITTA, Qt::Key_Tab);
  // One opening so far, with an empty group because SYS is not limited to one.
  EXPECT_EQ(listGroups, QStringList{""});
  EXPECT_EQ(d.CODDITTA->Value(), "0001");
  EXPECT_EQ(d.DITTA_DES->Value(), "ROSSI SRL");
  // F3 in the company code opens it too.
  FocusOn(d.CODDITTA);
  Press(d.CODDITTA, Qt::Key_F3);
  EXPECT_EQ(listGroups.size(), 2);
}

TEST_F(LoginDialogTest, ConfirmChecksPasswordThenCodes) {
  TWinSelUser2009& d = Shown();
  Fill(d.COD, "SYS");
  Fill(d.PASSWORD, "tulpa");
  d.BOKClick();
  EXPECT_EQ(boxes.errors, QStringList{"Password errata ..."});
  EXPECT_NE(d.ModalResult(), mrOk);
  // Ready to be typed again.
  EXPECT_EQ(d.focusWidget(), d.PASSWORD);
  // The rejected text is selected, so typing replaces it without deleting first.
  EXPECT_EQ(d.PASSWORD->selectedText(), "TULPA");
  boxes.errors.clear();
  // The right password but no company: nothing happens, nothing is said.
  Fill(d.PASSWORD, "tulpe");
  d.BOKClick();
  EXPECT_TRUE(boxes.errors.isEmpty());
  EXPECT_NE(d.ModalResult(), mrOk);
  // The operator's lock file must appear only with a completed log-in; a correct password alone
  // registers nothing.
  EXPECT_FALSE(QFile::exists(UserLockFile("SYS")));
  Fill(d.CODDITTA, "0001");
  d.BOKClick();
  EXPECT_EQ(d.ModalResult(), mrOk);
  EXPECT_TRUE(UserLockHasCompany(UserLockFile("SYS"), "0001"));
  // One byte for each procedure, all dots, is the station's state right after a log-in.
  EXPECT_EQ(StationAccessBytes(), QByteArray(ProcedureCount, '.'));
}

TEST_F(LoginDialogTest, ReturnAfterTabFromTheCompanyEntersAndTheFieldsKeepTheirOwnReturn) {
  {
    TWinSelUser2009& d = Shown();
    Fill(d.COD, "SYS");
    Fill(d.PASSWORD, "TULPE");
    FocusOn(d.CODDITTA);
    d.CODDITTA->selectAll();
    Type(d.CODDITTA, "0001");
    Press(d.CODDITTA, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // Were focus still in the company field, the Return below would test that field's own key
    // handling instead of the way on from the next control.
    ASSERT_NE(focused, d.CODDITTA);
    Press(focused, Qt::Key_Return);
    Settle();
    EXPECT_EQ(boxes.errors, QStringList());
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_TRUE(UserLockHasCompany(UserLockFile("SYS"), "0001"));
    // Without this the first log-in's lock file would still be there, and the check at the end
    // that none exists would fail.
    DisconnectUser("SYS");
  }
  // Return in the operator code moves on to the password and enters nothing.
  TWinSelUser2009& d = Shown();
  FocusOn(d.COD);
  Type(d.COD, "SYS");
  Press(d.COD, Qt::Key_Return);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), d.PASSWORD);
  EXPECT_NE(d.ModalResult(), mrOk);
  EXPECT_FALSE(QFile::exists(UserLockFile("SYS")));
}

// A company held alone by another operator's live session asks whether to
// go on; one whose session has ended is released, and said so.
TEST_F(LoginDialogTest, ACompanyHeldByAnotherOperatorAsksToForce) {
  const QString held = "Azienda 0001 in uso esclusivo dall'operatore ABC";
  const QString question = "Se nessun utente è connesso alla ditta scelta forza l'accesso?";
  const QString released = "Uso esclusivo dell'azienda 0001 lasciato da ABC su pc-abc, non più connesso: liberato";
  // Each case gives whether the holder's process still runs, the answer to the question, and then
  // what must follow: logged in or not, lock file left or not, boxes and questions.
  struct Case {
    bool holderLives;
    bool answer;
    bool loggedIn;
    bool lockLeft;
    QStringList boxes;
    QStringList questions;
  } cases[] = {
      {false, false, true, false, {released}, {}},
      {true, false, false, true, {held}, {question}},
      {true, true, true, true, {held}, {question}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.holderLives << c.answer);
    TWinSelUser2009& d = Shown();
    // ABC's log-in at another station, holding the company alone.
    test::StationProcess abc("0000FFFF", {"pc-abc"});
    // The other process needs the same folders, or its locks would land where this dialog does not
    // look.
    ASSERT_EQ(abc.Send("folders " + ProgramFolder + " " + DataRoot), "ok");
    ASSERT_EQ(abc.Send("connect ABC 0002"), "true");
    // ABC is connected on 0002 but locks 0001, so the conflict comes from the exclusive lock and
    // not from the company he works in.
    ASSERT_EQ(abc.Send("lockco ABC 0001"), "true");
    // Killing the process leaves its lock file behind with no live session, which is the case the
    // dialog may release without asking.
    if (!c.holderLives) abc.Kill();
    boxes.errors.clear();
    boxes.questions.clear();
    boxes.answers = {c.answer};
    Fill(d.COD, "SYS");
    Fill(d.PASSWORD, "TULPE");
    Fill(d.CODDITTA, "0001");
    d.BOKClick();
    EXPECT_EQ(boxes.errors, c.boxes);
    EXPECT_EQ(boxes.questions, c.questions);
    EXPECT_EQ(d.ModalResult() == mrOk, c.loggedIn);
    // Forcing lets SYS in but leaves the holder's lock file in place; only the lock of an ended
    // session is removed.
    EXPECT_EQ(QFile::exists(CompanyLockFile("0001")), c.lockLeft);
    // A refused log-in leaves nothing registered.
    EXPECT_EQ(QFile::exists(UserLockFile("SYS")), c.loggedIn);
    EXPECT_EQ(IsOperatorConnected("SYS"), c.loggedIn);
    // The holder has to end before its lock file is removed, so that the next case begins with the
    // company free and SYS not connected.
    abc.Kill();
    DisconnectUser("SYS");
    QFile::remove(CompanyLockFile("0001"));
    dialog.reset();
  }
}

TEST_F(LoginDialogTest, TheWholeLogInSetsTheRunValuesAndStampsTheOperator) {
  dialog = std::make_unique<TWinSelUser2009>(inst.Root(), QStringList());
  TWinSelUser2009* d = dialog.get();
  // Execute does not return until the dialog closes, so the typing is queued first and runs inside
  // the dialog's own event loop.
  QTimer::singleShot(0, d, [this, d] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    Fill(d->COD, "sys");
    Fill(d->PASSWORD, "tulpe");
    FocusOn(d->CODDITTA);
    Type(d->CODDITTA, "0001");
    Press(d->CODDITTA, Qt::Key_Return);
  });
  // The stamp has whole seconds. A log-in at 10:00:05.700 is stored as 10:00:05, which would seem
  // earlier than the start; taking a second off gives 10:00:04.700 and the comparison holds.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  ASSERT_TRUE(d->Execute()) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(OperatorCode, "SYS");
  EXPECT_EQ(OperatorName, "SYS");
  EXPECT_EQ(OperatorPassword, "TULPE");
  EXPECT_EQ(CurrentCompanyCode, "0001");
  EXPECT_FALSE(QvaStart.started);
  EXPECT_EQ(OperatorConfigFolder, QDir(ProgramFolder).filePath("config/userSYS"));
  EXPECT_TRUE(QFileInfo(OperatorConfigFolder).isDir());
  // The company entered is written back to the operator's row, from which the next log-in proposes
  // it.
  EXPECT_EQ(GlobalValue("SELECT CODAZ FROM \"USER\" WHERE COD = 'SYS'").toString(), "0001");
  const QDateTime stamped = QDateTime::fromString(
      GlobalValue("SELECT ULTDATCON FROM \"USER\" WHERE COD = 'SYS'").toString(), "yyyy-MM-dd HH:mm:ss");
  EXPECT_GE(stamped, before);
  EXPECT_TRUE(IsOperatorConnected("SYS"));
}

TEST_F(LoginDialogTest, CancellingEndsTheLogIn) {
  dialog = std::make_unique<TWinSelUser2009>(inst.Root(), QStringList());
  TWinSelUser2009* d = dialog.get();
  // Queued before Execute for the same reason as the typing above: nothing after that call runs
  // until the dialog has closed.
  QTimer::singleShot(0, d, [d] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    d->BCANCELClick();
  });
  EXPECT_FALSE(d->Execute());
  EXPECT_TRUE(OperatorCode.isEmpty());
}

TEST_F(LoginDialogTest, TheLogInDoesNotStartWithoutGlobalDatabaseOrDuringAnUpdate) {
  {
    TWinSelUser2009 d(inst.Root(), {});
    HeldFile updating;
    // Holding this named lock plays another station that is busy updating the programs.
    ASSERT_TRUE(updating.Open(NamedLockFile("EXECLIVE", true)));
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(boxes.errors,
              QStringList{"E' in corso l'aggiornamento delle procedure da un altro posto di lavoro"});
  }
  boxes.errors.clear();
  // Removed only after the first dialog is gone; the second must stop at the missing file, with no
  // other message.
  ASSERT_TRUE(QFile::remove(inst.GlobalDatabase()));
  TWinSelUser2009 d(inst.Root(), {});
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(boxes.errors, QStringList{"Non esiste il file [QV-Global.mdb]"});
}

TEST_F(LoginDialogTest, AQvaStartTakesOperatorAndCompanyFromTheCommandLine) {
  ASSERT_TRUE(Global("UPDATE \"USER\" SET DES = 'Amministratore' WHERE COD = 'SYS'"));
  // The arguments after the company are ignored, and the password comes from the operator's row.
  // An unknown operator still starts, with his code kept but name and password empty.
  struct Case {
    QStringList arguments;
    QString name, password;
  } cases[] = {
      {{"QVA", "SYS", "0001", "ignorato", "altro"}, "Amministratore", "TULPE"},
      {{"QVA", "ZZZ", "0001"}, "", ""},
  };
  for (const Case& c : cases) {
    // Clears what the SYS case set; otherwise the empty name and password expected for ZZZ could
    // not be told from leftovers.
    ResetRunValues();
    TWinSelUser2009 d(inst.Root(), c.arguments);
    ASSERT_TRUE(d.Execute());
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(QvaStart.started);
    EXPECT_EQ(OperatorCode, c.arguments[1]);
    EXPECT_EQ(OperatorName, c.name);
    EXPECT_EQ(OperatorPassword, c.password);
    EXPECT_EQ(CurrentCompanyCode, "0001");
    // No operator connection is registered, but the run stands for him
    // while it lives: what it marks and locks stands, and his log-in
    // elsewhere is not refused.
    EXPECT_FALSE(QFile::exists(UserLockFile(c.arguments[1])));
    EXPECT_TRUE(IsOperatorConnected(c.arguments[1]));
    HeldFile logIn;
    EXPECT_TRUE(logIn.Open(SessionLockFile(c.arguments[1])));
    // The probe is removed before the last check, so that check concerns only the run's own
    // session.
    logIn.CloseAndRemove();
    DisconnectUser(c.arguments[1]);
    EXPECT_FALSE(IsOperatorConnected(c.arguments[1]));
  }
}

}  // namespace
}  // namespace crv::testing
