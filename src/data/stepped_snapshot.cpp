#include "data/stepped_snapshot.h"

#include <sqlite3.h>

#include "data/ado_connection.h"

namespace crv {

namespace {

// Pauses of a step that found the database busy after its busy timeout.
constexpr int kBusyRetries = 1500;
constexpr int kBusyPauseMs = 20;

}  // namespace

Outcome CopyDatabaseInSteps(TMAdoConnection& source, const QString& target, int pagesPerStep, int restarts,
                            const std::function<void()>& betweenSteps) {
  TMAdoConnection copy;
  if (!copy.Open(target, true)) return Outcome::Failure(copy.LastError());
  sqlite3_backup* backup = sqlite3_backup_init(copy.Handle(), "main", source.Handle(), "main");
  if (!backup) return Outcome::Failure(QString::fromUtf8(sqlite3_errmsg(copy.Handle())));
  int restarted = 0, busy = 0, left = -1, rc = SQLITE_OK;
  for (;;) {
    rc = sqlite3_backup_step(backup, restarted < restarts ? pagesPerStep : -1);
    if (rc == SQLITE_DONE) break;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      if (++busy > kBusyRetries) break;
      sqlite3_sleep(kBusyPauseMs);
      continue;
    }
    if (rc != SQLITE_OK) break;
    // No fewer pages left than before the step: another connection
    // committed and the copy started again.
    const int remaining = sqlite3_backup_remaining(backup);
    if (left >= 0 && remaining >= left) ++restarted;
    left = remaining;
    if (betweenSteps) betweenSteps();
  }
  const int finished = sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE || finished != SQLITE_OK)
    return Outcome::Failure(QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished)));
  return Outcome::Success();
}

}  // namespace crv
