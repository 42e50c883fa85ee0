/*
 * Brings settled amounts and account advances into line with the payments this company holds,
 * after rows of open items and payments have been received. Note gathers what matters from each
 * row, and Settle then corrects the totals and posts the advances. Settle reads the instalments
 * and payment lines back from the company's database, so the received rows must be stored there
 * before it runs.
 */
#include "exchange/engine/received_open_items.h"

#include <algorithm>

#include "books/company_context.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "ledger/engine/open_items.h"

namespace crv {

namespace {

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

// The settled amounts of rows read as (IDDOC, NRRATA, PAGAMENTI, STORNI,
// ABBUONI, INSOLUTI) of the items listed.
Outcome ReadSettled(CompanyContext& company, const QString& table, const QString& itemColumn, const QString& items,
                    TPaymentLines* out) {
  // The ids travel as one JSON array in a single parameter, so the statement stays the same
  // however many items there are.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %2, NRRATA, PAGAMENTI, STORNI, ABBUONI, INSOLUTI FROM %1 WHERE %2 IN (SELECT "
                               "value FROM json_each(?)) ORDER BY %2, NRRATA")
                    .arg(table, itemColumn));
  if (!read.Query({items})) return FailureWithReason(table, read.Error());
  for (; read.Row(); read.Next()) {
    TPaymentLine l;
    l.IDDOCPART = read.Int(0);
    l.NRRATA = int(read.Int(1));
    l.PAGAMENTI = Amount(read.Value(2));
    l.STORNI = Amount(read.Value(3));
    l.ABBUONI = Amount(read.Value(4));
    l.INSOLUTI = Amount(read.Value(5));
    out->push_back(l);
  }
  // The loop also ends when a step fails, so without this check a partial list would pass for the
  // whole one.
  if (!read.Error().isEmpty()) return FailureWithReason(table, read.Error());
  return Outcome::Success();
}

}  // namespace

// An advance on a NEWPART row is noted negative and one on a NEWPAG row positive: 100 on the
// payment and 40 on the item, for the same KEYCONTO, come to +60.
void ReceivedOpenItems::Note(const QString& table, const std::function<QVariant(const QString&)>& value) {
  if (table == QLatin1String("NEWPART") || table == QLatin1String("NEWSCAD")) {
    items_.insert(value(QStringLiteral("IDDOC")).toLongLong());
    if (table == QLatin1String("NEWPART"))
      advances_.append({value(QStringLiteral("KEYCONTO")).toString(), -Amount(value(QStringLiteral("ANTICIPO")))});
  } else if (table == QLatin1String("NEWPAG")) {
    advances_.append({value(QStringLiteral("KEYCONTO")).toString(), Amount(value(QStringLiteral("ANTICIPO")))});
  } else if (table == QLatin1String("NEWPAGRIG")) {
    TPaymentLine l;
    l.IDDOCPART = value(QStringLiteral("IDDOCPART")).toLongLong();
    l.NRRATA = value(QStringLiteral("NRRATA")).toInt();
    l.PAGAMENTI = Amount(value(QStringLiteral("PAGAMENTI")));
    l.STORNI = Amount(value(QStringLiteral("STORNI")));
    l.ABBUONI = Amount(value(QStringLiteral("ABBUONI")));
    l.INSOLUTI = Amount(value(QStringLiteral("INSOLUTI")));
    // A line that names no item has no total to correct.
    if (l.IDDOCPART > 0) lines_.push_back(l);
  }
}

Outcome ReceivedOpenItems::Settle(CompanyContext& company) {
  QList<qint64> items(items_.begin(), items_.end());
  std::sort(items.begin(), items.end());
  if (!items.isEmpty()) {
    QStringList listed;
    for (const qint64 id : items) listed << QString::number(id);
    const QString json = QLatin1Char('[') + listed.join(QLatin1Char(',')) + QLatin1Char(']');
    // What the sender's totals counted is taken off, then every payment
    // line this company holds for them is put on.
    TPaymentLines written, paid;
    if (Outcome r = ReadSettled(company, QStringLiteral("NEWSCAD"), QStringLiteral("IDDOC"), json, &written); !r) return r;
    if (Outcome r = ReadSettled(company, QStringLiteral("NEWPAGRIG"), QStringLiteral("IDDOCPART"), json, &paid); !r)
      return r;
    // If an instalment arrives with 100 paid and this company holds lines of 60 and 30 for it, 100
    // comes off and 90 goes on.
    for (const TPaymentLine& l : written)
      if (Outcome r = NEWPAGRIGBeforeDelete(company, l); !r) return r;
    for (const TPaymentLine& l : paid)
      if (Outcome r = NEWPAGRIGAfterPost(company, l); !r) return r;
  }
  // Lines of the items received were already put on above, read from the table; posting them here
  // too would count them twice. What remains are payments on items that did not come along.
  for (const TPaymentLine& l : lines_)
    if (!items_.contains(l.IDDOCPART))
      if (Outcome r = NEWPAGRIGAfterPost(company, l); !r) return r;
  // The sign is already in the amount, hence the fixed +1.
  for (const auto& [key, amount] : advances_)
    if (Outcome r = AddAccountAdvance(company, key, +1, amount); !r)
      return FailureWithReason(QStringLiteral("ANTICIPI"), r);
  // Reached only on success; it keeps a second call from posting the same rows again.
  Clear();
  return Outcome::Success();
}

void ReceivedOpenItems::Clear() {
  items_.clear();
  lines_.clear();
  advances_.clear();
}

}  // namespace crv
