#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <climits>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "platform/file_write_lock.h"
#include "platform/held_file.h"
#include "taxforms/engine/pcode_quadro.h"

// The 50 table slots and the records of their data files. Every operation
// opens the file, moves one record and closes it again.

namespace crv {
namespace {

QString RecordErrorText(const QString& path, int record) {
  return QStringLiteral("Il record ") + QString::number(record) + QStringLiteral(" del file ") + path +
         QStringLiteral(" non è leggibile");
}

// How long a save waits for another station's write of the same file.
constexpr int kWriteLockWaitMs = 10'000;

// Writes one record at `at` in an existing data file. The file's lock is
// held from reading its size to the end of the write: a record past the
// end brings the empty records before it (when fillGap; else nothing is
// written), and without the lock two stations adding records at once
// would each fill with empty records the one the other has just added.
// The write is whole or not at all: one that stops part-way (a full disk, a
// file-size limit) cuts the file back to its size and puts back the bytes
// it overwrote. Past the end the new record goes first: the file grows
// only by a write that holds it, and the empty records before it are
// filled in afterwards, so a process killed meanwhile leaves the file as it
// was or holding the new record (records not filled in yet read as empty).
// Unbuffered, so that nothing is left to be flushed later. False, with gone
// set, when the file is not there or its name no longer holds the file
// opened.
bool WriteInPlace(const QString& path, qint64 at, const QByteArray& record, int recordSize, bool fillGap,
                  bool* gone) {
  *gone = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
    *gone = !QFileInfo::exists(path);
    return false;
  }
  const FileWriteLock lock(file.handle(), kWriteLockWaitMs);
  if (!lock.Held()) return false;
  // Written to the file the name holds, not to one it held when opened.
  if (!IsNamedFile(file.handle(), path)) {
    *gone = true;
    return false;
  }
  const qint64 size = file.size();
  qint64 from = at;
  QByteArray bytes;
  if (size < at) {
    if (!fillGap) return false;
    from = (size / recordSize) * recordSize;
    bytes.reserve(at - from + recordSize);
    for (qint64 r = from; r < at; r += recordSize) bytes += EmptyRecord(recordSize);
  }
  bytes += record;
  QByteArray overwritten;
  if (from < size) {
    if (!file.seek(from)) return false;
    overwritten = file.read(qMin<qint64>(bytes.size(), size - from));
    if (overwritten.size() != qMin<qint64>(bytes.size(), size - from)) return false;
  }
  const qint64 last = bytes.size() - recordSize;
  bool written = false;
  if (from + bytes.size() > size && last > 0 && from + last >= size) {
    written = file.seek(from + last) && file.write(bytes.constData() + last, recordSize) == recordSize &&
              file.seek(from) && file.write(bytes.constData(), last) == last;
  } else {
    written = file.seek(from) && file.write(bytes) == bytes.size();
  }
  if (written) return true;
  file.resize(size);
  if (!overwritten.isEmpty() && file.seek(from)) file.write(overwritten);
  return false;
}

// The hidden file a save writes beside the data file it makes: its name
// holds the process and a random number.
QString BesideName(const QFileInfo& target) {
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
         QString::number(QRandomGenerator::global()->generate()) + QStringLiteral(".tmp");
}

// The hidden files left beside the data file by saves that were killed
// before they renamed them: a save under way holds its own, so only the
// ones nobody holds go.
void RemoveLeftoverSaves(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  const QStringList left = folder.entryList({QStringLiteral(".") + target.fileName() + QStringLiteral(".*.tmp")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QString& name : left) RemoveUnheldFile(folder.filePath(name));
}

// A data file that is not there yet appears whole or not at all: it is
// written beside under a hidden name, held while it is written, and renamed
// into place, never over a file another station made meanwhile (exists is
// then set and nothing is written).
bool WriteNewFile(const QString& path, const QByteArray& bytes, bool* exists) {
  *exists = false;
  const QFileInfo target(path);
  QString beside;
  QFile file;
  std::optional<FileWriteLock> hold;
  // A name of its own, made anew if another save holds it or the removal
  // of leftovers took it before it was held.
  for (int attempt = 0; attempt < 8 && !hold; ++attempt) {
    beside = BesideName(target);
    file.setFileName(beside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      if (!QFileInfo::exists(beside)) return false;
      continue;
    }
    hold.emplace(file.handle(), 0);
    if (!hold->Held() || !IsNamedFile(file.handle(), beside)) {
      hold.reset();
      file.close();
    }
  }
  if (!hold) return false;
  bool written = file.write(bytes) == bytes.size();
#ifdef Q_OS_UNIX
  written = written && ::fsync(file.handle()) == 0;  // whole on disk before it has its name
#endif
  if (written && RenameNoReplace(beside, path)) return true;
  QFile::remove(beside);
  *exists = QFileInfo::exists(path);
  return false;
}

}  // namespace

bool TPCodeQuadro::OpenTable(int slot, const QString& name, const QString& model, const QString& year) {
  if (slot < 1 || slot > kTableSlots) return false;
  TPTable& t = tables_[slot];
  if (slot == 2) {
    CloseTable(2);
    t = TPTable();
    t.recordSize = header_.WorkSize() + 1;
    t.emptyTestLength = header_.WorkSize();
  } else {
    // A name read from a damaged header is no file name.
    for (QChar c : name + model + year)
      if (c.unicode() < 32 || c == QLatin1Char('/')) return false;
    const TDefHeader h = LoadDefHeader(name, model, year);
    if (!h.IsValid()) return false;
    CloseTable(slot);
    t = TPTable();
    t.name = name;
    t.folderWord = h.FolderWord();
    t.path = TableFolder(t.folderWord, model, year) + name + DataFileExt(h.AddressingCode());
    t.description = h.Title();
    t.recordSize = h.RecordSize();
    t.emptyTestLength = h.EmptyTestLength();
    t.addressingCode = h.AddressingCode();
    t.recordMode = h.RecordMode();
    t.word164 = h.Word164();
    t.word166 = h.Word166();
    t.model = model;
    t.year = year;
  }
  if (t.recordSize > 0) {
    t.buffer = EmptyRecord(t.recordSize);
    t.open = true;
  }
  return true;
}

bool TPCodeQuadro::CloseTable(int slot) {
  if (slot < 1 || slot > kTableSlots) return true;
  TPTable& t = tables_[slot];
  if (t.open) {
    t.buffer.clear();
    t.secondary = nullptr;
  }
  t.open = false;
  return true;
}

bool TPCodeQuadro::CloseAllTables() {
  for (int slot = 1; slot <= kTableSlots; ++slot) CloseTable(slot);
  return true;
}

bool TPCodeQuadro::ReopenTable(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  TPTable& t = tables_[slot];
  if (slot != 2) t.path = TableFolder(t.folderWord, t.model, QString()) + t.name + DataFileExt(t.addressingCode);
  return ReadTableRecord(slot, t.currentRecord);
}

void TPCodeQuadro::ClearTableBuffer(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return;
  tables_[slot].buffer = EmptyRecord(tables_[slot].recordSize);
}

bool TPCodeQuadro::ReadRecordAt(TPTable& t, int record) {
  session_->Charge(RunCost::kFileRead);
  const QString path = t.path;
  if (record <= 0 || path.isEmpty() || !QFileInfo::exists(path)) {
    t.buffer = EmptyRecord(t.recordSize);
    return false;
  }
  QFile file(path);
  const qint64 at = qint64(record - 1) * t.recordSize;
  if (!file.open(QIODevice::ReadOnly)) {
    ReportRecordError(RecordErrorText(path, record), path);
    t.buffer = EmptyRecord(t.recordSize);
    return false;
  }
  const qint64 size = file.size();
  if (size == 0 || size < at || !file.seek(at)) {
    t.buffer = EmptyRecord(t.recordSize);
    return false;
  }
  QByteArray bytes = file.read(t.recordSize);
  if (file.error() != QFileDevice::NoError) {
    ReportRecordError(RecordErrorText(path, record), path);
    t.buffer = EmptyRecord(t.recordSize);
    return false;
  }
  lastRecordError_.clear();
  const bool anything = !bytes.isEmpty();
  bytes.append(QByteArray(t.recordSize - bytes.size(), '\0'));  // a short record reads as zeros
  t.buffer = bytes;
  if (anything && IsPresentStatus(bytes.at(0))) {
    t.currentRecord = record;
    return true;
  }
  t.buffer = EmptyRecord(t.recordSize);
  return false;
}

// A data file that cannot be read is told once, not at every record.
void TPCodeQuadro::ReportRecordError(const QString& message, const QString& path) {
  lastRecordError_ = message;
  if (path == reportedErrorPath_) return;
  reportedErrorPath_ = path;
  ShowMessage(message);
}

bool TPCodeQuadro::ReadTableRecord(int slot, int record) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  return ReadRecordAt(tables_[slot], record);
}

bool TPCodeQuadro::WriteRecordAt(TPTable& t, int record) {
  if (session_->readOnly.On() || record <= 0 || t.path.isEmpty()) return false;
  session_->Charge(RunCost::kFileWrite);
  const qint64 at = qint64(record - 1) * t.recordSize;
  QByteArray recordBytes = t.buffer;
  recordBytes[0] = '*';
  RemoveLeftoverSaves(t.path);
  // Another station may make or delete the file between the look and the
  // write: the write then goes the other way, once. Records missing before
  // this one are created empty, in the same write.
  bool written = false, changed = true;
  for (int attempt = 0; attempt < 2 && changed && !written; ++attempt) {
    if (QFileInfo::exists(t.path)) {
      written = WriteInPlace(t.path, at, recordBytes, t.recordSize, true, &changed);
    } else {
      QByteArray bytes;
      bytes.reserve(at + t.recordSize);
      for (qint64 r = 0; r < at; r += t.recordSize) bytes += EmptyRecord(t.recordSize);
      written = WriteNewFile(t.path, bytes + recordBytes, &changed);
    }
  }
  if (!written) return false;
  t.buffer[0] = '*';
  t.currentRecord = record;
  return true;
}

bool TPCodeQuadro::WriteTableRecord(int slot, int record) {
  if (session_->readOnly.On() || slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  return WriteRecordAt(tables_[slot], record);
}

bool TPCodeQuadro::DeleteTableRecord(int slot, int record) {
  if (session_->readOnly.On() || slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  TPTable& t = tables_[slot];
  if (record <= 0 || !QFileInfo::exists(t.path)) return false;
  session_->Charge(RunCost::kFileWrite);
  const qint64 at = qint64(record - 1) * t.recordSize;
  const QByteArray empty = EmptyRecord(t.recordSize);
  bool gone = false;
  if (!WriteInPlace(t.path, at, empty, t.recordSize, false, &gone)) return false;
  t.buffer = empty;
  t.currentRecord = record;
  return true;
}

int TPCodeQuadro::RecordCount(int slot) const {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open || tables_[slot].recordSize <= 0) return 0;
  session_->Charge(RunCost::kFileRead);
  const QFileInfo info(tables_[slot].path);
  return info.exists() ? int(qMin<qint64>(info.size() / tables_[slot].recordSize, INT_MAX)) : 0;
}

bool TPCodeQuadro::LocateTableRecord(int slot, int position, const QString& text, int length) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  TPTable& t = tables_[slot];
  const QString sought = text.trimmed().toUpper();
  const qint64 size = QFileInfo(t.path).size();
  const int count = int((size + t.recordSize / 2) / t.recordSize);
  for (int r = 1; r <= count; ++r) {
    if (!ReadRecordAt(t, r)) continue;
    const FieldValue v = ReadRecordValue(t.buffer, position, length, kStorageText);
    if (v.text.toUpper() == sought) return true;
  }
  t.buffer = EmptyRecord(t.recordSize);
  return false;
}

int TPCodeQuadro::FirstFreeRecord(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return 0;
  const int count = RecordCount(slot);
  int free = count + 1;
  for (int r = 1; r <= count; ++r)
    if (!ReadRecordAt(tables_[slot], r)) {
      free = r;
      break;
    }
  ReadRecordAt(tables_[slot], free);
  return free;
}

bool TPCodeQuadro::FirstRecord(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  const int count = RecordCount(slot);
  for (int r = 1; r <= count; ++r)
    if (ReadRecordAt(tables_[slot], r)) return true;
  tables_[slot].buffer = EmptyRecord(tables_[slot].recordSize);
  return false;
}

bool TPCodeQuadro::LastRecord(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  for (int r = RecordCount(slot); r >= 1; --r)
    if (ReadRecordAt(tables_[slot], r)) return true;
  tables_[slot].buffer = EmptyRecord(tables_[slot].recordSize);
  return false;
}

bool TPCodeQuadro::NextRecord(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  const int count = RecordCount(slot);
  for (int r = tables_[slot].currentRecord + 1; r <= count; ++r)
    if (ReadRecordAt(tables_[slot], r)) return true;
  tables_[slot].buffer = EmptyRecord(tables_[slot].recordSize);
  return false;
}

bool TPCodeQuadro::PriorRecord(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  for (int r = tables_[slot].currentRecord - 1; r >= 1; --r)
    if (ReadRecordAt(tables_[slot], r)) return true;
  tables_[slot].buffer = EmptyRecord(tables_[slot].recordSize);
  return false;
}

int TPCodeQuadro::TableRecordNumber(const QString& folderWord, const QString& name, int slot, int recordMode,
                                    int addressingCode) {
  (void)folderWord;
  (void)name;
  switch (addressingCode) {
    case 1:
      if (recordMode != 1) return 1;
      return slot >= 11 && slot <= 28 ? lookupRecord_ : currentRecTable_;
    case 7: return lookupRecord_;
    case 10: return 1;  // the company's record through the automatic index, which answers 1
    case 13: return 1;
    default: return 0;
  }
}

}  // namespace crv
