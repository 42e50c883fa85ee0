/*
 * Answers how a VAT period stands and refuses documents that would touch a consolidated one.
 * Consolidation is one flag per month, DEF01 to DEF12, on the year's row of IVA_CONSOLIDATA;
 * VatPeriodConsolidated reads it for both landing checks and for the status. LoadVatPeriodStatus
 * works in stages, where a later one may overwrite the texts of an earlier: register states from
 * MOVIVA, the consolidation flag, the settlement in IVA_LIQUIDAZIONE, and the payment that
 * settlement names. The SQL statements here only read.
 */
#include "ledger/engine/vat_period_status.h"

#include <vector>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/formats.h"
#include "data/prepared_statements.h"
#include "ledger/engine/tax_payments.h"

namespace crv {
namespace {

// Month 3 gives "03", as the DEF column names need.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

// The months, consolidation column and settlement period of a period.
struct PeriodRange {
  // Stays false for a period outside 1 to 12 and 21 to 25; the other members then mean nothing.
  bool valid = false;
  int firstMonth = 0, lastMonth = 0;
  int defMonth = 0;          // the DEF<mm> column that tells it consolidated
  int settlementPeriod = 0;  // PERIODO of IVA_LIQUIDAZIONE
  QString name;
};

// Months are 1 to 12, quarters 21 to 24, and 25 is the last quarter with the annual settlement.
// Period 22 is quarter 2: months 4 to 6, consolidated by DEF06. Period 25 is quarter 4: months 10
// to 12, DEF12.
PeriodRange RangeOf(const CompanyContext& company, const QString& year, int period) {
  PeriodRange r;
  if (period >= 1 && period <= 12) {
    r.valid = true;
    r.firstMonth = r.lastMonth = r.defMonth = period;
    r.settlementPeriod = period;
    r.name = ItalianMonthName(period);
  } else if (period >= 21 && period <= 25) {
    const int quarter = period == 25 ? 4 : period - 20;
    r.valid = true;
    r.firstMonth = 3 * quarter - 2;
    r.lastMonth = r.defMonth = 3 * quarter;
    r.settlementPeriod = period;
    // Built from the quarter and not from the period, because VatStatusPeriodName has no name for
    // 25.
    r.name = VatStatusPeriodName(20 + quarter);
    // Period 24 also takes the annual name and settlement row 25, unless the year is special
    // quarterly: then 24 keeps its own row and name.
    if (quarter == 4 && (period == 25 || !IsSpecialQuarterlyVatYear(company, year))) {
      r.name = QStringLiteral("4° Trimestre ( annuale )");
      r.settlementPeriod = 25;
    }
  }
  return r;
}

// The company's flag for a register it does not keep. It only matters when the register has no
// documents from the period's start on; see VatRegisterPeriodState.
bool RegisterNotKept(const CompanyContext& company, const QString& tiporeg) {
  const TRecParacon& p = company.Paracon();
  if (tiporeg == QLatin1String("1")) return p.NOREGACQ;
  if (tiporeg == QLatin1String("2")) return p.NOREGVEN;
  if (tiporeg == QLatin1String("3")) return p.NOREGCOR;
  return false;
}

// Whether a MOVIVA row of the register lies in [from, before); before
// invalid: from on.
Outcome AnyDocument(CompanyContext& company, const QString& tiporeg, const QDate& from, const QDate& before,
                    bool* found) {
  *found = false;
  // The upper date is excluded, so one call's before can be the next call's from without a day
  // being counted twice or missed. One row is enough for the answer, hence the LIMIT.
  if (before.isValid()) {
    Prepared q(company.Connection(),
               QStringLiteral("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = ? AND DATREG >= ? AND DATREG < ? LIMIT 1"));
    if (!q.Query({tiporeg, from, before})) return Outcome::Failure(q.Error());
    *found = q.Row();
  } else {
    Prepared q(company.Connection(),
               QStringLiteral("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = ? AND DATREG >= ? LIMIT 1"));
    if (!q.Query({tiporeg, from})) return Outcome::Failure(q.Error());
    *found = q.Row();
  }
  return Outcome::Success();
}

}  // namespace

// Any other number, 25 included, gives an empty text.
QString VatStatusPeriodName(int period) {
  if (period >= 1 && period <= 12) return ItalianMonthName(period);
  if (period >= 21 && period <= 24) return QStringLiteral("%1° Trimestre").arg(period - 20);
  return QString();
}

// Assigning a new value clears what an earlier period left in a reused status. The dots stand as
// the balance until a later stage has something to show.
void InitVatPeriodStatus(TStatusPeriodoIva& status) {
  status = TStatusPeriodoIva();
  status.balanceText = QStringLiteral("...");
}

// Ready means that documents follow the period (2, 4) or that the register is not kept (1). States
// 0 and 3 have nothing registered after the period, so more may still be entered in it.
bool RegisterReady(int state) { return state == 1 || state == 2 || state == 4; }

Outcome VatPeriodConsolidated(CompanyContext& company, const QDate& date, bool* consolidated) {
  *consolidated = false;
  // No date means no period to protect: the answer is false, and it is not a failure.
  if (!date.isValid()) return Outcome::Success();
  // A column name cannot be a bound parameter, so it is put into the text; it comes from a valid
  // date's month and is one of DEF01 to DEF12. A year without a row counts as not consolidated.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT DEF%1 FROM IVA_CONSOLIDATA WHERE ANNO = ?").arg(TwoDigits(date.month())));
  if (!read.Query({YearStr(date)})) return Outcome::Failure(read.Error());
  *consolidated = read.Row() && read.Int(0) != 0;
  return Outcome::Success();
}

// A failed read gives false here, just as an open period does; VatPeriodConsolidated keeps the two
// apart.
bool IsVatPeriodConsolidated(CompanyContext& company, const QDate& date) {
  bool consolidated = false;
  return VatPeriodConsolidated(company, date, &consolidated) && consolidated;
}

// The failure kind lets a caller tell this refusal from a database error without looking at the
// text. The reason, when there is one, follows the period on a line of its own.
Outcome ConsolidatedPeriodRefusal(const VatPeriod& period, const QString& why) {
  QString text = QString::fromUtf8("Periodo iva già consolidato");
  if (const QString name = period.Name(); !name.isEmpty()) text += QStringLiteral(": ") + name;
  if (!why.isEmpty()) text += QLatin1Char('\r') + why;
  return Outcome::Failure(FailureKind::Consolidated, text);
}

namespace {

VatPeriod PeriodOfDate(const QDate& date) {
  VatPeriod p;
  if (date.isValid()) p = {date.year(), date.month()};
  return p;
}

// The period refused when consolidated, with why the rows are there.
Outcome RefuseWhenConsolidated(CompanyContext& company, const VatPeriod& period, const QString& why) {
  // A month outside 1 to 12 has no flag to read, so nothing is refused. Below, the first of the
  // month will do, since only the year and month of the date are used.
  if (period.month < 1 || period.month > 12) return Outcome::Success();
  bool consolidated = false;
  if (Outcome r = VatPeriodConsolidated(company, QDate(period.year, period.month, 1), &consolidated); !r) return r;
  return consolidated ? ConsolidatedPeriodRefusal(period, why) : Outcome::Success();
}

}  // namespace

// A document can touch two months, the one it is registered in and the one its VAT falls in, and
// both must be open. Registered in February with VAT in January, it is refused if either is
// consolidated; the second refusal also says why the rows land there.
Outcome CheckVatLanding(CompanyContext& company, const VatPeriodFacts& facts) {
  const VatPeriod registered = PeriodOfDate(facts.registrationDate);
  if (Outcome r = RefuseWhenConsolidated(company, registered, QString()); !r) return r;
  const VatPeriod period = VatPeriodOf(facts);
  if (period == registered) return Outcome::Success();
  const QString reason = VatPeriodReason(facts);
  return RefuseWhenConsolidated(
      company, period,
      QStringLiteral("I righi iva cadono in ") + period.Name() +
          (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QStringLiteral(")")));
}

// Goes by the periods stored with the document, not by ones worked out again from its facts as
// CheckVatLanding does, so it protects the months where the rows are now.
Outcome CheckStoredVatLanding(CompanyContext& company, qint64 iddoc, const QDate& registered) {
  const VatPeriod month = PeriodOfDate(registered);
  if (Outcome r = RefuseWhenConsolidated(company, month, QString()); !r) return r;
  // The periods are collected first and the statement closed with its block, before the checks run
  // queries of their own. UNION drops repeated periods, and the order makes the earliest
  // consolidated one the one refused.
  std::vector<VatPeriod> periods;
  {
    // The used goods' margin is settled where its record says, as the rows.
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT CAST(ANNO AS INTEGER), CAST(MESE AS INTEGER) FROM RIGIVA WHERE IDDOC = ?1 "
                                 "UNION SELECT CAST(ANNOIVA AS INTEGER), CAST(MESEIVA AS INTEGER) FROM MOVIVAMARG "
                                 "WHERE IDDOC = ?1 ORDER BY 1, 2"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    for (; read.Row(); read.Next()) periods.push_back({int(read.Int(0)), int(read.Int(1))});
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  for (const VatPeriod& p : periods) {
    // The registration month has already passed the check above.
    if (p == month) continue;
    const QString where = registered.isValid() ? QStringLiteral("I righi iva del documento registrato il ") +
                                                     DateToDMYText(registered) + QStringLiteral(" sono in ")
                                               : QStringLiteral("I righi iva del documento sono in ");
    if (Outcome r = RefuseWhenConsolidated(company, p, where + p.Name()); !r) return r;
  }
  return Outcome::Success();
}

// For March, documents on 10 March and 5 April give 4, only the first gives 3, only the second
// gives 2. With neither, the result is 1 if the register is not kept, else 0. Documents before the
// start play no part.
int VatRegisterPeriodState(CompanyContext& company, const QString& tiporeg, const QDate& start,
                           const QDate& end) {
  bool inPeriod = false, after = false;
  const QDate dayAfter = end.addDays(1);
  if (!AnyDocument(company, tiporeg, start, dayAfter, &inPeriod)) return kRegisterStateFailed;
  if (!AnyDocument(company, tiporeg, dayAfter, QDate(), &after)) return kRegisterStateFailed;
  if (inPeriod) return after ? 4 : 3;
  if (after) return 2;
  return RegisterNotKept(company, tiporeg) ? 1 : 0;
}

Outcome LoadVatPeriodStatus(CompanyContext& company, const QString& year, int period, TStatusPeriodoIva& status) {
  InitVatPeriodStatus(status);
  const PeriodRange range = RangeOf(company, year, period);
  // Text that is not a number converts to 0 and is refused with the invalid periods.
  const int y = year.toInt();
  if (!range.valid || y <= 0) return Outcome::Failure(QStringLiteral("Periodo iva non valido"));
  status.periodName = range.name + QStringLiteral(" ") + year;
  // Period 22 of 2024 runs from 1 April to 30 June 2024.
  const QDate start(y, range.firstMonth, 1);
  const QDate end = LastDayOfMonth(QDate(y, range.lastMonth, 1));
  status.purchasesState = VatRegisterPeriodState(company, QStringLiteral("1"), start, end);
  status.salesState = VatRegisterPeriodState(company, QStringLiteral("2"), start, end);
  status.takingsState = VatRegisterPeriodState(company, QStringLiteral("3"), start, end);
  // Tested before the states are used: a failed read is neither empty nor ready, and would
  // otherwise pass for an incomplete register.
  for (int s : {status.purchasesState, status.salesState, status.takingsState})
    if (s == kRegisterStateFailed)
      return Outcome::Failure(QStringLiteral("Impossibile leggere i documenti iva del periodo"));
  // Only three registers at 0 make the period empty, and then neither consolidation nor settlement
  // is read. A register not kept is 1, so three of those go on as ready.
  if (status.purchasesState == 0 && status.salesState == 0 && status.takingsState == 0) {
    status.note = QStringLiteral("nessun documento registrato nel periodo");
    status.overallState = 0;
    status.stateText = QStringLiteral("vuoto");
    return Outcome::Success();
  }
  status.purchasesReady = RegisterReady(status.purchasesState);
  status.salesReady = RegisterReady(status.salesState);
  status.takingsReady = RegisterReady(status.takingsState);
  status.allReady = status.purchasesReady && status.salesReady && status.takingsReady;
  if (status.allReady) {
    status.overallState = 2;
    status.stateText = QStringLiteral("da consolidare");
  }

  // For a quarter only the flag of its last month is read. It is read whatever the registers say,
  // and a consolidated period replaces "da consolidare".
  if (Outcome r = VatPeriodConsolidated(company, QDate(y, range.defMonth, 1), &status.consolidated); !r) return r;
  if (status.consolidated) {
    status.overallState = 3;
    status.stateText = QStringLiteral("consolidato");
  }

  const QString toComplete = status.allReady ? QStringLiteral("eseguire consolida periodo")
                                             : QStringLiteral("completare le registrazioni del periodo");
  QString paymentCode;
  {
    Prepared settlement(company.Connection(),
                        QStringLiteral("SELECT LIQ_CRESUCC, LIQ_DAVERS, OKDEF, LIQ_UTICRED, LIQ_DEBSUCC, CODVERS "
                                       "FROM IVA_LIQUIDAZIONE WHERE ANNO = ? AND CODATT = ? AND PERIODO = ?"));
    // Only the row with CODATT "*" is read, not those of single activities.
    if (!settlement.Query({year, QStringLiteral("*"), range.settlementPeriod}))
      return Outcome::Failure(settlement.Error());
    // Having no settlement yet is a normal state, not an error. The balance asks for the
    // calculation only when the registers are ready; otherwise the dots remain.
    if (!settlement.Row()) {
      if (status.allReady) status.balanceText = QStringLiteral("da calcolare");
      status.note = toComplete;
      return Outcome::Success();
    }
    const Currency credit = Currency::FromDouble(settlement.Double(0));
    const Currency toPay = Currency::FromDouble(settlement.Double(1));
    const Currency usedCredit = Currency::FromDouble(settlement.Double(3));
    const Currency debitCarried = Currency::FromDouble(settlement.Double(4));
    status.creditCarried = credit;
    status.amountToPay = toPay;
    status.definitive = settlement.Text(2).trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
    // What is due counts as positive and a credit as negative: a credit of 150.00 with nothing to
    // pay is a balance of -150.00.
    status.balanceText = FormatNumberText((toPay - credit).ToDouble(), 2, true);
    if (usedCredit > Currency())
      status.note = FormatNumberText(usedCredit.ToDouble(), 2, false) + QStringLiteral("  credito anno prec. comp. ");
    // The first amount above zero decides, so something to pay wins over a credit, and a debit
    // carried forward shows only when both are absent.
    if (toPay > Currency())
      status.mark = QStringLiteral("D");
    else if (credit > Currency())
      status.mark = QStringLiteral("C");
    else if (debitCarried > Currency())
      status.mark = QStringLiteral("d+");
    paymentCode = settlement.Text(5).trimmed();
    if (status.definitive) {
      status.periodName += QStringLiteral(" ( DEFINITIVO )");
    } else {
      status.periodName += QStringLiteral(" (provvisorio)");
      // Replaces the used-credit note set above, which therefore remains only on a definitive
      // settlement.
      status.note = toComplete;
    }
  }
  if (paymentCode.isEmpty()) return Outcome::Success();
  Prepared payment(company.Connection(), QStringLiteral("SELECT DATVERS, CODF24 FROM VERSTRIB WHERE COD = ?"));
  if (!payment.Query({paymentCode})) return Outcome::Failure(payment.Error());
  // A code with no row in VERSTRIB is no failure: the date and F24 code just stay as they were
  // reset.
  if (payment.Row()) {
    status.paymentDate = DateFromSql(payment.Value(0));
    status.f24Code = payment.Text(1).trimmed();
  }
  return Outcome::Success();
}

// Walks the years from the fiscal year on and stops at the first month whose flag is 0. In a
// quarterly year that month becomes its quarter: month 5 gives 21 + 4 / 3 = 22.
Outcome FirstOpenVatPeriod(CompanyContext& company, QString* year, int* period) {
  const QString fiscalYear = QString::number(company.FiscalYear());
  auto periodOf = [&company](const QString& y, int month) {
    return IsQuarterlyVatYear(company, y) ? 21 + (month - 1) / 3 : month;
  };
  QStringList columns;
  // The columns follow ANNO in month order, so column m of the result is month m.
  for (int m = 1; m <= 12; ++m) columns << "DEF" + TwoDigits(m);
  Prepared rows(company.Connection(), QStringLiteral("SELECT ANNO, %1 FROM IVA_CONSOLIDATA WHERE ANNO >= ? "
                                                     "ORDER BY ANNO")
                                          .arg(columns.join(", ")));
  if (!rows.Query({fiscalYear})) return Outcome::Failure(rows.Error());
  for (; rows.Row(); rows.Next())
    for (int m = 1; m <= 12; ++m)
      if (rows.Int(m) == 0) {
        *year = rows.Text(0).trimmed();
        *period = periodOf(*year, m);
        return Outcome::Success();
      }
  // Tested before the fallback, so a broken read is not taken for a table without open months.
  // When none is found, the answer is the first period of the fiscal year.
  if (!rows.Error().isEmpty()) return Outcome::Failure(rows.Error());
  *year = fiscalYear;
  *period = periodOf(fiscalYear, 1);
  return Outcome::Success();
}

}  // namespace crv
