#include "data/attached_database.h"

#include <QFileInfo>

#include "data/ado_connection.h"

namespace crv {

AttachedDatabase::AttachedDatabase(TMAdoConnection& connection, const QString& path, const QString& name)
    : connection_(connection), name_(name) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    error_ = FailureText(FailureKind::NotFound, QStringLiteral("File non trovato: %1").arg(path));
    return;
  }
  if (connection.InTransaction()) {
    error_ = QStringLiteral("Errore: transazione database aperta");
    return;
  }
  // The name is the caller's constant; the path goes in bound.
  attached_ = connection.Execute(QStringLiteral("ATTACH DATABASE ? AS ") + name, {path});
  // The attached file keeps the rules of the connection's own: a rollback
  // journal (which the two-file commit needs) and full syncs.
  if (attached_ && (!connection.Execute(QStringLiteral("PRAGMA ") + name + QStringLiteral(".journal_mode=DELETE")) ||
                    !connection.Execute(QStringLiteral("PRAGMA ") + name + QStringLiteral(".synchronous=FULL")))) {
    error_ = connection.LastError();
    connection.Execute(QStringLiteral("DETACH DATABASE ") + name);
    attached_ = false;
    return;
  }
  if (!attached_) error_ = connection.LastError();
}

AttachedDatabase::~AttachedDatabase() {
  if (attached_) connection_.Execute(QStringLiteral("DETACH DATABASE ") + name_);
}

}  // namespace crv
