#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace crv {

// A data file's records as someone reads them: the file on disk, or the
// file as a run under way sees it (its own writes, not yet kept, over the
// disk).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The file is there (on disk, or made by the run).
  virtual bool Exists() = 0;
  // Whole records (a last short one reads, as far as it goes, but is not
  // counted).
  virtual qint64 Count() = 0;
  // Record n (from 1) as stored, short when the file ends inside it; empty
  // past the end or for n < 1.
  virtual QByteArray Record(qint64 n) = 0;
};

// Opens a data file for reading as a RecordSource; null: read the disk.
using RecordSourceOpener = std::function<std::unique_ptr<RecordSource>(const QString& path, int recordSize)>;

}  // namespace crv
