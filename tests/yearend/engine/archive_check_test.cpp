// The archive check on random balanced books with VAT documents: an intact
// company gives nothing, rows broken on purpose are found exactly, the
// repair removes only what can go and the balances follow the journal.
#include "yearend/engine/archive_check.h"

#include "data/mem_dataset.h"
#include "support/qt_print.h"
#include "year_end_fixture.h"

namespace crv::test {
namespace {

// Breaks a balanced set of books with plain SQL, runs the check and compares the full list of
// anomalies, then repairs and looks at rows, balances and marks. SetUp makes a consistent company,
// so whatever a test finds comes from its own damage. Check fills list_ and returns it as text;
// RepairArchives works from that same list_, so Check has to run before it, and marks the removed
// rows in OKFATTO. The damage bypasses the engine and so leaves SALDI as it was.
class ArchiveCheckTest : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    PostBook(60);
    DefineAnomalyList(list_);
    // Every fifth entry is the journal side of a purchase with two VAT lines.
    Exec("UPDATE GIOCON SET OKIVA = CASE WHEN IDDOC % 5 = 0 THEN -1 ELSE 0 END");
    // One document per entry with OKIVA -1, under the same IDDOC, which is what ties the two
    // together. The total of 122 is the two lines of 50 plus 11 inserted next.
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, DATREG, NRPROT, CODANA, TOTFATT) "
         "SELECT IDDOC, '1', '00001', 'A', DATREG, IDDOC, 'F-0001', 122 FROM GIOCON WHERE OKIVA = -1");
    Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, TIPOREG, ANNO, MESE, DATREG, CODIVA, IMP, IVA) SELECT IDDOC, n, '1', "
         "'2011', substr(DATREG, 6, 2), DATREG, '20', 50, 11 FROM MOVIVA, (SELECT 1 AS n UNION SELECT 2)");
  }

  // Runs the check and renders each listed row as table, ids, text and an X in brackets when it
  // can be repaired, in list order. It also holds the repairable flag of the result to the rows:
  // true exactly when at least one carries an X.
  QStringList Check(bool* interrupted = nullptr, const ArchiveCheckProgress& progress = {}) {
    ArchiveCheckResult result;
    const Outcome r = CheckArchives(Company(), list_, progress, &result);
    EXPECT_TRUE(r) << r.Message().toStdString();
    if (interrupted) *interrupted = result.interrupted;
    QStringList found;
    bool repairable = false;
    for (list_.First(); !list_.Eof(); list_.Next()) {
      found << list_.FieldByName("TABLENAME")->AsString() + " " + list_.FieldByName("IDDOC")->AsString() + "/" +
                   list_.FieldByName("IDRIG")->AsString() + " " + list_.FieldByName("BUG")->AsString() + " [" +
                   list_.FieldByName("OKAUTOCOR")->AsString() + "]";
      repairable = repairable || list_.FieldByName("OKAUTOCOR")->AsString() == "X";
    }
    EXPECT_EQ(result.repairable, repairable);
    return found;
  }
  qint64 Id(const QString& where) { return Value("SELECT min(IDDOC) FROM GIOCON WHERE " + where).toLongLong(); }
  // Must give the same format as Check, since the two are compared as strings.
  QString Line(const char* table, qint64 iddoc, int idrig, const char* bug, bool x) {
    return QString("%1 %2/%3 %4 [%5]").arg(table).arg(iddoc).arg(idrig).arg(bug).arg(x ? "X" : "");
  }

  // Columns come from DefineAnomalyList in SetUp, rows from the latest Check.
  TMemDataSet list_;
};

TEST_F(ArchiveCheckTest, AnIntactCompanyGivesNothing) { EXPECT_EQ(Check(), QStringList()); }

TEST_F(ArchiveCheckTest, BrokenRowsAreFoundExactlyAndTheRepairKeepsTheBalances) {
  // A header gone (its lines stay on the balances), a VAT document gone
  // (its lines stay, its journal side misses it), a bare header, a VAT
  // document without journal side.
  const qint64 orphanLines = Id("coalesce(OKIVA, 0) = 0 AND IDDOC > 3");
  const qint64 lostDocument = Id("OKIVA = -1");
  Exec("DELETE FROM GIOCON WHERE IDDOC = ?", {orphanLines});
  Exec("DELETE FROM MOVIVA WHERE IDDOC = ?", {lostDocument});
  Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKIVA) VALUES (9001, '2011-03-01', 'SENZA RIGHI', 0)");
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, DATREG, NRPROT) VALUES (9002, '2', '00001', 'A', "
       "'2011-04-01', 7)");
  const int lines = Count("MOVCON", "IDDOC = ?", {orphanLines});
  ASSERT_GE(lines, 2);

  QStringList expected;
  // The order is part of the comparison: journal lines, headers, VAT documents, VAT lines, by id
  // within each table.
  for (int i = 1; i <= lines; ++i) expected << Line("MOVCON", orphanLines, i, "manca la testata nel giornale", true);
  expected << Line("GIOCON", lostDocument, 0, "manca la scrittura iva collegata", false)
           << Line("GIOCON", 9001, 0, "la scrittura non contiene righi", true)
           << Line("MOVIVA", 9002, 0, "manca il collegamento al giornale", false)
           << Line("RIGIVA", lostDocument, 1, "manca la testata nel documento Iva", true)
           << Line("RIGIVA", lostDocument, 2, "manca la testata nel documento Iva", true);
  ASSERT_EQ(Check(), expected);
  list_.Locate("TABLENAME", "MOVIVA");
  EXPECT_TRUE(list_.FieldByName("INFO")->AsString().startsWith("Ven 01/04/2011")) << list_.FieldByName("INFO")->AsString().toStdString();

  const QStringList untouched = Dump({"GIOCON", "MOVCON", "MOVIVA", "RIGIVA", "SALDI"});
  int repaired = 0;
  const Outcome r = RepairArchives(Company(), list_, {}, &repaired);
  ASSERT_TRUE(r) << r.Message().toStdString();
  // The journal lines without header, the bare header 9001 and the two VAT lines; the two rows
  // without an X are not counted.
  EXPECT_EQ(repaired, lines + 3);
  for (list_.First(); !list_.Eof(); list_.Next())
    EXPECT_EQ(list_.FieldByName("OKFATTO")->AsString(), list_.FieldByName("OKAUTOCOR")->AsString())
        << list_.FieldByName("TABLENAME")->AsString().toStdString();
  EXPECT_NE(Dump({"GIOCON", "MOVCON", "MOVIVA", "RIGIVA", "SALDI"}), untouched);
  // The removed lines were still in SALDI, so this fails if the repair deletes them without taking
  // their amounts off the balances.
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  EXPECT_EQ(Check(), QStringList({Line("GIOCON", lostDocument, 0, "manca la scrittura iva collegata", false),
                                  Line("MOVIVA", 9002, 0, "manca il collegamento al giornale", false)}));
}

// VAT lines left without their document still lie in their period, and an
// empty header may stand on the printed journal: a consolidated period or
// the stamped page keeps them; they are listed, not repaired.
TEST_F(ArchiveCheckTest, RowsAConsolidatedPeriodOrAPrintedJournalShowsAreLeftAndListed) {
  const qint64 lostDocument = Id("OKIVA = -1");
  Exec("DELETE FROM MOVIVA WHERE IDDOC = ?", {lostDocument});
  const QString month = Value("SELECT MESE FROM RIGIVA WHERE IDDOC = ? LIMIT 1", {lostDocument}).toString();
  // The month picks the column: MESE 03 sets DEF03 to -1.
  Exec(QString("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF%1) VALUES ('2011', -1)").arg(month));
  Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKIVA, OKBOLL) VALUES (9001, '2011-03-01', 'SENZA RIGHI', 0, -1)");
  Check();
  const QStringList before = Dump({"GIOCON", "RIGIVA"});
  int repaired = 0;
  LeftDocuments left;
  const Outcome r = RepairArchives(Company(), list_, {}, &repaired, &left);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(repaired, 0);
  EXPECT_EQ(Dump({"GIOCON", "RIGIVA"}), before);
  // Both VAT lines belong to one document and give one entry, after the one for header 9001.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].why.kind(), FailureKind::Printed);
  EXPECT_EQ(left[1].why.kind(), FailureKind::Consolidated);
  EXPECT_TRUE(left[1].why.Message().contains("\rI righi iva del documento sono in "))
      << left[1].why.Message().toStdString();
  for (list_.First(); !list_.Eof(); list_.Next()) EXPECT_EQ(list_.FieldByName("OKFATTO")->AsString(), "");
}

TEST_F(ArchiveCheckTest, AnUnbalancedEntryIsListedNotRepairable) {
  const qint64 entry = Id("coalesce(OKIVA, 0) = 0");
  Exec("UPDATE MOVCON SET DARE = DARE + 0.0001 WHERE IDDOC = ? AND IDRIG = 1 AND DARE > 0", {entry});
  Exec("UPDATE MOVCON SET AVERE = AVERE + 0.0001 WHERE IDDOC = ? AND IDRIG = 1 AND AVERE > 0", {entry});
  EXPECT_EQ(Check(), QStringList({Line("GIOCON", entry, 0, "la scrittura non quadra", false)}));
}

TEST_F(ArchiveCheckTest, AFailedRepairKeepsEveryRow) {
  Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (9001, '2011-03-01', 'SENZA RIGHI')");
  const qint64 lostDocument = Id("OKIVA = -1");
  Exec("DELETE FROM MOVIVA WHERE IDDOC = ?", {lostDocument});
  // The bare header, the entry without its VAT document and the two VAT lines.
  ASSERT_EQ(Check().size(), 4);
  // The VAT lines come after the header in the list: their delete fails.
  Exec("CREATE TRIGGER refuse BEFORE DELETE ON RIGIVA BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
  const QStringList before = Dump({"GIOCON", "MOVCON", "RIGIVA", "SALDI"});
  int repaired = 0;
  EXPECT_FALSE(RepairArchives(Company(), list_, {}, &repaired));
  EXPECT_EQ(Dump({"GIOCON", "MOVCON", "RIGIVA", "SALDI"}), before);
  // The header's delete went through before the failure, yet its mark must be empty too, since the
  // row is back.
  for (list_.First(); !list_.Eof(); list_.Next()) EXPECT_EQ(list_.FieldByName("OKFATTO")->AsString(), "");
}

TEST_F(ArchiveCheckTest, AStopInTheSecondStepSkipsTheOthers) {
  Exec("DELETE FROM MOVIVA WHERE IDDOC = ?", {Id("OKIVA = -1")});
  int step = 0, rows = 0;
  ArchiveCheckProgress progress;
  progress.started = [&](int s) { step = s; };
  progress.rows.step = [&] { ++rows; };
  // The stop is true as soon as the second step has started, so the first one runs to its end.
  progress.rows.stop = [&] { return step == 2; };
  bool interrupted = false;
  EXPECT_EQ(Check(&interrupted, progress), QStringList());
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(step, 2);
  // The first step counts each MOVCON row and the second counts one before the stop is obeyed.
  EXPECT_EQ(rows, Count("MOVCON") + 1);
}

}  // namespace
}  // namespace crv::test
