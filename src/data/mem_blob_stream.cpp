/*
 * Gives byte-wise access to one blob field by going through the field's whole value. Reads fetch
 * the current value at each call, while writes build up a private copy and store it in the field
 * each time. Both share one position, which Seek sets without a range check.
 */
#include "data/mem_blob_stream.h"

#include <algorithm>
#include <cstring>

#include "data/dataset.h"

namespace crv {

TMemBlobStream::TMemBlobStream(TField& field, TBlobStreamMode mode) : field_(field) {
  TDataSet* ds = field.DataSet();
  if (ds->State() == dsFilter)
    DatabaseError(QStringLiteral("Cannot access field '%1' in a filter").arg(field.DisplayName()));
  if (mode == bmRead) return;
  if (field.ReadOnly) DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.DisplayName()));
  if (ds->State() != dsEdit && ds->State() != dsInsert)
    DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  field.SetAsBytes(QByteArray());
}

qint64 TMemBlobStream::Size() const { return field_.AsBytes().size(); }

qint64 TMemBlobStream::Read(char* data, qint64 count) {
  const QByteArray value = field_.AsBytes();
  // Cuts the count to what is left: at position 8 of 10 bytes, asking for 5 gives 2, and past the
  // end gives 0.
  const qint64 n = std::clamp<qint64>(std::min<qint64>(count, value.size() - position_), 0, count);
  if (n > 0) std::memcpy(data, value.constData() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

qint64 TMemBlobStream::Write(const char* data, qint64 count) {
  if (position_ < 0 || count < 0) return 0;
  if (copy_.size() < position_ + count) copy_.resize(position_ + count, '\0');  // a gap reads as zeros
  std::memcpy(copy_.data() + position_, data, static_cast<size_t>(count));
  // The whole copy is stored at each write, so the field is up to date without a closing step.
  field_.SetAsBytes(copy_);
  position_ += count;
  return count;
}

qint64 TMemBlobStream::Seek(qint64 offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    case soEnd: position_ = offset + Size(); break;
  }
  return position_;
}

}  // namespace crv
