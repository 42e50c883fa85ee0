#include "ledger/engine/reclassification_codes.h"

#include "data/ado_connection.h"
#include "data/schema/ddl.h"

namespace crv {
namespace {

Outcome ReadRow(TMAdoConnection& tables, const QString& sql, const QString& code, QVariantList* row, bool* found) {
  *found = false;
  if (code.trimmed().isEmpty()) return Outcome::Success();
  QList<QVariantList> rows;
  if (!tables.Select(sql, {code.trimmed()}, &rows))
    return Outcome::FailureOr(tables.LastError(), QStringLiteral("Errore di lettura delle tabelle comuni"));
  if (!rows.isEmpty()) {
    *row = rows.first();
    *found = true;
  }
  return Outcome::Success();
}

}  // namespace

Outcome ReadFiscalReclassification(TMAdoConnection& tables, const QString& code, FiscalReclassification* out) {
  *out = FiscalReclassification();
  QVariantList r;
  const Outcome read = ReadRow(tables, QStringLiteral("SELECT ORDCEE, NOTUSE, RICACOMODO FROM FISC2007 WHERE COD = ?"),
                               code, &r, &out->found);
  if (out->found) {
    out->ORDCEE = r[0].toString().trimmed();
    out->notUsable = r[1].toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
    out->RICACOMODO = r[2].toString().trimmed();
  }
  return read;
}

Outcome ReadEuReclassification(TMAdoConnection& tables, const QString& code, EuReclassification* out) {
  *out = EuReclassification();
  QVariantList r;
  const Outcome read =
      ReadRow(tables, QStringLiteral("SELECT OKTOT, ORDCEE FROM RICAUEE WHERE COD = ?"), code, &r, &out->found);
  if (out->found) {
    out->totalLine = r[0].toInt() == -1;
    out->ORDCEE = r[1].toString().trimmed();
  }
  return read;
}

Outcome ReadMultiYearReclassification(TMAdoConnection& tables, const QString& code, MultiYearReclassification* out) {
  *out = MultiYearReclassification();
  QVariantList r;
  const Outcome read = ReadRow(tables, QStringLiteral("SELECT CODFISC, RICAFISCIND, PERCIND FROM RICAPLURI WHERE COD = ?"),
                               code, &r, &out->found);
  if (out->found) {
    out->CODFISC = r[0].toString().trimmed();
    out->RICAFISCIND = r[1].toString().trimmed();
    out->PERCIND = r[2].toDouble();
  }
  return read;
}

bool SharedCodeExists(TMAdoConnection& tables, const QString& table, const QString& code) {
  bool ok = false;
  const QVariant v =
      tables.SelectValue("SELECT 1 FROM " + QuoteIdentifier(table) + " WHERE COD = ? LIMIT 1", {code}, &ok);
  return ok && v.isValid() && !v.isNull();
}

}  // namespace crv
