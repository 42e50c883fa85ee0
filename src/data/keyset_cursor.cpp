#include "data/keyset_cursor.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>

#include "data/ado_connection.h"
#include "data/db_errors.h"
#include "data/schema/ddl.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

constexpr int kMaxFetch = 256;

int Digits(const char* t, int from, int count) {
  int r = 0;
  for (int i = from; i < from + count; ++i) {
    if (t[i] < '0' || t[i] > '9') return -1;
    r = r * 10 + (t[i] - '0');
  }
  return r;
}

// ISO date text ("yyyy-MM-dd" with an optional " HH:mm:ss") to a date-time.
QVariant ParseIsoDateTime(const char* t, int n) {
  if (n < 10 || t[4] != '-' || t[7] != '-') return QVariant();
  QDate d(Digits(t, 0, 4), Digits(t, 5, 2), Digits(t, 8, 2));
  if (!d.isValid()) return QVariant();
  QTime tm(0, 0);
  if (n >= 19 && (t[10] == ' ' || t[10] == 'T')) {
    tm = QTime(Digits(t, 11, 2), Digits(t, 14, 2), Digits(t, 17, 2));
    if (!tm.isValid()) tm = QTime(0, 0);
  }
  return QVariant(QDateTime(d, tm));
}

}  // namespace

QVariant ReadStoredValue(sqlite3_stmt* st, int c, StoredKind kind) {
  const int type = sqlite3_column_type(st, c);
  if (type == SQLITE_NULL) return QVariant();
  switch (kind) {
    case StoredKind::Text: {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(st, c)));
    }
    case StoredKind::Int:
      return QVariant(int(sqlite3_column_int64(st, c)));
    case StoredKind::Int64:
      return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case StoredKind::Double:
      return QVariant(sqlite3_column_double(st, c));
    case StoredKind::Bool:
      return QVariant(sqlite3_column_int64(st, c) != 0);
    case StoredKind::DateTime: {
      if (type != SQLITE_TEXT) return QVariant();
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      return ParseIsoDateTime(t, sqlite3_column_bytes(st, c));
    }
    case StoredKind::Bytes: {
      const auto* b = static_cast<const char*>(sqlite3_column_blob(st, c));
      return QVariant(QByteArray(b, sqlite3_column_bytes(st, c)));
    }
    case StoredKind::Raw:
      break;
  }
  return ColumnToVariant(st, c);
}

KeysetCursor::KeysetCursor(TMAdoConnection& connection, const TableInfo& table,
                           std::vector<int> keyColumns, std::vector<StoredKind> kinds)
    : connection_(connection), table_(table), key_(std::move(keyColumns)), kinds_(std::move(kinds)) {
  QStringList cols{QStringLiteral("rowid")};
  for (const TableColumnInfo& c : table_.columns) cols << QuoteIdentifier(c.name);
  from_ = "SELECT " + cols.join(", ") + " FROM " + QuoteIdentifier(table_.name);
  ascending_ = OrderBy(true);
  descending_ = OrderBy(false);
  row_.resize(kinds_.size());
}

KeysetCursor::~KeysetCursor() = default;

QString KeysetCursor::KeyExpr(int j) const {
  return j < KeyCount() ? QuoteIdentifier(table_.columns[key_[j]].name) : QStringLiteral("rowid");
}

QString KeysetCursor::OrderBy(bool forward) const {
  QStringList parts;
  for (int j = 0; j <= KeyCount(); ++j) parts << KeyExpr(j) + (forward ? "" : " DESC");
  return " ORDER BY " + parts.join(", ");
}

QVariant KeysetCursor::KeyValue(int j) const {
  return j < KeyCount() ? row_[key_[j]] : QVariant(rowid_);
}

SqlStatement& KeysetCursor::Cached(std::unique_ptr<SqlStatement>& slot, const QString& sql) {
  if (!slot || !slot->IsValid()) slot = std::make_unique<SqlStatement>(connection_, sql);
  Check(*slot);
  return *slot;
}

void KeysetCursor::Check(SqlStatement& st) {
  if (st.HasError() || !st.IsValid()) {
    QString msg = st.LastError();
    st.Reset();
    DatabaseError(msg);
  }
}

int KeysetCursor::TakeFetchSize(bool restart) {
  if (restart) fetchSize_ = 4;
  int n = fetchSize_;
  fetchSize_ = std::min(fetchSize_ * 2, kMaxFetch);
  return n;
}

void KeysetCursor::Fill(SqlStatement& st, Window& w, int limit) {
  sqlite3_stmt* h = st.Handle();
  const int n = int(kinds_.size());
  int taken = 0;
  while (taken < limit && st.Step()) {
    w.rowids.push_back(sqlite3_column_int64(h, 0));
    for (int c = 0; c < n; ++c) w.cells.push_back(ReadStoredValue(h, c + 1, kinds_[c]));
    ++taken;
  }
  bool failed = st.HasError();
  QString msg = st.LastError();
  st.Reset();  // ends the read: no shared lock kept between calls
  if (failed) DatabaseError(msg);
}

bool KeysetCursor::Adopt(Window& w, bool forward) {
  if (w.Rows() == 0) return false;
  if (!forward) {
    const int n = int(kinds_.size());
    std::reverse(w.rowids.begin(), w.rowids.end());
    for (int a = 0, b = w.Rows() - 1; a < b; ++a, --b)
      std::swap_ranges(w.cells.begin() + a * n, w.cells.begin() + (a + 1) * n,
                       w.cells.begin() + b * n);
  }
  std::swap(window_, w);
  SetCurrent(forward ? 0 : window_.Rows() - 1);
  return true;
}

void KeysetCursor::SetCurrent(int i) {
  pos_ = i;
  rowid_ = window_.rowids[i];
  const int n = int(kinds_.size());
  std::copy(window_.cells.begin() + i * n, window_.cells.begin() + (i + 1) * n, row_.begin());
  where_ = Where::OnRow;
}

void KeysetCursor::ToBeforeFirst() {
  where_ = Where::BeforeFirst;
  pos_ = -1;
}

void KeysetCursor::ToAfterLast() {
  where_ = Where::AfterLast;
  pos_ = -1;
}

void KeysetCursor::Invalidate() {
  window_.Clear();
  pos_ = -1;
}

bool KeysetCursor::Next() {
  if (where_ == Where::AfterLast) return false;
  if (where_ == Where::OnRow && pos_ >= 0 && pos_ + 1 < window_.Rows()) {
    SetCurrent(pos_ + 1);
    return true;
  }
  if (where_ == Where::BeforeFirst) {
    SqlStatement& st = Cached(first_, from_ + ascending_ + " LIMIT ?");
    Window w;
    int limit = TakeFetchSize(true);
    if (st.Bind({limit})) Fill(st, w, limit);
    Check(st);
    return Adopt(w, true);
  }
  return FetchRelative(true);
}

bool KeysetCursor::Prior() {
  if (where_ == Where::BeforeFirst) return false;
  if (where_ == Where::OnRow && pos_ > 0) {
    SetCurrent(pos_ - 1);
    return true;
  }
  if (where_ == Where::AfterLast) {
    SqlStatement& st = Cached(last_, from_ + descending_ + " LIMIT ?");
    Window w;
    int limit = TakeFetchSize(true);
    if (st.Bind({limit})) Fill(st, w, limit);
    Check(st);
    return Adopt(w, false);
  }
  return FetchRelative(false);
}

bool KeysetCursor::FetchRelative(bool forward) {
  const int limit = TakeFetchSize(pos_ < 0);
  Window w;
  bool hasNull = false;
  for (int j = 0; j < KeyCount(); ++j) hasNull = hasNull || !KeyValue(j).isValid();
  if (forward && !hasNull) {
    // Exact for a position without NULLs: rows after it compare greater on
    // their first differing column, and NULLs sort first.
    QStringList cols, marks;
    QVariantList values;
    for (int j = 0; j <= KeyCount(); ++j) {
      cols << KeyExpr(j);
      marks << "?";
      values << KeyValue(j);
    }
    SqlStatement& st = Cached(forward_, from_ + " WHERE (" + cols.join(", ") + ") > (" +
                                            marks.join(", ") + ")" + ascending_ + " LIMIT ?");
    values << limit;
    if (st.Bind(values)) Fill(st, w, limit);
    Check(st);
  } else {
    RunParts(forward, limit, w);
  }
  return Adopt(w, forward);
}

// The rows beyond the current key, as a union of index ranges taken from the
// deepest key column outwards: those sharing the first j key values and
// differing on column j. Each range is an indexed search, and NULL key
// values (which row values cannot compare) are handled exactly.
bool KeysetCursor::RunParts(bool forward, int limit, Window& into) {
  for (int j = KeyCount(); j >= 0 && into.Rows() < limit; --j) {
    QStringList prefix;
    QVariantList values;
    for (int i = 0; i < j; ++i) {
      QVariant v = KeyValue(i);
      if (v.isValid()) {
        prefix << KeyExpr(i) + " = ?";
        values << v;
      } else {
        prefix << KeyExpr(i) + " IS NULL";
      }
    }
    const QVariant v = KeyValue(j);
    QStringList conditions;
    QList<QVariantList> conditionValues;
    if (forward) {
      if (v.isValid()) {
        conditions << KeyExpr(j) + " > ?";
        conditionValues << QVariantList{v};
      } else {
        conditions << KeyExpr(j) + " IS NOT NULL";
        conditionValues << QVariantList{};
      }
    } else if (v.isValid()) {
      conditions << KeyExpr(j) + " < ?";
      conditionValues << QVariantList{v};
      const bool nullable = j < KeyCount() && !table_.columns[key_[j]].notNull &&
                            !table_.columns[key_[j]].rowidAlias;
      if (nullable) {
        conditions << KeyExpr(j) + " IS NULL";
        conditionValues << QVariantList{};
      }
    }
    for (int k = 0; k < conditions.size() && into.Rows() < limit; ++k) {
      QStringList where = prefix;
      where << conditions[k];
      SqlStatement st(connection_, from_ + " WHERE " + where.join(" AND ") +
                                       (forward ? ascending_ : descending_) + " LIMIT ?");
      Check(st);
      QVariantList all = values + conditionValues[k];
      all << limit - into.Rows();
      if (st.Bind(all)) Fill(st, into, limit - into.Rows());
      Check(st);
    }
  }
  return into.Rows() > 0;
}

bool KeysetCursor::RefreshCurrent() {
  if (where_ != Where::OnRow) return false;
  SqlStatement& st = Cached(byRowid_, from_ + " WHERE rowid = ?");
  Window w;
  if (st.Bind({rowid_})) Fill(st, w, 1);
  Check(st);
  if (w.Rows() == 0) return false;
  std::swap(row_, w.cells);
  if (pos_ >= 0) {
    const int n = int(kinds_.size());
    std::copy(row_.begin(), row_.end(), window_.cells.begin() + pos_ * n);
  }
  return true;
}

bool KeysetCursor::GotoRowid(qint64 rowid) {
  SqlStatement& st = Cached(byRowid_, from_ + " WHERE rowid = ?");
  Window w;
  if (st.Bind({rowid})) Fill(st, w, 1);
  Check(st);
  fetchSize_ = 4;
  return Adopt(w, true);
}

bool KeysetCursor::SeekEqual(const QVariantList& values) {
  if (values.size() > KeyCount())
    DatabaseError(QStringLiteral("Troppi valori per la chiave di %1").arg(table_.name));
  QStringList where;
  QVariantList bound;
  for (int j = 0; j < values.size(); ++j) {
    if (values[j].isValid() && !values[j].isNull()) {
      where << KeyExpr(j) + " = ?";
      bound << values[j];
    } else {
      where << KeyExpr(j) + " IS NULL";
    }
  }
  const int limit = TakeFetchSize(true);
  bound << limit;
  SqlStatement st(connection_, from_ + (where.isEmpty() ? "" : " WHERE " + where.join(" AND ")) +
                                   ascending_ + " LIMIT ?");
  Check(st);
  Window w;
  if (st.Bind(bound)) Fill(st, w, limit);
  Check(st);
  return Adopt(w, true);
}

bool KeysetCursor::SeekLastEqual(const QVariantList& values) {
  if (values.size() > KeyCount())
    DatabaseError(QStringLiteral("Troppi valori per la chiave di %1").arg(table_.name));
  QStringList where;
  QVariantList bound;
  for (int j = 0; j < values.size(); ++j) {
    if (values[j].isValid() && !values[j].isNull()) {
      where << KeyExpr(j) + " = ?";
      bound << values[j];
    } else {
      where << KeyExpr(j) + " IS NULL";
    }
  }
  const int limit = TakeFetchSize(true);
  bound << limit;
  SqlStatement st(connection_, from_ + (where.isEmpty() ? "" : " WHERE " + where.join(" AND ")) +
                                   descending_ + " LIMIT ?");
  Check(st);
  Window w;
  if (st.Bind(bound)) Fill(st, w, limit);
  Check(st);
  return Adopt(w, false);
}

bool KeysetCursor::SeekAfterOrEqual(const QVariantList& values) {
  if (values.size() > KeyCount())
    DatabaseError(QStringLiteral("Troppi valori per la chiave di %1").arg(table_.name));
  // NULL is the lowest value: a key from its first NULL on bounds nothing.
  QStringList cols, marks;
  QVariantList bound;
  for (int j = 0; j < values.size() && values[j].isValid() && !values[j].isNull(); ++j) {
    cols << KeyExpr(j);
    marks << "?";
    bound << values[j];
  }
  QString where =
      cols.isEmpty() ? QString()
                     : " WHERE (" + cols.join(", ") + ") >= (" + marks.join(", ") + ")";
  const int limit = TakeFetchSize(true);
  bound << limit;
  SqlStatement st(connection_, from_ + where + ascending_ + " LIMIT ?");
  Check(st);
  Window w;
  if (st.Bind(bound)) Fill(st, w, limit);
  Check(st);
  return Adopt(w, true);
}

qint64 KeysetCursor::CountAll() {
  bool ok = false;
  QVariant n = connection_.SelectValue("SELECT COUNT(*) FROM " + QuoteIdentifier(table_.name), {}, &ok);
  if (!ok) DatabaseError(connection_.LastError());
  return n.toLongLong();
}

qint64 KeysetCursor::CountBefore() {
  if (where_ == Where::BeforeFirst) return 0;
  if (where_ == Where::AfterLast) return CountAll();
  QStringList cols, marks;
  QVariantList values;
  for (int j = 0; j <= KeyCount(); ++j) {
    cols << KeyExpr(j);
    marks << "?";
    values << KeyValue(j);
  }
  bool ok = false;
  QVariant n = connection_.SelectValue("SELECT COUNT(*) FROM " + QuoteIdentifier(table_.name) +
                                           " WHERE (" + cols.join(", ") + ") < (" +
                                           marks.join(", ") + ")",
                                       values, &ok);
  if (!ok) DatabaseError(connection_.LastError());
  return n.toLongLong();
}

bool KeysetCursor::GotoOffset(qint64 offset) {
  if (offset < 0) return false;
  SqlStatement st(connection_, from_ + ascending_ + " LIMIT 1 OFFSET ?");
  Check(st);
  Window w;
  if (st.Bind({offset})) Fill(st, w, 1);
  Check(st);
  fetchSize_ = 4;
  return Adopt(w, true);
}

}  // namespace crv
