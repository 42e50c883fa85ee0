#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

#include "data/failure_reason.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/staged_files.h"
#include "taxforms/engine/pcode_quadro.h"

// The 50 table slots and the records of their data files. Outside a run
// every operation opens the file, moves one record and closes it again, a
// change written at once; inside one it works on the run's view of the file
// (StagedFiles): each file read through one open handle for the run, what
// the run changes kept when it completes.

namespace crv {
namespace {

QString RecordErrorText(const QString& path, int record) {
  return QStringLiteral("Il record ") + QString::number(record) + QStringLiteral(" del file ") + path +
         QStringLiteral(" non è leggibile");
}

QString FileErrorText(const QString& path) {
  return QStringLiteral("Il file ") + path + QStringLiteral(" non è leggibile");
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
  tables_[slot].heldRecord = 0;
}

// The files as the run under way sees them, or as the operator sees them in
// a quadro a run showed (the waiting run's writes over the disk); null when
// neither: the disk as it is.
StagedFiles* TPCodeQuadro::FileViews() const {
  RunUnderWay& run = session_->run;
  return run.depth > 0 || run.files.Layered() ? &run.files : nullptr;
}

// The file to read or scan as the run sees it: inside a run its view, kept
// open until the run ends and waited for through this quadro's host when
// it does not answer; outside, a view for this once (in `once`). A file
// that cannot be read is told once, and stops a run: what it would compute
// without the file is no result.
StagedFile* TPCodeQuadro::ViewOf(const TPTable& t, std::unique_ptr<StagedFile>& once) {
  StagedFiles* files = FileViews();
  if (!files) files = &session_->run.files;
  if (session_->run.depth == 0) {
    once = files->Look(t.path, t.recordSize);
    return once.get();
  }
  StagedFile* view = files->Stage(t.path, t.recordSize, MergeUnit::Record, fileWait_);
  if (!view) NotReadable(t.path);
  return view && !GaveUpOn(*view) ? view : nullptr;
}

void TPCodeQuadro::NotReadable(const QString& path) {
  ReportRecordError(FileErrorText(path), path);
  if (session_->run.depth > 0) StopOnLimit(Outcome::Failure(FailureKind::InputOutput, FileErrorText(path)));
}

// The operator gave up waiting for the file, or it cannot be read as a
// data file now (a pipe, another station's commit holding it past the
// wait, a killed commit that cannot be finished): the run stops, told by
// the quadro reading it.
bool TPCodeQuadro::GaveUpOn(const StagedFile& view) const {
  if (view.GivenUp()) {
    StopOnLimit(NotAnsweringText(view.Path()));
    return true;
  }
  if (const Outcome refused = view.Refusal(); !refused) {
    StopOnLimit(refused);
    return true;
  }
  return false;
}

// What a change of the record through the slot is held to: what its
// buffer was taken from. In a run, what the slot read of it in that run;
// else (and outside runs) the record as the slot last showed it stored;
// null when the slot holds nothing of it (the record as the view holds it
// then), so that a write goes only over what the slot saw.
const QByteArray* TPCodeQuadro::AsRead(const TPTable& t, int record) const {
  if (record <= 0) return nullptr;
  const RunUnderWay& run = session_->run;
  if (run.depth > 0 && t.readInRun == run.serial && t.readRecord == record) return &t.readBytes;
  return t.seenRecord == record ? &t.seenBytes : nullptr;
}

void TPCodeQuadro::Seen(TPTable& t, int record, const QByteArray& stored) {
  t.seenRecord = record;
  t.seenBytes = stored;
}

void TPCodeQuadro::ReadInRun(TPTable& t, int record, const QByteArray& bytes) {
  t.readRecord = record;
  t.readInRun = session_->run.serial;
  t.readBytes = bytes;
}

// A record written through one slot is what every other slot of the
// session over the same file holds of it: the bytes the write changed go
// into what each holds it to (and, for a record written rather than
// emptied, into the buffers holding it), so that their own writes of the
// record, later in the run or saved after it, keep this one's.
void TPCodeQuadro::ShareWrite(const TPTable& written, int record, const QByteArray& before, const QByteArray& after,
                              bool intoBuffers) {
  const RunUnderWay& run = session_->run;
  const auto apply = [&](QByteArray& bytes) {
    for (qsizetype i = 0; i < after.size() && i < bytes.size(); ++i)
      if (i >= before.size() || before.at(i) != after.at(i)) bytes[i] = after.at(i);
  };
  for (TPCodeQuadro* q : session_->quadri)
    for (int s = 1; s <= kTableSlots; ++s) {
      TPTable& o = q->tables_[s];
      if (&o == &written || !o.open || o.path != written.path) continue;
      if (intoBuffers && o.heldRecord == record) apply(o.buffer);
      if (run.depth == 0) {
        if (o.seenRecord == record) apply(o.seenBytes);
        continue;
      }
      if (o.readInRun != run.serial || o.readRecord != record) {
        if (o.seenRecord != record) continue;
        q->ReadInRun(o, record, o.seenBytes);
      }
      apply(o.readBytes);
    }
}

void TPCodeQuadro::KeepWhatTheRunRead(quint64 serial) {
  for (int s = 1; s <= kTableSlots; ++s) {
    TPTable& t = tables_[s];
    if (t.open && t.readInRun == serial && t.readRecord > 0) Seen(t, t.readRecord, t.readBytes);
  }
}

// A record read into the slot's buffer: as the run under way sees it, else
// from the file on disk.
bool TPCodeQuadro::ReadRecordAt(TPTable& t, int record) {
  const QString path = t.path;
  t.seenRecord = 0;  // known again once read
  if (record != t.claimedFree) t.claimedFree = 0;  // the slot left the record it was to add
  if (record > 0 && !path.isEmpty() && t.recordSize > 0 && FileViews()) {
    std::unique_ptr<StagedFile> once;
    StagedFile* view = ViewOf(t, once);
    const QByteArray bytes = view ? view->Record(record) : QByteArray();
    if (!view || GaveUpOn(*view)) {
      t.buffer = EmptyRecord(t.recordSize);
      return false;
    }
    if (view->Unreadable()) {
      NotReadable(path);
      t.buffer = EmptyRecord(t.recordSize);
      return false;
    }
    lastRecordError_.clear();
    t.heldRecord = record;
    if (session_->run.depth > 0) {
      // What the run read is what its commit holds the file to, but for a
      // record its quadro opened on and left unlooked at.
      if (t.openingRead && t.readInRun == session_->run.serial) view->DropRead(t.readRecord);
      view->NoteRead(record, bytes);
      ReadInRun(t, record, bytes);
      t.openingRead = openingTables_;
      // What the run has not changed is the record as stored.
      if (!view->Staged(record)) Seen(t, record, bytes);
    } else {
      Seen(t, record, bytes);
    }
    return TakeRecord(t, record, bytes);
  }
  if (record <= 0 || path.isEmpty()) {
    t.buffer = EmptyRecord(t.recordSize);
    t.heldRecord = 0;
    return false;
  }
  t.heldRecord = record;
  // Read whole: no commit writes the file meanwhile.
  std::vector<CommitGuard> guards;
  if (const Outcome taken = HoldToRead(path, &guards); !taken) {
    ReportRecordError(taken.Message(), path);
    t.buffer = EmptyRecord(t.recordSize);
    return false;
  }
  if (!QFileInfo::exists(path)) {
    Seen(t, record, QByteArray());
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
  if (size <= at) Seen(t, record, QByteArray());  // past the end: no record there
  if (size <= at || !file.seek(at)) {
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
  Seen(t, record, bytes);
  return TakeRecord(t, record, bytes);
}

// A file read outside runs is held shared while it is read; another
// station's commit holding it is waited for through the host, as a run's
// reader waits (the window shows it after a moment, and the operator may
// give up).
Outcome TPCodeQuadro::HoldToRead(const QString& path, std::vector<CommitGuard>* guards) const {
  return TakeGuards({{path, GuardMode::SharedBehindWriters}}, kGuardWaitMs, guards, fileWait_.get());
}

bool TPCodeQuadro::TakeRecord(TPTable& t, int record, QByteArray bytes) {
  const bool anything = !bytes.isEmpty();
  bytes.append(QByteArray(t.recordSize - bytes.size(), '\0'));  // a short record reads as zeros
  t.buffer = bytes;
  if (anything && IsPresentStatus(bytes.at(0))) {
    // A record with data is no record to add, whatever number the slot was
    // handed out before: written, it is held to what it holds.
    t.claimedFree = 0;
    t.currentRecord = record;
    return true;
  }
  t.buffer = EmptyRecord(t.recordSize);
  return false;
}

// False, the run stopped, when the run would hold more than its limit of
// changed records with `more` added.
bool TPCodeQuadro::WithinStagedLimit(qint64 more) {
  const qint64 limit = session_->limits.stagedBytes;
  if (session_->run.files.Bytes() + more <= limit) return true;
  StopOnLimit(QStringLiteral("superato il limite di ") + QString::number(limit >> 20) +
              QStringLiteral(" MB di dati dei quadri in memoria"));
  return false;
}

void TPCodeQuadro::StopOnLimit(const QString& what) const { StopOnLimit(Outcome::Failure(FailureKind::Stopped, what)); }

void TPCodeQuadro::StopOnLimit(const Outcome& why) const {
  session_->StopRuns(FailureWithReason(QStringLiteral("Programma del quadro ") + currentQuadro_.trimmed() +
                                           QStringLiteral(" interrotto"),
                                       why));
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

// The view of a data file to change: the run's, whose changes are kept
// when it completes; outside a run one of its own, written at once
// (KeepChangeNow). Null when the file cannot be read (told).
StagedFile* TPCodeQuadro::ViewToChange(const TPTable& t, MergeUnit unit) {
  const bool inRun = session_->run.depth > 0;
  StagedFile* view =
      session_->run.files.Stage(t.path, qMax(1, t.recordSize), unit, inRun ? fileWait_ : std::weak_ptr<const FileWait>());
  if (!view) NotReadable(t.path);
  return view && !GaveUpOn(*view) ? view : nullptr;
}

RecordSourceOpener TPCodeQuadro::RunFilesOpener() const {
  StagedFiles* files = FileViews();
  return files ? files->Opener() : RecordSourceOpener();
}

// The change made outside a run is written now, as a run of its own would
// be; false when it was not (lastWriteFailure_ says why). moved gets the
// records it added under other numbers.
bool TPCodeQuadro::KeepChangeNow(bool changed, MovedRecords* moved) {
  StagedFiles& files = session_->run.files;
  if (session_->run.depth > 0) return changed;
  if (!changed) {
    files.Discard();
    return false;
  }
  const Outcome kept = files.Commit(session_->commitPoint, moved, fileWait_);
  lastWriteFailure_ = kept;
  return kept.Ok();
}

bool TPCodeQuadro::WriteRecordAt(TPTable& t, int record) {
  lastWriteFailure_ = Outcome::Success();
  if (session_->readOnly.On() || record <= 0 || t.path.isEmpty()) return false;
  QByteArray recordBytes = t.buffer;
  recordBytes[0] = '*';
  StagedFile* view = ViewToChange(t);
  const bool inRun = session_->run.depth > 0;
  const bool within = view && (!inRun || WithinStagedLimit(view->WriteCost(record)));
  QByteArray before;
  if (within) {
    before = view->Record(record);
    view->Write(record, recordBytes, t.claimedFree == record, AsRead(t, record));
  }
  MovedRecords moved;
  if (!KeepChangeNow(within, &moved)) return false;
  // Added under another number: the quadro follows its record there.
  const auto inFile = moved.find(QDir::cleanPath(t.path));
  const int kept = inFile != moved.end() && inFile->second.count(record) ? int(inFile->second.at(record)) : record;
  t.buffer[0] = '*';
  t.currentRecord = kept;
  t.heldRecord = kept;
  t.claimedFree = 0;
  t.openingRead = false;
  if (inRun) ReadInRun(t, kept, recordBytes);
  else Seen(t, kept, recordBytes);
  if (kept == record) ShareWrite(t, record, before, recordBytes, true);
  if (kept != record && &t == &tables_[1] && currentRecTable_ == record) SetCurrentRecTable(kept);
  return true;
}

bool TPCodeQuadro::WriteTableRecord(int slot, int record) {
  if (session_->readOnly.On() || slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  return WriteRecordAt(tables_[slot], record);
}

bool TPCodeQuadro::DeleteTableRecord(int slot, int record) {
  if (session_->readOnly.On() || slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  TPTable& t = tables_[slot];
  if (record <= 0 || t.path.isEmpty()) return false;
  StagedFile* view = ViewToChange(t);
  QByteArray before;
  bool deleted = false;
  if (view && view->Exists()) {
    before = view->Record(record);
    deleted = view->Delete(record, AsRead(t, record));
  }
  if (!KeepChangeNow(deleted)) return false;
  t.buffer = EmptyRecord(t.recordSize);
  t.currentRecord = record;
  t.heldRecord = record;
  t.openingRead = false;
  if (session_->run.depth > 0) ReadInRun(t, record, t.buffer);
  else Seen(t, record, t.buffer);
  ShareWrite(t, record, before, t.buffer, false);
  return true;
}

// The slot's data file removed: by the run, when it completes.
void TPCodeQuadro::EraseDataFile(TPTable& t) {
  if (t.path.isEmpty()) return;
  StagedFile* view = ViewToChange(t);
  if (view) view->Erase();
  KeepChangeNow(view != nullptr);
}

int TPCodeQuadro::RecordCount(int slot) const {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open || tables_[slot].recordSize <= 0) return 0;
  const TPTable& t = tables_[slot];
  if (FileViews()) {
    std::unique_ptr<StagedFile> once;
    StagedFile* view = const_cast<TPCodeQuadro*>(this)->ViewOf(t, once);
    const qint64 count = view && view->Exists() ? view->Count() : 0;
    return view && !GaveUpOn(*view) ? int(qMin<qint64>(count, INT_MAX)) : 0;
  }
  std::vector<CommitGuard> guards;
  if (const Outcome taken = HoldToRead(t.path, &guards); !taken) {
    const_cast<TPCodeQuadro*>(this)->ReportRecordError(taken.Message(), t.path);
    return 0;
  }
  const QFileInfo info(t.path);
  return info.exists() ? int(qMin<qint64>(info.size() / t.recordSize, INT_MAX)) : 0;
}

bool TPCodeQuadro::LocateTableRecord(int slot, int position, const QString& text, int length) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return false;
  TPTable& t = tables_[slot];
  std::unique_ptr<StagedFile> once;
  StagedFile* view = t.path.isEmpty() ? nullptr : ViewOf(t, once);
  // Looked for in a file not there yet too: a key nobody holds is a key
  // the run's commit keeps nobody else added meanwhile.
  if (view) {
    const qint64 found = view->FindKey(position, length, text.trimmed().toUpper());
    if (found > 0 && found <= INT_MAX && !GaveUpOn(*view)) return ReadRecordAt(t, int(found));
  }
  t.buffer = EmptyRecord(t.recordSize);
  return false;
}

int TPCodeQuadro::FirstFreeRecord(int slot) {
  if (slot < 1 || slot > kTableSlots || !tables_[slot].open) return 0;
  TPTable& t = tables_[slot];
  std::unique_ptr<StagedFile> once;
  StagedFile* view = t.path.isEmpty() ? nullptr : ViewOf(t, once);
  const int free = view ? int(qMin<qint64>(view->FirstFree(), INT_MAX)) : RecordCount(slot) + 1;
  ReadRecordAt(t, free);
  t.claimedFree = free;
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
