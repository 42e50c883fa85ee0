/*
 * Closes and reopens a VAT settlement period, a month or a quarter, across three places: the DEF
 * month flags of IVA_CONSOLIDATA, the OKDEF mark and CODVERS link of IVA_LIQUIDAZIONE, and the
 * payment row. SpanOfPeriod first turns a period value into the months and code the other routines
 * take. CheckConsolidation and CheckReopening answer from the DEF flags and are not called by the
 * routines that write, so a caller runs them beforehand. ConsolidateVatPeriod and ReopenVatPeriod
 * each hold one transaction around MarkPeriod and the payment step, and return before Commit on a
 * failure.
 */
#include "vat/engine/period_consolidation.h"

#include <QVariantList>
#include <algorithm>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/table_tools.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/tax_payments.h"
#include "data/failure_reason.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/settlement_run.h"

namespace crv {
namespace {

QString Def(int month) { return QStringLiteral("DEF%1").arg(month, 2, 10, QLatin1Char('0')); }

// The DEF flags of the year; false when there is no row.
bool ReadFlags(TMAdoConnection& db, const QString& year, QVariantList* flags, bool* ok) {
  QList<QVariantList> rows;
  *ok = db.Select(QStringLiteral("SELECT DEF01, DEF02, DEF03, DEF04, DEF05, DEF06, DEF07, DEF08, DEF09, DEF10, "
                                 "DEF11, DEF12 FROM IVA_CONSOLIDATA WHERE ANNO=?"),
                  {year}, &rows);
  // A failed read and a missing row both return false, and only ok tells them apart: the checks
  // report the first as an error and take the second as a year with nothing consolidated.
  if (!*ok || rows.isEmpty()) return false;
  *flags = rows.first();
  return true;
}

// The list is zero-based, so month 3 is read at index 2. A NULL column reads as 0, and any
// non-zero value counts as set, including the -1 that MarkPeriod writes.
bool IsSet(const QVariantList& flags, int month) { return flags.value(month - 1).toInt() != 0; }

Outcome Fail(const QString& message) { return Outcome::Failure(message); }
// The failure with the reason met below: a lower routine's, or the engine's.
Outcome Fail(const QString& message, const Outcome& lower) { return FailureWithReason(message, lower); }
Outcome Fail(const QString& message, const TMAdoConnection& db) { return FailureWithReason(message, db.LastError()); }

// Marks the period's months and its settlement rows; the company row's
// payment link comes back in codvers.
bool MarkPeriod(TMAdoConnection& db, const VatPeriodSpan& span, const QStringList& activities, bool closed,
                QString* codvers) {
  bool ok = false;
  // The UPDATE below would match nothing in a year without a row and still succeed, leaving the
  // months unmarked, so the row is created first.
  const QVariant n =
      db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM IVA_CONSOLIDATA WHERE ANNO=?"), {span.year}, &ok);
  if (!ok) return false;
  if (n.toInt() == 0 && !db.Execute(QStringLiteral("INSERT INTO IVA_CONSOLIDATA (ANNO) VALUES (?)"), {span.year}))
    return false;
  QStringList sets;
  // Column names cannot be bound, so they are built from the month numbers and only the values are
  // parameters. Code 21 gives DEF01=?, DEF02=?, DEF03=? with three values, and the year follows
  // them for the WHERE.
  for (int m = span.firstMonth; m <= span.lastMonth; ++m) sets << Def(m) + "=?";
  QVariantList values;
  for (int m = span.firstMonth; m <= span.lastMonth; ++m) values << (closed ? -1 : 0);
  if (!db.Execute("UPDATE IVA_CONSOLIDATA SET " + sets.join(", ") + " WHERE ANNO=?", values << span.year)) return false;
  const QString mark = closed ? QStringLiteral("X") : QString();
  QStringList rows = activities;
  rows << QStringLiteral("*");
  for (const QString& a : rows)
    if (!db.Execute(QStringLiteral("UPDATE IVA_LIQUIDAZIONE SET OKDEF=? WHERE ANNO=? AND CODATT=? AND PERIODO=?"),
                    {mark, span.year, a, span.code}))
      return false;
  const QVariant link =
      db.SelectValue(QStringLiteral("SELECT CODVERS FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT='*' AND PERIODO=?"),
                     {span.year, span.code}, &ok);
  if (!ok) return false;
  *codvers = link.toString().trimmed();
  return true;
}

bool SetLink(TMAdoConnection& db, const VatPeriodSpan& span, const QString& code) {
  return db.Execute(QStringLiteral("UPDATE IVA_LIQUIDAZIONE SET CODVERS=? WHERE ANNO=? AND CODATT='*' AND PERIODO=?"),
                    {code, span.year, span.code});
}

// The payment of the period: the existing automatic one of its tax code,
// else the linked one, else a new code.
QString PaymentCode(CompanyContext& company, const VatPeriodSpan& span, const QString& codvers, bool* existing,
                    TRecVersTrib* found) {
  *existing = FindVatPaymentRecord(company, span.year, VatPaymentF24Code(company, span.year, span.code), *found);
  // The automatic payment found by tax code wins over the link, even when CODVERS names another
  // row. An empty result means that no new code could be had, and both callers treat it as a
  // failure.
  if (*existing) return found->COD;
  if (!codvers.isEmpty()) return codvers;
  return NextNumericCodeOn(company.Connection(), QStringLiteral("VERSTRIB"), 4);
}

}  // namespace

// For a quarterly year, value 2 gives code 22, months 4 to 6, previous month 3 and next month 7.
// Value 5 there, or 13 in a monthly year, is refused and leaves span untouched.
bool SpanOfPeriod(const CompanyContext& company, const QString& year, int periodValue, VatPeriodSpan* span) {
  const bool quarterly = IsQuarterlyVatYear(company, year);
  VatPeriodSpan s;
  s.year = year;
  if (quarterly) {
    if (periodValue < 1 || periodValue > 4) return false;
    s.code = periodValue + 20;
    s.firstMonth = 3 * periodValue - 2;
    s.lastMonth = 3 * periodValue;
    s.takesPayment = periodValue < 4 || IsSpecialQuarterlyVatYear(company, year);
  } else {
    if (periodValue < 1 || periodValue > 12) return false;
    s.code = periodValue;
    s.firstMonth = s.lastMonth = periodValue;
    s.takesPayment = true;
  }
  s.previousMonth = s.firstMonth - 1;
  s.nextMonth = s.lastMonth < 12 ? s.lastMonth + 1 : 0;
  *span = s;
  return true;
}

bool IsMonthConsolidated(CompanyContext& company, const QString& year, int month) {
  QVariantList flags;
  bool ok = false;
  return month >= 1 && month <= 12 && ReadFlags(company.Connection(), year, &flags, &ok) && IsSet(flags, month);
}

int NextPeriodToSettle(CompanyContext& company, const QString& year, const QDate& today) {
  const bool quarterly = IsQuarterlyVatYear(company, year);
  const int periods = quarterly ? 4 : 12;
  QVariantList flags;
  bool ok = false;
  // The search runs down from the last period, so a gap below it is ignored: with only DEF06 set
  // in a quarterly year the answer is 3. A failed read is handled like a year with nothing
  // consolidated.
  if (ReadFlags(company.Connection(), year, &flags, &ok))
    // A quarter is consolidated with its last month.
    for (int period = periods; period >= 1; --period)
      if (IsSet(flags, quarterly ? 3 * period : period)) return period + 1;  // periods + 1: the annual value
  // Without any, the period of today, as the main window's VAT panel shows
  // it (December in December), or the first of another year.
  if (year.toInt() != today.year()) return 1;
  // Adding 2 makes the integer division round up: May gives 7 / 3 = 2, December 14 / 3 = 4.
  return quarterly ? (today.month() + 2) / 3 : today.month();
}

Outcome CheckConsolidation(CompanyContext& company, const VatPeriodSpan& span) {
  QVariantList flags;
  bool ok = false;
  const bool row = ReadFlags(company.Connection(), span.year, &flags, &ok);
  if (!ok) return Outcome::FailureOr(company.Connection().LastError(), kConsolidationFailed);
  // A missing row counts as no month consolidated, so February is refused without one while
  // January, with previousMonth 0, goes through.
  if (span.previousMonth && (!row || !IsSet(flags, span.previousMonth))) return Fail(kConsolidatePreviousFirst);
  // The last month speaks for the whole quarter because MarkPeriod sets or clears its three months
  // together.
  if (row && IsSet(flags, span.lastMonth)) return Fail(kAlreadyConsolidated);
  return Outcome::Success();
}

Outcome CheckReopening(CompanyContext& company, const VatPeriodSpan& span) {
  QVariantList flags;
  bool ok = false;
  const bool row = ReadFlags(company.Connection(), span.year, &flags, &ok);
  if (!ok) return Outcome::FailureOr(company.Connection().LastError(), kReopeningFailed);
  if (row && span.nextMonth && IsSet(flags, span.nextMonth)) return Fail(kReopenNextFirst);
  if (!row || !IsSet(flags, span.lastMonth)) return Fail(kNotConsolidated);
  return Outcome::Success();
}

Outcome WritePeriodPayment(CompanyContext& company, const QString& year, int code, Currency amountDue,
                           Currency interest) {
  TMAdoConnection& db = company.Connection();
  bool ok = false;
  const QString codvers =
      db.SelectValue(QStringLiteral("SELECT CODVERS FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT='*' AND PERIODO=?"),
                     {year, code}, &ok)
          .toString()
          .trimmed();
  if (!ok) return Fail(kConsolidationFailed, db);
  VatPeriodSpan span;
  span.year = year;
  span.code = code;
  TRecVersTrib payment, existing;
  PrepareVatPaymentRecord(company, year, code, amountDue, interest, payment);
  if (payment.CODTRIB.isEmpty()) return Outcome::Success();
  bool found = false;
  // PaymentCode tells of a failure only by an empty code. Clearing the last error first keeps a
  // text left by an earlier statement from being given as the reason.
  db.SetLastError(QString());
  const QString cod = PaymentCode(company, span, codvers, &found, &existing);
  if (cod.isEmpty()) return Fail(kConsolidationFailed, db);
  if (found) {
    // A payment already in a generated F24 form cannot change its amounts.
    if (!existing.CODF24.trimmed().isEmpty() &&
        (existing.DAVERS != payment.DAVERS || existing.INTERESSI != payment.INTERESSI))
      return Fail(QString::fromUtf8("Versamento già incluso nel modello F24 %1: importi non modificabili")
                      .arg(existing.CODF24.trimmed()));
    // The record to write is built afresh from the settlement, so the form, dates and document of
    // the row it replaces are carried over by hand.
    payment.OKAUTO = existing.OKAUTO;
    payment.CODF24 = existing.CODF24;
    payment.DATVERS = existing.DATVERS;
    payment.DATREG = existing.DATREG;
    payment.IDDOC = existing.IDDOC;
  }
  // A period is never closed without its payment row.
  if (Outcome r = WriteVersTrib(company, cod, payment); !r) return Fail(kConsolidationFailed, r);
  if (!SetLink(db, span, cod)) return Fail(kConsolidationFailed, db);
  return Outcome::Success();
}

Outcome RemovePeriodPayment(CompanyContext& company, const QString& year, int code, bool* keptInF24) {
  if (keptInF24) *keptInF24 = false;
  TMAdoConnection& db = company.Connection();
  bool ok = false;
  const QString codvers =
      db.SelectValue(QStringLiteral("SELECT CODVERS FROM IVA_LIQUIDAZIONE WHERE ANNO=? AND CODATT='*' AND PERIODO=?"),
                     {year, code}, &ok)
          .toString()
          .trimmed();
  if (!ok) return Fail(kReopeningFailed, db);
  VatPeriodSpan span;
  span.year = year;
  span.code = code;
  TRecVersTrib existing;
  bool found = false;
  db.SetLastError(QString());
  const QString cod = PaymentCode(company, span, codvers, &found, &existing);
  bool refused = false;
  if (cod.isEmpty()) return Fail(kReopeningFailed, db);
  // A refusal is not a failure here: DeleteVersTrib succeeds with refused set, the caller learns
  // it through keptInF24, and the link is cleared either way.
  if (Outcome r = DeleteVersTrib(company, cod, &refused); !r) return Fail(kReopeningFailed, r);
  if (keptInF24) *keptInF24 = refused;
  if (!SetLink(db, span, QString())) return Fail(kReopeningFailed, db);
  return Outcome::Success();
}

ShownSettlement ShownSettlementOf(const SettlementRun& run) {
  // The figures are those of the latest run. They must be taken before ConsolidateVatPeriod, which
  // runs the settlement again on the run it is given and compares the new figures with these.
  const PeriodTotalsSheet& s = run.Sheet;
  return {s.Value(QStringLiteral("LIQ_DAVERS")), s.Value(QStringLiteral("LIQ_CRESUCC")),
          s.Value(QStringLiteral("LIQ_DEBSUCC"))};
}

Outcome ConsolidateVatPeriod(CompanyContext& company, SettlementRun& run, const VatPeriodSpan& span,
                             const ShownSettlement& shown) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  // The period closes on its rows as they are now: a document saved since
  // the operator's run would otherwise lie in a closed period whose
  // settlement never counted it.
  if (Outcome r = run.LoadActivities(); !r) return Fail(kConsolidationFailed, r);
  // Undoes the coding of SpanOfPeriod: code 22 goes in as value 2, code 7 as 7.
  if (Outcome r = run.RunSettlement(span.year, QString(), true, span.code > 20 ? span.code - 20 : span.code); !r)
    return Fail(kConsolidationFailed, r);
  const ShownSettlement now = ShownSettlementOf(run);
  // If 500.00 was shown as due and the rows now give 520.00, this returns before Commit: nothing
  // stays stored, but run holds the 520.00 for the operator to look at. The Changed kind lets the
  // caller tell this from an error.
  if (now.due != shown.due || now.carried != shown.carried || now.owed != shown.owed)
    return Outcome::Failure(FailureKind::Changed, kSettlementChangedSinceShown);
  QString codvers;
  if (!MarkPeriod(db, span, run.Activities, true, &codvers)) return Fail(kConsolidationFailed, db);
  // An amount due of zero or less, or a fourth quarter settled with the year, gets no payment row.
  // The interest comes from the same recomputed sheet as the amount.
  if (now.due > Currency() && span.takesPayment)
    if (Outcome r = WritePeriodPayment(company, span.year, span.code, now.due,
                                       run.Sheet.Value(QStringLiteral("LIQ_INTTRIM")));
        !r)
      return r;
  for (int m = span.firstMonth; m <= span.lastMonth; ++m)
    if (Outcome r =
            SetCompanyFlagBool(company, span.year, QStringLiteral("IVA.CALC.%1").arg(m, 2, 10, QLatin1Char('0')), false);
        !r)
      return Fail(kConsolidationFailed, r);
  if (Outcome r = tx.Commit(); !r) return Fail(kConsolidationFailed, r);
  return Outcome::Success();
}

Outcome ReopenVatPeriod(CompanyContext& company, const VatPeriodSpan& span, const QStringList& activities,
                        bool* keptInF24) {
  if (keptInF24) *keptInF24 = false;
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  QString codvers;
  // The mark is cleared only on the activities passed in and on the company row, so the list has
  // to cover those marked at closing.
  if (!MarkPeriod(db, span, activities, false, &codvers)) return Fail(kReopeningFailed, db);
  if (span.takesPayment)
    if (Outcome r = RemovePeriodPayment(company, span.year, span.code, keptInF24); !r) return r;
  if (Outcome r = tx.Commit(); !r) return Fail(kReopeningFailed, r);
  return Outcome::Success();
}

}  // namespace crv
