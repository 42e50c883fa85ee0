#pragma once
// TMemBlobStream: reads or writes the whole value of one blob field of the
// dataset's current record buffer, as a stream with a position.
#include <QByteArray>

namespace crv {

class TField;

class TMemBlobStream {
 public:
  enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
  enum TSeekOrigin { soBeginning, soCurrent, soEnd };

  // Refused in a filter ("Cannot access field '%s' in a filter"); a writing
  // stream needs an editable field in edit or insert state, and starts by
  // emptying the value.
  TMemBlobStream(TField& field, TBlobStreamMode mode);

  qint64 Read(char* data, qint64 count);
  qint64 Write(const char* data, qint64 count);
  qint64 Seek(qint64 offset, TSeekOrigin origin);
  qint64 Position() const { return position_; }
  qint64 Size() const;

 private:
  TField& field_;
  QByteArray copy_;  // what this stream has written
  qint64 position_ = 0;
};

}  // namespace crv
