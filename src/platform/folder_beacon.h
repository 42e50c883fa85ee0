#pragma once
#include <QString>

namespace crv {

// A shared lock on one numbered byte of a folder itself (its inode, not a
// file in it), held from Hold until Release or until the process ends.
// Every process of this computer that reaches the folder, by whatever path,
// sees it held without taking anything; nothing done to the files inside
// the folder takes it away or fakes it. Several holders may hold one slot.
class FolderBeacon {
 public:
  FolderBeacon() = default;
  ~FolderBeacon();
  FolderBeacon(const FolderBeacon&) = delete;
  FolderBeacon& operator=(const FolderBeacon&) = delete;

  // False when the folder cannot be opened or locked.
  bool Hold(const QString& folder, qint64 slot);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }
  // True when somebody besides this beacon holds its slot.
  bool SharedWithOthers() const;

 private:
  int fd_ = -1;
  qint64 slot_ = 0;
};

// True while anybody holds one of the count slots from slot on.
bool FolderSlotHeld(const QString& folder, qint64 slot, qint64 count = 1);

}  // namespace crv
