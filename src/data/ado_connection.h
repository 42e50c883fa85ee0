#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <QObject>

#include "common/outcome.h"
#include "data/busy_wait.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

struct sqlite3;

namespace crv {

class SqlStatement;
class StatementCache;

// A connection to one SQLite database file, with the nested-transaction
// counter every save of the program relies on: only the outermost
// BeginNested/CommitNested pair reaches the engine.
//
// Transaction steps report failures: every step
// returns false (and LastError() says why) when the engine refused it, so a
// save whose commit fails is not mistaken for a saved one.
class TMAdoConnection {
 public:
  TMAdoConnection();
  ~TMAdoConnection();
  TMAdoConnection(const TMAdoConnection&) = delete;
  TMAdoConnection& operator=(const TMAdoConnection&) = delete;

  // Opens the database file at path. A missing file is an error unless create
  // is set. Sets the journal, synchronous, busy-timeout and foreign-key
  // pragmas and registers the SQL functions.
  bool Open(const QString& path, bool create = false);
  // Closes the connection; an open transaction is rolled back, never committed.
  void Close();
  bool Connected() const { return handle_ != nullptr; }
  QString FileName() const { return path_; }
  QString ConnectionName() const { return name_; }
  sqlite3* Handle() const { return handle_; }
  // Milliseconds a statement waits for another connection's lock, showing
  // that it waits for another workstation (data/busy_wait.h); one that gives
  // up fails with kCompanyBusyWrite inside a write transaction or when it
  // begins or commits one, else with kCompanyBusyRead. Writes wait
  // kWriteBusyTimeoutMs, reads kReadBusyTimeoutMs, unless set here (both).
  void SetBusyTimeout(int ms);
  int BusyTimeout() const { return busyTimeout_; }

  // Runs one statement with values bound to its ? placeholders.
  bool Execute(const QString& sql, const QVariantList& params = {});
  // Runs a query and copies all its rows.
  bool Select(const QString& sql, const QVariantList& params, QList<QVariantList>* rows,
              QStringList* columns = nullptr);
  // First column of the first row; invalid when there is no row or on error
  // (ok tells them apart).
  QVariant SelectValue(const QString& sql, const QVariantList& params = {}, bool* ok = nullptr);
  int RowsAffected() const { return rowsAffected_; }
  qint64 LastInsertId() const;
  FailureText LastError() const { return error_; }
  void SetLastError(const QString& error) { error_ = error; }
  void SetLastError(const FailureText& error) { error_ = error; }

  // True while the engine has a transaction open on this connection,
  // whoever opened it.
  bool InTransaction() const;
  int NestingDepth() const { return int(levels_.size()); }
  bool AutoMultiTransaction() const { return autoMulti_; }
  void SetAutoMultiTransaction(bool on);

  // The outermost level begins with BEGIN IMMEDIATE. An inner level that
  // rolls back (outside the savepoint mode) makes the outermost commit roll
  // the whole transaction back and return false: a document is written
  // whole or not at all. Prefer NestedTransaction to pairing these by hand.
  // deferred: the outermost level takes its locks as the statements need
  // them (plain BEGIN), for a connection that only reads the databases
  // attached to it. savepoint: an inner level is a savepoint in any mode, so
  // its rollback undoes its own work only and the outer level may still
  // commit (a try that is expected to fail).
  bool BeginNested(bool deferred = false, bool savepoint = false);
  bool CommitNested();
  bool RollbackNested();
  // Ends every pending level; true when the connection ends up without a
  // transaction and no engine step failed.
  bool CommitAll();
  bool RollbackAll();

  // A write its writer left unfinished inside the transaction (a
  // document's edit opened and not closed): a rollback of its level
  // forgets it; the outermost commit with one is a fault of the program,
  // stopped by an assertion in debug builds.
  void NoteUnfinishedWrite();
  int UnfinishedWrites() const;

  // A read statement left open between calls so that consecutive steps
  // cost one statement. It holds the shared lock, so it is ended (Interrupt)
  // as soon as control returns to the event loop, before any connection of
  // the same thread writes or ends a transaction (two connections may share
  // a file), and by the holder after a short time. The reads held belong to
  // the thread that holds them: a connection is used on one thread only, and
  // the release below ends the reads of the calling thread's connections.
  void HoldRead(SqlStatement* statement);
  static void ReleaseHeldReads();
  static void ForgetHeldRead(SqlStatement* statement);

  // Called just before the connection closes (datasets close themselves).
  int AddCloseListener(std::function<void()> listener);
  void RemoveCloseListener(int id);

  // The statements kept prepared on this connection (Prepared), dropped
  // when it closes: the connection's own, used on its thread alone.
  StatementCache& Statements();

 private:
  friend class SqlStatement;
  bool EngineStep(const char* sql, bool writing = false);
  static int WaitBusy(void* connection, int count);
  // After a statement's step: removes the notice of a wait that ended.
  void EndBusyWait();
  // The failure of a statement that gave up on another workstation's lock.
  FailureText BusyFailure(bool writing) const;
  void PushLevel(bool savepoint);
  void PopLevel();
  // An inner level ends keeping its work.
  void CommitLevel();
  void ForgetLevels();
  bool TopLevelIsSavepoint() const;

  QString name_;
  QString path_;
  QSqlDatabase db_;
  sqlite3* handle_ = nullptr;
  int busyTimeout_ = kReadBusyTimeoutMs;
  int writeBusyTimeout_ = kWriteBusyTimeoutMs;
  bool stepWriting_ = false;  // EngineStep runs a statement that writes
  qint64 waitStarted_ = 0;  // ms since the epoch, of the current wait
  bool waitShown_ = false;
  bool writing_ = false;    // the outermost level began with BEGIN IMMEDIATE
  // Each open level, outermost first (their count is the nesting depth):
  // whether it is a savepoint, and whether an inner level had given up its
  // part when it began (a savepoint rolled back takes that mark back with
  // the work it undoes).
  struct Level {
    bool savepoint = false;
    bool innerRolledBackBefore = false;
    int unfinished = 0;  // writes left unfinished inside it
  };
  std::vector<Level> levels_;
  bool autoMulti_ = false;
  // Set when an inner counted level rolls back: the outermost commit then
  // rolls everything back and fails.
  bool innerRolledBack_ = false;
  FailureText error_;
  int rowsAffected_ = 0;
  std::set<SqlStatement*> statements_;
  std::unique_ptr<StatementCache> statementCache_;

  QList<QPair<int, std::function<void()>>> closeListeners_;
  int nextListener_ = 1;
};

}  // namespace crv
