#include "entry/engine/settled_instalments.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

Currency Amount(const Prepared& read, int column) { return Currency::FromDouble(read.Double(column)); }

}  // namespace

Outcome ReadSettledInstalment(CompanyContext& company, SettledInstalment& row) {
  {
    Prepared item(company.Connection(),
                  QStringLiteral("SELECT NRPART, DATDOC, NRDOC, SERIE, NRRATE, TOTIMP, TOTIVA FROM NEWPART "
                                 "WHERE IDDOC = ?"));
    if (!item.Query({row.IDDOC})) return Outcome::Failure(item.Error());
    row.NRPART.clear();
    row.NRDOC.clear();
    row.SERIE.clear();
    row.DATDOC = QDate();
    row.TOTIMP = row.TOTIVA = Currency();
    if (item.Row()) {
      row.NRPART = item.Text(0);
      row.DATDOC = DateFromSql(item.Value(1));
      row.NRDOC = item.Text(2);
      row.SERIE = item.Text(3);
      if (item.Int(4) <= 1) {
        row.TOTIMP = Amount(item, 5);
        row.TOTIVA = Amount(item, 6);
      }
    }
  }
  Prepared read(company.Connection(),
                QStringLiteral("SELECT KEYCONTO, DATSCAD, TIPORATA, CLASSE, OKSTP, OKRAG, SALDORATA, PAGAMENTI, "
                               "STORNI, ABBUONI, INSOLUTI FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?"));
  if (!read.Query({row.IDDOC, row.NRRATA})) return Outcome::Failure(read.Error());
  row.found = read.Row();
  if (!row.found) {
    row.DATSCAD = QDate();
    row.TIPORATA = row.CLASSE = 0;
    row.OKSTP = row.OKRAG = false;
    row.SALDORATA = row.otherSettled = row.INSOLUTI = Currency();
    return Outcome::Success();
  }
  row.KEYCONTO = read.Text(0);
  row.DATSCAD = DateFromSql(read.Value(1));
  row.TIPORATA = int(read.Int(2));
  row.CLASSE = int(read.Int(3));
  row.OKSTP = read.Int(4) == -1;
  row.OKRAG = read.Int(5) == -1;
  const Currency mine = row.amount + row.allowance;
  row.SALDORATA = Amount(read, 6) + mine;
  row.otherSettled = Amount(read, 7) + Amount(read, 8) + Amount(read, 9) - mine;
  row.INSOLUTI = Amount(read, 10);
  return Outcome::Success();
}

Outcome CheckInstalmentAsSeen(CompanyContext& company, const SettledInstalment& seen, const TPaymentLines& held) {
  bool carried = false;
  Currency unpaid;  // a saved line's returns came off with it; the row never counted them
  for (const TPaymentLine& l : held)
    if (l.IDDOCPART == seen.IDDOC && l.NRRATA == seen.NRRATA) {
      carried = true;
      unpaid += l.INSOLUTI;
    }
  Prepared read(company.Connection(),
                QStringLiteral("SELECT KEYCONTO, SALDORATA FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?"));
  if (!read.Query({seen.IDDOC, seen.NRRATA})) return Outcome::Failure(read.Error());
  const bool found = read.Row();
  if (!found && carried) return Outcome::Success();
  const bool sameAccount =
      !found || seen.KEYCONTO.trimmed().isEmpty() || read.Text(0).trimmed() == seen.KEYCONTO.trimmed();
  if (found && sameAccount && Amount(read, 1) + unpaid == seen.SALDORATA) return Outcome::Success();
  return Outcome::Failure(InstalmentName(seen) + QStringLiteral(" è stata %1 da un altro posto di lavoro: ricaricare")
                                                    .arg(found ? QStringLiteral("modificata") : QStringLiteral("eliminata")));
}

QString InstalmentName(const SettledInstalment& row) {
  // The dialog's rows keep the number as a number: 0 is none.
  const QString number = row.NRDOC.trimmed() == QLatin1String("0") ? QString() : row.NRDOC.trimmed();
  QString document = number.isEmpty() ? row.NRPART.trimmed() : number;
  if (!document.isEmpty() && !row.SERIE.trimmed().isEmpty()) document += QLatin1Char('/') + row.SERIE.trimmed();
  if (!document.isEmpty() && row.DATDOC.isValid()) document += QStringLiteral(" del ") + DateToDMYText(row.DATDOC);
  return QStringLiteral("La rata %1").arg(row.NRRATA) +
         (document.isEmpty() ? QString() : QStringLiteral(" della fattura ") + document);
}

bool HoldsInstalment(const SettledInstalments& rows, qint64 iddoc, int nrrata) {
  for (const SettledInstalment& r : rows)
    if (r.IDDOC == iddoc && r.NRRATA == nrrata) return true;
  return false;
}

int DocumentNumberValue(const QString& nrdoc) {
  bool ok = false;
  const int value = nrdoc.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace crv
