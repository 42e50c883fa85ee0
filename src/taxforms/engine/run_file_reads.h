#pragma once
#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace crv {

class OpenDescriptor;
class QuadroHost;

enum class FileRead {
  Done,
  Missing,     // no such file
  Unreadable,  // there, but it cannot be opened or read as a data file
  GivenUp,     // the operator stopped waiting for it
};

// The declaration's data files as a run reads them: each opened once for
// the run, its bytes read a large piece at a time and kept (up to
// kReadBytesKept in all), so that a run going through the records of many
// quadri costs one opening and a few reads per file, not one of each per
// record. A run sees a file as it found it first; whatever may change the
// files under it (its own writes, the operator in a box or a shown quadro)
// calls Forget first.
//
// A file that may not answer (on a share, or a pipe in place of a data
// file) is opened and read on a thread of its own: one that does not
// answer keeps the run waiting but not the window. When it has not
// answered within a moment the host waits for it (QuadroHost::WaitForFile),
// the window answering, and the operator may give up, which stops the run.
// The files of the machine's own disks answer at once and are read
// directly.
class RunFileReads {
 public:
  static constexpr qint64 kPieceBytes = 1 << 20;
  static constexpr qint64 kReadBytesKept = 64ll << 20;

  // The file's bytes from `at` (from 0), `size` of them or fewer past its
  // end.
  FileRead Read(const QString& path, qint64 at, qint64 size, QuadroHost& host, QByteArray* out);
  FileRead Size(const QString& path, QuadroHost& host, qint64* size);
  // Lets go of every file and of what was read.
  void Forget();

 private:
  // A file as the run opened it, with the pieces read.
  struct Held {
    std::shared_ptr<OpenDescriptor> file;  // a thread reading it holds it too
    FileRead outcome = FileRead::Unreadable;
    qint64 size = 0;
    bool mayWait = true;  // read on a thread of its own
    struct Kept {
      QByteArray bytes;
      quint64 lastUse = 0;
    };
    std::map<qint64, Kept> pieces;
  };
  std::optional<bool> MayWait(const QString& folder, QuadroHost& host);
  Held* Open(const QString& path, QuadroHost& host);
  const QByteArray* Piece(const QString& path, Held& file, qint64 index, QuadroHost& host);
  void MakeRoom(qint64 bytes);

  std::map<QString, std::unique_ptr<Held>> files_;
  // Whether each folder's files may keep a reader waiting (kept across
  // runs: file systems stay what they are).
  std::map<QString, bool> mayWait_;
  qint64 keptBytes_ = 0;
  quint64 uses_ = 0;
};

}  // namespace crv
