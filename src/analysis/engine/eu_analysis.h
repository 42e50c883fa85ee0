#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The EU-scheme analysis of a year and the year before: every sub-account's
// balance placed in the RICAUEE item of its side, the item totals with the
// balance test, the list handed to the tax-return package (by CAMPOPCODE)
// and the IRAP schedule of the value of production.

struct EuAnalysisInputs {
  int year = 0;
  bool saved = false;        // SALDIFISC of the year, else SALDI with the forecast columns
  bool nonZeroOnly = true;   // "Saldo «» 0": only sub-accounts placed in an item
  QHash<QString, QString> fiscalDescriptions;  // FISC2007 descriptions of the company's kind, by code
};

// A row of the detail list (Dettagli), of the test table (Bilrica) or of
// the package list (Bilfisc); amounts signed by the item's factor.
struct EuRow {
  QString CODORD, RICAUEE, DESUEE, KEYCONTO, DESCONTO, TIPORIGA, CAMPOPCODE, RICAFISC, DESRICA;
  int NRLIV = 0, OKTOT = 0, SEZ = 0;
  Currency SALDOINI, SALDOFISC;
  Currency SEGNO = Currency::FromUnits(1);
};

struct EuIrapRow {
  QString COD, DES, TIPORIGA;  // TIPORIGA "T" total, "S" spacing, "V" result
  Currency IMPORTO;
};

// Assets, liabilities, difference, profit or loss, mismatch.
struct EuBalanceTest {
  Currency assets, liabilities, difference, result, mismatch;
};

struct EuAnalysis {
  QList<EuRow> details, test, link;  // Dettagli, Bilrica, Bilfisc
  QList<EuIrapRow> irap;
  EuBalanceTest before, year;        // the year before, the year
};

// The factor of an item: -1 for sections 2 and 4, reversed for the cost
// items of the profit and loss ("4.B", "4.C.17" but not "4.C.17B",
// "4.D.19", "4.E.21", "4.E.22").
int EuItemFactor(const QString& codord, int section);

Outcome LoadEuAnalysis(CompanyContext& company, TMAdoConnection& tables, const EuAnalysisInputs& inputs,
                       const RunProgress& progress, EuAnalysis* analysis);

// SALDIUE of the year replaced, in one transaction, by the package list:
// rows with the same CAMPOPCODE summed, empty codes skipped, "A.IX.A.P"
// saved with its signs reversed.
Outcome SaveEuBalances(CompanyContext& company, const QString& year, const QList<EuRow>& link);

inline constexpr const char* kEuSaveFailed = "Errore durante il salvataggio dati collegamento con Nembrio";

}  // namespace crv
