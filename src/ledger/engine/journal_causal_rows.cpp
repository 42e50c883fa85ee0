/*
 * Reads, deletes and rewrites the rows of a journal causal in CAUCONRIG. A save does not compare
 * old rows with new ones: it removes them all and inserts the given list, so the list must be
 * complete. Sides are not checked when reading or writing; IsCausalSide lets a caller test them.
 */
#include "ledger/engine/journal_causal_rows.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

// The match is exact: "d" and an empty side fail. ReadJournalCausalRows trims and upper-cases
// SEGNO, so a stored "d" passes once read.
bool IsCausalSide(const QString& side) {
  return side == QLatin1String("D") || side == QLatin1String("A") || side == QLatin1String("X");
}

Outcome ReadJournalCausalRows(CompanyContext& company, const QString& causal, QList<JournalCausalRow>* rows) {
  rows->clear();
  QList<QVariantList> found;
  if (!company.Connection().Select(QStringLiteral("SELECT KEYCONTO, SEGNO, NOTE, ANNOTAZIONI FROM CAUCONRIG "
                                                  "WHERE CODCAU = ? ORDER BY NRIG"),
                                   {causal}, &found))
    return Outcome::Failure(company.Connection().LastError());
  // The indexes follow the SELECT: NOTE becomes the label and ANNOTAZIONI the note.
  for (const QVariantList& r : found)
    rows->append({r[0].toString().trimmed(), r[1].toString().trimmed().toUpper(), r[2].toString().trimmed(),
                  r[3].toString().trimmed()});
  return Outcome::Success();
}

Outcome DeleteJournalCausalRows(CompanyContext& company, const QString& causal) {
  TMAdoConnection& db = company.Connection();
  if (!db.Execute(QStringLiteral("DELETE FROM CAUCONRIG WHERE CODCAU = ?"), {causal}))
    return Outcome::Failure(db.LastError());
  return Outcome::Success();
}

Outcome WriteJournalCausalRows(CompanyContext& company, const QString& causal, const QList<JournalCausalRow>& rows) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  // Deleting first keeps a shorter list from leaving old rows behind: 5 rows saved again as 3
  // leave NRIG 1 to 3. An empty list leaves none.
  if (Outcome r = DeleteJournalCausalRows(company, causal); !r) return r;
  const QString now = SqlDateTime(company.Now());
  int nrig = 0;
  for (const JournalCausalRow& row : rows) {
    if (!db.Execute(QStringLiteral("INSERT INTO CAUCONRIG (CODCAU, NRIG, KEYCONTO, SEGNO, NOTE, ANNOTAZIONI, NEWOP, "
                                   "NEWDATA, VAROP, VARDAT, FLAGTRASF, STATMODE, STATOP) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '...')"),
                    {causal, ++nrig, row.account, row.side, row.label, row.note, company.OperatorCode(), now,
                     company.OperatorCode(), now}))
      return Outcome::Failure(db.LastError());
  }
  return tx.Commit();
}

}  // namespace crv
