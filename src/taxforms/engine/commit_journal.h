#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace crv {

class FileWriteLock;

// One write of a commit into a data file: bytes at an offset, or that many
// empty records ("#" and zeros) of a record size.
struct FileOp {
  qint64 at = 0;
  QByteArray bytes;
  qint64 emptyRecords = 0;
  int recordSize = 0;
};

// What a commit does to one data file, decided under its guard: writes in
// place, or the file made anew from its writes (a file the run erased, or
// one that is not there yet), or removed.
struct FilePlan {
  QString path;
  bool replace = false;
  bool existsAfter = true;  // with replace: false removes the file
  std::vector<FileOp> ops;
};

// Where a commit stands, told to whoever watches it (the crash tests stop a
// process there): "guardie", "giornale", "file <k>" after the k-th file,
// "dentro il file <k>" between two writes of the k-th file, "fine".
using CommitPoint = std::function<void(const QString& point)>;

// Applies a plan whole. The same plan applied again (a commit finished
// after its process was killed part-way) leaves the file as once.
bool ApplyPlan(const FilePlan& plan);
// The steps of a plan, for a commit that can still undo them: a file made
// anew is first written whole beside its name (the hidden file's path,
// empty on failure), then given the name (or, not to exist after, removed);
// a file written into is written in place, synced to the disk with sync.
// between is called after the first of several writes.
QString WriteBeside(const FilePlan& plan, const std::function<void()>& between);
bool PutInPlace(const FilePlan& plan, const QString& beside);
bool WriteInto(const FilePlan& plan, const std::function<void()>& between, bool sync);

// The journal of a commit that writes more than one place: every plan, then
// a closing hash; written whole and synced before the first data file is
// touched, held while the commit is under way, removed once every file is
// written. A journal without its closing hash is a commit that never began.
class CommitJournal {
 public:
  CommitJournal();
  ~CommitJournal();
  // A new journal's name beside the first data file.
  static QString NameBeside(const QString& dataPath);
  bool Write(const QString& path, const std::vector<FilePlan>& plans);
  // Removes the journal file and lets it go.
  void Remove();
  // Lets it go, leaving it to be finished by whoever meets its guards.
  void Keep();
  bool Open() const { return file_ != nullptr; }

  // The plans of a whole journal; false when it never closed.
  static bool Read(QFile& file, std::vector<FilePlan>* plans);

 private:
  std::unique_ptr<QFile> file_;
  std::unique_ptr<FileWriteLock> lock_;
};

// Syncs an open file to the disk.
bool SyncToDisk(QFile& file);
// Syncs a folder's entries (a file made or renamed in it) to the disk.
bool SyncFolderOf(const QString& path);

}  // namespace crv
