#pragma once
#include <QString>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

// The ZIP package of a transfer: one entry, the database under its base
// name, no folders.

// Packs file into archive (an existing archive is replaced only once the
// new one is written and checked: reopened with the consistency check, one
// entry with the file's size and CRC). Progress "Compressione" in percent.
Outcome ZipTransferFile(const QString& file, const QString& archive, const RunProgress& progress = {});

// The largest database a package may unpack to: many times the transfer
// of the largest company's year, far below what fills a disk.
inline constexpr qint64 kLargestTransferEntry = qint64(1) << 30;

// Unpacks the single entry of archive into folder and answers its path. An
// archive that is not a ZIP file, holds no entry or more than one, names a
// folder or a path outside folder, or whose entry does not read whole
// (CRC, truncated data) is refused naming the archive and the entry or
// offset; nothing is left in folder. The entry's declared size is judged
// before anything is unpacked (above kLargestTransferEntry, or more than
// the folder's free room, it is refused at once), and the unpacking stops
// before it writes a byte beyond it. Progress "Decompressione".
Outcome UnzipTransferFile(const QString& archive, const QString& folder, QString* unpacked,
                          const RunProgress& progress = {});

// Copies a written package into folder (created when missing) under its
// own name and checks the copy's size and CRC; a copy that differs is
// removed.
Outcome CopyTransferPackage(const QString& package, const QString& folder, QString* copied = nullptr);

// Size and CRC-32 of a file, to check a copy of a package.
bool FileSizeAndCrc(const QString& path, qint64* size, quint32* crc);

}  // namespace crv
