// A workstation adding records to a multi-record quadro of the tax forms.
//
//   crv_quadro_station <data root> <year> <model> <company> <quadro> <first> <step> <count> [<lag>]
//       opens the quadro and prints "pronto"; then, for each line read on
//       its input (the test starts two stations' saves at the same moment
//       that way), saves the next of the records first, first + step, ...
//       (count of them), with its first field holding "S" and the record's
//       number, and prints "salvato <n>" when the engine answered the save
//       done, "non salvato <n>" otherwise. With a lag (microseconds) the
//       i-th save starts (i % 20) lags after its line, so that over the
//       rounds this station's saves fall at every moment of the other's.
#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"

using namespace crv;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 9 && args.size() != 10) {
    std::cerr << "uso: crv_quadro_station <radice> <anno> <modello> <ditta> <quadro> <primo> <passo> <quanti> "
                 "[<ritardo>]\n";
    return 2;
  }
  TaxFormEnvironment env;
  env.dataRoot = args[1];
  env.temporaryFolder = args[1];
  env.operatorCode = QStringLiteral("SYS");
  TConfPCode conf(env);
  conf.SetAnnoFisc(args[2]);
  conf.SetModName(args[3]);
  conf.SetCodDitta(args[4]);
  TPCodeQuadro quadro(env, false);
  quadro.SetConfPCode(&conf);
  quadro.SetCurrentQuadro(args[5]);
  quadro.SuspendRecordEvents(true);
  if (!quadro.OpenModelFiles(0) || !quadro.IsOpen() || !quadro.MultiRecord()) {
    std::cerr << "il quadro non si apre\n";
    return 2;
  }
  std::cout << "pronto" << std::endl;
  const int first = args[6].toInt(), step = args[7].toInt(), count = args[8].toInt();
  const int lag = args.size() == 10 ? args[9].toInt() : 0;
  std::string go;
  for (int i = 0; i < count && std::getline(std::cin, go); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds((i % 20) * lag));
    const int record = first + i * step;
    quadro.SetCurrentRecTable(record);
    quadro.ClearTableBuffer(1);
    quadro.PutFieldValue(1, QStringLiteral("S") + QString::number(record), 0);
    const bool saved = quadro.SaveCurrentRecord(true);
    std::cout << (saved ? "salvato " : "non salvato ") << record << std::endl;
  }
  return 0;
}
