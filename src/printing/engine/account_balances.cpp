/*
 * Sums the journal lines of a period into debit, credit and balance per account, and supplies the
 * names and texts a print sets beside them. CollectAccountBalances runs one query grouped by
 * account and, for collective totals, a second grouped by collective account. Both take their FROM
 * and WHERE from Conditions, so the two passes apply the same filter apart from the account kind.
 * Conditions appends each value as it adds the matching question mark, and that order must be
 * kept. ChartNames has to be loaded before its lookups find anything.
 */
#include "printing/engine/account_balances.h"

#include <QStringList>
#include <algorithm>

#include "books/company_context.h"
#include "common/periods.h"
#include "common/formats.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"

namespace crv {
namespace {

// Amounts are summed as whole ten-thousandths (AMOUNT_SUM, exact however
// many and however large), so that a balance is the exact sum of its lines
// and "zero" means zero.
const QString kDebit = QStringLiteral("AMOUNT_SUM(MOVCON.DARE)");
const QString kCredit = QStringLiteral("AMOUNT_SUM(MOVCON.AVERE)");

FailureText FailureOf(TMAdoConnection& db) {
  return ReasonWith(QStringLiteral("Errore di lettura dei movimenti contabili"), db.LastError());
}

// The FROM and WHERE every balance query shares, with its values. The
// journal is read by its date range, each line's account looked up: with
// statistics SQLite would rather seek every account's lines of the period
// in turn, which is three times slower on a year of a real company. The
// unary + keeps the account index out of the join.
QString Conditions(const AccountBalanceFilter& f, bool withKindCondition, QVariantList* params) {
  // GIOCON is joined from the left so that a line without a header still counts. The two dates go
  // first into params because their question marks come first in the text.
  QString sql = QStringLiteral(
      " FROM DESCONTI JOIN MOVCON ON DESCONTI.KEYCONTO = +MOVCON.KEYCONTO"
      " LEFT JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC"
      " WHERE MOVCON.DATREG >= ? AND MOVCON.DATREG <= ?");
  *params << f.from << f.to;
  // COALESCE turns a missing kind into 0, which keeps the account: NULL NOT IN (4, 5) would be
  // NULL and drop it.
  if (withKindCondition)
    sql += f.collectiveTotals ? QStringLiteral(" AND COALESCE(DESCONTI.TIPOCONTO, 0) NOT IN (4, 5)")
                              : QStringLiteral(" AND COALESCE(DESCONTI.TIPOCONTO, 0) NOT IN (1, 2)");
  if (!f.centre.isEmpty()) {
    sql += QStringLiteral(" AND MOVCON.CODCENTRO = ?");
    *params << f.centre;
  }
  if (!f.unit.isEmpty()) {
    sql += QStringLiteral(" AND MOVCON.UNIPRO = ?");
    *params << f.unit;
  }
  // Definitive lines hold 0 or nothing in OKPROVV, provisional ones -1. Any other value of the
  // filter adds no condition.
  if (f.provisional == 1) sql += QStringLiteral(" AND (MOVCON.OKPROVV IS NULL OR MOVCON.OKPROVV = 0)");
  if (f.provisional == 2) sql += QStringLiteral(" AND MOVCON.OKPROVV = -1");
  // Headers with CODWIZAR from 14 to 20 are left out, and so are those whose description starts
  // with one of the two texts. A line without a header has NULL in both columns and stays, thanks
  // to IS NULL and COALESCE.
  if (f.withoutClosing) {
    // A header without a description is no closing entry.
    sql += QStringLiteral(
        " AND (GIOCON.CODWIZAR IS NULL OR GIOCON.CODWIZAR < 14 OR GIOCON.CODWIZAR > 20)"
        " AND COALESCE(GIOCON.DESMOV, '') NOT LIKE ? AND COALESCE(GIOCON.DESMOV, '') NOT LIKE ?");
    *params << QStringLiteral("per UTILE ESERCIZIO%") << QStringLiteral("per PERDITA ESERCIZIO%");
  }
  return sql;
}

// Compares the two sums, not the single lines: an account with 60 and 40 in debit and 100 in
// credit has moved, yet is dropped when nonZeroOnly is set.
QString Having(const AccountBalanceFilter& f) {
  return f.nonZeroOnly ? QStringLiteral(" HAVING %1 <> %2").arg(kDebit, kCredit) : QString();
}

// The sums arrive as ten-thousandths, so 1234500 becomes 123.45. SALDO is debit minus credit:
// positive for a debit balance, negative for a credit one, and the balance sheet picks its side by
// that sign.
void SetAmounts(AccountBalance& b, const QVariant& debit, const QVariant& credit) {
  b.TOTDARE = Currency::FromRaw(debit.toLongLong());
  b.TOTAVERE = Currency::FromRaw(credit.toLongLong());
  b.SALDO = b.TOTDARE - b.TOTAVERE;
}

}  // namespace

// The ok flag tells a failed query from a count of zero; *count is written only on success.
Outcome CountProvisionalEntries(CompanyContext& company, const QDate& from, const QDate& to, int* count) {
  bool ok = false;
  const QVariant n = company.Connection().SelectValue(
      QStringLiteral("SELECT COUNT(*) FROM GIOCON WHERE OKPROVV = -1 AND DATREG >= ? AND DATREG <= ?"), {from, to},
      &ok);
  if (!ok) return Outcome::Failure(FailureOf(company.Connection()));
  *count = n.toInt();
  return Outcome::Success();
}

QString ProvisionalEntriesMessage(int count) {
  if (count <= 0) return {};
  if (count == 1) return QStringLiteral("nel periodo è presente una scrittura provvisoria");
  return QStringLiteral("nel periodo sono presenti %1 scritture provvisorie").arg(count);
}

// The note depends on the filter: with 1 the count is of entries left out, with 2 of the entries
// printed. With 0 nothing is filtered, so there is no note.
QString ProvisionalEntriesNote(int provisional, int count) {
  if (count <= 0) return {};
  if (provisional == 1) return QStringLiteral(" ( esc. nr. %1 mov. provv. )").arg(count);
  if (provisional == 2) return QStringLiteral(" ( solo nr. %1 mov. provv. )").arg(count);
  return {};
}

Outcome CollectAccountBalances(CompanyContext& company, const AccountBalanceFilter& filter,
                               AccountBalances* rows, const RunProgress& progress) {
  // Cleared before the checks, so a refused period returns no rows. A failure in the second pass
  // can leave rows of the first, so the result counts only when the Outcome is a success.
  rows->clear();
  if (const QString refusal = ReversedPeriodRefusal(filter.from, filter.to); !refusal.isEmpty())
    return Outcome::Failure(refusal);
  progress.Phase(QStringLiteral("Lettura movimenti contabili ..."), 0);
  TMAdoConnection& db = company.Connection();
  QVariantList params;
  const QString main = QStringLiteral(
                           "SELECT DESCONTI.KEYCONTO, DESCONTI.DES, DESCONTI.TIPOCONTO, DESCONTI.CONTORIEP, %1, %2")
                           .arg(kDebit, kCredit) +
                       Conditions(filter, true, &params) +
                       QStringLiteral(" GROUP BY DESCONTI.KEYCONTO, DESCONTI.DES, DESCONTI.TIPOCONTO, DESCONTI.CONTORIEP") +
                       Having(filter);
  QList<QVariantList> found;
  if (!db.Select(main, params, &found)) return Outcome::Failure(FailureOf(db));
  // A stop is noticed between queries, not during one.
  if (progress.Stopped()) return RunStoppedFailure();
  for (const QVariantList& r : found) {
    AccountBalance b;
    b.KEYCONTO = r[0].toString();
    b.DES = r[1].toString();
    b.TIPOCONTO = r[2].toInt();
    b.CONTORIEP = r[3].toString();
    SetAmounts(b, r[4], r[5]);
    rows->push_back(b);
  }
  if (filter.collectiveTotals && !rows->empty()) {
    params.clear();
    const QString totals = QStringLiteral("SELECT DESCONTI.CONTORIEP, %1, %2").arg(kDebit, kCredit) +
                           Conditions(filter, false, &params) +
                           QStringLiteral(" GROUP BY DESCONTI.CONTORIEP") + Having(filter);
    if (!db.Select(totals, params, &found)) return Outcome::Failure(FailureOf(db));
    if (progress.Stopped()) return RunStoppedFailure();
    for (const QVariantList& r : found) {
      const QString collective = r[0].toString();
      // Accounts without a collective account fall together in the group with an empty key, which
      // gives no row.
      if (collective.isEmpty()) continue;
      AccountBalance b;
      b.KEYCONTO = collective;
      bool ok = false;
      b.DES = db.SelectValue(QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"), {collective}, &ok)
                  .toString();
      if (!ok) return Outcome::Failure(FailureOf(db));
      // TIPOCONTO stays 0 here, so KEYSORT returns KEYCONTO and the row sorts at the place of the
      // collective account itself.
      SetAmounts(b, r[1], r[2]);
      rows->push_back(b);
    }
  }
  // Readers that print subtotals rely on this order, since it brings the rows of one ledger and
  // account together. Customers of one collective account share a key and follow by description.
  std::stable_sort(rows->begin(), rows->end(), [](const AccountBalance& a, const AccountBalance& b) {
    const QString ka = a.KEYSORT(), kb = b.KEYSORT();
    if (ka != kb) return ka < kb;
    return a.DES < b.DES;
  });
  return Outcome::Success();
}

// From "12-34-56" the three functions take "12", "34" and "56". A key too short for a part gives
// an empty text.
QString LedgerOfKey(const QString& key) { return key.mid(0, 2); }
QString AccountOfKey(const QString& key) { return key.mid(3, 2); }
QString SubAccountOfKey(const QString& key) { return key.mid(6, 2); }

Outcome ChartNames::Load(CompanyContext& company) {
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  ledgers_.clear();
  accounts_.clear();
  if (!db.Select(QStringLiteral("SELECT COD, DES, TIPO FROM MASTRI"), {}, &rows))
    return Outcome::Failure(FailureOf(db));
  for (const QVariantList& r : rows) ledgers_[r[0].toString()] = Ledger{r[1].toString(), r[2].toInt()};
  if (!db.Select(QStringLiteral("SELECT MASTRO, CONTO, DES FROM CONTI"), {}, &rows))
    return Outcome::Failure(FailureOf(db));
  for (const QVariantList& r : rows) accounts_[r[0].toString() + "-" + r[1].toString()] = r[2].toString();
  return Outcome::Success();
}

QString ChartNames::LedgerName(const QString& ledger) const {
  auto it = ledgers_.find(ledger);
  return it == ledgers_.end() ? QString() : it->second.name;
}

// An unknown ledger gives 0, and BuildBalanceSheet places such an account on no side.
int ChartNames::LedgerKind(const QString& ledger) const {
  auto it = ledgers_.find(ledger);
  return it == ledgers_.end() ? 0 : it->second.kind;
}

QString ChartNames::AccountName(const QString& ledger, const QString& account) const {
  auto it = accounts_.find(ledger + "-" + account);
  return it == accounts_.end() ? QString() : it->second;
}

QString ReportAmount(Currency amount, int decimals) {
  return FormatAmountText(amount, decimals, true);
}

}  // namespace crv
