#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"
#include "registry/engine/registry_rows.h"

namespace crv {

// The archive of domiciles for the notification of deeds (DOMATTI) and the
// copies of them that subjects carry (ANAATTI rows with ATTICOD).
inline const char kDeedDomicilesTable[] = "DOMATTI";

// The sixteen address columns a subject copies from its domicile.
const QStringList& DeedAddressColumns();

// The next code of DOMATTI, two digits ("01" on an empty archive).
QString NextDeedDomicileCode(TMAdoConnection& db);

// Progress of a copy over many rows: called with the number of rows, then
// once per row.
struct RowProgress {
  std::function<void(int total)> start;
  std::function<void()> step;
};

// Copies the domicile's address (values, the ATTI* columns) into every
// ANAATTI row with ATTICOD = code, all rows or none. It runs inside the
// caller's transaction, so that a failure undoes the domicile's save too.
Outcome PropagateDeedDomicile(TMAdoConnection& db, const QString& code, const RegistryRow& values,
                              const RowProgress& progress = {});

// Whether a subject points to the domicile; a failure means the check could
// not run (the caller refuses the deletion then).
Outcome DeedDomicileInUse(TMAdoConnection& db, const QString& code, bool* inUse);

inline const char kDeedDomicileInUseMessage[] = "In anagrafica esistono schede collegate al codice corrente";
inline const char kDeedDomicilePropagationFailed[] =
    "Non è stato possibile aggiornare il domicilio notifica atti in anagrafica ditte";

}  // namespace crv
