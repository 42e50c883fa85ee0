/*
 * Runs the cursor state machine on top of storage operations that a subclass supplies. Records
 * travel from GetRecord into a buffer, get their calculated values, and become the active record
 * that fields read and write through ReadField and WriteField. Public operations share a pattern:
 * settle a pending edit or check the state, fire the Before event, call the storage, refresh the
 * active buffer, notify the links, then fire the After event. Close differs by dropping a pending
 * edit rather than posting it. A generation counter moves whenever stored records change, so that
 * cached lookups can be told apart from current data.
 */
#include "data/dataset.h"

#include <algorithm>

namespace crv {

namespace {
// ReadField returns a reference, so the null it hands out must outlive the call.
const QVariant kNull;
}  // namespace

// ---- TDataLink

TDataLink::TDataLink(TDataSet* dataSet) { SetDataSet(dataSet); }

// Detaching calls ActiveChanged, but during destruction the call reaches TDataLink's own empty
// version, not a subclass override.
TDataLink::~TDataLink() { SetDataSet(nullptr); }

// A link is registered with one dataset at a time: it leaves the old list before joining the new
// one. ActiveChanged follows every real switch, even between two closed datasets. Setting the same
// dataset again does nothing, which also makes construction with nullptr silent.
void TDataLink::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) {
    auto& v = dataSet_->links_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->links_.push_back(this);
  ActiveChanged();
}

bool TDataLink::Active() const { return dataSet_ && dataSet_->Active(); }

// ---- TDataSet: life

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // Subclasses close in their own destructor (their storage is gone here).
  for (TDataLink* link : std::vector<TDataLink*>(links_)) {
    // Cleared before the callback, so the link already sees no dataset and Active() returns false
    // while the dataset is being destroyed.
    link->dataSet_ = nullptr;
    link->ActiveChanged();
  }
}

void TDataSet::CheckActive() const {
  if (state_ == dsInactive) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const {
  if (state_ != dsInactive) DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// Calling an empty std::function would throw, so an unassigned event is skipped here once for all
// callers.
void TDataSet::FireEvent(const TDataSetNotifyEvent& event) {
  if (event) event(*this);
}

// Walks a copy of the list because a callback may attach or detach links. The lookup in the live
// list skips a link that an earlier callback removed; a link added during the round is not called
// until the next one.
void TDataSet::NotifyLinks(void (TDataLink::*event)()) {
  if (disableCount_ > 0) return;
  for (TDataLink* link : std::vector<TDataLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) (link->*event)();
}

void TDataSet::NotifyDataSetChanged() { NotifyLinks(&TDataLink::DataSetChanged); }
void TDataSet::NotifyScrolled() { NotifyLinks(&TDataLink::DataSetScrolled); }

void TDataSet::NotifyRecordChanged(TField* field) {
  if (disableCount_ > 0) return;
  for (TDataLink* link : std::vector<TDataLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->RecordChanged(field);
}

// Calls nest: after two DisableControls, the first EnableControls only lowers the count to 1 and
// the second one notifies. Everything missed in between collapses into one notification,
// ActiveChanged if the dataset was opened or closed meanwhile, otherwise DataSetChanged if it is
// open.
void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ > 0) return;
  if (disabledActive_ != Active()) NotifyLinks(&TDataLink::ActiveChanged);
  else if (Active()) NotifyLinks(&TDataLink::DataSetChanged);
}

// Each real transition clears the modified flag, so callers that need it must read it first. Links
// hear EditingChanged only when the editing condition flips; dsBrowse to dsEdit notifies, a change
// between two editing states would not.
void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  const bool wasEditing = state_ == dsEdit || state_ == dsInsert;
  state_ = state;
  const bool editing = state_ == dsEdit || state_ == dsInsert;
  modified_ = false;
  if (wasEditing != editing) NotifyLinks(&TDataLink::EditingChanged);
}

// Rebuilds the field list in definition order but moves over an old field whose name, type, size
// and kind all match, so pointers to it and its event handlers stay valid across a reopen. Old
// fields left unmatched are destroyed when this returns.
void TDataSet::CreateFields() {
  std::vector<std::unique_ptr<TField>> old;
  old.swap(fields_);
  auto make = [&](const TFieldDef& def, TFieldKind kind) {
    const int i = static_cast<int>(fields_.size());
    // Entries already moved out of the old list are null, hence the test of f before its members.
    auto same = std::find_if(old.begin(), old.end(), [&](const std::unique_ptr<TField>& f) {
      return f && f->name_.compare(def.Name, Qt::CaseInsensitive) == 0 && f->type_ == def.DataType &&
             f->size_ == def.Size && f->kind_ == kind;
    });
    if (same != old.end()) {
      (*same)->name_ = def.Name;
      (*same)->index_ = i;
      fields_.push_back(std::move(*same));
    } else {
      fields_.push_back(std::make_unique<TField>(this, def, i, kind));
    }
  };
  for (int i = 0; i < fieldDefs_.Count(); ++i) make(fieldDefs_.Items(i), fkData);
  // Marks the border between stored and computed fields. With 5 stored and 2 calculated fields
  // this is 5, and the calculated ones get indexes 5 and 6.
  dataFieldCount_ = static_cast<int>(fields_.size());
  for (const TCalcFieldDef& calc : calcDefs_) {
    // The search covers the fields made so far, so it catches a clash with a data field as well as
    // with an earlier calculated one, ignoring case.
    if (FindField(calc.Name)) DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(calc.Name));
    make(TFieldDef{calc.Name, calc.DataType, calc.Size, false}, calc.Kind);
  }
}

void TDataSet::UpdateFieldDefs() { InternalInitFieldDefs(); }

// Opening an open dataset does nothing. Fields must exist before InternalOpen, which may rely on
// them, and the state turns to dsBrowse only once the storage is ready, so a veto or a failure
// leaves the dataset closed.
void TDataSet::Open() {
  if (Active()) return;
  FireEvent(BeforeOpen);
  InternalInitFieldDefs();
  CreateFields();
  PrepareCalcFields();
  try {
    InternalOpen();
  } catch (...) {
    // The state is still dsInactive at this point; only the lookup preparation has to be undone
    // before the error goes on to the caller.
    hasActive_ = false;
    lookups_.clear();
    throw;
  }
  ++generation_;
  state_ = dsBrowse;
  modified_ = false;
  FetchFirst();
  if (disableCount_ == 0) NotifyLinks(&TDataLink::ActiveChanged);
  FireEvent(AfterOpen);
}

// A pending insert or edit is abandoned without the BeforeCancel and AfterCancel events. The field
// objects survive until the next CreateFields, so pointers held by callers remain usable and read
// as null.
void TDataSet::Close() {
  if (!Active()) return;
  FireEvent(BeforeClose);
  if (state_ == dsEdit || state_ == dsInsert) {
    InternalCancel(state_ == dsInsert);
    SetState(dsBrowse);
  }
  // Set before the storage is released, so that code reached from InternalClose already finds the
  // dataset inactive.
  state_ = dsInactive;
  modified_ = false;
  ClearActive();
  ++generation_;
  lookups_.clear();
  InternalClose();
  NotifyLinks(&TDataLink::ActiveChanged);
  FireEvent(AfterClose);
}

// ---- fields

TField* TDataSet::FindField(const QString& name) const {
  for (const auto& f : fields_)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return f;
}

// A temporary record wins over the active buffer; with neither, the value is null. The returned
// reference points into the buffer, so it holds only until that buffer is changed or swapped.
const QVariant& TDataSet::ReadField(const TField& field) const {
  const TRecordBuffer* buf = nullptr;
  if (tempRecord_) buf = tempRecord_;
  else if (state_ == dsEdit || state_ == dsInsert || hasActive_) buf = &active_;
  if (!buf || field.index_ >= static_cast<int>(buf->size())) return kNull;
  // A record under a filter's test has no calculated values yet.
  if (field.kind_ != fkData && State() == dsFilter) return kNull;
  return (*buf)[field.index_];
}

// Writes go to the temporary record when one is in force, otherwise to the edit buffer. Only
// dsEdit and dsInsert run validation, mark the record modified, and notify; the storage itself is
// untouched until Post.
void TDataSet::WriteField(TField& field, const QVariant& stored) {
  const TDataSetState st = State();
  if (st != dsEdit && st != dsInsert && st != dsFilter && st != dsCalcFields)
    DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  // OnCalcFields writes calculated fields only, and only it writes them.
  if ((st == dsCalcFields) != (field.kind_ == fkCalculated) || field.kind_ == fkLookup)
    DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.DisplayName()));
  // skipFieldValidation_ lifts the read-only rule together with OnValidate, so a bulk load can
  // fill read-only fields.
  if (field.ReadOnly && (st == dsEdit || st == dsInsert) && !skipFieldValidation_)
    DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.DisplayName()));
  TRecordBuffer& buf = tempRecord_ ? *tempRecord_ : active_;
  if (field.index_ >= static_cast<int>(buf.size())) buf.resize(fields_.size());
  QVariant& slot = buf[field.index_];
  // Filter and calculation writes end here. Passing on would mark the record modified and, for a
  // calculated field, start the calculation again from inside itself.
  if (st != dsEdit && st != dsInsert) {
    slot = stored;
    return;
  }
  // The new value is stored before the handler runs, so the handler reads it through the field as
  // usual. If it throws, the previous value is put back and the record is not marked modified by
  // this write.
  if (field.OnValidate && !skipFieldValidation_) {
    QVariant previous = slot;
    slot = stored;
    try {
      field.OnValidate(field);
    } catch (...) {
      slot = std::move(previous);
      throw;
    }
  } else {
    slot = stored;
  }
  modified_ = true;
  // Done before OnChange and the link notification, so both see totals that already include the
  // new value.
  if (AutoCalcFields && !holdCalcFields_ && HasCalcFields()) CalculateFields(active_);
  if (field.OnChange) field.OnChange(field);
  NotifyRecordChanged(&field);
}

QVariant TDataSet::GetOldValue(const TField&) const { DatabaseError(QStringLiteral("Unsupported function")); }

// ---- navigation

void TDataSet::ClearActive() {
  hasActive_ = false;
  active_.assign(fields_.size(), QVariant());
}

bool TDataSet::Fetch(TRecordBuffer& buf, TGetMode mode) {
  if (!GetRecord(buf, mode)) return false;
  CalculateFields(buf);
  return true;
}

// A non-empty view ends with Bof true and Eof false; an empty one with both true.
void TDataSet::FetchFirst() {
  InternalFirst();
  TRecordBuffer buf(fields_.size());
  hasActive_ = Fetch(buf, gmNext);
  if (hasActive_) active_.swap(buf);
  else ClearActive();
  bof_ = true;
  eof_ = !hasActive_;
}

// Trying current, then prior, then next keeps the user close to where they were. After deleting
// record 3 of 5, the former record 4 is current; after deleting the last one, the prior record is
// taken. Both flags are cleared even when the landing record is the first or last, since only
// First, Last or a failed step sets them on a non-empty view.
void TDataSet::Resync(bool notify) {
  if (!Active()) return;
  TRecordBuffer buf(fields_.size());
  if (GetRecord(buf, gmCurrent) || GetRecord(buf, gmPrior) || GetRecord(buf, gmNext)) {
    CalculateFields(buf);
    active_.swap(buf);
    hasActive_ = true;
    bof_ = eof_ = false;
  } else {
    ClearActive();
    bof_ = eof_ = true;
  }
  if (notify) NotifyDataSetChanged();
}

void TDataSet::First() {
  CheckBrowseMode();
  FireEvent(BeforeScroll);
  FetchFirst();
  NotifyScrolled();
  FireEvent(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  FireEvent(BeforeScroll);
  InternalLast();
  // InternalLast leaves the cursor after the last record, so stepping back once fetches that
  // record.
  TRecordBuffer buf(fields_.size());
  hasActive_ = Fetch(buf, gmPrior);
  if (hasActive_) active_.swap(buf);
  else ClearActive();
  eof_ = true;
  bof_ = !hasActive_;
  NotifyScrolled();
  FireEvent(AfterScroll);
}

// Steps until the distance is covered or the records run out. From record 8 of 10, MoveBy(5)
// fetches 9 and 10, fails on the third step, sets Eof and returns 2. A backward move returns a
// negative count.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_) || !hasActive_) {
    if (!hasActive_) bof_ = eof_ = true;
    return 0;
  }
  FireEvent(BeforeScroll);
  int moved = 0;
  // The record left behind by the last move lends its storage: a walk over
  // a table allocates no buffer per step. (A move made inside this one,
  // from an event, finds none and makes its own.)
  TRecordBuffer buf;
  buf.swap(spare_);
  buf.resize(fields_.size());
  const TGetMode mode = distance > 0 ? gmNext : gmPrior;
  const int steps = distance > 0 ? distance : -distance;
  while (moved < steps) {
    if (!GetRecord(buf, mode)) {
      (distance > 0 ? eof_ : bof_) = true;
      break;
    }
    // The swap makes the fetched record active and turns the previous one's storage into the next
    // read buffer. When a fetch fails, the active record is therefore still the last one reached.
    active_.swap(buf);
    ++moved;
  }
  spare_.swap(buf);
  // A step that finds no record changes only Bof or Eof: BeforeScroll has fired, but neither the
  // links nor AfterScroll follow.
  if (moved > 0) {
    CalculateFields(active_);  // of the record the move ends on only
    (distance > 0 ? bof_ : eof_) = false;
    NotifyScrolled();
    FireEvent(AfterScroll);
  }
  return distance > 0 ? moved : -moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// A pending insert counts as a record, so a view without stored records is not empty while one is
// being typed.
bool TDataSet::IsEmpty() const {
  if (!Active()) return true;
  return !hasActive_ && state_ != dsInsert;
}

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  return GetRecordCount();
}

// During an insert the storage cursor still refers to an existing neighbour, so the row reserved
// by DoInsert is reported instead.
int TDataSet::RecNo() const {
  if (!Active()) return 0;
  if (state_ == dsInsert) return insertRecNo_;
  if (!hasActive_) return 0;
  return GetRecNo();
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  const int count = GetRecordCount();
  if (count == 0) return;
  // Out-of-range numbers go to the nearest end: with 10 records, 0 becomes 1 and 15 becomes 10.
  recNo = std::clamp(recNo, 1, count);
  if (hasActive_ && recNo == GetRecNo()) return;
  FireEvent(BeforeScroll);
  InternalSetRecNo(recNo);
  Resync(false);
  NotifyScrolled();
  FireEvent(AfterScroll);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  // Moves the generation counter first, so lookups into this dataset do not keep answering from
  // values read before the refresh.
  DataChanged();
  Resync();
}

// ---- edit cycle

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) {
    // Links must write their pending text first, because that write may be what sets modified_ and
    // so decides between Post and Cancel.
    UpdateRecord();
    if (modified_) Post();
    else Cancel();
  }
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  NotifyLinks(&TDataLink::UpdateData);
}

void TDataSet::InitNewRecord() {
  active_.assign(fields_.size(), QVariant());
  InternalInitRecord(active_);
}

void TDataSet::DoInsert(bool append) {
  CheckBrowseMode();
  if (!GetCanModify()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  FireEvent(BeforeInsert);
  FireEvent(BeforeScroll);
  const int count = GetRecordCount();
  if (append) {
    InternalLast();
    insertRecNo_ = count + 1;
  } else {
    // An insert takes the row of the active record, so at record 4 it shows as row 4. An empty
    // view gives 1, and 6 records with none active give 7. The max guards against a dataset that
    // reports no position with -1.
    insertRecNo_ = hasActive_ ? std::max(1, GetRecNo()) : (count == 0 ? 1 : count + 1);
  }
  const bool hadActive = hasActive_;
  SetState(dsInsert);
  InitNewRecord();
  modified_ = false;
  if (OnNewRecord) {
    try {
      OnNewRecord(*this);
    } catch (...) {
      // A veto or error in OnNewRecord gives the storage its chance to undo InternalInitRecord,
      // then returns to browsing on a real record before the exception continues.
      InternalCancel(true);
      SetState(dsBrowse);
      hasActive_ = hadActive;
      Resync();
      throw;
    }
  }
  // Defaults written by OnNewRecord do not count as changes, so moving away from an untouched new
  // record cancels it instead of posting it.
  modified_ = false;
  CalculateFields(active_);
  NotifyDataSetChanged();
  FireEvent(AfterInsert);
  FireEvent(AfterScroll);
}

void TDataSet::Append() { DoInsert(true); }
void TDataSet::Insert() { DoInsert(false); }

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  // With no record to edit, editing becomes inserting, and the insert events fire instead of the
  // edit ones.
  if (!hasActive_) {
    Insert();
    return;
  }
  if (!GetCanModify()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  FireEvent(BeforeEdit);
  // The handler decides what happens after a refusal: daRetry calls the storage again, daAbort
  // turns the error into a silent abort, and the default daFail rethrows it. The state has not
  // changed yet, so leaving here keeps the dataset browsing. Post and Delete use the same loop.
  for (;;) {
    try {
      InternalEdit();
      break;
    } catch (const EDatabaseError& e) {
      TDataAction action = daFail;
      if (OnEditError) OnEditError(*this, e, action);
      if (action == daRetry) continue;
      if (action == daAbort) Abort();
      throw;
    }
  }
  SetState(dsEdit);
  NotifyRecordChanged(nullptr);
  FireEvent(AfterEdit);
}

void TDataSet::CheckRequiredFields() {
  for (const auto& f : fields_) {
    // Auto-increment and read-only fields are exempt, as the user cannot be expected to fill them
    // in.
    if (f->Required && !f->ReadOnly && f->DataType() != ftAutoInc && f->IsNull())
      DatabaseError(RequiredFieldMessage(f->DisplayName()));
  }
}

// Raises outside an edit state, through UpdateRecord. Required fields are checked after
// BeforePost, so that handler may still supply missing values. Until InternalPost succeeds, the
// edit state and the typed values remain, so the user can correct them and post again.
void TDataSet::Post() {
  UpdateRecord();
  FireEvent(BeforePost);
  CheckRequiredFields();
  const bool inserting = state_ == dsInsert;
  // Only the data fields go to the storage.
  TRecordBuffer stored;
  // With 5 stored and 2 calculated fields, the first 5 of the 7 values are copied. Without
  // calculated fields the active buffer is passed directly and no copy is made.
  if (HasCalcFields())
    stored.assign(active_.begin(), active_.begin() + std::min<size_t>(active_.size(), dataFieldCount_));
  const TRecordBuffer& posted = HasCalcFields() ? stored : active_;
  for (;;) {
    try {
      InternalPost(posted, inserting);
      break;
    } catch (const EDatabaseError& e) {
      TDataAction action = daFail;
      if (OnPostError) OnPostError(*this, e, action);
      if (action == daRetry) continue;
      if (action == daAbort) Abort();
      throw;
    }
  }
  ++generation_;
  SetState(dsBrowse);
  // Reads the record back, which picks up what the storage kept and moves to a neighbour when the
  // posted record is not in the view.
  Resync();
  FireEvent(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  FireEvent(BeforeCancel);
  const bool inserting = state_ == dsInsert;
  InternalCancel(inserting);
  SetState(dsBrowse);
  Resync();
  FireEvent(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not in the storage yet, so deleting it means cancelling it, with
  // the cancel events and no delete events.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (!hasActive_) DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  if (!GetCanModify()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  FireEvent(BeforeDelete);
  FireEvent(BeforeScroll);
  for (;;) {
    try {
      InternalDelete();
      break;
    } catch (const EDatabaseError& e) {
      TDataAction action = daFail;
      if (OnDeleteError) OnDeleteError(*this, e, action);
      if (action == daRetry) continue;
      if (action == daAbort) Abort();
      throw;
    }
  }
  ++generation_;
  SetState(dsBrowse);
  Resync();
  FireEvent(AfterDelete);
  FireEvent(AfterScroll);
}

// ---- bookmarks

TBookmark TDataSet::GetBookmark() const {
  // A pending insert has no stored record to name, so it yields no bookmark.
  if (!Active() || !hasActive_ || state_ == dsInsert) return TBookmark();
  return InternalGetBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (!bookmark.isValid()) return;
  CheckBrowseMode();
  FireEvent(BeforeScroll);
  // BeforeScroll has already fired when a missing record raises here; the active buffer is left as
  // it was.
  if (!InternalGotoBookmark(bookmark)) DatabaseError(QStringLiteral("Record not found"));
  Resync(false);
  NotifyScrolled();
  FireEvent(AfterScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const { return bookmark.isValid(); }

// An invalid bookmark sorts after a valid one and equals another invalid one. Values that are
// neither less nor equal, including those QVariant cannot order, give 1.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (!a.isValid() && !b.isValid()) return 0;
  if (!a.isValid()) return 1;
  if (!b.isValid()) return -1;
  return QVariant::compare(a, b) == QPartialOrdering::Less ? -1 : (a == b ? 0 : 1);
}

// ---- records by number

bool TDataSet::ReadRecord(int recNo, TRecordBuffer& into) {
  // The edited record is copied from the edit buffer and calculated in the copy, so reading it
  // does not disturb the edit. The shortcut is off while a temporary record is in force.
  if (state_ == dsEdit && !tempRecord_ && hasActive_ && recNo == RecNo()) {
    into = active_;
    into.resize(fields_.size());
    CalculateFields(into);
    return true;
  }
  if (!InternalReadRecord(recNo, into)) return false;
  CalculateFields(into);
  return true;
}

bool TDataSet::InternalReadRecord(int recNo, TRecordBuffer& into) {
  // Walks the storage cursor and puts it back; subclasses with positions do better.
  if (!Active() || recNo < 1 || recNo > GetRecordCount()) return false;
  const TBookmark mark = hasActive_ ? InternalGetBookmark() : TBookmark();
  InternalFirst();
  into.assign(fields_.size(), QVariant());
  bool ok = true;
  for (int i = 0; i < recNo && ok; ++i) ok = GetRecord(into, gmNext);
  TRecordBuffer scratch(fields_.size());
  if (mark.isValid()) {
    InternalGotoBookmark(mark);
    // The scratch buffer takes this fetch so that returning to the marked record does not
    // overwrite the result in into.
    GetRecord(scratch, gmCurrent);
  }
  return ok;
}

// The previous record and state are saved, so calls can nest, and they are restored on an
// exception too. The record is used by reference: what fn writes through the fields stays in the
// caller's buffer.
void TDataSet::WithTempRecord(TRecordBuffer& record, TDataSetState state, const std::function<void()>& fn) {
  TRecordBuffer* savedRecord = tempRecord_;
  const TDataSetState savedState = tempState_;
  tempRecord_ = &record;
  tempState_ = state;
  if (record.size() < fields_.size()) record.resize(fields_.size());
  try {
    fn();
  } catch (...) {
    tempRecord_ = savedRecord;
    tempState_ = savedState;
    throw;
  }
  tempRecord_ = savedRecord;
  tempState_ = savedState;
}

// ---- search

std::vector<TField*> TDataSet::KeyFieldList(const QString& keyFields) const {
  std::vector<TField*> out;
  for (const QString& name : keyFields.split(';', Qt::SkipEmptyParts)) out.push_back(FieldByName(name.trimmed()));
  if (out.size() > 16) DatabaseError(QStringLiteral("Too many key fields (at most 16)"));
  return out;
}

QVariantList TDataSet::KeyValueList(const QVariant& keyValues, int count) {
  QVariantList values;
  // A single key takes the value as it stands; only several keys unpack it as a list, whose length
  // must match exactly.
  if (count == 1) values << keyValues;
  else values = keyValues.toList();
  if (values.size() != count) DatabaseError(QStringLiteral("Key values do not match the key fields"));
  return values;
}

int TDataSet::FindRecordLinear(const std::vector<TField*>& keys, const QVariantList& values,
                               TLocateOptions options) {
  // Convert the key to stored forms once (a text longer than its field is cut).
  QVariantList stored;
  for (size_t i = 0; i < keys.size(); ++i) {
    QVariant v = values[i];
    // A field of size 5 holds at most "ABCDE", so searching for "ABCDEFG" is cut to the same five
    // characters before comparing.
    if (IsTextType(keys[i]->DataType()) && keys[i]->Size() > 0 && v.toString().size() > keys[i]->Size())
      v = v.toString().left(keys[i]->Size());
    stored << ConvertFieldValue(keys[i]->DataType(), 0, keys[i]->FieldName(), v);
  }
  // Calculating each scanned record is costly, so it is done only when a key field needs it.
  const bool computed = AnyCalculated(keys);
  int found = 0;
  ScanRecords([&](int recNo, TRecordBuffer& rec) {
    if (computed) CalculateFields(rec);
    bool equal = true;
    for (size_t i = 0; i < keys.size() && equal; ++i)
      equal = CompareFieldValues(keys[i]->DataType(), stored[i], rec[keys[i]->Index()],
                                 options & loCaseInsensitive, options & loPartialKey) == 0;
    // Returning false on a match ends the scan, so the first matching record wins.
    if (equal) found = recNo;
    return !equal;
  });
  return found;
}

void TDataSet::ScanRecords(const std::function<bool(int recNo, TRecordBuffer& rec)>& visit) {
  const int count = GetRecordCount();
  TRecordBuffer rec;
  for (int r = 1; r <= count; ++r)
    if (!InternalReadRecord(r, rec) || !visit(r, rec)) return;
}

void TDataSet::MoveToFound(int recNo, bool fireBeforeScroll) {
  if (fireBeforeScroll) FireEvent(BeforeScroll);
  InternalSetRecNo(recNo);
  Resync(false);
  NotifyScrolled();
  FireEvent(AfterScroll);
}

// BeforeScroll fires only once a match is known, so a failed search leaves the position alone and
// fires no scroll events of its own. A pending edit is settled first either way.
bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  const auto keys = KeyFieldList(keyFields);
  const int found = FindRecordLinear(keys, KeyValueList(keyValues, static_cast<int>(keys.size())), options);
  if (found == 0) return false;
  MoveToFound(found, true);
  return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) {
  // Only requires an open dataset and, unlike Locate, leaves a pending edit pending.
  CheckActive();
  const auto keys = KeyFieldList(keyFields);
  const int found = FindRecordLinear(keys, KeyValueList(keyValues, static_cast<int>(keys.size())), 0);
  if (found == 0) return QVariant();
  TRecordBuffer rec;
  ReadRecord(found, rec);
  const auto results = KeyFieldList(resultFields);
  if (results.size() == 1) return rec[results[0]->Index()];
  QVariantList out;
  for (TField* f : results) out << rec[f->Index()];
  return out;
}

}  // namespace crv
