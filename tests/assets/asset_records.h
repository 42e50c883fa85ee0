#pragma once
// Asset cards and their yearly rows written straight into a company, for
// the fixtures of the asset tests.
#include <QStringList>
#include <QVariantMap>

#include "data/ado_connection.h"

namespace crv::test {

// A card: its code and the given columns (the rest empty).
inline bool InsertAssetCard(TMAdoConnection& db, const QString& code, const QVariantMap& columns) {
  QStringList names{"COD"};
  QVariantList values{code};
  for (auto it = columns.begin(); it != columns.end(); ++it) {
    names << it.key();
    values << it.value();
  }
  return db.Execute("INSERT INTO CESPITINEW (" + names.join(", ") + ") VALUES (" +
                        QStringList(QList<QString>(names.size(), "?")).join(", ") + ")",
                    values);
}

// A yearly row of a card.
inline bool InsertAssetRow(TMAdoConnection& db, const QString& code, const QString& year, int nrig, const QString& kind,
                           double amm, double noamm, double inc, qint64 iddoc) {
  return db.Execute("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, TIPO, DES, PERC, INC, AMM, NOAMM, IDDOC, OKSTP) "
                    "VALUES (?, ?, ?, ?, 'RIGO', 0, ?, ?, ?, ?, 0)",
                    {code, year, nrig, kind, inc, amm, noamm, iddoc == 0 ? QVariant() : QVariant(iddoc)});
}

}  // namespace crv::test
