/*
 * Shows an instalment as it stood before the operation in hand and tells, at write time, whether
 * it is still so. ReadSettledInstalment fills a row from the open item (NEWPART) and the
 * instalment (NEWSCAD), adding back what the operation itself settled. InstalmentAsSeen turns that
 * row into the column values expected in the table, and CheckInstalmentAsSeen reads the table
 * again and compares. The check has to run after the operation's saved lines are taken back and
 * before new ones are written, since the expected residual excludes them.
 */
#include "entry/engine/settled_instalments.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

Currency Amount(const Prepared& read, int column) { return Currency::FromDouble(read.Double(column)); }

}  // namespace

// IDDOC, NRRATA, amount and allowance must be set beforehand: the first two choose the records,
// the others are added back below.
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
      // The item's taxable and VAT are those of the whole document, so they are shown only when
      // one instalment stands for all of it; otherwise both stay zero.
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
  // A missing instalment is a state to remember, not a failure: found goes on into
  // InstalmentAsSeen.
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
  // With a stored residual of 690, payments of 300 and allowances of 10, of which this operation
  // made 200 and 10, mine is 210: the row shows a residual of 900 and 100 settled by others.
  const Currency mine = row.amount + row.allowance;
  row.SALDORATA = Amount(read, 6) + mine;
  row.otherSettled = Amount(read, 7) + Amount(read, 8) + Amount(read, 9) - mine;
  row.INSOLUTI = Amount(read, 10);
  return Outcome::Success();
}

QString InstalmentName(const SettledInstalment& seen) {
  // The dialog's rows keep the number as a number: 0 is none.
  const QString number = seen.NRDOC.trimmed() == QLatin1String("0") ? QString() : seen.NRDOC.trimmed();
  // Number 15, series B and instalment 2 give "la rata 2 della fattura 15/B del 10/03/2026".
  // Without a number NRPART takes its place; without either, series and date are dropped as well.
  QString document = number.isEmpty() ? seen.NRPART.trimmed() : number;
  if (!document.isEmpty() && !seen.SERIE.trimmed().isEmpty()) document += QLatin1Char('/') + seen.SERIE.trimmed();
  if (!document.isEmpty() && seen.DATDOC.isValid()) document += QStringLiteral(" del ") + DateToDMYText(seen.DATDOC);
  return QStringLiteral("la rata %1").arg(seen.NRRATA) +
         (document.isEmpty() ? QString() : QStringLiteral(" della fattura ") + document);
}

namespace {

// Position of SALDORATA in the columns of InstalmentAsSeen. A column put before it must move this
// too, or CheckInstalmentAsSeen would adjust the wrong value.
constexpr int kResidualColumn = 4;

}  // namespace

RowAsSeen InstalmentAsSeen(const SettledInstalment& seen) {
  RowAsSeen row;
  row.table = QStringLiteral("NEWSCAD");
  row.keyColumns = QStringList{QStringLiteral("IDDOC"), QStringLiteral("NRRATA")};
  row.keyValues = QVariantList{seen.IDDOC, seen.NRRATA};
  // What a payment or a reversal of it rests on: its account, its due
  // date, whether it is printed or grouped into another, its residual
  // (before this operation: kResidualColumn).
  row.columns = QStringList{QStringLiteral("KEYCONTO"), QStringLiteral("DATSCAD"), QStringLiteral("OKSTP"),
                            QStringLiteral("OKRAG"), QStringLiteral("SALDORATA")};
  row.found = seen.found;
  // Values follow the order of the columns above, with flags turned back to -1 or 0 and an invalid
  // date to a null value.
  if (seen.found)
    row.values = QVariantList{seen.KEYCONTO, seen.DATSCAD.isValid() ? QVariant(seen.DATSCAD) : QVariant(),
                              seen.OKSTP ? -1 : 0, seen.OKRAG ? -1 : 0, seen.SALDORATA.ToDouble()};
  row.name = InstalmentName(seen);
  return row;
}

// Suppose a saved line paid 200 and was returned unpaid for 200, leaving a residual of 1000: the
// row shows 1000 + 200 = 1200. With the line taken back the table still says 1000, and adding its
// 200 of returns gives 1200, so the two agree.
Outcome CheckInstalmentAsSeen(CompanyContext& company, const SettledInstalment& seen, const TPaymentLines& held) {
  const RowAsSeen shown = InstalmentAsSeen(seen);
  // The copy brings along table, key and columns; the read replaces what was found.
  RowAsSeen now = shown;
  if (Outcome r = ReadRowAsSeen(company.Connection(), now); !r) return r;
  if (now.found) {
    // A saved line's returns came off with it; the row never counted them.
    Currency unpaid;
    for (const TPaymentLine& l : held)
      if (l.IDDOCPART == seen.IDDOC && l.NRRATA == seen.NRRATA) unpaid += l.INSOLUTI;
    now.values[kResidualColumn] = (Currency::FromDouble(now.values[kResidualColumn].toDouble()) + unpaid).ToDouble();
  }
  return CompareRowAsSeen(shown, now.found, now.values);
}

bool HoldsInstalment(const SettledInstalments& rows, qint64 iddoc, int nrrata) {
  for (const SettledInstalment& r : rows)
    if (r.IDDOC == iddoc && r.NRRATA == nrrata) return true;
  return false;
}

// "12" gives 12, while "12/A", an empty text or a number too large for an int gives 0.
int DocumentNumberValue(const QString& nrdoc) {
  bool ok = false;
  const int value = nrdoc.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace crv
