#include "data/lists/list_row_pages.h"

#include "data/ado_connection.h"
#include "data/sql_statement.h"

namespace crv {

namespace {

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
  {
    SqlStatement st(*connection, sql);
    if (!st.IsValid() || !st.Bind(values)) {
      if (error) *error = st.LastError();
      Clear();
      return false;
    }
    names_ = st.ColumnNames();
    for (int f : runningTotalFields)
      if (f >= 1 && f <= names_.size()) totalFields_ << f - 1;
    // A list that fits in the pages kept in memory is read straight into
    // them, once: no copy of its rows is needed.
    if (ReadResident(st, error)) return true;
    if (st.HasError()) {
      if (error) *error = st.LastError();
      Clear();
      return false;
    }
  }
  TMAdoConnection::ReleaseHeldReads();
  const QString table = QStringLiteral("crv_list_rows_%1").arg(++g_tableNumber);
  if (!connection->Execute(QStringLiteral("CREATE TEMP TABLE ") + table + QStringLiteral(" AS ") + sql, values)) {
    if (error) *error = connection->LastError();
    Clear();
    return false;
  }
  table_ = table;
  bool ok = false;
  count_ = connection->SelectValue(QStringLiteral("SELECT COUNT(*) FROM temp.") + table_, {}, &ok).toInt();
  if (!ok) {
    if (error) *error = connection->LastError();
    Clear();
    return false;
  }
  if (!totalFields_.isEmpty()) {
    // One pass keeps the totals before each page; a page then needs only itself.
    QList<double> totals(totalFields_.size(), 0.0);
    ReadRange(0, count_ - 1, [&](int row, QVariantList& v) {
      if (row % kPageRows == 0) pageTotals_ << totals;
      for (int i = 0; i < totalFields_.size(); ++i) totals[i] += v.value(totalFields_.at(i)).toDouble();
      return true;
    });
  }
  return true;
}

bool ListRowPages::ReadResident(SqlStatement& st, QString* error) {
  const int limit = kPageRows * kCachedPages;
  const int n = st.ColumnCount();
  QList<double> totals(totalFields_.size(), 0.0);
  Page page;
  int row = 0;
  while (st.Step()) {
    if (row == limit) {
      // Longer than the memory kept for it: the caller copies it instead.
      pages_.clear();
      recent_.clear();
      pageTotals_.clear();
      return false;
    }
    if (row % kPageRows == 0 && !totalFields_.isEmpty()) pageTotals_ << totals;
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << st.Value(i);
    if (!totalFields_.isEmpty()) ApplyTotals(v, totals);
    page << std::move(v);
    if (++row % kPageRows == 0) {
      pages_.insert(row / kPageRows - 1, std::move(page));
      recent_ << row / kPageRows - 1;
      page = Page();
    }
  }
  if (st.HasError()) {
    if (error) *error = st.LastError();
    pages_.clear();
    recent_.clear();
    pageTotals_.clear();
    return false;
  }
  if (!page.isEmpty()) {
    pages_.insert(row / kPageRows, std::move(page));
    recent_ << row / kPageRows;
  }
  count_ = row;
  resident_ = true;
  return true;
}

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

void ListRowPages::ApplyTotals(QVariantList& values, QList<double>& totals) const {
  for (int i = 0; i < totalFields_.size(); ++i) {
    const int f = totalFields_.at(i);
    totals[i] += values.value(f).toDouble();
    if (f < values.size()) values[f] = totals.at(i);
  }
}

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
  if (resident_) {
    for (int row = from; row < count_; ++row) {
      auto page = pages_.constFind(row / kPageRows);
      if (page == pages_.constEnd() || !visit(row, page->value(row % kPageRows))) return;
    }
    return;
  }
  const int start = from - from % kPageRows;
  QList<double> totals = pageTotals_.value(start / kPageRows);
  ReadRange(start, count_ - 1, [&](int row, QVariantList& v) {
    if (!totalFields_.isEmpty()) ApplyTotals(v, totals);
    return row < from || visit(row, v);
  });
}

}  // namespace crv
