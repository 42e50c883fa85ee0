#include "ledger/engine/inquiry_indexes.h"

#include "data/ado_connection.h"
#include "data/schema/upkeep_indexes.h"

namespace crv {

bool EnsureInquiryIndexes(TMAdoConnection& connection) {
  static const char* const kIndexes[] = {
      // An account's lines in date order, and its sums over a period.
      "CREATE INDEX IF NOT EXISTS MOVCON_CONTODATA ON MOVCON (KEYCONTO, DATREG, IDDOC, IDRIG)",
      "CREATE INDEX IF NOT EXISTS NEWPART_CONTODATA ON NEWPART (KEYCONTO, DATDOC)",
      "CREATE INDEX IF NOT EXISTS NEWPART_TIPOCONTO ON NEWPART (TIPOPART, KEYCONTO)",
      "CREATE INDEX IF NOT EXISTS NEWPAGRIG_CONTODATA ON NEWPAGRIG (KEYCONTO, DATPAG)",
      "CREATE INDEX IF NOT EXISTS NEWSCAD_CONTODATA ON NEWSCAD (KEYCONTO, DATSCAD)",
      "CREATE INDEX IF NOT EXISTS NEWSCAD_TIPODATA ON NEWSCAD (TIPOPART, DATSCAD)",
      "CREATE INDEX IF NOT EXISTS NEWPAG_DATPAG ON NEWPAG (DATPAG)",
      "CREATE INDEX IF NOT EXISTS COMPTER_TIPOANADATA ON COMPTER (TIPOMOV, CODANA, DATDOC)",
  };
  // Companies updated through every release carry the account index twice.
  if (!DropRepeatedIndexes(connection, QStringLiteral("MOVCON"))) return false;
  for (const char* sql : kIndexes)
    if (!connection.Execute(QString::fromLatin1(sql))) return false;
  return true;
}

}  // namespace crv
