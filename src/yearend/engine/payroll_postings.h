#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;
struct RunProgress;

// The monthly payroll summary of a company (a WIZPAG row): what the pay
// slips add up to, and the amounts derived from them. Amounts to pay that
// are negative are credits of the company.
struct PayrollSummary {
  qint64 IDWIZ = 0;
  QDate DATREG;
  QString PERIODO, CODCENTRO, UNIPRO;
  Currency LORDO, ASSFAM, TRASFERTE, TFRANNOPRE, TFRANNO;
  Currency INPSVER, CASEDVER, SOCIALIVER, SOCIALIVER2;
  Currency INPSDIP, CASEDDIP, SOCIALIDIP, SOCIALIDIP2;
  Currency INPSDIT, CASEDDIT, SOCIALIDIT, SOCIALIDIT2;  // derived
  Currency RIT1001VER, RIT1012VER, FISCALIVER, FISCALIVER2, FISCALIVER3;
  Currency RIMB730, ACCONTI, NETTODAPAGARE;
  Currency NETTO, ARRTOT;  // derived
};

// The amount columns of WIZPAG, in the order of the summary.
const QStringList& PayrollAmountColumns();
// Reads the summary from a dataset positioned on a WIZPAG row (or a window
// bound to its columns) and writes it back.
PayrollSummary PayrollFromRow(TDataSet& row);

// The company's shares, the net pay and the rounding, exact to the cent.
void DerivePayrollAmounts(PayrollSummary& summary);

// The accounts of the payroll configuration (WIZPAGCG "01") and the titles
// of its five configurable columns: those of the row when it exists (an
// empty title stays empty), the program's defaults without it.
struct PayrollAccounts {
  bool found = false;
  QString CSALARI, CTRASFERTE, CONERIDEB, CONERICRE, CDIPENDENTI, CACCONTI, CARRATT, CARRPAS, CDM10DEB, CDM10CRE,
      CEDILE, CSOCIALI, CSOCIALI2, C1001, C1012, CFISCALI, CFISCALI2, CFISCALI3, CTFR, CFDOTFR;
  QString LABCASED = QStringLiteral("Cassa Edile"), LABSOCIALI = QStringLiteral("Altri ( A )"),
          LABSOCIALI2 = QStringLiteral("Altri ( B )"), LABFISCALI = QStringLiteral("Add. reg"),
          LABFISCALI2 = QStringLiteral("Add. com");
};
PayrollAccounts ReadPayrollAccounts(CompanyContext& company);

// The accounts come from the payroll configuration: the operator is told
// where it is kept.
inline const QString kPayrollNotConfigured = QStringLiteral(
    "Occorre compilare la scheda di configurazione associata: Archivi, 5. Configurazione rilevazione paghe");

// One planned entry of a payroll: its number in the plan ("1", "5a" ...),
// the description prefix and its lines in order.
struct PayrollLine {
  QString side;  // "D" or "A"
  QString account;
  QString note;
  Currency amount;
  const char* column = "";  // the WIZPAGCG column the account comes from
};
struct PayrollEntry {
  QString number;
  QString prefix;
  std::vector<PayrollLine> lines;
};
// The sixteen entries of a derived summary, one of each a/b pair.
std::vector<PayrollEntry> PlanPayrollEntries(const PayrollSummary& summary, const PayrollAccounts& accounts);

// The registration date of a payroll: refused in a year whose fiscal data
// are saved; a date before the general journal's last stamped print is
// accepted with the warning.
Outcome CheckPayrollDate(CompanyContext& company, const QDate& date, QString* warning);

// Writes the planned entries of the summary under its IDWIZ (operation
// kind 1, TIPOOPE "30"), inside the caller's transaction. A negative amount
// stands on the other side as a positive one, so every entry whose lines
// balance is written. An entry whose amounts are all zero is left out; one
// with an amount on an account missing from the configuration or the chart
// is left out, and notWritten names the entry and the account. A write that
// fails is the failure (the caller rolls back).
Outcome PostPayrollEntries(CompanyContext& company, const PayrollSummary& summary, const PayrollAccounts& accounts,
                           const RunProgress* progress, QStringList* notWritten);

// The warning a save ends with when entries were left out.
QString PayrollNotWrittenWarning(const QStringList& notWritten);

// The first journal entry of an operation (0: none), the one the journal
// positions on.
qint64 FirstPayrollEntry(CompanyContext& company, qint64 idwiz);

}  // namespace crv
