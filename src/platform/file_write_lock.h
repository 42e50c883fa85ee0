#pragma once
#include <QString>

namespace crv {

// An exclusive advisory lock on an open file for the time of a write that
// depends on what the file holds (its size, say): writers of the same file,
// in this or any other process of the machine, take turns; readers are not
// blocked. It waits for another writer at most waitMs and lets go when it
// ends; the file stays open and owned by the caller.
class FileWriteLock {
 public:
  FileWriteLock(int fd, int waitMs);
  ~FileWriteLock();
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;

  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The open file is still the one the path names (it was not removed or
// replaced since it was opened).
bool IsNamedFile(int fd, const QString& path);

// Gives the file at `from` the name `to` only while nothing has that name,
// in one step: a file another process puts there meanwhile is never
// replaced (false then, and `from` stays), and nothing is ever copied.
// QFile::rename is no use here: when the name is taken between its look
// and its rename it copies over the file that took it.
bool RenameNoReplace(const QString& from, const QString& to);

}  // namespace crv
