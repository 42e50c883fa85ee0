/*
 * Holds a run's writes in memory as layers of views, one per file, and answers each read from the
 * nearest layer that knows the record, with the disk last. Stage makes or finds a view; Write and
 * Delete go through ChangeOf, which fixes what the record was before its first change, while Erase
 * drops the changes and hides all that lies below. Reads, failed key searches and claimed numbers
 * are noted beside the changes. HandDown merges a layer into the one under it, and
 * AfterCommitAbove removes what a commit above has replaced. Byte counts, key indexes and the
 * free-record mark are derived, so whatever changes records must adjust or reset them.
 */
#include "taxforms/engine/staged_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/row_as_seen.h"
#include "taxforms/engine/data_file_reader.h"
#include "taxforms/engine/field_values.h"

namespace crv {
namespace {

// The empty test comes first because at(0) needs a byte to read.
bool StagedHoldsData(const QByteArray& record) { return !record.isEmpty() && IsPresentStatus(record.at(0)); }

// The map is ordered, so its last key is the highest; 0 fits no changes, as records count from 1.
qint64 Highest(const std::map<qint64, StagedRecord>& changes) { return changes.empty() ? 0 : changes.rbegin()->first; }

}  // namespace

Outcome ChangedElsewhere(const QString& path, qint64 record) {
  const QString file = QDir::toNativeSeparators(path);
  // The path goes in last, so a percent sign in it is not taken for a marker.
  return ChangedSinceSeen(record > 0 ? QStringLiteral("il record %1 del file %2").arg(record).arg(file)
                                     : QStringLiteral("il file ") + file);
}

QString RecordKey(const QByteArray& record, int position, int length) {
  if (!StagedHoldsData(record)) return {};
  return ReadRecordValue(record, position, length, kStorageText).text.toUpper();
}

// Empty when the file does not open, "?" when reading breaks off, else "f" and the 20 bytes of the
// SHA-1. The prefix keeps a file of no bytes apart from one that does not open.
QByteArray FileFingerprint(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha1);
  if (!hash.addData(&file)) return QByteArrayLiteral("?");
  return QByteArrayLiteral("f") + hash.result();
}

// ---- One file as the run sees it

StagedFile::StagedFile(QString path, int recordSize, StagedFiles* under, MergeUnit unit,
                       std::shared_ptr<ReadersShared> readers, ReadHold hold)
    : path_(std::move(path)),
      recordSize_(qMax(1, recordSize)),
      unit_(unit),
      under_(under),
      readers_(std::move(readers)),
      hold_(hold) {}

StagedFile::~StagedFile() = default;

// The reader is made at the first need and given the wait noted until then.
DataFileReader& StagedFile::Disk() {
  if (!disk_) {
    disk_ = std::make_unique<DataFileReader>(path_, recordSize_, readers_, hold_);
    disk_->WaitThrough(wait_);
  }
  return *disk_;
}

Outcome StagedFile::Refusal() const { return disk_ ? disk_->Refusal() : Outcome::Success(); }

// True unless the folder has been looked at and found not to keep readers waiting.
bool StagedFile::MayWait() const {
  if (!readers_) return true;
  const auto it = readers_->folderMayWait.find(QFileInfo(path_).path());
  return it == readers_->folderMayWait.end() || it->second;
}

void StagedFile::WaitThrough(const std::weak_ptr<const FileWait>& wait) {
  wait_ = wait;
  if (disk_) disk_->WaitThrough(wait);
}

bool StagedFile::GivenUp() const { return disk_ && disk_->GivenUp(); }

qint64 StagedFile::DiskSize() {
  // -1 stands for not asked yet; ForgetDisk sets it back.
  if (diskSize_ < 0) diskSize_ = Disk().Size();
  return diskSize_;
}

bool StagedFile::Unreadable() {
  // Exists is called to make the reader try the file; its answer is not needed, only whether the
  // try failed.
  Disk().Exists();
  return Disk().Failed();
}

// The key indexes go too, being built partly from disk records. Changes and read notes stay.
void StagedFile::ForgetDisk() {
  if (disk_) disk_->Forget();
  diskSize_ = -1;
  keys_.clear();
}

QByteArray StagedFile::RecordUnder(qint64 n) {
  if (erased_) return {};
  for (const StagedFiles* layer = under_; layer; layer = layer->under_) {
    if (const StagedFile* f = layer->Peek(path_)) {
      // A layer's change is looked at before its erasure: Erase clears the changes, so one found
      // beside the flag was made afterwards. Other numbers of an erased file are empty, and the
      // search must not go deeper.
      if (const auto it = f->changes_.find(n); it != f->changes_.end()) return it->second.now;
      if (f->erased_) return {};
    }
  }
  return Disk().Record(n);
}

void StagedFile::NoteRead(qint64 n, const QByteArray& stored) {
  ReadNote& note = reads_[n];
  // The fixed seed 0 lets this hash be compared with one taken later from the same bytes.
  note.hash = qHash(stored, 0);
  ++note.holders;
}

void StagedFile::DropRead(qint64 n) {
  const auto it = reads_.find(n);
  if (it != reads_.end() && --it->holders <= 0) reads_.erase(it);
}

QByteArray StagedFile::Record(qint64 n) {
  if (n < 1) return {};
  if (const auto it = changes_.find(n); it != changes_.end()) return it->second.now;
  return RecordUnder(n);
}

bool StagedFile::Staged(qint64 n) const {
  if (erased_ || changes_.count(n)) return true;
  for (const StagedFiles* layer = under_; layer; layer = layer->under_)
    if (const StagedFile* f = layer->Peek(path_)) {
      if (f->erased_ || f->changes_.count(n)) return true;
    }
  return false;
}

bool StagedFile::Exists() {
  // After an erasure the file exists only once written again, so written_ answers both cases.
  if (erased_ || written_) return written_;
  for (const StagedFiles* layer = under_; layer; layer = layer->under_) {
    if (const StagedFile* f = layer->Peek(path_)) {
      if (f->erased_ || f->written_) return f->written_;
    }
  }
  return Disk().Exists();
}

// The highest number among disk and layers, down to the first erasure. With 5 records stored,
// record 6 changed here and 7 in a layer under, it gives 7; if that layer had erased the file, the
// disk's 5 would not be asked for.
qint64 StagedFile::Count() {
  qint64 count = Highest(changes_);
  if (erased_) return count;
  for (const StagedFiles* layer = under_; layer; layer = layer->under_) {
    if (const StagedFile* f = layer->Peek(path_)) {
      count = qMax(count, Highest(f->changes_));
      if (f->erased_) return count;
    }
  }
  return qMax(count, Disk().Count());
}

// Fills in only the numbers this layer lacks, since its own changes are the later ones. The claims
// come along so that their locks outlive the lower view, and the bytes are counted afresh.
void StagedFile::TakeOver(StagedFile& lower) {
  erased_ = erased_ || lower.erased_;
  if (lower.erased_) erasedFrom_ = lower.erasedFrom_;
  written_ = written_ || lower.written_;
  for (auto& [n, change] : lower.changes_)
    if (!changes_.count(n)) changes_.emplace(n, std::move(change));
  claimed_.insert(lower.claimed_.begin(), lower.claimed_.end());
  claims_.insert(claims_.end(), lower.claims_.begin(), lower.claims_.end());
  changeBytes_ = 0;
  for (const auto& [n, change] : changes_) changeBytes_ += change.base.size() + change.now.size();
}

void StagedFile::TakeOverErasedUnder() {
  if (erased_) return;
  std::vector<std::pair<StagedFiles*, StagedFile*>> lower;
  for (StagedFiles* layer = under_; layer; layer = layer->under_) {
    if (StagedFile* f = layer->Find(path_)) {
      lower.emplace_back(layer, f);
      if (f->erased_) break;
    }
  }
  // Nothing is moved unless the walk ended at an erasure; otherwise the lower layers keep their
  // views.
  if (lower.empty() || !lower.back().second->erased_) return;
  // Nearest layer first: if it holds record 4 as B and the erased one below holds it as A, B is in
  // place before A is offered. Erasing the entry destroys f, so it follows TakeOver.
  for (auto& [layer, f] : lower) {
    TakeOver(*f);
    layer->files_.erase(path_);
  }
}

// The change of record n, made at the first write: its base is the record
// as the run read it (asRead), else as stored, or as the run waiting under
// this one found it when it changed it first.
StagedRecord& StagedFile::ChangeOf(qint64 n, const QByteArray* asRead) {
  // Must come before the search, as it may bring in a change of record n and set erased_.
  TakeOverErasedUnder();
  if (const auto it = changes_.find(n); it != changes_.end()) return it->second;
  StagedRecord change;
  // In an erased file the base stays empty, there being no earlier record to hold to.
  if (!erased_) {
    bool found = false;
    for (const StagedFiles* layer = under_; layer && !found; layer = layer->under_) {
      if (const StagedFile* f = layer->Peek(path_)) {
        if (const auto it = f->changes_.find(n); it != f->changes_.end()) {
          change = it->second;
          found = true;
        }
      }
    }
    // A record handed out as free held no data for the run, whoever wrote
    // it since.
    if (!found && !claimed_.count(n)) change.base = asRead ? asRead->left(recordSize_) : Disk().Record(n);
  }
  change.appended = change.appended || claimed_.count(n) > 0;
  // Counts the change as it stands; Write and Delete then add only the difference in size of its
  // new content.
  changeBytes_ += change.base.size() + change.now.size();
  return changes_.emplace(n, std::move(change)).first->second;
}

// A record about to change to `next` (nothing: deleted): the fields whose
// key it was the first to hold, and that it no longer holds, are read again.
void StagedFile::ForgetKeysOf(qint64 n, const QByteArray& next) {
  // Must run before the change is stored, since Record(n) has to give the old content. If 3 and 8
  // both hold key "A", changing 8 leaves the index alone; changing 3 drops it, and the next
  // FindKey scans again and finds 8.
  if (keys_.empty()) return;
  const QByteArray current = Record(n);
  if (!StagedHoldsData(current)) return;
  const bool held = StagedHoldsData(next);
  for (auto it = keys_.begin(); it != keys_.end();) {
    const auto [position, length] = it->first;
    const QString key = RecordKey(current, position, length);
    const bool same = held && RecordKey(next, position, length) == key;
    if (!same && it->second.value(key) == n) it = keys_.erase(it);
    else ++it;
  }
}

qint64 StagedFile::FindKey(int position, int length, const QString& key) {
  const auto field = std::make_pair(position, length);
  auto it = keys_.find(field);
  if (it == keys_.end()) {
    QHash<QString, qint64> first;
    // Going from the last record to the first lets each insert replace a higher number, so the
    // lowest one stays.
    for (qint64 n = Count(); n >= 1; --n) {
      const QByteArray record = Record(n);
      if (StagedHoldsData(record)) first.insert(RecordKey(record, position, length), n);
    }
    it = keys_.emplace(field, std::move(first)).first;
  }
  const qint64 found = it->second.value(key);
  // Noted so that the commit can tell whether the key has appeared meanwhile.
  if (found == 0) missing_.insert({position, length, key});
  return found;
}

void StagedFile::Write(qint64 n, const QByteArray& record, bool appending, const QByteArray* asRead) {
  if (n < 1) return;
  const QByteArray next = record.left(recordSize_);
  ForgetKeysOf(n, next);
  // Must precede ChangeOf, which takes a claimed number as appended and does not read a base for
  // it from disk.
  if (appending && !changes_.count(n)) claimed_.insert(n);
  StagedRecord& change = ChangeOf(n, asRead);
  changeBytes_ += next.size() - change.now.size();
  change.now = next;
  written_ = true;
  if (StagedHoldsData(next))
    for (auto& [field, first] : keys_) {
      const QString key = RecordKey(next, field.first, field.second);
      if (!first.contains(key) || first.value(key) > n) first.insert(key, n);
    }
}

bool StagedFile::Delete(qint64 n, const QByteArray* asRead) {
  if (n < 1 || n > Count()) return false;
  ForgetKeysOf(n, QByteArray());
  StagedRecord& change = ChangeOf(n, asRead);
  // The record is blanked, not removed, so the ones after it keep their numbers and Count does not
  // shrink.
  const QByteArray empty = EmptyRecord(recordSize_);
  changeBytes_ += empty.size() - change.now.size();
  change.now = empty;
  // freeFrom_ counts from 0: deleting record 4 lowers it to 3 at most, so FirstFree looks at 4
  // again.
  freeFrom_ = qMin(freeFrom_, n - 1);
  return true;
}

void StagedFile::Erase() {
  TakeOverErasedUnder();
  // Only the first erasure takes the fingerprint. One taken over from a layer under this keeps its
  // own, as the line above has already set erased_.
  if (!erased_) erasedFrom_ = FileFingerprint(path_);
  erased_ = true;
  written_ = false;
  changes_.clear();
  changeBytes_ = 0;
  keys_.clear();
  claimed_.clear();
  freeFrom_ = 0;
}

// With 1 and 3 full and 2 empty, freeFrom_ stops at 1 and 2 is tried; if another run holds it, 3
// is passed as full and 4, past the end, is tried. A number this run already claimed is accepted
// without a new lock.
qint64 StagedFile::FirstFree() {
  const qint64 count = Count();
  while (freeFrom_ < count && StagedHoldsData(Record(freeFrom_ + 1))) ++freeFrom_;
  if (claims_.empty()) claims_.push_back(std::make_shared<RecordClaims>(path_));
  // Past the numbers other runs hold (however many: the bound only keeps a
  // claims file that cannot be locked from turning this into a loop).
  qint64 n = freeFrom_ + 1;
  for (int othersHeld = 0; othersHeld < (1 << 20); ++n) {
    if (n <= count && StagedHoldsData(Record(n))) continue;
    if (claimed_.count(n) || claims_.front()->Claim(n)) break;
    ++othersHeld;
  }
  claimed_.insert(n);
  return n;
}

qint64 StagedFile::StagedBytes() {
  if (!Changed()) return 0;
  // With records of 100 bytes, 500 on disk and 7 the highest change, the file grows by 700 - 500 =
  // 200, added to the bytes held.
  const qint64 end = Highest(changes_) * recordSize_;
  return changeBytes_ + qMax<qint64>(0, end - (erased_ ? 0 : DiskSize()));
}

qint64 StagedFile::WriteCost(qint64 n) {
  const qint64 end = qMax(Highest(changes_) * recordSize_, erased_ ? 0 : DiskSize());
  // A first change counts twice the record size, for base and new content. If the end stands at
  // 700, a first write of record 9 costs 200 + 200 = 400.
  return (changes_.count(n) ? 0 : 2 * recordSize_) + qMax<qint64>(0, n * recordSize_ - end);
}

void StagedFile::DropChange(qint64 n) {
  const auto it = changes_.find(n);
  if (it == changes_.end()) return;
  changeBytes_ -= it->second.base.size() + it->second.now.size();
  changes_.erase(it);
  reads_.remove(n);  // the operator saw it as this run left it and wrote over it
  // The record now shows what lies below, so any index may name it wrongly.
  keys_.clear();
}

void StagedFile::MergeInto(StagedFile& lower) {
  if (erased_) {
    // What the lower layer wrote came before this erasure and is wiped by it; the changes merged
    // below came after.
    lower.changes_.clear();
    lower.claimed_.clear();
    lower.erased_ = true;
    lower.erasedFrom_ = erasedFrom_;
    lower.written_ = written_;
  } else {
    lower.written_ = lower.written_ || written_;
  }
  for (auto& [n, change] : changes_) {
    const auto it = lower.changes_.find(n);
    if (it == lower.changes_.end()) lower.changes_.emplace(n, std::move(change));
    else it->second.now = std::move(change.now);  // held to what the lower layer found there
  }
  lower.claimed_.insert(claimed_.begin(), claimed_.end());
  lower.claims_.insert(lower.claims_.end(), claims_.begin(), claims_.end());
  for (auto it = reads_.cbegin(); it != reads_.cend(); ++it) {
    ReadNote& note = lower.reads_[it.key()];
    // The later read's hash replaces the lower one's, while the holders add up so that each can
    // still call DropRead.
    note.hash = it->hash;
    note.holders += it->holders;
  }
  lower.missing_.insert(missing_.begin(), missing_.end());
  lower.changeBytes_ = 0;
  for (const auto& [n, change] : lower.changes_) lower.changeBytes_ += change.base.size() + change.now.size();
  // Both were worked out from the lower layer's former content and are built again when next
  // needed.
  lower.keys_.clear();
  lower.freeFrom_ = 0;
}

// ---- The files of a run

StagedFile* StagedFiles::Stage(const QString& path, int recordSize, MergeUnit unit,
                               const std::weak_ptr<const FileWait>& wait) {
  // Every layer keys its files by the cleaned path, which Peek relies on as it does not clean its
  // argument.
  const QString key = QDir::cleanPath(path);
  if (const auto it = files_.find(key); it != files_.end()) {
    if (!wait.expired()) it->second->WaitThrough(wait);
    return it->second.get();
  }
  // Moving a StagedFiles leaves its shared pointer null, so it may have to be made again.
  if (!readers_) readers_ = std::make_shared<ReadersShared>();
  auto f = std::make_unique<StagedFile>(key, recordSize, under_, unit, readers_, ReadHold::Run);
  f->WaitThrough(wait);
  // An unreadable view is not kept, so the next call tries the file afresh.
  if (f->Unreadable()) return nullptr;
  return files_.emplace(key, std::move(f)).first->second.get();
}

StagedFile* StagedFiles::Find(const QString& path) {
  if (files_.empty()) return nullptr;
  const auto it = files_.find(QDir::cleanPath(path));
  return it == files_.end() ? nullptr : it->second.get();
}

const StagedFile* StagedFiles::Peek(const QString& path) const {
  if (files_.empty()) return nullptr;
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : it->second.get();
}

std::unique_ptr<StagedFile> StagedFiles::Look(const QString& path, int recordSize) {
  // The view has these files as the layer under it and must not outlive them.
  return std::make_unique<StagedFile>(QDir::cleanPath(path), recordSize, this);
}

RecordSourceOpener StagedFiles::Opener() {
  // The opener holds this object's address: it must be neither moved nor destroyed while the
  // opener is in use.
  return [this](const QString& path, int recordSize) -> std::unique_ptr<RecordSource> {
    return Look(path, recordSize);
  };
}

void StagedFiles::ForgetReads() {
  for (const auto& [path, f] : files_) f->ForgetDisk();
}

void StagedFiles::HandDown() {
  if (!under_) return;
  for (auto& [path, f] : files_) {
    if (!f->Changed() && !f->ReadAnything()) continue;
    StagedFile* lower = under_->Find(path);
    if (!lower) {
      // The new view belongs to the layer below, so it looks through to that layer's own under_
      // and shares its readers.
      auto made = std::make_unique<StagedFile>(path, f->RecordSize(), under_->under_, f->Unit(), under_->readers_,
                                               ReadHold::Run);
      made->WaitThrough(f->wait_);
      lower = under_->files_.emplace(path, std::move(made)).first->second.get();
    }
    f->MergeInto(*lower);
  }
  files_.clear();
}

bool StagedFiles::Empty() const {
  // Files that were only read do not count.
  for (const auto& [path, f] : files_)
    if (f->Changed()) return false;
  return true;
}

qint64 StagedFiles::Bytes() const {
  qint64 total = 0;
  for (const auto& [path, f] : files_) total += f->StagedBytes();
  return total;
}

// The changes of a commit above (the operator's save in a quadro a run
// showed) take the place of this run's and the runs' under it: he saw them
// and wrote over them. A file made anew above is his whole.
void StagedFiles::AfterCommitAbove(const StagedFile& committed) {
  for (StagedFiles* layer = this; layer; layer = layer->under_) {
    const auto it = layer->files_.find(committed.Path());
    if (it == layer->files_.end()) continue;
    if (committed.Erased()) {
      // The whole view goes, its read notes included.
      layer->files_.erase(it);
      continue;
    }
    // Only the numbers the commit wrote are dropped; this layer's other changes stay, over a disk
    // that must be read again.
    for (const auto& [n, change] : committed.Changes()) it->second->DropChange(n);
    it->second->ForgetDisk();
  }
}

}  // namespace crv
