/*
 * Builds the yearly customer and supplier VAT lists and stores them. LoadAnnualLists runs LoadPass
 * once per entry of kPasses; each pass turns grouped register totals into one row per customer or
 * supplier code and marks the rows whose VAT number or tax code fails the check. SaveAnnualLists
 * relies on the error flags set by that load, then deletes the year's stored rows and lets
 * WriteList insert the new ones, merged by VAT number, inside one transaction.
 * ExcludeCustomersWithoutVatNumber updates CLIENTI directly, so lists loaded before it must be
 * read again to reflect the change.
 */
#include "vat/engine/annual_lists.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <algorithm>

#include "common/tax_codes.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {

namespace {

const QString kListsReadError = QStringLiteral("Errore nella lettura dei documenti degli allegati");

// Indexed by AnnualListAmount, so the order must follow the enum. The second six repeat the first
// six with _V, which lets LoadPass reach a variation column by adding kTotImpV (6).
const char* const kAmountNames[kAnnualListAmounts] = {
    "TOTIMP",   "TOTIVA",   "TOTIVACOMP",   "TOTNOIMP",   "TOTESE",   "TOTNOIVA",
    "TOTIMP_V", "TOTIVA_V", "TOTIVACOMP_V", "TOTNOIMP_V", "TOTESE_V", "TOTNOIVA_V"};

struct Pass {
  bool customers;
  bool excluded;
  const char* reading;   // the progress texts of its two phases
  const char* working;
};

// LoadAnnualLists pairs these entries by index with its target lists and error flags; reordering
// them here alone would put suppliers in the customer list.
const Pass kPasses[] = {
    {true, false, "Analisi documenti clienti", "Elabora allegati clienti"},
    {false, false, "Analisi documenti fornitori", "Elabora allegati fornitori"},
    {true, true, "Analisi documenti clienti esclusi", "Elabora clienti esclusi"},
    {false, true, "Analisi documenti fornitori esclusi", "Elabora fornitori esclusi"},
};

// LoadPass reads the result by position, from 0 (the code) to 10 (the signed VAT total), so a
// column added or moved here must be changed there too. The two placeholders are the first and
// last document date, both inclusive. Grouping by VAT kind, register kind and OKVARPREC means one
// code can come back in several rows.
QString ListQuery(const Pass& p) {
  const QString reg = p.customers ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO");
  const QString code = p.customers ? QStringLiteral("MOVIVA.CODCLI") : QStringLiteral("MOVIVA.CODFOR");
  // A null NOALL counts as not excluded. The two conditions are complementary, so a customer or
  // supplier falls either in the normal pass or in the excluded one.
  const QString registerCondition =
      p.excluded ? reg + ".NOALL = -1" : QStringLiteral("COALESCE(%1.NOALL, 0) <> -1").arg(reg);
  return QStringLiteral(
             "SELECT %1 AS COD, %2.DES, %2.CODFISC, %2.PIVA, %2.PFISICA, CODIVA.TIVA, CODIVA.NOIVAESP, "
             "RIGIVA.TIPOREG, MOVIVA.OKVARPREC, AMOUNT_SUM(RIGIVA.IMP * RIGIVA.SEGNOOPE), "
             "AMOUNT_SUM(RIGIVA.IVA * RIGIVA.SEGNOOPE) "
             "FROM RIGIVA INNER JOIN MOVIVA ON RIGIVA.IDDOC = MOVIVA.IDDOC INNER JOIN %2 ON %1 = %2.COD "
             "INNER JOIN CAUIVA ON MOVIVA.CODCAU = CAUIVA.COD INNER JOIN CODIVA ON RIGIVA.CODIVA = CODIVA.COD "
             "WHERE COALESCE(RIGIVA.TIPOAUTOFT, 0) = 0 AND MOVIVA.DATDOC >= ? AND MOVIVA.DATDOC <= ? AND %3 "
             "AND COALESCE(CAUIVA.NOALL, 0) <> -1 AND COALESCE(CODIVA.NOALL, 0) <> -1 AND CAUIVA.TIPOOPE = 1 "
             "AND MOVIVA.IVASOSP IN (0, 1, 2) "
             "GROUP BY %1, %2.DES, %2.CODFISC, %2.PIVA, %2.PFISICA, CODIVA.TIVA, CODIVA.NOIVAESP, "
             "RIGIVA.TIPOREG, MOVIVA.OKVARPREC")
      .arg(code, reg, registerCondition);
}


Outcome LoadPass(TMAdoConnection& db, const QString& year, const Pass& p, QVector<AnnualListRow>* list,
                 bool* errors, const RunProgress& progress) {
  const QDate from(year.toInt(), 1, 1), to(year.toInt(), 12, 31);
  QList<QVariantList> rows;
  progress.Phase(QString::fromLatin1(p.reading), 0);
  if (!db.Select(ListQuery(p), {from.toString(Qt::ISODate), to.toString(Qt::ISODate)}, &rows))
    return Outcome::FailureOr(db.LastError(), kListsReadError);
  // The stop request is looked at again once the query returns, before the working phase begins.
  if (progress.Stopped()) return RunStoppedFailure();
  progress.Phase(QString::fromLatin1(p.working), int(rows.size()));
  QHash<QString, int> byCode;
  for (const QVariantList& r : rows) {
    progress.Step();
    if (progress.Stopped()) return RunStoppedFailure();
    const QString reg = r.value(7).toString().trimmed();
    if (p.customers ? !(reg == "2" || reg == "3" || reg == "4") : reg != "1") continue;
    const QString cod = r.value(0).toString().trimmed();
    const QString codfisc = r.value(2).toString().trimmed(), piva = r.value(3).toString().trimmed();
    // The fault belongs to the customer or supplier, not to the amounts, but it has an effect only
    // if the row gets past the zero test below.
    bool faulty = piva.isEmpty() || !CheckVatNumber(piva);
    // The comparison is textual; it follows the numeric order because the years have four digits.
    if (year >= QLatin1String("2008")) faulty = faulty || codfisc.isEmpty() || !CheckTaxCode(codfisc);

    std::array<Currency, kAnnualListAmounts> add{};
    const Currency imp = Currency::FromRaw(r.value(9).toLongLong()), iva = Currency::FromRaw(r.value(10).toLongLong());
    // Variations of earlier years go to the second half of the amounts. For example an exempt row
    // (kind 3) marked X lands at 6 + kTotEse (4) = 10, which is kTotEseV.
    const int off = r.value(8).toString().trimmed() == QLatin1String("X") ? kTotImpV : 0;
    // Each query row fills one treatment only. Kind 1 carries its VAT along unless NOIVAESP is -1,
    // when just the taxable amount is kept as no-VAT; kinds not listed leave the amounts at zero
    // and are dropped by the next test.
    switch (r.value(5).toInt()) {
      case 1:
        if (r.value(6).toInt() == -1) {
          add[off + kTotNoIva] = imp;
        } else {
          add[off + kTotImp] = imp;
          add[off + kTotIva] = iva;
        }
        break;
      case 2:
      case 5:
      case 6:
      case 7:
      case 8:
        add[off + kTotNoImp] = imp;
        break;
      case 3:
        add[off + kTotEse] = imp;
        break;
      default:
        break;
    }
    // A row without amounts neither creates a list entry nor raises the error flag. The test is
    // per query row, so a code whose rows of +100 and -100 cancel out still stays in the list with
    // a zero total.
    if (std::all_of(add.begin(), add.end(), [](Currency c) { return c == Currency(); })) continue;

    // The hash holds positions in the list, not pointers, because append may move the rows in
    // memory.
    auto it = byCode.constFind(cod);
    if (it == byCode.cend()) {
      AnnualListRow row;
      row.COD = cod;
      row.DES = r.value(1).toString().trimmed();
      row.PIVA = piva;
      row.CODFISC = codfisc;
      row.PF = r.value(4).toInt() == -1 ? QStringLiteral("X") : QString();
      row.TIPORIGA = faulty ? QStringLiteral("E") : QString();
      it = byCode.insert(cod, int(list->size()));
      list->append(row);
    }
    AnnualListRow& row = (*list)[*it];
    for (int a = 0; a < kAnnualListAmounts; ++a) row.amounts[a] += add[a];
    // Excluded rows keep their "E" mark for display but must not block saving, since they are not
    // written.
    if (faulty && !p.excluded) *errors = true;
  }
  // The query has no ORDER BY. The order is textual ("10" before "9") and also decides which row
  // WriteList sees last for a shared VAT number.
  std::sort(list->begin(), list->end(), [](const AnnualListRow& a, const AnnualListRow& b) { return a.COD < b.COD; });
  return Outcome::Success();
}

// One table's rows grouped by VAT number: the last row of a number gives
// code, name and tax code, the amounts are summed.
Outcome WriteList(TMAdoConnection& db, const QString& table, const QString& year, const QVector<AnnualListRow>& list,
                  bool supplier, bool* grouped, const RunProgress& progress) {
  QVector<AnnualListRow> merged;
  QHash<QString, int> byVatNumber;
  for (const AnnualListRow& row : list) {
    auto it = byVatNumber.constFind(row.PIVA);
    if (it == byVatNumber.cend()) {
      byVatNumber.insert(row.PIVA, int(merged.size()));
      merged.append(row);
      continue;
    }
    *grouped = true;
    AnnualListRow& kept = merged[*it];
    // The sums so far are set aside because the next assignment replaces the whole row. With codes
    // C1 (100) and C2 (50) on one VAT number, the result is a single row with code C2 and 150, in
    // the place C1 had.
    const auto sum = kept.amounts;
    kept = row;
    for (int a = 0; a < kAnnualListAmounts; ++a) kept.amounts[a] += sum[a];
  }
  // The order must match the values bound below; DITTA receives DES. The same supplier test guards
  // both loops, giving 18 columns for ALLFOR and 16 for ALLCLI.
  QStringList columns = {"ANNO", "COD", "PIVA", "CODFISC", "PF", "DITTA"};
  for (int a = 0; a < kAnnualListAmounts; ++a)
    if (supplier || (a != kTotIvaComp && a != kTotIvaCompV)) columns << AnnualListAmountName(a);
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(", "), QStringList(columns.size(), QStringLiteral("?")).join(", "));
  progress.Phase(supplier ? QStringLiteral("Salva dati allegati fornitori") : QStringLiteral("Salva dati allegati clienti"),
                 int(merged.size()));
  for (const AnnualListRow& row : merged) {
    progress.Step();
    // Stopping is reported as a failure so that the caller rolls back the deletion and the rows
    // already inserted.
    if (progress.Stopped()) return RunStoppedFailure();
    QVariantList values = {year, row.COD, row.PIVA, row.CODFISC, row.PF, row.DES};
    for (int a = 0; a < kAnnualListAmounts; ++a)
      if (supplier || (a != kTotIvaComp && a != kTotIvaCompV)) values << row.amounts[a].ToDouble();
    if (!db.Execute(sql, values)) return Outcome::FailureOr(db.LastError(), kListsSaveError);
  }
  return Outcome::Success();
}

}  // namespace

// The amount must lie between 0 and kAnnualListAmounts - 1; the index is not checked.
QString AnnualListAmountName(int amount) { return QString::fromLatin1(kAmountNames[amount]); }

Outcome LoadAnnualLists(TMAdoConnection& db, const QString& fiscalYear, AnnualLists* lists,
                        const RunProgress& progress) {
  *lists = AnnualLists();
  bool ignored = false;
  QVector<AnnualListRow>* targets[] = {&lists->customers, &lists->suppliers, &lists->excludedCustomers,
                                       &lists->excludedSuppliers};
  // The excluded passes share a throwaway flag, as their faults do not count against the lists.
  bool* errors[] = {&lists->CustomerErrors, &lists->SupplierErrors, &ignored, &ignored};
  for (int i = 0; i < 4; ++i)
    if (Outcome r = LoadPass(db, fiscalYear, kPasses[i], targets[i], errors[i], progress); !r) {
      *lists = AnnualLists();  // a list read in part is no list
      return r;
    }
  return Outcome::Success();
}

Outcome SaveAnnualLists(TMAdoConnection& db, const QString& fiscalYear, const AnnualLists& lists, bool* grouped,
                        const RunProgress& progress) {
  *grouped = false;
  // Both refusals come before the transaction opens, so the stored rows of the year remain as they
  // were. The customer error is reported first when both lists have one.
  if (lists.CustomerErrors) return Outcome::Failure(kCustomerListErrors);
  if (lists.SupplierErrors) return Outcome::Failure(kSupplierListErrors);
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  Outcome r = Outcome::Success();
  progress.Phase(QStringLiteral("Rimuovi precedente salvataggio"), 2);
  // After a failed deletion the second one is skipped, but the progress still advances its two
  // steps. Empty lists pass through here as well and simply clear the year.
  for (const char* table : {"ALLCLI", "ALLFOR"}) {
    if (r && !db.Execute(QStringLiteral("DELETE FROM %1 WHERE ANNO = ?").arg(QLatin1String(table)), {fiscalYear}))
      r = Outcome::FailureOr(db.LastError(), kListsSaveError);
    progress.Step();
  }
  if (r) r = WriteList(db, QStringLiteral("ALLCLI"), fiscalYear, lists.customers, false, grouped, progress);
  if (r) r = WriteList(db, QStringLiteral("ALLFOR"), fiscalYear, lists.suppliers, true, grouped, progress);
  if (!r) {
    // The grouped flag is reset too, because the merged rows it speaks of were not stored.
    tx.Rollback();
    *grouped = false;
    return r;
  }
  return tx.Commit();
}

Outcome ExcludeCustomersWithoutVatNumber(TMAdoConnection& db, int* changed) {
  *changed = 0;
  // Shared by the count and the update, so that both address the same customers: VAT number null
  // or blank, NOALL null or 0.
  const QString where = QStringLiteral("TRIM(COALESCE(PIVA, '')) = '' AND COALESCE(NOALL, 0) = 0");
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  bool ok = false;
  const int count = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM CLIENTI WHERE ") + where, {}, &ok).toInt();
  if (!ok || !db.Execute(QStringLiteral("UPDATE CLIENTI SET NOALL = -1 WHERE ") + where)) {
    // The reason is read before the rollback, which uses the same connection.
    const FailureText reason = db.LastError();
    tx.Rollback();
    return Outcome::FailureOr(reason, kListsSaveError);
  }
  Outcome r = tx.Commit();
  // The count is handed out only after a successful commit; on failure the caller sees 0.
  if (r) *changed = count;
  return r;
}

}  // namespace crv
