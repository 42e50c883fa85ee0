#include "exchange/engine/working_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <atomic>

#include "common/folders.h"
#include "data/named_lock.h"
#include "exchange/engine/company_export_file.h"
#include "platform/station_id.h"
#include "platform/closed_files.h"

namespace crv {

namespace {

const QString kLockPrefix = QStringLiteral("LAVORO-");

std::atomic<int> runsStarted{0};

QString LockName(const QString& tag) { return kLockPrefix + tag; }

// The tag of a working name under prefix, empty when it carries none.
QString TagOf(const QString& name, const QString& prefix) {
  if (!name.startsWith(prefix)) return {};
  static const QRegularExpression tag(QStringLiteral("^([A-Za-z0-9]+-[0-9]+-[0-9]+)-"));
  const QRegularExpressionMatch m = tag.match(name.mid(prefix.size()));
  return m.hasMatch() ? m.captured(1) : QString();
}

// The lock files of runs that ended without letting them go (a killed
// process) and left nothing else behind.
void SweepAbandonedLocks(const QString& own) {
  const QString root = QFileInfo(NamedLockFile(LockName(own), true)).absolutePath();
  QDir folder(root);
  for (const QString& name :
       folder.entryList({QStringLiteral("ACTIVE") + kLockPrefix + QStringLiteral("*.lck")}, QDir::Files | QDir::Hidden))
    if (folder.filePath(name) != NamedLockFile(LockName(own), true)) RemoveUnheldFile(folder.filePath(name));
}

}  // namespace

ExchangeRun::ExchangeRun() {
  // Letters and digits only: the tag is read back from the names.
  QString station = GetStationId();
  station.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
  tag_ = QStringLiteral("%1-%2-%3")
             .arg(station.isEmpty() ? QStringLiteral("0") : station)
             .arg(QCoreApplication::applicationPid())
             .arg(++runsStarted);
  if (AcquireNamedLock(LockName(tag_), lock_, true)) SweepAbandonedLocks(tag_);
}

ExchangeRun::~ExchangeRun() {
  if (Held()) ReleaseNamedLock(LockName(tag_), lock_, true);
}

QString ExchangeRun::LockFailure() const {
  return QStringLiteral("File di controllo ") + NamedLockFile(LockName(tag_), true) + QStringLiteral(" non creabile");
}

QString ExchangeRun::ReserveFile(const QString& folder, const QString& prefix, const QString& suffix) const {
  if (!Held()) return {};
  QTemporaryFile reserve(QDir(folder).filePath(prefix + tag_ + QStringLiteral("-XXXXXX") + suffix));
  reserve.setAutoRemove(false);
  if (!reserve.open()) return {};
  // A temporary file is private; these are the other workstations' too.
  ShareWithGroup(reserve.fileName());
  return reserve.fileName();
}

QString ExchangeRun::MakeFolder(const QString& folder, const QString& prefix) const {
  if (!Held()) return {};
  QTemporaryDir made(QDir(folder).filePath(prefix + tag_ + QStringLiteral("-XXXXXX")));
  if (!made.isValid()) return {};
  made.setAutoRemove(false);
  ShareWithGroup(made.path());  // a temporary folder is private
  return made.path();
}

void ForEachDeadRunLeftover(const QString& folder, const QString& prefix,
                            const std::function<void(const QString& path)>& handle) {
  if (folder.isEmpty()) return;
  QDir dir(folder);
  const QStringList names =
      dir.entryList({prefix + QStringLiteral("*")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const QString tag = TagOf(name, prefix);
    if (tag.isEmpty()) continue;
    HeldFile lock;
    if (!AcquireNamedLock(LockName(tag), lock, true)) continue;  // its run is alive
    handle(dir.filePath(name));
    ReleaseNamedLock(LockName(tag), lock, true);
  }
}

void RemoveDeadRunLeftovers(const QString& folder, const QString& prefix) {
  ForEachDeadRunLeftover(folder, prefix, [](const QString& path) {
    if (QFileInfo(path).isDir())
      QDir(path).removeRecursively();
    else
      RemoveDatabaseFile(path);
  });
}

namespace {

// Whether a rollback journal names the super-journal: SQLite writes the
// super-journal's path at the journal's end (then its length, a checksum
// and the journal magic). Its name among the last bytes is taken for that,
// so that a journal is never read as free when it is not.
bool JournalNames(const QString& journal, const QString& superJournalName) {
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 tail = qMin<qint64>(file.size(), 16 + 8192);
  if (!file.seek(file.size() - tail)) return true;
  return file.read(tail).contains(QFile::encodeName(superJournalName));
}

}  // namespace

void RemoveOrphanSuperJournals(const QString& database) {
  const QFileInfo info(database);
  QDir dir(info.absolutePath());
  for (const QString& name :
       dir.entryList({info.fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden | QDir::System)) {
    QFile super(dir.filePath(name));
    if (!super.open(QIODevice::ReadOnly)) continue;
    // The journals of the commit, each path ended by a NUL: one that is
    // there and names this super-journal still leans on it (opening its
    // database rolls it back, and SQLite then removes the super-journal).
    bool leanedOn = false;
    for (const QByteArray& child : super.readAll().split('\0'))
      if (!child.isEmpty() && JournalNames(QFile::decodeName(child), name)) leanedOn = true;
    super.close();
    if (!leanedOn) super.remove();
  }
}

}  // namespace crv
