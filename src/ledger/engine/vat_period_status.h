#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/vat_registers.h"

namespace crv {

class CompanyContext;

// The state of VAT periods: whether a month is consolidated, how far the
// registers of a period are recorded, the settlement of a period (for the
// main window's status panel) and the first period still open.
//
// Periods: 1-12 months, 21-24 quarters, 25 the fourth quarter settled with
// the annual return.

// The status of one VAT period.
struct TStatusPeriodoIva {
  // VatRegisterPeriodState of registers "1", "2", "3".
  int purchasesState = 0, salesState = 0, takingsState = 0;
  int overallState = 0;     // 0 empty, 2 to consolidate, 3 consolidated
  QString stateText;        // "vuoto", "da consolidare", "consolidato" or empty
  QString periodName;       // e.g. "Marzo 2011 (provvisorio)"
  bool purchasesReady = false, salesReady = false, takingsReady = false, allReady = false;
  bool consolidated = false;
  QString mark;             // "D" to pay, "C" credit carried, "d+" debit carried, or empty
  Currency amountToPay;     // LIQ_DAVERS
  Currency creditCarried;   // LIQ_CRESUCC
  QString balanceText;      // "...", "da calcolare", or amount to pay less credit carried
  bool definitive = false;
  QString note;
  QDate paymentDate;        // DATVERS of the settlement's payment record
  QString f24Code;          // CODF24 of that record
  bool spare = false;
};

// Clears the record; balance text "...".
void InitVatPeriodStatus(TStatusPeriodoIva& status);

// Whether the month of the date is consolidated (DEF<mm> of the date's
// year in IVA_CONSOLIDATA); consolidated false without a row. A database
// failure is reported.
Outcome VatPeriodConsolidated(CompanyContext& company, const QDate& date, bool* consolidated);
// The same, false also on a failure.
bool IsVatPeriodConsolidated(CompanyContext& company, const QDate& date);

// A consolidated period refuses what would change its VAT (kind
// Consolidated): "Periodo iva già consolidato: Marzo 2011", with why the
// rows fall there on a line of its own when given.
Outcome ConsolidatedPeriodRefusal(const VatPeriod& period, const QString& why = QString());
// Where a document's VAT would land: refused when the month of its
// registration date or the period its rows fall in (VatPeriodOf) is
// consolidated, naming the period and why the rows fall there. A failed
// read is a failure of its own kind.
Outcome CheckVatLanding(CompanyContext& company, const VatPeriodFacts& facts);
// The same of a stored document: the month of its registration date and
// every period its VAT rows and its used goods' margin are stored in.
Outcome CheckStoredVatLanding(CompanyContext& company, qint64 iddoc, const QDate& registered);

// The state of a register in a period: 4 documents in and after the
// period, 3 only in it, 2 only after it, 1 none and the register not kept
// (PARACON NOREGACQ, NOREGVEN, NOREGCOR), 0 none. A register is ready in
// states 1, 2 and 4. kRegisterStateFailed when the documents could not be
// read: never ready.
constexpr int kRegisterStateFailed = -1;
int VatRegisterPeriodState(CompanyContext& company, const QString& tiporeg, const QDate& start,
                           const QDate& end);
bool RegisterReady(int state);

// Fills the status of the period of the year (text). A database failure
// is reported, the record keeping what was read before it.
Outcome LoadVatPeriodStatus(CompanyContext& company, const QString& year, int period,
                            TStatusPeriodoIva& status);

// The first VAT period not yet consolidated, from the fiscal year on: its
// year and its month, or its quarter (21-24) when VAT is paid quarterly in
// that year; the fiscal year's first period when every listed month is
// consolidated or nothing is.
Outcome FirstOpenVatPeriod(CompanyContext& company, QString* year, int* period);

// The name the status panel gives a period ("Marzo", "2° Trimestre");
// empty for other numbers (the registers' short names: VatPeriodName,
// vat_registers.h).
QString VatStatusPeriodName(int period);

}  // namespace crv
