#pragma once
#include <QString>

namespace crv {

// A company's yearly history copy: <company folder>/STO-<year> holding
// KV-<company>-STO<year>.MDB. The folder is created when missing.
QString GetHistoryFolder(const QString& year, const QString& companyCode);
QString GetHistoryDatabasePath(const QString& year, const QString& companyCode);

// Copies source to the file path destination, over an existing file; the
// destination's folder is created first. An existing destination is
// replaced only by a complete copy.
bool CopyFileToFolder(const QString& source, const QString& destination);

}  // namespace crv
