#include "taxforms/engine/data_file_reader.h"

#include <QFileInfo>

#include "taxforms/engine/commit_guard.h"

namespace crv {
namespace {

// Records read at once: a block of about 64 KB, aligned on its records, so
// that scans forwards and backwards both read each block once.
qint64 RecordsPerBlock(int recordSize) { return qMax<qint64>(1, (64 << 10) / qMax(1, recordSize)); }

}  // namespace

DataFileReader::DataFileReader(QString path, int recordSize) : path_(std::move(path)), recordSize_(qMax(1, recordSize)) {}

bool DataFileReader::Open() {
  if (opened_) return true;
  if (failed_ || path_.isEmpty()) return false;
  FinishInterruptedCommit(path_);
  file_.setFileName(path_);
  if (!file_.open(QIODevice::ReadOnly)) {
    failed_ = QFileInfo::exists(path_);
    return false;
  }
  opened_ = true;
  size_ = file_.size();
  return true;
}

bool DataFileReader::Exists() { return Open(); }

qint64 DataFileReader::Size() { return Open() ? size_ : 0; }

qint64 DataFileReader::Count() { return Open() ? size_ / recordSize_ : 0; }

QByteArray DataFileReader::Record(qint64 n) {
  if (n < 1 || !Open()) return {};
  const qint64 index = n - 1;
  if (index * recordSize_ >= size_) return {};
  const qint64 held = (block_.size() + recordSize_ - 1) / recordSize_;
  if (blockFirst_ < 0 || index < blockFirst_ || index >= blockFirst_ + held) {
    // The first read takes its record alone (most readers want one); a
    // reader that comes back reads blocks.
    const qint64 per = reads_++ == 0 ? 1 : RecordsPerBlock(recordSize_);
    const qint64 first = (index / per) * per;
    blockFirst_ = -1;
    block_ = file_.seek(first * recordSize_) ? file_.read(per * recordSize_) : QByteArray();
    if (file_.error() != QFileDevice::NoError || block_.isEmpty()) {
      Forget();
      failed_ = true;  // a read error closes the file; it is not opened again
      return {};
    }
    blockFirst_ = first;
  }
  return block_.mid((index - blockFirst_) * recordSize_, recordSize_);
}

void DataFileReader::Forget() {
  if (opened_) file_.close();
  opened_ = false;
  failed_ = false;
  size_ = 0;
  blockFirst_ = -1;
  block_.clear();
}

}  // namespace crv
