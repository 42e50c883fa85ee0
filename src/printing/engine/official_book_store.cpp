#include "printing/engine/official_book_store.h"

#include <optional>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/attached_database.h"
#include "data/nested_transaction.h"
#include "ledger/engine/document_archive.h"
#include "data/failure_reason.h"

namespace crv {

namespace {
// The global database's name on the company connection while a print is
// stored.
const QString kBookSchema = QStringLiteral("crv_books");
}  // namespace

Outcome StoreBookPrint(CompanyContext& company, TMAdoConnection* global, const TBookPrint& print,
                       const std::function<Outcome()>& writeMarks) {
  TMAdoConnection& db = company.Connection();
  const bool book = print.multiCompany && global && !print.CODREG.trimmed().isEmpty();
  // The multi-company book lives in the global database: attached to the
  // company connection, its row commits together with the marks and the
  // progressives, so no failure or killed process leaves one without the
  // other.
  std::optional<AttachedDatabase> books;
  if (book) {
    books.emplace(db, global->FileName(), kBookSchema);
    if (!books->Ok())
      return Outcome::Failure(QStringLiteral("Errore di aggiornamento del registro multiaziendale: ") +
                              books->Error());
  }
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome marked = writeMarks(); !marked) return marked;
  TRecSezionali progressives = print.progressives;
  company.Connection().SetLastError(QString());
  if (!LoadProgsez(company, progressives))
    return FailureWithReason(QStringLiteral("Errore di lettura dei progressivi del registro"),
                             company.Connection().LastError());
  progressives.STPDATREG = print.lastDate;
  progressives.STPNRDOC = print.lastNumber;
  progressives.STPSERIE = print.lastSeries;
  progressives.STPNRPAG = print.lastPage + print.pages;
  if (Outcome stored = StoreProgsez(company, progressives); !stored) return stored;
  if (book && !RecordMultiCompanyPages(db, print.CODREG.trimmed(), company.CompanyCode(), progressives.TIPOREG,
                                       QString(), print.pages, print.lastPage + 1, print.PAGINI, kBookSchema))
    return Outcome::Failure(QStringLiteral("Errore di aggiornamento del registro multiaziendale: ") +
                            db.LastError());
  return tx.Commit();
}

}  // namespace crv
