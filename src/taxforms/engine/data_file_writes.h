#pragma once
#include <QByteArray>
#include <QString>

namespace crv {

// How a quadro's data file is written so that two stations and a killed
// process never lose a record (see the definitions).

// Writes bytes (whole records) at `at` in an existing data file under the
// file's lock; past the end with fillGap the records before it are made
// empty. False, with gone set, when the file is not there or its name no
// longer holds the file opened.
bool WriteInPlace(const QString& path, qint64 at, const QByteArray& record, int recordSize, bool fillGap,
                  bool* gone);

// Makes a data file that is not there yet, whole or not at all; exists is
// set when another station made it meanwhile (nothing is then written).
bool WriteNewFile(const QString& path, const QByteArray& bytes, bool* exists);

// Removes the hidden files that killed saves left beside the data file.
void RemoveLeftoverSaves(const QString& path);

}  // namespace crv
