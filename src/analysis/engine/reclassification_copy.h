#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {

class TMAdoConnection;

// The copy of the reclassification codes of the sub-accounts of another
// company of the office into the sub-accounts of the current company that
// bear the same code.
struct ReclassificationCopy {
  QString originCode;   // DITTE code of the company copied from
  int originKind = 0;   // its TIPOCONT
  QString currentCode;  // the current company
  int currentKind = 0;
  // The kinds copied.
  bool fiscal = true;     // CODFISC, RICAFISCIND, PERCIND
  bool multiYear = true;  // RICAPLURI
  bool dormant = true;    // RICACOMODO
  bool capital = true;    // RICACAPITALE
  bool economic = false;  // CLASSE
  bool eu = false;        // RICADARE, RICAAVERE
  // A row qualifies only when its description equals the origin's (case
  // ignored); off, the code alone decides.
  bool sameDescription = true;
  // Only codes the destination lacks are written.
  bool onlyUnclassified = false;
};

// The kind boxes a mode ticks: "E", "U", "COM", "CAP", "PLU", "FIS" tick
// their own and untick the others; any other non-empty mode unticks all;
// an empty mode leaves the defaults.
void ApplyCopyMode(const QString& mode, ReclassificationCopy* copy);

// The refusals that come before the question, in their order (origin
// missing, company kinds, the same company, origin not installed): the
// text shown, empty when the copy may be asked for.
QString CopyRefusal(const ReclassificationCopy& copy, bool originInstalled);

struct ReclassificationCopyResult {
  bool changed = false;  // some code of the current company took a new value
  QStringList notices;   // what opening the origin had to say (tables without keys)
};

// Opens the origin's database at originPath on scan, read only, and copies
// into company, in one transaction: a failure leaves every code as it was.
// The origin is closed on every path. An origin whose SOTTOC lacks a
// reclassification column is refused ("Archivi ditta origine non
// aggiornati"). The progress counts the origin's rows.
Outcome CopyReclassificationCodes(TMAdoConnection& company, TMAdoConnection& scan, const QString& originPath,
                                  const ReclassificationCopy& copy, const RunProgress& progress,
                                  ReclassificationCopyResult* result);

inline constexpr const char* kCopyUpdated = "Riclassificazione aggiornata con successo";
inline constexpr const char* kCopyNothingToUpdate = "Non è stato necessario aggiornare alcun codice di riclassificazione";

}  // namespace crv
