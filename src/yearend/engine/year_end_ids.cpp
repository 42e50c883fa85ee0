#include "yearend/engine/year_end_ids.h"

#include <vector>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_removal.h"
#include "ledger/engine/register_services.h"

namespace crv {

qint64 LoadAutoId(CompanyContext& company, int year, int kind) {
  return LoadAutoOperationId(company, QString::number(year), kind);
}

Outcome StoreAutoId(CompanyContext& company, int year, int kind, qint64 value) {
  const QString field = AutoOperationIdField(kind);
  if (field.isEmpty()) return Outcome::Failure(QStringLiteral("Tipo operazione automatica sconosciuto"));
  TMAdoConnection& db = company.Connection();
  Prepared append(db, QStringLiteral("INSERT OR IGNORE INTO IDAUTO (ANNO) VALUES (?)"));
  if (!append.Execute({QString::number(year)})) return Outcome::Failure(append.Error());
  Prepared store(db, QStringLiteral("UPDATE IDAUTO SET %1 = ? WHERE ANNO = ?").arg(field));
  if (!store.Execute({value, QString::number(year)})) return Outcome::Failure(store.Error());
  return Outcome::Success();
}

Outcome AutoIdForRun(CompanyContext& company, int year, int kind, qint64* id) {
  *id = LoadAutoId(company, year, kind);
  if (*id >= 1) return Outcome::Success();
  *id = NewGeneratorId(company.Connection(), QStringLiteral("IDWIZ"));
  if (*id < 1) return Outcome::Failure(QStringLiteral("Impossibile assegnare un identificativo all'operazione"));
  return StoreAutoId(company, year, kind, *id);
}

Outcome RemoveYearEndEntries(CompanyContext& company, int year, int kind) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  const qint64 id = LoadAutoId(company, year, kind);
  const FiscalYearPeriod bounds = YearBounds(company, year);
  // The entries are found once: looking again after each removal would
  // walk the year's headers once per entry.
  std::vector<qint64> entries;
  {
    Prepared find(company.Connection(),
                  QStringLiteral("SELECT IDDOC FROM GIOCON WHERE IDWIZAR = ? AND IDWIZAR > 0 UNION "
                                 "SELECT IDDOC FROM GIOCON WHERE CODWIZAR = ? AND DATREG BETWEEN ? AND ? ORDER BY 1"));
    if (!find.Query({id, kind, SqlDate(bounds.first), SqlDate(bounds.last)})) return Outcome::Failure(find.Error());
    for (; find.Row(); find.Next()) entries.push_back(find.Int(0));
    if (!find.Error().isEmpty()) return Outcome::Failure(find.Error());
  }
  // Each is removed as a document: an entry another operator is changing
  // refuses the run, which then leaves every entry as it was. The runs
  // replace their own entries in the year they close or reopen, saved or
  // past: only a mark refuses them.
  for (qint64 iddoc : entries) {
    DocumentEdit edit(company, iddoc, BookContent::None);
    if (!edit.Opened()) return edit.NamedRefusal();
    if (Outcome r = DeleteJournalEntry(company, edit); !r) return r;
  }
  return tx.Commit();
}

}  // namespace crv
