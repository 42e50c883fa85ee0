#pragma once
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

#include "common/outcome.h"

namespace crv {

// Another vendor's database, read only: each table read whole, row by
// row, every row a map of its columns (names in upper case). Filtering is
// left to the caller's code: no SQL text reaches the file.
class ForeignDatabase {
 public:
  virtual ~ForeignDatabase() = default;
  // False with error naming the table (and the row that did not read).
  virtual bool ReadTable(const QString& table, std::vector<QVariantMap>* rows, FailureText* error) = 0;
};

inline constexpr char kForeignOpenFailed[] = "Errore durante l'apertura del database CONTA";

// Opens the file by what its first bytes say it is: an Access (Jet or
// ACE) database through mdbtools, or an SQLite database (the layout of
// the test fixtures). Anything else, or a file that does not open, is
// refused with kForeignOpenFailed and the reason.
std::unique_ptr<ForeignDatabase> OpenForeignDatabase(const QString& path, QString* error);

}  // namespace crv
