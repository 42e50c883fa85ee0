#include "taxforms/engine/commit_journal.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/file_write_lock.h"
#include "taxforms/engine/data_file_writes.h"
#include "taxforms/engine/field_values.h"

namespace crv {
namespace {

constexpr char kJournalMark[] = "CRVJ1";
constexpr int kHashSize = 20;  // SHA-1

bool WriteAll(QFile& file, qint64 at, const QByteArray& bytes) {
  return file.seek(at) && file.write(bytes) == bytes.size();
}

bool WriteEmptyRecords(QFile& file, qint64 at, qint64 count, int recordSize) {
  if (recordSize <= 0) return false;
  const qint64 perChunk = qMax<qint64>(1, (1 << 20) / recordSize);
  const QByteArray one = EmptyRecord(recordSize);
  QByteArray chunk;
  for (qint64 done = 0; done < count;) {
    const qint64 now = qMin(perChunk, count - done);
    if (chunk.size() != now * recordSize) chunk = one.repeated(now);
    if (!WriteAll(file, at + done * recordSize, chunk)) return false;
    done += now;
  }
  return true;
}

bool ApplyOps(QFile& file, const FilePlan& plan, const std::function<void()>& between, bool sync) {
  for (size_t i = 0; i < plan.ops.size(); ++i) {
    const FileOp& op = plan.ops[i];
    const bool written = op.emptyRecords > 0 ? WriteEmptyRecords(file, op.at, op.emptyRecords, op.recordSize)
                                             : WriteAll(file, op.at, op.bytes);
    if (!written) return false;
    if (i == 0 && plan.ops.size() > 1 && between) between();
  }
  return !sync || SyncToDisk(file);
}

void WritePlan(QDataStream& out, const FilePlan& plan) {
  out << plan.path << plan.replace << plan.existsAfter << quint64(plan.ops.size());
  for (const FileOp& op : plan.ops) out << op.at << op.bytes << op.emptyRecords << qint32(op.recordSize);
}

bool ReadPlan(QDataStream& in, FilePlan* plan) {
  quint64 ops = 0;
  in >> plan->path >> plan->replace >> plan->existsAfter >> ops;
  if (in.status() != QDataStream::Ok || ops > (1u << 30)) return false;
  plan->ops.resize(ops);
  for (FileOp& op : plan->ops) {
    qint32 recordSize = 0;
    in >> op.at >> op.bytes >> op.emptyRecords >> recordSize;
    op.recordSize = recordSize;
    if (in.status() != QDataStream::Ok) return false;
  }
  return true;
}

}  // namespace

bool SyncToDisk(QFile& file) {
#ifdef Q_OS_UNIX
  return ::fsync(file.handle()) == 0;
#else
  return file.flush();
#endif
}

bool SyncFolderOf(const QString& path) {
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
#else
  (void)path;
  return true;
#endif
}

QString WriteBeside(const FilePlan& plan, const std::function<void()>& between) {
  const QString beside = HiddenNameBeside(plan.path);
  QFile file(beside);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return {};
  const FileWriteLock hold(file.handle(), 0);  // not a leftover while it is written
  if (ApplyOps(file, plan, between, true)) return beside;
  file.remove();
  return {};
}

bool PutInPlace(const FilePlan& plan, const QString& beside) {
  if (!plan.existsAfter) return !QFileInfo::exists(plan.path) || QFile::remove(plan.path);
  return std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(plan.path).constData()) == 0;
}

bool WriteInto(const FilePlan& plan, const std::function<void()>& between, bool sync) {
  QFile file(plan.path);
  // A file written into is there: its guard kept anyone from removing it.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) return false;
  return ApplyOps(file, plan, between, sync);
}

bool ApplyPlan(const FilePlan& plan) {
  RemoveLeftoverSaves(plan.path);
  if (!plan.replace) return WriteInto(plan, {}, true);
  QString beside;
  if (plan.existsAfter && (beside = WriteBeside(plan, {})).isEmpty()) return false;
  if (PutInPlace(plan, beside)) return true;
  if (!beside.isEmpty()) QFile::remove(beside);
  return false;
}

CommitJournal::CommitJournal() = default;
CommitJournal::~CommitJournal() { Remove(); }

QString CommitJournal::NameBeside(const QString& dataPath) {
  return HiddenNameBeside(dataPath, QStringLiteral(".journal"));
}

bool CommitJournal::Write(const QString& path, const std::vector<FilePlan>& plans) {
  file_ = std::make_unique<QFile>(path);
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
    out << quint64(plans.size());
    for (const FilePlan& plan : plans) WritePlan(out, plan);
  }
  bytes += QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
  return lock_->Held() && file_->write(bytes) == bytes.size() && SyncToDisk(*file_) && SyncFolderOf(path);
}

void CommitJournal::Remove() {
  if (!file_) return;
  file_->remove();
  lock_.reset();
  file_.reset();
}

void CommitJournal::Keep() {
  lock_.reset();
  file_.reset();
}

bool CommitJournal::Read(QFile& file, std::vector<FilePlan>* plans) {
  if (!file.seek(0)) return false;
  const QByteArray bytes = file.readAll();
  if (bytes.size() < qsizetype(sizeof kJournalMark) + kHashSize) return false;
  const QByteArray body = bytes.left(bytes.size() - kHashSize);
  if (QCryptographicHash::hash(body, QCryptographicHash::Sha1) != bytes.right(kHashSize)) return false;
  if (!body.startsWith(QByteArray(kJournalMark, sizeof kJournalMark))) return false;
  QDataStream in(body);
  in.setVersion(QDataStream::Qt_6_0);
  in.skipRawData(sizeof kJournalMark);
  quint64 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > (1u << 20)) return false;
  plans->assign(count, FilePlan());
  for (FilePlan& plan : *plans)
    if (!ReadPlan(in, &plan)) return false;
  return true;
}

}  // namespace crv
