#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class SettlementRun;

inline const QString kConsolidatePreviousFirst = QStringLiteral("Occorre consolidare prima il periodo precedente");
inline const QString kAlreadyConsolidated = QString::fromUtf8("Il periodo corrente è già consolidato");
inline const QString kReopenNextFirst = QStringLiteral("Occorre aprire prima i periodi successivi");
inline const QString kNotConsolidated = QStringLiteral("Il periodo corrente non risulta consolidato");
inline const QString kConsolidationFailed = QStringLiteral("Errore durante la procedura di consolidamento");
inline const QString kReopeningFailed = QStringLiteral("Errore durante la procedura\rIl periodo non è stato riaperto");

// The months a settlement period closes, its neighbours and whether it
// takes a payment: a month alone, or the three months of a quarter; the
// fourth quarter pays only when it is settled by itself.
struct VatPeriodSpan {
  QString year;
  int code = 0;  // 1-12, or 21-24
  int firstMonth = 0, lastMonth = 0;
  int previousMonth = 0;  // 0: none
  int nextMonth = 0;      // 0: none
  bool takesPayment = false;
};
// False for the annual and advance values (they close nothing).
bool SpanOfPeriod(const CompanyContext& company, const QString& year, int periodValue, VatPeriodSpan* span);

// Whether the month's DEF flag of the year is set (false when unreadable).
bool IsMonthConsolidated(CompanyContext& company, const QString& year, int month);

// The period value to settle next in the year: the one after the last
// consolidated month or quarter, the annual settlement (13, or 5 for a
// quarterly year) once the last is consolidated. With none consolidated
// (an office that does not consolidate, or not yet), today's period in
// today's year, the first period in any other year.
int NextPeriodToSettle(CompanyContext& company, const QString& year, const QDate& today);

// The refusal of closing or reopening the period, or success.
Outcome CheckConsolidation(CompanyContext& company, const VatPeriodSpan& span);
Outcome CheckReopening(CompanyContext& company, const VatPeriodSpan& span);

// What the operator was shown of the period's settlement when he chose to
// close it.
struct ShownSettlement {
  Currency due;      // LIQ_DAVERS
  Currency carried;  // LIQ_CRESUCC
  Currency owed;     // LIQ_DEBSUCC
};
ShownSettlement ShownSettlementOf(const SettlementRun& run);
inline const QString kSettlementChangedSinceShown = QString::fromUtf8(
    "La liquidazione del periodo è cambiata dopo il calcolo: documenti registrati o modificati nel frattempo\r"
    "Verificare gli importi ricalcolati e consolidare di nuovo");

// Closes the period in one transaction: its settlement computed again from
// the VAT rows as they stand inside the write and stored definitive for
// every activity and the company (refused with kind Changed, nothing
// written, when its result is not the one shown: the run then holds the
// new figures), its months in IVA_CONSOLIDATA, the payment row of the
// amount due (the existing automatic payment of the period kept with its
// F24 form and dates) linked by CODVERS, and the months' "IVA.CALC." flags
// lowered. Any failure leaves the database as it was. A payment already in
// a generated F24 form keeps its amounts: a different amount refuses the
// consolidation.
Outcome ConsolidateVatPeriod(CompanyContext& company, SettlementRun& run, const VatPeriodSpan& span,
                             const ShownSettlement& shown);

// Reopens the period in one transaction: its months, the definitive mark
// of its rows and its payment row (kept, with keptInF24 set, when its F24
// form was generated; the link is cleared all the same).
Outcome ReopenVatPeriod(CompanyContext& company, const VatPeriodSpan& span, const QStringList& activities,
                        bool* keptInF24 = nullptr);

// The payment row of a period's amount due, inside the caller's
// transaction: the existing automatic payment of its tax code (kept with
// its F24 form and dates; in an F24 form its amounts cannot change), else
// the linked one, else a new code; the company row links it by CODVERS.
Outcome WritePeriodPayment(CompanyContext& company, const QString& year, int code, Currency amountDue,
                           Currency interest);
// Removes the period's payment link and its payment row, unless the row is
// already in an F24 form (keptInF24), inside the caller's transaction.
Outcome RemovePeriodPayment(CompanyContext& company, const QString& year, int code, bool* keptInF24);

}  // namespace crv
