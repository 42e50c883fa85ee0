// A workstation writing into the data files of the tax forms.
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
//       With first 0 each save adds a record as an operator's new record
//       does (the first free one, taken when the round starts), its first
//       field holding "B" and the round (from 1), and prints "salvato <n>"
//       with the number it was kept under.
//
//   crv_quadro_station run <data root> <year> <model> <company> <quadro> <routine> <tag> <count> [<lag>]
//       opens the quadro (a program's) and prints "pronto"; then, for each
//       line read, puts <tag><round> into its field T and runs its routine
//       <routine> (a field's name: its CHANGE routine; or OK, LOAD, ...) as
//       one run, and prints "terminato <round>", or "rifiutato <round>:
//       <what the operator was told>" when the run told the operator
//       anything. The environment variable CRV_COMMIT_PAUSE names a point
//       of a commit ("giornale", "file 2", ...): reaching it, the station
//       prints "fermo <point>" and waits there to be killed; at the point
//       CRV_COMMIT_HOLD names it prints the same and goes on at the next
//       line read. With CRV_STATION_ASKS set, a question of the program
//       prints "domanda <question>" and is answered yes by a line "si".
//       With CRV_STATION_WAITS set, a run or commit kept waiting by a file
//       another station holds prints "attesa <file name>" as its window
//       would show the wait.
//
//   crv_quadro_station form <data root> <year> <model> <company> <quadro> <record> <tag> <count>
//       shows record <record> of the quadro as its form comes to it (an
//       empty one too) and prints "pronto"; then, for each line read, puts
//       <tag><round> into its first field and saves the form as its F12
//       does, printing "salvato <round>", or "rifiutato <round>: <what the
//       operator was told>". CRV_COMMIT_PAUSE stops its save as it stops
//       a run's commit.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"

using namespace crv;

namespace {

// The operator of the station: what he is told is kept to be printed.
class TellingHost : public QuadroHost {
 public:
  QStringList told;
  // The station waits on each question for a line of the test ("si": yes).
  bool asks = false;
  void ShowError(const QString& message) override { told << message; }
  bool Ask(const QString& question, bool) override {
    if (!asks) return false;
    std::cout << "domanda " << question.toStdString() << std::endl;
    std::string answer;
    return std::getline(std::cin, answer) && answer == "si";
  }
  bool tellsWaits = false;
  bool WaitForFile(const QString& path, const std::function<bool(int ms)>& finished, FileWaitCause cause) override {
    if (tellsWaits && cause == FileWaitCause::HeldElsewhere)
      std::cout << "attesa " << QFileInfo(path).fileName().toStdString() << std::endl;
    return QuadroHost::WaitForFile(path, finished, cause);
  }
};

struct Station {
  TaxFormEnvironment env;
  TConfPCode conf;
  TPCodeQuadro quadro;
  Station(const QStringList& keys)
      : env([&] {
          TaxFormEnvironment e;
          e.dataRoot = keys[0];
          e.temporaryFolder = keys[0];
          e.operatorCode = QStringLiteral("SYS");
          return e;
        }()),
        conf(env),
        quadro(env, false) {
    conf.SetAnnoFisc(keys[1]);
    conf.SetModName(keys[2]);
    conf.SetCodDitta(keys[3]);
    quadro.SetConfPCode(&conf);
    quadro.SetCurrentQuadro(keys[4]);
  }
};

// With CRV_COMMIT_PAUSE, the station stops at that point of its commits,
// to be killed; with CRV_COMMIT_HOLD, it waits there for a line.
void PauseAtTheNamedPoint(TPCodeQuadro& quadro) {
  const QString pause = qEnvironmentVariable("CRV_COMMIT_PAUSE");
  const QString hold = qEnvironmentVariable("CRV_COMMIT_HOLD");
  if (pause.isEmpty() && hold.isEmpty()) return;
  quadro.Session().commitPoint = [pause, hold](const QString& point) {
    if (point != pause && point != hold) return;
    std::cout << "fermo " << point.toStdString() << std::endl;
    if (point == hold) {
      std::string go;
      std::getline(std::cin, go);
      return;
    }
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  };
}

void Lag(int round, int lag) { std::this_thread::sleep_for(std::chrono::microseconds((round % 20) * lag)); }

int NotOpened() {
  std::cerr << "il quadro non si apre\n";
  return 2;
}

int Saves(const QStringList& args) {
  Station station(args.mid(1, 5));
  TPCodeQuadro& quadro = station.quadro;
  quadro.SuspendRecordEvents(true);
  if (!quadro.OpenModelFiles(0) || !quadro.IsOpen() || !quadro.MultiRecord()) return NotOpened();
  std::cout << "pronto" << std::endl;
  const int first = args[6].toInt(), step = args[7].toInt(), count = args[8].toInt();
  const int lag = args.size() == 10 ? args[9].toInt() : 0;
  std::string go;
  for (int i = 0; i < count && std::getline(std::cin, go); ++i) {
    Lag(i, lag);
    const bool adding = first == 0;
    const int record = adding ? quadro.FirstFreeRecord(1) : first + i * step;
    quadro.SetCurrentRecTable(record);
    quadro.ClearTableBuffer(1);
    quadro.PutFieldValue(1, adding ? QStringLiteral("B") + QString::number(i + 1) : QStringLiteral("S") + QString::number(record), 0);
    const bool saved = quadro.SaveCurrentRecord(true);
    std::cout << (saved ? "salvato " : "non salvato ") << quadro.CurrentRecTable() << std::endl;
  }
  return 0;
}

// A station whose operator's messages are kept, stopped at the named
// point of its commits (CRV_COMMIT_PAUSE).
struct TellingStation : Station {
  TellingHost host;
  explicit TellingStation(const QStringList& keys) : Station(keys) {
    quadro.SetHost(&host);
    host.asks = qEnvironmentVariableIsSet("CRV_STATION_ASKS");
    host.tellsWaits = qEnvironmentVariableIsSet("CRV_STATION_WAITS");
    PauseAtTheNamedPoint(quadro);
  }
  // Prints "<done> <round>", or "rifiutato <round>: <what the operator was
  // told>" when it was not done.
  void Answer(const char* done, int round, bool ok) const {
    if (ok) std::cout << done << ' ' << round << std::endl;
    else std::cout << "rifiutato " << round << ": " << host.told.join(QStringLiteral(" | ")).toStdString() << std::endl;
  }
};

int Runs(const QStringList& args) {
  TellingStation station(args.mid(2, 5));
  TPCodeQuadro& quadro = station.quadro;
  if (!quadro.OpenModelFiles(0) || !quadro.IsOpen() || !quadro.HasCode()) return NotOpened();
  std::cout << "pronto" << std::endl;
  const QString routine = args[7], tag = args[8];
  const int count = args[9].toInt();
  const int lag = args.size() == 11 ? args[10].toInt() : 0;
  std::string go;
  for (int i = 1; i <= count && std::getline(std::cin, go); ++i) {
    Lag(i, lag);
    quadro.PutFieldValue(quadro.FindField(QStringLiteral("T")), tag + QString::number(i), 0);
    station.host.told.clear();
    bool flag = false;
    quadro.RunNamedEvent(routine, flag);
    station.Answer("terminato", i, station.host.told.isEmpty());
  }
  return 0;
}

int Form(const QStringList& args) {
  TellingStation station(args.mid(2, 5));
  TPCodeQuadro& quadro = station.quadro;
  const int record = args[7].toInt();
  if (!quadro.OpenModelFiles(0) || !quadro.IsOpen() || !quadro.MultiRecord()) return NotOpened();
  if (!quadro.GotoQuadroRecord(record)) quadro.SetCurrentRecTable(record);  // an empty record, shown as such
  std::cout << "pronto" << std::endl;
  const QString tag = args[8];
  const int count = args[9].toInt();
  std::string go;
  for (int i = 1; i <= count && std::getline(std::cin, go); ++i) {
    quadro.PutFieldValue(1, tag + QString::number(i), 0);
    station.host.told.clear();
    station.Answer("salvato", i, quadro.SaveCurrentRecord(false));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 10 && args.size() <= 11 && args[1] == QLatin1String("run")) return Runs(args);
  if (args.size() == 10 && args[1] == QLatin1String("form")) return Form(args);
  if (args.size() == 9 || args.size() == 10) return Saves(args);
  std::cerr << "uso: crv_quadro_station <radice> <anno> <modello> <ditta> <quadro> <primo> <passo> <quanti> "
               "[<ritardo>]\n"
               "     crv_quadro_station run <radice> <anno> <modello> <ditta> <quadro> <routine> <etichetta> "
               "<quanti> [<ritardo>]\n"
               "     crv_quadro_station form <radice> <anno> <modello> <ditta> <quadro> <record> <etichetta> "
               "<quanti>\n";
  return 2;
}
