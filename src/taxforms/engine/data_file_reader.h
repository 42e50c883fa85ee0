#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include "taxforms/engine/record_source.h"

namespace crv {

// A data file read record by record through one open handle: opened at the
// first read (after finishing a commit a killed process left on it), then
// read a block of records at a time, so that a scan of the whole file costs
// a read per block and no copy of the file. What another station writes
// after a block was read is not seen until Forget: a run reads its files
// this way, and its commit compares what it read with what is there then.
class DataFileReader : public RecordSource {
 public:
  DataFileReader(QString path, int recordSize);
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;

  const QString& Path() const { return path_; }
  // The file is there and can be read.
  bool Exists() override;
  // Whole records in the file.
  qint64 Count() override;
  qint64 Size();
  // Record n (from 1) as stored, short when the file ends inside it; empty
  // past the end, for n < 1, or when it cannot be read.
  QByteArray Record(qint64 n) override;
  // The file is there but could not be opened or read.
  bool Failed() const { return failed_; }
  // Closes the file and drops what was read: the next read opens it again.
  void Forget();

 private:
  bool Open();

  QString path_;
  int recordSize_;
  QFile file_;
  bool opened_ = false;
  bool failed_ = false;
  qint64 size_ = 0;
  qint64 blockFirst_ = -1;  // first record (from 0) of the block held
  QByteArray block_;
  int reads_ = 0;
};

}  // namespace crv
