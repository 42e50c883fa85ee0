// Document digests: equal exactly when the documents' rows are, whatever
// reads them and in whatever order the rows lie.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

#include "data/ado_connection.h"
#include "data/document_digests.h"

namespace crv {
namespace {

// T1 travels with every document, T2 with VAT documents only; A and B
// have no affinity, so a value keeps the type it was written with.
const QStringList kSchema = {
    "CREATE TABLE T1 (IDDOC INTEGER, IDRIG INTEGER, A, B, PRIMARY KEY (IDDOC, IDRIG))",
    "CREATE TABLE T2 (IDDOC INTEGER, IDRIG INTEGER, A, B, PRIMARY KEY (IDDOC, IDRIG))",
};
// The last member marks a table that counts for VAT documents only. Both tables list the same
// columns, so a row moved from T1 to T2 differs by its table alone.
const QList<DocumentTable> kTables = {{"T1", {"IDDOC", "IDRIG", "A", "B"}, false},
                                      {"T2", {"IDDOC", "IDRIG", "A", "B"}, true}};

// Documents 1 and 2 are VAT documents, 3 a journal entry.
const QStringList kRows = {
    "INSERT INTO T1 VALUES (1, 1, 2, 'x'), (1, 2, NULL, x'00'), (2, 1, 9007199254740992.0, 'y'), (3, 1, 1, 'z')",
    "INSERT INTO T2 VALUES (1, 1, 0.5, '')",
};

// The two lists run in parallel: documents 1 and 2 carry the VAT flag 1, document 3 carries 0.
DigestedDocuments Documents() { return {{1, 2, 3}, {1, 1, 0}}; }

// Builds database files from lists of statements and reads their digests back through a separate
// connection, so that what is compared is what the files hold.
class DocumentDigestsTest : public ::testing::Test {
 protected:
  // Opening with true creates the file. Failures are reported with EXPECT because ASSERT cannot be
  // used in a function that returns a value; the path is returned in either case.
  QString Written(const QString& name, const QStringList& statements) {
    const QString path = dir_.filePath(name);
    TMAdoConnection db;
    EXPECT_TRUE(db.Open(path, true)) << db.LastError().toStdString();
    for (const QString& sql : statements) EXPECT_TRUE(db.Execute(sql)) << sql.toStdString() << db.LastError().toStdString();
    return path;
  }
  std::vector<quint64> Digests(const QString& path, const DigestedDocuments& documents) {
    TMAdoConnection db;
    EXPECT_TRUE(db.Open(path));
    // One slot per document, sized beforehand and starting from zero; slot i belongs to ids[i].
    std::vector<quint64> digests(documents.ids.size(), 0);
    QString error;
    // The range of documents includes its last index, hence size - 1: three documents are read as
    // 0 to 2.
    EXPECT_TRUE(AddDocumentDigests(db, "main", kTables, documents, 0, qsizetype(documents.ids.size()) - 1,
                                   &digests, &error))
        << error.toStdString();
    return digests;
  }

  QTemporaryDir dir_;
};

TEST_F(DocumentDigestsTest, OnlyTheDocumentsWhoseRowsDifferGetAnotherDigest) {
  struct Case {
    const char* title;
    QStringList change;
    // The documents whose digest must change; an empty set means that the change must go
    // unnoticed.
    std::set<qint64> differing;
  };
  // 9007199254740992 is 2 to the 53rd, beyond which a double no longer holds every integer.
  // 9007199254740993 would round back to it, so a digest that turned integers into reals would
  // miss that change. The swap in document 2 keeps the same values in the same row, so the column
  // of a value must count too.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"an integer written as the same real", {"UPDATE T1 SET A = 2.0 WHERE IDDOC = 1 AND IDRIG = 1"}, {}},
      {"a number written as text", {"UPDATE T1 SET A = '2' WHERE IDDOC = 1 AND IDRIG = 1"}, {1}},
      {"a real's last bit", {"UPDATE T2 SET A = 0.5000000000000001 WHERE IDDOC = 1"}, {1}},
      {"a large real written as the same integer", {"UPDATE T1 SET A = 9007199254740992 WHERE IDDOC = 2"}, {}},
      {"a large real written as the next integer", {"UPDATE T1 SET A = 9007199254740993 WHERE IDDOC = 2"}, {2}},
      {"a text's case", {"UPDATE T1 SET B = 'X' WHERE IDDOC = 1 AND IDRIG = 1"}, {1}},
      {"a text written as the same bytes in a blob", {"UPDATE T1 SET B = CAST('x' AS BLOB) WHERE IDDOC = 1 AND IDRIG = 1"},
       {1}},
      {"a null written as an empty text", {"UPDATE T1 SET A = '' WHERE IDDOC = 1 AND IDRIG = 2"}, {1}},
      {"an empty text written as null", {"UPDATE T2 SET B = NULL WHERE IDDOC = 1"}, {1}},
      {"two columns' values swapped", {"UPDATE T1 SET A = B, B = A WHERE IDDOC = 2"}, {2}},
      {"a row moved to another document", {"UPDATE T1 SET IDDOC = 2, IDRIG = 2 WHERE IDDOC = 1 AND IDRIG = 2"}, {1, 2}},
      {"a row moved to another table", {"INSERT INTO T2 SELECT * FROM T1 WHERE IDDOC = 2", "DELETE FROM T1 WHERE IDDOC = 2"},
       {2}},
      {"a row deleted", {"DELETE FROM T2 WHERE IDDOC = 1"}, {1}},
      {"a row added to the journal entry", {"INSERT INTO T1 VALUES (3, 2, 1, 'z')"}, {3}},
      {"a row of a VAT-only table beside the journal entry", {"INSERT INTO T2 VALUES (3, 1, 1, 'z')"}, {}},
      {"the rows written again in the opposite order",
       {"CREATE TABLE S AS SELECT * FROM T1", "DELETE FROM T1",
        "INSERT INTO T1 SELECT * FROM S ORDER BY IDDOC DESC, IDRIG DESC"},
       {}},
  };
  // Taken once from the unchanged rows; every case is compared with it.
  const std::vector<quint64> before = Digests(Written("before.db", kSchema + kRows), Documents());
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a file of its own, built from the start, so that the changes do not add up
    // from one case to the next.
    const QString path = Written(QString("after%1.db").arg(++n), kSchema + kRows + c.change);
    const std::vector<quint64> after = Digests(path, Documents());
    std::set<qint64> differing;
    for (size_t i = 0; i < after.size(); ++i)
      if (after[i] != before[i]) differing.insert(Documents().ids[i]);
    EXPECT_EQ(differing, c.differing) << c.title;
  }
}

// Read in shares by connections of their own, or by one statement per
// table: the same digests.
TEST_F(DocumentDigestsTest, ReadersInParallelFindTheSameDigestsAsOne) {
  // Each of the 20000 documents has two rows in T1; those not divisible by 3 also have one in T2.
  const QString path = Written("many.db", kSchema + QStringList{
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO T1 SELECT i, r, i * r, 'riga ' || r FROM n, (SELECT 1 AS r UNION ALL SELECT 2)",
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO T2 SELECT i, 1, i / 2.0, NULL FROM n WHERE i % 3 > 0"});
  DigestedDocuments documents;
  for (qint64 id = 1; id <= 20000; ++id) {
    documents.ids.push_back(id);
    // Every fifth document is not a VAT one. Document 5 does have a row in T2, which must then be
    // left out, while document 3 is a VAT document with none there.
    documents.vat.push_back(id % 5 ? 1 : 0);
  }
  const std::vector<quint64> one = Digests(path, documents);
  std::vector<quint64> shared(documents.ids.size(), 0);
  QString error;
  ASSERT_TRUE(AddDocumentDigestsInParallel(path, kTables, documents, 4, &shared, &error)) << error.toStdString();
  EXPECT_EQ(shared, one);
  // A set drops repeated values, so equal sizes mean that all digests differ. Without this check,
  // two readings that both left only zeros would pass the comparison above.
  EXPECT_EQ(std::set<quint64>(one.begin(), one.end()).size(), one.size());  // no two documents alike
}

}  // namespace
}  // namespace crv
