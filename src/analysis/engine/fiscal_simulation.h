#pragma once
#include <QList>
#include <QString>

#include "analysis/engine/fiscal_items.h"
#include "analysis/engine/fiscal_package_link.h"
#include "analysis/engine/fiscal_schedules.h"
#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A row of the simulation grid (SIMFISC_MEM): the civil result by EU
// group, the increases and decreases of the taxable result, the fiscal
// result and the IRAP lines. A row copied from an item carries it in item.
struct SimulationRow {
  bool separator = false;  // TIPORIGA "T"
  QString CODCEE, TITCEE, INFOTIT;
  Currency TOTCEE;
  QString ORDCEE, DESCEE;
  Currency TOTALE;
  QString COD, DES;
  Currency SALDO;
  FiscalItem item;  // the columns copied from the item row
};

// An IRAP line of IRAP2010DIC.
struct IrapLine {
  QString CODORD, GRUPPO, DESGRUPPO, COD, DES, INCGRUPPO;
  Currency SEGNO, SALDO, TOTALE;
};
// The lines of the individual firms and partnerships (740 S1, or 740 S3 for
// professionals) and of the companies (760 S2; none for professionals).
Outcome LoadIrapLines(TMAdoConnection& tables, int accountingKind, QList<IrapLine>* irap,
                      QList<IrapLine>* irapCompanies);

// The ten fields of the interest limit on the gross operating result.
struct InterestLimit {
  Currency ROL_TOT, ROL_30, ROL_FRANC, ROL_ECC, ROL_LIM, INT_PAS, INT_ATT, INT_DED, INT_IND, INT_RIP;
};

struct SimulationOptions {
  int year = 0;
  int accountingKind = 0;
  bool interestLimit = true;      // OKSIMROL
  bool manualRolExcess = false;   // OKECCROL_MAN, with the value below
  bool manualCarriedInterest = false;  // OKINTRIP_MAN
  Currency manualRolEcc, manualIntRip;  // ROL_ECC, INT_RIP of FLAGVALUE
  bool nonZeroOnly = true;        // OKSIMSALDO
  FiscalPackageLink* link = nullptr;  // OKLINKFISC: the package is read
  QString packageCompany;
  bool accountsInEuro = true;
};

struct SimulationResult {
  QList<SimulationRow> rows;
  QList<IrapLine> irap, irapCompanies;
  Currency TOTCIV, VARAUM, VARDIM, IMPRED, IRA, IRASRL;
  InterestLimit limit;
};

// Simulates the taxable result and the IRAP bases from the item totals.
// items are ordered by ORDCEE on the way; multiYear is the RICAPLURI
// reference (for the quotas the package carries); the IRAP lines come in
// as loaded and go out filled.
void SimulateFiscalResult(QList<FiscalItem>& items, const QList<MultiYearItem>& multiYear,
                          const SimulationOptions& options, SimulationResult* result);

// The representation ceiling on a revenue base: 1.3 % up to 10 million,
// then 0.5 % up to 50 million, then 0.1 %.
Currency RepresentationCeiling(Currency revenueBase, bool accountsInEuro);

}  // namespace crv
