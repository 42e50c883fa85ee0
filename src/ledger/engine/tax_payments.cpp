/*
 * Keeps the tax payment rows of VERSTRIB and works out the payment a VAT period calls for.
 * PrepareVatPaymentRecord turns a year and period into a filled record without touching the
 * database, and WriteVersTrib stores it under a code given by the caller. FindVatPaymentRecord
 * finds a stored VAT payment again by its year and tax code. Reads and writes share one column
 * list, so its order binds the SELECTs, FillFrom and ValuesOf together. Monthly or quarterly
 * treatment follows from the company's parameters for the year.
 */
#include "ledger/engine/tax_payments.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/audit_stamps.h"
#include "data/nested_transaction.h"
#include "ledger/engine/company_flags.h"
#include "data/prepared_statements.h"

namespace crv {

const char* const kVersTribF24Refusal =
    "Non è stato possibile rimuovere il versamento perché risulta già generato il modello F24";

namespace {

// FillFrom reads these 19 columns by index and ValuesOf binds them by position. A column added or
// moved here must change in both, and the question marks in WriteVersTrib must match the count.
const QString kColumns = QStringLiteral(
    "COD, DES, DATSCAD, OKAUTO, CODTRIB, DAVERS, INTERESSI, TIPOVERS, ANNO, PERIODO, TOTVERS, CODF24, "
    "DATVERS, DATREG, INTTRIM, INTRAVV, INTREGO, IDDOC, IDCOMPTER");

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

void FillFrom(const Prepared& row, TRecVersTrib& r) {
  r.COD = row.Text(0);
  r.DES = row.Text(1);
  r.DATSCAD = DateFromSql(row.Value(2));
  r.OKAUTO = row.Text(3);
  r.CODTRIB = row.Text(4);
  r.DAVERS = Amount(row, 5);
  r.INTERESSI = Amount(row, 6);
  r.TIPOVERS = int(row.Int(7));
  r.ANNO = row.Text(8);
  r.PERIODO = int(row.Int(9));
  r.TOTVERS = Amount(row, 10);
  r.CODF24 = row.Text(11);
  r.DATVERS = DateFromSql(row.Value(12));
  r.DATREG = DateFromSql(row.Value(13));
  r.INTTRIM = Amount(row, 14);
  r.INTRAVV = Amount(row, 15);
  r.INTREGO = Amount(row, 16);
  r.IDDOC = row.Int(17);
  r.IDCOMPTER = row.Int(18);
}

// The column values in kColumns order; an empty date binds as NULL.
QVariantList ValuesOf(const TRecVersTrib& r) {
  return {r.COD,      r.DES,     r.DATSCAD,          r.OKAUTO,   r.CODTRIB,           r.DAVERS.ToDouble(),
          r.INTERESSI.ToDouble(), r.TIPOVERS,  r.ANNO,  r.PERIODO, r.TOTVERS.ToDouble(), r.CODF24,
          r.DATVERS,  r.DATREG,  r.INTTRIM.ToDouble(), r.INTRAVV.ToDouble(), r.INTREGO.ToDouble(),
          r.IDDOC,    r.IDCOMPTER};
}

// Refuses a text that is too long instead of cutting it. The table keeps references into r, which
// is fine only because it lives no longer than this call. COD is checked too, so the caller sets
// it first.
Outcome CheckWidths(const TRecVersTrib& r) {
  const struct {
    const char* column;
    const QString& value;
    int width;
  } texts[] = {{"COD", r.COD, 4},       {"DES", r.DES, 50},   {"OKAUTO", r.OKAUTO, 1},
               {"CODTRIB", r.CODTRIB, 4}, {"ANNO", r.ANNO, 4}, {"CODF24", r.CODF24, 12}};
  for (const auto& t : texts)
    if (t.value.size() > t.width)
      return Outcome::Failure(QStringLiteral("Valore troppo lungo per il campo %1: %2")
                                  .arg(QLatin1String(t.column), t.value));
  return Outcome::Success();
}

// The periodicity column of the year: TIPOIVASUCC after the fiscal year.
int VatPeriodicity(const CompanyContext& company, const QString& year) {
  const TRecParacon& p = company.Paracon();
  // Years before the fiscal year use TIPOIVAFISC as well: with ANNOFISCALE 2023, both 2022 and
  // 2023 take it and 2024 takes TIPOIVASUCC. A year that is not a number converts to 0 and so also
  // takes TIPOIVAFISC.
  return year.toInt() > p.ANNOFISCALE ? p.TIPOIVASUCC : p.TIPOIVAFISC;
}

}  // namespace


// Gives an empty string for a month outside 1 to 12.
QString ItalianMonthName(int month) {
  static const char* const names[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                        "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
  return month >= 1 && month <= 12 ? QLatin1String(names[month - 1]) : QString();
}

// A missing row is a success with *found false; only a query that fails gives a failure. The
// record is reset first, so it never keeps values of an earlier read. found must not be null.
Outcome ReadVersTrib(CompanyContext& company, const QString& code, TRecVersTrib& record, bool* found) {
  record = TRecVersTrib();
  *found = false;
  Prepared read(company.Connection(), QStringLiteral("SELECT %1 FROM VERSTRIB WHERE COD = ?").arg(kColumns));
  if (!read.Query({code})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  FillFrom(read, record);
  *found = true;
  return Outcome::Success();
}

// Folds a failed query and a missing row into the same false. Use ReadVersTrib where the two must
// be told apart.
bool LoadVersTrib(CompanyContext& company, const QString& code, TRecVersTrib& record) {
  bool found = false;
  return ReadVersTrib(company, code, record, &found) && found;
}

// Updates the row of this code or inserts it when there is none. The code argument wins over
// record.COD, which is overwritten even if the write then fails.
Outcome WriteVersTrib(CompanyContext& company, const QString& code, TRecVersTrib& record) {
  if (code.isEmpty()) return Outcome::Failure(QStringLiteral("Codice del versamento mancante"));
  record.COD = code;
  if (Outcome w = CheckWidths(record); !w) return w;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  const QString now = SqlDateTime(company.Now());
  const QString op = company.OperatorCode();
  const QVariantList values = ValuesOf(record);
  {
    Prepared update(company.Connection(),
                    QStringLiteral("UPDATE VERSTRIB SET (%1) = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?), VAROP = ?, VARDAT = ?, VARWEB = ?, "
                                   CRV_CHANGED_ROW_TRANSFER_MARK " WHERE COD = ?")
                        .arg(kColumns));
    if (!update.Execute(values + QVariantList{op, now, now, code})) return Outcome::Failure(update.Error());
    // No changed row means the code is not stored yet. The insert binds the same 19 values
    // followed by five stamps, while the update binds three stamps and then the code for its
    // WHERE.
    if (update.Changes() == 0) {
      Prepared insert(company.Connection(),
                      QStringLiteral("INSERT INTO VERSTRIB (%1, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, "
                                     "STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, ?, ?, 1, 0, '')")
                          .arg(kColumns));
      if (!insert.Execute(values + QVariantList{op, now, op, now, now})) return Outcome::Failure(insert.Error());
    }
  }
  // A payment for months 1 to 12 without an F24 code also raises a company flag, in the same
  // transaction as the row. The flag's year comes from the due date, not from ANNO: December 2023,
  // due 16 January 2024, raises "F24.GEN.12" for 2024. Periods 13 and 14 raise none.
  if (record.DATSCAD.isValid() && record.PERIODO >= 1 && record.PERIODO <= 12 && record.CODF24.isEmpty())
    if (Outcome r = SetCompanyFlagBool(company, YearStr(record.DATSCAD), "F24.GEN." + TwoDigits(record.PERIODO),
                                       true);
        !r)
      return r;
  return tx.Commit();
}

// A refusal is not a failure: the outcome is a success and only *refused tells that the row was
// kept. A caller that passes null for refused cannot tell a kept row from a deleted one.
Outcome DeleteVersTrib(CompanyContext& company, const QString& code, bool* refused) {
  if (refused) *refused = false;
  if (code.isEmpty()) return Outcome::Failure(QStringLiteral("Codice del versamento mancante"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  {
    Prepared read(company.Connection(), QStringLiteral("SELECT CODF24 FROM VERSTRIB WHERE COD = ?"));
    if (!read.Query({code})) return Outcome::Failure(read.Error());
    // Deleting a code that is not stored counts as done.
    if (!read.Row()) return tx.Commit();
    // A CODF24 made only of spaces does not block the deletion.
    if (!read.Text(0).trimmed().isEmpty()) {
      if (refused) *refused = true;
      return tx.Commit();
    }
  }
  Prepared erase(company.Connection(), QStringLiteral("DELETE FROM VERSTRIB WHERE COD = ?"));
  if (!erase.Execute({code})) return Outcome::Failure(erase.Error());
  return tx.Commit();
}

bool IsQuarterlyVatYear(const CompanyContext& company, const QString& year) {
  const int kind = VatPeriodicity(company, year);
  return kind == 1 || kind == 2;
}

bool IsSpecialQuarterlyVatYear(const CompanyContext& company, const QString& year) {
  return VatPeriodicity(company, year) == 2;
}

// Monthly years take periods 1 to 14 and quarterly years 21 to 26; a period of the other scheme
// gives an empty code. March of a monthly year is "60" plus "03", so "6003", and the yearly
// payment is "6099" in both schemes.
QString VatPaymentF24Code(const CompanyContext& company, const QString& year, int period) {
  if (IsQuarterlyVatYear(company, year)) {
    switch (period) {
      case 21: return QStringLiteral("6031");
      case 22: return QStringLiteral("6032");
      case 23: return QStringLiteral("6033");
      case 24: return QStringLiteral("6034");
      case 25: return QStringLiteral("6099");
      case 26: return QStringLiteral("6035");
      default: return QString();
    }
  }
  if (period >= 1 && period <= 12) return QStringLiteral("60") + TwoDigits(period);
  if (period == 13) return QStringLiteral("6099");
  if (period == 14) return QStringLiteral("6013");
  return QString();
}

// Leaves the record blank when the year and period have no tax code, so an empty CODTRIB tells the
// caller there is nothing to pay. COD is not set here; WriteVersTrib assigns it.
void PrepareVatPaymentRecord(const CompanyContext& company, const QString& year, int period, Currency amount,
                             Currency interest, TRecVersTrib& record) {
  record = TRecVersTrib();
  const QString code = VatPaymentF24Code(company, year, period);
  if (code.isEmpty()) return;
  const int y = year.toInt();
  QString name;
  QDate due;
  int periodo = 0;
  if (!IsQuarterlyVatYear(company, year)) {
    if (period <= 11) {
      name = ItalianMonthName(period);
      // The due day is the 16th of the following month, so March 2024 falls due on 16 April 2024.
      // December has its own branch because month 13 would make an invalid date.
      due = QDate(y, period + 1, 16);
      periodo = period;
    } else if (period == 12) {
      name = ItalianMonthName(12);
      due = QDate(y + 1, 1, 16);
      periodo = 12;
    } else if (period == 13) {
      name = QStringLiteral("Annuale");
      due = QDate(y + 1, 3, 16);
      periodo = 13;
    } else {
      name = QStringLiteral("Liq. 20 Dic");
      due = QDate(y, 12, 27);
      periodo = 14;
    }
  } else {
    // PERIODO becomes the month that closes the quarter, so period 22 is stored as 6 and
    // WriteVersTrib flags it like a monthly June. The default branch is period 26 alone, as other
    // values returned above with an empty code.
    switch (period) {
      case 21: name = "1 trimestre"; due = QDate(y, 5, 16); periodo = 3; break;
      case 22: name = "2 trimestre"; due = QDate(y, 8, 16); periodo = 6; break;
      case 23: name = "3 trimestre"; due = QDate(y, 11, 16); periodo = 9; break;
      case 24: name = "4 trimestre"; due = QDate(y + 1, 2, 16); periodo = 12; break;
      case 25: name = "Annuale"; due = QDate(y + 1, 3, 16); periodo = 13; break;
      default: name = "Liq. 20 Dic"; due = QDate(y, 12, 27); periodo = 14; break;
    }
  }
  record.DES = QStringLiteral("Liquidazione iva ") + name + QStringLiteral(" ") + year;
  record.DATSCAD = due;
  record.OKAUTO = QStringLiteral("X");
  record.CODTRIB = code;
  record.DAVERS = amount;
  record.INTERESSI = interest;
  record.TIPOVERS = 1;
  record.ANNO = year;
  record.PERIODO = periodo;
  record.INTTRIM = interest;
}

// Looks only at rows of TIPOVERS 1, the type PrepareVatPaymentRecord assigns. Of several matches
// the lowest COD wins, and a failed query returns false just like no match.
bool FindVatPaymentRecord(CompanyContext& company, const QString& year, const QString& f24Code,
                          TRecVersTrib& record) {
  record = TRecVersTrib();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %1 FROM VERSTRIB WHERE ANNO = ? AND CODTRIB = ? AND TIPOVERS = 1 "
                               "ORDER BY COD LIMIT 1")
                    .arg(kColumns));
  if (!read.Query({year, f24Code}) || !read.Row()) return false;
  FillFrom(read, record);
  return true;
}

}  // namespace crv
