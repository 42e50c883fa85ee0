#include "taxforms/engine/data_file_writes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "platform/file_write_lock.h"
#include "platform/held_file.h"
#include "taxforms/engine/field_values.h"

namespace crv {
namespace {

// How long a save waits for another station's write of the same file.
constexpr int kWriteLockWaitMs = 10'000;

}  // namespace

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

namespace {

// The hidden file a save writes beside the data file it makes: its name
// holds the process and a random number.
QString BesideName(const QFileInfo& target) {
  return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
         QString::number(QRandomGenerator::global()->generate()) + QStringLiteral(".tmp");
}

}  // namespace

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

}  // namespace crv
