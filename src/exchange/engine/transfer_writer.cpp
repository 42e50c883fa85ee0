/*
 * Builds a transfer package by copying rows from the company database into a copy of an empty
 * template, through one SQLite connection that has the transfer as main and the company attached
 * as co. The tables must be opened first, because that step also learns the key and column lists
 * from which the copy statements are built. Documents are then taken in chunks of ids through a
 * temporary selection table, and the accounts, customers, suppliers and other codes they name are
 * followed and copied once. The first failure is kept and answered from then on, while row counts
 * and the dates covered add up across the chunks. The finishing step adds the company's own row,
 * detaches the company and closes the file, after which the copying methods refuse to run.
 */
#include "exchange/engine/transfer_writer.h"

#include "data/failure_reason.h"
#include "data/prepared_statements.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

#include "common/dates.h"
#include "data/schema/upkeep_columns.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_origins.h"
#include "exchange/engine/transfer_import_lists.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/engine/transfer_tables.h"
#include "exchange/engine/received_packages.h"
#include "platform/file_writeback.h"
#include "ledger/engine/side_record_kinds.h"
#include "platform/closed_files.h"

namespace crv {

namespace {

// Serves both the messages and the cache of handled rows in CopyOnce; a key of 12 and 3 becomes
// "12/3".
QString KeyText(const QVariantList& key) {
  QStringList parts;
  for (const QVariant& v : key) parts << v.toString();
  return parts.join(QLatin1Char('/'));
}

// A null or missing value comes out as an empty string, which Chain and CopyWithholding take as
// nothing to copy.
QString Trimmed(const QVariant& v) { return v.toString().trimmed(); }

// Whether a package of the kind carries the rows of the side table.
bool Sent(const SideTable& table, int kind) {
  // Kind 3 is the one that also receives the HeadOfficeOnly tables; a table with any other travel
  // value stays out for every kind.
  return table.travel == SideTableTravel::Always || (table.travel == SideTableTravel::HeadOfficeOnly && kind == 3);
}

}  // namespace

// Uses the same test as CopySelectedSideRecords, so the list of names and the tables really copied
// for a kind agree.
QStringList TransferWriter::SentSideTables(int kind) {
  QStringList tables;
  for (const SideTable* t : SideTablesOfTheKinds())
    if (Sent(*t, kind)) tables << QString::fromLatin1(t->name);
  return tables;
}

// The order is the one CopySelectedVatDocuments copies in: the VAT document, its side tables, the
// journal entry with its lines, then the VAT rows. A table added to one of the two must be added
// to the other.
QStringList TransferWriter::SentDocumentTables(int kind) {
  return QStringList{QStringLiteral("MOVIVA")} + SentSideTables(kind) +
         QStringList{QStringLiteral("GIOCON"), QStringLiteral("MOVCON"), QStringLiteral("RIGIVA")};
}

// Opens nothing: db_ stays closed until CreateTransferDatabase or OpenTransferTables, and the
// copying methods answer a failure before that.
TransferWriter::TransferWriter(QString companyDatabase, int kind, RunProgress progress)
    : companyDatabase_(std::move(companyDatabase)), kind_(kind), progress_(std::move(progress)) {}

TransferWriter::~TransferWriter() { db_.Close(); }

// Only the first failure is stored, and it is what every later call returns. That is why callers
// can write Fail(failure_) after a helper answered false: it turns the message already kept into
// an Outcome without changing it.
Outcome TransferWriter::Fail(const FailureText& what) {
  if (failure_.isEmpty()) failure_ = what;
  return Outcome::Failure(failure_);
}

Outcome TransferWriter::Fail(const QString& what, const Outcome& why) {
  return Fail(FailureWithReason(what, why).Reason());
}

// Lets the bool helpers, which are chained with &&, record a message and stop the chain in one
// statement. The public methods then hand the message on through Fail(failure_).
bool TransferWriter::Refused(const FailureText& what) {
  (void)Fail(what);  // kept as the writer's failure; the caller answers false
  return false;
}

// An existing file is refused rather than overwritten, so path must be new for each run. On
// success the transfer is left open with the company attached, ready for the copies.
Outcome TransferWriter::CreateTransferDatabase(const QString& templatePath, const QString& path) {
  if (!QFileInfo::exists(templatePath))
    return Fail(QStringLiteral("Non esiste il database vuoto per il trasferimento"));
  if (QFileInfo::exists(path))
    return Fail(QStringLiteral("Esiste già il trasferimento ") + QFileInfo(path).fileName());
  if (!QFile::copy(templatePath, path)) return Fail(QStringLiteral("Copia database non riuscita: ") + path);
  ShareWithGroup(path);  // the copy has the template's rights
  return OpenTransferTables(path);
}

// Attaching the company to the transfer's own connection lets plain INSERT ... SELECT statements
// move rows without passing them through the program. It also fills keys_ and copied_, without
// which CopyOnce refuses a table and CopiedColumns has no columns to list.
Outcome TransferWriter::OpenTransferTables(const QString& path) {
  progress_.Phase(QStringLiteral("Analisi dati in corso ..."), int(TransferMirrorTables().size()));
  if (!db_.Open(path)) return Fail(ReasonWith(QStringLiteral("Database ") + path + QStringLiteral(" non apribile"), db_.LastError()));
  if (!db_.Execute(QStringLiteral("ATTACH DATABASE ? AS co"), {companyDatabase_}))
    return Fail(ReasonWith(QStringLiteral("Archivio ditta non apribile"), db_.LastError()));
  // The mirror must list the company's columns in the same order, or a
  // template that lags the schema would leave some out; the program's own
  // columns (upkeep_columns.h) stay out of every package.
  for (const QString& table : TransferMirrorTables()) {
    // Name and pk are compared together and in order, so a renamed, moved or missing column, or a
    // different primary key, stops the run before a row is written.
    QList<QVariantList> mine, theirs;
    db_.Select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?, 'main')"), {table}, &mine);
    db_.Select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?, 'co')"), {table}, &theirs);
    const QStringList own = CompanyUpkeepColumnsOf(table);
    // Upkeep columns are dropped from the company's side only. With company columns A, B, U, where
    // U is for upkeep, a template holding A, B matches, while one holding A, B, U does not.
    theirs.removeIf([&](const QVariantList& c) { return own.contains(c.value(0).toString().toUpper()); });
    if (mine.isEmpty()) return Fail(QStringLiteral("Manca la tabella ") + table + QStringLiteral(" nel trasferimento"));
    if (mine != theirs) return Fail(TransferTableUnlikeCompany(table).Reason());
    QList<QVariantList> key;
    // In SQLite pk is 0 outside the primary key and otherwise the column's position in it, counted
    // from 1. Sorting by it gives the order in which callers of CopyOnce must pass the key values.
    db_.Select(QStringLiteral("SELECT name FROM pragma_table_info(?, 'main') WHERE pk > 0 ORDER BY pk"), {table}, &key);
    QStringList columns;
    for (const QVariantList& k : key) columns << k[0].toString();
    keys_.insert(table, columns);
    QStringList copied;
    for (const QVariantList& c : mine) copied << c.value(0).toString();
    copied_.insert(table, copied);
    progress_.Step();
  }
  // Not a mirror: a template of an earlier release lacks it.
  if (Outcome r = OpenDeletionsTable(db_); !r) return Fail(r.Message());
  if (Outcome r = OpenOriginsTable(db_); !r) return Fail(r.Message());
  if (Outcome r = OpenReceivedPackagesTable(db_); !r) return Fail(r.Message());
  // A working file, checked whole once closed and thrown away on any
  // failure: its commits need not survive a power cut.
  db_.Execute(QStringLiteral("PRAGMA main.synchronous = OFF"));
  // Keeps the rollback journal in memory: a failed statement can still be undone, but a crash in
  // mid-transaction can leave the file corrupt. The main prefix confines both settings to the
  // transfer, so the company file keeps its own.
  db_.Execute(QStringLiteral("PRAGMA main.journal_mode = MEMORY"));
  return Outcome::Success();
}

// Gives the first column of the first row, or an invalid QVariant when there is no row or the
// query fails. CopyCustomer passes it through Trimmed, so a missing value ends as an empty key
// that Chain skips.
QVariant TransferWriter::CompanyValue(const QString& sql, const QVariantList& params) {
  Prepared read(db_, sql);
  return read.Query(params) && read.Row() ? read.Value(0) : QVariant();
}

// For columns A and B and the alias "c." the result is " (A, B) SELECT c.A, c.B". Naming the
// columns on both sides is what keeps the company's upkeep columns out; a SELECT * would bring
// them in and no longer fit the transfer's table.
QString TransferWriter::CopiedColumns(const QString& table, const QString& alias) const {
  const QStringList columns = copied_.value(table);
  QStringList selected;
  for (const QString& c : columns) selected << alias + c;
  return QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
         selected.join(QStringLiteral(", "));
}

// Answers false only on a failure. True with *copied false means that the row was already in the
// transfer or that the company has no such row. Callers follow the codes inside a row only when
// *copied is true, which saves repeated work and also ends a loop of rows that name each other.
bool TransferWriter::CopyOnce(const QString& table, const QVariantList& key, bool* copied) {
  *copied = false;
  const QStringList& columns = keys_[table];
  // The values are bound by position to the key columns, so a key of one value for a table keyed
  // on two columns is refused here. A table OpenTransferTables did not read has no key columns and
  // is refused too.
  if (columns.size() != key.size()) {
    return Refused(QStringLiteral("Chiave non valida per la tabella ") + table);
  }
  // A row once copied (or found there) stays in the transfer: the codes
  // every chunk of documents names again cost no statement.
  const QString handled = table + QLatin1Char('\x1f') + KeyText(key);
  // The separator \x1f keeps the table name apart from the key text, so two different pairs do not
  // run together into one entry.
  if (handled_.contains(handled)) return true;
  // Key columns A and B give "A = ? AND B = ?", shared by the lookup and the insert below, both
  // bound with the same key list.
  QStringList where;
  for (const QString& c : columns) where << c + QStringLiteral(" = ?");
  const QString condition = where.join(QStringLiteral(" AND "));
  // Each statement is prepared once for the run: a transfer copies
  // hundreds of thousands of rows.
  {
    // Finds rows that handled_ does not know of, because they came with the template or through
    // CopyRowsWhere or CopySelectedRows. Inserting such a row again would break the primary key.
    Prepared present(db_, QStringLiteral("SELECT 1 FROM main.") + table + QStringLiteral(" WHERE ") + condition);
    if (!present.Query(key)) {
      return Refused(ReasonWith(QStringLiteral("Tabella ") + table + QStringLiteral(", chiave ") + KeyText(key),
                                present.Error()));
    }
    if (present.Row()) {
      handled_.insert(handled);
      return true;
    }
  }
  Prepared insert(db_, QStringLiteral("INSERT INTO main.") + table + CopiedColumns(table, QString()) +
                           QStringLiteral(" FROM co.") + table + QStringLiteral(" WHERE ") + condition);
  // A key the company lacks inserts nothing and is no failure here: the document that names it
  // still goes on being copied, with *copied left false.
  if (!insert.Execute(key)) {
    return Refused(ReasonWith(QStringLiteral("Tabella ") + table + QStringLiteral(", chiave ") + KeyText(key),
                              insert.Error()));
  }
  *copied = insert.Changes() > 0;
  if (*copied) appended_[table] += insert.Changes();
  // A key the company lacks is looked for again by the next chunk: another
  // workstation may add it meanwhile.
  if (*copied) handled_.insert(handled);
  return true;
}

// Copies all the rows with the given value in one column, leaving out those whose whole primary
// key is already in the transfer, so it can be repeated without a key conflict. For key columns A
// and B the comparison is "m.A = c.A AND m.B = c.B". Table and column names are joined into the
// SQL because SQLite binds values only, so they must come from the program and not from data.
bool TransferWriter::CopyRowsWhere(const QString& table, const QString& column, const QVariant& value) {
  QStringList same;
  for (const QString& c : keys_[table]) same << QStringLiteral("m.") + c + QStringLiteral(" = c.") + c;
  const QString sql = QStringLiteral("INSERT INTO main.") + table + CopiedColumns(table, QStringLiteral("c.")) +
                      QStringLiteral(" FROM co.") + table + QStringLiteral(" AS c WHERE c.") + column +
                      QStringLiteral(" = ? AND NOT EXISTS (SELECT 1 FROM main.") + table + QStringLiteral(" AS m WHERE ") +
                      same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  Prepared insert(db_, sql);
  if (!insert.Execute({value})) {
    return Refused(ReasonWith(QStringLiteral("Tabella ") + table + QStringLiteral(", ") + column + QStringLiteral(" ") +
                                  value.toString(),
                              insert.Error()));
  }
  appended_[table] += insert.Changes();
  return true;
}

// The rows of a statement run once per document or master row, prepared
// once for the run.
static QList<QVariantList> PreparedRows(TMAdoConnection& db, const QString& sql, const QVariantList& params) {
  // The rows are gathered in memory and the statement is done before the caller goes on, since
  // callers run further copies on the same connection for each row they get.
  QList<QVariantList> rows;
  Prepared read(db, sql);
  if (!read.Query(params)) return rows;
  for (; read.Row(); read.Next()) {
    QVariantList r;
    for (int i = 0; i < read.ColumnCount(); ++i) r << read.Value(i);
    rows << r;
  }
  return rows;
}

// Takes the three forms of account key: "C-57" leads to customer 57, "F-57" to supplier 57, and
// anything else is a sub-account. For 1200345 it copies SOTTOC 1200345, CONTI 12003, MASTRI 12 and
// the DESCONTI row of 1200345. An empty key succeeds with nothing copied.
bool TransferWriter::Chain(const QString& rawKey) {
  const QString key = rawKey.trimmed();
  if (key.isEmpty()) return true;
  if (key.startsWith(QLatin1String("C-"))) return CopyCustomer(key.mid(2));
  if (key.startsWith(QLatin1String("F-"))) return CopySupplier(key.mid(2));
  // A sub-account: each level on its own.
  bool copied = false;
  // The flag is not looked at: an upper level may be absent even when the sub-account is already
  // there, so all four are tried. Repeats are answered from handled_ and cost no statement.
  return CopyOnce(QStringLiteral("SOTTOC"), {key}, &copied) &&
         CopyOnce(QStringLiteral("CONTI"), {key.left(5)}, &copied) &&
         CopyOnce(QStringLiteral("MASTRI"), {key.left(2)}, &copied) &&
         CopyOnce(QStringLiteral("DESCONTI"), {key}, &copied);
}

// The public form of Chain, for a caller that wants an account in the transfer without a document
// naming it. It opens no transaction of its own.
Outcome TransferWriter::CopyAccountChain(const QString& key) {
  if (!Chain(key)) return Fail(failure_);
  return Outcome::Success();
}

// Copies the customer's row, then the account in its CONTORIEP and its description. When the row
// was not newly copied it stops at once; this also ends the recursion if the account leads back
// through Chain to the same customer.
bool TransferWriter::CopyCustomer(const QString& code) {
  if (code.trimmed().isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("CLIENTI"), {code}, &copied)) return false;
  if (!copied) return true;
  bool described = false;
  // Descriptions of customers are keyed in DESCONTI with the prefix Chain recognises, so customer
  // 57 is looked up as "C-57".
  return Chain(Trimmed(CompanyValue(QStringLiteral("SELECT CONTORIEP FROM co.CLIENTI WHERE COD = ?"), {code}))) &&
         CopyOnce(QStringLiteral("DESCONTI"), {QStringLiteral("C-") + code}, &described);
}

// Works as CopyCustomer does, with one more code to follow: the supplier's CODRIT, whose row names
// accounts of its own.
bool TransferWriter::CopySupplier(const QString& code) {
  if (code.trimmed().isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("FORNITO"), {code}, &copied)) return false;
  if (!copied) return true;
  QList<QVariantList> row;
  row = PreparedRows(db_, QStringLiteral("SELECT CONTORIEP, CODRIT FROM co.FORNITO WHERE COD = ?"), {code});
  bool described = false;
  // value() gives an empty QVariant for a row or column that is not there, so a supplier without
  // these codes passes through Chain and CopyWithholding as nothing to copy.
  return CopyOnce(QStringLiteral("DESCONTI"), {QStringLiteral("F-") + code}, &described) &&
         Chain(Trimmed(row.value(0).value(0))) && CopyWithholding(Trimmed(row.value(0).value(1)));
}

// Expects a code already trimmed, as CopySupplier and ForEachSelectedValue give it: a code of
// blanks would be looked up as it stands. The accounts in RITVERS and RITSUB follow only when the
// row is newly copied.
bool TransferWriter::CopyWithholding(const QString& code) {
  if (code.isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("CODRIT"), {code}, &copied)) return false;
  if (!copied) return true;
  QList<QVariantList> row;
  row = PreparedRows(db_, QStringLiteral("SELECT RITVERS, RITSUB FROM co.CODRIT WHERE COD = ?"), {code});
  return Chain(Trimmed(row.value(0).value(0))) && Chain(Trimmed(row.value(0).value(1)));
}

// The flag is required by CopyOnce and not used, since no further code is followed from this row.
bool TransferWriter::CopyCentre(const QString& code) {
  bool copied = false;
  return code.trimmed().isEmpty() || CopyOnce(QStringLiteral("CENTRI"), {code}, &copied);
}

// Brings the causal, its rows in CAUCONRIG and the accounts those rows name. As the rows are
// copied only along with a new causal, a causal already in the transfer is taken as complete.
bool TransferWriter::CopyJournalCausal(const QString& code) {
  if (code.trimmed().isEmpty()) return true;
  bool copied = false;
  if (!CopyOnce(QStringLiteral("CAUCON"), {code}, &copied)) return false;
  if (!copied) return true;
  if (!CopyRowsWhere(QStringLiteral("CAUCONRIG"), QStringLiteral("CODCAU"), code)) return false;
  QList<QVariantList> rows;
  // DISTINCT because several rows of one causal may name the same account, which needs following
  // once.
  rows = PreparedRows(db_, QStringLiteral("SELECT DISTINCT KEYCONTO FROM co.CAUCONRIG WHERE CODCAU = ?"), {code});
  for (const QVariantList& r : rows)
    if (!Chain(Trimmed(r[0]))) return false;
  return true;
}

// Fills temp.sent_docs with the ids of one chunk that may still be sent; the copies,
// ForEachSelectedValue and NoteSelectedPeriod all join to that table. Each call empties it first,
// so whatever needs a chunk's selection must run before the next call. *count is what remains
// after the skipped documents.
bool TransferWriter::SelectDocuments(const QString& table, const QList<qint64>& ids, int* count) {
  *count = 0;
  // The statements below recognise a document by IDDOC alone, which identifies one row only where
  // IDDOC is the whole primary key.
  if (keys_.value(table) != QStringList{QStringLiteral("IDDOC")}) {
    return Refused(QStringLiteral("Chiave non valida per la tabella ") + table);
  }
  const auto failed = [&](const QString& error) {
    return Refused(QStringLiteral("Selezione dei documenti ") + table + QStringLiteral(": ") + error);
  };
  // Kept by id, each once: the copies below read the company's rows in
  // the order they are stored, not in the order of the list on screen.
  if (!db_.Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sent_docs (id INTEGER PRIMARY KEY)")) ||
      !db_.Execute(QStringLiteral("DELETE FROM temp.sent_docs")))
    return failed(db_.LastError());
  {
    // OR IGNORE lets an id that is listed twice pass without an error and be kept once.
    Prepared add(db_, QStringLiteral("INSERT OR IGNORE INTO temp.sent_docs (id) VALUES (?)"));
    for (const qint64 id : ids)
      if (!add.Execute({id})) return failed(add.Error());
  }
  // A document deleted since the extraction, sent since by another
  // export, or already in this transfer, is skipped.
  Prepared skip(db_, QStringLiteral("DELETE FROM temp.sent_docs WHERE NOT EXISTS (SELECT 1 FROM co.%1 AS c WHERE "
                                    "c.IDDOC = sent_docs.id AND COALESCE(c.FLAGTRASF, 0) <= ?) OR EXISTS (SELECT 1 "
                                    "FROM main.%1 AS m WHERE m.IDDOC = sent_docs.id)")
                         .arg(table));
  // The bound mark is the highest FLAGTRASF this kind of transfer still selects, and a null flag
  // counts as 0. With a mark of 1, documents flagged null, 0 or 1 stay and one flagged 2 is
  // dropped.
  if (!skip.Execute({TransferKindOf(kind_).selectUpToMark})) return failed(skip.Error());
  Prepared counted(db_, QStringLiteral("SELECT count(*) FROM temp.sent_docs"));
  if (!counted.Query({})) return failed(counted.Error());
  *count = int(counted.Int(0));
  return true;
}

// Copies one table's rows for the whole selection in a single statement. In SQLite a CROSS JOIN
// fixes the order of the tables, so it walks the selected ids and looks up each one's rows by
// IDDOC instead of scanning the company's table.
bool TransferWriter::CopySelectedRows(const QString& table) {
  const QString rowsOfSelection =
      QStringLiteral(" FROM temp.sent_docs AS s CROSS JOIN co.%1 AS c ON c.IDDOC = s.id").arg(table);
  // The check of rows already in the transfer costs a seek per row: made
  // only where some document of the selection has rows there.
  bool some = false;
  {
    // SelectDocuments drops documents already held in the table it selects on, but the others may
    // still hold rows of them: a journal entry sent by CopyJournalEntries leaves GIOCON rows that
    // a later VAT selection meets again.
    Prepared held(db_, QStringLiteral("SELECT 1 FROM temp.sent_docs AS s CROSS JOIN main.%1 AS m ON m.IDDOC = s.id "
                                      "LIMIT 1")
                           .arg(table));
    if (!held.Query({})) {
      return Refused(ReasonWith(QStringLiteral("Tabella ") + table, held.Error()));
    }
    some = held.Row();
  }
  QString sql = QStringLiteral("INSERT INTO main.") + table + CopiedColumns(table, QStringLiteral("c.")) + rowsOfSelection;
  if (some) {
    QStringList same;
    for (const QString& c : keys_[table]) same << QStringLiteral("m.") + c + QStringLiteral(" = c.") + c;
    sql += QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM main.") + table + QStringLiteral(" AS m WHERE ") +
           same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  }
  // Rows go in by ascending id, which with the sorted chunks of InShortReads keeps the transfer
  // growing at its end.
  sql += QStringLiteral(" ORDER BY s.id");
  Prepared insert(db_, sql);
  if (insert.Execute({})) {
    appended_[table] += insert.Changes();
    return true;
  }
  // The statement undid its own rows; the documents one by one name the
  // row that cannot be copied.
  const FailureText error = insert.Error();
  // The ids are read out in full before the inserts start, so no read of the selection is open
  // while they run.
  QList<qint64> ids;
  {
    Prepared read(db_, QStringLiteral("SELECT id FROM temp.sent_docs ORDER BY id"));
    if (read.Query({}))
      for (; read.Row(); read.Next()) ids << read.Int(0);
  }
  for (const qint64 id : ids)
    if (!CopyRowsWhere(table, QStringLiteral("IDDOC"), id)) return false;
  // The answer stays a refusal with the first error even if every document went through on its
  // own. When one of them fails, CopyRowsWhere has already recorded a message with its IDDOC, and
  // that is the one kept.
  return Refused(QStringLiteral("Tabella ") + table + QStringLiteral(": ") + error);
}

// Hands copy each different, non-blank value the selected documents have in one column. The values
// are read from the company's rows, so it does not depend on the table having been copied first.
// The first false from copy ends the run.
bool TransferWriter::ForEachSelectedValue(const QString& table, const QString& column,
                                          const std::function<bool(const QString&)>& copy) {
  QStringList values;
  {
    Prepared read(db_, QStringLiteral("SELECT DISTINCT c.%2 FROM temp.sent_docs AS s CROSS JOIN co.%1 AS c ON c.IDDOC "
                                      "= s.id")
                           .arg(table, column));
    // DISTINCT compares the stored text, so "12" and "12 " arrive as two values; after trimming,
    // this set keeps only the first. The list beside it preserves the order.
    QSet<QString> seen;
    if (read.Query({}))
      for (; read.Row(); read.Next())
        if (const QString v = read.Text(0).trimmed(); !v.isEmpty() && !seen.contains(v)) {
          seen.insert(v);
          values << v;
        }
    // A failed query leaves the list as empty as a selection without codes does, so the error text
    // has to tell the two apart.
    if (!read.Error().isEmpty()) {
      return Refused(ReasonWith(QStringLiteral("Tabella ") + table + QStringLiteral(", ") + column, read.Error()));
    }
  }
  for (const QString& v : values)
    if (!copy(v)) return false;
  return true;
}

bool TransferWriter::CopyUnit(const QString& code) {
  bool copied = false;
  return code.trimmed().isEmpty() || CopyOnce(QStringLiteral("UNIPRO"), {code}, &copied);
}

// Both callers copy the GIOCON rows themselves beforehand; this adds the lines in MOVCON and the
// codes named by lines and header alike.
bool TransferWriter::CopySelectedJournalLines() {
  const auto centre = [this](const QString& code) { return CopyCentre(code); };
  const auto unit = [this](const QString& code) { return CopyUnit(code); };
  return CopySelectedRows(QStringLiteral("MOVCON")) &&
         ForEachSelectedValue(QStringLiteral("MOVCON"), QStringLiteral("CODCENTRO"), centre) &&
         ForEachSelectedValue(QStringLiteral("MOVCON"), QStringLiteral("UNIPRO"), unit) &&
         ForEachSelectedValue(QStringLiteral("MOVCON"), QStringLiteral("KEYCONTO"),
                              [this](const QString& key) { return Chain(key); }) &&
         ForEachSelectedValue(QStringLiteral("GIOCON"), QStringLiteral("CODCAU"),
                              [this](const QString& code) { return CopyJournalCausal(code); }) &&
         ForEachSelectedValue(QStringLiteral("GIOCON"), QStringLiteral("CODCENTRO"), centre) &&
         ForEachSelectedValue(QStringLiteral("GIOCON"), QStringLiteral("UNIPRO"), unit);
}

// Runs copy once per chunk of documents, with temp.sent_docs holding that chunk. steps must equal
// the number of progress steps copy makes for a chunk, as it sets the length of the phase. A
// failure ends the run, while chunks committed before it stay in the file.
Outcome TransferWriter::InShortReads(const QList<qint64>& listed, const QString& table, const QString& title, int steps,
                                     const std::function<bool()>& copy) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  // Chunks of neighbouring ids: the list on screen is in date or name
  // order, which scatters a chunk over the whole company file and makes
  // every chunk's rows land amid the transfer's instead of after them.
  QList<qint64> ids = listed;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // Rounds up so that a last, partly filled chunk is counted: if a read took 500 documents, 1001
  // ids would give (1001 + 499) / 500 = 3.
  const int chunks = int((ids.size() + kDocumentsPerRead - 1) / kDocumentsPerRead);
  progress_.Phase(title, chunks * steps);
  for (qsizetype from = 0; from < ids.size(); from += kDocumentsPerRead) {
    // Each chunk is read whole in one transaction of its own: the company
    // is free for the other workstations between chunks.
    NestedTransaction tx(db_, TransactionStart::Deferred);
    // A deferred transaction takes its locks at first use, and the company is only read here, so a
    // chunk holds no more than a read lock on it.
    if (!tx.Began()) return Fail(QStringLiteral("Lettura della ditta"), tx.BeginFailure());
    int count = 0;
    // A chunk whose documents were all skipped leaves count at 0, and then neither the copies nor
    // the period are touched.
    if (!SelectDocuments(table, ids.mid(from, kDocumentsPerRead), &count)) return Fail(failure_);
    if (count > 0 && !copy()) return Fail(failure_);
    // Must come before the next chunk is selected, as it reads the dates through the ids still in
    // temp.sent_docs. MOVIVA dates count only when the selection was made on that table.
    if (count > 0 && !NoteSelectedPeriod(table == QLatin1String("MOVIVA"))) return Fail(failure_);
    if (Outcome r = tx.Commit(); !r) return Fail(QStringLiteral("Scrittura del trasferimento"), r);
    // Written out as it grows: no burst of it later for the others' saves
    // to wait behind.
    StartWriteback(db_.FileName());
  }
  return Outcome::Success();
}

// The 8 has to match the steps made per chunk: one each for MOVIVA, GIOCON and RIGIVA and one for
// each side table that travels always. A change in those tables must be carried over here.
Outcome TransferWriter::CopyVatDocuments(const QList<qint64>& ids) {
  return InShortReads(ids, QStringLiteral("MOVIVA"), QStringLiteral("Trasferimento movimenti Iva in corso..."), 8,
                      [this] { return CopySelectedVatDocuments(); });
}

// Each table of the selection is copied whole and then the codes its columns name, all joined by
// && so that the first failure stops the rest with its message already recorded.
bool TransferWriter::CopySelectedVatDocuments() {
  const auto rows = [this](const char* table) {
    progress_.Step();
    return CopySelectedRows(QLatin1String(table));
  };
  const auto each = [this](const char* table, const char* column, const std::function<bool(const QString&)>& copy) {
    return ForEachSelectedValue(QLatin1String(table), QLatin1String(column), copy);
  };
  const auto chain = [this](const QString& key) { return Chain(key); };
  const auto customer = [this](const QString& code) { return CopyCustomer(code); };
  const auto supplier = [this](const QString& code) { return CopySupplier(code); };
  const auto centre = [this](const QString& code) { return CopyCentre(code); };
  const auto withholding = [this](const QString& code) { return CopyWithholding(code); };
  // The VAT causal with its accounts.
  const auto causal = [this](const QString& code) {
    bool copied = false;
    if (!CopyOnce(QStringLiteral("CAUIVA"), {code}, &copied)) return false;
    if (!copied) return true;
    const QList<QVariantList> accounts =
        PreparedRows(db_, QStringLiteral("SELECT KEYCONTO1, KEYCONTO2, KEYCONTO3 FROM co.CAUIVA WHERE COD = ?"), {code});
    // With no row found, value(0) is an empty list and the loop does nothing; blank accounts are
    // skipped by Chain.
    for (const QVariant& a : accounts.value(0))
      if (!Chain(Trimmed(a))) return false;
    return true;
  };
  const auto vatCode = [this](const QString& code) {
    bool copied = false;
    return CopyOnce(QStringLiteral("CODIVA"), {code}, &copied);
  };
  bool ok = rows("MOVIVA") && each("MOVIVA", "CONTOPAG", chain) && each("MOVIVA", "CODCAU", causal) &&
            each("MOVIVA", "CODCLI", customer) && each("MOVIVA", "CODFOR", supplier) &&
            each("MOVIVA", "CODCENTRO", centre) &&
            each("MOVIVA", "UNIPRO", [this](const QString& code) { return CopyUnit(code); }) &&
            each("MOVIVA", "CODRIT", withholding);
  ok = ok && CopySelectedSideRecords(false);
  // The journal entry with its lines; the VAT rows with their codes.
  ok = ok && rows("GIOCON") && CopySelectedJournalLines() && rows("RIGIVA") && each("RIGIVA", "CODIVA", vatCode);
  return ok;
}

// With openItemsOnly only the HeadOfficeOnly tables are considered, so for a kind other than 3
// nothing is copied and the answer is true. Without it, all the side tables that the kind carries
// are copied.
bool TransferWriter::CopySelectedSideRecords(bool openItemsOnly) {
  const auto rows = [this](const char* table) {
    progress_.Step();
    return CopySelectedRows(QLatin1String(table));
  };
  const auto chain = [this](const QString& key) { return Chain(key); };
  const auto customer = [this](const QString& code) { return CopyCustomer(code); };
  const auto supplier = [this](const QString& code) { return CopySupplier(code); };
  const auto centre = [this](const QString& code) { return CopyCentre(code); };
  const auto withholding = [this](const QString& code) { return CopyWithholding(code); };
  bool ok = true;
  // The side records travel with their document, table by table as the
  // description of the side records lists them (side_record_kinds.h), each
  // code they name with them. The rows copied by position are those the
  // head office alone receives.
  const QHash<QString, std::function<bool(const QString&)>> copyOfMap = {
      {QStringLiteral("SOTTOC"), chain},       {QStringLiteral("CODANA"), chain},
      {QStringLiteral("CENTRI"), centre},      {QStringLiteral("UNIPRO"), [this](const QString& c) { return CopyUnit(c); }},
      {QStringLiteral("CODRIT"), withholding}, {QStringLiteral("CLIENTI"), customer},
      {QStringLiteral("FORNITO"), supplier}};
  for (const SideTable* t : SideTablesOfTheKinds()) {
    if (!ok) break;
    if (!Sent(*t, kind_) || (openItemsOnly && t->travel != SideTableTravel::HeadOfficeOnly)) continue;
    const QString table = QString::fromLatin1(t->name);
    // HeadOfficeOnly tables make no progress step, so the fixed step counts given to InShortReads
    // hold for every kind.
    ok = t->travel == SideTableTravel::HeadOfficeOnly ? CopySelectedRows(table) : rows(t->name);
    for (const auto& [column, map] : ParseRemapList(QString::fromLatin1(t->codes))) {
      // A column mapped to IDDOC refers to a document and not to a code, so there is no code row
      // to bring along for it.
      if (!ok || map == QLatin1String("IDDOC")) continue;
      // A side table described with a kind of code that has no copier here is refused, as its rows
      // would otherwise leave without the rows they name. A new map therefore needs an entry in
      // copyOfMap.
      if (!copyOfMap.contains(map))
        return Refused(QStringLiteral("Codici di %1.%2 non trasferibili").arg(table, column));
      ok = ForEachSelectedValue(table, column, copyOfMap.value(map));
    }
  }
  return ok;
}

// The two steps per chunk are those made inside the lambda; the side records copied with true make
// none.
Outcome TransferWriter::CopyJournalEntries(const QList<qint64>& ids) {
  return InShortReads(ids, QStringLiteral("GIOCON"), QStringLiteral("Trasferimento giornale contabilità in corso..."), 2,
                      [this] {
                        progress_.Step();
                        if (!CopySelectedRows(QStringLiteral("GIOCON"))) return false;
                        progress_.Step();
                        // The open items an entry opens or settles go to the
                        // head office as a VAT document's do.
                        return CopySelectedJournalLines() && CopySelectedSideRecords(true);
                      });
}

// Sends customers and suppliers by their own codes, without any document. Their accounts and
// descriptions follow as they do for a document, and codes already in the transfer cost nothing
// more.
Outcome TransferWriter::CopyChangedCustomersSuppliers(const QStringList& customers, const QStringList& suppliers) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  progress_.Phase(QStringLiteral("Trasferimento variazioni clienti e fornitori in corso..."),
                  int(customers.size() + suppliers.size()));
  // In chunks, each read in a transaction of its own.
  QList<std::pair<bool, QString>> all;
  for (const QString& code : customers) all << std::pair{true, code};
  for (const QString& code : suppliers) all << std::pair{false, code};
  for (qsizetype from = 0; from < all.size(); from += kDocumentsPerRead) {
    NestedTransaction tx(db_, TransactionStart::Deferred);
    if (!tx.Began()) return Fail(QStringLiteral("Lettura della ditta"), tx.BeginFailure());
    for (const auto& [customer, code] : all.mid(from, kDocumentsPerRead)) {
      progress_.Step();
      if (!(customer ? CopyCustomer(code) : CopySupplier(code))) return Fail(failure_);
    }
    if (Outcome r = tx.Commit(); !r) return Fail(QStringLiteral("Scrittura del trasferimento"), r);
  }
  return Outcome::Success();
}

// Uses the same mark as SelectDocuments to decide what may still be sent. The ids are taken in the
// order given, without the sorting and removal of repeats done in InShortReads.
Outcome TransferWriter::CopyDeletions(const QList<qint64>& ids) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  if (ids.isEmpty()) return Outcome::Success();
  const int chunks = int((ids.size() + kDocumentsPerRead - 1) / kDocumentsPerRead);
  progress_.Phase(QStringLiteral("Trasferimento movimenti cancellati in corso..."), chunks);
  // In chunks, each read in a transaction of its own.
  for (qsizetype from = 0; from < ids.size(); from += kDocumentsPerRead) {
    NestedTransaction tx(db_, TransactionStart::Deferred);
    if (!tx.Began()) return Fail(QStringLiteral("Lettura della ditta"), tx.BeginFailure());
    int copied = 0;
    // The crv:: prefix is needed because the member of the same name hides the free function that
    // does the copying.
    if (Outcome r = crv::CopyDeletions(db_, ids.mid(from, kDocumentsPerRead), TransferKindOf(kind_).selectUpToMark,
                                       &copied);
        !r)
      return Fail(r.Message());
    if (Outcome r = tx.Commit(); !r) return Fail(QStringLiteral("Scrittura del trasferimento"), r);
    appended_[QString::fromLatin1(kDeletionsTable)] += copied;
    progress_.Step();
  }
  return Outcome::Success();
}

// Run it after the documents and the deletions are copied: it works from the ids the transfer
// holds at that moment, and those added later would go without their origins.
Outcome TransferWriter::CopyOrigins() {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  // The ids the transfer holds, read from it alone; their map rows then in
  // chunks, each read in a transaction of its own.
  QList<QVariantList> held;
  // UNION drops the ids that occur in more than one of the tables, and the ascending order is what
  // allows a chunk to be given as a range below.
  if (!db_.Select(QStringLiteral("SELECT IDDOC FROM main.MOVIVA UNION SELECT IDDOC FROM main.GIOCON UNION SELECT IDDOC "
                                 "FROM main.MOVCANC ORDER BY 1"),
                  {}, &held))
    return Fail(ReasonWith(QStringLiteral("Tabella ") + kOriginsTable, db_.LastError()));
  // Adding 0 creates the entry, so the table appears among the counts even when no row is copied.
  appended_[QString::fromLatin1(kOriginsTable)] += 0;
  for (qsizetype from = 0; from < held.size(); from += kDocumentsPerRead) {
    // The min stops the last chunk at the end of the list: with 1200 ids and reads of 500, the
    // chunk from 1000 ends at min(1500, 1200) - 1 = 1199.
    const qsizetype last = std::min<qsizetype>(from + kDocumentsPerRead, held.size()) - 1;
    NestedTransaction tx(db_, TransactionStart::Deferred);
    if (!tx.Began()) return Fail(QStringLiteral("Lettura della ditta"), tx.BeginFailure());
    int copied = 0;
    if (Outcome r = crv::CopyOrigins(db_, held[from][0].toLongLong(), held[last][0].toLongLong(), &copied); !r)
      return Fail(r.Message());
    if (Outcome r = tx.Commit(); !r) return Fail(QStringLiteral("Scrittura del trasferimento"), r);
    appended_[QString::fromLatin1(kOriginsTable)] += copied;
  }
  return Outcome::Success();
}

Outcome TransferWriter::CopyReceivedPackages() {
  return CopyWholeTable(kReceivedPackagesTable, &crv::CopyReceivedPackages);
}

// Copies in one transaction, without chunks, so the company stays under a read lock for the whole
// copy; it suits small tables. The count is entered even when it is 0.
Outcome TransferWriter::CopyWholeTable(const char* table, Outcome (*copy)(TMAdoConnection&, int*)) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  NestedTransaction tx(db_, TransactionStart::Deferred);
  if (!tx.Began()) return Fail(QStringLiteral("Lettura della ditta"), tx.BeginFailure());
  int copied = 0;
  if (Outcome r = copy(db_, &copied); !r) return Fail(r.Message());
  if (Outcome r = tx.Commit(); !r) return Fail(QStringLiteral("Scrittura del trasferimento"), r);
  appended_[QString::fromLatin1(table)] += copied;
  return Outcome::Success();
}

// The row's code is always '01', the one the receiving check looks for. REPLACE lets a second call
// overwrite the first, which is why the count is set to 1 and not added to.
Outcome TransferWriter::WriteInfoRow(const Info& info) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  // An invalid date is stored as NULL, so a package without a period gets empty MOV_DAL and
  // MOV_AL.
  auto date = [](const QDate& d) { return d.isValid() ? QVariant(SqlDate(d)) : QVariant(); };
  if (!db_.Execute(QStringLiteral("INSERT OR REPLACE INTO main.INFO (COD, MONETABASE, DATAORA, MOV_DAL, MOV_AL, NOTE, "
                                  "NOMEPROC, VERSIONE, SEDE, SERIAL) VALUES ('01', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {info.MONETABASE, SqlDateTime(info.DATAORA), date(info.MOV_DAL), date(info.MOV_AL), info.NOTE,
                    info.NOMEPROC, info.VERSIONE, info.SEDE, info.SERIAL}))
    return Fail(ReasonWith(QStringLiteral("Tabella INFO"), db_.LastError()));
  appended_[QStringLiteral("INFO")] = 1;
  return Outcome::Success();
}

// Widens firstDate_ and lastDate_ by the chunk's registration dates. The first ten characters of
// DATREG drop any time of day, and the dates are compared as text, which follows the calendar only
// while they are stored year first.
bool TransferWriter::NoteSelectedPeriod(bool vat) {
  // Read from the company's rows just copied, in the same transaction:
  // the transfer has no index on the dates, and a scan of its whole
  // journal at the end costs more than these reads of cached pages.
  QStringList tables{QStringLiteral("GIOCON"), QStringLiteral("MOVCON")};
  if (vat) tables.prepend(QStringLiteral("MOVIVA"));
  for (const QString& table : tables) {
    Prepared read(db_, QStringLiteral("SELECT min(d), max(d) FROM (SELECT substr(c.DATREG, 1, 10) AS d FROM "
                                      "temp.sent_docs AS s CROSS JOIN co.%1 AS c ON c.IDDOC = s.id) WHERE d IS NOT "
                                      "NULL AND d <> ''")
                           .arg(table));
    if (!read.Query({}) || !read.Row())
      return Refused(ReasonWith(QStringLiteral("Periodo trasferito, tabella ") + table, read.Error()));
    // min and max answer one row even without input, and it is NULL when no selected row has a
    // date; such a table leaves the period as it was.
    if (read.Value(0).isNull()) continue;
    const QString first = read.Text(0), last = read.Text(1);
    if (firstDate_.isEmpty() || first < firstDate_) firstDate_ = first;
    if (lastDate_.isEmpty() || last > lastDate_) lastDate_ = last;
  }
  return true;
}

// Covers only what went through InShortReads, so it is to be asked after the documents and entries
// are copied. Deletions and changed customers or suppliers do not widen the period.
Outcome TransferWriter::SentPeriod(QDate* from, QDate* to) {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  *from = DateFromSql(firstDate_.isEmpty() ? QVariant() : QVariant(firstDate_));
  *to = DateFromSql(lastDate_.isEmpty() ? QVariant() : QVariant(lastDate_));
  return Outcome::Success();
}

// Comes last: once db_ is closed, the other public methods that test the connection answer that
// the transfer database is closed.
Outcome TransferWriter::FinishTransferDatabase() {
  if (!db_.Connected()) return Fail(QStringLiteral("Database di trasferimento chiuso"));
  bool copied = false;
  {
    NestedTransaction tx(db_, TransactionStart::Deferred);
    if (!tx.Began()) return Fail(QStringLiteral("Lettura della ditta"), tx.BeginFailure());
    if (!CopyOnce(QStringLiteral("ANADITTA"), {QStringLiteral("01")}, &copied)) return Fail(failure_);
    if (Outcome r = tx.Commit(); !r) return Fail(QStringLiteral("Scrittura del trasferimento"), r);
  }
  // SQLite refuses to detach a database inside a transaction, so the block above has to end first.
  db_.Execute(QStringLiteral("DETACH DATABASE co"));
  db_.Close();
  return Outcome::Success();
}

}  // namespace crv
