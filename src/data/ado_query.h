#pragma once
#include <QString>
#include <QVariantList>

#include <vector>

#include "data/dataset.h"

namespace crv {

class TMAdoConnection;

enum TLockType { ltReadOnly, ltOptimistic };

// A query dataset: SQL with ? placeholders and the values bound to them
// (never values written into the text). Opening reads the result rows and
// ends the statement at once, so an open query holds no lock on the
// database. Read-only unless LockType is ltOptimistic; then the rows of a
// query on one table can be edited, written back by the table's primary key.
class TMAdoQuery : public TDataSet {
 public:
  explicit TMAdoQuery(TMAdoConnection* connection = nullptr);
  ~TMAdoQuery() override;

  TMAdoConnection* Connection() const { return connection_; }
  void SetConnection(TMAdoConnection* connection);  // closes the query when it changes

  QString SQL;
  QVariantList Params;
  TLockType LockType = ltReadOnly;
  int Tag = 0;

  // Sets SQL and Params in one go (the query must be closed).
  void SetSql(const QString& sql, const QVariantList& params = {});
  // Runs a statement that returns no rows; the number of rows it changed.
  // Raises EDatabaseError when the engine refuses it.
  int ExecSQL();

 protected:
  bool InternalReadRecord(int recNo, TRecordBuffer& into) override;
  void InternalInitFieldDefs() override;
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override { cur_ = -1; }
  void InternalLast() override { cur_ = int(rows_.size()); }
  bool GetRecord(TRecordBuffer& buf, TGetMode mode) override;
  void InternalPost(const TRecordBuffer& buf, bool inserting) override;
  void InternalDelete() override;
  int GetRecordCount() const override { return int(rows_.size()); }
  int GetRecNo() const override { return cur_ + 1; }
  void InternalSetRecNo(int recNo) override { cur_ = recNo - 1; }
  TBookmark InternalGetBookmark() const override { return cur_; }
  bool InternalGotoBookmark(const TBookmark& bookmark) override;
  bool GetCanModify() const override { return LockType == ltOptimistic; }

 private:
  void Run(bool fetch);
  void CheckConnection() const;
  QString KeyCondition(const TRecordBuffer& row, QVariantList* bound) const;

  TMAdoConnection* connection_ = nullptr;
  std::vector<TRecordBuffer> rows_;
  int cur_ = -1;
  int closeListener_ = 0;
  // Where edits go: the one table all columns come from, their names there
  // and the result columns holding its primary key.
  QString baseTable_;
  QStringList originNames_;
  std::vector<int> keyColumns_;
  TFieldDefs pendingDefs_;
  bool defsFromRun_ = false;
};

}  // namespace crv
