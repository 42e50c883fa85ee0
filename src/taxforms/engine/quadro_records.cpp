#include <QFile>
#include <QFileInfo>

#include <climits>

#include "taxforms/engine/data_file_writes.h"
#include "taxforms/engine/staged_files.h"
#include "taxforms/engine/pcode_quadro.h"

// The 50 table slots and the records of their data files. Outside a run
// every operation opens the file, moves one record and closes it again;
// inside one it works on the run's image of the file (StagedFiles), and
// reads what the run has not written from the file opened once for the run
// (RunFileReads).

namespace crv {
namespace {

QString RecordErrorText(const QString& path, int record) {
  return QStringLiteral("Il record ") + QString::number(record) + QStringLiteral(" del file ") + path +
         QStringLiteral(" non è leggibile");
}

QString FileErrorText(const QString& path) {
  return QStringLiteral("Il file ") + path + QStringLiteral(" non è leggibile");
}

QString GivenUpText(const QString& path) {
  return QStringLiteral("il file ") + path + QStringLiteral(" non risponde");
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

// A record read into the slot's buffer: what the run under way wrote when it
// reached the file, else the file on disk.
bool TPCodeQuadro::ReadRecordAt(TPTable& t, int record) {
  const QString path = t.path;
  if (const StagedFile* image = RunImage(t, false)) {
    if (record <= 0 || !image->present) {
      t.buffer = EmptyRecord(t.recordSize);
      return false;
    }
    return TakeRecord(t, record, image->Record(record));
  }
  if (session_->run.depth > 0 && record > 0 && !path.isEmpty()) {
    QByteArray bytes;
    if (!ReadInRun(t, record, &bytes)) {
      t.buffer = EmptyRecord(t.recordSize);
      return false;
    }
    lastRecordError_.clear();
    return TakeRecord(t, record, bytes);
  }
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
  return TakeRecord(t, record, bytes);
}

// A record the run has not written, from the file as the run found it. A
// file the operator gave up waiting for stops the run; one that cannot be
// read is told once.
bool TPCodeQuadro::ReadInRun(const TPTable& t, int record, QByteArray* bytes) {
  switch (session_->run.reads.Read(t.path, qint64(record - 1) * t.recordSize, t.recordSize, Host(), bytes)) {
    case FileRead::Done: return true;
    case FileRead::Missing: return false;
    case FileRead::Unreadable: ReportRecordError(RecordErrorText(t.path, record), t.path); return false;
    case FileRead::GivenUp: StopOnLimit(GivenUpText(t.path)); return false;
  }
  return false;
}

qint64 TPCodeQuadro::SizeInRun(const TPTable& t) const {
  qint64 size = 0;
  if (session_->run.reads.Size(t.path, Host(), &size) == FileRead::GivenUp) StopOnLimit(GivenUpText(t.path));
  return size;
}

bool TPCodeQuadro::TakeRecord(TPTable& t, int record, QByteArray bytes) {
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

// The file as the run under way sees it: null outside a run, and for a file
// the run has not reached unless reach. A file that cannot be read is told
// once; memory past the run's limit stops the run.
StagedFile* TPCodeQuadro::RunImage(const TPTable& t, bool reach) {
  RunUnderWay& run = session_->run;
  if (run.depth == 0 || t.path.isEmpty() || t.recordSize <= 0) return nullptr;
  if (!reach) return run.files.Find(t.path);
  // A file the run reaches for the first time is opened for the run first,
  // where a file that does not answer can be given up.
  if (!run.files.Find(t.path)) {
    qint64 size = 0;
    const FileRead opened = run.reads.Size(t.path, Host(), &size);
    if (opened == FileRead::GivenUp) {
      StopOnLimit(GivenUpText(t.path));
      return nullptr;
    }
    if (opened == FileRead::Unreadable) {
      ReportRecordError(FileErrorText(t.path), t.path);
      return nullptr;
    }
  }
  StagedFile* image = run.files.Stage(t.path, t.recordSize);
  if (!image) {
    ReportRecordError(FileErrorText(t.path), t.path);
    return nullptr;
  }
  return WithinStagedLimit(0) ? image : nullptr;
}

// False, the run stopped, when the run would hold more than its limit of
// the files' bytes with `more` added.
bool TPCodeQuadro::WithinStagedLimit(qint64 more) {
  const qint64 limit = session_->limits.stagedBytes;
  if (session_->run.files.Bytes() + more <= limit) return true;
  StopOnLimit(QStringLiteral("superato il limite di ") + QString::number(limit >> 20) +
              QStringLiteral(" MB di dati dei quadri in memoria"));
  return false;
}

void TPCodeQuadro::KeepRunWrites() {
  if (session_->run.files.Empty()) return;
  session_->run.reads.Forget();
  if (const Outcome kept = session_->run.files.Commit(); !kept) ShowMessage(kept.Message());
}

void TPCodeQuadro::StopOnLimit(const QString& what) const {
  session_->StopRuns(QStringLiteral("Programma del quadro ") + currentQuadro_.trimmed() + QStringLiteral(" interrotto: ") +
                     what);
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
  const qint64 at = qint64(record - 1) * t.recordSize;
  QByteArray recordBytes = t.buffer;
  recordBytes[0] = '*';
  if (session_->run.depth > 0) {
    // Kept when the run completes.
    StagedFile* image = RunImage(t, true);
    if (!image || !WithinStagedLimit(qMax<qint64>(0, at + t.recordSize - image->bytes.size()))) return false;
    image->Write(record, recordBytes);
  } else if (!WriteRecordNow(t, at, recordBytes)) {
    return false;
  }
  t.buffer[0] = '*';
  t.currentRecord = record;
  return true;
}

bool TPCodeQuadro::WriteRecordNow(const TPTable& t, qint64 at, const QByteArray& recordBytes) {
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
  return written;
}

bool TPCodeQuadro::WriteTableRecord(int slot, int record) {
  if (session_->readOnly.On() || slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  return WriteRecordAt(tables_[slot], record);
}

bool TPCodeQuadro::DeleteTableRecord(int slot, int record) {
  if (session_->readOnly.On() || slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  TPTable& t = tables_[slot];
  if (record <= 0) return false;
  const QByteArray empty = EmptyRecord(t.recordSize);
  if (session_->run.depth > 0) {
    StagedFile* image = RunImage(t, true);
    if (!image || !image->present || !image->Delete(record)) return false;
  } else {
    if (!QFileInfo::exists(t.path)) return false;
    const qint64 at = qint64(record - 1) * t.recordSize;
    bool gone = false;
    if (!WriteInPlace(t.path, at, empty, t.recordSize, false, &gone)) return false;
  }
  t.buffer = empty;
  t.currentRecord = record;
  return true;
}

// The slot's data file removed: by the run, when it completes.
void TPCodeQuadro::EraseDataFile(TPTable& t) {
  if (t.path.isEmpty()) return;
  if (session_->run.depth == 0) {
    if (QFile::exists(t.path)) QFile::remove(t.path);
  } else if (StagedFile* image = session_->run.files.Stage(t.path, qMax(1, t.recordSize))) {
    image->Erase();
  }
}

int TPCodeQuadro::RecordCount(int slot) const {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open || tables_[slot].recordSize <= 0) return 0;
  const TPTable& t = tables_[slot];
  if (session_->run.depth > 0) {
    if (const StagedFile* image = session_->run.files.Find(t.path))
      return image->present ? int(qMin<qint64>(image->Count(), INT_MAX)) : 0;
    if (!t.path.isEmpty()) return int(qMin<qint64>(SizeInRun(t) / t.recordSize, INT_MAX));
  }
  const QFileInfo info(t.path);
  return info.exists() ? int(qMin<qint64>(info.size() / t.recordSize, INT_MAX)) : 0;
}

// The whole data file in one read, for the scans that look at every record:
// the run's image, or the file read once outside a run.
const StagedFile* TPCodeQuadro::ScanImage(TPTable& t, StagedFile& outside) {
  if (session_->run.depth > 0) return RunImage(t, true);
  outside.recordSize = t.recordSize;
  QFile file(t.path);
  if (file.open(QIODevice::ReadOnly)) {
    outside.bytes = file.readAll();
    outside.present = true;
  }
  return &outside;
}

bool TPCodeQuadro::LocateTableRecord(int slot, int position, const QString& text, int length) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  TPTable& t = tables_[slot];
  StagedFile outside;
  const StagedFile* image = ScanImage(t, outside);
  if (image && image->present) {
    const qint64 found = const_cast<StagedFile*>(image)->FindKey(position, length, text.trimmed().toUpper());
    if (found > 0 && found <= INT_MAX) return ReadRecordAt(t, int(found));
  }
  t.buffer = EmptyRecord(t.recordSize);
  return false;
}

int TPCodeQuadro::FirstFreeRecord(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return 0;
  TPTable& t = tables_[slot];
  StagedFile outside;
  StagedFile* image = const_cast<StagedFile*>(ScanImage(t, outside));
  const int free = image ? int(qMin<qint64>(image->FirstFree(), INT_MAX)) : RecordCount(slot) + 1;
  ReadRecordAt(t, free);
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
