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

// The chart of accounts listed with its balances and one kind of
// reclassification code (a mode of reclassification_modes.h), as the
// reclassification list window shows it and writes it back.

// The code tables of the shared tables, copied once per window so that the
// descriptions and the total-item test of every row are looked up in
// memory. Codes are kept upper case (the tables compare without case).
struct ReclassificationCodeTables {
  QHash<QString, QString> economic, dormant, capital, multiYear;  // COD -> DES
  QHash<QString, bool> euTotal;  // RICAUEE COD -> OKTOT is -1
  bool loaded = false;

  // The description of a code of the table of a mode ("E", "COM", "CAP",
  // "PLU"), empty when the table lacks it.
  QString Description(const QString& mode, const QString& code) const;
  // The EU item exists and is not a total.
  bool EuUsable(const QString& code) const;
};
Outcome LoadReclassificationCodeTables(TMAdoConnection& tables, ReclassificationCodeTables* codeTables);

struct ReclassificationListFilter {
  QString MASTRO, CONTO;       // empty: all
  bool nonZeroBalance = true;  // "Saldo «» 0": only SALDI rows with a balance
  bool notReclassified = false;  // "Non riclass."
  bool onlyReclassified = false;  // "Solo riclass."
};

struct ReclassificationListRow {
  bool separator = false;  // TIPORIGA "T" before each ledger but the first
  QString MASTRO, MASTRO_DES, CONTO, CONTO_DES;  // on the first row of a ledger / account only
  QString COD, DES, PE;  // PE "P" balance sheet, "E" income statement
  QString CLASSE, CLASSE_DES, RICACOMODO, RICACOMODO_DES, RICACAPITALE, RICACAPITALE_DES, RICAPLURI,
      RICAPLURI_DES, RICADARE, RICAAVERE;
  int CLASSIFICAZIONE = 0, TIPO = 0;
  Currency DAREINI, AVEREINI, DAREFISC, AVEREFISC, DAREPROG, AVEREPROG;

  Currency SALDOINI() const { return DAREINI - AVEREINI; }
  Currency DARE() const { return DAREFISC - DAREINI; }
  Currency AVERE() const { return AVEREFISC - AVEREINI; }
  Currency SALDOFISC() const { return DAREFISC - AVEREFISC; }
};

// The sub-accounts in code order with the filters of the mode: "Non
// riclass." keeps the rows without the mode's code ("U": the balance-side
// rule, or a code naming a missing or total item), "Solo riclass." those
// with it; both are off in "X" and "B". The progress steps once per row read.
Outcome LoadReclassificationList(TMAdoConnection& company, const ReclassificationCodeTables& codeTables,
                                 const QString& mode, const ReclassificationListFilter& filter,
                                 const RunProgress& progress, QList<ReclassificationListRow>* rows);

// Whether a row counts as not reclassified in the mode.
bool ListRowNotReclassified(const ReclassificationCodeTables& codeTables, const QString& mode,
                            const ReclassificationListRow& row);

// Writes an edited row back to its sub-account: DES and the mode's codes
// ("E" CLASSE, "U" RICADARE and RICAAVERE, "COM" RICACOMODO, "CAP"
// RICACAPITALE; "PLU" RICAPLURI with the item's CODFISC, RICAFISCIND and
// PERCIND only when RICAPLURI holds the typed code), stamped as changed. No
// rule is tested here. written is false for a separator row or a code that
// SOTTOC lacks.
Outcome WriteReclassificationListRow(CompanyContext& company, TMAdoConnection& tables, const QString& mode,
                                     const ReclassificationListRow& row, bool* written);

}  // namespace crv
