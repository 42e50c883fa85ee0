#pragma once
#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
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

// What a data file held before a commit wrote it, enough to put it back:
// for a file written in place, its size and its bytes wherever the commit
// writes; for a file made anew or removed, whether it was there, and the
// hidden name the old file keeps while the commit is under way.
struct FileBefore {
  QString path;
  bool replaced = false;
  qint64 size = 0;
  std::vector<std::pair<qint64, QByteArray>> bytes;
  bool existed = false;
  QString keptAs;
};

// Where a commit stands, told to whoever watches it (the crash tests stop a
// process there): "guardie", "giornale", "file <k>" after the k-th file,
// "dentro il file <k>" between two writes of the k-th file, "fine" once
// every file is written, "fatto" once the commit stands.
using CommitPoint = std::function<void(const QString& point)>;

// The journal of a commit that writes more than one place: what every file
// it writes held before (FileBefore), then a closing hash; written whole and
// synced before the first data file is touched, named in the guards of the
// files, held while the commit is under way, removed once the commit
// stands. A journal without its closing hash was never named anywhere.
// Its name, ".<file>.<pid>.<n>.undo" beside the first data file, tells it
// from the journals of the earlier release (earlier_journal.h).
class CommitJournal {
 public:
  CommitJournal();
  ~CommitJournal();
  // A new journal's name beside the first data file.
  static QString NameBeside(const QString& dataPath);
  // The bytes begin as a journal of this kind does.
  static bool IsCurrent(const QByteArray& bytes);
  bool Write(const QString& path, const std::vector<FileBefore>& befores);
  const QString& Path() const { return path_; }
  // Removes the journal file (synced with its folder) and lets it go.
  void Remove();
  // Lets it go, leaving it to whoever meets its guards.
  void Keep();
  bool Open() const { return file_ != nullptr; }

  // What a whole journal holds; false when it does not read whole.
  static bool Read(const QByteArray& bytes, std::vector<FileBefore>* befores);

 private:
  QString path_;
  std::unique_ptr<QFile> file_;
  std::unique_ptr<FileWriteLock> lock_;
};

// The entries of a journal written as its mark, their count, the entries
// (each read by readEntry) and a SHA-1 of all that; false when the bytes do
// not read whole.
template <typename Entry>
bool ReadSealedJournal(const QByteArray& bytes, const QByteArray& mark, std::vector<Entry>* entries,
                       bool (*readEntry)(QDataStream&, Entry*)) {
  constexpr int kHashSize = 20;  // SHA-1
  if (bytes.size() < mark.size() + kHashSize) return false;
  const QByteArray body = bytes.left(bytes.size() - kHashSize);
  if (QCryptographicHash::hash(body, QCryptographicHash::Sha1) != bytes.right(kHashSize)) return false;
  if (!body.startsWith(mark)) return false;
  QDataStream in(body);
  in.setVersion(QDataStream::Qt_6_0);
  in.skipRawData(int(mark.size()));
  quint64 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > (1u << 20)) return false;
  entries->assign(count, Entry());
  for (Entry& entry : *entries)
    if (!readEntry(in, &entry)) return false;
  return in.atEnd();
}

}  // namespace crv
