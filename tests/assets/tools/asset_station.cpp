// A workstation that runs the automatic depreciation update of a year on a
// company database.
//
//   crv_asset_station <database> update <year> <steps>
//       lists the year's assets, sets every one to the ordinary kind and
//       runs the update; once it has taken that many steps it prints
//       "stopped" and waits, its transaction open, to be killed.
#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <iostream>

#include "assets/engine/depreciation_update.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "ledger/engine/maintenance_runs.h"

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
  if (args.size() < 5 || args[2] != "update") return Fail("uso: crv_asset_station <database> update <anno> <passi>");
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
  TMemDataSet list;
  DefineDepreciationList(list);
  if (Outcome r = LoadDepreciationList(company, year, list); !r) return Fail("elenco: " + r.Message());
  for (list.First(); !list.Eof(); list.Next()) {
    list.Edit();
    list.FieldByName("TIPO")->SetAsString("1");
    list.Post();
    ComputeListRowForKind(company, year, list);
  }
  if (Outcome r = WriteDepreciationUpdate(company, year, list, progress); !r) return Fail("aggiornamento: " + r.Message());
  std::cout << "done" << std::endl;
  return 0;
}
