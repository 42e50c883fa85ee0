// The typed binds of Prepared (Add, Run) store what Execute stores, and a
// statement left by a failed Run serves the next one. Texts are bound from
// buffers the statement keeps per parameter: texts of every length, bound
// again and again to the same parameters by either path, arrive whole.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include "data/ado_connection.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

class PreparedTypedBindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("binds.sqlite"), true)) << db.LastError().toStdString();
    ASSERT_TRUE(db.Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, N INTEGER, R DOUBLE, S TEXT, U TEXT)"));
  }
  // typeof and the value of every column of row id, as text.
  QString StoredRow(qint64 id) {
    Prepared read(db, "SELECT typeof(N), N, typeof(R), R, typeof(S), S, typeof(U), hex(U) FROM T WHERE ID = ?");
    EXPECT_TRUE(read.Query({id})) << read.Error().toStdString();
    if (!read.Row()) return "missing";
    QStringList parts;
    for (int c = 0; c < read.ColumnCount(); ++c) parts << read.Value(c).toString();
    return parts.join('|');
  }
  QTemporaryDir dir;
  TMAdoConnection db;
};

TEST_F(PreparedTypedBindsTest, AddStoresWhatExecuteStores) {
  struct Case {
    qint64 n;
    double r;
    QString s, u;
  } cases[] = {
      {0, 0.0, "", QString()},  // an empty or null text stays an empty text
      {-1, -0.1, "01-01-01", "àèìòù €"},
      {Q_INT64_C(9007199254740993), 1234567.8901, QString(200, 'x'), QString(150, QChar(0x20AC))},
      {42, 1e-300, "a\0b", "\xF0\x9F\x98\x80"},
  };
  const QString insert = "INSERT INTO T (ID, N, R, S, U) VALUES (?, ?, ?, ?, ?)";
  qint64 id = 0;
  for (const Case& c : cases) {
    {
      Prepared byList(db, insert);
      ASSERT_TRUE(byList.Execute({++id, c.n, c.r, c.s, c.u})) << byList.Error().toStdString();
    }
    Prepared typed(db, insert);
    typed.Add(++id).Add(c.n).Add(c.r).Add(c.s).Add(c.u);
    ASSERT_TRUE(typed.Run()) << typed.Error().toStdString();
    EXPECT_EQ(typed.Changes(), 1);
    EXPECT_EQ(StoredRow(id), StoredRow(id - 1)) << c.s.toStdString();
  }
}

TEST_F(PreparedTypedBindsTest, TooFewOrTooManyValuesFailAndTheNextRunStillWorks) {
  Prepared insert(db, "INSERT INTO T (ID, N) VALUES (?, ?)");
  insert.Add(qint64(1));
  EXPECT_FALSE(insert.Run());
  EXPECT_EQ(insert.Error(), "Parametri: 2 attesi, 1 forniti");
  insert.Add(qint64(1)).Add(qint64(2)).Add(qint64(3));
  EXPECT_FALSE(insert.Run());
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM T").toInt(), 0);
  // A constraint failure while stepping, then the same statement again.
  insert.Add(qint64(7)).Add(qint64(70));
  ASSERT_TRUE(insert.Run()) << insert.Error().toStdString();
  insert.Add(qint64(7)).Add(qint64(71));
  EXPECT_FALSE(insert.Run());
  EXPECT_FALSE(insert.Error().isEmpty());
  insert.Add(qint64(8)).Add(qint64(80));
  EXPECT_TRUE(insert.Run()) << insert.Error().toStdString();
  EXPECT_EQ(db.SelectValue("SELECT group_concat(N) FROM (SELECT N FROM T ORDER BY ID)").toString(), "70,80");
}

TEST_F(PreparedTypedBindsTest, TextsOfEveryLengthBoundAgainArriveWhole) {
  QStringList texts;
  for (int n = 0; n <= 40; ++n) texts << QString(n, QChar('a' + n % 26));
  texts << QString(1000, 'z') << QString(3, QChar(0x00E8)) << QString(40, QChar(0x20AC)) << "" << "fine";
  const QString insert = "INSERT INTO T (ID, S, U) VALUES (?, ?, ?)";
  for (int k = 0; k < texts.size(); ++k) {
    // The second text the reverse of the list: each bind replaces a text
    // of another length.
    const QString& s = texts[k];
    const QString& u = texts[texts.size() - 1 - k];
    Prepared write(db, insert);
    if (k % 2 == 0) {
      ASSERT_TRUE(write.Execute({k, s, u})) << write.Error().toStdString();
    } else {
      write.Add(qint64(k)).Add(s).Add(u);
      ASSERT_TRUE(write.Run()) << write.Error().toStdString();
    }
  }
  for (int k = 0; k < texts.size(); ++k) {
    Prepared read(db, "SELECT S, U FROM T WHERE ID = ?");
    ASSERT_TRUE(read.Query({k}));
    ASSERT_TRUE(read.Row());
    EXPECT_EQ(read.Text(0), texts[k]) << k;
    EXPECT_EQ(read.Text(1), texts[texts.size() - 1 - k]) << k;
  }
  // A bound text that a walk compares on every step.
  Prepared walk(db, "SELECT S FROM T WHERE S > ? ORDER BY S");
  ASSERT_TRUE(walk.Query({QString(20, 'u')}));
  QStringList after;
  for (; walk.Row(); walk.Next()) after << walk.Text(0);
  QStringList expected;
  for (const QString& t : texts)
    if (t > QString(20, 'u')) expected << t;
  std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
  EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace crv
