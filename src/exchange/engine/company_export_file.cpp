/*
 * Writes, reads back and validates the INFODITTA row that turns a copied company database into an
 * export file. The export adds the row with AddCompanyExportInfo and then runs
 * ReadCompanyExportInfo on its own result; the import runs the same reader on its working copy, so
 * both sides apply one set of rules. The column order is repeated in the INSERT, the SELECT and
 * the numbered reads, which have to change together.
 */
#include "exchange/engine/company_export_file.h"

#include <QFile>

#include "common/company_paths.h"
#include "common/dates.h"
#include "data/failure_reason.h"
#include "data/ado_connection.h"

namespace crv {

namespace {

// The Part's CREATE statement, with COD as the key so that the table opens
// like every other table of a company database.
constexpr const char* kCreateInfo =
    "CREATE TABLE INFODITTA\n(\nCOD VARCHAR(6) PRIMARY KEY,\nDES VARCHAR(50),\nTIPOCONT SHORT,\n"
    "OKARCSTD SHORT,\nGRUPPO VARCHAR(4),\nDATEXP DATETIME,\nCODOP VARCHAR(4),\nDATORIG DATETIME,\n"
    "OKSULVARO SHORT,\nOKCORVELA SHORT,\nOKFISC SHORT\n)";

int FlagOf(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

}  // namespace

void SetWriterKind(CompanyExportInfo* info, const QString& programKind) {
  // Each flag is assigned in both cases, so a reused info keeps no earlier mark. "CRVWIN" gives 0,
  // -1, 0; the import compares with -1 exactly.
  info->OKSULVARO = programKind == QLatin1String("VIVURA") ? -1 : 0;
  info->OKCORVELA = programKind == QLatin1String("CRVWIN") ? -1 : 0;
  info->OKFISC = programKind == QLatin1String("FISCALI") ? -1 : 0;
}

Outcome AddCompanyExportInfo(TMAdoConnection& db, const CompanyExportInfo& info) {
  // Without IF NOT EXISTS, a database that already holds INFODITTA fails here instead of getting a
  // second row.
  if (!db.Execute(QString::fromLatin1(kCreateInfo))) return Outcome::Failure(db.LastError());
  if (!db.Execute("INSERT INTO INFODITTA (COD, DES, TIPOCONT, OKARCSTD, GRUPPO, DATEXP, CODOP, DATORIG, "
                  "OKSULVARO, OKCORVELA, OKFISC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {info.COD, info.DES, info.TIPOCONT, info.OKARCSTD, info.GRUPPO, info.DATEXP, info.CODOP,
                   info.DATORIG, info.OKSULVARO, info.OKCORVELA, info.OKFISC}))
    return Outcome::Failure(db.LastError());
  return Outcome::Success();
}

void RemoveDatabaseFile(const QString& path) {
  // The import calls this with an empty path when nothing is staged; going on would remove a file
  // named "-journal" in the working directory.
  if (path.isEmpty()) return;
  QFile::remove(path);
  // SQLite could play a journal left behind back into a later database of the same name.
  QFile::remove(path + QStringLiteral("-journal"));
}

Outcome CheckDatabaseIntegrity(TMAdoConnection& db) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("PRAGMA integrity_check(5)"), {}, &rows))
    return FailureWithReason(QStringLiteral("controllo di integrità non eseguibile"), db.LastError());
  // A sound database answers with the single row "ok"; otherwise the rows are findings, at most
  // five, and only the first is reported.
  if (rows.size() == 1 && rows[0].value(0).toString() == QLatin1String("ok")) return Outcome::Success();
  const QString first = rows.isEmpty() ? QStringLiteral("nessuna risposta") : rows[0].value(0).toString();
  return Outcome::Failure(QStringLiteral("controllo di integrità non superato: ") + first.simplified());
}

Outcome ReadCompanyExportInfo(TMAdoConnection& db, CompanyExportInfo* info) {
  // Comes first, so that damage is reported as such and not as a missing or odd INFODITTA.
  if (Outcome r = CheckDatabaseIntegrity(db); !r) return r;
  bool ok = false;
  // ok tells a query that failed, as when the table is absent, from a table with 0 rows.
  const QVariant count = db.SelectValue(QStringLiteral("SELECT count(*) FROM INFODITTA"), {}, &ok);
  if (!ok) return FailureWithReason(QStringLiteral("tabella INFODITTA non leggibile"), db.LastError());
  if (count.toInt() != 1)
    return Outcome::Failure(QStringLiteral("la tabella INFODITTA ha %1 righe invece di una").arg(count.toInt()));
  QList<QVariantList> rows;
  if (!db.Select("SELECT COD, DES, TIPOCONT, OKARCSTD, GRUPPO, DATEXP, CODOP, DATORIG, OKSULVARO, OKCORVELA, "
                 "OKFISC FROM INFODITTA",
                 {}, &rows) ||
      rows.size() != 1)
    return FailureWithReason(QStringLiteral("tabella INFODITTA, riga 1 non leggibile"), db.LastError());
  const QVariantList& r = rows[0];
  // Filled aside and copied out at the end: a failure leaves the caller's info as it was.
  CompanyExportInfo read;
  read.COD = r[0].toString();
  // The import builds the company's folder and file names from this code, so it is checked before
  // anything can use it.
  if (!IsValidCompanyCode(read.COD))
    return Outcome::Failure(QStringLiteral("tabella INFODITTA, riga 1: codice ditta non valido \"") + read.COD +
                            QStringLiteral("\""));
  read.DES = r[1].toString();
  read.TIPOCONT = r[2].toInt();
  read.OKARCSTD = r[3].toInt();
  read.GRUPPO = r[4].toString();
  read.DATEXP = DateTimeFromSql(r[5]);
  read.CODOP = r[6].toString();
  read.DATORIG = DateTimeFromSql(r[7]);
  read.OKSULVARO = FlagOf(r[8]);
  read.OKCORVELA = FlagOf(r[9]);
  read.OKFISC = FlagOf(r[10]);
  *info = read;
  return Outcome::Success();
}

}  // namespace crv
