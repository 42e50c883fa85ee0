#include "taxforms/engine/commit_leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <map>
#include <string_view>
#include <vector>

#include "platform/file_write_lock.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/commit_journal.h"
#include "taxforms/engine/data_file_writes.h"
#include "taxforms/engine/earlier_journal.h"
#include "taxforms/engine/file_commit.h"
#include "taxforms/engine/record_claims.h"

namespace crv {
namespace {

// The hidden files of commits in the folder, by name (read straight from
// the folder: readers look often, and most folders hold none).
QStringList HiddenCommitFiles(const QString& folder) {
  static const char* const kEndings[] = {".commit", ".pending", ".claims", ".undo", ".journal", ".tmp"};
  QStringList names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() < 2 || name.front() != '.') continue;
    for (const char* ending : kEndings)
      if (name.ends_with(ending)) {
        names << QFile::decodeName(entry->d_name);
        break;
      }
  }
  ::closedir(dir);
  return names;
}

// The data file a hidden file beside it belongs to: ".<file>.commit" and
// the like, or ".<file>.<pid>.<n>.<ending>"; empty for none.
QString DataFileOf(const QString& hidden) {
  if (!hidden.startsWith(QLatin1Char('.'))) return {};
  QStringList parts = hidden.mid(1).split(QLatin1Char('.'));
  const QString ending = parts.takeLast();
  if (ending == QLatin1String("commit") || ending == QLatin1String("pending") || ending == QLatin1String("claims"))
    return parts.join(QLatin1Char('.'));
  bool pid = false, n = false;
  if (parts.size() < 3) return {};
  parts.takeLast().toULongLong(&n);
  parts.takeLast().toLongLong(&pid);
  return pid && n ? parts.join(QLatin1Char('.')) : QString();
}

// The files a journal names, and whether it reads whole.
bool FilesOfJournal(const QString& journal, const QByteArray& bytes, QStringList* files) {
  if (IsEarlierJournalName(journal) && !CommitJournal::IsCurrent(bytes)) {
    std::vector<FilePlan> plans;
    if (!ReadEarlierJournal(bytes, &plans)) return false;
    for (const FilePlan& p : plans) *files << p.path;
    return true;
  }
  std::vector<FileBefore> befores;
  if (!CommitJournal::Read(bytes, &befores)) return false;
  for (const FileBefore& b : befores) *files << b.path;
  return true;
}

void RemoveUnheldLeftovers(const QString& dataPath) {
  RemoveLeftBeside(dataPath);
  SettleLeftJournals(dataPath);
}

}  // namespace

void RemoveLeftBeside(const QString& dataPath) {
  RemoveLeftoverSaves(dataPath);
  RecordClaims::RemoveIfFree(dataPath);
}

void SettleLeftJournals(const QString& dataPath) {
  const QFileInfo target(dataPath);
  const QDir folder = target.absoluteDir();
  const QString prefix = QStringLiteral(".") + target.fileName();
  const QStringList left = folder.entryList({prefix + QStringLiteral(".*.undo"), prefix + QStringLiteral(".*.journal")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QString& name : left) {
    const QString journal = folder.filePath(name);
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const FileWriteLock lock(file.handle(), 0);
    if (!lock.Held() || !IsNamedFile(file.handle(), journal)) continue;  // a commit under way
    // Guards are named only once the journal is whole (the earlier
    // release's before it wrote it, but went forward only from a whole
    // one): one that does not read whole that this file's guard (held, not
    // naming it) does not name was never named, or is of a commit that
    // never began.
    QStringList files;
    bool named = false;
    const QByteArray bytes = file.readAll();
    std::vector<FileBefore> befores;
    if (FilesOfJournal(journal, bytes, &files))
      for (const QString& path : files) named = named || JournalNamedBy(path) == journal;
    if (named) continue;
    if (CommitJournal::Read(bytes, &befores)) RemoveKeptFiles(befores);
    QFile::remove(journal);
  }
}

void RemoveLeftovers(const QString& folderPath, const std::set<QString>& own) {
  const QStringList left = HiddenCommitFiles(folderPath);
  if (left.isEmpty()) return;
  const QDir folder(folderPath);
  std::map<QString, QStringList> byFile;
  for (const QString& name : left)
    if (const QString data = DataFileOf(name); !data.isEmpty()) byFile[data] << name;
  for (const auto& [data, names] : byFile) {
    const QString dataPath = folder.filePath(data);
    if (own.count(QDir::cleanPath(dataPath))) {
      RemoveUnheldLeftovers(dataPath);
      continue;
    }
    {
      // Taken, the guard settles the journal it names; let go, it goes.
      CommitGuard guard;
      if (!guard.Take(dataPath, 0).Ok() || !guard.Held()) continue;
      RemoveUnheldLeftovers(dataPath);
    }
    for (const QString& name : names)
      if (name.endsWith(QLatin1String(".pending"))) RemoveUnlessHeld(folder.filePath(name));
  }
}

}  // namespace crv
