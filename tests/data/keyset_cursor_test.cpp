// The keyset cursor under a row filter: every walk, seek, position and count
// sees the rows the filter lets in, in the engine's own order, and nothing
// else, whichever index orders them and whichever statement reads them.
#include "data/keyset_cursor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "data/db_errors.h"

namespace crv {
namespace {

// Gives each test a database file with twelve DITTE rows, a primary key on COD and an index on DES
// that allows repeated names. Expected reads the right order with plain SQL and Cursor builds the
// cursor to be compared with it, both over the same connection.
class KeysetFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("k.sqlite"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE DITTE (COD TEXT(4) COLLATE NOCASE, DES TEXT(20) COLLATE NOCASE,"
                           " GRUPPO TEXT(4) COLLATE NOCASE, CONSTRAINT \"PrimaryKey\" PRIMARY KEY (COD))"));
    ASSERT_TRUE(db.Execute("CREATE INDEX DITTE_DES ON DITTE (DES)"));
    // Groups interleaved in both orders; names repeated across groups, in
    // other case, and missing.
    const char* groups[] = {"A", "B", nullptr, "A", "b", "A", "B", "A", nullptr, "B", "A", "A"};
    const char* names[] = {"ROSSI", "ROSSI", "bianchi", nullptr, "Bianchi", "verdi", "ZETA", "rossi",
                           nullptr, "ALFA", "ZETA", "neri"};
    // 5 shares no factor with 12, so the codes 0001 to 0012 each come up once but out of insertion
    // order: i = 0, 1, 2, 3 give 0001, 0006, 0011, 0004. Code order and rowid order therefore
    // differ.
    for (int i = 0; i < 12; ++i)
      ASSERT_TRUE(db.Execute("INSERT INTO DITTE (COD, DES, GRUPPO) VALUES (?, ?, ?)",
                             {QString("%1").arg((i * 5) % 12 + 1, 4, 10, QChar('0')),
                              names[i] ? QVariant(names[i]) : QVariant(), groups[i] ? QVariant(groups[i]) : QVariant()}));
    ASSERT_TRUE(ReadTableInfo(db, "DITTE", &info));
  }

  // Takes the key columns from the named index and treats every column as stored text. An
  // exception thrown while the cursor is built passes through to the caller.
  std::unique_ptr<KeysetCursor> Cursor(const QString& index, const RowFilter& filter) {
    std::vector<int> key;
    EXPECT_TRUE(ReadIndexColumns(db, info, index, &key));
    return std::make_unique<KeysetCursor>(
        db, info, key, std::vector<StoredKind>(info.columns.size(), StoredKind::Text), filter);
  }
  // The rowid settles the order of equal names, so there is exactly one right sequence. The
  // condition is glued to the table name and must be empty or start with a blank.
  QStringList Expected(const QString& where, const QString& orderBy) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db.Select("SELECT COD FROM DITTE" + where + " ORDER BY " + orderBy + ", rowid", {}, &rows));
    QStringList out;
    for (const QVariantList& r : rows) out << r[0].toString();
    return out;
  }
  // COD is the first column of the table and unique, so it is enough to identify a row.
  static QString Code(const KeysetCursor& c) { return c.Row()[0].toString(); }

  // Declared before db, so the connection is gone before the folder is removed.
  QTemporaryDir dir;
  TMAdoConnection db;
  TableInfo info;
};

TEST_F(KeysetFilterTest, StepsSeeksAndCountsSeeOnlyTheFilteredRows) {
  struct Case {
    const char* name;
    RowFilter filter;
    const char* where;  // the same rows in SQL
  } cases[] = {
      {"no filter", RowFilter(), ""},
      {"group A", RowFilter("GRUPPO", "A"), " WHERE GRUPPO = 'A'"},
      {"group b, either case", RowFilter("GRUPPO", "b"), " WHERE GRUPPO = 'B'"},
      {"no group", RowFilter("GRUPPO", QVariant()), " WHERE GRUPPO IS NULL"},
      {"two columns", RowFilter("GRUPPO", "A").Equal("DES", "ZETA"), " WHERE GRUPPO = 'A' AND DES = 'ZETA'"},
      {"nothing let in", RowFilter("GRUPPO", "Z"), " WHERE GRUPPO = 'Z'"},
  };
  // MANCA is in no row. Some of the other names are written in another case than the stored ones,
  // as NERI for neri, so the seeks have to ignore case.
  const QStringList allNames{"ALFA", "bianchi", "NERI", "rossi", "verdi", "zeta", "MANCA"};
  for (const Case& c : cases) {
    for (const char* index : {"DES", "PrimaryKey"}) {
      SCOPED_TRACE(std::string(c.name) + " on " + index);
      const QString orderBy = QString(index) == "DES" ? "DES" : "COD";
      // For group A on DES this is 0004, 0008, 0001, 0012, 0002, 0003: the row without a name
      // first, then neri, ROSSI and rossi in rowid order, verdi and ZETA.
      const QStringList order = Expected(c.where, orderBy);
      auto cursor = Cursor(index, c.filter);

      // Forwards with the read going on and ended after every row, backwards.
      for (bool endReads : {false, true}) {
        QStringList seen;
        cursor->ToBeforeFirst();
        while (cursor->Next()) {
          seen << Code(*cursor);
          // With the read ended, the next step cannot take the following row of an open statement
          // and has to find its place again from the current row.
          if (endReads) TMAdoConnection::ReleaseHeldReads();
        }
        EXPECT_EQ(seen, order) << (endReads ? "reads ended" : "reads going on");
      }
      QStringList back;
      cursor->ToAfterLast();
      while (cursor->Prior()) back.prepend(Code(*cursor));
      EXPECT_EQ(back, order);

      // Counts, positions and the steps from a position read afresh.
      EXPECT_EQ(cursor->CountAll(), order.size());
      for (int i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(cursor->GotoOffset(i));
        ASSERT_EQ(Code(*cursor), order[i]);
        EXPECT_EQ(cursor->CountBefore(), i);
        // Position i must survive this: Next still lands on row i + 1, or returns false from the
        // last row.
        cursor->Invalidate();
        EXPECT_EQ(cursor->Next(), i + 1 < order.size()) << i;
        if (i + 1 < order.size()) EXPECT_EQ(Code(*cursor), order[i + 1]);
        // Next has moved the cursor, so it is put back on row i before Prior is tried from there.
        ASSERT_TRUE(cursor->GotoOffset(i));
        cursor->Invalidate();
        EXPECT_EQ(cursor->Prior(), i > 0) << i;
        if (i > 0) EXPECT_EQ(Code(*cursor), order[i - 1]);
      }
      // Offsets run from 0 to size - 1. Where the filter lets nothing in, this asks for offset 0
      // and must fail too.
      EXPECT_FALSE(cursor->GotoOffset(order.size()));
      cursor->ToAfterLast();
      // Behind the last row every filtered row lies before the cursor, so the count equals the
      // total.
      EXPECT_EQ(cursor->CountBefore(), order.size());

      // Seeks: a key held only by rows outside the filter is not found.
      if (QString(index) == "DES") {
        for (const QString& name : allNames) {
          SCOPED_TRACE(name.toStdString());
          const QString quoted = "'" + name + "'";
          // Further conditions join the case's own with AND, or open the WHERE clause when the
          // case has none.
          const QString and_ = QString(c.where).isEmpty() ? " WHERE " : QString(c.where) + " AND ";
          const QStringList equal = Expected(and_ + "DES = " + quoted, "DES");
          const QStringList after = Expected(and_ + "DES >= " + quoted, "DES");
          cursor->ToBeforeFirst();
          // Without a filter, rossi is held by 0001, 0006 and 0012 in index order: SeekEqual must
          // land on 0001 and SeekLastEqual on 0012. Under group b only 0006 is left, and both must
          // find it.
          ASSERT_EQ(cursor->SeekEqual({name}), !equal.isEmpty());
          if (!equal.isEmpty()) {
            EXPECT_EQ(Code(*cursor), equal.first());
            // The steps after a seek go on through the filtered rows.
            QStringList rest{Code(*cursor)};
            while (cursor->Next()) rest << Code(*cursor);
            // The walk runs to the end of the whole filtered order, not just to the last row with
            // the sought name.
            EXPECT_EQ(rest, order.mid(order.indexOf(equal.first())));
          }
          ASSERT_EQ(cursor->SeekLastEqual({name}), !equal.isEmpty());
          if (!equal.isEmpty()) EXPECT_EQ(Code(*cursor), equal.last());
          // MANCA fails in both exact seeks, but here it lands on the next name: without a filter
          // that is neri, code 0008.
          ASSERT_EQ(cursor->SeekAfterOrEqual({name}), !after.isEmpty());
          if (!after.isEmpty()) EXPECT_EQ(Code(*cursor), after.first());
        }
        // A NULL key: the rows without a name.
        const QString and_ = QString(c.where).isEmpty() ? " WHERE " : QString(c.where) + " AND ";
        // Two rows have no name, 0004 in group A and 0005 without a group, so under group b the
        // seek for NULL has to fail.
        const QStringList unnamed = Expected(and_ + "DES IS NULL", "DES");
        EXPECT_EQ(cursor->SeekEqual({QVariant()}), !unnamed.isEmpty());
        if (!unnamed.isEmpty()) EXPECT_EQ(Code(*cursor), unnamed.first());
      }

      // By rowid: the rows outside are not reached, nor read again.
      for (int code = 1; code <= 12; ++code) {
        const QString cod = QString("%1").arg(code, 4, 10, QChar('0'));
        const qint64 rowid = db.SelectValue("SELECT rowid FROM DITTE WHERE COD = ?", {cod}).toLongLong();
        EXPECT_EQ(cursor->GotoRowid(rowid), order.contains(cod)) << cod.toStdString();
      }
      if (!order.isEmpty()) {
        // An empty key sets no bound, so the seek succeeds as soon as the filter lets in a single
        // row.
        ASSERT_TRUE(cursor->SeekAfterOrEqual({}));
        const QString first = Code(*cursor);
        EXPECT_TRUE(cursor->RefreshCurrent());
        // Both values are kept to restore the row afterwards, since the later cases run on the
        // same table and count on its groups and names.
        QList<QVariantList> was;
        ASSERT_TRUE(db.Select("SELECT GRUPPO, DES FROM DITTE WHERE COD = ?", {first}, &was));
        // No case lets in group OUT, so only the cursor without a filter may still find the row
        // when it reads it again.
        ASSERT_TRUE(db.Execute("UPDATE DITTE SET GRUPPO = 'OUT', DES = 'x' WHERE COD = ?", {first}));
        EXPECT_EQ(cursor->RefreshCurrent(), c.filter.IsEmpty()) << "a row gone out of the filter";
        ASSERT_TRUE(db.Execute("UPDATE DITTE SET GRUPPO = ?, DES = ? WHERE COD = ?", {was[0][0], was[0][1], first}));
      }
    }
  }
}

TEST_F(KeysetFilterTest, AFilterOnAMissingColumnIsRefused) {
  // The refusal comes while the cursor is being built, before any row is asked for.
  EXPECT_THROW(Cursor("DES", RowFilter("NOPE", "A")), EDatabaseError);
}

}  // namespace
}  // namespace crv
