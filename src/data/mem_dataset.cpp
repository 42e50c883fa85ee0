/*
 * Holds table rows as heap records owned by natural_ and shows them through one order at a time:
 * the filter view if there is one, else the selected index, else natural_ itself. The indexes and
 * the view hold pointers to the same records, so posting, deleting and clearing must keep all
 * these lists in step. cursor_ is a 1-based position in the order shown, with 0 before the first
 * row and count + 1 after the last. Code that changes the order therefore remembers the record
 * first and looks up its new position afterwards.
 */
#include "data/mem_dataset.h"

#include <algorithm>

#include "data/disabled_controls.h"

namespace crv {

QString EMemDatasetError::MessageOf(int code) {
  // A code without a case of its own, such as 2, gets the default text.
  switch (code) {
    case 1: return QStringLiteral("Unsupported function");
    case 3: return QStringLiteral("Field to index not found");
    case 4: return QStringLiteral("Index undefined");
    case 5: return QStringLiteral("Field structure mismatch");
    case 6: return QStringLiteral("Active range");
    case 7: return QStringLiteral("Active filter");
    case 8: return QStringLiteral("Dataset is indexed or filtered");
    case 9: return QStringLiteral("System index: Internal use only");
    case 10: return QStringLiteral("Index does not exist");
    default: return QStringLiteral("Undefined error");
  }
}

namespace {

bool IsCopyableType(TFieldType t) {
  // The range test depends on the order of the TFieldType values from ftString to ftBytes.
  return (t >= ftString && t <= ftBytes) || t == ftAutoInc || t == ftMemo || t == ftWideString;
}

bool IsSystemIndexName(const QString& name) {
  return name.compare(kFilterIndexName, Qt::CaseInsensitive) == 0 ||
         name.compare(kRangeIndexName, Qt::CaseInsensitive) == 0;
}

// Bytes of one field's slot in the record layout; -1 for a type the dataset cannot hold.
int SlotSize(const TFieldDef& d) {
  // A string of size 10 takes 12 bytes and an integer 5. ftCursor is accepted but takes no room,
  // unlike the refused types, which give -1.
  switch (d.DataType) {
    case ftString: case ftBytes: case ftMemo: return d.Size + 2;
    case ftSmallint: case ftWord: case ftBoolean: return 3;
    case ftInteger: case ftDate: case ftTime: case ftAutoInc: return 5;
    case ftFloat: case ftCurrency: case ftDateTime: return 9;
    case ftBCD: return 35;
    case ftBlob: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: return d.Size + 1;
    case ftCursor: return 0;
    default: return -1;
  }
}

bool SameStored(const QVariant& a, const QVariant& b) {
  // An invalid and a null value count as the same, so InternalPost doesn't see a change between
  // them.
  const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
  if (na || nb) return na == nb;
  return a == b;
}

}  // namespace

TCustomMemDataSet::TCustomMemDataSet() = default;

TCustomMemDataSet::~TCustomMemDataSet() {
  // Close may raise, and an exception leaving a destructor would end the program. The records are
  // freed below because InternalClose frees them only with EmptyTableOnClose.
  try {
    Close();
  } catch (...) {
  }
  filterView_.reset();
  for (TMemRecord* r : natural_) delete r;
  natural_.clear();
}

// ---- field definitions

QStringList TCustomMemDataSet::FieldsDefinitionItems() const {
  QStringList out;
  for (int i = 0; i < FieldsDefinition.Count(); ++i) {
    const TFieldDef& d = FieldsDefinition.Items(i);
    out << QStringLiteral("%1;%2;%3;%4").arg(d.Name).arg(int(d.DataType)).arg(d.Size).arg(d.Required ? 1 : 0);
  }
  return out;
}

void TCustomMemDataSet::SetFieldsDefinitionItems(const QStringList& items) {
  // The old list goes before the new items are read, so a nameless item raises with the items
  // ahead of it already added.
  FieldsDefinition.Clear();
  for (const QString& line : items) {
    const QStringList parts = line.split(';');
    const QString name = parts.value(0);
    if (name.isEmpty()) DatabaseError(QStringLiteral("Field name missing"));
    bool ok = false;
    int type = parts.value(1).toInt(&ok);
    // An unreadable type becomes ftString and an unreadable size 1: "COD;;5;1" gives a required
    // string of size 5.
    if (!ok) type = ftString;
    int size = parts.value(2).toInt(&ok);
    if (!ok) size = 1;
    const bool required = parts.value(3).toInt(&ok) == 1 && ok;
    FieldsDefinition.Add(name, static_cast<TFieldType>(type), size, required);
  }
}

const TFieldDefs& TCustomMemDataSet::LayoutDefs() const {
  // FieldsDefinition wins as soon as it has one field; FieldDefs counts only while it is empty.
  return FieldsDefinition.Count() > 0 ? static_cast<const TFieldDefs&>(FieldsDefinition) : FieldDefs();
}

void TCustomMemDataSet::InternalInitFieldDefs() {
  // Copies the deciding list over the other, so both describe the same layout afterwards.
  if (FieldsDefinition.Count() == 0) FieldsDefinition.Assign(FieldDefs());
  else FieldDefs().Assign(FieldsDefinition);
}

int TCustomMemDataSet::CalcFieldsSize() const {
  int size = 0;
  for (const TCalcFieldDef& calc : CalcFieldDefs()) {
    const int slot = SlotSize(TFieldDef{calc.Name, calc.DataType, calc.Size, false});
    if (slot < 0) DatabaseError(QStringLiteral("Field '%1' is of an unsupported type").arg(calc.Name));
    size += slot;  // the slot's flag byte is the area's not-null byte
  }
  return size;
}

void TCustomMemDataSet::CheckLayout() const {
  // The limit covers stored and calculated fields, 4 bytes for each blob other than a memo, and 16
  // fixed bytes. An integer (5) and a string of 30 (32) make 37, so the buffer is 53.
  int recordSize = CalcFieldsSize(), blobs = 0;
  for (int i = 0; i < FieldsDefinition.Count(); ++i) {
    const TFieldDef& d = FieldsDefinition.Items(i);
    const int slot = SlotSize(d);
    if (slot < 0) DatabaseError(QStringLiteral("Field '%1' is of an unsupported type").arg(d.Name));
    recordSize += slot;
    if (IsBlobType(d.DataType) && d.DataType != ftMemo) ++blobs;
  }
  const int bufferSize = recordSize + 4 * blobs + 16;
  if (bufferSize > 65535)
    DatabaseError(QStringLiteral("Record too large: %1 bytes, at most 65535").arg(bufferSize));
}

// ---- open / close

void TCustomMemDataSet::InternalOpen() {
  CheckLayout();
  // Records kept across a close no longer fit a layout changed meanwhile.
  if (!natural_.empty() && !(layoutAtOpen_ == FieldsDefinition)) ClearRecords();
  layoutAtOpen_.Assign(FieldsDefinition);
  // Runs backwards because deleting an item shifts the ones after it.
  for (int i = indexes_.Count() - 1; i >= 0; --i) {
    try {
      indexes_.Items(i)->Prepare();
    } catch (const EDatabaseError&) {
      indexes_.Delete(i);  // its fields are gone from the new layout
    }
  }
  if (filterView_) {
    try {
      filterView_->Prepare();
    } catch (const EDatabaseError&) {
      filterView_.reset();
    }
  }
  // With the cursor at 0 there is no earlier record for SwitchOrder to look up again.
  cursor_ = 0;
  ApplyOrderBy(orderBy_);
  SwitchOrder(indexName_);
  // The view survives a close, so one is built only if none is left from before.
  if (Filtered() && OnFilterRecord() && !filterView_) BuildFilterView();
  cursorOpen_ = true;
}

void TCustomMemDataSet::InternalClose() {
  // Records, indexes and filter view stay in memory for the next open unless EmptyTableOnClose is
  // set.
  cursor_ = 0;
  current_ = nullptr;
  cursorOpen_ = false;
  if (Options.Has(EmptyTableOnClose)) ClearRecords();
}

// ---- storage

const TMemRecordList& TCustomMemDataSet::Order() const {
  // The view comes first because it was built from the order below it and already has that
  // sorting.
  if (filterView_) return filterView_->List();
  if (current_) return current_->List();
  return natural_;
}

TMemIndexDef* TCustomMemDataSet::CurrentIndex() const { return filterView_ ? filterView_.get() : current_; }

// While a filter view stands, this counts its rows and not all the stored ones.
int TCustomMemDataSet::GetRecordCount() const { return static_cast<int>(Order().size()); }

void TCustomMemDataSet::InternalFirst() { cursor_ = 0; }

// One past the last row, so that stepping back from here lands on the last row.
void TCustomMemDataSet::InternalLast() { cursor_ = GetRecordCount() + 1; }

bool TCustomMemDataSet::GetRecord(TRecordBuffer& buf, TGetMode mode) {
  // With 3 rows, next from 0 gives 1 and prior from 4 gives 3. A position outside 1 to 3 returns
  // false and leaves cursor_ and the buffer as they were.
  const int p = mode == gmCurrent ? cursor_ : mode == gmNext ? cursor_ + 1 : cursor_ - 1;
  const TMemRecordList& order = Order();
  if (p < 1 || p > static_cast<int>(order.size())) return false;
  buf = order[p - 1]->values;
  cursor_ = p;
  return true;
}

bool TCustomMemDataSet::InternalReadRecord(int recNo, TRecordBuffer& into) {
  // Reads a row by position without moving cursor_, unlike GetRecord.
  const TMemRecordList& order = Order();
  if (!Active() || recNo < 1 || recNo > static_cast<int>(order.size())) return false;
  into = order[recNo - 1]->values;
  return true;
}

// Stored unchecked; GetRecord refuses a position outside the order when the row is read.
void TCustomMemDataSet::InternalSetRecNo(int recNo) { cursor_ = recNo; }

bool TCustomMemDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  if (!BookmarkValid(bookmark)) return false;
  cursor_ = bookmark.toInt();
  return true;
}

bool TCustomMemDataSet::BookmarkValid(const TBookmark& bookmark) const {
  bool ok = false;
  const int n = bookmark.toInt(&ok);
  return bookmark.isValid() && ok && n >= 1 && n <= GetRecordCount();
}

int TCustomMemDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  // Two invalid bookmarks are equal, and an invalid one sorts after a valid one.
  if (!a.isValid() && !b.isValid()) return 0;
  if (!a.isValid()) return 1;
  if (!b.isValid()) return -1;
  const int x = a.toInt(), y = b.toInt();
  return x < y ? -1 : (x > y ? 1 : 0);
}

void TCustomMemDataSet::InternalInitRecord(TRecordBuffer& buf) {
  tookNumber_ = false;
  for (int i = 0; i < DataFieldCount(); ++i) {
    if (Fields(i)->DataType() == ftAutoInc) {
      // The number is taken when the new row is started, not when it is posted, so it is already
      // in the buffer during entry.
      buf[i] = ++autoInc_;
      tookNumber_ = true;
    }
  }
}

void TCustomMemDataSet::InternalCancel(bool inserting) {
  // Only an insert that took a number gives it back; cancelling an edit leaves the counter alone.
  if (inserting && tookNumber_) --autoInc_;
  tookNumber_ = false;
}

int TCustomMemDataSet::NaturalPosition(TMemRecord* r) {
  // Inserts and deletes inside the list only set the flag. The renumbering pass over all records
  // waits until a position is asked for, so several changes in a row cost one pass.
  if (naturalStale_) {
    for (size_t i = 0; i < natural_.size(); ++i) natural_[i]->naturalPos = static_cast<int>(i);
    naturalStale_ = false;
  }
  const int p = r->naturalPos;
  // The record must really stand at its noted place; otherwise the answer is -1.
  return p >= 0 && p < static_cast<int>(natural_.size()) && natural_[p] == r ? p : -1;
}

int TCustomMemDataSet::PositionInOrder(TMemRecord* r) {
  // The position is zero-based. Callers add 1 to get a cursor, which turns the -1 of the natural
  // list into 0, before the first row.
  if (TMemIndexDef* index = CurrentIndex()) return index->PositionOf(r);
  return NaturalPosition(r);
}

bool TCustomMemDataSet::AcceptRecord(TMemRecord* r) {
  const TFilterRecordEvent& handler = OnFilterRecord();
  if (!handler) return true;
  bool accept = true;
  // The handler works on a copy in dsFilter state, so the stored record keeps its values whatever
  // the handler does.
  TRecordBuffer copy = r->values;
  WithTempRecord(copy, dsFilter, [&] {
    try {
      handler(*this, accept);
    } catch (const std::exception& e) {
      // If HandleException returns, the verdict is what accept held when the handler raised, which
      // is true unless the handler had changed it.
      HandleException(e);
    }
  });
  return accept;
}

void TCustomMemDataSet::InternalPost(const TRecordBuffer& buf, bool inserting) {
  TMemRecordList touched;
  if (!inserting) {
    TMemRecord* r = Order().at(cursor_ - 1);
    // Collects the columns whose value differs, so that indexes over untouched columns are left
    // alone.
    std::vector<int> changed;
    for (size_t i = 0; i < buf.size(); ++i)
      if (i >= r->values.size() || !SameStored(r->values[i], buf[i])) changed.push_back(static_cast<int>(i));
    std::vector<TMemIndexDef*> moved;
    for (int i = 0; i < indexes_.Count(); ++i)
      if (indexes_.Items(i)->NamesAnyOf(changed)) moved.push_back(indexes_.Items(i));
    const bool viewMoves = filterView_ && filterView_->NamesAnyOf(changed);
    // The record leaves these lists while it still holds its old key, and enters them again below
    // with the new one. Changing the values first would leave it standing where its key no longer
    // fits.
    for (TMemIndexDef* index : moved) index->Remove(r);
    if (viewMoves) filterView_->Remove(r);
    r->values = buf;
    for (TMemIndexDef* index : moved) index->Insert(r);
    if (viewMoves && AcceptRecord(r)) filterView_->Insert(r);
    // A changed key can move the row, so the cursor follows the record to its new place.
    cursor_ = PositionInOrder(r) + 1;
    return;
  }
  auto* r = new TMemRecord{buf, 0};
  const int count = GetRecordCount();
  int at = static_cast<int>(natural_.size());
  // With 5 rows and the cursor at 3 the record goes in at index 2 of natural_, ahead of the row
  // there. At 0 or 6 it is appended.
  if (cursor_ >= 1 && cursor_ <= count) at = std::min(cursor_ - 1, at);
  natural_.insert(natural_.begin() + at, r);
  r->naturalPos = at;
  // Appending shifts no other record, so their noted positions remain good.
  if (at != static_cast<int>(natural_.size()) - 1) naturalStale_ = true;
  for (int i = 0; i < indexes_.Count(); ++i) indexes_.Items(i)->Insert(r);
  if (filterView_ && AcceptRecord(r)) filterView_->Insert(r);
  // The row is stored, so its number is used up and a later cancel must not give it back.
  tookNumber_ = false;
  cursor_ = PositionInOrder(r) + 1;
}

void TCustomMemDataSet::FreeRecord(TMemRecord* r) { delete r; }  // blob values go with their QByteArray

void TCustomMemDataSet::InternalDelete() {
  TMemRecord* r = Order().at(cursor_ - 1);
  const int at = NaturalPosition(r);
  if (at >= 0) natural_.erase(natural_.begin() + at);
  // The size has already shrunk here: deleting index 3 of 4 leaves size 3, which is equal, so
  // nothing after it moved.
  if (at != static_cast<int>(natural_.size())) naturalStale_ = true;
  for (int i = 0; i < indexes_.Count(); ++i) indexes_.Items(i)->Remove(r);
  if (filterView_) filterView_->Remove(r);
  // Freed last, because the indexes and the view still need the record to remove it.
  FreeRecord(r);
}

// ---- whole-table operations

void TCustomMemDataSet::ClearRecords() {
  for (TMemRecord* r : natural_) FreeRecord(r);
  natural_.clear();
  naturalStale_ = false;
  cursor_ = 0;
  // These lists point to the records just freed, so they must be emptied too. The index
  // definitions stay.
  for (int i = 0; i < indexes_.Count(); ++i) indexes_.Items(i)->List().clear();
  if (filterView_) filterView_->List().clear();
  DataChanged();
  // Resync is limited to browse state, so a row being entered or edited is not read over.
  if (Active() && State() == dsBrowse) Resync();
}

void TCustomMemDataSet::EmptyTable() {
  if (!Active()) {
    ClearRecords();
    return;
  }
  // Settles the dataset's state before the records go; a closed dataset has no such state and
  // skips this.
  CheckBrowseMode();
  ClearRecords();
}

void TCustomMemDataSet::CopyStructure(TDataSet& source) {
  source.UpdateFieldDefs();
  TFieldDefs defs;
  defs.Assign(source.FieldDefs());  // the source may be this dataset
  if (Active()) Close();
  EmptyTable();
  FieldsDefinition.Clear();
  FieldDefs().Clear();
  for (int i = 0; i < defs.Count(); ++i) {
    const TFieldDef& d = defs.Items(i);
    // Fields of other types are left out without an error, so the copy may have fewer fields than
    // the source.
    if (!IsCopyableType(d.DataType)) continue;
    // Wide strings become plain strings because SlotSize refuses ftWideString, and the dataset
    // could then not be opened.
    FieldsDefinition.Add(d.Name, d.DataType == ftWideString ? ftString : d.DataType, d.Size, d.Required);
  }
}

void TCustomMemDataSet::LoadDataset(TDataSet& source) {
  CheckActive();
  DisabledControls quietSource(source);
  DisabledControls quiet(*this);
  loading_ = true;
  holdCalcFields_ = true;
  skipFieldValidation_ = !Options.Has(ValidateFieldsOnLoadDataset);
  bool hadFilter = false;
  // Runs after success and after failure alike, so the flags and the filter view are restored in
  // both cases.
  auto finish = [&] {
    loading_ = false;
    holdCalcFields_ = false;
    skipFieldValidation_ = false;
    if (hadFilter) {
      BuildFilterView();
      Resync(false);
    }
    // An error while moving to the first row is dropped, so it cannot hide the one that broke the
    // load.
    try {
      First();
    } catch (...) {
    }
  };
  try {
    EmptyTable();
    if (filterView_) {
      hadFilter = true;
      // Without the view, appended rows don't each go through the filter handler here; finish
      // filters them once at the end.
      DropFilterView();
      Resync(false);
    }
    source.First();
    std::vector<std::pair<TField*, TField*>> pairs;  // source -> target
    bool mapped = false;
    while (!source.Eof()) {
      // The fields are paired at the first row, so an empty source loads without a structure
      // check.
      if (!mapped) {
        const bool byName = Options.Has(UseFieldMappingOnLoadDataset);
        // Values are copied into data fields only; by position, the source's
        // data fields meet this dataset's.
        for (int i = 0; i < source.FieldCount(); ++i) {
          // By name, a source field without a partner is skipped. By position, a copyable data
          // field beyond the target's data fields raises code 5: the fourth one against a target
          // of three, for instance. Skipped fields still use up their position.
          TField* from = source.Fields(i);
          if (!IsCopyableType(from->DataType())) continue;
          TField* to = nullptr;
          if (byName) to = FindField(from->FieldName());
          else if (from->Calculated()) continue;
          else if (i < DataFieldCount()) to = Fields(i);
          else throw EMemDatasetError(5);
          if (to && !to->Calculated()) pairs.emplace_back(from, to);
        }
        mapped = true;
      }
      Append();
      try {
        for (auto& [from, to] : pairs) to->SetValue(from->Value());
        Post();
      } catch (...) {
        // Only the failing row is cancelled; rows posted before it stay in the table.
        Cancel();
        throw;
      }
      source.Next();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// ---- ordering

TIndexOptions TCustomMemDataSet::OrderByOptions() const {
  // Case-insensitive is tested first, so with both options set the index is not descending.
  if (Options.Has(SetOrderByCaseInsensitive)) return ixCaseInsensitive;
  if (Options.Has(SetOrderByDescending)) return ixDescending;
  return 0;
}

void TCustomMemDataSet::SetOrderBy(const QString& value) {
  if (value == orderBy_) return;
  const QString previous = orderBy_;
  orderBy_ = value;
  try {
    ApplyOrderBy(value);
  } catch (...) {
    // A refused order, such as one naming an unknown field, leaves the former text in OrderBy.
    orderBy_ = previous;
    throw;
  }
}

void TCustomMemDataSet::ApplyOrderBy(const QString& value) {
  if (value.isEmpty()) {
    SelectIndex(QString());
  } else {
    // All names are checked before an index is made, so a wrong one leaves the index list
    // unchanged.
    for (const QString& name : value.split(';', Qt::SkipEmptyParts))
      if (LayoutDefs().IndexOf(name.trimmed()) < 0) throw EMemDatasetError(3);
    // "CODORD;NRLIV" becomes the prefix plus "CODORD_NRLIV". The same order asked for again finds
    // that index and keeps the options it was made with.
    QString name = kOrderByPrefix + QString(value).replace(';', '_');
    if (!indexes_.Find(name)) indexes_.Add(name, value, OrderByOptions());
    SelectIndex(name);
  }
  // Deletes each index but the selected one, including those the caller added through IndexDefs.
  if (Options.Has(ReleaseAutoIndexes)) {
    for (int i = indexes_.Count() - 1; i >= 0; --i)
      if (indexes_.Items(i)->Name().compare(indexName_, Qt::CaseInsensitive) != 0) indexes_.Delete(i);
  }
}

void TCustomMemDataSet::SelectIndex(const QString& name) {
  if (IsSystemIndexName(name)) throw EMemDatasetError(9);
  // Keeps OrderBy in line with the index chosen; an empty or unknown name leaves it as it is.
  if (TMemIndexDef* index = indexes_.Find(name)) orderBy_ = index->Fields();
  if (Active()) {
    CheckBrowseMode();
    // Nothing to do if the name is the same and current_ agrees with it: set for a name, null for
    // none.
    if (name.compare(indexName_, Qt::CaseInsensitive) == 0 && (current_ != nullptr) == !name.isEmpty()) {
      indexName_ = name;
      return;
    }
    // Checked before the view is dropped, so an unknown name leaves order and filter standing.
    if (!name.isEmpty() && !indexes_.Find(name)) throw EMemDatasetError(10);
    const bool hadView = filterView_ != nullptr;
    // The view carries the sorting of the old index, so it is taken away for the switch and built
    // again from the new order.
    if (hadView) DropFilterView();
    SwitchOrder(name);
    if (hadView) BuildFilterView();
    indexName_ = name;
    Resync();
    return;
  }
  // On a closed dataset only the name is noted; current_ is set by InternalOpen.
  indexName_ = name;
}

void TCustomMemDataSet::SwitchOrder(const QString& name) {
  const TMemRecordList& before = Order();
  // The record is remembered by pointer because its number changes with the order: a row at 2 in
  // one may be at 5 in the other.
  TMemRecord* remembered = cursor_ >= 1 && cursor_ <= static_cast<int>(before.size()) ? before[cursor_ - 1] : nullptr;
  if (name.isEmpty()) {
    current_ = nullptr;
  } else {
    TMemIndexDef* index = indexes_.Find(name);
    if (!index) throw EMemDatasetError(10);
    current_ = index;
  }
  cursor_ = remembered ? PositionInOrder(remembered) + 1 : 0;
}

void TCustomMemDataSet::RefreshIndex() {
  SwitchOrder(indexName_);
  if (Active()) Resync();
}

void TCustomMemDataSet::IndexGoing(TMemIndexDef* index) {
  // Removing an index that is not in use affects neither cursor nor order. For the one in use,
  // current_ must be let go before the object is deleted.
  if (index != current_) return;
  // Back to natural order (no caller of the system removes the index in use).
  const bool hadView = filterView_ != nullptr;
  if (hadView) DropFilterView();
  SwitchOrder(QString());
  indexName_.clear();
  if (hadView && Active()) BuildFilterView();
  if (Active() && State() == dsBrowse) Resync();
}

// ---- filter view

void TCustomMemDataSet::BuildFilterView() {
  if (!OnFilterRecord()) return;
  const TMemRecordList& before = Order();
  TMemRecord* remembered = cursor_ >= 1 && cursor_ <= static_cast<int>(before.size()) ? before[cursor_ - 1] : nullptr;
  // The view takes over the key fields and options of the current index, so Search can use it in
  // the same way.
  auto view = std::make_unique<TMemIndexDef>(this, kFilterIndexName, current_ ? current_->Fields() : QString(),
                                             current_ ? current_->Options() : 0);
  view->Filtered = true;
  view->Prepare();
  // Rows are taken in the current order, so adding them at the end keeps the view sorted.
  for (TMemRecord* r : before)
    if (AcceptRecord(r)) view->List().push_back(r);
  // Put in place only when complete, so Order() still gives the unfiltered list while the handler
  // runs.
  filterView_ = std::move(view);
  filterBase_ = indexName_;
  cursor_ = remembered ? PositionInOrder(remembered) + 1 : 0;
}

void TCustomMemDataSet::DropFilterView() {
  if (!filterView_) return;
  const TMemRecordList& before = Order();
  TMemRecord* remembered = cursor_ >= 1 && cursor_ <= static_cast<int>(before.size()) ? before[cursor_ - 1] : nullptr;
  filterView_.reset();
  // The cursor stays on the same record: if the view held B and C out of A, B and C, position 1
  // becomes 2.
  cursor_ = remembered ? PositionInOrder(remembered) + 1 : 0;
}

void TCustomMemDataSet::SetFiltered(bool filtered) {
  if (!Active()) {
    TDataSet::SetFiltered(filtered);
    // Closed, only switching off has work to do here; for switching on, InternalOpen builds the
    // view.
    if (!filtered) filterView_.reset();
    return;
  }
  CheckBrowseMode();
  if (filtered) {
    if (OnFilterRecord()) {
      // The old view must go first. BuildFilterView starts from Order(), and would otherwise see
      // only the rows accepted last time.
      DropFilterView();
      BuildFilterView();
    }
  } else {
    DropFilterView();
    SwitchOrder(indexName_);
  }
  TDataSet::SetFiltered(filtered);
  First();
}

void TCustomMemDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
  if (!Active()) {
    TDataSet::SetOnFilterRecord(std::move(handler));
    return;
  }
  CheckBrowseMode();
  // Noted before the move, because a moved-from handler no longer tells whether it was set.
  const bool has = static_cast<bool>(handler);
  TDataSet::SetOnFilterRecord(std::move(handler));
  // With filtering off, a new handler is only stored; no view is built until SetFiltered turns it
  // on.
  if (has && Filtered()) {
    DropFilterView();
    BuildFilterView();
  } else if (!has) {
    DropFilterView();
    SwitchOrder(indexName_);
  }
  First();
}

// ---- search

int TCustomMemDataSet::Search(const QString& keyFields, const QVariant& keyValues, TLocateOptions options,
                              bool lookup, std::vector<TField*>* keysOut) {
  const std::vector<TField*> keys = KeyFieldList(keyFields);
  if (keysOut) *keysOut = keys;
  // The result is a 1-based position in the current order, so 0 means not found, as it does for an
  // empty key list.
  if (keys.empty()) return 0;
  const QVariantList raw = KeyValueList(keyValues, static_cast<int>(keys.size()));
  QVariantList key;
  std::vector<int> columns;
  for (size_t i = 0; i < keys.size(); ++i) {
    TField* f = keys[i];
    QVariant v = raw[static_cast<int>(i)];
    // A text longer than the field is cut to its size: "ABCDEF" on a field of 4 is searched as
    // "ABCD".
    if (IsTextType(f->DataType()) && f->Size() > 0 && v.toString().size() > f->Size())
      v = v.toString().left(f->Size());
    key << ConvertFieldValue(f->DataType(), 0, f->FieldName(), v);
    columns.push_back(f->Index());
  }
  const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
  // Calculated values are not in the stored records: the records are read.
  if (AnyCalculated(keys)) return FindRecordLinear(keys, raw, options);
  // The search columns must be the first columns of the index, in the same order. An index over
  // CODORD;NRLIV serves a search on CODORD alone, unless exact is set.
  auto fits = [&](const TMemIndexDef* index, bool exact) {
    const auto& cols = index->KeyColumns();
    if (cols.empty() || cols.size() < columns.size() || (exact && cols.size() != columns.size())) return false;
    if (!std::equal(columns.begin(), columns.end(), cols.begin())) return false;
    return index->CaseInsensitive() == ci;  // an index ordered otherwise cannot be halved
  };
  // a. the current order's index
  if (TMemIndexDef* index = CurrentIndex(); index && fits(index, false)) {
    const int pos = index->FindFirst(columns, key, ci, partial);
    return pos + 1;
  }
  // b. another index over exactly the key
  for (int i = 0; i < indexes_.Count(); ++i) {
    TMemIndexDef* index = indexes_.Items(i);
    if (index == current_ || !fits(index, true)) continue;
    const int pos = index->FindFirst(columns, key, ci, partial);
    if (pos < 0) return 0;
    // The hit is a place in that other index, so it is converted to the place of the same record
    // in the current order.
    return PositionInOrder(index->List()[pos]) + 1;
  }
  // c. linear over the current order
  const TMemRecordList& order = Order();
  // Goes from the top, so the first match in the current order wins; a row is given up at its
  // first differing column.
  for (size_t r = 0; r < order.size(); ++r) {
    bool equal = true;
    for (size_t i = 0; i < columns.size() && equal; ++i)
      equal = CompareFieldValues(keys[i]->DataType(), key[static_cast<int>(i)], order[r]->values[columns[i]], ci,
                                 partial) == 0;
    if (equal) return static_cast<int>(r) + 1;
  }
  (void)lookup;
  return 0;
}

bool TCustomMemDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
  CheckActive();
  FireEvent(BeforeScroll);
  if (Options.Has(AddIndexOnLocate)) {
    for (const QString& name : keyFields.split(';', Qt::SkipEmptyParts))
      if (LayoutDefs().IndexOf(name.trimmed()) < 0) throw EMemDatasetError(3);
    // Made before the search, so that Search can find it as an index over exactly the key. Later
    // calls with the same fields use it again.
    const QString name = kOrderByPrefix + keyFields;
    if (!indexes_.Find(name)) indexes_.Add(name, keyFields, OrderByOptions());
  }
  CheckBrowseMode();
  const int found = Search(keyFields, keyValues, options, false, nullptr);
  // On failure the cursor has not moved and AfterScroll is not fired, though BeforeScroll already
  // was.
  if (found <= 0) return false;
  InternalSetRecNo(found);
  Resync(false);
  NotifyScrolled();
  FireEvent(AfterScroll);
  return true;
}

QVariant TCustomMemDataSet::Lookup(const QString& keyFields, const QVariant& keyValues,
                                   const QString& resultFields) {
  CheckActive();
  const auto results = KeyFieldList(resultFields);
  // Calculated values are not in the stored records, so the base class handles these results.
  if (AnyCalculated(results)) return TDataSet::Lookup(keyFields, keyValues, resultFields);
  const int found = Search(keyFields, keyValues, 0, true, nullptr);
  if (found <= 0) return QVariant();
  // The values come straight from the stored record, so cursor_ is not set to the row found.
  const TRecordBuffer& rec = Order()[found - 1]->values;
  // One result field gives its bare value, several give a list in the order of resultFields. An
  // invalid QVariant means that no row matched.
  if (results.size() == 1) return rec[results[0]->Index()];
  QVariantList out;
  for (TField* f : results) out << rec[f->Index()];
  return out;
}

}  // namespace crv
