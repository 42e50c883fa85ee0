// A second workstation for the lock tests. Started with its station id (and,
// optionally, its computer's name and the start id of another computer it
// stands for), it reads one command per line from standard input and
// answers one line:
// the result, then a tab and the texts the program would show in boxes
// (failures and notices), joined by "|". Killing it is how a test makes a
// workstation crash.
#include <QCoreApplication>
#include <QStringList>
#include <iostream>
#include <map>
#include <string>

#include "data/ado_connection.h"
#include "data/company_lock.h"
#include "data/generator_ids.h"
#include "common/folders.h"
#include "data/named_lock.h"
#include "data/nested_transaction.h"
#include "data/operator_sessions.h"
#include "data/user_lock.h"
#include "platform/held_file.h"
#include "platform/station_id.h"

using namespace crv;

namespace {

QString Bool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// What the program's callers would show in the error box.
QStringList told;

bool Shown(const Outcome& outcome) {
  if (!outcome && !outcome.Message().isEmpty()) told << outcome.Message();
  return outcome.Ok();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 2) SetStationIdOverride(args[1]);
  if (args.size() >= 3) SetStationNameOverride(args[2]);
  if (args.size() >= 4) SetStartIdOverride(args[3]);
  std::map<QString, HeldFile> held;  // by path or lock name
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList w = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) continue;
    told.clear();
    const QString cmd = w[0];
    const auto arg = [&](int i) { return i < w.size() ? w[i] : QString(); };
    QString result = QStringLiteral("?");
    if (cmd == "quit") break;
    if (cmd == "folders") {
      ProgramFolder = arg(1);
      DataRoot = arg(2);
      result = "ok";
    } else if (cmd == "hold") {
      result = Bool(held[arg(1)].Open(arg(1)));
    } else if (cmd == "unhold") {
      held[arg(1)].Close();
      result = "ok";
    } else if (cmd == "connect") {
      result = Bool(Shown(ConnectUser(arg(1), arg(2))));
    } else if (cmd == "login") {
      // What the log-in does: connect, then check the company lock.
      Notices released;
      result = Bool(Shown(ConnectUser(arg(1), arg(2))) && Shown(CheckCompanyLock(arg(1), arg(2), &released)));
      told << NoticeTexts(released);
    } else if (cmd == "restore") {
      // What the running program does every few seconds.
      KeepSessionFilesInPlace();
      result = "ok";
    } else if (cmd == "presence") {
      // presence <operator>: a run a sibling program started for him.
      result = Bool(OpenUserPresenceLock(arg(1)));
    } else if (cmd == "probe") {
      // probe <operator> <times>: looks that many times whether he is
      // connected, as stations meeting his locks do; the last answer.
      bool connected = false;
      for (int i = 0; i < arg(2).toInt(); ++i) connected = IsOperatorConnected(arg(1));
      result = Bool(connected);
    } else if (cmd == "disconnect") {
      result = Bool(DisconnectUser(arg(1)));
    } else if (cmd == "checkco") {
      Notices released;
      result = Bool(Shown(CheckCompanyLock(arg(1), arg(2), &released)));
      told << NoticeTexts(released);
    } else if (cmd == "lockco") {
      Notices released;
      result = Bool(LockCompany(arg(1), arg(2), &released));
      told << NoticeTexts(released);
    } else if (cmd == "unlockco") {
      result = Bool(UnlockCompany(arg(1), arg(2)));
    } else if (cmd == "acquire") {
      result = Bool(AcquireNamedLock(arg(1), held[arg(1)], arg(2) == "root"));
    } else if (cmd == "genids") {
      // genids <database> <table> <count>: the ids drawn, comma-separated.
      TMAdoConnection db;
      QStringList ids;
      if (db.Open(arg(1)))
        for (int i = 0; i < arg(3).toInt(); ++i) ids << QString::number(NewGeneratorId(db, arg(2)));
      result = ids.join(',');
    } else if (cmd == "exec") {
      // exec <database> <statement>: what another station's save writes,
      // in its own write transaction.
      TMAdoConnection db;
      const QString statement = QString::fromStdString(line).section(' ', 2);
      bool done = db.Open(arg(1));
      if (done) {
        NestedTransaction tx(db);
        done = tx.Began() && db.Execute(statement, {}) && tx.Commit().Ok();
      }
      if (!done) told << db.LastError();
      result = Bool(done);
    } else if (cmd == "release") {
      result = Bool(ReleaseNamedLock(arg(1), held[arg(1)], arg(2) == "root"));
    }
    std::cout << result.toStdString() << '\t' << told.join('|').toStdString() << std::endl;
  }
  return 0;
}
