#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

#include "data/row_filter.h"
#include "data/table_schema.h"

struct sqlite3_stmt;

namespace crv {

class TMAdoConnection;
class SqlStatement;

// The form a column's value takes once read (the dataset's stored forms).
enum class StoredKind { Text, Int, Int64, Double, DateTime, Bool, Bytes, Raw };

// Reads column c of the statement's current row in the given form.
QVariant ReadStoredValue(sqlite3_stmt* stmt, int column, StoredKind kind);
// The same into an existing value, reusing its storage where it can.
void ReadStoredValueInto(sqlite3_stmt* stmt, int column, StoredKind kind, QVariant& into);

// A keyset cursor over one table: rows ordered by an index's columns and
// then rowid, read in small windows with row-value comparisons, so that
// seeking and stepping cost O(log n) whatever the table's size and no read
// statement stays open between calls (an open read would hold the shared
// lock and block other stations' commits). A row filter bounds every
// statement: rows outside it are not there for the cursor (not stepped on,
// sought, reached by rowid or offset, nor counted).
class KeysetCursor {
 public:
  KeysetCursor(TMAdoConnection& connection, const TableInfo& table, std::vector<int> keyColumns,
               std::vector<StoredKind> kinds, const RowFilter& filter = {});
  ~KeysetCursor();

  enum class Where { BeforeFirst, OnRow, AfterLast };

  // Each move answers whether the cursor stands on a row afterwards; a move
  // that finds nothing leaves the cursor where it was (First/Last: at the
  // corresponding crack). They throw EDatabaseError on engine errors.
  void ToBeforeFirst();
  void ToAfterLast();
  bool Next();
  bool Prior();
  // The row at the cursor read again from the database; false when it is
  // gone (or the cursor is on a crack).
  bool RefreshCurrent();
  // First row whose leading key columns equal values (first-equal mode).
  bool SeekEqual(const QVariantList& values);
  // First row not below values (after-or-equal), last row not above them
  // (before-or-equal).
  bool SeekAfterOrEqual(const QVariantList& values);
  // Last row whose leading key columns equal values.
  bool SeekLastEqual(const QVariantList& values);
  bool GotoRowid(qint64 rowid);
  // Forgets the cached window (rows were written); the position is kept.
  void Invalidate();

  Where Position() const { return where_; }
  qint64 Rowid() const { return rowid_; }
  // Values of the current row, one per column of the table.
  const QVariant* Row() const {
    return pos_ >= 0 ? window_.cells.data() + size_t(pos_) * kinds_.size() : row_.data();
  }
  int ColumnCount() const { return int(kinds_.size()); }
  // Hands the current row's values to into (its first ColumnCount()
  // values): moved when the cursor is streaming, since the next step reads
  // a new row anyway, copied from a window it may come back to. Row()
  // afterwards still holds the key, which is all the cursor needs.
  void TakeRow(std::vector<QVariant>& into);

  qint64 CountAll();
  // Rows before the current one (its 0-based position).
  qint64 CountBefore();
  // Moves to the 0-based position; false when out of range.
  bool GotoOffset(qint64 offset);

 private:
  struct Window {
    std::vector<QVariant> cells;  // rows x columns
    std::vector<qint64> rowids;
    int Rows() const { return int(rowids.size()); }
    void Clear() {
      cells.clear();
      rowids.clear();
    }
  };
  // Appends the rows of a bound statement to w (in the statement's order).
  void Fill(SqlStatement& st, Window& w, int limit);
  // Makes w (rows in the given order) the window and stands on its first row
  // in that order; false when w is empty.
  bool Adopt(Window& w, bool forward);
  bool FetchRelative(bool forward);
  // A statement over one range of the order, with its bound values.
  struct StreamPart {
    QString sql;
    QVariantList values;
  };
  // The ranges that together hold the rows after the leading key values
  // (from them when inclusive), in order. values may end with the rowid.
  std::vector<StreamPart> PartsFrom(const QVariantList& values, bool inclusive) const;
  // Streams the first part that has a row, keeping the later ones to
  // follow it; false (nothing moved) when none has.
  bool StartParts(std::vector<StreamPart> parts);
  // The forward stream: one statement stepped row by row while it lives.
  bool StreamAlive();
  void EndStream();
  // Starts stream on the bound statement st. False (nothing moved) when it
  // has no row.
  bool StartStream(SqlStatement& st);
  bool StepStream();
  bool NullIn(const QVariantList& values) const;
  // Refuses more values than the key has columns.
  void CheckKeyValues(const QVariantList& values) const;
  // "(k0, k1, ...)" over the first count key columns (the rowid after the
  // last), and its "(?, ?, ...)".
  QString KeyTuple(int count) const;
  static QString Marks(int count);
  // "k0 = ?", "k1 IS NULL" ... for the values, appending the non-null ones
  // to bound.
  QStringList EqualConditions(const QVariantList& values, QVariantList* bound) const;
  // " WHERE " and the row filter followed by the conditions; empty when
  // there is neither.
  QString WhereClause(QStringList conditions) const;
  // The row filter's values, then values: the order WhereClause binds them in.
  QVariantList Bound(const QVariantList& values) const { return filterValues_ + values; }
  // Reads a window of rows meeting the conditions, in the order, and makes
  // its first the current row (the last when backward).
  bool ReadWindow(const QStringList& conditions, const QString& order, QVariantList bound, bool forward);
  bool RunParts(bool forward, int limit, Window& into);
  void SetCurrent(int i);
  QVariant KeyValue(int j) const;
  QString KeyExpr(int j) const;  // j-th key column; the rowid after the last
  QString OrderBy(bool forward) const;
  bool Nullable(int j) const;  // key column j may hold NULL
  qint64 CountBeforeByRanges();
  int KeyCount() const { return int(key_.size()); }
  SqlStatement& Cached(std::unique_ptr<SqlStatement>& slot, const QString& sql);
  // A prepared statement kept for the cursor's life, by its text.
  SqlStatement& Statement(const QString& sql);
  void Check(SqlStatement& st);
  int TakeFetchSize(bool restart);

  TMAdoConnection& connection_;
  TableInfo table_;
  std::vector<int> key_;
  std::vector<StoredKind> kinds_;
  QString from_;        // SELECT rowid, columns FROM table
  QString ascending_, descending_;
  QString filter_;  // the row filter's condition, empty for none
  QVariantList filterValues_;

  Where where_ = Where::BeforeFirst;
  qint64 rowid_ = 0;
  std::vector<QVariant> row_;

  Window window_;
  int pos_ = -1;  // the current row in the window, -1 when the window is stale
  int fetchSize_ = 4;
  std::unique_ptr<SqlStatement> forward_, first_, last_, byRowid_;
  std::vector<std::pair<QString, std::unique_ptr<SqlStatement>>> statements_;
  SqlStatement* stream_ = nullptr;
  std::vector<StreamPart> pendingParts_;  // the ranges the stream goes on with
  mutable std::vector<QStringList> partTexts_;  // PartsFrom's texts by value count and inclusion
  qint64 streamStartMs_ = 0;
  int streamSteps_ = 0;
  std::vector<QVariant> scratch_;
};

}  // namespace crv
