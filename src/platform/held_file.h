#pragma once
#include <QByteArray>
#include <QString>

namespace crv {

// A file created (or truncated) for writing and held with an exclusive lock
// of its open file description while this object keeps it open. A second
// holder, in this or any other process, fails while it is held and succeeds
// as soon as the holder closes it or its process ends, whether or not the
// file is still on disk. Readers are never blocked, and a look at the file
// (LookAtFile) takes nothing.
class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&& other) noexcept;

  // Never waits. False when another holder has it or the file cannot be
  // created. Opening again while already open closes the old file first.
  bool Open(const QString& path);
  // Releases the file and leaves it on disk.
  void Close();
  // Removes the file from disk while still holding it, then releases it, so
  // that nobody can take the old file after a newcomer took a new one.
  void CloseAndRemove();

  bool IsOpen() const { return fd_ >= 0; }
  QString Path() const { return path_; }
  // The file's identity on its disk (its inode number).
  quint64 Inode() const;
  // True while the path still leads to the file held: nobody removed it,
  // renamed it or put another file in its place.
  bool StillAtPath() const;
  // After the file was removed or replaced: holds what is at the path now,
  // created anew when nothing is, and lets the old file go. False, keeping
  // the old file, while another holder has the one at the path.
  bool TakePathBack();
  // Replaces the file's content.
  bool Write(const QByteArray& content);

 private:
  int fd_ = -1;
  QString path_;
};

// What a look at a file shows, taking nothing.
struct FileLook {
  enum State { Missing, Unreadable, Held, Free };
  State state = Missing;
  QByteArray content;  // its first bytes, when it could be read
  quint64 inode = 0;
};
FileLook LookAtFile(const QString& path);

// Removes the file at path only when nobody holds it (it is taken for the
// instant of the removal). True when no file is left on disk.
bool RemoveUnheldFile(const QString& path);

}  // namespace crv
