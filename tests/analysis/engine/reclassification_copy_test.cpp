// The copy of the reclassification codes from another company of the
// office: which rows qualify, what each option writes, and that a failure
// leaves every code as it was.
#include <gtest/gtest.h>

#include "analysis/engine/reclassification_copy.h"
#include "analysis_fixture.h"

namespace crv::test {
namespace {

// Copies codes between the SOTTOC tables of two companies and compares the whole destination as
// text before and after. Row fills either table, Run starts the copy, and Snapshot turns the
// outcome into strings. Two connections reach the origin: origin_ stays open for inserting rows,
// while scan_ is handed to the copy, which must leave it closed. The last two tests move no rows
// and check only the refusal messages and the mode letters. The column order in this constant
// fixes both the bind values in Row and the cells in Snapshot.
const char* const kCodeColumns = "CLASSE, CODFISC, RICAFISCIND, PERCIND, RICAPLURI, RICACOMODO, RICACAPITALE, RICADARE, RICAAVERE";

class ReclassificationCopyTest : public AnalysisTest {
 protected:
  // The base SetUp has to run first, since the installation that receives the second company comes
  // from the base fixture.
  void SetUp() override {
    AnalysisTest::SetUp();
    originPath_ = Installation().AddCompany("0002", "ORIGINE SNC", 2011, 1);
    ASSERT_FALSE(originPath_.isEmpty());
    ASSERT_TRUE(origin_.Open(originPath_));
  }
  void TearDown() override { origin_.Close(); }

  // A sub-account with every code, in either company.
  static void Row(TMAdoConnection& db, const QString& cod, const QString& des, const QStringList& codes,
                  double percind) {
    // PERCIND is fourth among the code columns but arrives as its own argument, so codes must hold
    // eight entries and percind is bound after codes[2]. MASTRO, CONTO and SOTTOCONTO are cut by
    // position, which needs a code shaped like 30-01-02.
    Exec(db, QString("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, %1) VALUES "
                     "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(kCodeColumns),
         {cod, cod.left(2), cod.mid(3, 2), cod.right(2), des, codes[0], codes[1], codes[2], percind, codes[3],
          codes[4], codes[5], codes[6], codes[7]});
  }
  // Every row of SOTTOC with its codes, as one text per row.
  QStringList Snapshot(TMAdoConnection& db) {
    QList<QVariantList> rows;
    // ORDER BY fixes each row's place, so a test can patch expected[0] or expected[1]. NEWOP and
    // VAROP come last and stay empty in these tests, hence the bars that end each expected row.
    EXPECT_TRUE(db.Select(QString("SELECT COD, DES, %1, NEWOP, VAROP FROM SOTTOC ORDER BY COD").arg(kCodeColumns), {},
                          &rows));
    QStringList out;
    for (const QVariantList& r : rows) {
      QStringList cells;
      for (const QVariant& v : r) cells << v.toString();
      out << cells.join('|');
    }
    return out;
  }
  // Starts from a permitted pair, origin kind 1 into current kind 0, and leaves the option flags
  // at their defaults for the test to change.
  ReclassificationCopy Copy() const {
    ReclassificationCopy c;
    c.originCode = "0002";
    c.originKind = 1;
    c.currentCode = "0001";
    c.currentKind = 0;
    return c;
  }
  Outcome Run(const ReclassificationCopy& copy, ReclassificationCopyResult* result) {
    return CopyReclassificationCodes(Db(), scan_, originPath_, copy, {}, result);
  }

  QString originPath_;
  TMAdoConnection origin_, scan_;
};

TEST_F(ReclassificationCopyTest, QualifyingRowsTakeTheCheckedKindsAndNothingElseChanges) {
  // CLASSE, CODFISC, RICAFISCIND, RICAPLURI, RICACOMODO, RICACAPITALE, RICADARE, RICAAVERE
  const QStringList origin = {"0300", "K230", "K246", "", "COM-01", "CAP-01", "4.B.6", "4.B.6"};
  // The rows cover four situations: 30-01-01 matches in code and description, 30-01-02 in code
  // only, 30-01-03 exists only in the origin and 30-01-04 only in the destination.
  Row(origin_, "30-01-01", "Acquisti merci", origin, 12.5);
  Row(origin_, "30-01-02", "Materie prime", origin, 0);
  Row(origin_, "30-01-03", "Solo nell'origine", origin, 0);
  const QStringList before = {"0000", "", "", "", "", "", "", ""};
  Row(Db(), "30-01-01", "ACQUISTI MERCI", before, 0);  // the same description, case apart
  Row(Db(), "30-01-02", "Materie di consumo", before, 0);
  Row(Db(), "30-01-04", "Solo qui", before, 0);
  const QStringList untouched = Snapshot(Db());

  ReclassificationCopyResult result;
  ASSERT_TRUE(Run(Copy(), &result).Ok());
  EXPECT_TRUE(result.changed);
  QStringList expected = untouched;
  // The default kinds: fiscal, multi-year, dormant-company, capital; not CLASSE nor the EU codes.
  expected[0] = "30-01-01|ACQUISTI MERCI|0000|K230|K246|12.5||COM-01|CAP-01||||";
  // Comparing the whole table also proves that 30-01-02 and 30-01-04 kept their values and that no
  // row was added for 30-01-03.
  EXPECT_EQ(Snapshot(Db()).join("\n").toStdString(), expected.join("\n").toStdString());
  EXPECT_FALSE(scan_.Connected()) << "the origin is closed after the copy";

  // Without the description test the code alone qualifies a row; all kinds now.
  ReclassificationCopy all = Copy();
  all.sameDescription = false;
  all.economic = all.eu = true;
  ASSERT_TRUE(Run(all, &result).Ok());
  // The placeholder is PERCIND, the only copied value in which the two origin rows differ.
  const QString copied = "|0300|K230|K246|%1||COM-01|CAP-01|4.B.6|4.B.6||";
  expected[0] = "30-01-01|ACQUISTI MERCI" + copied.arg("12.5");
  expected[1] = "30-01-02|Materie di consumo" + copied.arg("0");
  EXPECT_EQ(Snapshot(Db()).join("\n").toStdString(), expected.join("\n").toStdString());

  // A second run finds nothing to change.
  ASSERT_TRUE(Run(all, &result).Ok());
  // The result object still held true from the run before, so the copy must reset the flag, not
  // just leave it alone.
  EXPECT_FALSE(result.changed);
}

TEST_F(ReclassificationCopyTest, OnlyUnclassifiedDestinationsTakeTheOriginsCodes) {
  Row(origin_, "30-01-01", "Acquisti", {"0300", "K230", "K246", "", "COM-01", "", "4.B.6", "4.B.6"}, 40);
  // CODFISC set, RICAFISCIND empty; RICADARE set, RICAAVERE empty.
  Row(Db(), "30-01-01", "Acquisti", {"0000", "K240", "", "", "", "CAP-02", "4.B.7", ""}, 0);
  // The option works code by code, not row by row: a row with some codes set still takes the ones
  // it lacks.
  ReclassificationCopy copy = Copy();
  copy.onlyUnclassified = true;
  copy.economic = copy.eu = true;
  ReclassificationCopyResult result;
  ASSERT_TRUE(Run(copy, &result).Ok());
  EXPECT_TRUE(result.changed);
  // K240, CAP-02 and 4.B.7 stay because they were set, and CLASSE 0000 counts as set too. The
  // empty RICAFISCIND takes K246 and brings its PERCIND of 40 along, replacing the 0. RICACOMODO
  // and RICAAVERE were empty and are filled.
  EXPECT_EQ(Snapshot(Db()).value(0).toStdString(), "30-01-01|Acquisti|0000|K240|K246|40||COM-01|CAP-02|4.B.7|4.B.6||");
}

TEST_F(ReclassificationCopyTest, AFailureLeavesEveryCodeAsItWas) {
  const QStringList origin = {"0300", "K230", "", "", "COM-01", "", "", ""};
  Row(origin_, "30-01-01", "A", origin, 0);
  Row(origin_, "30-01-02", "B", origin, 0);
  Row(Db(), "30-01-01", "A", {"0000", "", "", "", "", "", "", ""}, 0);
  Row(Db(), "30-01-02", "B", {"0000", "", "", "", "", "", "", ""}, 0);
  // The trigger refuses only the second row, so an update of the first can already have succeeded
  // when the copy fails. That is what makes the rollback visible.
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON SOTTOC WHEN OLD.COD = '30-01-02' BEGIN SELECT RAISE(ABORT, 'no'); END");
  const QStringList before = Snapshot(Db());
  ReclassificationCopyResult result;
  EXPECT_FALSE(Run(Copy(), &result).Ok());
  EXPECT_EQ(Snapshot(Db()).join("\n").toStdString(), before.join("\n").toStdString());
  // A transaction left open would hold the changes in doubt and get in the way of later work on
  // this connection.
  EXPECT_FALSE(Db().InTransaction());
  EXPECT_FALSE(scan_.Connected());
}

TEST_F(ReclassificationCopyTest, AnOriginWithoutTheReclassificationColumnsIsRefused) {
  const QString old = Installation().Root() + "/VECCHIA.MDB";
  {
    // The inner block ends this connection's life before the copy opens the same file.
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(old, true));
    // The table exists and even has CODFISC, but lacks the other code columns, so finding SOTTOC
    // alone is not enough to accept the origin.
    Exec(db, "CREATE TABLE SOTTOC (COD TEXT PRIMARY KEY, DES TEXT, CODFISC TEXT)");
  }
  ReclassificationCopyResult result;
  const Outcome r = CopyReclassificationCodes(Db(), scan_, old, Copy(), {}, &result);
  EXPECT_EQ(r.Message(), "Archivi ditta origine non aggiornati");
  EXPECT_FALSE(scan_.Connected());
}

TEST_F(ReclassificationCopyTest, RefusalsBeforeTheQuestion) {
  // Kinds 0 and 1 act as businesses, 2 and 3 as professionals, and 4 as neither. Copies within a
  // group are allowed, even between different kinds, and an empty refusal means the copy may go
  // on. The two rows with origin kind 4 show that its message does not depend on the current kind.
  struct Case {
    const char* origin;
    int originKind, currentKind;
    bool installed;
    QString refusal;
  } cases[] = {
      {"", 0, 0, true, "Indicare la ditta origine"},
      {"0002", 0, 2, true,
       QString::fromUtf8("Non è possibile copiare la riclassificazione da una ditta di tipo impresa ad una di tipo "
                         "professionisti")},
      {"0002", 3, 1, true,
       QString::fromUtf8("Non è possibile copiare la riclassificazione da una ditta di tipo professionisti ad una di "
                         "tipo impresa")},
      {"0002", 4, 0, true, QString::fromUtf8("La ditta origine non è né un'impresa, né un professionista")},
      {"0002", 4, 2, true, QString::fromUtf8("La ditta origine non è né un'impresa, né un professionista")},
      {"0001", 0, 0, true, QString::fromUtf8("Non è possibile importare dalla stessa ditta")},
      {"0007", 0, 1, false, "Ditta 0007 non installata"},
      {"0002", 1, 0, true, ""},
      {"0002", 0, 1, true, ""},
      {"0002", 2, 3, true, ""},
  };
  for (const Case& c : cases) {
    ReclassificationCopy copy = Copy();
    // The current code stays 0001 from Copy, which is what makes the row with origin 0001 the same
    // company.
    copy.originCode = c.origin;
    copy.originKind = c.originKind;
    copy.currentKind = c.currentKind;
    EXPECT_EQ(CopyRefusal(copy, c.installed), c.refusal) << c.origin << " " << c.originKind << "->" << c.currentKind;
  }
}

TEST_F(ReclassificationCopyTest, TheModeTicksItsOwnKindOnly) {
  ReclassificationCopy copy;
  // An empty mode ticks the same four kinds that the first copy test relies on as defaults.
  ApplyCopyMode("", &copy);
  EXPECT_TRUE(copy.fiscal && copy.multiYear && copy.dormant && copy.capital && !copy.economic && !copy.eu);
  // The same object is used again on purpose: the four flags ticked by the empty mode must be
  // cleared, not just the EU one added.
  ApplyCopyMode("U", &copy);
  EXPECT_TRUE(copy.eu && !copy.fiscal && !copy.multiYear && !copy.dormant && !copy.capital && !copy.economic);
  // A letter that matches no kind clears everything, including the EU flag left by the call
  // before, and does not fall back to the defaults.
  ApplyCopyMode("X", &copy);
  EXPECT_FALSE(copy.eu || copy.fiscal || copy.multiYear || copy.dormant || copy.capital || copy.economic);
}

}  // namespace
}  // namespace crv::test
