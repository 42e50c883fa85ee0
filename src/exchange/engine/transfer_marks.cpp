#include "exchange/engine/transfer_marks.h"

#include <algorithm>
#include <thread>

#include "books/company_context.h"
#include "data/failure_reason.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "data/document_digests.h"
#include "data/schema/upkeep_columns.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/sent_versions.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_writer.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/company_flags.h"

namespace crv {

namespace {

// Connections reading digests at once (the copies', and the company's
// inside the write): a core each.
int ConcurrentReaders() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

struct TableShape {
  QStringList key, columns;
};

bool ReadShape(TMAdoConnection& db, const QString& table, TableShape* shape, FailureText* error) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?, 'main') ORDER BY cid"), {table}, &rows)) {
    *error = ReasonWith(table, db.LastError());
    return false;
  }
  QList<std::pair<int, QString>> key;
  // The columns a package carries: the program's own stay out of it.
  const QStringList own = CompanyUpkeepColumnsOf(table);
  for (const QVariantList& r : rows) {
    if (own.contains(r[0].toString().toUpper())) continue;
    shape->columns << r[0].toString();
    if (r[1].toInt() > 0) key << std::pair{r[1].toInt(), r[0].toString()};
  }
  std::sort(key.begin(), key.end());
  for (const auto& k : key) shape->key << k.second;
  if (shape->key.isEmpty()) {
    *error = table + QStringLiteral(": chiave primaria mancante");
    return false;
  }
  return true;
}

// "a.k1 = b.k1 AND ..." over the key (the key's own collation, so the
// index serves it), then every column the same byte for byte.
QString SameRow(const TableShape& shape, const QString& a, const QString& b) {
  QStringList terms;
  for (const QString& c : shape.key) terms << a + QLatin1Char('.') + c + QStringLiteral(" = ") + b + QLatin1Char('.') + c;
  for (const QString& c : shape.columns)
    terms << a + QLatin1Char('.') + c + QStringLiteral(" IS ") + b + QLatin1Char('.') + c + QStringLiteral(" COLLATE BINARY");
  return terms.join(QStringLiteral(" AND "));
}

// The customers or suppliers sent whose company row is no longer as sent.
QString CompareCodesStatement(const QString& table, const TableShape& shape) {
  return QStringLiteral("INSERT OR IGNORE INTO temp.changed_codes SELECT '%1', t.COD FROM sent.%1 AS t WHERE NOT EXISTS "
                        "(SELECT 1 FROM main.%1 AS m WHERE %2)")
      .arg(table, SameRow(shape, QStringLiteral("m"), QStringLiteral("t")));
}

// The comparison, prepared from the company's tables.
struct Comparison {
  QList<DocumentTable> documents;  // digested per range of ids
  QStringList codes;               // run once
};

bool PrepareComparison(TMAdoConnection& db, int kind, Comparison* out, FailureText* error) {
  for (const QString& table : TransferWriter::SentDocumentTables(kind)) {
    TableShape shape;
    if (!ReadShape(db, table, &shape, error)) return false;
    const bool journal = table == QLatin1String("GIOCON") || table == QLatin1String("MOVCON");
    out->documents << DocumentTable{table, shape.columns, !journal};
  }
  for (const char* table : {"CLIENTI", "FORNITO"}) {
    TableShape shape;
    if (!ReadShape(db, QLatin1String(table), &shape, error)) return false;
    out->codes << CompareCodesStatement(QLatin1String(table), shape);
  }
  return true;
}

bool RunAll(TMAdoConnection& db, const QStringList& statements, const QVariantList& params, FailureText* error) {
  for (const QString& sql : statements) {
    Prepared run(db, sql);
    if (!run.Execute(params)) {
      *error = ReasonWith(sql.section(QLatin1Char(' '), 0, 2), run.Error());
      return false;
    }
  }
  return true;
}

}  // namespace

Outcome MarkTransferred(CompanyContext& company, int kind, int mark,
                        const QString& sentDatabase, const QString& transfer, qint64 copiedAfter,
                        const RunProgress& progress, const std::function<bool()>& failing, int* changed) {
  TMAdoConnection& db = company.Connection();
  if (!db.Execute(QStringLiteral("ATTACH DATABASE ? AS sent"), {sentDatabase}))
    return FailureWithReason(QStringLiteral("trasferimento non apribile"), db.LastError());
  struct Detach {
    TMAdoConnection& db;
    ~Detach() {
      // Statements kept for the run name the attached copy.
      ForgetPreparedStatements(db);
      db.Execute(QStringLiteral("DETACH DATABASE sent"));
    }
  } detach{db};

  FailureText error;
  Comparison comparison;
  if (!PrepareComparison(db, kind, &comparison, &error)) return Outcome::Failure(error);
  // The documents the transfer holds (only the attached copy is read).
  for (const char* sql : {"CREATE TEMP TABLE IF NOT EXISTS sent_ids (id INTEGER PRIMARY KEY, vat INTEGER)",
                          "CREATE TEMP TABLE IF NOT EXISTS changed_ids (id INTEGER PRIMARY KEY)",
                          "CREATE TEMP TABLE IF NOT EXISTS changed_codes (tab TEXT, cod TEXT COLLATE NOCASE, "
                          "PRIMARY KEY (tab, cod))",
                          "DELETE FROM temp.sent_ids", "DELETE FROM temp.changed_ids", "DELETE FROM temp.changed_codes",
                          "INSERT OR IGNORE INTO temp.sent_ids (id, vat) SELECT IDDOC, 1 FROM sent.MOVIVA",
                          "INSERT OR IGNORE INTO temp.sent_ids (id, vat) SELECT IDDOC, 0 FROM sent.GIOCON"})
    if (!db.Execute(QLatin1String(sql))) return Outcome::Failure(db.LastError());
  DigestedDocuments sent;
  {
    Prepared read(db, QStringLiteral("SELECT id, vat FROM temp.sent_ids ORDER BY id"));
    if (!read.Query({})) return Outcome::Failure(read.Error());
    for (; read.Row(); read.Next()) {
      sent.ids.push_back(read.Int(0));
      sent.vat.push_back(char(read.Int(1)));
    }
  }
  const std::vector<qint64>& ids = sent.ids;
  const qsizetype count = qsizetype(ids.size());
  // Each document's digest as copied (read from the copy, once) and as
  // the company has it (none read: nothing was compared); a document whose
  // two differ has changed.
  std::vector<quint64> copied, current;
  const auto digestCopies = [&] {
    copied.assign(size_t(count), 0);
    if (AddDocumentDigestsInParallel(sentDatabase, comparison.documents, sent, ConcurrentReaders(), &copied, &error))
      return true;
    std::fill(copied.begin(), copied.end(), 0);
    error.clear();
    return AddDocumentDigests(db, QStringLiteral("sent"), comparison.documents, sent, 0, count - 1, &copied,
                              &error);
  };
  const auto compare = [&](qsizetype from, qsizetype last) {
    std::fill(current.begin() + from, current.begin() + last + 1, 0);
    return AddDocumentDigests(db, QStringLiteral("main"), comparison.documents, sent, from, last, &current, &error);
  };

  // Compared in short reads: the company stays free for the others. The
  // version seen by the first read tells the write whether anyone
  // committed since.
  const bool untouched = copiedAfter >= 0 && OtherCommitsSeen(db) == copiedAfter;
  const int chunks = untouched ? 0 : int((count + kComparedPerRead - 1) / kComparedPerRead);
  progress.Phase(QStringLiteral("Confronto dei movimenti trasferiti"), chunks);
  qint64 comparedVersion = untouched ? copiedAfter : -1;
  if (!untouched) {
    current.assign(size_t(count), 0);
    if (!digestCopies()) return Outcome::Failure(error);
  }
  for (qsizetype from = 0; !untouched && from < count; from += kComparedPerRead) {
    NestedTransaction read(db, TransactionStart::Deferred);
    if (!read.Began()) return read.BeginFailure();
    const qsizetype last = std::min<qsizetype>(from + kComparedPerRead, count) - 1;
    if (!compare(from, last)) return Outcome::Failure(error);
    if (from == 0) {
      if (!RunAll(db, comparison.codes, {}, &error)) return Outcome::Failure(error);
      comparedVersion = OtherCommitsSeen(db);
    }
    if (Outcome r = read.Commit(); !r) return r;
    progress.Step();
  }

  // The progress window is told outside the write: no painting while the
  // others wait on it.
  progress.Phase(QStringLiteral("Marcatura dei movimenti trasferiti"), 1);
  NestedTransaction tx(db, TransactionStart::Deferred);
  if (!tx.Began()) return tx.BeginFailure();
  // With the marks, the record that says this transfer was sent: a run
  // stopped after the commit is completed by the next one. Written first,
  // so that from here no one else commits.
  if (Outcome r = SetCompanyFlagString(company, QStringLiteral("*"), QString::fromLatin1(kLastSentTransferFlag), transfer);
      !r)
    return r;
  if (comparedVersion < 0 || OtherCommitsSeen(db) != comparedVersion) {
    // Another workstation committed meanwhile: what it changed is found
    // again, now that no one else can, by ordered reads of the company's
    // rows of the documents sent, shared among connections of their own:
    // no one else commits now, and this write changed no document yet, so
    // each sees what the write sees. Inside a caller's transaction, which
    // may have, the write reads them itself.
    if (copied.empty() && !digestCopies()) return Outcome::Failure(error);
    current.assign(size_t(count), 0);
    const bool shared = db.NestingDepth() == 1 && count > 0 &&
                        AddDocumentDigestsInParallel(db.FileName(), comparison.documents, sent, ConcurrentReaders(),
                                                     &current, &error);
    error.clear();
    if (!shared && count > 0 && !compare(0, count - 1)) return Outcome::Failure(error);
    if (!db.Execute(QStringLiteral("DELETE FROM temp.changed_codes")) || !RunAll(db, comparison.codes, {}, &error))
      return Outcome::Failure(error.isEmpty() ? db.LastError() : error);
  }
  int changedDocuments = 0;
  {
    Prepared store(db, QStringLiteral("INSERT INTO temp.changed_ids (id) VALUES (?)"));
    for (qsizetype i = 0; i < qsizetype(current.size()); ++i) {
      if (current[size_t(i)] == copied[size_t(i)]) continue;
      ++changedDocuments;
      if (!store.Add(ids[size_t(i)]).Run()) return Outcome::Failure(store.Error());
    }
  }
  // A journal entry sent alone marks no VAT header another station may
  // have given it since: that was never sent.
  const QString marked = QStringLiteral("(SELECT id FROM temp.sent_ids WHERE id NOT IN (SELECT id FROM temp.changed_ids))");
  const QString markedVat =
      QStringLiteral("(SELECT id FROM temp.sent_ids WHERE vat = 1 AND id NOT IN (SELECT id FROM temp.changed_ids))");
  for (const auto& [table, which] : {std::pair{"MOVIVA", &markedVat}, {"GIOCON", &marked}})
    if (!db.Execute(QStringLiteral("UPDATE main.%1 SET FLAGTRASF = ? WHERE IDDOC IN ").arg(QLatin1String(table)) + *which,
                    {mark}))
      return FailureWithReason(QStringLiteral("UPDATE main.") + QLatin1String(table), db.LastError());
  // A customer or supplier the transfer holds, whatever brought it (a
  // document, a change, an account's chain): marked when it is still as it
  // was sent; changed since, it is marked as changed after it was sent, so
  // that the next export sends it and the receiver takes the change.
  for (const char* table : {"CLIENTI", "FORNITO"}) {
    const QString t = QLatin1String(table);
    const QString changedSince = QStringLiteral("(SELECT cod FROM temp.changed_codes WHERE tab = '%1')").arg(t);
    if (!db.Execute(QStringLiteral("UPDATE main.%1 SET FLAGTRASF = ?1 WHERE COD IN (SELECT COD FROM sent.%1) AND COD NOT "
                                   "IN %2 AND FLAGTRASF IS NOT ?1")
                        .arg(t, changedSince),
                    {mark}) ||
        !db.Execute(QStringLiteral("UPDATE main.%1 SET FLAGTRASF = %2 WHERE COD IN %3 AND FLAGTRASF IS NOT %2")
                        .arg(t)
                        .arg(int(kMarkChangedSent))
                        .arg(changedSince)))
      return FailureWithReason(QStringLiteral("UPDATE main.") + t, db.LastError());
  }
  // The deletions it carries, as they were copied; and those of the
  // documents it carries that are gone since (only a document found
  // changed may be), for the next one.
  if (Outcome r = MarkSentDeletions(db, mark); !r) return r;
  // What took the mark, as it went out: what the receiver's next package
  // says it received is measured against it.
  if (Outcome r = RecordSentVersions(db, kind, TransferNumberOf(transfer)); !r) return r;
  if (changedDocuments > 0)
    if (Outcome r = RecordDeletionsOfSent(company); !r) return r;
  *changed = changedDocuments;
  if (failing()) return Outcome::Failure(QStringLiteral("marcatura interrotta"));
  Outcome committed = tx.Commit();
  if (committed) progress.Step();
  return committed;
}

}  // namespace crv
