/*
 * Builds the import order of the document rows, RIGIVA first and then the side tables that travel,
 * and tells the head-office-only tables apart.
 */
#include "exchange/engine/transfer_import_lists.h"

#include "ledger/engine/side_record_kinds.h"

namespace crv {

namespace {

bool Carried(SideTableTravel travel) {
  return travel == SideTableTravel::Always || travel == SideTableTravel::HeadOfficeOnly;
}

}  // namespace

QList<ImportedRows> DocumentRowsImported() {
  QList<ImportedRows> rows = {{"RIGIVA", "IDDOC, IDDOC; CODIVA, CODIVA", "MOVIVA", "Importa righi movimenti iva ..."}};
  for (const SideTable* t : SideTablesOfTheKinds())
    if (Carried(t->travel)) rows.append({t->name, t->codes, t->owners, t->importTitle});
  return rows;
}

// A table with no side-table entry answers false, as one that always travels does.
bool HeadOfficeRows(const ImportedRows& rows) {
  const SideTable* t = SideTableNamed(QString::fromLatin1(rows.table));
  return t && t->travel == SideTableTravel::HeadOfficeOnly;
}

}  // namespace crv
