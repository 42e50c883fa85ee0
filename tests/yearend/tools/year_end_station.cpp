// A workstation that runs a year-end run on a company database and stops
// halfway through it, to be killed there.
//
//   crv_year_end_station <database> closing <year> <steps>
//       runs the automatic closing of the saved year with every box; once
//       it has taken that many steps (its own and its lines') it prints
//       "stopped" and waits, its transaction open, to be killed.
//   crv_year_end_station <database> opening <year> <steps>
//       runs the automatic opening of the current year with every box,
//       stopping the same way.
//   crv_year_end_station <database> reopening <year> <steps>
//       gives the current year back to the previous one, stopping the same
//       way.
//   crv_year_end_station <database> history <year> <steps> <history> <safety>
//       moves the year to the history file, with the safety copy given,
//       its connection to the company closed; stops the same way.
#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <iostream>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "yearend/engine/closing_run.h"
#include "yearend/engine/history_archive.h"
#include "yearend/engine/opening_run.h"
#include "yearend/engine/year_reopening.h"

using namespace crv;

namespace {

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5 || !QStringList{"closing", "opening", "reopening", "history"}.contains(args[2]) ||
      (args[2] == "history" && args.size() < 7))
    return Fail("uso: crv_year_end_station <database> closing|opening|reopening|history <anno> <passi> "
                "[<storico> <copia di sicurezza>]");
  TMAdoConnection db;
  if (!db.Open(args[1])) return Fail("database: " + db.LastError());
  db.SetBusyTimeout(30000);
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  Session session{"SYS", "AMMINISTRATORE", "STAZ9", QString()};
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), session);
  const int year = args[3].toInt();
  const int stopAfter = args[4].toInt();
  int taken = 0;
  RunProgress progress;
  progress.step = [&] {
    if (++taken != stopAfter) return;
    std::cout << "stopped" << std::endl;
    for (;;) QThread::sleep(1);
  };
  if (args[2] == "history") {
    HistoryTransfer transfer;
    transfer.companyDatabase = args[1];
    transfer.historyDatabase = args[5];
    transfer.safetyCopy = args[6];
    transfer.year = year;
    transfer.companyCode = company.CompanyCode();
    transfer.decimals = company.Decimals();
    transfer.session = session;
    db.Close();
    if (Outcome r = TransferYearToHistory(transfer, progress); !r) return Fail("storico: " + r.Message());
    std::cout << "done" << std::endl;
    return 0;
  }
  if (args[2] == "closing") {
    ClosingChoice choice;
    choice.epilogue = choice.customers = choice.suppliers = choice.assets = choice.liabilities = true;
    choice.date = company.YearEnd();
    YearEndReport report;
    if (Outcome r = RunClosing(company, choice, progress, progress, &report); !r) return Fail("chiusura: " + r.Message());
    std::cout << "done" << std::endl;
    return 0;
  }
  if (args[2] == "opening") {
    YearEndReport report;
    if (Outcome r = RunOpening(company, {true, true, true, true, true}, progress, progress, &report); !r)
      return Fail("apertura: " + r.Message());
    std::cout << "done" << std::endl;
    return 0;
  }
  if (Outcome r = ReopenPreviousYear(company, progress); !r) return Fail("ripristino: " + r.Message());
  std::cout << "done" << std::endl;
  return 0;
}
