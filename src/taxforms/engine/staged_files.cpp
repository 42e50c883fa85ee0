#include "taxforms/engine/staged_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "taxforms/engine/data_file_writes.h"
#include "taxforms/engine/field_values.h"

namespace crv {
namespace {

bool HoldsData(const char* record) { return IsPresentStatus(record[0]); }

// The changed records of a file that stays, written where they belong in
// the file on disk, a run of neighbours in one write.
bool WriteChangedRecords(const QString& path, const StagedFile& f) {
  bool gone = false;
  for (auto it = f.dirty.begin(); it != f.dirty.end();) {
    const qint64 first = *it;
    qint64 last = first;
    for (++it; it != f.dirty.end() && *it == last + 1; ++it) last = *it;
    const qint64 at = first * f.recordSize;
    const QByteArray chunk = f.bytes.mid(at, (last - first + 1) * f.recordSize);
    if (chunk.isEmpty()) continue;
    if (!WriteInPlace(path, at, chunk, f.recordSize, true, &gone)) return false;
  }
  return true;
}

Outcome WriteStagedFile(const QString& path, const StagedFile& f) {
  const Outcome failed = Outcome::Failure(QStringLiteral("Impossibile scrivere il file ") + path);
  RemoveLeftoverSaves(path);
  bool exists = false;
  if (f.replaced) {
    if (QFileInfo::exists(path) && !QFile::remove(path)) return failed;
    if (f.present && !WriteNewFile(path, f.bytes, &exists)) return failed;
    return Outcome::Success();
  }
  if (f.dirty.empty()) return Outcome::Success();
  if (QFileInfo::exists(path)) return WriteChangedRecords(path, f) ? Outcome::Success() : failed;
  return WriteNewFile(path, f.bytes, &exists) ? Outcome::Success() : failed;
}

}  // namespace

QByteArray StagedFile::Record(qint64 n) const {
  if (n < 1 || n > Count()) return {};
  return bytes.mid((n - 1) * recordSize, recordSize);
}

QString StagedFile::KeyOf(qint64 n, int position, int length) const {
  if (n < 1 || n > Count()) return {};
  const char* record = bytes.constData() + (n - 1) * recordSize;
  if (!HoldsData(record)) return {};
  return ReadRecordValue(QByteArray::fromRawData(record, recordSize), position, length, kStorageText).text.toUpper();
}

// A record about to change to `next` (nothing: deleted): the fields whose
// key it was the first to hold, and that it no longer holds, are read again.
void StagedFile::ForgetKeysOf(qint64 n, const QByteArray& next) {
  if (keys_.empty() || n < 1 || n > Count() || !HoldsData(bytes.constData() + (n - 1) * recordSize)) return;
  const bool held = !next.isEmpty() && HoldsData(next.constData());
  for (auto it = keys_.begin(); it != keys_.end();) {
    const auto [position, length] = it->first;
    const QString key = KeyOf(n, position, length);
    const bool same = held && ReadRecordValue(next, position, length, kStorageText).text.toUpper() == key;
    if (!same && it->second.value(key) == n) it = keys_.erase(it);
    else ++it;
  }
}

qint64 StagedFile::FindKey(int position, int length, const QString& key) {
  const auto field = std::make_pair(position, length);
  auto it = keys_.find(field);
  if (it == keys_.end()) {
    QHash<QString, qint64> first;
    for (qint64 n = Count(); n >= 1; --n)
      if (HoldsData(bytes.constData() + (n - 1) * recordSize)) first.insert(KeyOf(n, position, length), n);
    it = keys_.emplace(field, std::move(first)).first;
  }
  return it->second.value(key);
}

void StagedFile::Write(qint64 n, const QByteArray& record) {
  ForgetKeysOf(n, record);
  const qint64 at = (n - 1) * recordSize;
  if (bytes.size() < at + recordSize) {
    const QByteArray empty = EmptyRecord(recordSize);
    bytes.reserve(at + recordSize);
    while (bytes.size() < at + recordSize) bytes += empty;
  }
  bytes.replace(at, recordSize, record.left(recordSize));
  present = true;
  dirty.insert(n - 1);
  if (HoldsData(bytes.constData() + at))
    for (auto& [field, first] : keys_) {
      const QString key = KeyOf(n, field.first, field.second);
      if (!first.contains(key) || first.value(key) > n) first.insert(key, n);
    }
}

bool StagedFile::Delete(qint64 n) {
  if (n < 1 || n > Count()) return false;
  ForgetKeysOf(n, QByteArray());
  bytes.replace((n - 1) * recordSize, recordSize, EmptyRecord(recordSize));
  dirty.insert(n - 1);
  freeFrom = qMin(freeFrom, n - 1);
  return true;
}

void StagedFile::Erase() {
  keys_.clear();
  bytes.clear();
  dirty.clear();
  present = false;
  replaced = true;
  freeFrom = 0;
}

qint64 StagedFile::FirstFree() {
  const qint64 count = Count();
  while (freeFrom < count && HoldsData(bytes.constData() + freeFrom * recordSize)) ++freeFrom;
  return freeFrom + 1;
}

StagedFile* StagedFiles::Stage(const QString& path, int recordSize) {
  const QString key = QDir::cleanPath(path);
  if (auto it = files_.find(key); it != files_.end()) return &it->second;
  StagedFile f;
  f.recordSize = recordSize;
  QFile file(key);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    f.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return nullptr;
    f.present = true;
  }
  return &files_.emplace(key, std::move(f)).first->second;
}

StagedFile* StagedFiles::Find(const QString& path) {
  if (files_.empty()) return nullptr;
  const auto it = files_.find(QDir::cleanPath(path));
  return it == files_.end() ? nullptr : &it->second;
}

qint64 StagedFiles::Bytes() const {
  qint64 total = 0;
  for (const auto& [path, f] : files_) total += f.bytes.size();
  return total;
}

Outcome StagedFiles::Commit() {
  Outcome result = Outcome::Success();
  for (const auto& [path, f] : files_)
    if (Outcome written = WriteStagedFile(path, f); !written && result) result = written;
  files_.clear();
  return result;
}

}  // namespace crv
