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

#include <iostream>

#include "support/station_company.h"
#include "yearend/engine/closing_run.h"
#include "yearend/engine/history_archive.h"
#include "yearend/engine/opening_run.h"
#include "yearend/engine/year_reopening.h"

using namespace crv;
using test::StationFailure;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5 || !QStringList{"closing", "opening", "reopening", "history"}.contains(args[2]) ||
      (args[2] == "history" && args.size() < 7))
    return StationFailure("uso: crv_year_end_station <database> closing|opening|reopening|history <anno> <passi> "
                          "[<storico> <copia di sicurezza>]");
  test::StationCompany station;
  if (const QString failed = station.Open(args[1]); !failed.isEmpty()) return StationFailure(failed);
  CompanyContext& company = station.Company();
  const int year = args[3].toInt();
  const RunProgress progress = test::StopAtStep(args[4].toInt());
  if (args[2] == "history") {
    HistoryTransfer transfer;
    transfer.companyDatabase = args[1];
    transfer.historyDatabase = args[5];
    transfer.safetyCopy = args[6];
    transfer.year = year;
    transfer.companyCode = company.CompanyCode();
    transfer.decimals = company.Decimals();
    transfer.session = station.StationSession();
    station.Db().Close();
    if (Outcome r = TransferYearToHistory(transfer, progress); !r) return StationFailure("storico: " + r.Message());
    std::cout << "done" << std::endl;
    return 0;
  }
  if (args[2] == "closing") {
    ClosingChoice choice;
    choice.epilogue = choice.customers = choice.suppliers = choice.assets = choice.liabilities = true;
    choice.date = company.YearEnd();
    YearEndReport report;
    if (Outcome r = RunClosing(company, choice, progress, progress, &report); !r)
      return StationFailure("chiusura: " + r.Message());
    std::cout << "done" << std::endl;
    return 0;
  }
  if (args[2] == "opening") {
    YearEndReport report;
    if (Outcome r = RunOpening(company, {true, true, true, true, true}, progress, progress, &report); !r)
      return StationFailure("apertura: " + r.Message());
    std::cout << "done" << std::endl;
    return 0;
  }
  if (Outcome r = ReopenPreviousYear(company, progress); !r) return StationFailure("ripristino: " + r.Message());
  std::cout << "done" << std::endl;
  return 0;
}
