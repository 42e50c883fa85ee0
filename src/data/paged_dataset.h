#pragma once
#include <QVariant>
#include <functional>

#include "data/dataset.h"

namespace crv {

// A read-only dataset over rows that live elsewhere (an engine's paged
// lines): the fields are defined before Open, and each row is read from
// its source only when a grid paints it, a search passes it, or a print or
// export walks it, so a list of any length costs the rows in sight.
class TPagedDataSet : public TDataSet {
 public:
  // Fills a row's values (0-based row; values hold one null per field).
  using RowReader = std::function<void(int row, TRecordBuffer& values)>;

  // Shows `count` rows read by `read`; the cursor goes to the first row.
  void SetRows(int count, RowReader read);
  void ClearRows() { SetRows(0, {}); }
  // The source's values changed (not the number of rows): the active row
  // and the controls read them again.
  void RowsChanged();
  // Puts a value into a row's values in the field's stored form (an
  // invalid date stays null).
  void Put(TRecordBuffer& values, const char* field, const QVariant& value) const;

 protected:
  void InternalInitFieldDefs() override {}
  void InternalOpen() override { cur_ = -1; }
  void InternalClose() override { cur_ = -1; }
  void InternalFirst() override { cur_ = -1; }
  void InternalLast() override { cur_ = count_; }
  bool GetRecord(TRecordBuffer& buf, TGetMode mode) override;
  void InternalPost(const TRecordBuffer& buf, bool inserting) override;
  void InternalDelete() override;
  int GetRecordCount() const override { return count_; }
  int GetRecNo() const override { return cur_ + 1; }
  void InternalSetRecNo(int recNo) override { cur_ = recNo - 1; }
  TBookmark InternalGetBookmark() const override { return cur_; }
  bool InternalGotoBookmark(const TBookmark& bookmark) override;
  bool GetCanModify() const override { return false; }
  bool InternalReadRecord(int recNo, TRecordBuffer& into) override;

 private:
  bool Read(int row, TRecordBuffer& into);

  int count_ = 0;
  int cur_ = -1;
  RowReader read_;
};

}  // namespace crv
