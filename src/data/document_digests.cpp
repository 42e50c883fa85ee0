/*
 * Adds to each document a 64-bit digest of its rows in a list of tables, so that documents can be
 * compared without holding their rows. AddDigests reads a range of documents table by table,
 * chains the column hashes of a row and sums the rows into the document's slot. It runs either on
 * the caller's connection or on several threads with their own read-only connections and separate
 * ranges. The ids must be ascending, as they are searched by halving, and digests must already
 * have a slot for each id. Sums go on top of what the slots hold.
 */
#include "data/document_digests.h"

#include <QFile>
#include <QHashFunctions>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <thread>

#include "data/ado_connection.h"
#include "data/sql_functions.h"
#include "data/sql_statement.h"

namespace crv {

namespace {

// splitmix64's finalizer: every bit of the input moves about half the
// output's.
quint64 Mix(quint64 x) {
  // Each step can be undone, so two different inputs never give the same output; collisions come
  // only from combining values.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Separate constants set the storage classes apart, so the number 2 and the text '2' do not start
// alike.
constexpr quint64 kNull = 0x4e554c4cULL, kNumber = 0x9e3779b97f4a7c15ULL, kReal = 0x7f4a7c159e3779b9ULL;
constexpr size_t kTextSeed = 0x54455854, kBlobSeed = 0x424c4f42;

quint64 NumberHash(qint64 n) { return Mix(quint64(n) + kNumber); }

// One value, the same for values IS finds equal: 2 and 2.0 are one number.
quint64 ValueHash(sqlite3_stmt* row, int column) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
      return NumberHash(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(row, column);
      // 2.0 is hashed as the integer 2, while 2.5 goes by its bit pattern.
      if (const std::optional<qint64> whole = WholeInteger(d)) return NumberHash(*whole);
      return Mix(std::bit_cast<quint64>(d) + kReal);
    }
    case SQLITE_TEXT: {
      const auto* t = sqlite3_column_text(row, column);
      // Qt does not promise the same qHashBits result in every version, so digests suit comparison
      // within one build, not storage.
      return quint64(qHashBits(t, size_t(sqlite3_column_bytes(row, column)), kTextSeed));
    }
    case SQLITE_BLOB: {
      const void* b = sqlite3_column_blob(row, column);
      return quint64(qHashBits(b, size_t(sqlite3_column_bytes(row, column)), kBlobSeed));
    }
    default:
      return kNull;
  }
}

// The documents from..last (all, or the VAT ones) as a JSON array.
QByteArray IdList(const DigestedDocuments& documents, qsizetype from, qsizetype last, bool vatOnly) {
  // Ids 3, 5, 8 with VAT flags yes, no, yes give [3,8] when vatOnly is set; if none qualify the
  // result is [], which joins to no rows.
  QByteArray json("[");
  for (qsizetype i = from; i <= last; ++i) {
    if (vatOnly && !documents.vat[size_t(i)]) continue;
    if (json.size() > 1) json += ',';
    json += QByteArray::number(documents.ids[size_t(i)]);
  }
  return json + ']';
}

bool Failed(sqlite3* db, const QString& table, QString* error) {
  *error = table + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
  return false;
}

bool AddDigests(sqlite3* db, const QString& schema, const QList<DocumentTable>& tables,
                        const DigestedDocuments& documents, qsizetype from, qsizetype last,
                        std::vector<quint64>* digests, QString* error) {
  const std::vector<qint64>& ids = documents.ids;
  // An empty or out-of-range span is a success that adds nothing.
  if (from > last || last >= qsizetype(ids.size())) return true;
  for (qsizetype t = 0; t < tables.size(); ++t) {
    const DocumentTable& table = tables[t];
    QStringList columns;
    for (const QString& c : table.columns) columns << QStringLiteral("m.") + c;
    // The list outermost: the rows come in the order of the ids.
    const QByteArray sql = QStringLiteral("SELECT s.value, %1 FROM json_each(?1) AS s CROSS JOIN %2.%3 AS m ON "
                                          "m.IDDOC = s.value")
                               .arg(columns.join(QStringLiteral(", ")), schema, table.name)
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
      return Failed(db, table.name, error);
    // Finalizes the statement on every way out of this turn of the loop, errors included.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> read(raw, sqlite3_finalize);
    const QByteArray list = IdList(documents, from, last, table.vatOnly);
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so list must stay alive and
    // unchanged until the last step.
    if (sqlite3_bind_text(raw, 1, list.constData(), int(list.size()), SQLITE_STATIC) != SQLITE_OK)
      return Failed(db, table.name, error);
    // Rows of different tables never stand for one another.
    const quint64 tableSeed = Mix(quint64(t) + 1);
    const int count = int(table.columns.size());
    const auto first = ids.begin() + from, end = ids.begin() + last + 1;
    auto at = first;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
      const qint64 id = sqlite3_column_int64(raw, 0);
      // Rows come in id order, so the search goes on from the last hit, and several rows of one
      // document find the same slot again. Should an id come out of order, the next line searches
      // the whole range; an id not in it is skipped.
      at = std::lower_bound(at, end, id);
      if (at == end || *at != id) at = std::lower_bound(first, end, id);
      if (at == end || *at != id) continue;
      // The seed comes from the table's place in the list, so digests compare only when made with
      // the same tables in the same order.
      quint64 h = tableSeed;
      // Chaining makes column order count: (1, 2) and (2, 1) differ. The row sum wraps at 64 bits,
      // and a repeated row counts twice instead of cancelling out as it would with XOR.
      for (int c = 1; c <= count; ++c) h = Mix(h + ValueHash(raw, c));
      // A sum: the document's digest does not depend on its rows' order.
      (*digests)[size_t(at - ids.begin())] += h;
    }
    // Rows added before the error stay in the sums, so after false the digests are incomplete.
    if (step != SQLITE_DONE) return Failed(db, table.name, error);
  }
  return true;
}

}  // namespace

// Reads through the caller's own connection, so its uncommitted changes are seen and schema may
// name an attached database.
bool AddDocumentDigests(TMAdoConnection& db, const QString& schema, const QList<DocumentTable>& tables,
                        const DigestedDocuments& documents, qsizetype from, qsizetype last,
                        std::vector<quint64>* digests, QString* error) {
  return AddDigests(db.Handle(), schema, tables, documents, from, last, digests, error);
}

// The new connections see only what is committed in the file's main database. On false, digests
// may hold sums from the readers that succeeded.
bool AddDocumentDigestsInParallel(const QString& path, const QList<DocumentTable>& tables,
                                  const DigestedDocuments& documents, int readers, std::vector<quint64>* digests,
                                  QString* error) {
  const qsizetype count = qsizetype(documents.ids.size());
  // A share small enough to spread, large enough to pay for opening.
  constexpr qsizetype kLeastShare = 4096;
  // With 10000 documents and 8 readers asked for, 10000 / 4096 allows 2. Fewer than 4096 documents
  // give 0, raised to 1, which also keeps the division below valid.
  readers = int(std::clamp<qsizetype>(std::min<qsizetype>(readers, count / kLeastShare), 1, 16));
  // Rounded up so no document is left over: 10001 documents for 2 readers make shares of 5001 and
  // 5000.
  const qsizetype share = (count + readers - 1) / readers;
  // One slot per reader, sized before any thread starts, so the threads write their errors without
  // a lock. The digests need none either, since the ranges do not overlap.
  std::vector<QString> errors(static_cast<size_t>(readers));
  std::vector<std::thread> threads;
  const QByteArray file = QFile::encodeName(path);
  for (int r = 0; r < readers; ++r) {
    const qsizetype from = r * share, last = std::min(count, from + share) - 1;
    // The loop's own values are copied because they change or end with each turn; the rest is held
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, r, from, last] {
      sqlite3* db = nullptr;
      QString& failure = errors[size_t(r)];
      if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        failure = QStringLiteral("lettura: ") + QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite usually hands back a connection even when opening fails; it holds the message, so
        // it is closed after that is read.
        sqlite3_close(db);
        return;
      }
      // Nothing should keep it waiting (see the header); one that gives
      // up costs the caller only its own reading.
      sqlite3_busy_timeout(db, 2000);
      // One snapshot for every table.
      if (!RegisterSqlFunctions(db) || sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        failure = QStringLiteral("lettura: ") + QString::fromUtf8(sqlite3_errmsg(db));
      else
        AddDigests(db, QStringLiteral("main"), tables, documents, from, last, digests, &failure);
      // Ends the read transaction; nothing was written, so the result is not looked at, even when
      // BEGIN had failed.
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    });
  }
  // Errors are read only after the last thread has ended. The one reported is the first by range,
  // not by time.
  for (std::thread& t : threads) t.join();
  for (const QString& e : errors)
    if (!e.isEmpty()) {
      *error = e;
      return false;
    }
  return true;
}

}  // namespace crv
