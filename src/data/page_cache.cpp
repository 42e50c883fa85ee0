#include "data/page_cache.h"

#include <QString>

#include "data/ado_connection.h"

namespace crv {

bool SetPageCache(TMAdoConnection& connection, int megabytes) {
  // A negative size is in KiB rather than pages, whatever the page size.
  return connection.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(megabytes * 1024));
}

}  // namespace crv
