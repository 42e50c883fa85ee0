#pragma once
#include <QString>

class QFile;

namespace crv {

// A run that writes a large file (a transfer, its package) leaves its
// pages to the system, which writes them out later all at once: another
// workstation committing meanwhile waits behind that burst. These start
// the writing as the file grows, or finish it.

// Starts writing the file's changed pages to the disk, without waiting for
// them; nothing happens where the system cannot be asked.
void StartWriteback(const QString& path);

// The file's contents on the disk (waits for them); false when they could
// not be written.
bool WriteToDisk(const QString& path);

// Syncs an open file to the disk (waits for it).
bool SyncToDisk(QFile& file);
// Syncs a folder's entries (a file made, renamed or removed in it) to the disk.
bool SyncFolderOf(const QString& path);

}  // namespace crv
