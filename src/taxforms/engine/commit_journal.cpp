/*
 * The state of files before a commit is saved as one journal: a mark, a count, a record for each
 * file, then a SHA-1 of all that precedes it. Write leaves the journal open with its lock object
 * until Remove deletes it or Keep leaves it on disk.
 */
#include "taxforms/engine/commit_journal.h"

#include <QCryptographicHash>
#include <QDataStream>


#include "platform/file_write_lock.h"
#include "platform/file_writeback.h"
#include "taxforms/engine/data_file_writes.h"

namespace crv {
namespace {

constexpr char kJournalMark[] = "CRVJ2";

void WriteBefore(QDataStream& out, const FileBefore& b) {
  // ReadBefore takes the fields in this same order and types; change both together.
  out << b.path << b.replaced << b.size << b.existed << b.keptAs << quint64(b.bytes.size());
  for (const auto& [at, bytes] : b.bytes) out << at << bytes;
}

bool ReadBefore(QDataStream& in, FileBefore* b) {
  quint64 count = 0;
  in >> b->path >> b->replaced >> b->size >> b->existed >> b->keptAs >> count;
  // Checked before the resize, so a damaged count cannot ask for an enormous allocation.
  if (in.status() != QDataStream::Ok || count > (1u << 30)) return false;
  b->bytes.resize(count);
  for (auto& [at, bytes] : b->bytes) {
    in >> at >> bytes;
    if (in.status() != QDataStream::Ok) return false;
  }
  return true;
}

}  // namespace

CommitJournal::CommitJournal() = default;
// A journal still open here is deleted; call Keep first to leave it on disk.
CommitJournal::~CommitJournal() { Remove(); }

QString CommitJournal::NameBeside(const QString& dataPath) {
  return HiddenNameBeside(dataPath, QStringLiteral(".undo"));
}

bool CommitJournal::IsCurrent(const QByteArray& bytes) {
  // sizeof counts the closing NUL, so six bytes must match.
  return bytes.startsWith(QByteArray(kJournalMark, sizeof kJournalMark));
}

bool CommitJournal::Write(const QString& path, const std::vector<FileBefore>& befores) {
  path_ = path;
  file_ = std::make_unique<QFile>(path);
  // NewOnly refuses an existing file, and the reset keeps a later Remove from deleting that one.
  if (!file_->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
    file_.reset();
    return false;
  }
  lock_ = std::make_unique<FileWriteLock>(file_->handle(), 0);
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(kJournalMark, sizeof kJournalMark);
    out << quint64(befores.size());
    for (const FileBefore& b : befores) WriteBefore(out, b);
  }
  bytes += QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
  // Without the lock nothing is written. After any failure here the file stays open, so Remove
  // still clears it away.
  return lock_->Held() && file_->write(bytes) == bytes.size() && SyncToDisk(*file_) && SyncFolderOf(path);
}

void CommitJournal::Remove() {
  if (!file_) return;
  file_->remove();
  SyncFolderOf(path_);
  // The lock was made on the file's handle, so it goes before the file closes.
  lock_.reset();
  file_.reset();
}

void CommitJournal::Keep() {
  lock_.reset();
  file_.reset();
}

bool CommitJournal::Read(const QByteArray& bytes, std::vector<FileBefore>* befores) {
  return ReadSealedJournal(bytes, QByteArray(kJournalMark, sizeof kJournalMark), befores, &ReadBefore);
}

}  // namespace crv
