/*
 * Keeps a book's page and entry numbering consistent between the start of a print and the storing
 * of its result. ReadBookStart takes a snapshot of the numbering, the print numbers its pages from
 * it, and StoreBookPrint or AdvanceBookPages later reads the numbering again inside a transaction
 * and compares the two. If they differ, the function returns before Commit. The snapshot must
 * therefore come from a successful ReadBookStart for the same register and travel with the print
 * to the store call.
 */
#include "printing/engine/official_book_store.h"

#include <algorithm>
#include <optional>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/attached_database.h"
#include "data/busy_wait.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_archive.h"
#include "data/failure_reason.h"

namespace crv {

namespace {
// The global database's name on the company connection while a print is
// stored.
const QString kBookSchema = QStringLiteral("crv_books");

// The pages a multi-company book has used, on a connection where its
// tables are under schema; 0 for a book not in the register.
Outcome ReadUsedPages(TMAdoConnection& db, const QString& schema, const QString& book, int* used) {
  // ok tells a failed query from a value that is simply not there: the first is a failure, the
  // second counts as 0 pages.
  bool ok = false;
  const QVariant value = db.SelectValue(
      QStringLiteral("SELECT coalesce(TOTUTI, 0) FROM ") + schema + QStringLiteral(".MULTIAZ WHERE COD = ?"), {book},
      &ok);
  if (!ok)
    return FailureWithReason(QStringLiteral("Errore di lettura del registro multiaziendale"), db.LastError());
  *used = value.isValid() ? value.toInt() : 0;
  return Outcome::Success();
}

// Under the store's write lock: the book's numbering is still the start's.
Outcome StillAtStart(const TBookStart& start, const TRecSezionali& now) {
  if (!start.read) return Outcome::Failure(QStringLiteral("Progressivi di inizio stampa non letti"));
  // Equal counters prove nothing if they belong to another register, so the key fields are
  // compared first.
  if (start.progressives.CODATT != now.CODATT || start.progressives.TIPOREG != now.TIPOREG ||
      start.progressives.SEZ != now.SEZ || start.progressives.ANNO != now.ANNO)
    return Outcome::Failure(QStringLiteral("Progressivi di inizio stampa di un altro registro"));
  if (!SamePrintProgressives(start.progressives, now))
    return BookPrintedMeanwhile();
  return Outcome::Success();
}

}  // namespace

// A typed value wins even when it is 0, since value_or looks only at whether one was set; a
// negative stored page counts as 0.
int TBookStart::LastPage() const { return typed.lastPage.value_or(std::max(0, progressives.STPNRPAG)); }
int TBookStart::LastNumber() const { return typed.lastNumber.value_or(std::max(0, progressives.STPNRDOC)); }
// With 40 pages used and nothing typed, the first page is 41.
int TBookStart::FirstBookPage() const { return typed.firstBookPage.value_or(usedPages + 1); }

// Text such as "12a" and numbers too large for an int also give 0, because toInt rejects them.
int LastPageOfText(const QString& typed) {
  bool ok = false;
  const int n = typed.trimmed().toInt(&ok);
  return ok && n > 0 ? n : 0;
}

bool SamePrintProgressives(const TRecSezionali& a, const TRecSezionali& b) {
  return a.STPNRPAG == b.STPNRPAG && a.STPDATREG == b.STPDATREG && a.STPNRDOC == b.STPNRDOC &&
         a.STPSERIE.trimmed() == b.STPSERIE.trimmed();
}

Outcome ReadBookStart(CompanyContext& company, TMAdoConnection* global, const TRecSezionali& key,
                      const QString& CODREG, TBookStart* start) {
  // Saved before the reset below, which clears the whole struct.
  const TTypedBookStart typed = start->typed;
  *start = {};
  start->typed = typed;
  start->progressives = key;
  if (Outcome read = ReadProgsez(company, start->progressives); !read) {
    // A failed read could leave the record partly changed, so it goes back to the key as passed
    // in.
    start->progressives = key;
    return FailureWithReason(QStringLiteral("Errore di lettura dei progressivi del registro"), read);
  }
  const QString book = CODREG.trimmed();
  if (global && !book.isEmpty()) {
    if (Outcome used = ReadUsedPages(*global, QStringLiteral("main"), book, &start->usedPages); !used) return used;
    start->CODREG = book;
  }
  // Set last, so an early return leaves it false and StillAtStart refuses this start.
  start->read = true;
  return Outcome::Success();
}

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
      return FailureWithReason(QStringLiteral("Errore di aggiornamento del registro multiaziendale"), books->Error());
  }
  // Declared after books and so destroyed before it: on every return the transaction object goes
  // first, while the attachment still exists.
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome marked = writeMarks(); !marked) return marked;
  TRecSezionali progressives = print.progressives;
  // LoadProgsez reports only success or failure, so the connection's error text is cleared first;
  // otherwise the reason shown could be left over from an earlier statement.
  company.Connection().SetLastError(QString());
  if (!LoadProgsez(company, progressives))
    return FailureWithReason(QStringLiteral("Errore di lettura dei progressivi del registro"),
                             company.Connection().LastError());
  // Another workstation's print of the book meanwhile: these pages carry
  // numbers it used.
  if (Outcome same = StillAtStart(print.start, progressives); !same) return same;
  if (book) {
    // Comparing used pages means something only if the start was read for this same book. A start
    // read without the global database has an empty CODREG and is refused here.
    if (print.start.CODREG != print.CODREG.trimmed())
      return Outcome::Failure(QStringLiteral("Pagine del registro multiaziendale di inizio stampa non lette"));
    int used = 0;
    if (Outcome read = ReadUsedPages(db, kBookSchema, print.CODREG.trimmed(), &used); !read) return read;
    if (used != print.start.usedPages)
      return BookPrintedMeanwhile();
  }
  // From here the record holds the row just loaded, so fields not set below are stored with their
  // current values rather than those from when the print began.
  progressives.STPDATREG = print.lastDate;
  progressives.STPNRDOC = print.lastNumber;
  progressives.STPSERIE = print.lastSeries;
  const int lastPage = print.start.LastPage();
  // After page 40, a print of 12 pages makes the last page 52, and the multi-company row receives
  // 41 as the first page in the company's own numbering.
  progressives.STPNRPAG = lastPage + print.pages;
  if (Outcome stored = StoreProgsez(company, progressives); !stored) return stored;
  if (book && !RecordMultiCompanyPages(db, print.CODREG.trimmed(), company.CompanyCode(), progressives.TIPOREG,
                                       QString(), print.pages, lastPage + 1, print.start.FirstBookPage(), kBookSchema))
    return FailureWithReason(QStringLiteral("Errore di aggiornamento del registro multiaziendale"), db.LastError());
  return tx.Commit();
}

Outcome AdvanceBookPages(CompanyContext& company, const TBookStart& start, int pages,
                         const std::function<Outcome()>& stillAsPrinted) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Runs inside the transaction, ahead of the page update, so a failure here stops the update; an
  // empty function skips the check.
  if (stillAsPrinted)
    if (Outcome same = stillAsPrinted(); !same) return same;
  TRecSezionali progressives = start.progressives;
  company.Connection().SetLastError(QString());
  if (!LoadProgsez(company, progressives))
    return FailureWithReason(QStringLiteral("Errore di lettura dei progressivi del registro"),
                             company.Connection().LastError());
  if (Outcome same = StillAtStart(start, progressives); !same) return same;
  // Only the page moves: after page 40, 2 more pages store 42, while the last date, number and
  // series stay as loaded. The multi-company register is not touched.
  progressives.STPNRPAG = start.LastPage() + pages;
  if (Outcome stored = StoreProgsez(company, progressives); !stored) return stored;
  return tx.Commit();
}

}  // namespace crv
