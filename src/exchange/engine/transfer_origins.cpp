/*
 * Records in a package which site's document each carried one derives from, and checks those
 * records when the package is received. On export, OpenOriginsTable prepares the table and
 * CopyOrigins fills it by ranges of ids, after the documents of the range are in the package. On
 * import, CheckReceivedOrigins compares the rows with the company's documents and its record of
 * sends. ReadOriginBases and ReadOwnOrigins then turn the rows naming this site into maps keyed by
 * the package's document id; they validate nothing themselves and depend on that check having
 * passed.
 */
#include "exchange/engine/transfer_origins.h"

#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "data/schema/upkeep_columns.h"
#include "exchange/engine/sent_versions.h"
#include "exchange/engine/transfer_table_check.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

namespace {

const QString kTable = QString::fromLatin1(kOriginsTable);

// The columns of the table in schema a package carries, in order.
QStringList Carried(TMAdoConnection& db, const QString& schema) {
  // Ordering by cid gives the declared order, so the lists of two schemas can be compared
  // directly. Names are put in upper case so that a difference of case does not count.
  QList<QVariantList> rows;
  db.Select(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"), {kTable, schema}, &rows);
  const QStringList own = CompanyUpkeepColumnsOf(kTable);
  QStringList columns;
  for (const QVariantList& r : rows)
    if (!own.contains(r[0].toString().toUpper())) columns << r[0].toString().toUpper();
  return columns;
}

// What a document is: "MOVIVA" with its register, "GIOCON" a journal entry
// alone; as its header has it, else (gone) as its deletion describes it.
// Empty when neither is found.
struct DocumentKind {
  // TIPOREG is filled only for MOVIVA. It stays empty for journal entries, so two of them compare
  // equal by table alone.
  QString table, TIPOREG;
  bool Found() const { return !table.isEmpty(); }
  bool operator==(const DocumentKind& o) const { return table == o.table && TIPOREG == o.TIPOREG; }
};

// The result is false only when a read fails; a document found nowhere is true with an empty kind.
// The order matters: a live header is preferred to a deletion, and MOVIVA to GIOCON.
bool ReadKind(TMAdoConnection& db, qint64 id, bool withDeletions, DocumentKind* out) {
  *out = DocumentKind{};
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT TRIM(TIPOREG) FROM MOVIVA WHERE IDDOC = ?"), {id}, &rows)) return false;
  if (!rows.isEmpty()) {
    *out = {QStringLiteral("MOVIVA"), rows[0][0].toString()};
    return true;
  }
  // Reached only when MOVIVA has no row for the id. An entry with OKIVA set then gets "GIOCON
  // IVA", which is no table name and so equals neither a plain journal entry nor a MOVIVA
  // document.
  if (!db.Select(QStringLiteral("SELECT COALESCE(OKIVA, 0) FROM GIOCON WHERE IDDOC = ?"), {id}, &rows)) return false;
  if (!rows.isEmpty()) {
    *out = {rows[0][0].toInt() == 0 ? QStringLiteral("GIOCON") : QStringLiteral("GIOCON IVA"), QString()};
    return true;
  }
  // A database without the deletions table is no error: the document simply remains not found.
  if (!withDeletions || TableColumns(db, QString::fromLatin1(kDeletionsTable)).isEmpty()) return true;
  if (!db.Select(QStringLiteral("SELECT TRIM(TABNAME), TRIM(TIPOREG) FROM MOVCANC WHERE IDDOC = ?"), {id}, &rows))
    return false;
  if (!rows.isEmpty())
    *out = {rows[0][0].toString(),
            rows[0][0].toString() == QLatin1String("MOVIVA") ? rows[0][1].toString() : QString()};
  return true;
}

// A package without the table (made by an earlier release) cannot say
// which of this site's documents it brings back changed: they would come
// in as new beside the originals. Refused when this site sent the sender
// anything; taken from a sender that never received from here.
FailureText MissingOrigins(TMAdoConnection& company, const QString& sender) {
  // A failed read is returned as a reason to refuse, so it is never taken for "nothing was sent".
  bool any = false;
  if (const Outcome r = AnySentTo(company, sender, &any); !r)
    return ReasonWith(QStringLiteral("tabella MOVINVII della ditta non leggibile"), r.Reason());
  if (!any) return {};
  return QStringLiteral("tabella %1 mancante: il trasferimento, di una versione precedente del programma, non indica "
                        "quali documenti inviati da questa sede porta variati, che sarebbero importati come nuovi "
                        "accanto agli originali. Aggiornare il programma del trasmittente e ripetere l'invio")
      .arg(kTable);
}

}  // namespace

Outcome OpenOriginsTable(TMAdoConnection& transfer) {
  if (Outcome made = MakeTransferTableAsCompany(transfer, kTable); !made) return made;
  // CopyOrigins takes its column names from main and selects the same names from co, so the two
  // lists must agree in names and order before anything is copied.
  if (Carried(transfer, QStringLiteral("main")) != Carried(transfer, QStringLiteral("co")))
    return TransferTableUnlikeCompany(kTable);
  return Outcome::Success();
}

// Both ends of the range are included. A row is copied only if its DESTID is already in the
// package's MOVIVA, GIOCON or MOVCANC, so calling this before those are filled for the range would
// copy nothing. A null NRTRASF counts as -1 and is carried; only 0 is held back.
Outcome CopyOrigins(TMAdoConnection& transfer, qint64 from, qint64 to, int* appended) {
  *appended = 0;
  const QStringList columns = Carried(transfer, QStringLiteral("main"));
  QStringList selected;
  for (const QString& c : columns) selected << QStringLiteral("m.") + c;
  // An id kept for an awaited document (NRTRASF 0) stands for nothing the
  // sender holds.
  Prepared copy(transfer, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM co.%1 AS m WHERE "
                                         "m.DESTID BETWEEN ?1 AND ?2 AND m.TABNAME = 'IDDOC' AND m.DESTID > 0 AND "
                                         "COALESCE(m.NRTRASF, -1) <> 0 AND m.DESTID IN (SELECT IDDOC FROM main.MOVIVA "
                                         "WHERE IDDOC BETWEEN ?1 AND ?2 UNION SELECT IDDOC FROM main.GIOCON WHERE IDDOC "
                                         "BETWEEN ?1 AND ?2 UNION SELECT IDDOC FROM main.MOVCANC WHERE IDDOC BETWEEN ?1 "
                                         "AND ?2) ORDER BY m.DESTID")
                              .arg(kTable, columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", "))));
  // The two values serve every ?1 and ?2 in the statement. Rows dropped by OR IGNORE are not among
  // the changes, so appended counts what was really inserted.
  if (!copy.Execute({from, to})) return FailureWithReason(QStringLiteral("Tabella ") + kTable, copy.Error());
  *appended = int(copy.Changes());
  return Outcome::Success();
}

// The checks go from the general to the particular: the table's presence, its structure, the
// soundness of every row, then the rows naming this site's documents. Each stage relies on the one
// before, and the first fault found is returned.
FailureText CheckReceivedOrigins(TMAdoConnection& company, TMAdoConnection& transfer, const QString& receiverSite) {
  const QString sender = transfer.SelectValue(QStringLiteral("SELECT TRIM(SEDE) FROM INFO WHERE COD = '01'")).toString();
  if (TableColumns(transfer, kTable).isEmpty()) return MissingOrigins(company, sender);
  if (FailureText v = CheckCarriedTable(company, transfer, kTable); !v.isEmpty()) return v;
  QList<QVariantList> wrong;
  // One bad row is enough to refuse. IS NOT also catches a null TABNAME, which <> would let
  // through. A DESTID may appear only once, because the maps read later hold one origin for each
  // document.
  if (!transfer.Select(
          QStringLiteral("SELECT FILIALE, TABNAME, ORIGID, DESTID FROM %1 AS o WHERE o.ORIGID IS NULL OR "
                         "o.ORIGID <= 0 OR o.DESTID IS NULL OR o.DESTID <= 0 OR o.TABNAME IS NOT 'IDDOC' "
                         "OR EXISTS (SELECT 1 FROM %1 AS t WHERE t.DESTID = o.DESTID AND t.rowid <> o.rowid) "
                         "LIMIT 1")
              .arg(kTable),
          {}, &wrong))
    return ReasonWith(QStringLiteral("tabella %1 non leggibile").arg(kTable), transfer.LastError());
  if (!wrong.isEmpty())
    return PackageFault(kTable, QStringLiteral("ORIGID"),
                        QStringLiteral("FILIALE=%1 TABNAME=%2 ORIGID=%3")
                            .arg(wrong[0][0].toString(), wrong[0][1].toString(), wrong[0][2].toString()),
                        QStringLiteral("provenienza del documento %1 non valida").arg(wrong[0][3].toString()));
  const QString site = receiverSite.trimmed();
  // Without a site code no row can be recognised as naming this site's documents, so only the
  // general checks above apply.
  if (site.isEmpty()) return {};
  // The rows that name this site's own documents.
  QList<QVariantList> own;
  // The last column counts the rows that share the same site and ORIGID; the loop reads it as
  // row[5].
  if (!transfer.Select(QStringLiteral("SELECT FILIALE, TABNAME, ORIGID, DESTID, VARDAT, (SELECT count(*) FROM %1 AS t "
                                      "WHERE TRIM(t.FILIALE) = TRIM(o.FILIALE) AND t.ORIGID = o.ORIGID) FROM %1 AS o "
                                      "WHERE TRIM(o.FILIALE) = ? ORDER BY o.ORIGID")
                           .arg(kTable),
                       {site}, &own))
    return ReasonWith(QStringLiteral("tabella %1 non leggibile").arg(kTable), transfer.LastError());
  for (const QVariantList& row : own) {
    const qint64 ours = row[2].toLongLong(), theirs = row[3].toLongLong();
    const QString key = QStringLiteral("FILIALE=%1 TABNAME=%2 ORIGID=%3").arg(row[0].toString(), row[1].toString()).arg(ours);
    const auto fault = [&](const QString& what) {
      return PackageFault(kTable, QStringLiteral("ORIGID"), key,
                          QStringLiteral("il documento %1 di questa sede ").arg(ours) + what);
    };
    // Two rows for one ORIGID would bring two documents as the changed form of a single original,
    // with nothing to choose between them.
    if (row[5].toInt() > 1) return fault(QStringLiteral("è indicato da più righe"));
    DocumentKind here, carried;
    // Deletions are looked up on both sides, so a document deleted here or by the sender can still
    // be compared by kind.
    if (!ReadKind(company, ours, true, &here))
      return ReasonWith(QStringLiteral("tabella %1 della ditta non leggibile").arg(kTable), company.LastError());
    if (!ReadKind(transfer, theirs, true, &carried))
      return ReasonWith(QStringLiteral("tabella %1 non leggibile").arg(kTable), transfer.LastError());
    // Sent to that sender, in the version the row names: only a send
    // recorded here to it says so (a mark is set by a send to any site).
    bool sent = false, recorded = false;
    const QString version = row[4].toString().trimmed();
    if (const Outcome r = WasSentWith(company, ours, sender, version, &sent, &recorded); !r)
      return ReasonWith(QStringLiteral("tabella MOVINVII della ditta non leggibile"), r.Reason());
    // recorded only chooses the wording: the document went to this sender but not in the version
    // named, or there is no record of it going there.
    if (!sent)
      return fault(recorded ? QStringLiteral("non è stato inviato al trasmittente nella versione %1").arg(version)
                            : QStringLiteral("non è stato inviato al trasmittente"));
    // Kinds are compared only when both are known. MOVIVA of register A against MOVIVA of register
    // B gets the register message; MOVIVA against GIOCON gets the one about a different type.
    if (here.Found() && carried.Found() && !(here == carried))
      return fault(here.table == carried.table ? QStringLiteral("è del registro %1, il documento %2 del registro %3")
                                                     .arg(here.TIPOREG)
                                                     .arg(theirs)
                                                     .arg(carried.TIPOREG)
                                               : QStringLiteral("è di altro tipo del documento %1").arg(theirs));
  }
  return {};
}

// Maps the package's document id to the VARDAT its row names. An empty site or a missing table
// gives an empty map and a success.
Outcome ReadOriginBases(TMAdoConnection& transfer, const QString& receiverSite, QHash<qint64, QString>* out) {
  out->clear();
  if (receiverSite.trimmed().isEmpty() || TableColumns(transfer, kTable).isEmpty()) return Outcome::Success();
  Prepared read(
      transfer,
      QStringLiteral("SELECT DESTID, VARDAT FROM %1 WHERE TRIM(FILIALE) = ? AND TABNAME = 'IDDOC'").arg(kTable));
  if (!read.Query({receiverSite.trimmed()})) return FailureWithReason(kTable, read.Error());
  // A null VARDAT is stored as an empty string, so the document still has an entry and differs
  // from one with no origin here.
  for (; read.Row(); read.Next()) out->insert(read.Int(0), read.Value(1).isNull() ? QString() : read.Text(1));
  // The loop also ends when a step fails, so the error is asked for afterwards; otherwise a
  // partial map would pass for a complete one.
  if (!read.Error().isEmpty()) return FailureWithReason(kTable, read.Error());
  return Outcome::Success();
}

// Maps the package's document id to this site's own id. The filter is the same as in
// ReadOriginBases, so for one package and site both maps have the same keys; a change to one
// filter has to be made in the other.
Outcome ReadOwnOrigins(TMAdoConnection& transfer, const QString& receiverSite, QHash<qint64, qint64>* out) {
  out->clear();
  if (receiverSite.trimmed().isEmpty() || TableColumns(transfer, kTable).isEmpty()) return Outcome::Success();
  Prepared read(
      transfer,
      QStringLiteral("SELECT DESTID, ORIGID FROM %1 WHERE TRIM(FILIALE) = ? AND TABNAME = 'IDDOC'").arg(kTable));
  if (!read.Query({receiverSite.trimmed()})) return FailureWithReason(kTable, read.Error());
  for (; read.Row(); read.Next()) out->insert(read.Int(0), read.Int(1));
  if (!read.Error().isEmpty()) return FailureWithReason(kTable, read.Error());
  return Outcome::Success();
}

}  // namespace crv
