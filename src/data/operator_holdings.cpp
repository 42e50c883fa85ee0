/*
 * Finds or releases what an operator left held across the office: marked rows in the databases,
 * and companies taken alone through their AZ files. Both operations walk the same list of
 * databases, using the given connection for the global one and opening the others by path, and
 * stop at the first failure. Releasing runs while the operator's log-in file is held, and removes
 * his connection file last.
 */
#include "data/operator_holdings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/company_paths.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/company_lock.h"
#include "data/held_rows.h"
#include "data/lock_ini.h"
#include "data/operator_sessions.h"
#include "data/user_lock.h"

namespace crv {

namespace {

struct OfficeDatabase {
  QString place;  // how the operator's box names it
  QString path;   // empty: the global connection itself
};

// The office's databases in the order they are looked at.
Outcome OfficeDatabases(TMAdoConnection& global, QList<OfficeDatabase>* databases) {
  *databases = {{QStringLiteral("Archivio generale"), QString()},
                {QStringLiteral("Tabelle comuni"), TablesDatabasePath},
                {QStringLiteral("Anagrafica comune"), RegistryDatabasePath},
                {QStringLiteral("Agenda"), AgendaDatabasePath}};
  QList<QVariantList> companies;
  if (!global.Select(QStringLiteral("SELECT COD FROM DITTE ORDER BY COD"), {}, &companies))
    return Outcome::Failure(global.LastError());
  for (const QVariantList& row : companies) {
    const QString code = row.value(0).toString().trimmed();
    // A code that fails the check is skipped, so it is not used to build a database path.
    if (IsValidCompanyCode(code)) *databases << OfficeDatabase{QStringLiteral("Ditta ") + code, GetCompanyDatabasePath(code)};
  }
  return Outcome::Success();
}

// Runs work on each database that exists, the global one through its
// connection.
template <typename Work>
Outcome ForEachOfficeDatabase(TMAdoConnection& global, Work work) {
  QList<OfficeDatabase> databases;
  if (Outcome r = OfficeDatabases(global, &databases); !r) return r;
  for (const OfficeDatabase& d : databases) {
    if (d.path.isEmpty()) {
      if (Outcome r = work(d.place, global); !r) return r;
      continue;
    }
    // A listed database with no file on disk is passed over and does not count as a failure.
    if (!QFileInfo(d.path).isFile()) continue;
    TMAdoConnection connection;
    if (!connection.Open(d.path)) return Outcome::Failure(connection.LastError());
    if (Outcome r = work(d.place, connection); !r) return r;
  }
  return Outcome::Success();
}

// The companies whose AZ file names the operator.
QStringList CompaniesHeldBy(const QString& operatorCode) {
  QStringList codes;
  QDir folder(ProgramFolder);
  for (const QString& name : folder.entryList({QStringLiteral("AZ*.LOK")}, QDir::Files | QDir::Hidden, QDir::Name)) {
    QStringList holder;
    // The code is what remains of the file name without "AZ" in front and ".LOK" behind:
    // "AZ0001.LOK" has 10 characters, so mid(2, 6 - 2) would be the same as mid(2, 10 - 6), which
    // gives "0001".
    if (ReadConnectKeys(folder.filePath(name), {QStringLiteral("CODUSER")}, holder) && holder[0] == operatorCode)
      codes << name.mid(2, name.size() - 6);
  }
  return codes;
}

}  // namespace

QString OperatorHoldings::Text() const {
  QStringList lines = rows;
  for (const QString& code : companies) lines << QStringLiteral("Ditta ") + code + QStringLiteral(": uso esclusivo");
  return lines.join(QLatin1Char('\r'));
}

QString ConnectedOperatorRefusal(const QString& operatorCode) {
  return QStringLiteral("L'utente ") + operatorCode + QStringLiteral(" è connesso: non è possibile liberare i suoi blocchi");
}

Outcome FindOperatorHoldings(TMAdoConnection& global, const QString& operatorCode, OperatorHoldings* found) {
  *found = OperatorHoldings();
  // Collected apart and copied at the end, so a failure midway leaves *found empty instead of half
  // filled.
  OperatorHoldings seen;
  const Outcome r = ForEachOfficeDatabase(global, [&](const QString& place, TMAdoConnection& db) {
    QStringList rows;
    if (Outcome f = FindHeldRowsOf(db, operatorCode, &rows); !f) return f;
    for (const QString& row : rows) seen.rows << place + QStringLiteral(": ") + row;
    return Outcome::Success();
  });
  if (!r) return r;
  seen.companies = CompaniesHeldBy(operatorCode);
  *found = seen;
  return Outcome::Success();
}

Outcome ReleaseOperatorHoldings(TMAdoConnection& global, const QString& operatorCode, int* released) {
  if (released) *released = 0;
  int freed = 0;
  // The callback returns nothing, so it leaves its outcome here for the code after it.
  Outcome result = Outcome::Success();
  // Held all along: a log-in of his meanwhile would mark rows as his again.
  const bool away = WhileOperatorAway(operatorCode, [&] {
    result = ForEachOfficeDatabase(global, [&](const QString&, TMAdoConnection& db) {
      int count = 0;
      if (Outcome f = ReleaseHeldRowsOf(db, operatorCode, &count); !f) return f;
      freed += count;
      return Outcome::Success();
    });
    // A failure among the rows leaves the company locks and the connection file in place.
    if (!result) return;
    for (const QString& code : CompaniesHeldBy(operatorCode)) {
      if (!RemoveCompanyLockOf(operatorCode, code)) {
        result = Outcome::Failure(FailureKind::InputOutput,
                                  QStringLiteral("Impossibile eliminare il file ") + CompanyLockFile(code));
        return;
      }
      ++freed;
    }
    const QString connection = UserLockFile(operatorCode);
    // Reached once the rows and companies are freed; a file that does not exist is no failure.
    if (QFile::exists(connection) && !QFile::remove(connection))
      result = Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Impossibile eliminare il file ") + connection);
  });
  // When the operator is connected the callback has not run, so nothing was freed and *released
  // stays 0.
  if (!away) return Outcome::Failure(FailureKind::Refused, ConnectedOperatorRefusal(operatorCode));
  // Set on failure too: with 3 rows freed in one database and 2 in another before an AZ file
  // cannot be removed, the caller gets the failure and a count of 5.
  if (released) *released = freed;
  return result;
}

}  // namespace crv
