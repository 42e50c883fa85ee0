/*
 * Lists the journal entries that match a filter. One function builds the SQL text and fills the
 * values for its placeholders, the other runs both on the company's connection and collects the
 * ids. Text and values are matched by position alone, so a condition and its value have to be
 * added together.
 */
#include "entry/engine/journal_filter.h"

#include <QStringList>

#include "books/company_context.h"
#include "data/prepared_statements.h"

namespace crv {

QString JournalFilterStatement(const JournalFilter& f, QVariantList* params) {
  params->clear();
  QStringList where;
  // The entries with a line on the account, through the lines' account
  // index: an entry with several such lines is listed once.
  if (!f.account.trimmed().isEmpty()) {
    where << QStringLiteral("GIOCON.IDDOC IN (SELECT MOVCON.IDDOC FROM MOVCON WHERE MOVCON.KEYCONTO = ?)");
    *params << f.account.trimmed();
  }
  if (!f.centre.trimmed().isEmpty()) {
    where << QStringLiteral("GIOCON.CODCENTRO = ?");
    *params << f.centre.trimmed();
  }
  if (f.from.isValid()) {
    where << QStringLiteral("GIOCON.DATREG >= ?");
    *params << f.from;
  }
  if (f.to.isValid()) {
    where << QStringLiteral("GIOCON.DATREG <= ?");
    *params << f.to;
  }
  // The pattern is bound untrimmed, and without a wildcard it has to match the whole description.
  if (!f.pattern.isEmpty()) {
    where << QStringLiteral("GIOCON.DESMOV LIKE ?");
    *params << f.pattern;
  }
  QString sql = QStringLiteral("SELECT GIOCON.DATREG, GIOCON.IDDOC FROM GIOCON ");
  if (!where.isEmpty()) sql += QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
  return sql + QStringLiteral("ORDER BY GIOCON.DATREG, GIOCON.IDDOC");
}

Outcome RunJournalFilter(CompanyContext& company, const JournalFilter& filter, QList<qint64>* entries) {
  entries->clear();
  QVariantList params;
  Prepared read(company.Connection(), JournalFilterStatement(filter, &params));
  if (!read.Query(params)) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) entries->push_back(read.Int(1));
  // A failed read can end the loop just as the last row does; without this second look a cut list
  // would pass as complete.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

}  // namespace crv
