/*
 * Presents one database table as a dataset without loading it: a KeysetCursor reads the rows in
 * the order of the current index. InternalInitFieldDefs fills info_, and InternalOpen then needs
 * it to work out the order and build cursor_. Moves and seeks place the cursor first, and
 * GetRecord copies its row into the dataset's buffer, with fresh_ saying that the row is already
 * loaded. Writes address the row by rowid, then invalidate the cursor and place it again. With
 * RefuseChangedRows set, a copy of the row as the operator saw it is compared with the stored one
 * before a write.
 */
#include "data/ado_table.h"

#include <algorithm>

#include "data/busy_wait.h"
#include "data/ado_connection.h"
#include "data/column_field_types.h"
#include "data/disabled_controls.h"
#include "data/keyset_cursor.h"
#include "data/row_as_seen.h"
#include "data/schema/ddl.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

TFieldType FieldTypeOf(const TableColumnInfo& c) { return FieldTypeOfColumn(c.kind, c.declaredType); }

}  // namespace

TMAdoTable::TMAdoTable(TMAdoConnection* connection) : connection_(connection) {}

TMAdoTable::~TMAdoTable() {
  // Close while this object is still a TMAdoTable (the storage goes first).
  try {
    Close();
  } catch (...) {
  }
  if (connection_ && closeListener_) connection_->RemoveCloseListener(closeListener_);
}

void TMAdoTable::SetConnection(TMAdoConnection* connection) {
  if (connection == connection_) return;
  Close();
  connection_ = connection;
}

void TMAdoTable::SetTableName(const QString& name) {
  if (name == tableName_) return;
  // info_ and the cursor describe the old table, so the dataset closes before the name changes.
  Close();
  tableName_ = name;
}

void TMAdoTable::SetRowFilter(const RowFilter& filter) {
  if (filter == rowFilter_) return;
  // Comes before the new filter is stored: InternalPost consults rowFilter_ to decide where the
  // cursor goes after a write.
  if (Active()) CheckBrowseMode();
  rowFilter_ = filter;
  if (!Active()) return;
  cachedCount_ = -1;
  Reorder();
}

std::unique_ptr<KeysetCursor> TMAdoTable::MakeCursor(const std::vector<int>& key) const {
  std::vector<StoredKind> kinds;
  // One kind for each data field, in field order, so the cursor reads the values in the form the
  // fields expect. All cursors of the table are made here, so detached reads obey the row filter
  // too.
  for (int i = 0; i < DataFieldCount(); ++i) kinds.push_back(StoredKindOf(Fields(i)->DataType()));
  return std::make_unique<KeysetCursor>(*connection_, info_, key, kinds, rowFilter_);
}

void TMAdoTable::SetIndexName(const QString& name) {
  if (name == indexName_) return;
  indexName_ = name;
  // On a closed table the name is just kept; InternalOpen reads it and raises if the index does
  // not exist.
  if (!Active()) return;
  CheckBrowseMode();
  Reorder();
}

// A new cursor in the current order, on the row the old one stood on.
void TMAdoTable::Reorder() {
  orderKeyField_ = KeyField;
  std::vector<int> columns;
  if (!ReadOrderColumns(&columns, &groupLeads_))
    DatabaseError(QStringLiteral("Indice %1 non trovato nella tabella %2").arg(indexName_, tableName_));
  // Taken before cursor_ is replaced, since the old cursor is the one that knows the row. -1 means
  // it stood on none.
  const qint64 rowid = cursor_->Position() == KeysetCursor::Where::OnRow ? cursor_->Rowid() : -1;
  cursor_ = MakeCursor(columns);
  if (rowid >= 0 && cursor_->GotoRowid(rowid)) fresh_ = true;
  Resync();
}

// The order of the rows: the index's columns, led by the key group's column
// when the index does not begin with it, so that the rows of one key value
// stand together and the key moves can seek them whatever index the
// operator browses on.
bool TMAdoTable::ReadOrderColumns(std::vector<int>* columns, bool* groupLeads) const {
  if (groupLeads) *groupLeads = false;
  if (!ReadIndexColumns(*connection_, info_, indexName_, columns)) return false;
  // orderKeyField_ is KeyField as it was when the cursor was last built. Detached reads that call
  // this later therefore walk in the cursor's order even if KeyField has changed since.
  if (orderKeyField_.isEmpty()) return true;
  int key = -1;
  for (int i = 0; i < int(info_.columns.size()); ++i)
    if (info_.columns[i].name.compare(orderKeyField_, Qt::CaseInsensitive) == 0) key = i;
  // With the key group on column 1, an index on columns 3, 4 becomes 1, 3, 4 and groupLeads is
  // set. An index on 1, 3 already begins with it and stays as it is. A KeyField that is no column
  // of the table leaves the index's order.
  if (key >= 0 && (columns->empty() || columns->front() != key)) {
    columns->insert(columns->begin(), key);
    if (groupLeads) *groupLeads = true;
  }
  return true;
}

void TMAdoTable::CheckConnection() const {
  if (!connection_ || !connection_->Connected())
    DatabaseError(QStringLiteral("Connessione non aperta per la tabella %1").arg(tableName_));
}

void TMAdoTable::InternalInitFieldDefs() {
  CheckConnection();
  // Cleared first, so that a Busy failure found below comes from this read and not from an earlier
  // statement.
  connection_->SetLastError(QString());
  if (!ReadTableInfo(*connection_, tableName_, &info_)) {
    // A company another workstation holds is busy, its tables are not missing.
    const FailureText why = connection_->LastError();
    if (why.kind() == FailureKind::Busy) DatabaseError(why);
    DatabaseError(QStringLiteral("Tabella %1 non trovata").arg(tableName_));
  }
  FieldDefs().Clear();
  for (const TableColumnInfo& c : info_.columns) {
    TFieldType t = FieldTypeOf(c);
    // A NOT NULL column becomes a required field, except the automatic number, which the engine
    // supplies when the row is inserted.
    FieldDefs().Add(c.name, t, t == ftString ? c.width : 0, c.notNull && t != ftAutoInc);
  }
}

void TMAdoTable::InternalOpen() {
  orderKeyField_ = KeyField;
  std::vector<int> columns;
  if (!ReadOrderColumns(&columns, &groupLeads_))
    DatabaseError(QStringLiteral("Indice %1 non trovato nella tabella %2").arg(indexName_, tableName_));
  cursor_ = MakeCursor(columns);
  cachedCount_ = -1;
  fresh_ = false;
  if (!closeListener_)
    closeListener_ = connection_->AddCloseListener([this] {
      try {
        Close();
      } catch (...) {
      }
    });
}

void TMAdoTable::InternalClose() {
  // cursor_ is null while the table is closed, so code that may run then has to test Active() or
  // the pointer first.
  cursor_.reset();
  if (connection_ && closeListener_) connection_->RemoveCloseListener(closeListener_);
  closeListener_ = 0;
}

void TMAdoTable::InternalFirst() { cursor_->ToBeforeFirst(); }
void TMAdoTable::InternalLast() { cursor_->ToAfterLast(); }

bool TMAdoTable::GetRecord(TRecordBuffer& buf, TGetMode mode) {
  bool ok;
  switch (mode) {
    case gmNext: ok = cursor_->Next(); break;
    case gmPrior: ok = cursor_->Prior(); break;
    default:
      // A row that a seek or a write has just loaded is taken as it is; otherwise it is read
      // again, and the call fails if it no longer exists.
      ok = cursor_->Position() == KeysetCursor::Where::OnRow &&
           (fresh_ || cursor_->RefreshCurrent());
      break;
  }
  // fresh_ holds for one read. Left set, it would let a later gmCurrent return old values without
  // asking the database.
  fresh_ = false;
  if (!ok) return false;
  buf.resize(cursor_->ColumnCount());
  cursor_->TakeRow(buf);
  return true;
}

void TMAdoTable::InternalEdit() {
  heldRowid_ = -1;
  const TRecordBuffer& row = ActiveBuffer();
  // Cut to the table's own columns, because the comparisons below go by position in info_.columns.
  editedFrom_.assign(row.begin(), row.begin() + std::min(row.size(), info_.columns.size()));
  // A row nobody showed is held to the row as the edit began.
  if (seenRowid_ != cursor_->Rowid()) {
    seen_ = editedFrom_;
    seenRowid_ = cursor_->Rowid();
  }
}

void TMAdoTable::KeepRowAsSeen() {
  // The old copy goes before the tests, so a call made while no row can be kept leaves none.
  // RefuseIfNotAsSeen then falls back on the active buffer.
  seen_.clear();
  seenRowid_ = heldRowid_ = -1;
  if (!Active() || State() != dsBrowse || IsEmpty() || cursor_->Position() != KeysetCursor::Where::OnRow) return;
  const TRecordBuffer& row = ActiveBuffer();
  seen_.assign(row.begin(), row.begin() + std::min(row.size(), info_.columns.size()));
  seenRowid_ = cursor_->Rowid();
}

void TMAdoTable::HoldRowToSeen() {
  CheckActive();
  // Set again only after the comparison has passed. If it raises, no row is held and
  // InternalDelete makes its own check.
  heldRowid_ = -1;
  if (IsEmpty() || cursor_->Position() != KeysetCursor::Where::OnRow) return;
  RefuseIfNotAsSeen();
  heldRowid_ = cursor_->Rowid();
}

void TMAdoTable::KeepCursorRowAsSeen() {
  // Copied from the cursor rather than the edit buffer, so that it holds the values as they were
  // stored.
  seen_.assign(cursor_->Row(), cursor_->Row() + std::min<size_t>(cursor_->ColumnCount(), info_.columns.size()));
  seenRowid_ = cursor_->Rowid();
}

// These two columns are left out of the comparison with the row as seen, so a change in them alone
// does not refuse a write.
bool TMAdoTable::IsLockColumn(int column) const {
  const QString& name = info_.columns[column].name;
  return name.compare(QLatin1String("STATMODE"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("STATOP"), Qt::CaseInsensitive) == 0;
}

std::vector<int> TMAdoTable::ChangedColumns(const TRecordBuffer& buf) const {
  std::vector<int> changed;
  for (int i = 0; i < int(info_.columns.size()); ++i) {
    const QVariant value = i < int(buf.size()) ? buf[i] : QVariant();
    const QVariant before = i < int(editedFrom_.size()) ? editedFrom_[i] : QVariant();
    // Nulls are compared apart, so NULL turned into empty text counts as a change. From 5, x, NULL
    // to 5, y, empty text the result is columns 1 and 2.
    if (value.isNull() != before.isNull() || !(value == before)) changed.push_back(i);
  }
  return changed;
}

void TMAdoTable::RefuseIfNotAsSeen() {
  // The kept copy counts only if it belongs to the cursor's row; otherwise the dataset's current
  // values stand in for it.
  const TRecordBuffer& seen = seenRowid_ == cursor_->Rowid() ? seen_ : ActiveBuffer();
  // False when the row is gone. The values in now are then left invalid, and CompareRowAsSeen is
  // told through stored.
  const bool stored = cursor_->RefreshCurrent();
  RowAsSeen row;
  row.table = info_.name;
  row.found = true;
  QVariantList now;
  for (int i = 0; i < int(seen.size()) && i < int(info_.columns.size()); ++i) {
    if (IsLockColumn(i)) continue;
    row.columns << info_.columns[i].name;
    row.values << seen[i];
    now << (stored && i < cursor_->ColumnCount() ? cursor_->Row()[i] : QVariant());
  }
  // Named by its key: "il record <key> di <table>".
  std::vector<int> keyColumns;
  if (ReadIndexColumns(*connection_, info_, QStringLiteral("PrimaryKey"), &keyColumns))
    for (int c : keyColumns)
      if (c < int(seen.size())) row.keyValues << seen[c];
  if (const Outcome same = CompareRowAsSeen(row, stored, now); !same) DatabaseError(same.Reason());
}

void TMAdoTable::UpdateColumns(const TRecordBuffer& buf, const std::vector<int>& columns) {
  // An edit that changed nothing would otherwise produce an UPDATE with an empty SET list, which
  // is a syntax error.
  if (columns.empty()) return;
  QStringList marks;
  QVariantList values;
  for (int i : columns) {
    marks << QuoteIdentifier(info_.columns[i].name) + " = ?";
    values << (i < int(buf.size()) ? buf[i] : QVariant());
  }
  values << cursor_->Rowid();
  if (!connection_->Execute("UPDATE " + QuoteIdentifier(info_.name) + " SET " + marks.join(", ") + " WHERE rowid = ?",
                            values))
    DatabaseError(connection_->LastError());
}

void TMAdoTable::InternalPost(const TRecordBuffer& buf, bool inserting) {
  CheckConnection();
  bool keepsRow = inserting;
  // With RefuseChangedRows an edit writes the changed columns alone, so values another station
  // stored in the lock columns are not overwritten by old ones. Without it every column is
  // written.
  if (!inserting && RefuseChangedRows) {
    const std::vector<int> changed = ChangedColumns(buf);
    // all_of is true for an empty list, so an edit without changes counts as lockOnly as well:
    // nothing is compared and nothing is written.
    const bool lockOnly = std::all_of(changed.begin(), changed.end(), [this](int c) { return IsLockColumn(c); });
    if (!lockOnly) RefuseIfNotAsSeen();
    UpdateColumns(buf, changed);
    // A write to the lock columns does not renew the copy of the row as seen. The next real change
    // is still held to what the operator had on screen.
    keepsRow = !lockOnly;
  } else {
    QStringList names, marks;
    QVariantList values;
    for (int i = 0; i < int(info_.columns.size()); ++i) {
      names << QuoteIdentifier(info_.columns[i].name);
      marks << (inserting ? "?" : QuoteIdentifier(info_.columns[i].name) + " = ?");
      values << (i < int(buf.size()) ? buf[i] : QVariant());
    }
    QString sql;
    const QString table = QuoteIdentifier(info_.name);
    if (inserting) {
      sql = "INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    } else {
      sql = "UPDATE " + table + " SET " + marks.join(", ") + " WHERE rowid = ?";
      values << cursor_->Rowid();
    }
    if (!connection_->Execute(sql, values)) DatabaseError(connection_->LastError());
  }
  // Read straight after the INSERT, before another one on this connection can replace it.
  qint64 rowid = inserting ? connection_->LastInsertId() : cursor_->Rowid();
  // A column that is an alias of the rowid moves the row when it is edited: changing it from 7 to
  // 9 updates WHERE rowid = 7, and the row must then be looked for at 9. Left empty on an insert,
  // it keeps the number the engine gave.
  for (int i = 0; i < int(info_.columns.size()); ++i)
    if (info_.columns[i].rowidAlias && i < int(buf.size()) && buf[i].isValid()) rowid = buf[i].toLongLong();
  cachedCount_ = -1;
  cursor_->Invalidate();
  fresh_ = cursor_->GotoRowid(rowid);
  // What this station wrote is what its operator sees now.
  if (fresh_ && keepsRow) KeepCursorRowAsSeen();
  if (fresh_ || rowFilter_.IsEmpty()) return;
  // Written out of the filter, the row is gone from the table: the next
  // one takes its place, as after a deletion.
  fresh_ = cursor_->Next();
  if (!fresh_) cursor_->ToAfterLast();
}

void TMAdoTable::InternalDelete() {
  CheckConnection();
  // A row that HoldRowToSeen has already compared is not compared a second time.
  if (RefuseChangedRows && heldRowid_ != cursor_->Rowid()) RefuseIfNotAsSeen();
  if (!connection_->Execute("DELETE FROM " + QuoteIdentifier(info_.name) + " WHERE rowid = ?",
                            {cursor_->Rowid()}))
    DatabaseError(connection_->LastError());
  // SQLite may give a deleted row's rowid to a new row, so a copy left here could be taken for
  // that row's.
  seen_.clear();
  seenRowid_ = heldRowid_ = -1;
  cachedCount_ = -1;
  cursor_->Invalidate();
  // The deleted row's key still marks the place: the next row follows it.
  fresh_ = cursor_->Next();
  if (!fresh_) cursor_->ToAfterLast();
}

int TMAdoTable::GetRecordCount() const {
  // -1 means not counted yet. Opening, posting, deleting, a new filter and Requery reset it; rows
  // added by another connection show in the count after one of these.
  if (cachedCount_ < 0) cachedCount_ = cursor_->CountAll();
  return int(cachedCount_);
}

int TMAdoTable::GetRecNo() const {
  if (cursor_->Position() != KeysetCursor::Where::OnRow) return 0;
  // Asks the cursor for the rows ahead on each call, with no cache: 4 rows before the current one
  // give 5. Off any row the number is 0.
  return int(cursor_->CountBefore()) + 1;
}

void TMAdoTable::InternalSetRecNo(int recNo) { fresh_ = cursor_->GotoOffset(recNo - 1); }

TBookmark TMAdoTable::InternalGetBookmark() const {
  // The rowid does not depend on the order, so a bookmark still finds its row after the index
  // changes.
  return cursor_->Position() == KeysetCursor::Where::OnRow ? TBookmark(cursor_->Rowid())
                                                           : TBookmark();
}

bool TMAdoTable::InternalGotoBookmark(const TBookmark& bookmark) {
  fresh_ = cursor_->GotoRowid(bookmark.toLongLong());
  return fresh_;
}

bool TMAdoTable::InternalReadRecord(int recNo, TRecordBuffer& into) {
  if (!Active() || recNo < 1) return false;
  // A detached read: the cursor does not move.
  std::vector<int> key;
  ReadOrderColumns(&key);
  const std::unique_ptr<KeysetCursor> reader = MakeCursor(key);
  if (!reader->GotoOffset(recNo - 1)) return false;
  into.assign(reader->Row(), reader->Row() + reader->ColumnCount());
  return true;
}

void TMAdoTable::ScanRecords(const std::function<bool(int recNo, TRecordBuffer& rec)>& visit) {
  if (!Active()) return;
  // One detached walk in index order: reading each row by its position
  // would start again from the first row every time.
  std::vector<int> key;
  ReadOrderColumns(&key);
  const std::unique_ptr<KeysetCursor> reader = MakeCursor(key);
  reader->ToBeforeFirst();
  TRecordBuffer rec;
  for (int r = 1; reader->Next(); ++r) {
    rec.assign(reader->Row(), reader->Row() + reader->ColumnCount());
    // rec is filled again for each row, so a visitor that wants to keep one must copy it.
    // Returning false ends the walk.
    if (!visit(r, rec)) return;
  }
}

void TMAdoTable::Invalidate() {
  if (cursor_) cursor_->Invalidate();
}

void TMAdoTable::Requery() {
  CheckActive();
  CheckBrowseMode();
  cursor_->Invalidate();
  cachedCount_ = -1;
  // Makes the next gmCurrent read go to the database instead of taking the row already loaded.
  fresh_ = false;
  DataChanged();
  Resync();
}

void TMAdoTable::MoveToCursorRow() {
  // Second half of a search: the cursor already stands on its row and the dataset follows it. The
  // callers fire BeforeScroll themselves, before they move the cursor.
  fresh_ = true;
  Resync(false);
  NotifyScrolled();
  FireEvent(AfterScroll);
}

bool TMAdoTable::Seek(const QVariantList& values, SeekMode mode) {
  CheckActive();
  if (indexName_.isEmpty())
    DatabaseError(QStringLiteral("La tabella %1 non ha un indice corrente").arg(tableName_));
  CheckBrowseMode();
  FireEvent(BeforeScroll);
  // The values are matched with the leading columns of the cursor's order. FirstEq and LastEq need
  // an equal key; AfterEq also accepts the next higher one. On a miss the dataset is not
  // synchronised and AfterScroll does not fire.
  bool found = mode == SeekMode::FirstEq  ? cursor_->SeekEqual(values)
               : mode == SeekMode::AfterEq ? cursor_->SeekAfterOrEqual(values)
                                           : cursor_->SeekLastEqual(values);
  if (found) MoveToCursorRow();
  return found;
}

QString TMAdoTable::WhereOf(const std::vector<int>& columns, const QVariantList& values,
                            TLocateOptions options, QVariantList* bound) const {
  QStringList parts;
  for (size_t i = 0; i < columns.size(); ++i) {
    const QString col = QuoteIdentifier(info_.columns[columns[i]].name);
    const QVariant& v = values[int(i)];
    const bool text = IsTextType(Fields(columns[i])->DataType());
    // In SQL a comparison = NULL is never true, so a null value needs IS NULL. It has no mark, and
    // nothing is bound for it.
    if (!v.isValid() || v.isNull()) {
      parts << col + " IS NULL";
    } else if (text && (options & loPartialKey)) {
      // For Ro the test is that the first 2 characters equal Ro. Unlike LIKE, this treats % and _
      // in the value as plain characters. The value is bound twice, once for each mark.
      parts << "substr(" + col + ", 1, length(?)) = ?" +
                   ((options & loCaseInsensitive) ? " COLLATE NOCASE" : " COLLATE BINARY");
      *bound << v << v;
    } else if (text && (options & loCaseInsensitive)) {
      // NOCASE folds the ASCII letters only, so accented capitals and small letters remain
      // different.
      parts << col + " = ? COLLATE NOCASE";
      *bound << v;
    } else if (text) {
      // The column's own comparison first, so that its index (without case,
      // as text keys are) finds the rows; then the exact one among them.
      parts << "(" + col + " = ? AND " + col + " = ? COLLATE BINARY)";
      *bound << v << v;
    } else {
      parts << col + " = ?";
      *bound << v;
    }
  }
  return parts.join(" AND ");
}

bool TMAdoTable::Locate(const QString& keyFields, const QVariant& keyValues,
                        TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<TField*> keys = KeyFieldList(keyFields);
  // Calculated values are not in the table: the search reads the records.
  if (AnyCalculated(keys)) return TDataSet::Locate(keyFields, keyValues, options);
  QVariantList values = KeyValueList(keyValues, int(keys.size()));
  std::vector<int> columns;
  for (TField* f : keys) columns.push_back(f->Index());
  QVariantList bound;
  // The filter's values are bound first because its text comes first in the WHERE.
  QString where = rowFilter_.Condition(info_, &bound);
  if (!where.isEmpty()) where += QStringLiteral(" AND ");
  where += WhereOf(columns, values, options, &bound);
  std::vector<int> order;
  // Several rows may match. Sorting as the cursor does, with rowid to settle ties, finds the one
  // that comes first on screen.
  ReadOrderColumns(&order);
  QStringList orderBy;
  for (int c : order) orderBy << QuoteIdentifier(info_.columns[c].name);
  orderBy << "rowid";
  bool ok = false;
  QVariant rowid = connection_->SelectValue("SELECT rowid FROM " + QuoteIdentifier(info_.name) +
                                                " WHERE " + where + " ORDER BY " +
                                                orderBy.join(", ") + " LIMIT 1",
                                            bound, &ok);
  // An invalid value can mean no row or a failed statement; ok tells them apart.
  if (!ok) DatabaseError(connection_->LastError());
  if (!rowid.isValid()) return false;
  FireEvent(BeforeScroll);
  // The row can disappear between the SELECT and this read, so finding its rowid does not
  // guarantee the move.
  if (!cursor_->GotoRowid(rowid.toLongLong())) return false;
  MoveToCursorRow();
  return true;
}

QVariant TMAdoTable::Lookup(const QString& keyFields, const QVariant& keyValues,
                            const QString& resultFields) {
  CheckActive();
  std::vector<TField*> keys = KeyFieldList(keyFields);
  std::vector<TField*> results = KeyFieldList(resultFields);
  if (AnyCalculated(keys) || AnyCalculated(results)) return TDataSet::Lookup(keyFields, keyValues, resultFields);
  QVariantList values = KeyValueList(keyValues, int(keys.size()));
  std::vector<int> columns;
  for (TField* f : keys) columns.push_back(f->Index());
  QVariantList bound;
  QString where = rowFilter_.Condition(info_, &bound);
  if (!where.isEmpty()) where += QStringLiteral(" AND ");
  where += WhereOf(columns, values, 0, &bound);
  std::vector<int> resultColumns;
  for (TField* f : results) resultColumns.push_back(f->Index());
  bool ok = false;
  QVariant rowid = connection_->SelectValue(
      "SELECT rowid FROM " + QuoteIdentifier(info_.name) + " WHERE " + where + " LIMIT 1", bound, &ok);
  if (!ok) DatabaseError(connection_->LastError());
  if (!rowid.isValid()) return QVariant();
  // A cursor of its own reads the row, so neither the dataset nor its events are touched. There is
  // no ORDER BY above: when several rows match, which one answers is not defined.
  const std::unique_ptr<KeysetCursor> reader = MakeCursor({});
  if (!reader->GotoRowid(rowid.toLongLong())) return QVariant();
  // One result field gives its bare value, several give a list in the order they were asked for.
  if (resultColumns.size() == 1) return reader->Row()[resultColumns[0]];
  QVariantList out;
  for (int c : resultColumns) out << reader->Row()[c];
  return out;
}

bool TMAdoTable::KeyMatches() const {
  TField* f = FindField(KeyField);
  return f && !IsEmpty() && f->AsString() == KeyValue;
}

// A move inside the key group: the controls hear only where it ends, and a
// move that leaves the group (or fails) goes back to the row it started on.
bool TMAdoTable::KeyMove(const std::function<bool()>& move) {
  if (KeyField != orderKeyField_) {  // the group was named after the table opened
    CheckBrowseMode();
    Reorder();
  }
  DisabledControls quiet(*this, DisabledControls::RestorePosition);
  // Leaving here without Keep makes quiet return to the starting row. That covers a move that
  // failed and one that ended on another key.
  if (!move() || !KeyMatches()) return false;
  quiet.Keep();
  return true;
}

bool TMAdoTable::KeyFirst() {
  if (!KeyGroupActive()) {
    First();
    return true;
  }
  // AfterEq may stop on a higher key: with keys 1, 1, 3 and KeyValue 2 it lands on 3, KeyMatches
  // rejects it and KeyMove goes back. Seek raises without a current index, so an active group
  // needs one.
  return KeyMove([this] { return Seek({KeyValue}, SeekMode::AfterEq); });
}

bool TMAdoTable::KeyLast() {
  if (!KeyGroupActive()) {
    Last();
    return true;
  }
  return KeyMove([this] { return Seek({KeyValue}, SeekMode::LastEq); });
}

bool TMAdoTable::KeyNext() {
  if (!KeyGroupActive()) {
    Next();
    return true;
  }
  // Always reports success and leaves the verdict to KeyMatches: with keys 1, 1, 2, a step from
  // the second 1 reaches 2 and is undone.
  return KeyMove([this] {
    Next();
    return true;
  });
}

bool TMAdoTable::KeyPrior() {
  if (!KeyGroupActive()) {
    Prior();
    return true;
  }
  return KeyMove([this] {
    Prior();
    return true;
  });
}

bool TMAdoTable::KeyDelete() {
  Delete();
  // Deletion moves on to the following row, which may belong to another key; the last row of the
  // group is then taken. If the group is now empty, KeyLast fails and the table stays where it
  // was.
  if (KeyGroupActive() && !KeyMatches()) KeyLast();
  return true;
}

bool TMAdoTable::SeekInGroup(const QVariantList& values, SeekMode mode) {
  if (KeyField != orderKeyField_) {  // the group was named after the table opened
    CheckBrowseMode();
    Reorder();
  }
  // When the order was given the group's column in front, the key value must go in front too:
  // KeyValue 7 and a value A seek 7, A. Otherwise the index's own columns lead and the values
  // already line up.
  if (!groupLeads_) return Seek(values, mode);
  return Seek(QVariantList{KeyValue} + values, mode);
}

static bool SeekWith(TDataSet& dataSet, const TKeyValues& values, TMAdoTable::SeekMode mode, bool inGroup = false) {
  QVariantList converted;
  for (const TKeyValue& k : values) {
    QVariant v;
    KeyValueToVariant(k, v);
    converted << v;
  }
  auto* table = dynamic_cast<TMAdoTable*>(&dataSet);
  // Seeking needs the cursor of a TMAdoTable, so other datasets raise an error instead of
  // reporting that nothing was found.
  if (!table) DatabaseError(QStringLiteral("Seek non disponibile su %1").arg(dataSet.Name));
  return inGroup ? table->SeekInGroup(converted, mode) : table->Seek(converted, mode);
}

bool SeekKey(TDataSet& dataSet, const TKeyValues& values) {
  return SeekWith(dataSet, values, TMAdoTable::SeekMode::FirstEq);
}

bool SeekNearestKey(TDataSet& dataSet, const TKeyValues& values) {
  return SeekWith(dataSet, values, TMAdoTable::SeekMode::AfterEq);
}

// Takes the values of the index's own columns; SeekInGroup adds the group's key when the order
// needs it. SeekKey passes its values on unchanged.
bool SeekIndexKey(TDataSet& dataSet, const TKeyValues& values) {
  return SeekWith(dataSet, values, TMAdoTable::SeekMode::FirstEq, true);
}

void DeleteAllRecords(TDataSet& dataSet) {
  const bool opened = !dataSet.Active();
  // Opened before anything else because Info(), used below for the table name and the filter, is
  // filled on opening.
  if (opened) dataSet.Open();
  auto* table = dynamic_cast<TMAdoTable*>(&dataSet);
  if (table && !table->BeforeDelete && !table->AfterDelete && table->Connection()) {
    // Nobody listens to single deletions: one statement does it, on the
    // rows the table reaches.
    QVariantList bound;
    const QString filter = table->GetRowFilter().Condition(table->Info(), &bound);
    if (!table->Connection()->Execute("DELETE FROM " + QuoteIdentifier(table->Info().name) +
                                          (filter.isEmpty() ? QString() : " WHERE " + filter),
                                      bound))
      DatabaseError(table->Connection()->LastError());
    // The statement deleted rows without moving the cursor, so the cursor, the count and the
    // controls are brought up to date here.
    table->Requery();
  } else {
    // With handlers attached, or on another kind of dataset, the rows go one by one so that
    // BeforeDelete and AfterDelete run for each.
    dataSet.First();
    while (!dataSet.IsEmpty()) dataSet.Delete();
  }
  // A dataset the caller had open stays open.
  if (opened) dataSet.Close();
}

}  // namespace crv
