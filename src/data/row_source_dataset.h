#pragma once
// TRowSourceDataSet: a read-only dataset whose records are made when read,
// by number, from a source the owner gives (an engine's paged lines), so a
// grid, a search, the print and the export of a list of any length walk its
// pages instead of a copy of every row. Define the fields with FieldDefs()
// before Open; SetRows gives the count and the routine that fills row
// `index` (0-based) by setting the fields of the dataset as usual:
//
//   lines.SetRows(list.lines.size(), [list](int index, TDataSet& ds) {
//     ds.FieldByName("DES")->SetAsString(list.lines.at(index).DES);
//   });
#include <functional>

#include "data/dataset.h"

namespace crv {

class TRowSourceDataSet : public TDataSet {
 public:
  using RowFiller = std::function<void(int index, TDataSet& dataSet)>;

  // Opens the dataset when closed and shows the new rows from the first.
  void SetRows(int count, RowFiller fill);
  // No rows (the dataset stays open).
  void ClearRows() { SetRows(0, {}); }

 protected:
  void InternalInitFieldDefs() override {}
  void InternalOpen() override;
  void InternalClose() override;
  void InternalFirst() override { cursor_ = 0; }
  void InternalLast() override { cursor_ = count_ + 1; }
  bool GetRecord(TRecordBuffer& buf, TGetMode mode) override;
  void InternalPost(const TRecordBuffer& buf, bool inserting) override;
  void InternalDelete() override;
  int GetRecordCount() const override { return count_; }
  int GetRecNo() const override { return cursor_; }
  void InternalSetRecNo(int recNo) override { cursor_ = recNo; }
  TBookmark InternalGetBookmark() const override { return cursor_; }
  bool InternalGotoBookmark(const TBookmark& bookmark) override;
  bool GetCanModify() const override { return false; }
  bool InternalReadRecord(int recNo, TRecordBuffer& into) override;

 private:
  bool Fill(int recNo, TRecordBuffer& into);

  int count_ = 0;
  int cursor_ = 0;
  RowFiller fill_;
  // The last record made: a grid reads the same row once per cell.
  int lastRecNo_ = 0;
  TRecordBuffer last_;
};

}  // namespace crv
