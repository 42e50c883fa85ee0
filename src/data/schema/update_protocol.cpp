#include "data/schema/update_protocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <exception>

#include "common/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/schema/structure_routines.h"

namespace crv {
namespace {

// Waits for the named lock, pumping events between paced attempts; false
// when cancelled or the limit passes.
bool WaitForNamedLock(const UpdateEnvironment& env, const QString& name) {
  if (!env.tryAcquireNamedLock) return true;
  if (env.tryAcquireNamedLock(name)) return true;
  ShowWaitBox("Aggiornamento archivi in corso da un altro posto di lavoro. Attendere ...");
  QElapsedTimer timer;
  timer.start();
  bool acquired = false;
  while (!acquired) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, env.lockPollMs);
    QThread::msleep(static_cast<unsigned long>(qMax(1, env.lockPollMs)));
    if (env.cancelWait && env.cancelWait()) break;
    if (env.lockWaitLimitMs > 0 && timer.elapsed() > env.lockWaitLimitMs) break;
    acquired = env.tryAcquireNamedLock(name);
  }
  CloseWaitBox();
  return acquired;
}

bool StoreVersionInStep(TMAdoConnection& db, const QString& version) {
  bool ok = false;
  const QVariant n =
      db.SelectValue("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='VERSIONE'",
                     {}, &ok);
  if (!ok || n.toInt() == 0) return true;
  return db.Execute("UPDATE VERSIONE SET REL=? WHERE COD='01'", {version});
}

}  // namespace

void RunSchemaChain(const ChainRun& run, const std::vector<SchemaStep>& steps, bool& changed,
                    QString& version) {
  changed = false;
  static const UpdateEnvironment defaults;
  const UpdateEnvironment& env = run.environment ? *run.environment : defaults;
  if (!WaitForNamedLock(env, run.lockName)) return;

  bool progressOpened = false;
  for (const SchemaStep& step : steps) {
    if (version != step.from) continue;
    if (run.companyExclusive && env.lockCompany &&
        !env.lockCompany(env.operatorCode, env.companyCode)) {
      ShowErrorBox("Tutti i terminali devono essere chiusi per eseguire l'aggiornamento.");
      break;
    }
    if (!step.title.isEmpty()) {
      const bool open = progressOpened || (env.progressIsOpen && env.progressIsOpen());
      if (open) {
        if (env.progressAddTotal) env.progressAddTotal(step.title, step.amount);
      } else if (env.progressOpen) {
        env.progressOpen(step.title, step.amount);
      }
      progressOpened = true;
      if (run.advanceProgress && env.progressStep) env.progressStep();
    }
    bool ok = false;
    TMAdoConnection* db = run.database;
    const bool began = db && db->BeginNested();
    if (db && !began) {
      ShowErrorBox(db->LastError());
    } else {
      try {
        ok = step.run() && (!db || StoreVersionInStep(*db, step.to));
      } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
        ok = false;
      }
      if (db) {
        if (ok) {
          ok = db->CommitNested();
          if (!ok) {
            ShowErrorBox(db->LastError());
            db->RollbackNested();
          }
        } else {
          db->RollbackNested();
        }
      }
    }
    if (run.companyExclusive && env.unlockCompany)
      env.unlockCompany(env.operatorCode, env.companyCode);
    if (!ok) break;
    changed = true;
    version = step.to;
  }

  if (progressOpened && env.progressClose) env.progressClose();
  if (changed && run.session) run.session->ApplyPendingZeroLength();
  if (env.releaseNamedLock) env.releaseNamedLock(run.lockName);
}

QString ReadSchemaVersion(TMAdoConnection& database) {
  return database.SelectValue("SELECT REL FROM VERSIONE WHERE COD='01'").toString();
}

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
