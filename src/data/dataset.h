#pragma once
// The dataset contract shared by every table, query and in-memory list.
//
// A TDataSet is a cursor over records with typed fields (TField), a state
// (dsInactive, dsBrowse, dsEdit, dsInsert), navigation, an edit cycle
// (Append/Insert/Edit -> set fields -> Post or Cancel; Delete) and bookmarks.
// Every step fires its Before/After events; a Before handler (or OnNewRecord)
// vetoes by throwing EAbort (Abort()): the dataset undoes the step and the
// EAbort reaches the caller, which treats it as a silent refusal (RunGuarded
// at widget boundaries). Errors are EDatabaseError. Observers (TDataLink:
// grids, edits, models) hear about scrolls, record and state changes unless
// DisableControls is in force.
//
// The base runs the state machine, events, links and field access; a concrete
// dataset supplies the storage through the protected Internal* operations
// (see "Storage interface" below). It keeps a cursor that designates the
// active record; GetRecord fetches relative to it and leaves it unchanged
// when there is no such record.
//
// Calculated and lookup fields, declared before Open and kept across Close:
//
//   lines.AddCalculatedField("TOTALE", ftFloat);
//   lines.AddLookupField("DESCONTO", ftString, 40, "KEYCONTO", &accounts, "KEYCONTO", "DES");
//   lines.OnCalcFields = [](TDataSet& ds) {
//     ds.FieldByName("TOTALE")->SetAsFloat(ds.FieldByName("DARE")->AsFloat() - ds.FieldByName("AVERE")->AsFloat());
//   };
//
// They follow the data fields. Every record fetched (navigation, ReadRecord
// for the grids, the record left after a Post or Cancel) gets them in the
// dsCalcFields state: calculated fields cleared (ClearCalcFields), each
// lookup field resolved with Lookup on its lookup dataset by the key fields
// (cached per key until that dataset changes), then OnCalcFields, which may
// write calculated fields only. With AutoCalcFields they are also computed
// again after each change of a data field while editing. They are read-only
// to everyone else, never reach the storage and never make a record
// modified.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "data/db_errors.h"
#include "data/field.h"

namespace crv {

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsFilter, dsCalcFields };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;  // or-ed TLocateOption

enum TDataAction { daFail, daAbort, daRetry };

// A bookmark names a record for GotoBookmark; what it holds is the dataset's
// business (a position, a key). An invalid QVariant is "no bookmark".
using TBookmark = QVariant;

// One value per field, in field order: the stored forms listed in field.h.
using TRecordBuffer = std::vector<QVariant>;

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;
using TDataSetErrorEvent = std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)>;

// A calculated or lookup field as declared on a dataset.
struct TCalcFieldDef {
  QString Name;
  TFieldType DataType = ftString;
  int Size = 0;
  TFieldKind Kind = fkCalculated;
  // Lookup fields: the value of LookupResultField in the record of
  // LookupDataSet whose LookupKeyFields equal this record's KeyFields
  // ("A;B" for several, in the same order); null when there is none.
  TDataSet* LookupDataSet = nullptr;
  QString KeyFields;
  QString LookupKeyFields;
  QString LookupResultField;
};

// Observer of a dataset. Subclass and override what you need; the link
// detaches itself when destroyed and is detached when the dataset goes.
class TDataLink {
 public:
  explicit TDataLink(TDataSet* dataSet = nullptr);
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  bool Active() const;

 protected:
  friend class TDataSet;
  virtual void ActiveChanged() {}          // opened or closed
  virtual void DataSetChanged() {}         // records added, removed, reordered, or many changes
  virtual void DataSetScrolled() {}        // the active record is another one
  virtual void RecordChanged(TField*) {}   // a field (nullptr: the whole active record) changed
  virtual void EditingChanged() {}         // state went to or from dsEdit / dsInsert
  virtual void UpdateData() {}             // before Post: write pending control text to fields

 private:
  TDataSet* dataSet_ = nullptr;
};

class TDataSet {
 public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  QString Name;  // the component name, used in messages

  // ---- open / close
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return tempRecord_ ? tempState_ : state_; }

  // ---- fields
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  const TFieldDefs& FieldDefs() const { return fieldDefs_; }
  void UpdateFieldDefs();  // refresh FieldDefs from the storage (open or not)
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int i) const { return fields_.at(i).get(); }
  TField* FindField(const QString& name) const;   // case-insensitive, nullptr when absent
  TField* FieldByName(const QString& name) const;  // raises "Field '%s' not found"
  QVariant FieldValue(const QString& name) const { return FieldByName(name)->Value(); }
  void SetFieldValue(const QString& name, const QVariant& v) { FieldByName(name)->SetValue(v); }

  // ---- calculated and lookup fields (declared on a closed dataset)
  void AddCalculatedField(const QString& name, TFieldType type, int size = 0);
  void AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                      TDataSet* lookupDataSet, const QString& lookupKeyFields, const QString& lookupResultField);
  const std::vector<TCalcFieldDef>& CalcFieldDefs() const { return calcDefs_; }
  bool HasCalcFields() const { return !calcDefs_.empty(); }
  TDataSetNotifyEvent OnCalcFields;
  bool AutoCalcFields = true;
  // ---- navigation
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // returns the distance actually moved
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;
  int RecordCount() const;   // records of the current view (a filter counts only its own)
  int RecNo() const;         // 1-based; 0 with no active record
  void SetRecNo(int recNo);

  // ---- edit cycle
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();   // leaves edit state: Post when modified, Cancel otherwise
  void UpdateRecord();      // data links write their pending values into the fields
  bool Modified() const { return modified_; }
  bool CanModify() const { return GetCanModify(); }
  // The 1-based row at which a pending insert shows in the view (0 outside dsInsert).
  int InsertRecNo() const { return state_ == dsInsert ? insertRecNo_ : 0; }
  // Re-reads the active record from the storage.
  void Refresh();

  // ---- bookmarks
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark& bookmark) const;
  virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

  // ---- search. Key fields "A;B"; one value, or a QVariantList for several.
  virtual bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);
  // Values of resultFields ("X" gives one value, "X;Y" a QVariantList) of the
  // first record whose key equals keyValues exactly; null when none. The
  // cursor does not move.
  virtual QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

  // ---- filter
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool filtered) { filtered_ = filtered; }
  const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
  virtual void SetOnFilterRecord(TFilterRecordEvent handler) { onFilterRecord_ = std::move(handler); }

  // ---- controls
  void DisableControls() {
    if (disableCount_++ == 0) disabledActive_ = Active();
  }
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // Any record of the current view by 1-based number, with its calculated
  // and lookup fields, without moving the cursor or firing events (grids
  // read their visible rows with it). The record being edited reads as
  // typed, as its fields do, so that totals taken meanwhile count it. False
  // when out of range.
  bool ReadRecord(int recNo, TRecordBuffer& into);

  // ---- events. A Before handler (and OnNewRecord) vetoes by throwing EAbort.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

  // ---- used by TField
  const QVariant& ReadField(const TField& field) const;
  void WriteField(TField& field, const QVariant& stored);
  virtual QVariant GetOldValue(const TField& field) const;  // default: "Unsupported function"

 protected:
  enum TGetMode { gmCurrent, gmNext, gmPrior };

  // ---- Storage interface: what a concrete dataset supplies.
  // Fill FieldDefs() from the storage (called by Open before fields exist,
  // and by UpdateFieldDefs).
  virtual void InternalInitFieldDefs() = 0;
  // Make the storage ready; fields exist already. Throw to refuse the open.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Cursor before the first / after the last record.
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  // Copy the record at, after or before the cursor into buf and move the
  // cursor onto it; false (cursor unchanged) when there is none.
  virtual bool GetRecord(TRecordBuffer& buf, TGetMode mode) = 0;
  // A new record: buf holds all nulls; fill defaults (auto-increment numbers).
  virtual void InternalInitRecord(TRecordBuffer& buf) {}
  // Keep buf: a new record goes before the record at the cursor (after the
  // last one when Append moved the cursor with InternalLast); an edited one
  // replaces the record at the cursor. Afterwards the cursor designates the
  // posted record, or nowhere when the view does not hold it.
  virtual void InternalPost(const TRecordBuffer& buf, bool inserting) = 0;
  // An insert or edit is abandoned (e.g. give back a taken number).
  virtual void InternalCancel(bool inserting) {}
  // Remove the record at the cursor; the cursor then designates the next one.
  virtual void InternalDelete() = 0;
  virtual int GetRecordCount() const = 0;
  // Number of the record at the cursor (1-based) and moving the cursor to a
  // number; datasets without positions may return -1 and refuse.
  virtual int GetRecNo() const = 0;
  virtual void InternalSetRecNo(int recNo) = 0;
  virtual TBookmark InternalGetBookmark() const = 0;
  virtual bool InternalGotoBookmark(const TBookmark& bookmark) = 0;
  virtual bool GetCanModify() const { return true; }
  // The stored values of a record by number, without moving the cursor.
  // The default walks the storage cursor and puts it back.
  virtual bool InternalReadRecord(int recNo, TRecordBuffer& into);
  // Empties the calculated area of a record (its calculated and lookup fields).
  virtual void ClearCalcFields(TRecordBuffer& buf);
  // Edit is about to start on the record at the cursor (a table may lock it);
  // throw to refuse.
  virtual void InternalEdit() {}

  // ---- For subclasses
  void CheckActive() const;     // "Cannot perform this operation on a closed dataset"
  void CheckInactive() const;   // "Cannot perform this operation on an open dataset"
  // Re-reads the active record after the storage changed under it (current,
  // else the one before, else empty) and tells the links.
  void Resync(bool notify = true);
  void FireEvent(const TDataSetNotifyEvent& event);
  // Runs fn with `record` as the current buffer in a temporary state
  // (dsFilter for filter handlers and searches); fields read and write it.
  void WithTempRecord(TRecordBuffer& record, TDataSetState state, const std::function<void()>& fn);
  // Tells the links; nothing while controls are disabled.
  void NotifyDataSetChanged();
  void NotifyScrolled();
  void NotifyRecordChanged(TField* field);
  // Visits the stored values of the records of the current view in order,
  // from the first, until visit returns false. The default reads each with
  // InternalReadRecord; a storage that reads by position slowly walks once.
  virtual void ScanRecords(const std::function<bool(int recNo, TRecordBuffer& rec)>& visit);
  // Linear search of the current view from its first record; 0 when absent.
  int FindRecordLinear(const std::vector<TField*>& keys, const QVariantList& values,
                       TLocateOptions options);
  // Resolves "A;B" into fields and a value list of the same length.
  std::vector<TField*> KeyFieldList(const QString& keyFields) const;
  static QVariantList KeyValueList(const QVariant& keyValues, int count);
  // Moves to a record number found by a search, with the scroll events.
  void MoveToFound(int recNo, bool fireBeforeScroll);
  TRecordBuffer& ActiveBuffer() { return active_; }
  // Skip OnValidate of fields while set (bulk loads).
  bool skipFieldValidation_ = false;
  // Hold the recomputing of calculated fields after each field change while
  // set (bulk loads: each posted record is fetched, and computed, anyway).
  bool holdCalcFields_ = false;
  // Computes the calculated and lookup fields of buf in the dsCalcFields state.
  void CalculateFields(TRecordBuffer& buf);
  // The storage changed other than through Post and Delete (emptied, read
  // again): lookups into this dataset forget what they cached.
  void DataChanged() { ++generation_; }
  // Fields [0, DataFieldCount()) are the storage's; the calculated and
  // lookup ones follow.
  int DataFieldCount() const { return dataFieldCount_; }
  // Whether any of the fields is calculated (searches over them need the
  // computed values rather than the stored ones).
  static bool AnyCalculated(const std::vector<TField*>& fields);

  // Fields are made at open from FieldDefs; those with the same name and type
  // as before are kept, with their settings.
  void CreateFields();

 private:
  friend class TDataLink;
  void SetState(TDataSetState state);
  void ClearActive();
  void FetchFirst();
  void InitNewRecord();
  void CheckRequiredFields();
  void DoInsert(bool append);
  void NotifyLinks(void (TDataLink::*event)());
  struct LookupState;
  bool Fetch(TRecordBuffer& buf, TGetMode mode);
  void PrepareCalcFields();
  QVariant LookupValue(LookupState& lookup, const TRecordBuffer& buf);

  TFieldDefs fieldDefs_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TDataLink*> links_;
  TDataSetState state_ = dsInactive;
  TRecordBuffer active_;        // the active record, or the edit buffer
  TRecordBuffer spare_;         // the storage the last move left behind, lent to the next
  bool hasActive_ = false;      // false on an empty view
  bool bof_ = true, eof_ = true;
  bool modified_ = false;
  int insertRecNo_ = 0;
  bool filtered_ = false;
  TFilterRecordEvent onFilterRecord_;
  int disableCount_ = 0;
  bool disabledActive_ = false;  // Active() when controls were disabled
  TRecordBuffer* tempRecord_ = nullptr;
  TDataSetState tempState_ = dsInactive;
  std::vector<TCalcFieldDef> calcDefs_;
  int dataFieldCount_ = 0;
  std::vector<std::shared_ptr<LookupState>> lookups_;  // one per lookup field, made at open
  quint64 generation_ = 0;  // moves on each change of the stored records
};

}  // namespace crv
