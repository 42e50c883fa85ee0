/*
 * Fills, saves and checks the grid of sub-accounts with their fiscal codes and balances.
 * LoadFiscalDetails joins each sub-account to its ledger, account and balances, then adds the item
 * descriptions and last year's balance from memory. WriteFiscalDetailRow stores one edited row,
 * and HasUnclassifiedIncomeAccounts scans a list already loaded. ApplyOpeningCodeFixes changes the
 * same code columns in bulk, so a list loaded before it shows the old codes.
 */
#include "analysis/engine/fiscal_details.h"

#include "analysis/engine/reference_tables.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/audit_stamps.h"
#include "data/nested_transaction.h"
#include "ledger/engine/reclassification_codes.h"

namespace crv {
namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

}  // namespace

Outcome LoadFiscalDetails(TMAdoConnection& company, const BalanceSource& source, const FiscalDetailFilter& filter,
                          const QList<FiscalItem>& items, QList<FiscalDetailRow>* rows) {
  // Cleared before the first read, so a failure leaves an empty list rather than the rows of an
  // earlier load.
  rows->clear();
  // The map points into items and serves this call only. Keys are upper case because the codes on
  // sub-accounts may differ in case; of two items with the same code the later one wins.
  QHash<QString, const FiscalItem*> byCode;
  for (const FiscalItem& i : items) byCode.insert(i.COD.toUpper(), &i);
  QHash<QString, Currency> previous;
  if (Outcome r = ReadSavedBalances(company, QString::number(source.year.toInt() - 1), &previous); !r) return r;
  QString sql = QStringLiteral("SELECT SOTTOC.MASTRO, SOTTOC.CONTO, SOTTOC.COD, SOTTOC.DES, SOTTOC.CODFISC, "
                               "SOTTOC.RICAFISCIND, SOTTOC.PERCIND, SOTTOC.RICADARE, SOTTOC.RICAAVERE, MASTRI.DES, "
                               "MASTRI.TIPO, CONTI.DES, ");
  QVariantList values;
  QString where;
  if (source.saved) {
    // Two literal zeros take the place of the forecast columns, so both modes return sixteen
    // columns and SALDO needs one formula.
    sql += QStringLiteral("B.DAREFISC, B.AVEREFISC, 0, 0 FROM SOTTOC JOIN SALDIFISC B ON B.KEYCONTO = SOTTOC.COD "
                          "AND B.ANNO = ? ");
    values << source.year;
    if (filter.nonZeroBalance) where = QStringLiteral("WHERE (B.DAREFISC - B.AVEREFISC) <> 0 ");
  } else {
    sql += QStringLiteral("B.DAREFISC, B.AVEREFISC, B.DARENOTE, B.AVERENOTE FROM SOTTOC "
                          "LEFT JOIN SALDI B ON B.KEYCONTO = SOTTOC.COD ");
    // A missing SALDI row makes this expression null, so the filter drops that sub-account too;
    // without the filter it stays, at zero.
    if (filter.nonZeroBalance)
      where = QStringLiteral("WHERE (B.DAREFISC - B.AVEREFISC + B.DARENOTE - B.AVERENOTE) <> 0 ");
  }
  sql += QStringLiteral("LEFT JOIN MASTRI ON MASTRI.COD = SOTTOC.MASTRO "
                        "LEFT JOIN CONTI ON CONTI.COD = SOTTOC.MASTRO || '-' || SOTTOC.CONTO ") +
         where + QStringLiteral("ORDER BY SOTTOC.COD");
  QList<QVariantList> read;
  if (!company.Select(sql, values, &read))
    return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di lettura dei sottoconti"));
  QString lastLedger, lastAccount;
  bool first = true;
  for (const QVariantList& r : read) {
    FiscalDetailRow row;
    row.CODFISC = Text(r[4]);
    // Skipped before the ledger and account are compared, so a ledger whose rows are all filtered
    // out leaves no separator or heading behind.
    if (filter.onlyUnclassified && !row.CODFISC.isEmpty()) continue;
    const QString ledger = Text(r[0]), account = Text(r[1]);
    if (!first && ledger != lastLedger) {
      FiscalDetailRow separator;
      separator.separator = true;
      rows->append(separator);
    }
    if (first || ledger != lastLedger) {
      row.MASTRO = ledger;
      row.MASTRO_DES = Text(r[9]);
    }
    // The ledger is compared as well because an account code can recur under another ledger: 10/01
    // followed by 20/01 must show its account again.
    if (first || ledger != lastLedger || account != lastAccount) {
      row.CONTO = account;
      row.CONTO_DES = Text(r[11]);
    }
    row.COD = Text(r[2]);
    row.DES = Text(r[3]);
    row.RICAFISCIND = Text(r[5]);
    row.PERCIND = Amount(r[6]);
    row.RICADARE = Text(r[7]);
    row.RICAAVERE = Text(r[8]);
    const int kind = r[10].toInt();
    row.PE = kind == 1 ? QStringLiteral("P") : kind == 2 ? QStringLiteral("E") : QString();
    if (const FiscalItem* item = byCode.value(row.CODFISC.toUpper())) {
      row.CODFISC_DES = item->DES;
      row.ORDCEE = item->ORDCEE;
      row.DESCEE = item->DESCEE;
    }
    if (const FiscalItem* item = byCode.value(row.RICAFISCIND.toUpper())) row.RICAFISCIND_DES = item->DES;
    // Debit minus credit: 500 - 200 with a forecast of 50 - 0 gives 350. A credit balance is
    // negative here, with no presentation sign applied.
    row.SALDO = Amount(r[12]) - Amount(r[13]) + Amount(r[14]) - Amount(r[15]);
    row.SALDOPREC = previous.value(row.COD.toUpper());
    rows->append(row);
    lastLedger = ledger;
    lastAccount = account;
    first = false;
  }
  return Outcome::Success();
}

Outcome WriteFiscalDetailRow(CompanyContext& company, const FiscalDetailRow& row) {
  if (row.separator || row.COD.isEmpty()) return Outcome::Success();
  TMAdoConnection& db = company.Connection();
  const QString now = SqlDateTime(company.Now());
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (!db.Execute(QStringLiteral("UPDATE SOTTOC SET DES = ?, CODFISC = ?, RICAFISCIND = ?, PERCIND = ?, VAROP = ?, "
                                 "VARDAT = ?, VARWEB = ?, " CRV_CHANGED_ROW_TRANSFER_MARK " "
                                 "WHERE COD = ?"),
                  {row.DES, row.CODFISC, row.RICAFISCIND, row.PERCIND.ToDouble(), company.OperatorCode(), now, now,
                   row.COD}))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di scrittura del sottoconto ") + row.COD);
  return tx.Commit();
}

Outcome ApplyOpeningCodeFixes(TMAdoConnection& company, TMAdoConnection& tables, int accountingKind) {
  QList<QVariantList> items;
  if (!tables.Select(QStringLiteral("SELECT COD, CODFISC, RICAFISCIND, PERCIND FROM RICAPLURI"), {}, &items))
    return ReferenceTableFailure(QStringLiteral("RICAPLURI"));
  NestedTransaction tx(company);
  if (!tx.Began()) return tx.BeginFailure();
  auto failed = [&company] { return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di scrittura dei sottoconti")); };
  // This has to run before the item loop: with RICAPLURI emptied, the loop finds no sub-account
  // for an item code, so a professional company does not get the item's fiscal codes back.
  if (ProfessionalAccounting(accountingKind)) {
    if (!company.Execute(QStringLiteral("UPDATE SOTTOC SET CODFISC = '' WHERE UPPER(CODFISC) LIKE 'K%'")) ||
        !company.Execute(QStringLiteral("UPDATE SOTTOC SET RICAFISCIND = '', PERCIND = 0 WHERE UPPER(RICAFISCIND) LIKE 'K%'")) ||
        !company.Execute(QStringLiteral("UPDATE SOTTOC SET RICAPLURI = '', RICACOMODO = '', RICACAPITALE = '' WHERE "
                                        "IFNULL(RICAPLURI, '') <> '' OR IFNULL(RICACOMODO, '') <> '' OR "
                                        "IFNULL(RICACAPITALE, '') <> ''")))
      return failed();
  }
  // The conditions after the match leave rows that are already equal untouched, with null read as
  // empty or 0 and PERCIND compared at four decimals, so 33.33333 and 33.33334 count as equal.
  for (const QVariantList& i : items) {
    // A multi-year item fixes the fiscal codes of its sub-accounts.
    if (!company.Execute(QStringLiteral("UPDATE SOTTOC SET CODFISC = ?, RICAFISCIND = ?, PERCIND = ? WHERE "
                                        "UPPER(TRIM(RICAPLURI)) = UPPER(?) AND (IFNULL(CODFISC, '') <> ? OR "
                                        "IFNULL(RICAFISCIND, '') <> ? OR ROUND(IFNULL(PERCIND, 0), 4) <> ROUND(?, 4))"),
                         {Text(i[1]), Text(i[2]), i[3].toDouble(), Text(i[0]), Text(i[1]), Text(i[2]), i[3].toDouble()}))
      return failed();
  }
  return tx.Commit();
}

bool HasUnclassifiedIncomeAccounts(const QList<FiscalDetailRow>& rows) {
  // Separators fall out because their PE is empty. The list is judged as loaded, so an account
  // removed by a filter is not seen.
  for (const FiscalDetailRow& r : rows)
    if (r.PE == "E" && !r.SALDO.IsZero() && r.CODFISC.isEmpty() && r.RICAFISCIND.isEmpty()) return true;
  return false;
}

}  // namespace crv
