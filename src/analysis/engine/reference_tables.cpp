/*
 * Puts the table's name into a fixed two-line Italian text in which %1 is the only placeholder.
 */
#include "analysis/engine/reference_tables.h"

namespace crv {

QString ReferenceTableMessage(const QString& table) {
  return QStringLiteral("Tabella %1 mancante o non leggibile nell'archivio delle tabelle comuni (QV-Tabelle.MDB).\n"
                        "Reinstallare le tabelle fornite con il programma: l'analisi non viene eseguita.")
      .arg(table);
}

}  // namespace crv
