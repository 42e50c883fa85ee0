/*
 * Brings a database from its stored version to a later one by running a chain of steps under a
 * named lock. Each step runs in its own transaction together with the write of its new version, so
 * structure and version number move together. Messages are collected during the work and shown
 * after the transaction has ended. Upkeep follows only when no step stopped the chain.
 */
#include "data/schema/update_protocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <exception>

#include "data/ado_connection.h"
#include "data/schema/structure_routines.h"

namespace crv {
namespace {

// Waits for the named lock, pumping events between paced attempts; false
// when cancelled or the limit passes.
bool WaitForNamedLock(const UpdateEnvironment& env, const QString& name) {
  // An environment without a lock function counts as having the lock.
  if (!env.tryAcquireNamedLock) return true;
  if (env.tryAcquireNamedLock(name)) return true;
  if (env.notices.waitShow) env.notices.waitShow("Aggiornamento archivi in corso da un altro posto di lavoro. Attendere ...");
  QElapsedTimer timer;
  timer.start();
  bool acquired = false;
  // Cancelling and the time limit are tested before each new attempt. A limit of 0 or less means
  // waiting without end, and the sleep is at least 1 ms even if the poll time is 0.
  while (!acquired) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, env.lockPollMs);
    QThread::msleep(static_cast<unsigned long>(qMax(1, env.lockPollMs)));
    if (env.cancelWait && env.cancelWait()) break;
    if (env.lockWaitLimitMs > 0 && timer.elapsed() > env.lockWaitLimitMs) break;
    acquired = env.tryAcquireNamedLock(name);
  }
  if (env.notices.waitClose) env.notices.waitClose();
  return acquired;
}

// A database without a VERSIONE table passes as success, so its steps can still run.
bool StoreVersionInStep(TMAdoConnection& db, const QString& version) {
  bool ok = false;
  const QVariant n =
      db.SelectValue("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='VERSIONE'",
                     {}, &ok);
  if (!ok || n.toInt() == 0) return true;
  return db.Execute("UPDATE VERSIONE SET REL=? WHERE COD='01'", {version});
}

void Tell(const UpdateEnvironment& env, const QStringList& failures) {
  for (const QString& text : failures) {
    if (env.notices.failure)
      env.notices.failure(text);
    else
      qWarning().noquote() << text;
  }
}

// Exclusive access to the company for one unit of work; a refusal is told
// to the operator.
bool TakeExclusiveAccess(const ChainRun& run, const UpdateEnvironment& env) {
  // ReleaseExclusiveAccess tests the same flag, so a run that needs no exclusive access neither
  // takes nor frees it.
  if (!run.companyExclusive || !env.lockCompany) return true;
  if (env.lockCompany(env.operatorCode, env.companyCode)) return true;
  Tell(env, {"Tutti i terminali devono essere chiusi per eseguire l'aggiornamento."});
  return false;
}

void ReleaseExclusiveAccess(const ChainRun& run, const UpdateEnvironment& env) {
  if (run.companyExclusive && env.unlockCompany)
    env.unlockCompany(env.operatorCode, env.companyCode);
}

// Runs work inside one transaction of the updated database: all of it
// stays or none. What went wrong (the session's failures and an error
// escaping the work included) is collected into failures, for the caller to
// tell once the transaction has ended.
bool RunInOneTransaction(const ChainRun& run, const std::function<bool()>& work,
                         QStringList& failures) {
  TMAdoConnection* db = run.database;
  // Without a database the work runs with no transaction, and its result is passed on as it is.
  if (db && !db->BeginNested()) {
    failures << db->LastError();
    return false;
  }
  bool ok = false;
  try {
    ok = work();
    // Failures are taken even when the work succeeds, since a routine may report something without
    // making the step fail.
    if (run.session) failures << run.session->TakeFailures();
  } catch (const std::exception& e) {
    // An exception is turned into a failed result, so the rollback below still happens.
    if (run.session) failures << run.session->TakeFailures();
    failures << QString::fromUtf8(e.what());
    ok = false;
  }
  if (!db) return ok;
  if (!ok) {
    db->RollbackNested();
    return false;
  }
  if (!db->CommitNested()) {
    failures << db->LastError();
    db->RollbackNested();
    return false;
  }
  return true;
}

void RunUpkeep(const ChainRun& run, const UpdateEnvironment& env) {
  if (!run.upkeep) return;
  // Without an upkeepPending test the upkeep runs each time; with one, exclusive access is not
  // asked for when there is nothing to do.
  if (run.upkeepPending && !run.upkeepPending()) return;
  if (!TakeExclusiveAccess(run, env)) return;
  QStringList failures;
  RunInOneTransaction(run, run.upkeep, failures);
  ReleaseExclusiveAccess(run, env);
  Tell(env, failures);
}

}  // namespace

// Goes through the steps once, so they must be listed in version order. At version 3, steps 1 to 2
// and 2 to 3 are passed over, 3 to 4 runs, and its result then matches 4 to 5. A version no step
// starts from runs no step but still reaches the upkeep.
void RunSchemaChain(const ChainRun& run, const std::vector<SchemaStep>& steps, bool& changed,
                    QString& version) {
  changed = false;
  static const UpdateEnvironment defaults;
  const UpdateEnvironment& env = run.environment ? *run.environment : defaults;
  // If the lock is not obtained, changed stays false and version keeps its value.
  if (!WaitForNamedLock(env, run.lockName)) return;

  bool progressOpened = false;
  bool stopped = false;
  for (const SchemaStep& step : steps) {
    if (version != step.from) continue;
    if (!TakeExclusiveAccess(run, env)) {
      stopped = true;
      break;
    }
    if (!step.title.isEmpty()) {
      const bool open = progressOpened || (env.progressIsOpen && env.progressIsOpen());
      if (open) {
        if (env.progressAddTotal) env.progressAddTotal(step.title, step.amount);
      } else if (env.progressOpen) {
        env.progressOpen(step.title, step.amount);
      }
      // Also set when the window was open beforehand, so the close after the loop applies to it as
      // well.
      progressOpened = true;
      if (run.advanceProgress && env.progressStep) env.progressStep();
    }
    TMAdoConnection* db = run.database;
    QStringList failures;
    // The version is written only if the step succeeded, and a failed write undoes the step too.
    const bool ok = RunInOneTransaction(
        run, [&] { return step.run() && (!db || StoreVersionInStep(*db, step.to)); }, failures);
    // Access is given back before the messages are told, so the company is not held while the
    // operator reads them.
    ReleaseExclusiveAccess(run, env);
    Tell(env, failures);
    // Later steps build on this one, so the chain ends here. Steps already committed stay, and
    // version names the last of them.
    if (!ok) {
      stopped = true;
      break;
    }
    changed = true;
    version = step.to;
  }

  if (progressOpened && env.progressClose) env.progressClose();
  if (!stopped) RunUpkeep(run, env);
  if (changed && run.session) run.session->ApplyPendingZeroLength();
  // Released last, so another workstation cannot begin while upkeep is running.
  if (env.releaseNamedLock) env.releaseNamedLock(run.lockName);
}

QString ReadSchemaVersion(TMAdoConnection& database) {
  return database.SelectValue("SELECT REL FROM VERSIONE WHERE COD='01'").toString();
}

// The updater reports through both references. A chain that stopped partway still sets changed, so
// the version stored is that of the last completed step.
QString UpdateDatabaseVersion(TMAdoConnection& database, const SchemaUpdateProc& updater,
                              bool* changedOut) {
  QString version = ReadSchemaVersion(database);
  bool changed = false;
  updater(changed, version);
  if (changed) database.Execute("UPDATE VERSIONE SET REL=? WHERE COD='01'", {version});
  if (changedOut) *changedOut = changed;
  return version;
}

}  // namespace crv
