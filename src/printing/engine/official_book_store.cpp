#include "printing/engine/official_book_store.h"

#include <optional>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/document_archive.h"

namespace crv {

Outcome StoreBookPrint(CompanyContext& company, TMAdoConnection* global, const TBookPrint& print,
                       const std::function<Outcome()>& writeMarks) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome marked = writeMarks(); !marked) return marked;
  TRecSezionali progressives = print.progressives;
  if (!LoadProgsez(company, progressives))
    return Outcome::Failure(QStringLiteral("Errore di lettura dei progressivi del registro"));
  progressives.STPDATREG = print.lastDate;
  progressives.STPNRDOC = print.lastNumber;
  progressives.STPSERIE = print.lastSeries;
  progressives.STPNRPAG = print.lastPage + print.pages;
  if (Outcome stored = StoreProgsez(company, progressives); !stored) return stored;
  std::optional<NestedTransaction> book;
  if (print.multiCompany && global && !print.CODREG.trimmed().isEmpty()) {
    book.emplace(*global);
    if (!book->Began()) return book->BeginFailure();
    if (!RecordMultiCompanyPages(*global, print.CODREG.trimmed(), company.CompanyCode(), progressives.TIPOREG,
                                 QString(), print.pages, print.lastPage + 1, print.PAGINI))
      return Outcome::Failure(QStringLiteral("Errore di aggiornamento del registro multiaziendale: ") +
                              global->LastError());
  }
  // Both databases hold their writes until here; the company's commit goes
  // first, the book's follows it.
  if (Outcome committed = tx.Commit(); !committed) return committed;
  if (book) return book->Commit();
  return Outcome::Success();
}

}  // namespace crv
