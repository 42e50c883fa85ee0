#pragma once
#include <QString>

namespace crv {

// A file created (or truncated) for writing and held with an exclusive
// advisory lock while this object keeps it open. A second holder, in this
// or any other process of the machine, fails while it is held and succeeds
// as soon as the holder closes it or its process ends, whether or not the
// file is still on disk. Readers are never blocked.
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

 private:
  int fd_ = -1;
  QString path_;
};

// Removes the file at path only when nobody holds it (it is taken for the
// instant of the removal). True when no file is left on disk.
bool RemoveUnheldFile(const QString& path);

}  // namespace crv
