/*
 * Loads and saves the yearly row of VAT credit and plafond. The load asks for its columns in a
 * fixed order and reads them back by position, then takes the monthly uses from the registers
 * unless the year is definitive, and works out the totals anew. The save writes the figures as
 * they are given, totals included, so a caller that changed an amount must run UpdateTotals first.
 * A changed credit also marks the settlements that depend on it, inside the same transaction.
 */
#include "vat/engine/vat_year_parameters.h"

#include <QStringList>
#include <QVariantList>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/period_marks.h"

namespace crv {
namespace {

const QString kReadError = QStringLiteral("Errore nella lettura dei parametri iva");
const QString kSaveError =
    QStringLiteral("Errore durante il salvataggio dei dati\rLe modifiche effettuate non sono state salvate");

// Builds a column name with a two-digit month: "UTI", 3 and "_IMP" give UTI03_IMP.
QString Month(const char* prefix, int m, const char* suffix = "") {
  return QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(m, 2, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
}

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

// Uses of the plafond per month: purchases at type-8 codes of the registers.
bool SumUses(TMAdoConnection& db, const QString& year, const QString& registers, std::array<Currency, 12>* uses) {
  QList<QVariantList> rows;
  // The registers are put into the SQL text as a quoted list, so they must be constants of the
  // code; only the year is bound.
  if (!db.Select("SELECT RIGIVA.MESE, AMOUNT_SUM(RIGIVA.IMPDET) FROM RIGIVA LEFT JOIN CODIVA ON RIGIVA.CODIVA = "
                 "CODIVA.COD WHERE RIGIVA.ANNO=? AND CODIVA.TIVA=8 AND RIGIVA.TIPOREG IN (" +
                     registers + ") GROUP BY RIGIVA.MESE",
                 {year}, &rows))
    return false;
  for (const QVariantList& row : rows) {
    bool ok = false;
    const int m = row.value(0).toString().toInt(&ok);
    // The sum comes back as the raw integer of a Currency, so it must not go through Amount.
    // Months without purchases have no row and keep the value already in the array.
    if (ok && m >= 1 && m <= 12) (*uses)[m - 1] = Currency::FromRaw(row.value(1).toLongLong());
  }
  return true;
}

}  // namespace

// With 1000 at the start, 500 of increments and uses of 300 and 100, PLATOT is 1500, PLAUTI 400
// and PLARES 1100. The remainder goes negative when the uses exceed the plafond.
void VatYearParameters::UpdateTotals() {
  PLATOT = PLAINI;
  PLAUTI = Currency();
  for (int m = 0; m < 12; ++m) {
    PLATOT += PLA[m];
    PLAUTI += UTI[m] + UTI_IMP[m];
  }
  PLARES = PLATOT - PLAUTI;
}

Outcome LoadVatYearParameters(CompanyContext& company, const QString& year, VatYearParameters* out, bool* loaded) {
  *out = VatYearParameters();
  *loaded = false;
  // Comparing as text works because the length is checked first. The outcome is a success here, so
  // callers must look at loaded as well.
  if (year.size() != 4 || year < QLatin1String("2001")) return Outcome::Success();
  TMAdoConnection& db = company.Connection();
  QStringList columns = {"CREDIVA", "PLAINI", "OKDEF"};
  // Three columns for each month after the first three: month index m is read at 3+3m, 4+3m and
  // 5+3m, so March (m = 2) is at 9, 10 and 11.
  for (int m = 1; m <= 12; ++m) columns << Month("PLA", m) << Month("UTI", m) << Month("UTI", m, "_IMP");
  QList<QVariantList> rows;
  if (!db.Select("SELECT " + columns.join(", ") + " FROM IVA_PARAMETRI WHERE ANNO=?", {year}, &rows))
    return Outcome::FailureOr(db.LastError(), kReadError);
  if (!rows.isEmpty()) {
    const QVariantList& r = rows.first();
    out->CREDIVA = Amount(r.value(0));
    out->PLAINI = Amount(r.value(1));
    // Must be read before the loop, which asks Definitive whether the stored uses count.
    out->OKDEF = r.value(2).toString().trimmed();
    for (int m = 0; m < 12; ++m) {
      out->PLA[m] = Amount(r.value(3 + 3 * m));
      if (out->Definitive()) {
        out->UTI[m] = Amount(r.value(4 + 3 * m));
        out->UTI_IMP[m] = Amount(r.value(5 + 3 * m));
      }
    }
  }
  // A missing row leaves OKDEF empty, so its uses are summed too.
  if (!out->Definitive() && (!SumUses(db, year, QStringLiteral("'1', '5', '9'"), &out->UTI) ||
                             !SumUses(db, year, QStringLiteral("'7'"), &out->UTI_IMP)))
    return Outcome::FailureOr(db.LastError(), kReadError);
  out->UpdateTotals();
  *loaded = true;
  return Outcome::Success();
}

Outcome SaveVatYearParameters(CompanyContext& company, const QString& year, const VatYearParameters& figures) {
  if (year.size() != 4 || year < QLatin1String("2002") || year > QLatin1String("2100"))
    return Outcome::Failure(kSaveError);
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  bool ok = false;
  // The flag separates a failed read from a missing row, which gives an invalid value.
  const QVariant stored = db.SelectValue(QStringLiteral("SELECT CREDIVA FROM IVA_PARAMETRI WHERE ANNO=?"), {year}, &ok);
  if (!ok) return Outcome::FailureOr(db.LastError(), kSaveError);
  // Creates the row with its year alone, so that the update below has a row to write to.
  if (!stored.isValid() && !db.Execute(QStringLiteral("INSERT INTO IVA_PARAMETRI (ANNO) VALUES (?)"), {year}))
    return Outcome::FailureOr(db.LastError(), kSaveError);
  QStringList sets = {"CREDIVA=?", "PLAINI=?", "PLATOT=?", "PLAUTI=?", "PLARES=?"};
  QVariantList values = {figures.CREDIVA.ToDouble(), figures.PLAINI.ToDouble(), figures.PLATOT.ToDouble(),
                         figures.PLAUTI.ToDouble(), figures.PLARES.ToDouble()};
  // Names and values must grow in step, since the placeholders are bound by position; the year
  // comes last for the WHERE.
  for (int m = 1; m <= 12; ++m) {
    sets << Month("PLA", m) + "=?" << Month("UTI", m) + "=?" << Month("UTI", m, "_IMP") + "=?";
    values << figures.PLA[m - 1].ToDouble() << figures.UTI[m - 1].ToDouble() << figures.UTI_IMP[m - 1].ToDouble();
  }
  if (!db.Execute("UPDATE IVA_PARAMETRI SET " + sets.join(", ") + " WHERE ANNO=?", values << year))
    return Outcome::FailureOr(db.LastError(), kSaveError);
  // A missing row counts as a credit of zero, so a new year saved without credit marks nothing.
  if (Amount(stored) != figures.CREDIVA) {
    // The credit enters every settlement of the year from January on.
    PeriodMarks marks;
    marks.VatCalculation(year, 1);
    // On a failure the function returns before the commit, so the figures are not saved without
    // their marks.
    if (Outcome r = ApplyPeriodMarks(company, marks); !r) return r;
  }
  return tx.Commit();
}

}  // namespace crv
