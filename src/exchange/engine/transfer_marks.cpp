#include "exchange/engine/transfer_marks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>
#include <thread>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/busy_wait.h"
#include "data/document_digests.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "data/schema/upkeep_columns.h"
#include "exchange/engine/sent_versions.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_tables.h"
#include "exchange/engine/transfer_writer.h"
#include "ledger/engine/company_flags.h"

namespace crv {

namespace {

const QString kMarkingPhase = QStringLiteral("Marcatura dei movimenti trasferiti");

// The time the statements of a later write of the marks aim at (its
// commit comes on top): shorter once another workstation wrote since the
// copy (it may be waiting to write again), and the bounds of the rows a
// write takes: within them the run follows the machine, busy or not.
constexpr qint64 kWriteAimMs = 10, kQuietWriteAimMs = 40;
constexpr qsizetype kLeastMarkedRows = 64, kMostMarkedRows = 16384;

// Connections reading the copies' digests at once: a core each.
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

const char* const kCodeTables[] = {"CLIENTI", "FORNITO"};

// The marks of one sent transfer, attached to the company's connection as
// "sent" while they are written. Its rows in the order the writes take
// them: the customers, the suppliers (each by code), then the documents
// and deletions, by id.
class SentTransfer {
 public:
  SentTransfer(CompanyContext& company, int kind, QString path, QString transfer, qint64 copiedAfter)
      : company_(company),
        db_(company.Connection()),
        kind_(kind),
        mark_(TransferKindOf(kind).sentMark),
        path_(std::move(path)),
        transfer_(std::move(transfer)),
        copiedAfter_(copiedAfter) {}
  ~SentTransfer() {
    if (!attached_) return;
    // Statements kept for the run name the attached copy.
    ForgetPreparedStatements(db_);
    db_.Execute(QStringLiteral("DETACH DATABASE sent"));
  }
  SentTransfer(const SentTransfer&) = delete;
  SentTransfer& operator=(const SentTransfer&) = delete;

  Outcome Open();
  qsizetype Rows() const { return codes_[0].size() + codes_[1].size() + qsizetype(ids_.size()); }
  // The copies' digests, read from the transfer on connections of its own
  // (none of the company's locks).
  void ReadCopies();
  // The writes from row `from` on.
  Outcome WriteFrom(qsizetype from, const RunProgress& progress, const std::function<bool()>& failing,
                    const std::function<void()>& between, TransferMarks* marks);

 private:
  // The rows from..to - 1 marked in one write; *changed: its documents
  // found changed; *workMs: how long its statements took, its commit aside.
  Outcome Write(qsizetype from, qsizetype to, const std::function<bool()>& failing, int* changed, qint64* workMs);
  Outcome Failed(const FailureText& error) const { return Outcome::Failure(error); }

  CompanyContext& company_;
  TMAdoConnection& db_;
  const int kind_, mark_;
  const QString path_, transfer_;
  const qint64 copiedAfter_;
  bool attached_ = false;
  QList<DocumentTable> tables_;  // the documents' tables, digested
  QString compareCodes_[2];      // per code table, the statement finding a run's changed rows
  QStringList codes_[2];         // the customers and suppliers sent
  DigestedDocuments documents_;  // the documents sent
  std::vector<qint64> ids_;      // the documents and deletions sent
  std::vector<quint64> copied_, current_;
  bool copiesRead_ = false;
};

Outcome SentTransfer::Open() {
  if (!db_.Execute(QStringLiteral("ATTACH DATABASE ? AS sent"), {path_}))
    return FailureWithReason(QStringLiteral("trasferimento non apribile"), db_.LastError());
  attached_ = true;
  FailureText error;
  for (const QString& table : TransferWriter::SentDocumentTables(kind_)) {
    TableShape shape;
    if (!ReadShape(db_, table, &shape, &error)) return Failed(error);
    const bool journal = table == QLatin1String("GIOCON") || table == QLatin1String("MOVCON");
    tables_ << DocumentTable{table, shape.columns, !journal};
  }
  for (int t = 0; t < 2; ++t) {
    const QString table = QLatin1String(kCodeTables[t]);
    TableShape shape;
    if (!ReadShape(db_, table, &shape, &error)) return Failed(error);
    compareCodes_[t] = QStringLiteral(
                            "INSERT OR IGNORE INTO temp.changed_codes SELECT '%1', t.COD FROM sent.%1 AS t WHERE t.COD "
                            "IN (SELECT value FROM json_each(?1)) AND NOT EXISTS (SELECT 1 FROM main.%1 AS m WHERE %2)")
                            .arg(table, SameRow(shape, QStringLiteral("m"), QStringLiteral("t")));
    QList<QVariantList> rows;
    if (!db_.Select(QStringLiteral("SELECT COD FROM sent.%1 ORDER BY COD").arg(table), {}, &rows))
      return FailureWithReason(QStringLiteral("sent.") + table, db_.LastError());
    for (const QVariantList& r : rows) codes_[t] << r[0].toString();
  }
  // The documents the transfer holds (only the attached copy is read).
  for (const char* sql : {"CREATE TEMP TABLE IF NOT EXISTS sent_ids (id INTEGER PRIMARY KEY, vat INTEGER)",
                          "CREATE TEMP TABLE IF NOT EXISTS changed_ids (id INTEGER PRIMARY KEY)",
                          "CREATE TEMP TABLE IF NOT EXISTS changed_codes (tab TEXT, cod TEXT COLLATE NOCASE, "
                          "PRIMARY KEY (tab, cod))",
                          "DELETE FROM temp.sent_ids",
                          "INSERT OR IGNORE INTO temp.sent_ids (id, vat) SELECT IDDOC, 1 FROM sent.MOVIVA",
                          "INSERT OR IGNORE INTO temp.sent_ids (id, vat) SELECT IDDOC, 0 FROM sent.GIOCON"})
    if (!db_.Execute(QLatin1String(sql))) return Outcome::Failure(db_.LastError());
  QList<QVariantList> rows;
  if (!db_.Select(QStringLiteral("SELECT id, vat FROM temp.sent_ids ORDER BY id"), {}, &rows))
    return Outcome::Failure(db_.LastError());
  for (const QVariantList& r : rows) {
    documents_.ids.push_back(r[0].toLongLong());
    documents_.vat.push_back(char(r[1].toInt()));
  }
  ids_ = documents_.ids;
  if (HasTableIn(db_, QStringLiteral("sent"), QString::fromLatin1(kDeletionsTable))) {
    rows.clear();
    if (!db_.Select(QStringLiteral("SELECT IDDOC FROM sent.%1").arg(QLatin1String(kDeletionsTable)), {}, &rows))
      return FailureWithReason(QStringLiteral("sent.") + kDeletionsTable, db_.LastError());
    for (const QVariantList& r : rows) ids_.push_back(r[0].toLongLong());
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  }
  copied_.assign(documents_.ids.size(), 0);
  current_.assign(documents_.ids.size(), 0);
  return Outcome::Success();
}

void SentTransfer::ReadCopies() {
  if (copiesRead_ || documents_.ids.empty()) return;
  std::fill(copied_.begin(), copied_.end(), 0);
  FailureText error;
  copiesRead_ = AddDocumentDigestsInParallel(path_, tables_, documents_, ConcurrentReaders(), &copied_, &error);
}

Outcome SentTransfer::Write(qsizetype from, qsizetype to, const std::function<bool()>& failing, int* changed,
                           qint64* workMs) {
  *changed = 0;
  // The run's codes, per table, as JSON lists; its documents and deletions,
  // the ids lo..hi, and among them the documents first..last (indexes).
  QByteArray runCodes[2];
  qsizetype offset = 0;
  for (int t = 0; t < 2; ++t) {
    const qsizetype size = codes_[t].size();
    const qsizetype a = std::clamp(from - offset, qsizetype(0), size), b = std::clamp(to - offset, qsizetype(0), size);
    if (a < b) runCodes[t] = QJsonDocument(QJsonArray::fromStringList(codes_[t].mid(a, b - a))).toJson(QJsonDocument::Compact);
    offset += size;
  }
  const qsizetype a = std::clamp(from - offset, qsizetype(0), qsizetype(ids_.size())),
                  b = std::clamp(to - offset, qsizetype(0), qsizetype(ids_.size()));
  const bool anyIds = a < b;
  const qint64 lo = anyIds ? ids_[size_t(a)] : 0, hi = anyIds ? ids_[size_t(b - 1)] : -1;
  const std::vector<qint64>& docs = documents_.ids;
  const qsizetype first = std::lower_bound(docs.begin(), docs.end(), lo) - docs.begin();
  const qsizetype last = anyIds ? (std::upper_bound(docs.begin(), docs.end(), hi) - docs.begin()) - 1 : first - 1;
  const bool pending = to < Rows();

  QElapsedTimer clock;
  clock.start();
  NestedTransaction tx(db_, TransactionStart::Deferred);
  if (!tx.Began()) return tx.BeginFailure();
  // Written first: from here no one else commits until this write ends.
  // The first write makes the transfer sent; each says how far the marks
  // went, the last that they are all written.
  if (from == 0)
    if (Outcome r = SetCompanyFlagString(company_, QStringLiteral("*"), QString::fromLatin1(kLastSentTransferFlag),
                                         transfer_);
        !r)
      return r;
  if (Outcome r = SetCompanyFlagValue(company_, QStringLiteral("*"), QString::fromLatin1(kMarkingTransferFlag),
                                      pending ? transfer_ : QString(), pending ? double(to) : 0);
      !r)
    return r;
  if (from == 0 && pending)
    if (Outcome r = SetCompanyFlagValue(company_, QStringLiteral("*"), QString::fromLatin1(kMarkingKindFlag), QString(),
                                        kind_);
        !r)
      return r;
  for (const char* sql : {"DELETE FROM temp.changed_ids", "DELETE FROM temp.changed_codes"})
    if (!db_.Execute(QLatin1String(sql))) return Outcome::Failure(db_.LastError());

  // Someone else committed since the copy: what it changed of these rows
  // is found now, that no one else can.
  if (copiedAfter_ < 0 || OtherCommitsSeen(db_) != copiedAfter_) {
    FailureText error;
    if (first <= last) {
      if (!copiesRead_) {
        std::fill(copied_.begin() + first, copied_.begin() + last + 1, 0);
        if (!AddDocumentDigests(db_, QStringLiteral("sent"), tables_, documents_, first, last, &copied_, &error))
          return Failed(error);
      }
      std::fill(current_.begin() + first, current_.begin() + last + 1, 0);
      if (!AddDocumentDigests(db_, QStringLiteral("main"), tables_, documents_, first, last, &current_, &error))
        return Failed(error);
      Prepared store(db_, QStringLiteral("INSERT INTO temp.changed_ids (id) VALUES (?)"));
      for (qsizetype i = first; i <= last; ++i) {
        if (current_[size_t(i)] == copied_[size_t(i)]) continue;
        ++*changed;
        if (!store.Add(docs[size_t(i)]).Run()) return Outcome::Failure(store.Error());
      }
    }
    for (int t = 0; t < 2; ++t) {
      if (runCodes[t].isEmpty()) continue;
      Prepared compare(db_, compareCodes_[t]);
      if (!compare.Execute({QString::fromUtf8(runCodes[t])}))
        return FailureWithReason(QStringLiteral("confronto ") + kCodeTables[t], compare.Error());
    }
  }
  if (anyIds) {
    // A journal entry sent alone marks no VAT header another station may
    // have given it since: that was never sent.
    for (const auto& [table, vatOnly] : {std::pair{"MOVIVA", true}, {"GIOCON", false}}) {
      Prepared marking(db_, QStringLiteral("UPDATE main.%1 SET FLAGTRASF = ?1 WHERE IDDOC IN (SELECT id FROM temp.sent_ids "
                                           "WHERE id BETWEEN ?2 AND ?3%2 AND id NOT IN (SELECT id FROM temp.changed_ids))")
                                .arg(QLatin1String(table), vatOnly ? QStringLiteral(" AND vat = 1") : QString()));
      if (!marking.Execute({mark_, lo, hi}))
        return FailureWithReason(QStringLiteral("UPDATE main.") + QLatin1String(table), marking.Error());
    }
  }
  // A customer or supplier the transfer holds, whatever brought it (a
  // document, a change, an account's chain): marked when it is still as it
  // was sent; changed since, it is marked as changed after it was sent, so
  // that the next export sends it and the receiver takes the change.
  for (int t = 0; t < 2; ++t) {
    if (runCodes[t].isEmpty()) continue;
    const QString table = QLatin1String(kCodeTables[t]);
    const QString changedSince = QStringLiteral("(SELECT cod FROM temp.changed_codes WHERE tab = '%1')").arg(table);
    Prepared sent(db_, QStringLiteral("UPDATE main.%1 SET FLAGTRASF = ?1 WHERE COD IN (SELECT value FROM json_each(?2)) "
                                      "AND COD NOT IN %2 AND FLAGTRASF IS NOT ?1")
                           .arg(table, changedSince));
    Prepared changedAfter(db_, QStringLiteral("UPDATE main.%1 SET FLAGTRASF = %2 WHERE COD IN %3 AND FLAGTRASF IS NOT %2")
                                   .arg(table)
                                   .arg(int(kMarkChangedSent))
                                   .arg(changedSince));
    if (!sent.Execute({mark_, QString::fromUtf8(runCodes[t])}))
      return FailureWithReason(QStringLiteral("UPDATE main.") + table, sent.Error());
    if (!changedAfter.Execute({})) return FailureWithReason(QStringLiteral("UPDATE main.") + table, changedAfter.Error());
  }
  if (anyIds) {
    // The deletions it carries, as they were copied; and those of the
    // documents it carries that are gone since (only a document found
    // changed may be), for the next one.
    if (Outcome r = MarkSentDeletions(db_, mark_, lo, hi); !r) return r;
    // What took the mark, as it went out: what the receiver's next package
    // says it received is measured against it.
    if (Outcome r = RecordSentVersions(db_, kind_, TransferNumberOf(transfer_), lo, hi); !r) return r;
    if (*changed > 0)
      if (Outcome r = RecordDeletionsOfSent(company_, lo, hi); !r) return r;
  }
  if (from == 0 && failing && failing()) return Outcome::Failure(QStringLiteral("marcatura interrotta"));
  *workMs = clock.elapsed();
  return tx.Commit();
}

Outcome SentTransfer::WriteFrom(qsizetype from, const RunProgress& progress, const std::function<bool()>& failing,
                                const std::function<void()>& between, TransferMarks* marks) {
  // The progress window is told outside the writes: no painting while the
  // others wait on it.
  progress.Phase(kMarkingPhase, int(Rows()));
  for (qsizetype size = kFirstMarkedRows;;) {
    const qsizetype to = std::min(from + size, Rows());
    int changed = 0;
    qint64 ms = 0;
    if (Outcome r = Write(from, to, failing, &changed, &ms); !r) return r;
    if (from == 0) marks->sent = true;
    marks->changed += changed;
    progress.Step(kMarkingPhase, int(to - from));
    if (to >= Rows()) return Outcome::Success();
    if (between) between();
    // From the first write on that compared, the copies' digests are read
    // outside the writes.
    if (!copiesRead_ && (copiedAfter_ < 0 || OtherCommitsSeen(db_) != copiedAfter_)) ReadCopies();
    // A workstation waiting to save tries again within its longest busy
    // sleep: the company stays free that long before the next write.
    QThread::msleep(kLongestBusySleepMs + 2);
    const qint64 aim = copiedAfter_ >= 0 && OtherCommitsSeen(db_) == copiedAfter_ ? kQuietWriteAimMs : kWriteAimMs;
    size = std::clamp(size * aim / std::max<qint64>(ms, 1), std::max(kLeastMarkedRows, size / 4),
                      std::min(kMostMarkedRows, size * 4));
    from = to;
  }
}

}  // namespace

Outcome MarkTransferred(CompanyContext& company, int kind, const QString& sentDatabase, const QString& transfer,
                        qint64 copiedAfter, const RunProgress& progress, const std::function<bool()>& failing,
                        const std::function<void()>& between, TransferMarks* marks) {
  *marks = TransferMarks{};
  SentTransfer sent(company, kind, sentDatabase, transfer, copiedAfter);
  if (Outcome r = sent.Open(); !r) return r;
  // Someone else committed since the copy: the copies are digested now,
  // before any write.
  if (copiedAfter < 0 || OtherCommitsSeen(company.Connection()) != copiedAfter) {
    progress.Phase(QStringLiteral("Confronto dei movimenti trasferiti"), 0);
    sent.ReadCopies();
  }
  return sent.WriteFrom(0, progress, failing, between, marks);
}

Outcome CompleteTransferMarks(CompanyContext& company, const QString& companyFolder) {
  QList<QVariantList> rows;
  if (!company.Connection().Select(
          QStringLiteral("SELECT FLAGNAME, VALSTR, VALNUM FROM FLAGVALUE WHERE ANNO = '*' AND FLAGNAME IN (?, ?)"),
          {QString::fromLatin1(kMarkingTransferFlag), QString::fromLatin1(kMarkingKindFlag)}, &rows))
    return FailureWithReason(QStringLiteral("marcatura del trasferimento precedente non leggibile"),
                             company.Connection().LastError());
  QString transfer;
  qint64 done = 0;
  int kind = 0;
  for (const QVariantList& r : rows) {
    if (r[0].toString().compare(QLatin1String(kMarkingKindFlag), Qt::CaseInsensitive) == 0) {
      kind = r[2].toInt();
    } else {
      transfer = r[1].toString().trimmed();
      done = r[2].toLongLong();
    }
  }
  if (transfer.isEmpty()) return Outcome::Success();
  const QString path = QDir(companyFolder).filePath(transfer);
  if (!QFileInfo::exists(path)) {
    // Gone (removed by hand): what it left unmarked goes again.
    NestedTransaction tx(company.Connection());
    if (!tx.Began()) return tx.BeginFailure();
    if (Outcome r = SetCompanyFlagValue(company, QStringLiteral("*"), QString::fromLatin1(kMarkingTransferFlag),
                                        QString(), 0);
        !r)
      return r;
    return tx.Commit();
  }
  SentTransfer sent(company, kind, path, transfer, -1);
  if (Outcome r = sent.Open(); !r)
    return FailureWithReason(QStringLiteral("marcatura del trasferimento ") + transfer + QStringLiteral(" non completata"), r);
  sent.ReadCopies();
  TransferMarks marks;
  if (Outcome r = sent.WriteFrom(done, {}, {}, {}, &marks); !r)
    return FailureWithReason(QStringLiteral("marcatura del trasferimento ") + transfer + QStringLiteral(" non completata"), r);
  return Outcome::Success();
}

}  // namespace crv
