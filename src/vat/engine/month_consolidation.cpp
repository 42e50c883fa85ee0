/*
 * Closes and reopens single months of a VAT year and checks their documents. A month's state is a
 * DEFnn flag on the year's row of IVA_CONSOLIDATA; months are closed in order and reopened from
 * the latest back, as MonthConsolidationUnavailable tells the caller beforehand. Closing and
 * reopening each run the settlement, adjust the period's payment and change the flag inside one
 * transaction. The numbering check and the document grid only read MOVIVA.
 */
#include "vat/engine/month_consolidation.h"

#include <QDate>
#include <QVariantList>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/tax_payments.h"
#include "vat/engine/period_consolidation.h"
#include "vat/engine/settlement_run.h"

namespace crv {
namespace {

const QString kReadError = QStringLiteral("Errore nella lettura dei periodi consolidati");

// Month 3 gives DEF03. A column name cannot be a bound parameter, so it is joined into the SQL
// text and the month must already be within 1 to 12.
QString Def(int month) { return QStringLiteral("DEF%1").arg(month, 2, 10, QLatin1Char('0')); }

// The month's flag: -1 set, 0 clear, no row: missing (false).
bool ReadDef(CompanyContext& company, const QString& year, int month, bool* set) {
  // False covers both a failed query and a year without a row; a null flag in an existing row
  // reads as clear.
  bool ok = false;
  const QVariant v = company.Connection().SelectValue(
      "SELECT COALESCE(" + Def(month) + ", 0) FROM IVA_CONSOLIDATA WHERE ANNO=?", {year}, &ok);
  if (!ok || !v.isValid()) return false;
  *set = v.toInt() != 0;
  return true;
}

// Creates the year's row when it is missing, since the update alone would change nothing and still
// succeed.
Outcome SetDef(CompanyContext& company, const QString& year, int month, bool set) {
  TMAdoConnection& db = company.Connection();
  bool ok = false;
  const int rows =
      db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM IVA_CONSOLIDATA WHERE ANNO=?"), {year}, &ok).toInt();
  if (!ok) return Outcome::FailureOr(db.LastError(), kReadError);
  if (rows == 0 && !db.Execute(QStringLiteral("INSERT INTO IVA_CONSOLIDATA (ANNO) VALUES (?)"), {year}))
    return Outcome::FailureOr(db.LastError(), kConsolidationFailed);
  // Set is stored as -1, the value the annual company settlement looks for in DEF12.
  if (!db.Execute("UPDATE IVA_CONSOLIDATA SET " + Def(month) + "=? WHERE ANNO=?", {set ? -1 : 0, year}))
    return Outcome::FailureOr(db.LastError(), kConsolidationFailed);
  return Outcome::Success();
}

QDate FirstDay(const QString& year, int month) { return QDate(year.toInt(), month, 1); }
// Going through the next month gives the right length in every case, such as 29 February 2008.
QDate LastDay(const QString& year, int month) { return FirstDay(year, month).addMonths(1).addDays(-1); }

}  // namespace

// The range is tested first, so ReadDef never builds a column name that does not exist. A missing
// year row means not consolidated.
bool MonthConsolidated(CompanyContext& company, const QString& year, int month) {
  bool set = false;
  return month >= 1 && month <= 12 && ReadDef(company, year, month, &set) && set;
}

// January needs nothing before it; the previous year is not looked at.
bool PreviousMonthConsolidated(CompanyContext& company, const QString& year, int month) {
  if (month < 1 || month > 12) return false;
  return month == 1 || MonthConsolidated(company, year, month - 1);
}

// A year without a row answers false here, because ReadDef fails: the next month must be known to
// be clear. December has no later month in the year and is open.
bool NextMonthOpen(CompanyContext& company, const QString& year, int month) {
  if (month < 1 || month > 12) return false;
  if (month == 12) return true;
  bool set = false;
  return ReadDef(company, year, month + 1, &set) && !set;
}

// An empty text means the operation is allowed; otherwise it is the message to show. The analysis
// is asked for last, and only when consolidating.
QString MonthConsolidationUnavailable(CompanyContext& company, const QString& year, int month, bool reopen,
                                      bool analysed) {
  if (month < 1 || month > 12) return QStringLiteral("Scegliere il periodo");
  const bool consolidated = MonthConsolidated(company, year, month);
  if (reopen) {
    if (!consolidated) return QString::fromUtf8("Il periodo scelto non è consolidato");
    return NextMonthOpen(company, year, month) ? QString() : kReopenLaterMonthsFirst;
  }
  if (consolidated) return kMonthAlreadyConsolidated;
  if (!PreviousMonthConsolidated(company, year, month)) return kConsolidateEarlierMonthsFirst;
  if (!analysed) return QStringLiteral("Eseguire prima l'analisi del periodo scelto (Analizza)");
  return QString();
}

// The period value to settle when this month closes, 0 when there is none. For a quarterly company
// month 9 gives 3 and month 8 gives 0.
int MonthSettlementValue(const CompanyContext& company, const QString& year, int month) {
  if (month < 1 || month > 12) return 0;
  if (!IsQuarterlyVatYear(company, year)) return month;
  if (month % 3 != 0) return 0;
  // Without the special regime the fourth quarter is not settled with December, so closing that
  // month only changes its flag.
  if (month == 12 && !IsSpecialQuarterlyVatYear(company, year)) return 0;
  return month / 3;
}

// Integer division groups the months by three: 1 to 3 give 21, and 12 gives 20 + 14 / 3 = 24.
// Unlike MonthSettlementValue it answers for every month, so call it only once a settlement was
// computed.
int MonthSettlementCode(const CompanyContext& company, const QString& year, int month) {
  return IsQuarterlyVatYear(company, year) ? 20 + (month + 2) / 3 : month;
}

Outcome ComputeMonthSettlement(CompanyContext& company, SettlementRun& run, const QString& year, int month,
                               bool definitive, MonthSettlementResult* result) {
  *result = MonthSettlementResult();
  // This kind remains when the month has nothing to settle, which counts as success with computed
  // false.
  result->kind = QStringLiteral("...");
  const int value = MonthSettlementValue(company, year, month);
  if (value == 0) return Outcome::Success();
  if (Outcome r = run.LoadActivities(); !r) return r;
  // The empty activity asks for the company settlement, whose totals are then read from the sheet.
  if (Outcome r = run.RunSettlement(year, QString(), definitive, value); !r) return r;
  result->computed = true;
  const Currency due = run.Sheet.Value(QStringLiteral("LIQ_DAVERS"));
  const Currency carried = run.Sheet.Value(QStringLiteral("LIQ_CRESUCC"));
  // The amount due is looked at first; a credit is reported only when nothing is due.
  if (due > Currency()) {
    *result = {true, QStringLiteral("Deb"), QStringLiteral("IVA da versare"), due};
  } else if (carried > Currency()) {
    *result = {true, QStringLiteral("Cre"), QStringLiteral("IVA a credito"), carried};
  } else {
    *result = {true, QStringLiteral("=0"), QStringLiteral("* no IVA *"), Currency()};
  }
  return Outcome::Success();
}

// Does not test whether the month may be closed; MonthConsolidationUnavailable answers that. Any
// failure returns before Commit, so settlement, payment and flags stand or fall together.
Outcome ConsolidateMonth(CompanyContext& company, SettlementRun& run, const QString& year, int month,
                         MonthSettlementResult* result) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = ComputeMonthSettlement(company, run, year, month, true, result); !r) return r;
  if (result->computed) {
    const int code = MonthSettlementCode(company, year, month);
    const Currency due = run.Sheet.Value(QStringLiteral("LIQ_DAVERS"));
    // With nothing due, a payment left from an earlier run of the same period is removed, so it
    // does not outlive the debt it was for.
    Outcome r = due > Currency()
                    ? WritePeriodPayment(company, year, code, due, run.Sheet.Value(QStringLiteral("LIQ_INTTRIM")))
                    : RemovePeriodPayment(company, year, code, nullptr);
    if (!r) return r;
  }
  // Done for months without a settlement too, otherwise the first two months of a quarter would
  // block the third.
  if (Outcome r = SetDef(company, year, month, true); !r) return r;
  if (Outcome r =
          SetCompanyFlagBool(company, year, QStringLiteral("IVA.CALC.%1").arg(month, 2, 10, QLatin1Char('0')), false);
      !r)
    return r;
  return tx.Commit();
}

Outcome ReopenMonth(CompanyContext& company, SettlementRun& run, const QString& year, int month, bool* keptInF24) {
  if (keptInF24) *keptInF24 = false;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  MonthSettlementResult result;
  // The run belongs to the caller, so the mode is switched off again before the outcome is
  // examined; a failure would otherwise leave later runs in reopen mode.
  run.ReopenMode = true;
  Outcome r = ComputeMonthSettlement(company, run, year, month, false, &result);
  run.ReopenMode = false;
  if (!r) return r;
  // A month without a settlement has no payment of its own, and in a quarterly year its code would
  // point to the payment of the whole quarter.
  if (result.computed)
    if (r = RemovePeriodPayment(company, year, MonthSettlementCode(company, year, month), keptInF24); !r) return r;
  if (r = SetDef(company, year, month, false); !r) return r;
  return tx.Commit();
}

// Finds the number on the latest registration date from 1 January to the end of the previous
// month, which need not be the highest number used.
Outcome LastNumberBefore(CompanyContext& company, const QString& year, int month, const QString& kind,
                         const QString& activity, const QString& section, qint64* number) {
  *number = 0;
  // January starts from 0, so its first document is expected to be number 1.
  if (month <= 1) return Outcome::Success();
  const bool purchases = kind == QLatin1String("1");
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  // NRDOC is text: its numbers are compared and ordered as integers.
  const QString sql = purchases
                          ? QStringLiteral(
                                "SELECT NRPROT FROM MOVIVA WHERE TIPOREG=? AND CODATT=? AND NRSEZ=? AND DATREG>=? "
                                "AND DATREG<=? ORDER BY DATREG DESC, NRPROT DESC LIMIT 1")
                          : QStringLiteral(
                                "SELECT CAST(NRDOC AS INTEGER) FROM MOVIVA WHERE TIPOREG=? AND CODATT=? AND NRSEZ=? "
                                "AND DATREG>=? AND DATREG<=? ORDER BY DATREG DESC, CAST(NRDOC AS INTEGER) DESC, "
                                "SERIE DESC LIMIT 1");
  // Any kind other than "1" is looked up as sales; the numbering check returns for "3" before it
  // gets here.
  if (!db.Select(sql,
                 {purchases ? QStringLiteral("1") : QStringLiteral("2"), activity, section, FirstDay(year, 1),
                  LastDay(year, month - 1)},
                 &rows))
    return Outcome::FailureOr(db.LastError(), kReadError);
  if (!rows.isEmpty()) *number = rows.first().value(0).toLongLong();
  return Outcome::Success();
}

Outcome CheckMonthNumbering(CompanyContext& company, const QString& year, int month, const QString& kind,
                            NumberingCheck* check) {
  *check = NumberingCheck();
  const bool purchases = kind == QLatin1String("1");
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  // The sort keeps each activity and section together, which the loop below relies on to restart
  // the count at each change.
  if (!db.Select(QStringLiteral("SELECT CODATT, NRSEZ, ") +
                     (purchases ? QStringLiteral("NRPROT") : QStringLiteral("CAST(NRDOC AS INTEGER)")) +
                     QStringLiteral(" FROM MOVIVA WHERE TIPOREG=? AND DATREG>=? AND DATREG<=? ORDER BY CODATT, "
                                    "NRSEZ, DATREG, NRPROT, IDDOC"),
                 {kind, FirstDay(year, month), LastDay(year, month)}, &rows))
    return Outcome::FailureOr(db.LastError(), kReadError);
  if (rows.isEmpty()) {
    check->label = QStringLiteral("nd");
    return Outcome::Success();
  }
  check->label = QStringLiteral("ok");
  // For this kind only the presence of documents is reported; its numbers are not checked.
  if (kind == QLatin1String("3")) return Outcome::Success();
  const QString text = purchases ? QStringLiteral("Acquisti: nr. prot. [") : QStringLiteral("Vendite: nr. doc. [");
  qint64 previous = 0;
  QString activity, section;
  for (int i = 0; i < rows.size(); ++i) {
    const QString a = rows[i].value(0).toString(), s = rows[i].value(1).toString();
    // The test on i matters when the first row has empty activity and section: they equal the
    // initial strings, and the starting number would not be loaded.
    if (i == 0 || a != activity || s != section) {
      activity = a;
      section = s;
      if (Outcome r = LastNumberBefore(company, year, month, kind, a, s, &previous); !r) return r;
    }
    const qint64 number = rows[i].value(2).toLongLong();
    // After 41, number 44 is reported as 42 missing, while 40 or a second 41 is reported as out of
    // sequence.
    const qint64 expected = previous + 1;
    if (number == expected) {
      previous = number;
      continue;
    }
    check->label = QStringLiteral("Err");
    check->anomaly = expected < number ? text + s + "] " + QString::number(expected) + " mancante"
                                       : text + s + "] " + QString::number(number) + " non in sequenza";
    // Only the first anomaly is kept, as every number after a gap would be compared with a count
    // that is already off.
    break;
  }
  return Outcome::Success();
}

// Lists the month's documents in the same order as the numbering check, so an anomaly can be found
// by reading down the grid.
Outcome LoadMonthDocuments(CompanyContext& company, const QString& year, int month, const QString& kind,
                           TMemDataSet& grid) {
  // Fields are defined only on first use; a grid that is already open keeps its columns and just
  // gets new rows.
  if (!grid.Active()) {
    struct F {
      const char* name;
      TFieldType type;
      int size;
      const char* label;
    };
    const F fields[] = {{"CODATT", ftString, 5, "Attiv."},  {"NRSEZ", ftString, 1, "Sez"},
                        {"DATREG", ftDate, 0, "Data reg."}, {"NRPROT", ftInteger, 0, "Nr.Prot"},
                        {"CODANA", ftString, 8, "Cli/for"}, {"DES", ftString, 30, "Ditta"},
                        {"NRDOC", ftInteger, 0, "Nr.doc"},  {"SERIE", ftString, 1, "S"},
                        {"DATDOC", ftDate, 0, "Data doc."}, {"TOTFATT", ftCurrency, 0, "Totale doc.to"},
                        {"TIPORIGA", ftString, 1, nullptr}};
    for (const F& f : fields) grid.FieldsDefinition.Add(QString::fromLatin1(f.name), f.type, f.size);
    grid.Open();
    for (const F& f : fields) {
      // The labels wait for Open because they are set on the field objects. TIPORIGA has no label,
      // so it is hidden, and it is not filled here.
      TField* field = grid.FieldByName(QString::fromLatin1(f.name));
      if (f.label)
        field->DisplayLabel = QString::fromUtf8(f.label);
      else
        field->Visible = false;
    }
  }
  grid.EmptyTable();
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT MOVIVA.CODATT, MOVIVA.NRSEZ, MOVIVA.DATREG, MOVIVA.NRPROT, MOVIVA.CODANA, "
                                "DESCONTI.DES, CAST(MOVIVA.NRDOC AS INTEGER), MOVIVA.SERIE, MOVIVA.DATDOC, "
                                "MOVIVA.TOTFATT FROM MOVIVA LEFT JOIN DESCONTI ON MOVIVA.CODANA = DESCONTI.KEYCONTO "
                                "WHERE MOVIVA.TIPOREG=? AND DATREG>=? AND DATREG<=? ORDER BY CODATT, NRSEZ, DATREG, "
                                "NRPROT, IDDOC"),
                 {kind, FirstDay(year, month), LastDay(year, month)}, &rows))
    return Outcome::FailureOr(db.LastError(), kReadError);
  // Must follow the order of the selected columns, because values are assigned by position; the
  // tests on 2, 8 and 9 below depend on it too.
  const char* const names[] = {"CODATT", "NRSEZ", "DATREG", "NRPROT", "CODANA",
                               "DES",    "NRDOC", "SERIE",  "DATDOC", "TOTFATT"};
  for (const QVariantList& row : rows) {
    grid.Append();
    for (int c = 0; c < 10; ++c) {
      TField* f = grid.FieldByName(QString::fromLatin1(names[c]));
      const QVariant& v = row.value(c);
      // A null column, such as the name of an account not found by the left join, leaves the field
      // unset.
      if (v.isNull()) continue;
      // The two dates are cut to their first ten characters, so a value with a time after the day
      // still parses as an ISO date.
      if (c == 2 || c == 8)
        f->SetAsDate(QDate::fromString(v.toString().left(10), Qt::ISODate));
      else if (c == 9)
        f->SetAsCurrency(Currency::FromDouble(v.toDouble()));
      else
        f->SetValue(v);
    }
    grid.Post();
  }
  grid.First();
  return Outcome::Success();
}

}  // namespace crv
