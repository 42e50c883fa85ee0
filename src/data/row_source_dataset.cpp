/*
 * Makes records on demand from a filler, by number, instead of storing the rows. Sequential reads
 * (GetRecord) and reads by number (InternalReadRecord) both go through Fill, which keeps the
 * latest record for repeated reads. Numbers are 1-based: cursor_ 0 stands before the first row,
 * count_ + 1 after the last.
 */
#include "data/row_source_dataset.h"

namespace crv {

void TRowSourceDataSet::SetRows(int count, RowFiller fill) {
  if (Active()) CheckBrowseMode();
  // Without a filler the count is 0, so Fill never calls an empty function.
  count_ = fill ? qMax(0, count) : 0;
  fill_ = std::move(fill);
  cursor_ = 0;
  lastRecNo_ = 0;
  last_.clear();
  DataChanged();
  if (!Active()) {
    Open();
    return;
  }
  First();
  NotifyDataSetChanged();
}

void TRowSourceDataSet::InternalOpen() { cursor_ = 0; }

void TRowSourceDataSet::InternalClose() {
  cursor_ = 0;
  lastRecNo_ = 0;
  last_.clear();
}

bool TRowSourceDataSet::Fill(int recNo, TRecordBuffer& into) {
  if (recNo < 1 || recNo > count_) return false;
  // 0 is never a valid recNo, so resetting lastRecNo_ to 0 forces a refill.
  if (recNo != lastRecNo_) {
    TRecordBuffer made(FieldCount());
    // The filler sets the fields as on a record being searched: stored
    // forms written straight into the buffer.
    WithTempRecord(made, dsFilter, [&] { fill_(recNo - 1, *this); });
    made.resize(DataFieldCount());
    last_.swap(made);
    lastRecNo_ = recNo;
  }
  into = last_;
  into.resize(FieldCount());
  return true;
}

bool TRowSourceDataSet::GetRecord(TRecordBuffer& buf, TGetMode mode) {
  // On row 3 of 3, gmNext asks for 4; Fill refuses and cursor_ stays 3.
  const int p = mode == gmCurrent ? cursor_ : mode == gmNext ? cursor_ + 1 : cursor_ - 1;
  if (!Fill(p, buf)) return false;
  cursor_ = p;
  return true;
}

bool TRowSourceDataSet::InternalReadRecord(int recNo, TRecordBuffer& into) {
  return Active() && Fill(recNo, into);
}

bool TRowSourceDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  bool ok = false;
  const int n = bookmark.toInt(&ok);
  if (!bookmark.isValid() || !ok || n < 1 || n > count_) return false;
  cursor_ = n;
  return true;
}

void TRowSourceDataSet::InternalPost(const TRecordBuffer&, bool) {
  DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TRowSourceDataSet::InternalDelete() { DatabaseError(QStringLiteral("Cannot modify a read-only dataset")); }

}  // namespace crv
