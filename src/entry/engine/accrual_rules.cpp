/*
 * Works out how an accrual falls over the fiscal years, how its period is drawn on a two-year
 * strip, and stores or deletes its record. The split, bar and label functions only compute from
 * their arguments. Saving first derives the start year, then writes inside a NestedTransaction;
 * saving and deleting both reach Commit only when the row operation succeeded.
 */
#include "entry/engine/accrual_rules.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/posting_records.h"
#include "data/failure_reason.h"
#include "ledger/engine/document_edit.h"

namespace crv {

const char* const kAccrualWriteFailed = "Errore durante memorizzazione dati ratei/risc.";
const char* const kAccrualDeleteFailed = "Errore durante cancellazione dati ratei/risc.";

QStringList AccrualKindChoices() {
  return {QStringLiteral("1. Risconto attivo"), QStringLiteral("2. Risconto passivo"),
          QStringLiteral("3. Rateo attivo"), QStringLiteral("4. Rateo passivo")};
}

AccrualSplit SplitAccrual(const CompanyContext& company, const QDate& start, const QDate& end, Currency amount) {
  // The maintenance run recomputes stored rows with the same split.
  const AccrualShares s =
      ComputeAccrualShares(start, end, amount, company.YearStart(), company.YearEnd(), company.Decimals().amount);
  AccrualSplit out;
  // A negative day count becomes 0, and a period without days keeps both shares at their defaults.
  out.DURATA = std::max(0, s.DURATA);
  if (out.DURATA > 0) {
    out.TOTFISC = s.TOTFISC;
    out.TOTSUCC = s.TOTSUCC;
  }
  return out;
}

QString AccrualStartYear(const CompanyContext& company, const QDate& callerDate, const QDate& start) {
  // With DATINI 10 January 2024, a caller's date of 20 December 2023 is used, while 1 February
  // 2024 gives way to DATINI. With neither date valid the result is empty.
  const QDate date = callerDate.isValid() && (!start.isValid() || callerDate <= start) ? callerDate : start;
  return date.isValid() ? QString::number(YearHolding(company, date)).rightJustified(4, QLatin1Char('0')) : QString();
}

AccrualBar AccrualBarPosition(const QDate& yearStart, const QDate& start, const QDate& end, int width) {
  AccrualBar bar;
  if (!yearStart.isValid() || !start.isValid() || !end.isValid() || end < start || width <= 4) return bar;
  const double perDay = double(width - 4) / 730.0;
  // A start before the year is pinned to 0; later days count from 1. At width 734 a day is one
  // pixel, so a period from the year's first day to its 365th gives left 3 and right 367.
  const qint64 from = start < yearStart ? 0 : yearStart.daysTo(start) + 1;
  const qint64 to = yearStart.daysTo(end) + 1;
  const int left = int(from * perDay) + 2;
  const int right = std::min(width - 2, int(to * perDay) + 2);
  if (left > width - 2 || right < 2) return bar;
  bar.visible = true;
  bar.left = left;
  bar.right = right;
  return bar;
}

QStringList AccrualMonthLabels(const QDate& yearStart) {
  static const char* const names[] = {"Ge", "Fe", "Ma", "Ap", "Ma", "Gi", "Lu", "Ag", "Se", "Ot", "No", "Di"};
  // For a year starting in April this is 3: the labels open with "Ap" and wrap to "Ge" at the
  // tenth.
  const int first = yearStart.isValid() ? yearStart.month() - 1 : 0;
  QStringList labels;
  for (int i = 0; i < 24; ++i) labels << QString::fromLatin1(names[(first + i) % 12]);
  return labels;
}

Outcome SaveAccrual(DocumentEdit& edit, TRecRatei& record, const QDate& callerDate) {
  CompanyContext& company = edit.Company();
  // Set on the caller's own record before the write, so it keeps the new year even when the write
  // fails.
  record.ANNOINI = AccrualStartYear(company, callerDate, record.DATINI);
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = WriteRatei(edit, record); !r) return FailureWithReason(QString::fromUtf8(kAccrualWriteFailed), r);
  return tx.Commit();
}

Outcome DeleteAccrual(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = DeleteRatei(edit); !r) return FailureWithReason(QString::fromUtf8(kAccrualDeleteFailed), r);
  return tx.Commit();
}

}  // namespace crv
