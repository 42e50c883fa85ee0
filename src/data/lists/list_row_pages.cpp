/*
 * Runs a query once and serves its rows by number, with running totals filled in. Load reads as
 * many rows as the cache can hold; a result that ends there goes to KeepResident, a longer one to
 * CopyToTable, whose temporary table PageAt and Scan read back through ReadRange. The table keeps
 * the plain values and pageTotals_ the sums before each page, so ApplyTotals can rebuild the
 * totals from any page start. A failed Load leaves the object empty.
 */
#include "data/lists/list_row_pages.h"

#include "data/ado_connection.h"
#include "data/sql_statement.h"

#include <sqlite3.h>

namespace crv {

namespace {

// Counts up for the whole program, so several lists on one connection get different table names.
int g_tableNumber = 0;

}  // namespace

ListRowPages::~ListRowPages() { Clear(); }

void ListRowPages::Drop() {
  if (connection_ && !table_.isEmpty() && connection_->Connected()) {
    // A pending read of the connection would keep the table locked.
    TMAdoConnection::ReleaseHeldReads();
    connection_->Execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + table_);
  }
  table_.clear();
}

// Drop comes first because it needs connection_ and table_. The listener has to go too: it
// captures this and could otherwise be called on a destroyed object.
void ListRowPages::Clear() {
  Drop();
  if (connection_ && closeListener_) connection_->RemoveCloseListener(closeListener_);
  connection_ = nullptr;
  closeListener_ = 0;
  names_.clear();
  count_ = 0;
  totalFields_.clear();
  pageTotals_.clear();
  pages_.clear();
  recent_.clear();
  resident_ = false;
}

bool ListRowPages::Load(TMAdoConnection* connection, const QString& sql, const QVariantList& values,
                        const QList<int>& runningTotalFields, QString* error) {
  Clear();
  if (!connection || !connection->Connected()) {
    if (error) *error = QStringLiteral("Database non disponibile");
    return false;
  }
  connection_ = connection;
  // The temporary table dies with the connection; forget it then. Like the
  // datasets, the pages never outlive their connection object.
  closeListener_ = connection->AddCloseListener([this] {
    table_.clear();
    pages_.clear();
    recent_.clear();
  });
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    Clear();
    return false;
  };
  SqlStatement st(*connection, sql);
  if (!st.IsValid() || !st.Bind(values)) return fail(st.LastError());
  names_ = st.ColumnNames();
  for (int f : runningTotalFields)
    if (f >= 1 && f <= names_.size()) totalFields_ << f - 1;
  // A list that fits in the pages kept in memory is read straight into
  // them; a longer one goes on into a temporary table. Either way the query
  // runs once.
  const int limit = kPageRows * kCachedPages;
  const int n = st.ColumnCount();
  QList<QVariantList> head;
  bool longer = false;
  // The limit is 256 * 16 = 4096 rows. With exactly 4096, Step ends the loop and the list stays in
  // memory; a 4097th row sets longer, and the break leaves the statement standing on it, unread,
  // for CopyToTable.
  while (st.Step()) {
    if (head.size() == limit) {
      longer = true;
      break;
    }
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << st.Value(i);
    head << std::move(v);
  }
  if (st.HasError()) return fail(st.LastError());
  if (!longer) {
    KeepResident(head);
    return true;
  }
  QString copyError;
  if (!CopyToTable(st, head, &copyError)) return fail(copyError);
  return true;
}

// Totals are written into the rows here, once: 10, 5, 7 in a total field become 10, 15, 22. The
// rows make at most kCachedPages pages, so they fit in the cache without evicting any.
void ListRowPages::KeepResident(QList<QVariantList>& rows) {
  QList<double> totals(totalFields_.size(), 0.0);
  for (int row = 0; row < rows.size(); ++row) {
    const int page = row / kPageRows;
    if (row % kPageRows == 0) {
      if (!totalFields_.isEmpty()) pageTotals_ << totals;
      recent_ << page;
    }
    if (!totalFields_.isEmpty()) ApplyTotals(rows[row], totals);
    pages_[page] << std::move(rows[row]);
  }
  count_ = int(rows.size());
  resident_ = true;
}

bool ListRowPages::CopyToTable(SqlStatement& st, const QList<QVariantList>& head, QString* error) {
  // A pending read of the connection would keep the table locked.
  TMAdoConnection::ReleaseHeldReads();
  const QString table = QStringLiteral("crv_list_rows_%1").arg(++g_tableNumber);
  QStringList columns, marks;
  for (int i = 0; i < names_.size(); ++i) {
    columns << QStringLiteral("c%1").arg(i);
    marks << QStringLiteral("?");
  }
  if (!connection_->Execute(QStringLiteral("CREATE TEMP TABLE ") + table + QStringLiteral(" (") + columns.join(',') +
                            QStringLiteral(")"))) {
    *error = connection_->LastError();
    return false;
  }
  // Set only once the table exists; from here on a failure is cleaned up by Load, whose Clear
  // drops the table.
  table_ = table;
  // One transaction for the copy (nested in the caller's, if any).
  if (!connection_->Execute(QStringLiteral("SAVEPOINT crv_list_rows"))) {
    *error = connection_->LastError();
    return false;
  }
  SqlStatement insert(*connection_, QStringLiteral("INSERT INTO temp.") + table + QStringLiteral(" VALUES (") +
                                        marks.join(',') + QStringLiteral(")"));
  QList<double> totals(totalFields_.size(), 0.0);
  int row = 0;
  // Must run before the row is added to totals: the entry for page 1 is then the sum of rows 0 to
  // 255.
  auto pageStart = [&] {
    if (row % kPageRows == 0 && !totalFields_.isEmpty()) pageTotals_ << totals;
  };
  bool ok = insert.IsValid();
  for (const QVariantList& v : head) {
    if (!ok) break;
    pageStart();
    for (int i = 0; i < totalFields_.size(); ++i) totals[i] += v.value(totalFields_.at(i)).toDouble();
    ok = insert.Execute(v);
    ++row;
  }
  if (!ok) *error = insert.LastError();
  // The statement stands on the first row not taken yet; the rest goes
  // across value by value, without conversions.
  sqlite3_stmt* from = st.Handle();
  sqlite3_stmt* to = insert.Handle();
  const int n = int(names_.size());
  if (ok) {
    do {
      pageStart();
      for (int i = 0; i < totalFields_.size(); ++i) totals[i] += sqlite3_column_double(from, totalFields_.at(i));
      // SQLite refuses new bindings on a statement that has been stepped and not reset.
      sqlite3_reset(to);
      for (int c = 0; c < n; ++c) sqlite3_bind_value(to, c + 1, sqlite3_column_value(from, c));
      ok = sqlite3_step(to) == SQLITE_DONE;
      ++row;
    } while (ok && st.Step());
    if (!ok) *error = QString::fromUtf8(sqlite3_errmsg(connection_->Handle()));
    sqlite3_reset(to);
  }
  if (ok && st.HasError()) {
    ok = false;
    *error = st.LastError();
  }
  // Released after a failure as well, so the savepoint does not stay open; the first error is the
  // one reported.
  if (!connection_->Execute(QStringLiteral("RELEASE crv_list_rows")) && ok) {
    ok = false;
    *error = connection_->LastError();
  }
  count_ = row;
  return ok;
}

// Both ends are included and counted from 0: page 1, rows 256 to 511, is rowids 257 to 512. When
// take returns false the read stops early, which does not count as an error.
bool ListRowPages::ReadRange(int first, int last,
                             const std::function<bool(int row, QVariantList& values)>& take) const {
  if (!connection_ || !connection_->Connected() || table_.isEmpty() || first > last) return false;
  SqlStatement st(*connection_, QStringLiteral("SELECT * FROM temp.") + table_ +
                                    QStringLiteral(" WHERE rowid BETWEEN ? AND ? ORDER BY rowid"));
  // Rows are numbered from 1 in the order the query gave them.
  if (!st.Bind({qlonglong(first) + 1, qlonglong(last) + 1})) return false;
  const int n = st.ColumnCount();
  int row = first;
  while (st.Step()) {
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << st.Value(i);
    if (!take(row++, v)) break;
  }
  return !st.HasError();
}

// totals comes in as the sums before this row and leaves as the sums including it, so rows must be
// passed in order without gaps.
void ListRowPages::ApplyTotals(QVariantList& values, QList<double>& totals) const {
  for (int i = 0; i < totalFields_.size(); ++i) {
    const int f = totalFields_.at(i);
    totals[i] += values.value(f).toDouble();
    if (f < values.size()) values[f] = totals.at(i);
  }
}

// A hit moves the page to the end of recent_, so takeFirst evicts the one unused for longest. The
// pointer holds only until pages_ changes again.
const ListRowPages::Page* ListRowPages::PageAt(int page) const {
  auto it = pages_.constFind(page);
  if (it != pages_.constEnd()) {
    recent_.removeOne(page);
    recent_ << page;
    return &it.value();
  }
  const int first = page * kPageRows;
  const int last = qMin(count_, first + kPageRows) - 1;
  Page rows;
  rows.reserve(last - first + 1);
  QList<double> totals = pageTotals_.value(page);
  ReadRange(first, last, [&](int, QVariantList& v) {
    if (!totalFields_.isEmpty()) ApplyTotals(v, totals);
    rows << std::move(v);
    return true;
  });
  while (recent_.size() >= kCachedPages) pages_.remove(recent_.takeFirst());
  recent_ << page;
  return &pages_.insert(page, std::move(rows)).value();
}

QVariantList ListRowPages::Row(int row) const {
  if (row < 0 || row >= count_) return {};
  const Page* page = PageAt(row / kPageRows);
  return page->value(row % kPageRows);
}

void ListRowPages::Scan(int from, const std::function<bool(int row, const QVariantList& values)>& visit) const {
  from = qMax(0, from);
  if (from >= count_) return;
  // Resident rows already carry their totals; applying them again would count them twice.
  if (resident_) {
    for (int row = from; row < count_; ++row) {
      auto page = pages_.constFind(row / kPageRows);
      if (page == pages_.constEnd() || !visit(row, page->value(row % kPageRows))) return;
    }
    return;
  }
  // Totals are known only at page starts, so from = 600 begins reading at 512 with the totals of
  // page 2; rows 512 to 599 are summed but not passed to visit. This read bypasses the cache and
  // evicts nothing.
  const int start = from - from % kPageRows;
  QList<double> totals = pageTotals_.value(start / kPageRows);
  ReadRange(start, count_ - 1, [&](int row, QVariantList& v) {
    if (!totalFields_.isEmpty()) ApplyTotals(v, totals);
    return row < from || visit(row, v);
  });
}

}  // namespace crv
