#include "data/keyset_cursor.h"

#include <QDateTime>

#include <sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>

#include "data/ado_connection.h"
#include "data/db_errors.h"
#include "data/schema/ddl.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

constexpr int kMaxFetch = 256;
// How long a forward stream may keep its read (and shared lock) open before
// it is ended and reopened from the current key.
constexpr qint64 kStreamMs = 50;
constexpr int kStepsPerClockCheck = 8;

qint64 NowMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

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

// The text held by v when v alone holds it in a buffer that takes size
// characters without wasting much (then it can be written in place);
// nullptr otherwise (a value some caller shares, or a buffer too small or
// far too large).
QString* ReusableText(QVariant& v, qsizetype size) {
  // A variant holds a text in place, never shared with another variant:
  // the text's own count says whether anyone else holds it.
  static_assert(QVariant::Private::CanUseInternalSpace<QString>);
  if (v.typeId() != QMetaType::QString) return nullptr;
  auto* s = const_cast<QString*>(static_cast<const QString*>(v.constData()));
  if (!s->isDetached() || s->capacity() < size || s->capacity() > 2 * size + 32) return nullptr;
  return s;
}

// UTF-8 text (as QString::fromUtf8 reads it) into v. Plain ASCII text, as
// codes and most descriptions are, is widened into the value's own buffer.
void AssignUtf8(const char* t, int n, QVariant& into) {
  if (QString* s = ReusableText(into, n)) {
    s->resize(n);
    char16_t* out = reinterpret_cast<char16_t*>(s->data());
    int i = 0;
    while (i < n && static_cast<unsigned char>(t[i]) < 0x80) {
      out[i] = char16_t(t[i]);
      ++i;
    }
    if (i == n) return;
  }
  into.setValue(QString::fromUtf8(t, n));
}

// to = from, without the generic copy for the forms columns are read in.
void CopyStoredValue(const QVariant& from, QVariant& to) {
  switch (from.typeId()) {
    case QMetaType::QString: {
      // A copy of its own: the next row's text is then read into it in place.
      const auto& text = *static_cast<const QString*>(from.constData());
      if (QString* own = ReusableText(to, text.size())) {
        own->resize(text.size());
        std::copy(text.cbegin(), text.cend(), own->begin());
      } else {
        to.setValue(text);
      }
      return;
    }
    case QMetaType::Int: to.setValue(*static_cast<const int*>(from.constData())); return;
    case QMetaType::LongLong: to.setValue(*static_cast<const qlonglong*>(from.constData())); return;
    case QMetaType::Double: to.setValue(*static_cast<const double*>(from.constData())); return;
    default: to = from;
  }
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

void ReadStoredValueInto(sqlite3_stmt* st, int c, StoredKind kind, QVariant& into) {
  // Reuses the value's own storage when it already holds that type, as
  // the rows of a walk do column by column.
  if (kind == StoredKind::Text) {
    // Any value but NULL reads as its text.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    if (t) AssignUtf8(t, sqlite3_column_bytes(st, c), into);
    else into = QVariant();
    return;
  }
  // Numbers read as ReadStoredValue reads them, whatever the column holds;
  // only a zero can stand for a NULL, so the type is asked for then only.
  if (kind == StoredKind::Int) {
    const qint64 v = sqlite3_column_int64(st, c);
    if (v == 0 && sqlite3_column_type(st, c) == SQLITE_NULL) into = QVariant();
    else into.setValue(int(v));
    return;
  }
  if (kind == StoredKind::Double) {
    const double v = sqlite3_column_double(st, c);
    if (v == 0 && sqlite3_column_type(st, c) == SQLITE_NULL) into = QVariant();
    else into.setValue(v);
    return;
  }
  into = ReadStoredValue(st, c, kind);
}

KeysetCursor::KeysetCursor(TMAdoConnection& connection, const TableInfo& table,
                           std::vector<int> keyColumns, std::vector<StoredKind> kinds, const RowFilter& filter)
    : connection_(connection), table_(table), key_(std::move(keyColumns)), kinds_(std::move(kinds)) {
  filter_ = filter.Condition(table_, &filterValues_);
  QStringList cols{QStringLiteral("rowid")};
  for (const TableColumnInfo& c : table_.columns) cols << QuoteIdentifier(c.name);
  from_ = "SELECT " + cols.join(", ") + " FROM " + QuoteIdentifier(table_.name);
  ascending_ = OrderBy(true);
  descending_ = OrderBy(false);
  row_.resize(kinds_.size());
}

KeysetCursor::~KeysetCursor() = default;

QString KeysetCursor::WhereClause(QStringList conditions) const {
  if (!filter_.isEmpty()) conditions.prepend(filter_);
  return conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND ");
}

QString KeysetCursor::KeyExpr(int j) const {
  return j < KeyCount() ? QuoteIdentifier(table_.columns[key_[j]].name) : QStringLiteral("rowid");
}

QString KeysetCursor::OrderBy(bool forward) const {
  QStringList parts;
  for (int j = 0; j <= KeyCount(); ++j) parts << KeyExpr(j) + (forward ? "" : " DESC");
  return " ORDER BY " + parts.join(", ");
}

QVariant KeysetCursor::KeyValue(int j) const {
  return j < KeyCount() ? Row()[key_[j]] : QVariant(rowid_);
}

SqlStatement& KeysetCursor::Cached(std::unique_ptr<SqlStatement>& slot, const QString& sql) {
  if (!slot || !slot->IsValid()) slot = std::make_unique<SqlStatement>(connection_, sql);
  Check(*slot);
  return *slot;
}

SqlStatement& KeysetCursor::Statement(const QString& sql) {
  for (auto& [text, st] : statements_)
    if (text == sql && st->IsValid()) {
      if (st.get() == stream_) EndStream();  // about to be rebound
      return *st;
    }
  if (statements_.size() >= 32) {
    if (statements_.front().second.get() == stream_) EndStream();
    statements_.erase(statements_.begin());
  }
  statements_.emplace_back(sql, std::make_unique<SqlStatement>(connection_, sql));
  SqlStatement& st = *statements_.back().second;
  Check(st);
  return st;
}

void KeysetCursor::Check(SqlStatement& st) {
  if (st.HasError() || !st.IsValid()) {
    const FailureText msg = st.LastError();
    st.Reset();
    DatabaseError(msg);
  }
}

int KeysetCursor::TakeFetchSize(bool restart) {
  if (restart) fetchSize_ = 16;
  int n = fetchSize_;
  fetchSize_ = std::min(fetchSize_ * 2, kMaxFetch);
  return n;
}

void KeysetCursor::Fill(SqlStatement& st, Window& w, int limit) {
  sqlite3_stmt* h = st.Handle();
  const int n = int(kinds_.size());
  w.cells.reserve(w.cells.size() + size_t(limit) * n);
  w.rowids.reserve(w.rowids.size() + limit);
  int taken = 0;
  while (taken < limit && st.Step()) {
    w.rowids.push_back(sqlite3_column_int64(h, 0));
    for (int c = 0; c < n; ++c) w.cells.push_back(ReadStoredValue(h, c + 1, kinds_[c]));
    ++taken;
  }
  bool failed = st.HasError();
  const FailureText msg = st.LastError();
  st.Reset();  // ends the read: no shared lock kept between calls
  if (failed) DatabaseError(msg);
}

bool KeysetCursor::Adopt(Window& w, bool forward) {
  if (w.Rows() == 0) return false;
  EndStream();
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

void KeysetCursor::TakeRow(std::vector<QVariant>& into) {
  const int n = ColumnCount();
  if (into.size() < size_t(n)) into.resize(n);
  if (pos_ >= 0) {
    std::copy(Row(), Row() + n, into.begin());
    return;
  }
  for (int c = 0; c < n; ++c) into[c].swap(row_[c]);
  for (int k : key_) CopyStoredValue(into[k], row_[k]);
}

void KeysetCursor::SetCurrent(int i) {
  pos_ = i;
  rowid_ = window_.rowids[i];
  where_ = Where::OnRow;
}

void KeysetCursor::ToBeforeFirst() {
  Invalidate();
  row_.assign(kinds_.size(), QVariant());
  where_ = Where::BeforeFirst;
}

void KeysetCursor::ToAfterLast() {
  Invalidate();
  where_ = Where::AfterLast;
}

bool KeysetCursor::StreamAlive() {
  if (!stream_) return false;
  // The clock is asked every few rows only: a walk steps far faster.
  if (!stream_->Interrupted() && (++streamSteps_ % kStepsPerClockCheck != 0 || NowMs() - streamStartMs_ < kStreamMs))
    return true;
  EndStream();
  return false;
}

void KeysetCursor::EndStream() {
  pendingParts_.clear();
  if (!stream_) return;
  if (!stream_->Interrupted()) stream_->Reset();
  stream_ = nullptr;
}

std::vector<KeysetCursor::StreamPart> KeysetCursor::PartsFrom(const QVariantList& values, bool inclusive) const {
  // With key (v0, v1, v2): rows equal to it (when inclusive), then
  // k0 = v0 AND k1 = v1 AND k2 > v2, then k0 = v0 AND k1 > v1, then
  // k0 > v0. Each part is one index range sought once and read in order,
  // its bound kept by the index itself: a row value compared in the WHERE
  // would be compared again on every row read.
  const int n = int(values.size());
  // The texts depend only on how many values there are: made once.
  const size_t slot = size_t(n) * 2 + (inclusive ? 1 : 0);
  if (partTexts_.size() <= slot) partTexts_.resize(slot + 1);
  QStringList& texts = partTexts_[slot];
  if (texts.isEmpty()) {
    for (int j = inclusive ? n : n - 1; j >= 0; --j) {
      QStringList where;
      for (int i = 0; i < j; ++i) where << KeyExpr(i) + " = ?";
      if (j < n) where << KeyExpr(j) + " > ?";
      texts << from_ + WhereClause(where) + ascending_;
    }
  }
  std::vector<StreamPart> parts;
  parts.reserve(texts.size());
  for (int k = 0; k < texts.size(); ++k) {
    const int j = (inclusive ? n : n - 1) - k;  // the part's equal values, then its greater one
    parts.push_back({texts[k], Bound(values.mid(0, std::min(j + 1, n)))});
  }
  return parts;
}

bool KeysetCursor::StartParts(std::vector<StreamPart> parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    SqlStatement& st = Statement(parts[i].sql);
    if (!st.Bind(parts[i].values)) Check(st);
    if (StartStream(st)) {
      pendingParts_.assign(std::make_move_iterator(parts.begin() + i + 1), std::make_move_iterator(parts.end()));
      return true;
    }
  }
  return false;
}

bool KeysetCursor::NullIn(const QVariantList& values) const {
  for (const QVariant& v : values)
    if (!v.isValid() || v.isNull()) return true;
  return false;
}

bool KeysetCursor::StartStream(SqlStatement& st) {
  if (!st.Step()) {
    Check(st);
    st.Reset();
    return false;
  }
  sqlite3_stmt* h = st.Handle();
  EndStream();
  window_.Clear();
  pos_ = -1;
  const int n = int(kinds_.size());
  for (int c = 0; c < n; ++c) ReadStoredValueInto(h, c + 1, kinds_[c], row_[c]);
  rowid_ = sqlite3_column_int64(h, 0);
  where_ = Where::OnRow;
  stream_ = &st;
  streamSteps_ = 0;
  streamStartMs_ = NowMs();
  connection_.HoldRead(stream_);
  return true;
}

bool KeysetCursor::StepStream() {
  if (!stream_->Step()) {
    const bool failed = stream_->HasError();
    const FailureText msg = stream_->LastError();
    std::vector<StreamPart> rest = std::move(pendingParts_);
    EndStream();
    if (failed) DatabaseError(msg);
    // This part is done: the rows of the next ones follow its rows.
    return StartParts(std::move(rest));
  }
  sqlite3_stmt* h = stream_->Handle();
  const int n = int(kinds_.size());
  for (int c = 0; c < n; ++c) ReadStoredValueInto(h, c + 1, kinds_[c], row_[c]);
  rowid_ = sqlite3_column_int64(h, 0);
  return true;
}

void KeysetCursor::Invalidate() {
  EndStream();
  // The current row's values still mark the place for the next fetch.
  if (pos_ >= 0) {
    const QVariant* cur = Row();
    row_.assign(cur, cur + kinds_.size());
  }
  window_.Clear();
  pos_ = -1;
}

bool KeysetCursor::Next() {
  if (where_ == Where::AfterLast) return false;
  if (where_ == Where::OnRow && pos_ >= 0 && pos_ + 1 < window_.Rows()) {
    SetCurrent(pos_ + 1);
    return true;
  }
  if (StreamAlive()) {
    if (StepStream()) return true;
    // The stream saw the end; a new one confirms it (rows may have come).
  }
  if (where_ == Where::BeforeFirst) {
    SqlStatement& st = Statement(from_ + WhereClause({}) + ascending_);
    if (!st.Bind(filterValues_)) Check(st);
    return StartStream(st);
  }
  QVariantList values;
  for (int j = 0; j <= KeyCount(); ++j) values << KeyValue(j);
  if (NullIn(values)) return FetchRelative(true);
  Invalidate();
  return StartParts(PartsFrom(values, false));
}

bool KeysetCursor::Prior() {
  if (where_ == Where::BeforeFirst) return false;
  if (where_ == Where::OnRow && pos_ > 0) {
    SetCurrent(pos_ - 1);
    return true;
  }
  if (where_ == Where::AfterLast) {
    SqlStatement& st = Cached(last_, from_ + WhereClause({}) + descending_ + " LIMIT ?");
    Window w;
    int limit = TakeFetchSize(true);
    if (st.Bind(Bound({limit}))) Fill(st, w, limit);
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
    SqlStatement& st = Cached(forward_, from_ + WhereClause({"(" + cols.join(", ") + ") > (" + marks.join(", ") + ")"}) +
                                            ascending_ + " LIMIT ?");
    values << limit;
    if (st.Bind(Bound(values))) Fill(st, w, limit);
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
      if (Nullable(j)) {
        conditions << KeyExpr(j) + " IS NULL";
        conditionValues << QVariantList{};
      }
    }
    for (int k = 0; k < conditions.size() && into.Rows() < limit; ++k) {
      QStringList where = prefix;
      where << conditions[k];
      SqlStatement& st = Statement(from_ + WhereClause(where) + (forward ? ascending_ : descending_) + " LIMIT ?");
      QVariantList all = Bound(values + conditionValues[k]);
      all << limit - into.Rows();
      if (st.Bind(all)) Fill(st, into, limit - into.Rows());
      Check(st);
    }
  }
  return into.Rows() > 0;
}

bool KeysetCursor::RefreshCurrent() {
  if (where_ != Where::OnRow) return false;
  SqlStatement& st = Cached(byRowid_, from_ + WhereClause({"rowid = ?"}));
  Window w;
  if (st.Bind(Bound({rowid_}))) Fill(st, w, 1);
  Check(st);
  if (w.Rows() == 0) return false;
  if (pos_ >= 0) {
    const int n = int(kinds_.size());
    std::copy(w.cells.begin(), w.cells.end(), window_.cells.begin() + pos_ * n);
  } else {
    std::swap(row_, w.cells);
  }
  return true;
}

bool KeysetCursor::GotoRowid(qint64 rowid) {
  SqlStatement& st = Cached(byRowid_, from_ + WhereClause({"rowid = ?"}));
  Window w;
  if (st.Bind(Bound({rowid}))) Fill(st, w, 1);
  Check(st);
  fetchSize_ = 4;
  return Adopt(w, true);
}

void KeysetCursor::CheckKeyValues(const QVariantList& values) const {
  if (values.size() > KeyCount())
    DatabaseError(QStringLiteral("Troppi valori per la chiave di %1").arg(table_.name));
}

QString KeysetCursor::KeyTuple(int count) const {
  QStringList cols;
  for (int j = 0; j < count; ++j) cols << KeyExpr(j);
  return "(" + cols.join(", ") + ")";
}

QString KeysetCursor::Marks(int count) {
  QStringList marks;
  for (int j = 0; j < count; ++j) marks << QStringLiteral("?");
  return "(" + marks.join(", ") + ")";
}

QStringList KeysetCursor::EqualConditions(const QVariantList& values, QVariantList* bound) const {
  QStringList where;
  for (int j = 0; j < values.size(); ++j) {
    if (values[j].isValid() && !values[j].isNull()) {
      where << KeyExpr(j) + " = ?";
      *bound << values[j];
    } else {
      where << KeyExpr(j) + " IS NULL";
    }
  }
  return where;
}

bool KeysetCursor::ReadWindow(const QStringList& conditions, const QString& order, QVariantList bound, bool forward) {
  const int limit = TakeFetchSize(true);
  bound << limit;
  SqlStatement& st = Statement(from_ + WhereClause(conditions) + order + " LIMIT ?");
  Window w;
  if (st.Bind(Bound(bound))) Fill(st, w, limit);
  Check(st);
  return Adopt(w, forward);
}

bool KeysetCursor::SeekEqual(const QVariantList& values) {
  CheckKeyValues(values);
  if (!values.isEmpty() && !NullIn(values)) {
    // The seek and the steps after it are one stream: the rows equal to
    // the key (the first must be one of them), then the ranges after it.
    std::vector<StreamPart> parts = PartsFrom(values, true);
    SqlStatement& st = Statement(parts.front().sql);
    if (!st.Bind(parts.front().values)) Check(st);
    if (!StartStream(st)) return false;
    pendingParts_.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    return true;
  }
  QVariantList bound;
  const QStringList where = EqualConditions(values, &bound);
  return ReadWindow(where, ascending_, bound, true);
}

bool KeysetCursor::SeekLastEqual(const QVariantList& values) {
  CheckKeyValues(values);
  QVariantList bound;
  const QStringList where = EqualConditions(values, &bound);
  return ReadWindow(where, descending_, bound, false);
}

bool KeysetCursor::SeekAfterOrEqual(const QVariantList& values) {
  CheckKeyValues(values);
  if (!values.isEmpty() && !NullIn(values)) return StartParts(PartsFrom(values, true));
  // NULL is the lowest value: a key from its first NULL on bounds nothing.
  QVariantList bound;
  for (int j = 0; j < values.size() && values[j].isValid() && !values[j].isNull(); ++j) bound << values[j];
  QStringList where;
  if (!bound.isEmpty()) where << KeyTuple(bound.size()) + " >= " + Marks(bound.size());
  return ReadWindow(where, ascending_, bound, true);
}

qint64 KeysetCursor::CountAll() {
  bool ok = false;
  QVariant n = connection_.SelectValue("SELECT COUNT(*) FROM " + QuoteIdentifier(table_.name) + WhereClause({}),
                                       filterValues_, &ok);
  if (!ok) DatabaseError(connection_.LastError());
  return n.toLongLong();
}

qint64 KeysetCursor::CountBefore() {
  if (where_ == Where::BeforeFirst) return 0;
  if (where_ == Where::AfterLast) return CountAll();
  QVariantList values;
  for (int j = 0; j <= KeyCount(); ++j) values << KeyValue(j);
  bool nullable = false;
  for (int j = 0; j < KeyCount(); ++j) nullable = nullable || Nullable(j);
  if (nullable || NullIn(values)) return CountBeforeByRanges();
  bool ok = false;
  QVariant n = connection_.SelectValue("SELECT COUNT(*) FROM " + QuoteIdentifier(table_.name) +
                                           WhereClause({KeyTuple(KeyCount() + 1) + " < " + Marks(KeyCount() + 1)}),
                                       Bound(values), &ok);
  if (!ok) DatabaseError(connection_.LastError());
  return n.toLongLong();
}

bool KeysetCursor::Nullable(int j) const {
  return j < KeyCount() && !table_.columns[key_[j]].notNull && !table_.columns[key_[j]].rowidAlias;
}

// NULLs sort first and a row value compares none: where a key column may
// hold them, the rows before are counted range by range (those sharing the
// first j key values and lower, or NULL, on column j), each an index range.
qint64 KeysetCursor::CountBeforeByRanges() {
  qint64 total = 0;
  auto count = [&](const QStringList& where, const QVariantList& bound) {
    bool ok = false;
    const QVariant n = connection_.SelectValue("SELECT COUNT(*) FROM " + QuoteIdentifier(table_.name) +
                                                   WhereClause(where), Bound(bound), &ok);
    if (!ok) DatabaseError(connection_.LastError());
    total += n.toLongLong();
  };
  QStringList prefix;
  QVariantList prefixValues;
  for (int j = 0; j <= KeyCount(); ++j) {
    const QVariant v = KeyValue(j);
    const bool null = !v.isValid() || v.isNull();
    if (!null) {  // nothing sorts below a NULL
      count(prefix + QStringList{KeyExpr(j) + " < ?"}, prefixValues + QVariantList{v});
      if (Nullable(j)) count(prefix + QStringList{KeyExpr(j) + " IS NULL"}, prefixValues);
    }
    if (null) {
      prefix << KeyExpr(j) + " IS NULL";
    } else {
      prefix << KeyExpr(j) + " = ?";
      prefixValues << v;
    }
  }
  return total;
}

bool KeysetCursor::GotoOffset(qint64 offset) {
  if (offset < 0) return false;
  SqlStatement st(connection_, from_ + WhereClause({}) + ascending_ + " LIMIT 1 OFFSET ?");
  Check(st);
  Window w;
  if (st.Bind(Bound({offset}))) Fill(st, w, 1);
  Check(st);
  fetchSize_ = 4;
  return Adopt(w, true);
}

}  // namespace crv
