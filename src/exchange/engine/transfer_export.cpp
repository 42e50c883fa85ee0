#include "exchange/engine/transfer_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/company_lock.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "exchange/engine/company_export_file.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_writer.h"

namespace crv {

namespace {

const QString kFailed = QStringLiteral("Errore durante il trasferimento");

Outcome Failed(const QString& step) { return Outcome::Failure(kFailed + QStringLiteral("\n") + step); }

// The filters every list shares: the kind's mark, the period.
void AddCommonTerms(const QString& table, const TransferSelection& s, QString* sql, QVariantList* params) {
  *sql += QStringLiteral(" AND (COALESCE(") + table + QStringLiteral(".FLAGTRASF, 0) <= ?)");
  *params << TransferKindOf(s.kind).selectUpToMark;
  const PeriodRange period = SelectionPeriod(s);
  if (period.first.isValid()) {
    *sql += QStringLiteral(" AND ") + table + QStringLiteral(".DATREG >= ?");
    *params << SqlDate(period.first);
  }
  if (period.last.isValid()) {
    *sql += QStringLiteral(" AND ") + table + QStringLiteral(".DATREG <= ?");
    *params << SqlDate(period.last);
  }
}

// Each row of a selection handed on as it is read: a year's lists are
// not held twice.
bool EachRow(TMAdoConnection& db, const QString& sql, const QVariantList& params,
             const std::function<void(const Prepared&)>& each, QString* error) {
  Prepared query(db, sql);
  if (!query.Query(params)) {
    *error = query.Error();
    return false;
  }
  for (; query.Row(); query.Next()) each(query);
  *error = query.Error();
  return error->isEmpty();
}

QString SiteOf(const TransferSelection& s) {
  return s.site.trimmed().isEmpty() ? QString::fromLatin1(kHeadOfficeSite) : s.site.trimmed();
}


}  // namespace

PeriodRange SelectionPeriod(const TransferSelection& s) {
  bool ok = false;
  int year = s.par.ANNO.trimmed().toInt(&ok);
  if (!ok || year <= 0) year = s.fiscalYear;
  PeriodRange r = PeriodBounds(year, s.par.MESE, s.par.TRIM);
  if (s.par.DADATA.isValid()) r.first = s.par.DADATA;
  if (s.par.ADATA.isValid()) r.last = s.par.ADATA;
  return r;
}

Outcome ExtractTransfer(TMAdoConnection& company, const TransferSelection& s, TransferExtract* out) {
  TransferExtract extract;
  const bool oneSite = TransferKindOf(s.kind).oneSite;

  QString sql = QStringLiteral(
      "SELECT MOVIVA.IDDOC, MOVIVA.DESIVA, MOVIVA.DATREG, MOVIVA.NRDOC, MOVIVA.DATDOC, DESCONTI.DES, MOVIVA.TOTFATT "
      "FROM MOVIVA LEFT JOIN DESCONTI ON DESCONTI.KEYCONTO = MOVIVA.CODANA");
  QVariantList params;
  if (oneSite) {
    sql += QStringLiteral(" INNER JOIN IMP_IDDOC ON MOVIVA.IDDOC = IMP_IDDOC.DESTID AND IMP_IDDOC.TABNAME = 'IDDOC' "
                          "WHERE IMP_IDDOC.FILIALE = ?");
    params << SiteOf(s);
  } else {
    sql += QStringLiteral(" WHERE 0 = 0");
  }
  QStringList registers;
  if (s.par.CheckFattAcq) registers << QStringLiteral("1");
  if (s.par.CheckFattVen) registers << QStringLiteral("2");
  if (s.par.CheckCorrisp) registers << QStringLiteral("3");
  if (registers.isEmpty()) {
    sql += QStringLiteral(" AND 0 <> 0");
  } else {
    QStringList marks;
    for (const QString& r : registers) {
      marks << QStringLiteral("?");
      params << r;
    }
    sql += QStringLiteral(" AND MOVIVA.TIPOREG IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  AddCommonTerms(QStringLiteral("MOVIVA"), s, &sql, &params);
  if (!s.par.CODATT.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND MOVIVA.CODATT = ?");
    params << s.par.CODATT.trimmed();
  }
  sql += s.order == 1 ? QStringLiteral(" ORDER BY DESCONTI.DES, MOVIVA.IDDOC")
                      : QStringLiteral(" ORDER BY MOVIVA.DATREG, MOVIVA.NRDOC, MOVIVA.IDDOC");
  QString error;
  if (!EachRow(company, sql, params, [&](const Prepared& r) {
        extract.vat << TransferVatLine{r.Int(0),  r.Text(1), DateFromSql(r.Value(2)), r.Text(3),
                                       DateFromSql(r.Value(4)), r.Text(5), r.Double(6)};
      }, &error))
    return Outcome::Failure(QStringLiteral("Estrazione dei movimenti iva non riuscita: ") + error);

  sql = QStringLiteral("SELECT GIOCON.IDDOC, GIOCON.DESMOV, GIOCON.DATREG FROM GIOCON");
  params.clear();
  if (oneSite) {
    sql += QStringLiteral(" INNER JOIN IMP_IDDOC ON GIOCON.IDDOC = IMP_IDDOC.DESTID AND IMP_IDDOC.TABNAME = 'IDDOC' "
                          "WHERE IMP_IDDOC.FILIALE = ?");
    params << SiteOf(s);
  } else {
    sql += QStringLiteral(" WHERE 0 = 0");
  }
  sql += s.par.CheckMOVPRIMA ? QStringLiteral(" AND GIOCON.OKIVA = 0") : QStringLiteral(" AND 0 <> 0");
  AddCommonTerms(QStringLiteral("GIOCON"), s, &sql, &params);
  sql += s.order == 1 ? QStringLiteral(" ORDER BY GIOCON.DESMOV, GIOCON.IDDOC")
                      : QStringLiteral(" ORDER BY GIOCON.DATREG, GIOCON.IDDOC");
  if (!EachRow(company, sql, params, [&](const Prepared& r) {
        extract.journal << TransferJournalLine{r.Int(0), r.Text(1), DateFromSql(r.Value(2))};
      }, &error))
    return Outcome::Failure(QStringLiteral("Estrazione della prima nota non riuscita: ") + error);

  for (const char* table : {"CLIENTI", "FORNITO"}) {
    const QString t = QString::fromLatin1(table);
    params.clear();
    sql = QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".COD FROM ") + t;
    if (oneSite) {
      sql += QStringLiteral(" INNER JOIN IMP_CODICI ON IMP_CODICI.DESTCOD = ") + t +
             QStringLiteral(".COD AND IMP_CODICI.TABNAME = ? WHERE IMP_CODICI.FILIALE = ? AND ");
      params << t << SiteOf(s);
    } else {
      sql += QStringLiteral(" WHERE ");
    }
    sql += t + QStringLiteral(".FLAGTRASF = 2 ORDER BY ") + t + QStringLiteral(".COD");
    QStringList& codes = t == QLatin1String("CLIENTI") ? extract.customers : extract.suppliers;
    if (!EachRow(company, sql, params, [&](const Prepared& r) { codes << r.Text(0); }, &error))
      return Outcome::Failure(QStringLiteral("Estrazione delle variazioni ") + t + QStringLiteral(" non riuscita: ") +
                              error);
  }
  extract.extracted = true;
  *out = extract;
  return Outcome::Success();
}

QString TransferDatabasePath(const TransferRun& run, const QString& prog) {
  return QDir(run.companyFolder).filePath(QStringLiteral("T-") + run.serial + QLatin1Char('-') + prog +
                                          QStringLiteral(".mdb"));
}

namespace {

// The closed transfer database read back: whole, its INFO row, and each
// table holding what the writer appended.
Outcome CheckTransferDatabase(const QString& path, const QMap<QString, int>& appended) {
  TMAdoConnection db;
  if (!db.Open(path)) return Outcome::Failure(db.LastError());
  if (Outcome r = CheckDatabaseIntegrity(db); !r) return r;
  if (db.SelectValue(QStringLiteral("SELECT count(*) FROM INFO WHERE COD = '01'")).toInt() != 1 ||
      db.SelectValue(QStringLiteral("SELECT count(*) FROM INFO")).toInt() != 1)
    return Outcome::Failure(QStringLiteral("riga INFO \"01\" mancante"));
  for (auto it = appended.begin(); it != appended.end(); ++it) {
    const int held = db.SelectValue(QStringLiteral("SELECT count(*) FROM ") + it.key()).toInt();
    if (held != it.value())
      return Outcome::Failure(QStringLiteral("tabella %1: %2 righe invece di %3").arg(it.key()).arg(held).arg(it.value()));
  }
  return Outcome::Success();
}

bool Mark(TMAdoConnection& db, const char* table, const char* key, const QVariant& value, int mark) {
  return db.Execute(QStringLiteral("UPDATE ") + QString::fromLatin1(table) + QStringLiteral(" SET FLAGTRASF = ? WHERE ") +
                        QString::fromLatin1(key) + QStringLiteral(" = ?"),
                    {mark, value});
}

// FLAGTRASF of every sent row, and nothing else: a change stamp would turn
// the mark just set into "changed after sending".
Outcome MarkTransferred(TMAdoConnection& db, const TransferExtract& extract, int mark, const RunProgress& progress,
                        const std::function<bool()>& failing) {
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  progress.Phase(QStringLiteral("Marcatura dei movimenti trasferiti"), int(extract.vat.size()));
  for (const TransferVatLine& line : extract.vat) {
    progress.Step();
    QList<QVariantList> head;
    if (!db.Select(QStringLiteral("SELECT CODCLI, CODFOR FROM MOVIVA WHERE IDDOC = ?"), {line.IDDOC}, &head))
      return Outcome::Failure(db.LastError());
    if (head.isEmpty()) continue;
    if (!Mark(db, "CLIENTI", "COD", head[0][0], mark) || !Mark(db, "FORNITO", "COD", head[0][1], mark) ||
        !Mark(db, "GIOCON", "IDDOC", line.IDDOC, mark) || !Mark(db, "MOVIVA", "IDDOC", line.IDDOC, mark))
      return Outcome::Failure(QStringLiteral("documento %1: ").arg(line.IDDOC) + db.LastError());
  }
  progress.Phase(QStringLiteral("Marcatura dei movimenti trasferiti"), int(extract.journal.size()));
  for (const TransferJournalLine& line : extract.journal) {
    progress.Step();
    if (!Mark(db, "GIOCON", "IDDOC", line.IDDOC, mark))
      return Outcome::Failure(QStringLiteral("movimento %1: ").arg(line.IDDOC) + db.LastError());
  }
  progress.Phase(QStringLiteral("Marcatura dei clienti/fornitori trasferiti"),
                 int(extract.customers.size() + extract.suppliers.size()));
  for (const QString& code : extract.customers) {
    progress.Step();
    if (!Mark(db, "CLIENTI", "COD", code, mark)) return Outcome::Failure(db.LastError());
  }
  for (const QString& code : extract.suppliers) {
    progress.Step();
    if (!Mark(db, "FORNITO", "COD", code, mark)) return Outcome::Failure(db.LastError());
  }
  if (failing()) return Outcome::Failure(QStringLiteral("marcatura interrotta"));
  return tx.Commit();
}

}  // namespace

Outcome WriteTransfer(TMAdoConnection& company, const TransferRun& run, const TransferExtract& extract,
                      QString* package, const RunProgress& progress, const TransferStepFault& fault) {
  auto failing = [&](TransferStep step) { return fault && fault(step); };
  if (!extract.extracted) return Outcome::Failure(QStringLiteral("Bisogna eseguire l'estrazione dal pulsante \"Estrai\""));
  if (extract.Empty()) return Outcome::Failure(QStringLiteral("Nessun movimento da trasferire"));
  TRecTrasfPar par = ReadTrasfPar(run.parametersFile, run.programKind);
  const QString prog = ShownTransferProg(par.PROG);
  // The progressive builds a file name.
  if (!IsValidTransferProg(prog)) return Failed(QStringLiteral("progressivo \"") + prog + QStringLiteral("\" non valido"));
  const QString database = TransferDatabasePath(run, prog);
  const QString zip = QFileInfo(database).path() + QLatin1Char('/') + QFileInfo(database).completeBaseName() +
                      QStringLiteral(".zip");
  for (const QString& earlier : {database, zip})
    if (QFileInfo::exists(earlier))
      return Outcome::Failure(QStringLiteral("Esiste già il trasferimento ") + QFileInfo(earlier).fileName());

  // No row may change between its copy and its mark.
  if (Outcome r = CheckCompanyLock(run.operatorCode, run.companyCode); !r)
    return Failed(r.Message().isEmpty() ? QStringLiteral("ditta in uso") : r.Message());
  if (!LockCompany(run.operatorCode, run.companyCode))
    return Failed(QStringLiteral("Azienda ") + run.companyCode + QStringLiteral(" in uso"));
  struct Cleanup {
    const TransferRun& run;
    QString database, zip;
    bool keep = false;
    ~Cleanup() {
      if (!keep) {
        RemoveDatabaseFile(database);
        QFile::remove(zip);
        QFile::remove(zip + QStringLiteral(".part"));
      }
      UnlockCompany(run.operatorCode, run.companyCode);
    }
  } cleanup{run, database, zip};

  QMap<QString, int> appended;
  {
    TransferWriter writer(run.companyDatabase, run.kind, progress);
    Outcome r = writer.CreateTransferDatabase(run.templatePath, database);
    TransferWriter::Info info;
    if (r) {
      info.MONETABASE = company.SelectValue(QStringLiteral("SELECT MONETABASE FROM PARACON WHERE COD = '01'")).toString();
      info.VERSIONE = company.SelectValue(QStringLiteral("SELECT REL FROM VERSIONE WHERE COD = '01'")).toString();
      info.NOMEPROC =
          company.SelectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'MOVMAG'"))
                      .toInt() > 0
              ? QStringLiteral("SULVAROVIS")
              : QStringLiteral("CORVELAWIN");
      info.DATAORA = run.now;
      info.NOTE = run.note;
      info.SEDE = par.SEDE;
      info.SERIAL = run.serial;
      // The earliest and latest registration among both lists, whatever
      // their order on screen.
      auto widen = [&](const QDate& d) {
        if (!d.isValid()) return;
        if (!info.MOV_DAL.isValid() || d < info.MOV_DAL) info.MOV_DAL = d;
        if (!info.MOV_AL.isValid() || d > info.MOV_AL) info.MOV_AL = d;
      };
      for (const TransferVatLine& l : extract.vat) widen(l.DATREG);
      for (const TransferJournalLine& l : extract.journal) widen(l.DATREG);
      r = writer.WriteInfoRow(info);
    }
    QList<qint64> vat, journal;
    for (const TransferVatLine& l : extract.vat) vat << l.IDDOC;
    for (const TransferJournalLine& l : extract.journal) journal << l.IDDOC;
    if (r) r = writer.CopyVatDocuments(vat);
    if (r) r = writer.CopyJournalEntries(journal);
    if (r) r = writer.CopyChangedCustomersSuppliers(extract.customers, extract.suppliers);
    if (r && failing(TransferStep::Copy)) r = Outcome::Failure(QStringLiteral("copia interrotta"));
    if (r) r = writer.FinishTransferDatabase();
    if (!r) return Failed(r.Message());
    appended = writer.Appended();
  }
  if (Outcome r = CheckTransferDatabase(database, appended); !r || failing(TransferStep::Check))
    return Failed(QStringLiteral("controllo del database ") + QFileInfo(database).fileName() +
                  QStringLiteral(": ") + (r ? QStringLiteral("interrotto") : r.Message()));
  if (Outcome r = ZipTransferFile(database, zip, progress); !r || failing(TransferStep::Pack))
    return Failed(r ? QStringLiteral("compressione interrotta") : r.Message());
  if (Outcome r = MarkTransferred(company, extract, TransferKindOf(run.kind).sentMark, progress,
                                  [&] { return failing(TransferStep::Mark); });
      !r)
    return Failed(QStringLiteral("marcatura dei movimenti: ") + r.Message());
  cleanup.keep = true;
  // The next transfer gets the next number; a file that cannot be written
  // only makes the next export refuse the same number.
  par = ReadTrasfPar(run.parametersFile, run.programKind);
  par.PROG = NextTransferProg(prog);
  par.DATA = run.now;
  WriteTrasfPar(run.parametersFile, par);
  if (package) *package = zip;
  return Outcome::Success();
}

}  // namespace crv
