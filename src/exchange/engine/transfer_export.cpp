#include "exchange/engine/transfer_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <future>
#include <tuple>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/company_lock.h"
#include "data/failure_reason.h"
#include "data/named_lock.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "exchange/engine/company_export_file.h"
#include "exchange/engine/dated_reads.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_documents_check.h"
#include "exchange/engine/transfer_marks.h"
#include "exchange/engine/transfer_origins.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_writer.h"
#include "exchange/engine/working_files.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/company_flags.h"
#include "platform/file_writeback.h"

namespace crv {

namespace {

const QString kFailed = QStringLiteral("Errore durante il trasferimento");

Outcome Failed(const QString& step) { return Outcome::Failure(kFailed + QStringLiteral("\n") + step); }

// The filters both lists of documents share: the kind's mark (the period
// is GatherByDate's). The client's kind to the office (2) sends what came
// in by an import too, but none of the documents the office sent here, as
// they came: they are the office's own (changed here since, they go, and
// replace them there).
void AddCommonTerms(const QString& table, const TransferSelection& s, QString* sql, QVariantList* params) {
  *sql += QStringLiteral(" AND (COALESCE(") + table + QStringLiteral(".FLAGTRASF, 0) <= ?)");
  *params << TransferKindOf(s.kind).selectUpToMark;
  if (s.kind == 2) {
    *sql += QStringLiteral(" AND NOT (COALESCE(%1.FLAGTRASF, 0) = ? AND EXISTS (SELECT 1 FROM IMP_IDDOC AS o WHERE "
                           "o.DESTID = %1.IDDOC AND o.TABNAME = 'IDDOC' AND o.FILIALE = ? AND COALESCE(o.NRTRASF, -1) "
                           "<> 0))")
                .arg(table);
    *params << int(kMarkSent) << QString::fromLatin1(kAccountantSite);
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

// A list of documents: the rows insert puts into its temp table, gathered
// window by window of dates, then read back from there in the order asked.
Outcome GatherThenRead(TMAdoConnection& company, const QString& table, const PeriodRange& period,
                       const QString& insert, const QVariantList& params, const QString& readBack,
                       const std::function<void(const Prepared&)>& each, const QString& failure) {
  if (Outcome r = GatherByDate(company, table, period, insert, params); !r) return FailureWithReason(failure, r);
  QString error;
  if (!EachRow(company, readBack, {}, each, &error)) return Outcome::Failure(failure + QStringLiteral(": ") + error);
  return Outcome::Success();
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
  // The lists are gathered aside, in short reads of the company, then
  // sorted there: the collations are the company columns'.
  struct Gathered {
    TMAdoConnection& db;
    ~Gathered() {
      for (const char* sql : {"DELETE FROM temp.extracted_vat", "DELETE FROM temp.extracted_journal"})
        db.Execute(QLatin1String(sql));
    }
  } gathered{company};
  for (const char* sql : {"CREATE TEMP TABLE IF NOT EXISTS extracted_vat (IDDOC INTEGER PRIMARY KEY, DESIVA, DATREG, "
                          "NRDOC COLLATE NOCASE, DATDOC, DES COLLATE NOCASE, TOTFATT)",
                          "CREATE TEMP TABLE IF NOT EXISTS extracted_journal (IDDOC INTEGER PRIMARY KEY, DESMOV COLLATE "
                          "NOCASE, DATREG)",
                          "DELETE FROM temp.extracted_vat", "DELETE FROM temp.extracted_journal"})
    if (!company.Execute(QLatin1String(sql)))
      return FailureWithReason(QStringLiteral("Estrazione non riuscita"), company.LastError());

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
  const PeriodRange period = SelectionPeriod(s);
  if (Outcome r = GatherThenRead(
          company, QStringLiteral("MOVIVA"), period, QStringLiteral("INSERT OR IGNORE INTO temp.extracted_vat ") + sql,
          params,
          QStringLiteral("SELECT IDDOC, DESIVA, DATREG, NRDOC, DATDOC, DES, TOTFATT FROM temp.extracted_vat ORDER BY ") +
              (s.order == 1 ? QStringLiteral("DES, IDDOC") : QStringLiteral("DATREG, NRDOC, IDDOC")),
          [&](const Prepared& r) {
            extract.vat << TransferVatLine{r.Int(0),  r.Text(1), DateFromSql(r.Value(2)), r.Text(3),
                                           DateFromSql(r.Value(4)), r.Text(5), r.Double(6)};
          },
          QStringLiteral("Estrazione dei movimenti iva non riuscita"));
      !r)
    return r;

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
  if (Outcome r = GatherThenRead(
          company, QStringLiteral("GIOCON"), period, QStringLiteral("INSERT OR IGNORE INTO temp.extracted_journal ") + sql,
          params,
          QStringLiteral("SELECT IDDOC, DESMOV, DATREG FROM temp.extracted_journal ORDER BY ") +
              (s.order == 1 ? QStringLiteral("DESMOV, IDDOC") : QStringLiteral("DATREG, IDDOC")),
          [&](const Prepared& r) {
            extract.journal << TransferJournalLine{r.Int(0), r.Text(1), DateFromSql(r.Value(2))};
          },
          QStringLiteral("Estrazione della prima nota non riuscita"));
      !r)
    return r;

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
    QString error;
    if (!EachRow(company, sql, params, [&](const Prepared& r) { codes << r.Text(0); }, &error))
      return Outcome::Failure(QStringLiteral("Estrazione delle variazioni ") + t + QStringLiteral(" non riuscita: ") +
                              error);
  }
  if (Outcome r = ExtractDeletions(company, s.kind, SiteOf(s), &extract.deletions); !r) return r;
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

// The documents the receiver's rule refuses, as it would judge them (in the
// company's year, with the package's codes): each named with its fault.
struct RefusedDocuments {
  Outcome checked = Outcome::Success();  // the package as a whole
  QMap<qint64, QString> refused;
};
RefusedDocuments JudgeSentDocuments(const QString& path, const PostingYear& year) {
  TMAdoConnection db;
  if (!db.Open(path)) return {Outcome::Failure(db.LastError()), {}};
  const PackageDocumentsCheck check = CheckTransferDocuments(db, year);
  if (!check.packageFault.isEmpty()) return {Outcome::Failure(check.packageFault), {}};
  return {Outcome::Success(), check.refused};
}

// The closed transfer at path without the documents ids: every row of
// theirs in the tables a document of the kind travels with (they stay
// unmarked, and the next export sends them once mended); appended loses
// them, and the note names them, with their faults, one a line. The
// period its INFO row declares is that of the documents it still carries
// (a document left out sets none: the receiver would refuse a period it
// does not keep), and the note goes to the receiver too, after the
// sender's own.
Outcome LeaveOutOfTransfer(const QString& path, int kind, const QMap<qint64, QString>& refused,
                           QMap<QString, int>* appended, QString* note) {
  TMAdoConnection db;
  if (!db.Open(path)) return Outcome::Failure(db.LastError());
  QStringList ids;
  QStringList lines{QStringLiteral("Documenti non trasferiti, il ricevente non potrebbe accettarli: saranno trasferiti "
                                   "con la prossima esportazione, una volta corretti.")};
  for (auto it = refused.begin(); it != refused.end(); ++it) {
    ids << QString::number(it.key());
    QList<QVariantList> vat, entry;
    db.Select(QStringLiteral("SELECT NRDOC, DATREG FROM MOVIVA WHERE IDDOC = ?"), {it.key()}, &vat);
    db.Select(QStringLiteral("SELECT DATREG FROM GIOCON WHERE IDDOC = ?"), {it.key()}, &entry);
    const QString named =
        !vat.isEmpty() ? QStringLiteral("Documento iva %1 del %2").arg(vat[0][0].toString().trimmed(),
                                                                       DateToDMYText(DateFromSql(vat[0][1])))
                       : QStringLiteral("Movimento contabile del %1")
                             .arg(DateToDMYText(DateFromSql(entry.value(0).value(0))));
    lines << QStringLiteral("%1 (rif. %2): %3").arg(named).arg(it.key()).arg(*it);
  }
  *note = lines.join(QLatin1Char('\n'));
  const QString listed = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
  if (!db.BeginNested()) return Outcome::Failure(db.LastError());
  for (const QString& table : TransferWriter::SentDocumentTables(kind)) {
    Prepared drop(db, QStringLiteral("DELETE FROM %1 WHERE IDDOC IN (SELECT value FROM json_each(?))").arg(table));
    if (!drop.Execute({listed})) {
      db.RollbackNested();
      return FailureWithReason(table, drop.Error());
    }
    (*appended)[table] -= int(drop.Changes());
  }
  {
    const QString origins = QString::fromLatin1(kOriginsTable);
    Prepared drop(db, QStringLiteral("DELETE FROM %1 WHERE DESTID IN (SELECT value FROM json_each(?))").arg(origins));
    if (!drop.Execute({listed})) {
      db.RollbackNested();
      return FailureWithReason(origins, drop.Error());
    }
    (*appended)[origins] -= int(drop.Changes());
  }
  const QString dates = QStringLiteral(
      "SELECT substr(DATREG, 1, 10) AS d FROM MOVIVA UNION ALL SELECT substr(DATREG, 1, 10) FROM GIOCON UNION ALL "
      "SELECT substr(DATREG, 1, 10) FROM MOVCON");
  Prepared period(db, QStringLiteral("UPDATE INFO SET MOV_DAL = (SELECT min(d) FROM (%1) WHERE d <> ''), MOV_AL = "
                                     "(SELECT max(d) FROM (%1) WHERE d <> ''), NOTE = CASE WHEN trim(COALESCE(NOTE, "
                                     "'')) = '' THEN ?1 ELSE NOTE || char(10) || char(10) || ?1 END WHERE COD = '01'")
                          .arg(dates));
  if (!period.Execute({*note})) {
    db.RollbackNested();
    return FailureWithReason(QStringLiteral("INFO"), period.Error());
  }
  if (!db.CommitNested()) return Outcome::Failure(db.LastError());
  return Outcome::Success();
}

const QString kWorkPrefix = QStringLiteral(".invio-");

QString PackageOf(const QString& database) {
  return QFileInfo(database).path() + QLatin1Char('/') + QFileInfo(database).completeBaseName() + QStringLiteral(".zip");
}

// What exports that died left in the company folder: the working folder
// of one whose marks were committed gives its files their names, any other
// is removed.
void SettleDeadExports(CompanyContext& context, const QString& companyFolder) {
  const QString sent =
      CompanyFlagString(context, QStringLiteral("*"), QString::fromLatin1(kLastSentTransferFlag), QString());
  ForEachDeadRunLeftover(companyFolder, kWorkPrefix, [&](const QString& work) {
    QDir dir(work);
    const QStringList files = dir.entryList({QStringLiteral("T-*")}, QDir::Files);
    QString transfer;
    for (const QString& f : files)
      if (f.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) || f.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        transfer = QFileInfo(f).completeBaseName() + QStringLiteral(".mdb");
    if (!transfer.isEmpty() && transfer.compare(sent, Qt::CaseInsensitive) == 0)
      for (const QString& f : {transfer, QFileInfo(transfer).completeBaseName() + QStringLiteral(".zip")}) {
        const QString target = QDir(companyFolder).filePath(f);
        if (dir.exists(f) && !QFileInfo::exists(target)) QFile::rename(dir.filePath(f), target);
      }
    dir.removeRecursively();
  });
}

// The documents of a stored transfer (id, table, FLAGTRASF as copied); a
// failure when it is not a whole transfer database (it does not open, or
// has no INFO row).
Outcome ReadStoredTransfer(const QString& transferDatabase, QList<QVariantList>* ids) {
  const QString name = QFileInfo(transferDatabase).fileName();
  TMAdoConnection db;
  if (!QFileInfo::exists(transferDatabase) || !db.Open(transferDatabase))
    return FailureWithReason(QStringLiteral("File ") + name + QStringLiteral(" non leggibile"), db.LastError());
  bool ok = false;
  if (db.SelectValue(QStringLiteral("SELECT count(*) FROM INFO WHERE COD = '01'"), {}, &ok).toInt() != 1 || !ok)
    return Outcome::Failure(QStringLiteral("Il trasferimento ") + name + QStringLiteral(" non è completo"));
  // The deletions it carries tell as its documents do (a transfer of an
  // earlier release has none).
  const bool deletions = !TableColumns(db, QString::fromLatin1(kDeletionsTable)).isEmpty();
  if (!db.Select(QStringLiteral("SELECT IDDOC, 'MOVIVA', COALESCE(FLAGTRASF, 0) FROM MOVIVA UNION ALL SELECT IDDOC, "
                                "'GIOCON', COALESCE(FLAGTRASF, 0) FROM GIOCON") +
                     (deletions ? QStringLiteral(" UNION ALL SELECT IDDOC, 'MOVCANC', COALESCE(FLAGTRASF, 0) FROM MOVCANC")
                                : QString()),
                 {}, ids))
    return FailureWithReason(QStringLiteral("File ") + name + QStringLiteral(" non leggibile"), db.LastError());
  return Outcome::Success();
}

// Whether the marks of a stored transfer were committed: it is the one
// recorded as last sent, or a document of it that the company still has no
// longer bears the FLAGTRASF it was copied with (marked as sent, whatever
// the kind's mark, or changed since; a run marks all it sent at once), or
// the company has none of them left to tell.
Outcome MarksCommitted(TMAdoConnection& company, const QString& transferDatabase, bool* committed) {
  QList<QVariantList> ids;
  if (Outcome r = ReadStoredTransfer(transferDatabase, &ids); !r) return r;
  const QString name = QFileInfo(transferDatabase).fileName();
  *committed = company
                   .SelectValue(QStringLiteral("SELECT VALSTR FROM FLAGVALUE WHERE ANNO = '*' AND FLAGNAME = ?"),
                                {QString::fromLatin1(kLastSentTransferFlag)})
                   .toString()
                   .compare(name, Qt::CaseInsensitive) == 0;
  bool present = false;
  for (const QVariantList& id : ids) {
    if (*committed) break;
    Prepared mark(company, QStringLiteral("SELECT COALESCE(FLAGTRASF, 0) FROM %1 WHERE IDDOC = ?").arg(id[1].toString()));
    if (!mark.Query({id[0]})) return Outcome::Failure(mark.Error());
    if (!mark.Row()) continue;
    present = true;
    *committed = mark.Int(0) != id[2].toInt();
  }
  if (!present) *committed = true;
  return Outcome::Success();
}

// The first progressive from prog whose transfer name is free: a whole
// transfer keeps its number, marked or not. A receiver may hold it (an
// export of an earlier version that died before its marks may have sent
// it; a company file restored from a backup no longer shows the marks of
// what it sent since), and refuses it from another export: its documents,
// unmarked, go in the next number. A database that is not whole (a writer
// of an earlier version of the program died in it) was never sent: it
// gives its number back and is removed.
Outcome FreeTransferProg(const TransferRun& run, QString prog, QString* free) {
  for (;;) {
    // The progressive builds a file name.
    if (!IsValidTransferProg(prog))
      return Failed(QStringLiteral("progressivo \"") + prog + QStringLiteral("\" non valido"));
    const QString database = TransferDatabasePath(run, prog);
    const bool held = QFileInfo::exists(database), packed = QFileInfo::exists(PackageOf(database));
    if (!held && !packed) break;
    QList<QVariantList> ids;
    if (held && !packed && !ReadStoredTransfer(database, &ids)) {
      RemoveDatabaseFile(database);
      break;
    }
    prog = NextTransferProg(prog);
  }
  *free = prog;
  return Outcome::Success();
}

// The company taken for one export of movements, from before anything is
// read to the end: the company lock against other work, and the named lock
// of its exports (the company lock lets the same operator in twice from
// one station). A second export waits a few seconds for the first, then
// refuses: it never reads what the first is about to mark.
class SendingGuard {
 public:
  explicit SendingGuard(const TransferRun& run) : run_(run), name_(QStringLiteral("INVIO") + run.companyCode) {}
  ~SendingGuard() {
    if (lock_.IsOpen()) ReleaseNamedLock(name_, lock_, true);
    if (locked_) UnlockCompany(run_.operatorCode, run_.companyCode);
  }
  SendingGuard(const SendingGuard&) = delete;
  SendingGuard& operator=(const SendingGuard&) = delete;

  Outcome Take() {
    if (Outcome r = CheckCompanyLock(run_.operatorCode, run_.companyCode); !r)
      return Failed(r.Message().isEmpty() ? QStringLiteral("ditta in uso") : r.Message());
    if (!LockCompany(run_.operatorCode, run_.companyCode))
      return Failed(QStringLiteral("Azienda ") + run_.companyCode + QStringLiteral(" in uso"));
    locked_ = true;
    if (!WaitForNamedLock(name_, lock_, true, kWaitAttempts, kWaitPauseMs))
      return Failed(QStringLiteral("esportazione della ditta ") + run_.companyCode + QStringLiteral(" già in corso"));
    return Outcome::Success();
  }

 private:
  static constexpr int kWaitAttempts = 50, kWaitPauseMs = 100;
  const TransferRun& run_;
  QString name_;
  HeldFile lock_;
  bool locked_ = false;
};

CompanyContext ExportContext(TMAdoConnection& company, const TransferRun& run) {
  return CompanyContext(company, run.companyCode, TRecParacon(), CompanyDecimals(),
                        Session{run.operatorCode, QString(), QString(), QString()}, [&run] { return run.now; });
}

// The numbers run out: why, and what the operator can do.
Outcome NoTransferNumberLeft(int last, int held) {
  const QString why =
      held > last
          ? QStringLiteral("il ricevente ha dichiarato di aver importato il trasferimento %1 di questa sede (l'ultimo "
                           "inviato da questa sede è il %2)")
                .arg(held)
                .arg(last, 5, 10, QLatin1Char('0'))
          : QStringLiteral("l'ultimo trasferimento inviato da questa sede è il %1").arg(last);
  return Failed(QStringLiteral("nessun numero di trasferimento disponibile: ") + why +
                QStringLiteral(" e i trasferimenti si numerano fino a %1. Far verificare al ricevente i trasferimenti "
                               "importati da questa sede e rivolgersi all'assistenza per riprendere la numerazione")
                    .arg(kLargestTransferNumber));
}

// With the guard and the run held: what dead exports left settled, and the
// next number free.
Outcome SettleUnderGuard(TMAdoConnection& company, const TransferRun& run, QString* prog) {
  CompanyContext context = ExportContext(company, run);
  SettleDeadExports(context, run.companyFolder);
  if (Outcome r = CompleteTransferMarks(context, run.companyFolder); !r)
    return FailureWithReason(kFailed, r, QStringLiteral("\n"));
  TRecTrasfPar par = ReadTrasfPar(run.parametersFile, run.programKind);
  // The receiver orders what it gets by these numbers: whatever the file
  // says, the next one is above every number already sent.
  QString next = ShownTransferProg(par.PROG);
  int last = 0;
  if (Outcome r = ReadLastSentTransferNumber(company, &last); !r)
    return FailureWithReason(kFailed, r, QStringLiteral("\n"));
  if (IsValidTransferProg(next) && next.toInt() <= last) next = NextTransferProg(QString::number(last));
  // Nor below one a receiver said it holds (a company restored from a
  // backup no longer knows what it sent since).
  int held = 0;
  if (Outcome r = ReadNumberReceiversHold(company, run.serial, &held); !r)
    return FailureWithReason(kFailed, r, QStringLiteral("\n"));
  if (IsValidTransferProg(next) && next.toInt() <= held) next = NextTransferProg(QString::number(held));
  if (qMax(last, held) >= kLargestTransferNumber) return NoTransferNumberLeft(last, held);
  if (Outcome r = FreeTransferProg(run, next, prog); !r) return r;
  // A number a settled transfer took is never proposed again, also when
  // nothing is sent now.
  if (*prog != ShownTransferProg(par.PROG)) {
    par.PROG = *prog;
    WriteTrasfPar(run.parametersFile, par);
  }
  return Outcome::Success();
}

}  // namespace

Outcome SettleTransferExports(TMAdoConnection& company, const TransferRun& run) {
  SendingGuard guard(run);
  if (Outcome r = guard.Take(); !r) return r;
  ExchangeRun exchangeRun;
  if (!exchangeRun.Held()) return Failed(exchangeRun.LockFailure());
  QString prog;
  return SettleUnderGuard(company, run, &prog);
}

Outcome WriteTransfer(TMAdoConnection& company, const TransferRun& run, const TransferExtract& extract,
                      QString* package, const RunProgress& progress, const TransferStepFault& fault,
                      QStringList* notes) {
  auto failing = [&](TransferStep step) { return fault && fault(step); };
  if (!extract.extracted) return Outcome::Failure(QStringLiteral("Bisogna eseguire l'estrazione dal pulsante \"Estrai\""));
  if (notes) notes->clear();
  CompanyContext context = ExportContext(company, run);

  // No other export may read or mark between this one's copy and its
  // marks; what a dead one left is settled first, whatever this one sends.
  SendingGuard guard(run);
  if (Outcome r = guard.Take(); !r) return r;
  ExchangeRun exchangeRun;
  struct Cleanup {
    QString work;
    bool keep = false;
    ~Cleanup() {
      if (!keep && !work.isEmpty()) QDir(work).removeRecursively();
    }
  } cleanup;
  if (!exchangeRun.Held()) return Failed(exchangeRun.LockFailure());
  QString prog;
  if (Outcome r = SettleUnderGuard(company, run, &prog); !r) return r;
  if (extract.Empty()) return Outcome::Failure(QStringLiteral("Nessun movimento da trasferire"));

  const QString database = TransferDatabasePath(run, prog);
  const QString zip = PackageOf(database);
  // Written and checked aside, under the names they will take.
  cleanup.work = exchangeRun.MakeFolder(run.companyFolder, kWorkPrefix);
  if (cleanup.work.isEmpty())
    return Failed(QStringLiteral("cartella di lavoro non creabile in ") + run.companyFolder);
  const QString workDatabase = QDir(cleanup.work).filePath(QFileInfo(database).fileName());
  const QString workZip = QDir(cleanup.work).filePath(QFileInfo(zip).fileName());

  QMap<QString, int> appended;
  // Whether anyone else commits to the company from here to the marks.
  const qint64 copiedAfter = OtherCommitsSeen(company);
  {
    TransferWriter writer(run.companyDatabase, run.kind, progress);
    Outcome r = writer.CreateTransferDatabase(run.templatePath, workDatabase);
    QList<qint64> vat, journal;
    for (const TransferVatLine& l : extract.vat) vat << l.IDDOC;
    for (const TransferJournalLine& l : extract.journal) journal << l.IDDOC;
    if (r) r = writer.CopyVatDocuments(vat);
    if (r) r = writer.CopyJournalEntries(journal);
    if (r) r = writer.CopyChangedCustomersSuppliers(extract.customers, extract.suppliers);
    if (r) r = writer.CopyDeletions(extract.deletions);
    if (r) r = writer.CopyOrigins();
    if (r) r = writer.CopyReceivedPackages();
    if (r && failing(TransferStep::Copy)) r = Outcome::Failure(QStringLiteral("copia interrotta"));
    // Every document of the list may have been sent meanwhile by another
    // export, or deleted: then there is nothing to send.
    if (r && writer.Appended().value(QStringLiteral("MOVIVA")) + writer.Appended().value(QStringLiteral("GIOCON")) +
                     writer.Appended().value(QString::fromLatin1(kDeletionsTable)) ==
                 0)
      return Outcome::Failure(QStringLiteral("Nessun movimento da trasferire"));
    TransferWriter::Info info;
    if (r) {
      const TRecTrasfPar par = ReadTrasfPar(run.parametersFile, run.programKind);
      info.MONETABASE = company.SelectValue(QStringLiteral("SELECT MONETABASE FROM PARACON WHERE COD = '01'")).toString();
      info.VERSIONE = company.SelectValue(QStringLiteral("SELECT REL FROM VERSIONE WHERE COD = '01'")).toString();
      info.NOMEPROC =
          company.SelectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'MOVMAG'"))
                      .toInt() > 0
              ? QStringLiteral("SULVAROVIS")
              : QStringLiteral("CORVELAWIN");
      info.DATAORA = run.now;
      // A tab pasted into the note is a blank to the receiver's memo.
      info.NOTE = QString(run.note).replace(QLatin1Char('\t'), QLatin1Char(' '));
      info.SEDE = par.SEDE;
      info.SERIAL = run.serial;
      // The earliest and latest registration among the documents sent.
      r = writer.SentPeriod(&info.MOV_DAL, &info.MOV_AL);
    }
    if (r) r = writer.WriteInfoRow(info);
    if (r) r = writer.FinishTransferDatabase();
    if (!r) return Failed(r.Message());
    appended = writer.Appended();
  }
  // The closed file is checked on connections of their own while it is
  // packed: all only read it, and the packing is the longest step. A
  // failed check still fails the run before anything is marked, and its
  // fault comes first. Its documents are judged as the receiver will judge
  // them: one it would refuse leaves the transfer (rarely: the file is then
  // checked and packed again).
  const PostingYear year = ReceiverPostingYear(company);
  std::future<RefusedDocuments> judged =
      std::async(std::launch::async, [workDatabase, year] { return JudgeSentDocuments(workDatabase, year); });
  std::future<Outcome> checked =
      std::async(std::launch::async, [workDatabase, appended] { return CheckTransferDatabase(workDatabase, appended); });
  Outcome packed = ZipTransferFile(workDatabase, workZip, progress);
  Outcome checkedFile = checked.get();
  RefusedDocuments refused = judged.get();
  if (checkedFile && refused.checked && !refused.refused.isEmpty()) {
    QString left;
    checkedFile = LeaveOutOfTransfer(workDatabase, run.kind, refused.refused, &appended, &left);
    if (checkedFile && appended.value(QStringLiteral("MOVIVA")) + appended.value(QStringLiteral("GIOCON")) +
                               appended.value(QString::fromLatin1(kDeletionsTable)) ==
                           0)
      return Outcome::Failure(QStringLiteral("Nessun movimento da trasferire\n") + left);
    if (checkedFile) checkedFile = CheckTransferDatabase(workDatabase, appended);
    if (checkedFile) {
      QFile::remove(workZip);
      packed = ZipTransferFile(workDatabase, workZip, progress);
    }
    if (notes) *notes << left;
  }
  if (checkedFile && !refused.checked) checkedFile = refused.checked;
  if (!checkedFile || failing(TransferStep::Check))
    return Failed(QStringLiteral("controllo del database ") + QFileInfo(database).fileName() +
                  QStringLiteral(": ") + (checkedFile ? QStringLiteral("interrotto") : checkedFile.Message()));
  if (!packed || failing(TransferStep::Pack))
    return Failed(packed ? QStringLiteral("compressione interrotta") : packed.Message());
  // What the marks will say went out is on the disk before them.
  for (const QString& file : {workDatabase, workZip})
    if (!WriteToDisk(file)) return Failed(QStringLiteral("file ") + file + QStringLiteral(" non scrivibile"));
  TransferMarks marks;
  const Outcome marked =
      MarkTransferred(context, run.kind, workDatabase, QFileInfo(database).fileName(), copiedAfter, progress,
                      [&] { return failing(TransferStep::Mark); }, [&] { failing(TransferStep::Marking); }, &marks);
  if (!marks.sent)
    return FailureWithReason(kFailed, FailureWithReason(QStringLiteral("marcatura dei movimenti"), marked),
                             QStringLiteral("\n"));
  // Sent: from here nothing is undone, and a run stopped on the way is
  // completed by the next export.
  cleanup.keep = true;
  failing(TransferStep::Marked);
  for (const auto& [from, to] : {std::pair{workDatabase, database}, {workZip, zip}}) {
    if (!QFile::rename(from, to))
      return Failed(QStringLiteral("file ") + to +
                    QStringLiteral(" non scrivibile: il trasferimento sarà completato dalla prossima esportazione"));
    failing(TransferStep::Named);
  }
  QDir(cleanup.work).removeRecursively();
  // The next transfer gets the next number; a file that cannot be written
  // only makes the next export pass over this number.
  TRecTrasfPar par = ReadTrasfPar(run.parametersFile, run.programKind);
  par.PROG = NextTransferProg(prog);
  par.DATA = run.now;
  WriteTrasfPar(run.parametersFile, par);
  if (marks.changed > 0 && notes)
    *notes << QStringLiteral("%1 movimenti variati da un'altra postazione durante il trasferimento non sono stati "
                             "marcati: saranno trasferiti con la prossima esportazione")
                  .arg(marks.changed);
  if (!marked && notes)
    *notes << QStringLiteral("Marcatura dei movimenti trasferiti non completata (%1): sarà completata dalla prossima "
                             "esportazione")
                  .arg(marked.Message());
  if (package) *package = zip;
  return Outcome::Success();
}

Outcome CheckStoredTransfer(TMAdoConnection& company, const QString& transferDatabase) {
  bool committed = false;
  if (Outcome r = MarksCommitted(company, transferDatabase, &committed); !r) return r;
  if (!committed)
    return Outcome::Failure(QStringLiteral("Il trasferimento ") + QFileInfo(transferDatabase).fileName() +
                            QStringLiteral(" non è completo: i suoi movimenti non risultano trasferiti"));
  return Outcome::Success();
}

Outcome RepackStoredTransfer(TMAdoConnection& company, const QString& database, QString* package) {
  if (Outcome r = CheckStoredTransfer(company, database); !r) return r;
  const QString target = PackageOf(database);
  ExchangeRun run;
  if (!run.Held()) return Outcome::Failure(run.LockFailure());
  const QString work = run.MakeFolder(QFileInfo(database).path(), kWorkPrefix);
  if (work.isEmpty())
    return Outcome::Failure(QStringLiteral("Cartella di lavoro non creabile in ") + QFileInfo(database).path());
  const QString packed = QDir(work).filePath(QFileInfo(target).fileName());
  Outcome r = ZipTransferFile(database, packed);
  if (r) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(packed).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error) r = Outcome::Failure(QStringLiteral("File ") + target + QStringLiteral(" non scrivibile"));
  }
  QDir(work).removeRecursively();
  if (r && package) *package = target;
  return r;
}

}  // namespace crv
