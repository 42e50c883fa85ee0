#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "data/dataset.h"
#include "data/key_values.h"
#include "data/row_filter.h"
#include "data/table_schema.h"

namespace crv {

class TMAdoConnection;
class KeysetCursor;

// A table opened by name on one of its indexes. Rows are read through a
// keyset cursor in the index's order: seeks and steps cost O(log n) and no
// table is ever loaded whole. A key group (KeyField, KeyValue) restricts
// the Key* moves to the rows of one key value; a row filter restricts every
// read to the rows that meet it, as if the others were not in the table.
class TMAdoTable : public TDataSet {
 public:
  explicit TMAdoTable(TMAdoConnection* connection = nullptr);
  ~TMAdoTable() override;

  TMAdoConnection* Connection() const { return connection_; }
  // Closes the table when the connection changes.
  void SetConnection(TMAdoConnection* connection);
  QString TableName() const { return tableName_; }
  void SetTableName(const QString& name);  // closes the table when it changes
  QString IndexName() const { return indexName_; }
  // On an open table the cursor reorders and stays on its row.
  void SetIndexName(const QString& name);
  bool ReadOnly = false;
  int Tag = 0;
  // A row is changed or deleted only while the stored row still holds the
  // row as the operator saw it (KeepRowAsSeen; without it, the row as the
  // edit began), its lock columns STATMODE and STATOP apart: a row another
  // workstation changed or deleted meanwhile refuses the post or the
  // deletion with an EDatabaseError of the kind Changed (ChangedSinceSeen's
  // sentence), so that no value read before that change is written back
  // over it. Compared inside the post's own statement sequence: a caller's
  // write transaction makes it atomic. A post that changes only the lock
  // columns writes only them and is never refused: taking or releasing a
  // lock overwrites nothing. A change writes only the columns it changed.
  bool RefuseChangedRows = false;
  // The current row, as it is now in the buffer, is what the operator sees:
  // what a later change or deletion of it is compared against. A post that
  // wrote more than the lock columns keeps the row it wrote.
  void KeepRowAsSeen();
  // Raises the refusal now, inside the caller's transaction, when the
  // stored row is no longer the row seen; once held, the deletion of that
  // row later in the same work is not compared again (what the caller's
  // own steps change on it before deleting it is theirs).
  void HoldRowToSeen();

  // The rows the table reaches: steps, seeks, locates, look-ups, counts and
  // positions see only these. On an open table the cursor is rebuilt and
  // stays on its row when the row is still in.
  void SetRowFilter(const RowFilter& filter);
  const RowFilter& GetRowFilter() const { return rowFilter_; }

  // ---- key group
  QString KeyField;
  QString KeyValue;
  bool KeyGroupActive() const { return !KeyField.isEmpty() && !KeyValue.isEmpty(); }
  bool KeyFirst();
  bool KeyNext();
  bool KeyPrior();
  bool KeyLast();
  bool KeyDelete();

  TBookmark SavedBookmark;
  void SaveBookmark() { SavedBookmark = GetBookmark(); }
  void RestoreBookmark() { GotoBookmark(SavedBookmark); }
  // Accepted and without effect: callers scan from their own position and
  // test the key themselves.
  void SetKeyRange(const TKeyValues&) {}
  void CancelKeyRange() {}

  enum class SeekMode { FirstEq, AfterEq, LastEq };
  // Seeks on the current index (values for its leading columns). True when
  // found; otherwise the position does not change. Raises EDatabaseError
  // when the table has no current index.
  bool Seek(const QVariantList& values, SeekMode mode);
  // Seek with the values of the index's own columns: where the key group's
  // column leads the order (an index that does not begin with it), the
  // group's value goes before them.
  bool SeekInGroup(const QVariantList& values, SeekMode mode);

  bool Locate(const QString& keyFields, const QVariant& keyValues,
              TLocateOptions options = 0) override;
  QVariant Lookup(const QString& keyFields, const QVariant& keyValues,
                  const QString& resultFields) override;

  const TableInfo& Info() const { return info_; }
  // Reads the current row and the table size again (after writes made
  // with statements instead of through the table).
  void Requery();
  // Drops the rows read ahead (the next moves read the database again).
  void Invalidate();

 protected:
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override;
  void InternalLast() override;
  bool GetRecord(TRecordBuffer& buf, TGetMode mode) override;
  void InternalEdit() override;
  void InternalPost(const TRecordBuffer& buf, bool inserting) override;
  void InternalDelete() override;
  int GetRecordCount() const override;
  int GetRecNo() const override;
  void InternalSetRecNo(int recNo) override;
  TBookmark InternalGetBookmark() const override;
  bool InternalGotoBookmark(const TBookmark& bookmark) override;
  bool GetCanModify() const override { return !ReadOnly; }
  bool InternalReadRecord(int recNo, TRecordBuffer& into) override;
  void ScanRecords(const std::function<bool(int recNo, TRecordBuffer& rec)>& visit) override;

 private:
  void CheckConnection() const;
  bool ReadOrderColumns(std::vector<int>* columns, bool* groupLeads = nullptr) const;
  void Reorder();
  QString orderKeyField_;  // the key group the cursor's order was built for
  bool groupLeads_ = false;
  void MoveToCursorRow();
  // Raises the refusal when the stored row is no longer the row seen.
  void RefuseIfNotAsSeen();
  bool IsLockColumn(int column) const;
  // The columns the edit changed (the row as the edit began against buf).
  std::vector<int> ChangedColumns(const TRecordBuffer& buf) const;
  void UpdateColumns(const TRecordBuffer& buf, const std::vector<int>& columns);
  void KeepCursorRowAsSeen();
  TRecordBuffer editedFrom_;  // the row as the edit began
  TRecordBuffer seen_;        // the row as the operator saw it
  qint64 seenRowid_ = -1;     // the row seen_ is of; -1: none
  qint64 heldRowid_ = -1;     // the row HoldRowToSeen found as seen
  bool KeyMatches() const;
  bool KeyMove(const std::function<bool()>& move);
  QString WhereOf(const std::vector<int>& columns, const QVariantList& values,
                  TLocateOptions options, QVariantList* bound) const;
  std::unique_ptr<KeysetCursor> MakeCursor(const std::vector<int>& key) const;

  TMAdoConnection* connection_ = nullptr;
  QString tableName_;
  QString indexName_;
  TableInfo info_;
  RowFilter rowFilter_;
  std::unique_ptr<KeysetCursor> cursor_;
  bool fresh_ = false;  // the cursor's row was read by the last move
  mutable qint64 cachedCount_ = -1;
  int closeListener_ = 0;
};

// Seek on the dataset's current index (a TMAdoTable) in first-equal mode;
// SeekNearestKey in after-or-equal mode. One value or several in key order.
bool SeekKey(TDataSet& dataSet, const TKeyValues& values);
bool SeekNearestKey(TDataSet& dataSet, const TKeyValues& values);
// SeekKey with the values of the index's own columns, inside the table's key
// group (TMAdoTable::SeekInGroup).
bool SeekIndexKey(TDataSet& dataSet, const TKeyValues& values);

// Deletes every row of the dataset (opening and closing it when closed).
void DeleteAllRecords(TDataSet& dataSet);

}  // namespace crv
