/*
 * Turns an invoice's payment plan into automatic journal entries and reads it back from them. The
 * header is split into dated instalments, and SavePaymentTable posts one two-line entry for each,
 * all carrying the same id. Loading and deleting find the entries by that id alone, so it has to
 * be assigned to the invoice's MOVIVA row and used for nothing else. SavePaymentTable itself
 * removes nothing, so replacing a table takes DeletePaymentTable first. The writes run in nested
 * transactions that are committed only once their steps have succeeded.
 */
#include "entry/engine/payment_table.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/nested_transaction.h"
#include "entry/engine/agreeing_auto_entry.h"
#include "ledger/engine/auto_postings.h"
#include "data/prepared_statements.h"
#include "data/failure_reason.h"

namespace crv {

const char* const kPaymentTableReadFailed = "Errore durante lettura dati tabella pagamenti";
const char* const kPaymentTableWriteFailed = "Errore durante memorizzazione dettagli tabella pagamenti";
const char* const kPaymentTableDeleteFailed = "Errore durante cancellazione righi tabella pagamenti";
const char* const kPaymentTableOverTotal = "Valore complessivo dei pagamenti > del totale fattura";

// Callers compare the result with "F" only: a customer, an empty key or any other letter takes the
// collection branch.
QString PaymentTableKind(const QString& accountKey) { return accountKey.trimmed().left(1).toUpper(); }

QString DefaultPaymentDescription(const PaymentTableHeader& h) {
  const QString document = h.KEYCONTO_DES + " nr." + h.NRDOC + h.SERIE + " del " + DateToDMYText(h.DATDOC);
  const QString text = PaymentTableKind(h.KEYCONTO) == "F"
                           ? "Pag.Ft " + document + " prot. " + h.NRPROT + " sez. " + h.NRSEZ
                           : "Inc.Ft " + document + " sez. " + h.NRSEZ;
  return text.left(75);
}

// BuildInstalments relies on this: it divides by NRRATE, and with NRGG 0 several instalments would
// all fall on the document's date.
void NormaliseInstalmentCount(PaymentTableHeader& header) {
  if (header.NRRATE <= 0) header.NRRATE = 1;
  if (header.NRRATE > 1 && header.NRGG == 0) header.NRGG = 30;
}

QList<PaymentInstalment> BuildInstalments(PaymentTableHeader& header) {
  NormaliseInstalmentCount(header);
  const int count = header.NRRATE;
  // 100.00 in 3 gives 33.33 each and a last one of 33.33 + (100.00 - 99.99) = 33.34; 200.00 in 3
  // gives 66.67 and a last one of 66.66. The sum therefore equals TOTFATT.
  const Currency each = RoundHalfUp(2, header.TOTFATT / count);
  const Currency last = each + (header.TOTFATT - each * count);
  QString note = "doc. " + header.NRDOC + header.SERIE + "/" + YearStr(header.DATDOC);
  QList<PaymentInstalment> rows;
  for (int n = 1; n <= count; ++n) {
    PaymentInstalment row;
    if (header.DATDOC.isValid()) {
      // Days count from DATDOC, not from the previous row, so the move to the month's end does not
      // accumulate. With NRGG 30, 15 January gives 14 February, moved to the 28th, then 16 March,
      // moved to the 31st (in a common year). Without a valid DATDOC the dates stay null.
      row.DATREG = header.DATDOC.addDays(qint64(n) * header.NRGG);
      if (header.NRGG == 30) row.DATREG = LastDayOfMonth(row.DATREG);
    }
    row.NOTE = (count > 1 ? note + " - " + QString::number(n) : note).left(20);
    row.IMPORTO = n == count ? last : each;
    rows.append(row);
  }
  return rows;
}

Currency InstalmentsTotal(const CompanyContext& company, const QList<PaymentInstalment>& rows) {
  Currency total;
  for (const PaymentInstalment& r : rows) total += r.IMPORTO;
  return RoundAmount(company.Decimals().amount, total, company.Decimals().accountsInEuro);
}

Outcome SavePaymentTable(CompanyContext& company, qint64 idtabpag, const PaymentTableHeader& header,
                         const QList<PaymentInstalment>& rows, const QString& centre, const QString& unit) {
  // Comes before the id check, so an invoice without a counterpart succeeds even with id 0.
  if (header.KEYCONTO.trimmed().isEmpty()) return Outcome::Success();
  const Outcome failed = Outcome::Failure(QString::fromUtf8(kPaymentTableWriteFailed));
  if (idtabpag <= 0) return failed;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  const bool payment = PaymentTableKind(header.KEYCONTO) == "F";
  const QString meansSide = payment ? QStringLiteral("A") : QStringLiteral("D");
  const QString counterpartSide = payment ? QStringLiteral("D") : QStringLiteral("A");
  for (const PaymentInstalment& r : rows) {
    AutoEntry entry = BeginAutoEntry(header.DESMOV, centre, idtabpag, r.DATREG, kPaymentTableWizard, unit);
    AddAutoEntryLine(company, entry, header.CONTOPAG, meansSide, r.NOTE, r.IMPORTO, unit);
    AddAutoEntryLine(company, entry, header.KEYCONTO, counterpartSide, r.NOTE, r.IMPORTO, unit);
    qint64 posted = 0;
    // An entry counts as written only with a positive id. Returning here skips the commit, which
    // is what takes back the instalments already posted.
    if (Outcome r = PostAgreeingAutoEntry(company, entry, &posted); !r || posted <= 0)
      return FailureWithReason(failed.Message(), r);
  }
  return tx.Commit();
}

Outcome LoadPaymentTable(CompanyContext& company, qint64 idtabpag, QList<PaymentInstalment>* rows,
                         QString* description) {
  rows->clear();
  description->clear();
  if (idtabpag <= 0) return Outcome::Failure(QString::fromUtf8(kPaymentTableReadFailed));
  // Ordering by date, then entry, then line gives the instalments in due order whatever order they
  // were posted in.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT GIOCON.DESMOV, MOVCON.DATREG, MOVCON.KEYCONTO, MOVCON.DARE, MOVCON.AVERE, "
                               "MOVCON.NOTE FROM GIOCON INNER JOIN MOVCON ON GIOCON.IDDOC = MOVCON.IDDOC "
                               "WHERE GIOCON.IDWIZAR = ? ORDER BY MOVCON.DATREG, MOVCON.IDDOC, MOVCON.IDRIG"));
  if (!read.Query({idtabpag})) return Outcome::Failure(read.Error());
  bool first = true;
  for (bool more = read.Row(); more; more = read.Next()) {
    if (first) *description = read.Text(0).trimmed();
    first = false;
    const QString account = read.Text(2).trimmed().toUpper();
    // Each entry has a money line and a counterpart line of the same amount; keeping both would
    // list every instalment twice.
    if (account.startsWith('F') || account.startsWith('C')) continue;
    PaymentInstalment r;
    r.DATREG = DateFromSql(read.Value(1));
    r.NOTE = read.Text(5).trimmed();
    // One of the two columns carries the amount: a collection of 50 reads 50 - 0, a payment 0 -
    // 50, and Abs makes both 50.
    r.IMPORTO = (Currency::FromDouble(read.Double(3)) - Currency::FromDouble(read.Double(4))).Abs();
    rows->append(r);
  }
  // The loop ends in the same way on the last row and on a failed read; only the error text tells
  // them apart.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome DocumentPaymentTableId(CompanyContext& company, qint64 iddoc, qint64* id) {
  *id = 0;
  Prepared read(company.Connection(), QStringLiteral("SELECT IDTABPAG FROM MOVIVA WHERE IDDOC = ?"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (read.Row()) *id = read.Int(0);
  return Outcome::Success();
}

Outcome AssignPaymentTableId(CompanyContext& company, qint64 iddoc, qint64* id) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (*id <= 0) {
    // Looks in both tables because an invoice may hold an id with no entries yet, and other guided
    // operations also use IDWIZAR. With 41 in GIOCON and 44 in MOVIVA the new id is 45; with both
    // empty it is 1.
    Prepared next(company.Connection(),
                  QStringLiteral("SELECT max(ifnull((SELECT max(IDWIZAR) FROM GIOCON), 0), "
                                 "ifnull((SELECT max(IDTABPAG) FROM MOVIVA), 0)) + 1"));
    if (!next.Query({}) || !next.Row()) return Outcome::Failure(next.Error());
    *id = next.Int(0);
  }
  Prepared keep(company.Connection(), QStringLiteral("UPDATE MOVIVA SET IDTABPAG = ? WHERE IDDOC = ?"));
  if (!keep.Execute({*id, iddoc})) return Outcome::Failure(keep.Error());
  return tx.Commit();
}

Outcome DeletePaymentTable(CompanyContext& company, qint64 idtabpag) {
  if (idtabpag <= 0) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Only the id is passed, not the wizard kind, so an id shared with another guided operation
  // would draw that one in too.
  if (Outcome r = ReverseWizardOperation(company, idtabpag); !r)
    return FailureWithReason(QString::fromUtf8(kPaymentTableDeleteFailed), r);
  return tx.Commit();
}

}  // namespace crv
