// A real register window on GRUPPI (the operator groups of the global
// database) driven by keys against SQLite.
#include <gtest/gtest.h>
#include <vector>
#include <functional>

#include <QMenu>
#include <QTemporaryDir>

#include "framework/operator_boxes.h"
#include "common/folders.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/busy_wait.h"
#include "data/ado_table.h"
#include "data/nested_transaction.h"
#include "data/row_filter.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "data/user_lock.h"
#include "platform/held_file.h"
#include "framework/window_run_values.h"
#include "framework/window_tabelle.h"
#include "support/company_holder.h"
#include "window_test_window.h"

namespace crv {
namespace {

using testing::Press;
using testing::Type;

// The groups register as every register window is written: its table,
// its controls named like the columns, its focus fields.
class GroupsTestRegister : public TWinTabelle {
 public:
  explicit GroupsTestRegister(TMAdoConnection* connection) {
    Master->SetConnection(connection);
    Master->SetTableName("GRUPPI");
    Master->SetIndexName("PrimaryKey");
    auto* box = new QVBoxLayout(LayoutArea());
    COD = new TMEditStr(LayoutArea(), Config);
    COD->setObjectName("COD");
    COD->SetLenVis(3);
    COD->HelpOnLine = "Codice del gruppo";
    DES = new TMEditStr(LayoutArea(), Config);
    DES->setObjectName("DES");
    DES->SetLenVis(30);
    DES->HelpOnLine = "Descrizione del gruppo";
    box->addWidget(COD);
    box->addWidget(DES);
    box->addStretch(1);
    Config->PrimaryField = COD;
    Config->PrimaryDes = DES;
    Config->FocusNEW = COD;
    Config->FocusVAR = DES;
    resize(700, 420);
  }
  bool Open() {
    PrepareForm();
    show();
    activateWindow();
    const bool active = QTest::qWaitForWindowActive(this);
    DoInitDisplay();
    return active;
  }
  TMEditStr* COD;
  TMEditStr* DES;
};

class WindowTabelle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("global.db");
    ASSERT_TRUE(db.Open(path, true));
    const auto sql = BuildCreateTableSql("GRUPPI", ParseFieldList("HEADER;COD,A,3;DES,A,30"), {"COD"});
    ASSERT_TRUE(sql.has_value());
    ASSERT_TRUE(db.Execute(*sql)) << db.LastError().toStdString();
    ASSERT_TRUE(other.Open(path));
    savedOperator = OperatorCode;
    OperatorCode = "AAA";
  }
  void TearDown() override { OperatorCode = savedOperator; }

  void AddRow(const QString& cod, const QString& des, int flag = 1) {
    ASSERT_TRUE(db.Execute("INSERT INTO GRUPPI (COD, DES, FLAGTRASF, STATMODE, STATOP) "
                           "VALUES (?, ?, ?, 0, '...')",
                           {cod, des, flag}));
  }
  QVariant Column(const QString& cod, const QString& column) {
    return other.SelectValue("SELECT " + column + " FROM GRUPPI WHERE COD = ?", {cod});
  }

  QTemporaryDir dir;
  QString path;
  TMAdoConnection db, other;  // the window's connection and a second workstation's
  QString savedOperator;
  ValueScope<QString> postedKey{LastPostedKey, QString()};  // saves here leave no key behind
  ScriptedBoxes boxes;
};

TEST_F(WindowTabelle, InsertModifyDeleteUnderKeys) {
  boxes.fallbackAnswer = true;
  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  EXPECT_EQ(w.COD->Value(), "");

  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  Type(w.COD, "ADM");
  Press(w.COD, Qt::Key_Tab);
  Type(w.DES, "Amministrazione");
  Press(w.DES, Qt::Key_Tab);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << boxes.errors.join("|").toStdString();
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(Column("ADM", "DES").toString(), "Amministrazione");
  EXPECT_EQ(Column("ADM", "NEWOP").toString(), "AAA");
  EXPECT_EQ(Column("ADM", "VAROP").toString(), "AAA");
  EXPECT_EQ(Column("ADM", "FLAGTRASF").toInt(), 1);
  EXPECT_EQ(Column("ADM", "STATOP").toString(), "...");
  EXPECT_FALSE(Column("ADM", "NEWDATA").isNull());
  EXPECT_EQ(LastPostedKey, "ADM");
  EXPECT_FALSE(db.InTransaction());

  // Modify: the lock is visible from the other connection while editing.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(Column("ADM", "STATMODE").toInt(), 1);
  EXPECT_EQ(Column("ADM", "STATOP").toString(), "AAA");
  w.DES->selectAll();
  Type(w.DES, "Amministratori");
  Press(w.DES, Qt::Key_Tab);
  Press(&w, Qt::Key_F12);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Column("ADM", "DES").toString(), "Amministratori");
  EXPECT_EQ(Column("ADM", "STATMODE").toInt(), 0);
  EXPECT_EQ(Column("ADM", "STATOP").toString(), "...");

  // Delete.
  Press(&w, Qt::Key_Delete);
  EXPECT_TRUE(boxes.questions.contains("Conferma cancellazione ?"));
  EXPECT_FALSE(Column("ADM", "COD").isValid());
  EXPECT_TRUE(w.LastDelDone);
  EXPECT_FALSE(db.InTransaction());
}

// Tab and F12 typed together reach the program before the exit of the
// field Tab leaves has run from its queued call: the save acts on the field
// as that exit leaves it. The keys come through the window, as the
// keyboard's do, or straight to the widgets, as replayed keys do; and the
// window's key preview, which runs the save, is an application filter
// installed after the fields' input watch, as in the program (whose log-in
// has fields before any window).
TEST_F(WindowTabelle, ASaveTypedWithAFieldsExitKeySavesTheFieldAsItsExitLeavesIt) {
  boxes.fallbackAnswer = true;
  AddRow("ADM", "Amministrazione");
  TMEditStr earlier(nullptr, nullptr);
  for (const bool throughWindow : {true, false}) {
    SCOPED_TRACE(throughWindow ? "window" : "widgets");
    GroupsTestRegister w(&db);
    ASSERT_TRUE(w.Open());
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR);
    w.DES->selectAll();
    const QString typed = throughWindow ? "Amministratori" : "Amministrazioni";
    Type(w.DES, typed);
    if (throughWindow) {
      // One batch of the window system's input, nothing run between keys.
      for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_F12}) {
        qt_handleKeyEvent(w.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier);
        qt_handleKeyEvent(w.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier);
      }
    } else {
      QTest::keyClick(w.DES, Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    }
    testing::Settle();
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << boxes.errors.join("|").toStdString();
    EXPECT_EQ(w.DES->Value(), typed);
    EXPECT_EQ(Column("ADM", "DES").toString(), typed) << "the screen and the company agree";
  }
}

TEST_F(WindowTabelle, NavigationUndoAndEscape) {
  boxes.fallbackAnswer = true;
  AddRow("A", "Primo");
  AddRow("B", "Secondo");
  AddRow("C", "Terzo");
  auto* w = new GroupsTestRegister(&db);
  QPointer<GroupsTestRegister> alive(w);
  ASSERT_TRUE(w->Open());
  EXPECT_EQ(w->COD->Value(), "C") << "the last row is shown first";
  Press(w, Qt::Key_PageUp);
  EXPECT_EQ(w->COD->Value(), "B");
  Press(w, Qt::Key_Home);
  EXPECT_EQ(w->COD->Value(), "A");
  EXPECT_FALSE(w->DoPrior());
  EXPECT_EQ(w->COD->Value(), "A");
  Press(w, Qt::Key_PageDown);
  EXPECT_EQ(w->DES->Value(), "Secondo");
  Press(w, Qt::Key_End);
  EXPECT_EQ(w->COD->Value(), "C");

  // Undo inside a change, then Esc cancels the change, a second Esc closes.
  Press(w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w->Config->StatusForm(), sfVAR);
  w->KeyState[keUndo] = true;
  w->DES->selectAll();
  Type(w->DES, "Cambiato");
  EXPECT_TRUE(w->DoUndo());
  EXPECT_EQ(w->DES->Value(), "Terzo");
  Type(w->DES, "X");
  Press(w->DES, Qt::Key_Tab);
  Press(w->COD, Qt::Key_Escape);
  EXPECT_EQ(w->Config->StatusForm(), sfNORMAL);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->DES->Value(), "Terzo");
  EXPECT_EQ(Column("C", "DES").toString(), "Terzo");
  EXPECT_EQ(Column("C", "STATMODE").toInt(), 0);
  Press(w, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

// A document window deletes its record with its own routine, not through
// the table: afterwards it shows a record that still exists (or nothing),
// never the one just deleted.
class SelfDeletingRegister : public GroupsTestRegister {
 public:
  explicit SelfDeletingRegister(TMAdoConnection* connection) : GroupsTestRegister(connection), db_(connection) {
    OwnWriting = true;
  }
  bool DeleteRecord() override { return db_->Execute("DELETE FROM GRUPPI WHERE COD = ?", {COD->Value()}); }

 private:
  TMAdoConnection* db_;
};

TEST_F(WindowTabelle, AWindowThatDeletesItsOwnRecordThenShowsAnExistingOne) {
  boxes.fallbackAnswer = true;
  for (const char* cod : {"A", "B", "C"}) AddRow(cod, QString("Gruppo ") + cod);
  SelfDeletingRegister w(&db);
  ASSERT_TRUE(w.Open());
  Press(&w, Qt::Key_PageUp);
  ASSERT_EQ(w.COD->Value(), "B");
  Press(&w, Qt::Key_Delete);
  EXPECT_TRUE(w.LastDelDone);
  EXPECT_FALSE(Column("B", "COD").isValid());
  EXPECT_NE(w.COD->Value(), "B");
  EXPECT_TRUE(Column(w.COD->Value(), "COD").isValid()) << w.COD->Value().toStdString();
  EXPECT_EQ(w.DES->Value(), "Gruppo " + w.COD->Value());
  // The last ones go too: the window ends empty.
  for (int i = 0; i < 2; ++i) Press(&w, Qt::Key_Delete);
  EXPECT_EQ(other.SelectValue("SELECT count(*) FROM GRUPPI").toInt(), 0);
  EXPECT_EQ(w.COD->Value(), "");
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

// A row another operator holds is refused while his log-in lives; once it
// is gone (his station killed), the next change takes the row over and says
// whose it was.
TEST_F(WindowTabelle, RowLockedByAnotherOperatorIsRefusedWhileHeIsConnected) {
  ValueScope<QString> folder(ProgramFolder, dir.path());
  AddRow("A", "Primo");
  ASSERT_TRUE(other.Execute("UPDATE GRUPPI SET STATMODE = 1, STATOP = 'BBB'"));
  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  {
    HeldFile connected;  // BBB's log-in, at another station
    ASSERT_TRUE(connected.Open(SessionLockFile("BBB")));
    EXPECT_FALSE(w.DoVar());
    EXPECT_FALSE(w.DoDel());
    EXPECT_EQ(boxes.errors, QStringList({"Record bloccato dall' operatore: BBB",
                                         "Record bloccato dall' operatore: BBB"}));
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Column("A", "STATOP").toString(), "BBB");
  }
  boxes.errors.clear();
  EXPECT_TRUE(w.DoVar());
  EXPECT_EQ(boxes.errors, QStringList{"Blocco del record lasciato da BBB, non più connesso: liberato"});
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(Column("A", "STATOP").toString(), "AAA");
  EXPECT_FALSE(db.InTransaction());
}

// The row on screen vanishes under the window (another station deletes it,
// or moves it out of the table's row filter): the change key and the
// delete key refuse, show where the table now stands, and touch no row.
TEST_F(WindowTabelle, ChangeOrDeletionOfARowGoneMeanwhileStartsOnNoOtherRow) {
  struct Case {
    const char* name;
    bool filtered;
    const char* vanish;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"deleted, change key", false, "DELETE FROM GRUPPI WHERE COD = 'B'", Qt::Key_Return,
       Qt::ControlModifier},
      {"deleted, delete key", false, "DELETE FROM GRUPPI WHERE COD = 'B'", Qt::Key_Delete,
       Qt::NoModifier},
      {"out of the filter, change key", true, "UPDATE GRUPPI SET FLAGTRASF = 0 WHERE COD = 'B'",
       Qt::Key_Return, Qt::ControlModifier},
      {"out of the filter, delete key", true, "UPDATE GRUPPI SET FLAGTRASF = 0 WHERE COD = 'B'",
       Qt::Key_Delete, Qt::NoModifier},
  };
  boxes.fallbackAnswer = true;  // a deletion that starts is confirmed
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(db.Execute("DELETE FROM GRUPPI"));
    AddRow("A", "Primo");
    AddRow("B", "Secondo");
    AddRow("C", "Terzo");
    boxes.errors.clear();
    GroupsTestRegister w(&db);
    if (c.filtered) w.Master->SetRowFilter(RowFilter("FLAGTRASF", 1));
    ASSERT_TRUE(w.Open());
    Press(&w, Qt::Key_PageUp);
    ASSERT_EQ(w.COD->Value(), "B");
    ASSERT_TRUE(other.Execute(c.vanish));

    Press(&w, c.key, c.modifiers);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
    EXPECT_EQ(boxes.errors,
              QStringList{"Il record non esiste più: è stato cancellato da un'altra postazione"});
    EXPECT_EQ(w.COD->Value(), "A") << "the neighbour the table stands on is shown";
    EXPECT_EQ(w.DES->Value(), "Primo");
    EXPECT_FALSE(w.LastDelDone);
    for (const char* cod : {"A", "C"}) {
      EXPECT_EQ(Column(cod, "STATMODE").toInt(), 0) << cod;
      EXPECT_EQ(Column(cod, "STATOP").toString(), "...") << cod;
    }
    EXPECT_FALSE(db.InTransaction());
    // The row now shown is the one the next command acts on.
    boxes.errors.clear();
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.Config->StatusForm(), sfVAR);
    EXPECT_EQ(Column("A", "STATMODE").toInt(), 1);
    EXPECT_TRUE(w.CancelVar());
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  }
}

TEST_F(WindowTabelle, OwnLockOfAnEndedSessionIsReleasedAndCanBeRetaken) {
  AddRow("A", "Primo");
  // A session of this operator crashed while modifying the row.
  ASSERT_TRUE(other.Execute("UPDATE GRUPPI SET STATMODE = 1, STATOP = 'AAA'"));
  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  EXPECT_EQ(Column("A", "STATMODE").toInt(), 0);
  EXPECT_EQ(Column("A", "STATOP").toString(), "...");
  // A lock this operator holds is retaken in any case.
  ASSERT_TRUE(other.Execute("UPDATE GRUPPI SET STATMODE = 1, STATOP = 'AAA'"));
  EXPECT_TRUE(w.DoVar());
  EXPECT_TRUE(boxes.errors.isEmpty());
  EXPECT_TRUE(w.CancelVar());
  EXPECT_EQ(Column("A", "STATMODE").toInt(), 0);
}

TEST_F(WindowTabelle, RefusalsOfAnEmptyArchiveAndOfAnOpenTransaction) {
  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  EXPECT_FALSE(w.DoVar());
  EXPECT_EQ(boxes.errors, QStringList{"Archivio vuoto"});
  boxes.errors.clear();
  ASSERT_TRUE(db.BeginNested());
  EXPECT_FALSE(w.DoNew(false));
  EXPECT_EQ(boxes.errors, QStringList{"Errore: transazione database aperta"});
  EXPECT_TRUE(db.RollbackNested());
}

// A new record, a change and a deletion each start only with no transaction
// open; a change and a print only on a record.
TEST_F(WindowTabelle, EachCommandIsRefusedWhileATransactionIsOpen) {
  {
    GroupsTestRegister empty(&db);
    ASSERT_TRUE(empty.Open());
    EXPECT_FALSE(empty.DoPrint());
    EXPECT_EQ(boxes.errors, QStringList{"Archivio vuoto"});
  }
  AddRow("A", "Primo", 3);
  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  const std::vector<std::pair<const char*, std::function<bool()>>> commands = {
      {"new", [&] { return w.DoNew(false); }}, {"change", [&] { return w.DoVar(); }}, {"delete", [&] { return w.DoDel(); }}};
  for (const auto& [name, run] : commands) {
    SCOPED_TRACE(name);
    boxes.errors.clear();
    ASSERT_TRUE(db.BeginNested());
    EXPECT_FALSE(run());
    EXPECT_EQ(boxes.errors, QStringList{"Errore: transazione database aperta"});
    EXPECT_TRUE(db.RollbackNested());
  }
  EXPECT_EQ(Column("A", "DES").toString(), "Primo");
}

TEST_F(WindowTabelle, ChangeStampsFollowWhatChanged) {
  AddRow("A", "Primo", 3);
  GroupsTestRegister w(&db);
  w.DES->IsWebData = true;  // a change of DES alone touches no ordinary field
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.DoVar());
  testing::Settle();  // the field left runs its exit before the next one is entered
  w.DES->selectAll();
  Type(w.DES, "Web");
  Press(w.DES, Qt::Key_Tab);
  ASSERT_TRUE(w.DoConfirm()) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(Column("A", "DES").toString(), "Web");
  EXPECT_EQ(Column("A", "VAROP").toString(), "AAA");
  EXPECT_FALSE(Column("A", "VARDAT").isNull());
  EXPECT_TRUE(Column("A", "VARWEB").isNull());
  EXPECT_EQ(Column("A", "FLAGTRASF").toInt(), 3);

  w.DES->IsWebData = false;
  ASSERT_TRUE(w.DoVar());
  testing::Settle();  // the field left runs its exit before the next one is entered
  w.DES->selectAll();
  Type(w.DES, "Normale");
  Press(w.DES, Qt::Key_Tab);
  ASSERT_TRUE(w.DoConfirm());
  EXPECT_FALSE(Column("A", "VARWEB").isNull());
  EXPECT_EQ(Column("A", "FLAGTRASF").toInt(), 2);
}

TEST_F(WindowTabelle, FailedStampAfterACommittedInsertIsReportedAsSuch) {
  // The audit columns cannot be written: the row itself is saved.
  ASSERT_TRUE(db.Execute("CREATE TRIGGER nostamp BEFORE UPDATE ON GRUPPI "
                         "WHEN NEW.NEWOP IS NOT NULL BEGIN SELECT RAISE(ABORT, 'no stamp'); END"));
  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.DoNew(false));
  testing::Settle();
  Type(w.COD, "NEW");
  Press(w.COD, Qt::Key_Tab);
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_EQ(Column("NEW", "COD").toString(), "NEW");
  EXPECT_TRUE(w.LastNewDone);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  ASSERT_FALSE(boxes.errors.isEmpty());
  EXPECT_FALSE(boxes.errors.contains("Non è possibile memorizzare i dati sul server"));
  EXPECT_TRUE(boxes.errors.last().startsWith("Dati salvati"));
  EXPECT_FALSE(db.InTransaction());
}

// Boxes that note whether the window's connection still held a transaction
// when they were shown.
class TransactionWatchingBoxes : public ScriptedBoxes {
 public:
  explicit TransactionWatchingBoxes(TMAdoConnection& db) : db_(db) {}
  void ErrorBox(const QString& text, int kind) override {
    shownInTransaction << db_.InTransaction();
    ScriptedBoxes::ErrorBox(text, kind);
  }
  bool Confirmation(const QString& text, int answer) override {
    shownInTransaction << db_.InTransaction();
    return ScriptedBoxes::Confirmation(text, answer);
  }
  QList<bool> shownInTransaction;

 private:
  TMAdoConnection& db_;
};

TEST_F(WindowTabelle, SaveFailuresAreShownOnlyAfterTheRollback) {
  AddRow("DUP", "Esistente");
  struct Case {
    const char* code;
    bool badField;    // a control named like no column
    int errorCount;   // the duplicate key shows the engine's text first
    const char* lastError;
    QStringList questions;
  };
  const Case cases[] = {
      {"DUP", false, 2, "Non è possibile memorizzare i dati sul server", {}},
      {"NEW", true, 1, "Errore durante la scrittura dei dati sul server", {"Nome di campo [NOTE] errato"}},
  };
  for (const Case& c : cases) {
    TransactionWatchingBoxes watched(db);
    GroupsTestRegister w(&db);
    if (c.badField) (new TMEditStr(w.LayoutArea(), w.Config))->setObjectName("NOTE");
    ASSERT_TRUE(w.Open());
    ASSERT_TRUE(w.DoNew(false));
    testing::Settle();
    Type(w.COD, c.code);
    Press(w.COD, Qt::Key_Tab);
    watched.questions.clear();  // the bad field is reported when the row is shown, too
    watched.errors.clear();
    watched.shownInTransaction.clear();
    EXPECT_FALSE(w.DoConfirm()) << c.code;
    EXPECT_EQ(w.Config->StatusForm(), sfNEW) << c.code;
    ASSERT_EQ(watched.errors.size(), c.errorCount) << watched.errors.join("|").toStdString();
    EXPECT_EQ(watched.errors.last(), c.lastError) << c.code;
    EXPECT_EQ(watched.questions, c.questions) << c.code;
    EXPECT_FALSE(watched.shownInTransaction.contains(true)) << c.code;
    EXPECT_FALSE(db.InTransaction()) << c.code;
  }
  EXPECT_EQ(Column("DUP", "DES").toString(), "Esistente");
  EXPECT_FALSE(Column("NEW", "COD").isValid());
}

TEST_F(WindowTabelle, InnerLevelRolledBackDuringTheSaveLosesTheWholeSave) {
  GroupsTestRegister w(&db);
  // A handler writes its own row in an inner level and gives it up.
  w.Config->onBeforeWrite = [this](QObject*, bool&) {
    NestedTransaction inner(db);
    ASSERT_TRUE(db.Execute("INSERT INTO GRUPPI (COD, DES) VALUES ('ZZZ', 'parte')"));
    inner.Rollback();
  };
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.DoNew(false));
  testing::Settle();
  Type(w.COD, "DOC");
  Press(w.COD, Qt::Key_Tab);
  EXPECT_FALSE(w.DoConfirm());
  EXPECT_EQ(boxes.errors, QStringList{"Non è possibile chiudere la transazione con il server"});
  EXPECT_FALSE(Column("DOC", "COD").isValid());
  EXPECT_FALSE(Column("ZZZ", "COD").isValid());
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_FALSE(w.LastNewDone);
}

// Another workstation holds the file past the busy timeout: its read lock
// stops the save's commit, its commit in progress stops the window's
// opening. Each waits visibly, then says the company is busy (a save keeps
// the typed record) and works once the other workstation lets go.
TEST_F(WindowTabelle, ABusyCompanyIsWaitedForThenSaidBusyAndTheWindowWorksOnceItIsFree) {
  AddRow("A", "Primo");
  db.SetBusyTimeout(600);
  QStringList waits;
  InstallBusyWaitView([&waits](bool waiting) { waits << (waiting ? "attesa" : "fine"); });
  struct ViewScope {
    ~ViewScope() { InstallBusyWaitView({}); }
  } restore;

  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  ASSERT_TRUE(w.DoNew(false));
  testing::Settle();
  Type(w.COD, "DOC");
  Press(w.COD, Qt::Key_Tab);
  Type(w.DES, "Documento digitato");
  Press(w.DES, Qt::Key_Tab);
  {
    test::CompanyHolder reader;
    ASSERT_TRUE(reader.Hold(CRV_COMPANY_HOLDER_PATH, path, "read"));
    EXPECT_FALSE(w.DoConfirm());
    EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyWrite});
    EXPECT_EQ(waits, QStringList({"attesa", "fine"}));
    EXPECT_EQ(w.Config->StatusForm(), sfNEW);
    EXPECT_EQ(w.COD->Value(), "DOC");
    EXPECT_EQ(w.DES->Value(), "Documento digitato");
    EXPECT_FALSE(db.InTransaction());
    ASSERT_TRUE(reader.Release());
  }
  boxes.errors.clear();
  EXPECT_TRUE(w.DoConfirm()) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(Column("DOC", "DES").toString(), "Documento digitato");
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);

  // A writer holding its commit: a window cannot even read its table.
  boxes.errors.clear();
  waits.clear();
  test::CompanyHolder writer;
  ASSERT_TRUE(writer.Hold(CRV_COMPANY_HOLDER_PATH, path, "write"));
  {
    // A window that cannot read its table closes itself.
    QPointer<GroupsTestRegister> busy = new GroupsTestRegister(&db);
    busy->PrepareForm();
    if (busy) busy->show();
    testing::Settle();
    EXPECT_EQ(boxes.errors.value(0), kCompanyBusyRead) << boxes.errors.join("|").toStdString();
    EXPECT_EQ(waits.value(0), "attesa");
    delete busy.data();
  }
  ASSERT_TRUE(writer.Release());
  boxes.errors.clear();
  GroupsTestRegister freed(&db);
  ASSERT_TRUE(freed.Open());
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  EXPECT_FALSE(freed.COD->Value().isEmpty());
}

// Varia and the deletion on a company another workstation holds (its read
// stops the mark's commit, its commit stops the mark's transaction) say the
// company is busy, as a save does, start nothing and hold no transaction;
// once it is free they work.
TEST_F(WindowTabelle, ChangeOrDeletionOnABusyCompanyIsSaidBusy) {
  AddRow("A", "Primo");
  db.SetBusyTimeout(300);
  GroupsTestRegister w(&db);
  ASSERT_TRUE(w.Open());
  for (const char* mode : {"read", "write"}) {
    SCOPED_TRACE(mode);
    test::CompanyHolder holder;
    ASSERT_TRUE(holder.Hold(CRV_COMPANY_HOLDER_PATH, path, mode));
    boxes.errors.clear();
    EXPECT_FALSE(w.DoVar());
    EXPECT_FALSE(w.DoDel());
    EXPECT_EQ(boxes.errors.join("|").toStdString(), QStringList({kCompanyBusyRead, kCompanyBusyRead}).join("|").toStdString());
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
    EXPECT_FALSE(db.InTransaction());
    ASSERT_TRUE(holder.Release());
  }
  EXPECT_EQ(Column("A", "STATMODE").toInt(), 0);
  boxes.errors.clear();
  ASSERT_TRUE(w.DoVar()) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(Column("A", "STATOP").toString(), "AAA");
}

TEST_F(WindowTabelle, StatusWordsAndConsultations) {
  EXPECT_EQ(TWinTabelle::StatusWord(sfNEW), "Aggiungi");
  EXPECT_EQ(TWinTabelle::StatusWord(sfLINK), "[Ctrl-Invio] Varia");
  EXPECT_EQ(TWinTabelle::StatusWord(sfNORMAL), "Consulta");
  GroupsTestRegister w(&db);
  w.AddLinkedConsultation(15);
  w.AddLinkedConsultation(15);
  ASSERT_EQ(w.AUX3MNU->actions().size(), 1);
  EXPECT_EQ(w.AUX3MNU->actions().first()->text(), "Liquidazione iva");
  EXPECT_EQ(TWinTabelle::ConsultationCode(32), "INFOCESPITI");
}

// The toolbar's "Consulta" offers the linked consultations once a window
// has some, and only then.
TEST_F(WindowTabelle, LinkedConsultationsAreOfferedByTheConsultCommand) {
  GroupsTestRegister w(&db);
  int panelChanges = 0;
  w.OnKeyPanelChanged = [&panelChanges](TBaseform*) { ++panelChanges; };
  EXPECT_FALSE(w.KeyState[keExtra2]);
  EXPECT_FALSE(w.RunWindowCommand(53));
  w.AddLinkedConsultation(1);
  EXPECT_TRUE(w.KeyState[keExtra2]);
  EXPECT_GT(panelChanges, 0) << "the host shows the command";
  EXPECT_TRUE(w.RunWindowCommand(53));
  EXPECT_TRUE(w.AUX3MNU->isVisible());
  w.AUX3MNU->hide();
}

}  // namespace
}  // namespace crv
