#pragma once
// What the test workstations (tests/<area>/tools) share: the company they
// open from the database on their command line, the progress that stops a
// run after a given number of steps and waits there, its transaction open,
// to be killed, and the exit of a station that cannot go on.
#include <QString>
#include <QThread>

#include <iostream>
#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/run_progress.h"
#include "data/ado_connection.h"

namespace crv::test {

class StationCompany {
 public:
  // Empty when the company is open, else what failed.
  QString Open(const QString& path) {
    if (!db_.Open(path)) return QStringLiteral("database: ") + db_.LastError();
    db_.SetBusyTimeout(30000);
    TRecParacon paracon;
    if (!ReadParacon(db_, QStringLiteral("01"), &paracon)) return QStringLiteral("PARACON 01 non leggibile");
    company_ = std::make_unique<CompanyContext>(db_, QStringLiteral("0001"), paracon, CompanyDecimals(), session_);
    return QString();
  }
  CompanyContext& Company() { return *company_; }
  TMAdoConnection& Db() { return db_; }
  const Session& StationSession() const { return session_; }

 private:
  TMAdoConnection db_;
  Session session_{"SYS", "AMMINISTRATORE", "STAZ9", QString()};
  std::unique_ptr<CompanyContext> company_;
};

// Prints "stopped" at the given step, counted over every copy the runs
// keep, and waits there to be killed.
inline RunProgress StopAtStep(int stopAfter) {
  RunProgress progress;
  progress.step = [stopAfter, taken = std::make_shared<int>(0)] {
    if (++*taken != stopAfter) return;
    std::cout << "stopped" << std::endl;
    for (;;) QThread::sleep(1);
  };
  return progress;
}

inline int StationFailure(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

}  // namespace crv::test
