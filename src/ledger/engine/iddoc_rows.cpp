/*
 * Writes, inserts and deletes table rows keyed by IDDOC, and loads query rows into an in-memory
 * set. IddocRowStatements holds the SQL text and the writers bind values to it by position, so the
 * values must come in the order of the columns it was built with. Its stamped flag decides both
 * the text and the extra values bound, so the two have to change together. No transaction is
 * opened here; that is left to the caller.
 */
#include "ledger/engine/iddoc_rows.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/audit_stamps.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "ledger/engine/entry_lines.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

QString Placeholders(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(QStringLiteral(", "));
}

}  // namespace

// A value exactly as long as width still passes; the length is counted in UTF-16 units, as
// QString::size gives it.
Outcome CheckTextWidth(const char* column, const QString& value, int width) {
  if (value.size() <= width) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("Valore troppo lungo per il campo %1: %2").arg(QLatin1String(column), value));
}

IddocRowStatements::IddocRowStatements(const QString& table, const QStringList& columns, bool stamped)
    : stamped(stamped) {
  const QString list = columns.join(QStringLiteral(", "));
  const QString marks = Placeholders(int(columns.size()));
  const QString stamp = stamped ? QStringLiteral(", VAROP = ?, VARDAT = ?, VARWEB = ?, " CRV_CHANGED_ROW_TRANSFER_MARK)
                                : QString();
  // For columns A and B, unstamped: UPDATE T SET (A, B) = (?, ?) WHERE IDDOC = ?. IDDOC is bound
  // last here but first in the insert.
  update = QStringLiteral("UPDATE %1 SET (%2) = (%3)%4 WHERE IDDOC = ?").arg(table, list, marks, stamp);
  const QString stampColumns =
      stamped ? QStringLiteral(", NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP") : QString();
  const QString stampValues = stamped ? QStringLiteral(", ?, ?, ?, ?, ?, 1, 0, ''") : QString();
  insert = QStringLiteral("INSERT INTO %1 (IDDOC, %2%3) VALUES (?, %4%5)")
               .arg(table, list, stampColumns, marks, stampValues);
}

// Runs the update first and lets its count of changed rows tell whether the row exists, so no
// separate read is needed; a count of 0 goes on to InsertIddocRow. On failure existed stays false.
Outcome WriteIddocRow(CompanyContext& company, const IddocRowStatements& statements, qint64 iddoc,
                      const QVariantList& values, bool* existed) {
  if (existed) *existed = false;
  const QString now = SqlDateTime(company.Now());
  const QString& op = company.OperatorCode();
  {
    Prepared update(company.Connection(), statements.update);
    QVariantList bound = values;
    if (statements.stamped) bound << op << now << now;
    bound << iddoc;
    if (!update.Execute(bound)) return Outcome::Failure(update.Error());
    if (update.Changes() > 0) {
      if (existed) *existed = true;
      return Outcome::Success();
    }
  }
  return InsertIddocRow(company, statements, iddoc, values);
}

Outcome InsertIddocRow(CompanyContext& company, const IddocRowStatements& statements, qint64 iddoc,
                       const QVariantList& values) {
  Prepared insert(company.Connection(), statements.insert);
  // The order of the insert text: IDDOC, the columns, then NEWOP, NEWDATA, VAROP, VARDAT, VARWEB.
  // FLAGTRASF, STATMODE and STATOP are literals there and take no value.
  QVariantList bound{iddoc};
  bound << values;
  if (statements.stamped) {
    const QString now = SqlDateTime(company.Now());
    const QString& op = company.OperatorCode();
    bound << op << now << op << now << now;
  }
  if (!insert.Execute(bound)) return Outcome::Failure(insert.Error());
  return Outcome::Success();
}

Outcome LoadRowsIntoSet(CompanyContext& company, const QString& sql, const QVariantList& params,
                        TCustomMemDataSet& set) {
  Prepared read(company.Connection(), sql);
  // A query that fails here returns before the set is touched, so its former rows stay.
  if (!read.Query(params)) return Outcome::Failure(read.Error());
  Outcome result = Outcome::Success();
  DisabledControls quiet(set);
  try {
    if (!set.Active()) set.Open();
    set.EmptyTable();
    std::vector<std::pair<int, TField*>> matched;
    for (int c = 0; c < read.ColumnCount(); ++c)
      if (TField* f = set.FindField(read.ColumnName(c)))
        if (f->DataType() != ftAutoInc) matched.emplace_back(c, f);
    for (; read.Row(); read.Next()) {
      set.Append();
      for (const auto& [column, field] : matched) WriteShownReadOnly(*field, read.Value(column));
      set.Post();
    }
    // The loop can also end because a read broke off, so the error is looked at before the rows
    // count as complete.
    if (!read.Error().isEmpty()) result = Outcome::Failure(read.Error());
    set.First();
  } catch (const std::exception& e) {
    // Drops the half-filled line; lines posted before it stay in the set.
    if (set.State() == dsInsert) set.Cancel();
    result = Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return result;
}

Outcome DeleteIddocRow(CompanyContext& company, const QString& table, qint64 iddoc) {
  Prepared erase(company.Connection(), QStringLiteral("DELETE FROM %1 WHERE IDDOC = ?").arg(table));
  if (!erase.Execute({iddoc})) return Outcome::Failure(erase.Error());
  return Outcome::Success();
}

}  // namespace crv
