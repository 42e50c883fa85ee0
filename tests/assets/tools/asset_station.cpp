// A workstation that runs the automatic depreciation update of a year on a
// company database.
//
//   crv_asset_station <database> update <year> <steps>
//       lists the year's assets, sets every one to the ordinary kind and
//       runs the update; once it has taken that many steps it prints
//       "stopped" and waits, its transaction open, to be killed.
#include <QCoreApplication>
#include <QStringList>

#include <iostream>

#include "assets/engine/depreciation_update.h"
#include "data/mem_dataset.h"
#include "ledger/engine/maintenance_runs.h"
#include "support/station_company.h"

using namespace crv;
using test::StationFailure;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5 || args[2] != "update")
    return StationFailure("uso: crv_asset_station <database> update <anno> <passi>");
  test::StationCompany station;
  if (const QString failed = station.Open(args[1]); !failed.isEmpty()) return StationFailure(failed);
  CompanyContext& company = station.Company();
  const int year = args[3].toInt();
  const RunProgress progress = test::StopAtStep(args[4].toInt());
  TMemDataSet list;
  DefineDepreciationList(list);
  if (Outcome r = LoadDepreciationList(company, year, list); !r) return StationFailure("elenco: " + r.Message());
  for (list.First(); !list.Eof(); list.Next()) {
    list.Edit();
    list.FieldByName("TIPO")->SetAsString("1");
    list.Post();
    ComputeListRowForKind(company, year, list);
  }
  if (Outcome r = WriteDepreciationUpdate(company, year, list, progress); !r) return StationFailure("aggiornamento: " + r.Message());
  std::cout << "done" << std::endl;
  return 0;
}
