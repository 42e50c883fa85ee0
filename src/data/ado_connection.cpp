#include "data/ado_connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <atomic>
#include <cassert>

#include "data/busy_wait.h"
#include "data/sql_functions.h"
#include "data/sql_statement.h"
#include "data/statement_cache.h"
#include "platform/closed_files.h"

namespace crv {
namespace {

std::atomic<int> connectionCounter{0};

// Reads held open across calls by the connections of this thread. A
// connection lives on one thread: a reader on a thread of its own never
// touches, nor ends, a read the operator's thread holds.
//
// A statement may outlive its thread's list: a dataset of static life, or
// one a thread_local made earlier, closes after the list is destroyed at
// exit. The flag, trivially destructible, is still readable then, so a
// late statement leaves the list alone.
thread_local bool heldReadsGone = false;
struct HeldReads {
  std::set<SqlStatement*> statements;
  ~HeldReads() {
    statements.clear();
    heldReadsGone = true;
  }
};
thread_local HeldReads heldReads;
thread_local bool releaseScheduled = false;

QString EngineMessage(sqlite3* db) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("Connessione chiusa");
}

FailureText EngineFailure(sqlite3* db, int code) {
  return FailureText(db ? EngineFailureKind(code) : FailureKind::Other, EngineMessage(db));
}

}  // namespace

TMAdoConnection::TMAdoConnection()
    : name_(QStringLiteral("crv_connection_%1").arg(++connectionCounter)) {}

TMAdoConnection::~TMAdoConnection() { Close(); }

bool TMAdoConnection::Open(const QString& path, bool create) {
  Close();
  error_.clear();
  if (path.isEmpty() || (!create && !QFileInfo::exists(path))) {
    error_ = FailureText(FailureKind::NotFound, QStringLiteral("File non trovato: %1").arg(path));
    return false;
  }
  const bool made = create && !QFileInfo::exists(path);
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db_.setDatabaseName(path);
  if (!db_.open()) {
    error_ = FailureText(FailureKind::InputOutput, db_.lastError().text());
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    return false;
  }
  QVariant h = db_.driver()->handle();
  if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
    handle_ = *static_cast<sqlite3**>(h.data());
  if (!handle_) {
    error_ = QStringLiteral("Handle sqlite3 non disponibile");
    Close();
    return false;
  }
  path_ = path;
  // SQLite makes a new database 0644; its journals take the database's rights.
  if (made) ShareWithGroup(path);
  sqlite3_busy_handler(handle_, &TMAdoConnection::WaitBusy, this);
  // A double-quoted name that matches no column must be an error, not a
  // string literal: otherwise a query on a misspelt field silently finds
  // nothing (and an "is it in use" check would allow a deletion).
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  // A rollback journal stays safe on a shared network folder; WAL would not.
  if (!EngineStep("PRAGMA journal_mode=DELETE") || !EngineStep("PRAGMA synchronous=FULL") ||
      !EngineStep("PRAGMA foreign_keys=ON") || !RegisterSqlFunctions(handle_)) {
    const FailureText why = error_.isEmpty() ? EngineFailure(handle_, sqlite3_errcode(handle_)) : error_;
    Close();
    error_ = why;
    return false;
  }
  return true;
}

void TMAdoConnection::Close() {
  if (!closeListeners_.isEmpty()) {
    auto listeners = closeListeners_;
    for (auto& l : listeners) l.second();
  }
  // The statements kept prepared go first: nothing dangles, and a reopened
  // file is prepared afresh.
  if (statementCache_) statementCache_->Forget();
  ReleaseHeldReads();
  if (handle_) {
    for (SqlStatement* s : std::set<SqlStatement*>(statements_)) s->Finalize();
    if (!sqlite3_get_autocommit(handle_)) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  handle_ = nullptr;
  ForgetLevels();
  path_.clear();
  if (db_.isValid()) {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
}

void TMAdoConnection::SetBusyTimeout(int ms) { busyTimeout_ = writeBusyTimeout_ = ms; }

// Short sleeps: a workstation that reads in short transactions lets go
// within milliseconds, and the save that waits on it should follow at once.
int TMAdoConnection::WaitBusy(void* connection, int count) {
  auto* self = static_cast<TMAdoConnection*>(connection);
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (count == 0) {
    self->waitStarted_ = now;
    // The operator already waited once in this operation.
    if (BusyOperationGaveUp()) return 0;
  }
  const qint64 waited = now - self->waitStarted_;
  const int timeout = self->stepWriting_ || (self->writing_ && self->InTransaction()) ? self->writeBusyTimeout_
                                                                                       : self->busyTimeout_;
  // A wait that lasted long enough is shown, also when it gives up at the
  // same call: a busy machine may skip from before the notice to past the
  // timeout in one sleep.
  if (!self->waitShown_ && waited >= kBusyNoticeAfterMs) {
    self->waitShown_ = true;
    ShowBusyWait(true);
  }
  if (waited >= timeout) {
    NoteBusyGaveUp();
    return 0;
  }
  QThread::msleep(qMin<qint64>(qMin(count + 1, kLongestBusySleepMs), timeout - waited));
  return 1;
}

void TMAdoConnection::EndBusyWait() {
  if (!waitShown_) return;
  waitShown_ = false;
  ShowBusyWait(false);
}

FailureText TMAdoConnection::BusyFailure(bool writing) const {
  return FailureText(FailureKind::Busy,
                     writing || (writing_ && InTransaction()) ? kCompanyBusyWrite : kCompanyBusyRead);
}

void TMAdoConnection::HoldRead(SqlStatement* statement) {
  if (heldReadsGone) return;
  heldReads.statements.insert(statement);
  // The event loop ends the operator's reads; a thread without one ends its
  // own at its next write, or when the statement or connection goes.
  if (releaseScheduled || !OnApplicationThread()) return;
  releaseScheduled = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    releaseScheduled = false;
    ReleaseHeldReads();
  });
}

void TMAdoConnection::ReleaseHeldReads() {
  if (heldReadsGone || heldReads.statements.empty()) return;
  std::set<SqlStatement*> held = std::move(heldReads.statements);
  heldReads.statements.clear();
  for (SqlStatement* s : held) s->Interrupt();
}

void TMAdoConnection::ForgetHeldRead(SqlStatement* statement) {
  if (!heldReadsGone) heldReads.statements.erase(statement);
}

bool TMAdoConnection::EngineStep(const char* sql, bool writing) {
  if (!handle_) {
    error_ = EngineMessage(nullptr);
    return false;
  }
  ReleaseHeldReads();
  // Statements of pragmas may return a row (journal_mode does): step to the end.
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(handle_, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    stepWriting_ = writing;
    do rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW);
    stepWriting_ = false;
  }
  EndBusyWait();
  if (rc != SQLITE_DONE)
    error_ = EngineFailureKind(rc) == FailureKind::Busy ? BusyFailure(writing) : EngineFailure(handle_, rc);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

bool TMAdoConnection::Execute(const QString& sql, const QVariantList& params) {
  SqlStatement st(*this, sql);
  if (!st.Execute(params)) {
    error_ = st.LastError();
    return false;
  }
  rowsAffected_ = st.RowsAffected();
  return true;
}

bool TMAdoConnection::Select(const QString& sql, const QVariantList& params,
                             QList<QVariantList>* rows, QStringList* columns) {
  if (rows) rows->clear();
  SqlStatement st(*this, sql);
  if (!st.Bind(params)) {
    error_ = st.LastError();
    return false;
  }
  if (columns) *columns = st.ColumnNames();
  const int n = st.ColumnCount();
  while (st.Step()) {
    if (!rows) continue;
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << st.Value(i);
    rows->append(std::move(row));
  }
  if (st.HasError()) {
    error_ = st.LastError();
    return false;
  }
  return true;
}

QVariant TMAdoConnection::SelectValue(const QString& sql, const QVariantList& params, bool* ok) {
  SqlStatement st(*this, sql);
  QVariant result;
  bool good = st.Bind(params);
  if (good && st.Step()) result = st.Value(0);
  if (st.HasError()) {
    error_ = st.LastError();
    good = false;
  }
  if (ok) *ok = good;
  return result;
}

qint64 TMAdoConnection::LastInsertId() const {
  return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}

bool TMAdoConnection::InTransaction() const {
  return handle_ && !sqlite3_get_autocommit(handle_);
}

void TMAdoConnection::SetAutoMultiTransaction(bool on) {
  if (InTransaction()) return;
  autoMulti_ = on;
}

// In the multi-transaction mode the inner levels are savepoints, SQLite's
// form of nested transactions; outside it only a level asked as one is.
bool TMAdoConnection::BeginNested(bool deferred, bool savepoint) {
  if (!Connected()) {
    error_ = EngineMessage(nullptr);
    return false;
  }
  if (InTransaction() && !autoMulti_ && !savepoint) {
    PushLevel(false);
    return true;
  }
  // The outermost level takes the write lock at once: a second workstation
  // then waits on the busy timeout here, before reading rows it would write
  // back, instead of failing with "database is locked" halfway through.
  const bool outermost = !InTransaction();
  bool ok = outermost
                ? EngineStep(deferred ? "BEGIN" : "BEGIN IMMEDIATE", !deferred)
                : EngineStep(
                      QStringLiteral("SAVEPOINT crv_level_%1").arg(NestingDepth()).toUtf8().constData());
  if (ok) {
    if (outermost) {
      innerRolledBack_ = false;
      writing_ = !deferred;
    }
    PushLevel(!outermost);
  }
  return ok;
}

void TMAdoConnection::PushLevel(bool savepoint) { levels_.push_back({savepoint, innerRolledBack_}); }

void TMAdoConnection::PopLevel() {
  if (!levels_.empty()) levels_.pop_back();
}

void TMAdoConnection::NoteUnfinishedWrite() {
  if (!levels_.empty()) ++levels_.back().unfinished;
}

int TMAdoConnection::UnfinishedWrites() const {
  int n = 0;
  for (const Level& level : levels_) n += level.unfinished;
  return n;
}

void TMAdoConnection::CommitLevel() {
  // What the level left unfinished is now its parent's.
  const int unfinished = levels_.empty() ? 0 : levels_.back().unfinished;
  PopLevel();
  if (!levels_.empty()) levels_.back().unfinished += unfinished;
}

void TMAdoConnection::ForgetLevels() { levels_.clear(); }

bool TMAdoConnection::TopLevelIsSavepoint() const { return NestingDepth() > 1 && levels_.back().savepoint; }

bool TMAdoConnection::CommitNested() {
  if (!InTransaction()) {
    // Levels still counted but no transaction: the engine ended it on its
    // own (an I/O error rolls back), so nothing of the pending work survives.
    if (NestingDepth() > 0) {
      ForgetLevels();
      error_ = QStringLiteral("La transazione è stata annullata dal motore del database");
      return false;
    }
    return true;
  }
  if (TopLevelIsSavepoint()) {
    bool ok = EngineStep(
        QStringLiteral("RELEASE SAVEPOINT crv_level_%1").arg(NestingDepth() - 1).toUtf8().constData());
    if (ok) CommitLevel();
    return ok;
  }
  if (NestingDepth() > 1) {
    CommitLevel();
    return true;
  }
  const int unfinished = UnfinishedWrites();
  ForgetLevels();
  if (innerRolledBack_) {
    // An inner level gave up its part: committing the rest would keep half
    // of a document.
    innerRolledBack_ = false;
    EngineStep("ROLLBACK");
    error_ = QStringLiteral("Operazione annullata: un passo della registrazione non è riuscito");
    return false;
  }
  assert(unfinished == 0 && "a write left unfinished by its writer is being committed");
  (void)unfinished;
  if (EngineStep("COMMIT", writing_)) return true;
  // The commit was refused (typically another station's lock outlasted the
  // busy timeout): undo the whole transaction so the failure is complete and
  // the next save does not join a stale one.
  const FailureText why = error_;
  if (InTransaction()) EngineStep("ROLLBACK");
  error_ = why;
  return false;
}

bool TMAdoConnection::RollbackNested() {
  if (!InTransaction()) {
    ForgetLevels();
    innerRolledBack_ = false;
    return true;
  }
  if (TopLevelIsSavepoint()) {
    QByteArray name = QStringLiteral("crv_level_%1").arg(NestingDepth() - 1).toUtf8();
    bool ok = EngineStep(("ROLLBACK TO SAVEPOINT " + name).constData()) &&
              EngineStep(("RELEASE SAVEPOINT " + name).constData());
    if (ok) innerRolledBack_ = levels_.back().innerRolledBackBefore;
    PopLevel();
    return ok;
  }
  if (NestingDepth() > 1) {
    PopLevel();
    innerRolledBack_ = true;
    return true;
  }
  ForgetLevels();
  innerRolledBack_ = false;
  return EngineStep("ROLLBACK");
}

bool TMAdoConnection::CommitAll() {
  bool ok = true;
  // Bounded: an engine that keeps the transaction open cannot loop us forever.
  for (int guard = NestingDepth() + 2; InTransaction() && guard > 0; --guard) ok = CommitNested() && ok;
  if (InTransaction()) {
    ok = false;
    EngineStep("ROLLBACK");
    ForgetLevels();
  }
  return ok;
}

bool TMAdoConnection::RollbackAll() {
  bool ok = true;
  for (int guard = NestingDepth() + 2; InTransaction() && guard > 0; --guard) ok = RollbackNested() && ok;
  if (InTransaction()) ok = EngineStep("ROLLBACK") && ok;
  ForgetLevels();
  return ok && !InTransaction();
}

StatementCache& TMAdoConnection::Statements() {
  if (!statementCache_) statementCache_ = std::make_unique<StatementCache>();
  return *statementCache_;
}

int TMAdoConnection::AddCloseListener(std::function<void()> listener) {
  int id = nextListener_++;
  closeListeners_.append({id, std::move(listener)});
  return id;
}

void TMAdoConnection::RemoveCloseListener(int id) {
  for (int i = 0; i < closeListeners_.size(); ++i)
    if (closeListeners_[i].first == id) {
      closeListeners_.removeAt(i);
      return;
    }
}

}  // namespace crv
