/*
 * Writes settlement figures from the sheet to the IVA_LIQUIDAZIONE row keyed by year, activity and
 * period code. Both entry points resolve the activity code, open a transaction, make sure the key
 * row exists and then update named columns, so columns left out of the statement keep their stored
 * values. The two column lists decide what a row receives and also which names may be placed in
 * the text of an SQL statement.
 */
#include "vat/engine/settlement_store.h"

#include <QStringList>
#include <QVariantList>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/vat_registers.h"
#include "vat/engine/period_totals_sheet.h"

namespace crv {
namespace {

const QString kWriteError = QStringLiteral("Errore nella scrittura delle liquidazioni IVA");

// The activity row's columns with the sheet names they come from.
const QList<QPair<QString, QString>>& ActivityColumns() {
  // Each pair is table column, then sheet name. They differ for the activity's VAT: ATT_IVACRE is
  // filled from L5C and ATT_IVADEB from L5D.
  static const QList<QPair<QString, QString>> columns = {
      {"P1_CRE", "P1_CRE"},         {"P1_CREPREC", "P1_CREPREC"}, {"P2_CRE", "P2_CRE"},
      {"P2_CREPREC", "P2_CREPREC"}, {"ATT_IVACRE", "L5C"},        {"ATT_IVADEB", "L5D"}};
  return columns;
}

// Each name serves both as table column and as sheet name, so an added entry must be spelled the
// same in both.
const QStringList& CompanyColumns() {
  static const QStringList columns = {
      "ANN_CRERIMB", "LIQ_COMPF24", "LIQ_COMPTRIMF24", "LIQ_DEBPREC", "LIQ_TOTDEB",  "LIQ_TPDEB",
      "ANN_CREDIMP", "LIQ_CREPREC", "LIQ_REVRIMB",     "LIQ_TOTCRE",  "LIQ_TPCRE",   "LIQ_CREDITO",
      "LIQ_CRERIMB", "LIQ_CRESUCC", "LIQ_DEBITO",      "LIQ_CREDIMP", "LIQ_UTICRED", "LIQ_UTIF24",
      "LIQ_DEBSUCC", "LIQ_DEBPER",  "LIQ_INTTRIM",     "LIQ_DAVERS",  "ANN_INTTRIM", "ANN_TOTVERS"};
  return columns;
}

// Matches table columns, not sheet names: ATT_IVACRE is accepted, L5C is not.
bool IsAmountColumn(const QString& column) {
  if (CompanyColumns().contains(column)) return true;
  for (const auto& c : ActivityColumns())
    if (c.first == column) return true;
  return false;
}

// An activity of blanks counts as empty and becomes "*"; other codes lose their outer spaces, so
// the key matches however the code was padded.
QString ActivityOrCompany(const QString& activity) {
  const QString trimmed = activity.trimmed();
  return trimmed.isEmpty() ? kCompanySettlementActivity : trimmed;
}

// Appends the key row when it is missing.
bool EnsureRow(TMAdoConnection& db, const QVariantList& key) {
  bool ok = false;
  const QVariant n =
      db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT=? AND PERIODO=?"),
                     key, &ok);
  // A failed count must not be taken for zero, which would lead to an insert.
  if (!ok) return false;
  if (n.toInt() > 0) return true;
  return db.Execute(QStringLiteral("INSERT INTO IVA_LIQUIDAZIONE (ANNO, CODATT, PERIODO) VALUES (?, ?, ?)"), key);
}

Outcome Failure(TMAdoConnection& db) { return Outcome::FailureOr(db.LastError(), kWriteError); }

}  // namespace

Outcome StoreSettlementRow(CompanyContext& company, const PeriodTotalsSheet& sheet, const QString& year,
                           const QString& activity, int code, DefinitiveMark definitive, bool modUtiF24Ticked) {
  TMAdoConnection& db = company.Connection();
  const QString codatt = ActivityOrCompany(activity);
  const QVariantList key = {year, codatt, code};
  // Code 25 is both annual and quarterly: it gets OKANN and OKTRIM but not OKPER. Code 13 gets
  // OKANN alone, and code 24 gets OKPER and OKTRIM.
  const bool annual = code == 13 || code == 25;

  // The placeholders are positional, so sets and values must grow together and in the same order.
  QStringList sets;
  QVariantList values;
  if (codatt == kCompanySettlementActivity) {
    for (const QString& column : CompanyColumns()) {
      sets << column + "=?";
      values << sheet.Value(column).ToDouble();
    }
    sets << "OK_MODUTIF24=?";
    values << (modUtiF24Ticked ? -1 : 0);
  } else {
    for (const auto& [column, name] : ActivityColumns()) {
      sets << column + "=?";
      values << sheet.Value(name).ToDouble();
    }
  }
  sets << "OKANN=?" << "OKPER=?" << "OKTRIM=?" << "DESPER=?";
  values << QString(annual ? "X" : "") << QString(annual ? "" : "X") << QString(code >= 21 ? "X" : "")
         << VatPeriodName(code);
  // With Keep, OKDEF stays out of the statement and the stored mark survives.
  if (definitive != DefinitiveMark::Keep) {
    sets << "OKDEF=?";
    values << QString(definitive == DefinitiveMark::Set ? "X" : "");
  }

  // Insert and update share one transaction, and Commit is reached after both succeed, so a new
  // row holding nothing but its key is not committed by this function.
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (!EnsureRow(db, key)) return Failure(db);
  // The key values come last because the WHERE placeholders follow those of SET.
  if (!db.Execute("UPDATE IVA_LIQUIDAZIONE SET " + sets.join(", ") + " WHERE ANNO=? AND CODATT=? AND PERIODO=?",
                  values + key))
    return Failure(db);
  return tx.Commit();
}

Outcome StoreSettlementAmount(CompanyContext& company, const QString& year, const QString& activity, int code,
                              const QString& column, Currency amount) {
  // The column name is part of the statement: only known amount columns.
  if (!IsAmountColumn(column)) return Outcome::Failure(kWriteError + ": " + column);
  TMAdoConnection& db = company.Connection();
  const QVariantList key = {year, ActivityOrCompany(activity), code};
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (!EnsureRow(db, key)) return Failure(db);
  if (!db.Execute("UPDATE IVA_LIQUIDAZIONE SET " + column + "=? WHERE ANNO=? AND CODATT=? AND PERIODO=?",
                  QVariantList{amount.ToDouble()} + key))
    return Failure(db);
  return tx.Commit();
}

}  // namespace crv
