/*
 * Keeps the one table of reclassification modes and finds an entry by its exact, case-sensitive
 * text.
 */
#include "analysis/engine/reclassification_modes.h"

namespace crv {

const QList<ReclassificationMode>& ReclassificationModes() {
  static const QList<ReclassificationMode> modes = {
      {"E", {"CLASSE"}, "RICAECO", "Riclass. economica piano dei conti"},
      {"U", {"RICADARE", "RICAAVERE"}, "RICAUEE", "Riclass. UE piano dei conti"},
      {"COM", {"RICACOMODO"}, "RICACOMODO", QString::fromUtf8("Riclass. società di comodo")},
      {"CAP", {"RICACAPITALE"}, "RICACAPITALE", "Riclass. prospetto capitali / riserve"},
      {"PLU", {"RICAPLURI", "CODFISC", "RICAFISCIND", "PERCIND"}, "RICAPLURI", "Riclass. costi/ricavi pluriennali"},
      {"FIS", {"CODFISC", "RICAFISCIND", "PERCIND"}, "FISC2007", QString()},
      {"X", {}, QString(), "Piano dei conti"},
      {"B", {}, QString(), "Bilancio di verifica"},
  };
  return modes;
}

const ReclassificationMode* FindReclassificationMode(const QString& mode) {
  // The returned pointer aims into the static list, so it stays valid until the program ends and
  // must not be deleted.
  for (const ReclassificationMode& m : ReclassificationModes())
    if (m.mode == mode) return &m;
  return nullptr;
}

// These texts are not derived from the table, so a new coding mode has to be added here too.
bool CodingMode(const QString& mode) {
  return mode == "E" || mode == "U" || mode == "COM" || mode == "CAP" || mode == "PLU";
}

}  // namespace crv
