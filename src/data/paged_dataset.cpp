/*
 * Presents rows held elsewhere as a read-only dataset, fetching each through a callback when it is
 * asked for. SetRows installs the count and the reader; cur_ is the 0-based cursor, with -1 before
 * the first row and count_ after the last.
 */
#include "data/paged_dataset.h"

#include "data/field.h"

namespace crv {

void TPagedDataSet::SetRows(int count, RowReader read) {
  if (!Active()) Open();
  CheckBrowseMode();
  // Without a reader, or with a negative count, the list is empty.
  count_ = read ? qMax(0, count) : 0;
  read_ = std::move(read);
  cur_ = -1;
  Refresh();
}

void TPagedDataSet::RowsChanged() {
  if (Active()) Refresh();
}

void TPagedDataSet::Put(TRecordBuffer& values, const char* field, const QVariant& value) const {
  TField* f = FieldByName(QLatin1String(field));
  // An empty date leaves the value null, as an unset field.
  const bool emptyDate = (value.typeId() == QMetaType::QDate && !value.toDate().isValid()) ||
                         (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid());
  if (!emptyDate && f->Index() < int(values.size()))
    values[f->Index()] = ConvertFieldValue(f->DataType(), f->Size(), f->FieldName(), value);
}

bool TPagedDataSet::Read(int row, TRecordBuffer& into) {
  if (row < 0 || row >= count_ || !read_) return false;
  // Starts from nulls, so a field the reader leaves unset does not keep the previous row's value.
  into.assign(FieldCount(), QVariant());
  read_(row, into);
  return true;
}

bool TPagedDataSet::GetRecord(TRecordBuffer& buf, TGetMode mode) {
  const int at = cur_ + (mode == gmNext ? 1 : mode == gmPrior ? -1 : 0);
  // The cursor moves only after a successful read: with 3 rows and cur_ at 2, gmNext tries row 3,
  // fails and leaves cur_ at 2.
  if (!Read(at, buf)) return false;
  cur_ = at;
  return true;
}

void TPagedDataSet::InternalPost(const TRecordBuffer&, bool) {
  DatabaseError(QStringLiteral("La lista %1 è di sola lettura").arg(Name));
}

void TPagedDataSet::InternalDelete() { DatabaseError(QStringLiteral("La lista %1 è di sola lettura").arg(Name)); }

bool TPagedDataSet::InternalGotoBookmark(const TBookmark& bookmark) {
  const int at = bookmark.toInt();
  if (at < 0 || at >= count_) return false;
  cur_ = at;
  return true;
}

bool TPagedDataSet::InternalReadRecord(int recNo, TRecordBuffer& into) { return Read(recNo - 1, into); }

}  // namespace crv
