#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace crv {

class SqlStatement;
class TMAdoConnection;

// The rows of one list query, read a page at a time. The query runs once:
// a list that fits in the cached pages stays in them; a longer one is
// copied, in the query's order, into a temporary table of its connection,
// so a list of any length costs a few cached pages of memory, every page
// read is a rowid range, and scrolling, finding and exporting all see the
// same order (ties of the ORDER BY included).
class ListRowPages {
 public:
  static constexpr int kPageRows = 256;
  static constexpr int kCachedPages = 16;

  ListRowPages() = default;
  ~ListRowPages();
  ListRowPages(const ListRowPages&) = delete;
  ListRowPages& operator=(const ListRowPages&) = delete;

  // Runs the query; runningTotalFields are the 1-based fields whose values
  // become the sum up to their row. False with the engine's error.
  bool Load(TMAdoConnection* connection, const QString& sql, const QVariantList& values,
            const QList<int>& runningTotalFields, QString* error);
  void Clear();

  int Count() const { return count_; }
  const QStringList& FieldNames() const { return names_; }
  // One row (empty outside the list); reads its page when not cached.
  QVariantList Row(int row) const;
  QVariant Value(int row, int field) const { return Row(row).value(field); }
  // Visits the rows from `from` in order until visit returns false.
  void Scan(int from, const std::function<bool(int row, const QVariantList& values)>& visit) const;
  // Pages held in memory now (at most kCachedPages).
  int CachedPageCount() const { return int(recent_.size()); }

 private:
  using Page = QList<QVariantList>;
  const Page* PageAt(int page) const;
  // The whole result, read, becomes the cached pages.
  void KeepResident(QList<QVariantList>& rows);
  // The rows read so far, then the rest of the statement's run, into a
  // temporary table; the totals before each page on the way.
  bool CopyToTable(SqlStatement& st, const QList<QVariantList>& head, QString* error);
  bool ReadRange(int first, int last, const std::function<bool(int row, QVariantList& values)>& take) const;
  void ApplyTotals(QVariantList& values, QList<double>& totals) const;
  void Drop();

  TMAdoConnection* connection_ = nullptr;
  int closeListener_ = 0;
  QString table_;
  QStringList names_;
  int count_ = 0;
  bool resident_ = false;  // every row is in pages_ (no table)
  QList<int> totalFields_;            // 0-based
  QList<QList<double>> pageTotals_;   // running totals before each page
  mutable QHash<int, Page> pages_;
  mutable QList<int> recent_;         // cached pages, most recent last
};

}  // namespace crv
