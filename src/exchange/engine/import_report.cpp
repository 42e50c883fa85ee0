/*
 * Turns the import's counts into the closing message: tables in name order, then the notes, one
 * per line.
 */
#include "exchange/engine/import_report.h"

namespace crv {

QString TransferImportReport::Text() const {
  QStringList lines{QStringLiteral("Importazione terminata.")};
  for (auto it = written.begin(); it != written.end(); ++it)
    lines << QStringLiteral("%1: %2 righe").arg(it.key()).arg(it.value());
  // Notes may still follow this line; a removal alone suppresses it.
  if (written.isEmpty() && removed == 0) lines << QStringLiteral("Nessuna riga nuova da importare.");
  return (lines + notes).join(QLatin1Char('\n'));
}

}  // namespace crv
