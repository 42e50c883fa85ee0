#pragma once
// TMemDataSet: rows held in memory only (detail rows of entry windows,
// rows of selection grids, temporary lists). Define the fields with
// FieldsDefinition (or FieldDefs() in code) before Open; fill with
// Append/Post or LoadDataset; order with OrderBy ("CODORD;NRLIV"); search
// with Locate/Lookup; empty with EmptyTable before each reuse.
//
// Bookmarks and record numbers are positions in the current order: after a
// deletion, insertion or change of order a bookmark designates whatever
// record is then at that position. The auto-increment counter lives as long
// as the object (a cancelled insert gives its number back).
#include <QStringList>
#include <memory>

#include "data/dataset.h"
#include "data/mem_index.h"

namespace crv {

enum TMemDatasetOption {
  ReleaseAutoIndexes, ValidateFieldsOnLoadDataset, EmptyTableOnClose, AddIndexOnLocate,
  UseFieldMappingOnLoadDataset, SetOrderByDescending, SetOrderByCaseInsensitive
};

class TMemDatasetOptions {
 public:
  TMemDatasetOptions() = default;
  TMemDatasetOptions(std::initializer_list<TMemDatasetOption> options) {
    for (auto o : options) bits_ |= 1u << o;
  }
  bool Has(TMemDatasetOption o) const { return bits_ & (1u << o); }
  void Set(TMemDatasetOption o, bool on = true) { on ? bits_ |= 1u << o : bits_ &= ~(1u << o); }
  unsigned Bits() const { return bits_; }
  bool operator==(const TMemDatasetOptions&) const = default;

 private:
  unsigned bits_ = 0;
};

// The dataset's own errors, made from a numeric code (the message follows it).
class EMemDatasetError : public EDatabaseError {
 public:
  explicit EMemDatasetError(int code) : EDatabaseError(MessageOf(code)), code_(code) {}
  int Code() const { return code_; }
  static QString MessageOf(int code);

 private:
  int code_;
};

class TMemFieldDefs : public TFieldDefs {};

class TCustomMemDataSet : public TDataSet {
 public:
  TCustomMemDataSet();
  ~TCustomMemDataSet() override;

  TMemFieldDefs FieldsDefinition;
  TMemDatasetOptions Options{UseFieldMappingOnLoadDataset};

  // The streamed field list: "NAME;type ordinal;size;required(1/0)" per item.
  QStringList FieldsDefinitionItems() const;
  void SetFieldsDefinitionItems(const QStringList& items);

  void EmptyTable();
  virtual void ClearRecords();
  virtual void RefreshIndex();
  void CopyStructure(TDataSet& source);
  void LoadDataset(TDataSet& source);

  const QString& OrderBy() const { return orderBy_; }
  void SetOrderBy(const QString& value);
  const QString& IndexName() const { return indexName_; }
  TMemIndexDefs& IndexDefs() { return indexes_; }

  bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0) override;
  QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) override;
  void SetFiltered(bool filtered) override;
  void SetOnFilterRecord(TFilterRecordEvent handler) override;

  bool BookmarkValid(const TBookmark& bookmark) const override;
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
  int AutoIncValue() const { return autoInc_; }
  // Bytes of the calculated area of a record: a not-null byte and the value
  // of each calculated or lookup field (counted in the record's size limit).
  int CalcFieldsSize() const;

  // ---- used by the indexes
  const TFieldDefs& LayoutDefs() const;
  const TMemRecordList& NaturalList() const { return natural_; }
  bool AcceptRecord(TMemRecord* r);  // the filter handler's verdict
  int NaturalPosition(TMemRecord* r);
  // An index is about to go (TMemIndexDefs::Delete / Clear): leave it first.
  void IndexGoing(TMemIndexDef* index);

 protected:
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override;
  void InternalLast() override;
  bool GetRecord(TRecordBuffer& buf, TGetMode mode) override;
  void InternalInitRecord(TRecordBuffer& buf) override;
  void InternalPost(const TRecordBuffer& buf, bool inserting) override;
  void InternalCancel(bool inserting) override;
  void InternalDelete() override;
  int GetRecordCount() const override;
  int GetRecNo() const override { return cursor_; }
  void InternalSetRecNo(int recNo) override;
  TBookmark InternalGetBookmark() const override { return cursor_; }
  bool InternalGotoBookmark(const TBookmark& bookmark) override;
  bool InternalReadRecord(int recNo, TRecordBuffer& into) override;

 private:
  void CheckLayout() const;
  void ApplyOrderBy(const QString& value);
  void SelectIndex(const QString& name);
  void SwitchOrder(const QString& name);
  TIndexOptions OrderByOptions() const;
  const TMemRecordList& Order() const;
  TMemIndexDef* CurrentIndex() const;
  int PositionInOrder(TMemRecord* r);
  void BuildFilterView();
  void DropFilterView();
  void FreeRecord(TMemRecord* r);
  int Search(const QString& keyFields, const QVariant& keyValues, TLocateOptions options, bool useOnlyIndexes,
             std::vector<TField*>* keysOut);

  TMemRecordList natural_;
  bool naturalStale_ = false;
  int cursor_ = 0;
  bool loading_ = false;
  int autoInc_ = 0;
  bool tookNumber_ = false;
  QString orderBy_;
  QString indexName_;
  TMemIndexDefs indexes_{this};
  TMemIndexDef* current_ = nullptr;  // nullptr: the natural list
  std::unique_ptr<TMemIndexDef> filterView_;
  QString filterBase_;  // IndexName when the view was built
  bool cursorOpen_ = false;
  TFieldDefs layoutAtOpen_;  // the layout the stored records were made for
};

class TMemDataSet : public TCustomMemDataSet {};

}  // namespace crv
