#pragma once
#include "common/outcome.h"
#include <QString>

namespace crv {

class TMAdoConnection;

// Another database file attached to a connection for the length of a scope,
// so that one transaction of the connection writes both files: in the
// rollback-journal mode the connections use, SQLite commits the two files
// together through a super-journal, and a failure or a killed process leaves
// neither written. Tables of the attached file are named "<name>.TABLE".
// Attaching is refused while the connection has a transaction open, and a
// missing file is refused rather than created. Declare the scope before the
// transaction, so that the transaction ends first.
class AttachedDatabase {
 public:
  AttachedDatabase(TMAdoConnection& connection, const QString& path, const QString& name);
  ~AttachedDatabase();
  AttachedDatabase(const AttachedDatabase&) = delete;
  AttachedDatabase& operator=(const AttachedDatabase&) = delete;

  bool Ok() const { return attached_; }
  FailureText Error() const { return error_; }
  const QString& Name() const { return name_; }

 private:
  TMAdoConnection& connection_;
  QString name_;
  FailureText error_;
  bool attached_ = false;
};

}  // namespace crv
