#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// The kinds of reclassification of a sub-account, named by a mode text
// that the list window, the copy between companies and the consultations
// share: the SOTTOC columns of the kind, the code table of the shared
// tables that holds its items and the caption of the list window.
//   "E" economic (CLASSE, RICAECO)      "U" EU scheme (RICADARE, RICAAVERE, RICAUEE)
//   "COM" dormant-company test          "CAP" capital and reserves
//   "PLU" multi-year costs and revenues (the item brings the fiscal codes)
//   "FIS" fiscal codes (copy only)      "X" chart with balances, "B" trial balance (no codes)
struct ReclassificationMode {
  QString mode;
  QStringList columns;  // empty for "X" and "B"
  QString table;        // empty for "X" and "B"
  QString caption;      // empty for "FIS"
};

// The mode of a text; nullptr for an unknown text.
const ReclassificationMode* FindReclassificationMode(const QString& mode);
// Every mode, in the order above.
const QList<ReclassificationMode>& ReclassificationModes();
// The modes whose codes the list window edits ("E", "U", "COM", "CAP", "PLU").
bool CodingMode(const QString& mode);

}  // namespace crv
