// A workstation adding records to a multi-record quadro of the tax forms.
//
//   crv_quadro_station <data root> <year> <model> <company> <quadro> <first> <step> <count>
//       saves the records first, first + step, ... (count of them) of the
//       quadro, each with its first field holding "S" and the record's
//       number, and prints "salvato <n>" for each save the engine answered
//       done, "non salvato <n>" for the others.
#include <QCoreApplication>
#include <QStringList>

#include <iostream>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"

using namespace crv;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 9) {
    std::cerr << "uso: crv_quadro_station <radice> <anno> <modello> <ditta> <quadro> <primo> <passo> <quanti>\n";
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
  const int first = args[6].toInt(), step = args[7].toInt(), count = args[8].toInt();
  for (int i = 0; i < count; ++i) {
    const int record = first + i * step;
    quadro.SetCurrentRecTable(record);
    quadro.ClearTableBuffer(1);
    quadro.PutFieldValue(1, QStringLiteral("S") + QString::number(record), 0);
    const bool saved = quadro.SaveCurrentRecord(true);
    std::cout << (saved ? "salvato " : "non salvato ") << record << std::endl;
  }
  return 0;
}
