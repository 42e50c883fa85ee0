// A purchase save or deletion that fails at any table leaves the database
// as it was and the window with the operator's document.
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::PurchaseWindow;
using testing::Press;

// Makes one table at a time refuse writes through SQLite triggers, then drives the purchase window
// by keys into a save, a change or a deletion. Text snapshots of these tables taken before and
// after must be equal, and the window must keep its state and what was typed. Once the triggers
// are dropped, the new entry must save as it stands. The last test stops a save without triggers,
// through a parameter account left empty.
const char* const kTables[] = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "PROGSEZ", "FLAGVALUE"};

class PurchaseFailures : public PurchaseWindow {
 protected:
  // Every row of the tables a document touches, as text.
  QString Snapshot() {
    // Ordering by ROWID makes two snapshots comparable as plain strings.
    QString all;
    for (const char* table : kTables) {
      QList<QVariantList> rows;
      // EXPECT rather than ASSERT, since ASSERT needs a function returning void.
      EXPECT_TRUE(Db().Select(QStringLiteral("SELECT * FROM %1 ORDER BY ROWID").arg(table), {}, &rows));
      all += QString(table) + ":";
      for (const QVariantList& row : rows) {
        for (const QVariant& v : row) all += v.toString() + ";";
        all += "\n";
      }
    }
    return all;
  }
  // Makes every write of the operations (INSERT, UPDATE, DELETE) on the
  // table fail.
  void Refuse(const QString& table, const QStringList& operations) {
    // RAISE(ABORT) undoes the failing statement but leaves the transaction open, so the rollback
    // is left to the code under test. SQLite triggers fire per row: an operation that touches no
    // row is not refused.
    for (const QString& op : operations)
      Exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
               .arg(table, op));
  }
  // Takes the same list as Refuse: a trigger name is made of table and operation, and dropping one
  // that does not exist is an error.
  void Allow(const QString& table, const QStringList& operations) {
    for (const QString& op : operations) Exec(QStringLiteral("DROP TRIGGER refuse_%1_%2").arg(table, op));
  }
  // A saved invoice, once changed and given up so that its lock columns
  // hold what every later release leaves.
  void SaveAndRelease(TWinDOCACQ& w) {
    EnterInvoice(w);
    testing::SaveDocument(w);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(w.CancelVar());
  }
};

TEST_F(PurchaseFailures, ANewDocumentFailingAtAnyTableLeavesEveryTableAndKeepsTheEntry) {
  for (const char* table : kTables) {
    SCOPED_TRACE(table);
    // Taken anew for each table, so whatever the previous round's save and deletion left counts as
    // the starting point.
    const QString before = Snapshot();
    TWinDOCACQ w;
    ASSERT_TRUE(testing::OpenWindow(w));
    EnterInvoice(w);
    // Set only after the entry is typed, so that the refusal meets the save and not the typing.
    Refuse(table, {"INSERT", "UPDATE"});
    boxes.errors.clear();
    testing::SaveDocument(w);
    EXPECT_EQ(w.Config->StatusForm(), sfNEW);
    EXPECT_FALSE(Errors().isEmpty());
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(w.NRDOC->Value(), "123");
    EXPECT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1220));
    EXPECT_EQ(w.RIGIVA_MEM.RecordCount(), 1);
    EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
    // The failed save must not leave a document key in the window, which would belong to no stored
    // row.
    EXPECT_EQ(w.IDDOC->Value().trimmed(), "");
    // Once the table takes writes again, the same entry is saved.
    Allow(table, {"INSERT", "UPDATE"});
    testing::SaveDocument(w);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    // Clears the way for the next table, which enters the same invoice number again.
    Press(&w, Qt::Key_Delete);
    ASSERT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  }
}

TEST_F(PurchaseFailures, AChangeFailingAtAnyTableLeavesTheSavedDocumentAndKeepsTheEntry) {
  struct Case {
    const char* table;
    QStringList operations;
  };
  // DELETE and INSERT on the same table are separate cases: refused together, the first one
  // reached would hide the other.
  const Case cases[] = {{"MOVIVA", {"UPDATE"}},         {"RIGIVA", {"DELETE"}},          {"RIGIVA", {"INSERT"}},
                        {"GIOCON", {"INSERT", "UPDATE"}}, {"MOVCON", {"DELETE"}},          {"MOVCON", {"INSERT"}},
                        {"SALDI", {"UPDATE"}},           {"PROGSEZ", {"UPDATE"}},         {"FLAGVALUE", {"UPDATE"}}};
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  SaveAndRelease(w);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.operations.join(",").toStdString());
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
    // Taken once the change is open, so that any lock marks written by opening it are not mistaken
    // for traces of the save.
    const QString before = Snapshot();
    Refuse(c.table, c.operations);
    testing::Retype(w.NRDOC, "124");
    testing::Retype(w.NRPROT, "7");
    // Moves the focus off the retyped protocol, so its value is taken before the save.
    testing::FocusOn(w.TOTFATT);
    boxes.errors.clear();
    testing::SaveDocument(w);
    EXPECT_EQ(w.Config->StatusForm(), sfVAR);
    EXPECT_FALSE(Errors().isEmpty());
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(w.NRDOC->Value(), "124");
    EXPECT_EQ(w.RIGIVA_MEM.RecordCount(), 1);
    EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
    // The refusal is lifted before giving up the change, because releasing the document writes its
    // lock columns. The next case then starts again from the saved invoice 123.
    Allow(c.table, c.operations);
    ASSERT_TRUE(w.CancelVar());
  }
}

TEST_F(PurchaseFailures, ADeletionFailingAtAnyTableLeavesTheDocument) {
  struct Case {
    const char* table;
    QStringList operations;
  };
  const Case cases[] = {{"GIOCON", {"DELETE"}}, {"RIGIVA", {"DELETE"}}, {"MOVCON", {"DELETE"}},
                        {"SALDI", {"UPDATE"}},  {"MOVIVA", {"DELETE"}}, {"FLAGVALUE", {"UPDATE"}}};
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  SaveAndRelease(w);
  // One saved document serves all the cases, since each refused deletion has to leave it whole for
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.operations.join(",").toStdString());
    const QString before = Snapshot();
    Refuse(c.table, c.operations);
    boxes.errors.clear();
    Press(&w, Qt::Key_Delete);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
    EXPECT_TRUE(Errors().contains("Cancellazione interrotta")) << Errors().toStdString();
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(w.NRDOC->Value(), "123");
    Allow(c.table, c.operations);
  }
}

TEST_F(PurchaseFailures, AMissingParameterAccountStopsTheSaveNamingItUntilItIsFilled) {
  // A car bought with 20 % of its cost deductible: the rest goes to the
  // non-deductible costs' account, which the parameters leave empty.
  Exec("UPDATE CAUIVA SET DETCOSTI = 20 WHERE COD = 'FA'");
  // The account itself exists from the start; what is missing is its mention in the parameters.
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('60-01-02', 'COSTI INDEDUCIBILI', 0, '')");
  const QString before = Snapshot();
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_TRUE(Errors().startsWith("Conto costi indeducibili non indicato nei parametri contabili")) << Errors().toStdString();
  // The missing account must be the reason given, without a further complaint about an entry that
  // does not balance because of it.
  EXPECT_FALSE(Errors().contains("non quadra"));
  EXPECT_EQ(Snapshot(), before);
  // Filled in the parameters meanwhile, the same document is saved whole.
  Exec("UPDATE PARACON SET COSTIIND = '60-01-02'");
  // The update alone changes the table; loading the parameters again brings the account to the
  // open window's next save.
  ASSERT_TRUE(LoadParacon("01").Ok());
  boxes.errors.clear();
  testing::SaveDocument(w);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // Of the 1000 taxable in an invoice of 1220, 20 % (200) is deductible and the remaining 800 goes
  // to this account.
  EXPECT_EQ(Db().SelectValue("SELECT DARE FROM MOVCON WHERE KEYCONTO = '60-01-02'").toDouble(), 800);
}

}  // namespace
}  // namespace crv
