// A second workstation for the exchange tests.
//
//   crv_exchange_station post <database> <seed>
//       saves balanced journal entries into the company until it is
//       killed, each whole in one transaction, printing "saved <n>" after
//       each commit.
//   crv_exchange_station lock <data root> <name>
//       takes the named lock ACTIVE<name>.lck of the data root, prints
//       "held" (or "busy") and keeps it until its input closes.
//   crv_exchange_station transfer <installation> <company> <year> <month>
//       acts as the client's head office (site "00") of the company of an
//       installation: sends every movement of the month not sent yet, as
//       the export window does, and prints the package written.
//   crv_exchange_station import <installation> <company> <package> [<pause> [<operator>]]
//       imports a package received from the head office into the company
//       of an installation (the office, site "XX"), answering no question;
//       with pause (0: none), prints "writing" after that many rows of the
//       write phase and waits there to be killed; with an operator, runs
//       logged in as him (SYS, not logged in, otherwise).
//   crv_exchange_station restore <installation> <file>
//       installs a company export file as the company menu's import does.
//   crv_exchange_station export <installation> <company> <destination>
//       writes the company export file of a company of an installation, as
//       the company menu's export does, and prints "exported".
//
// With CRV_EXCHANGE_HOLD set to "<step>:<file>", the transfer run prints
// "held" at that step of the export and goes on once the file exists: the
// test does meanwhile what another workstation would.
//
// With CRV_EXCHANGE_KILL set, the transfer, import and restore runs kill
// their own process at that moment, as a power cut would stop them there:
// "progress:<n>" at the n-th step of the run's progress, "step:<name>" at
// the named step of the export (Copy, Check, Pack, Mark, Marking, Marked,
// Named) or
// of the company import (Copy, Stage, DropInfo, Register, Rename).
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <iostream>
#include <string>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/named_lock.h"
#include "data/user_lock.h"
#include "common/company_paths.h"
#include "data/installation_serial.h"
#include "data/schema/installation.h"
#include "exchange/engine/company_export.h"
#include "exchange/engine/company_import.h"
#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/engine/transfer_template.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "support/balanced_books.h"
#include "exchange/transfer_answers.h"
#include "support/document_edits.h"

using namespace crv;

namespace {

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

// The moment CRV_EXCHANGE_KILL names.
const QString kKillAt = qEnvironmentVariable("CRV_EXCHANGE_KILL");

[[noreturn]] void KillNow() {
  std::raise(SIGKILL);
  std::abort();
}

void KillAtStep(const char* name) {
  if (kKillAt == QStringLiteral("step:") + QLatin1String(name)) KillNow();
}

// The step CRV_EXCHANGE_HOLD names: held there until its file exists.
void HoldAtStep(const char* name) {
  const QString hold = qEnvironmentVariable("CRV_EXCHANGE_HOLD");
  if (hold.section(QLatin1Char(':'), 0, 0) != QLatin1String(name)) return;
  const QString file = hold.section(QLatin1Char(':'), 1);
  std::cout << "held" << std::endl;
  while (!QFileInfo::exists(file)) QThread::msleep(20);
}

// Counts the run's steps, killing the process at the one named.
void KillAtProgress(RunProgress* progress) {
  if (!kKillAt.startsWith(QLatin1String("progress:"))) return;
  const int at = kKillAt.mid(9).toInt();
  auto count = std::make_shared<int>(0);
  const auto earlier = progress->step;
  progress->step = [at, count, earlier] {
    if (++*count == at) KillNow();
    if (earlier) earlier();
  };
}

const char* ExportStepName(TransferStep step) {
  switch (step) {
    case TransferStep::Copy: return "Copy";
    case TransferStep::Check: return "Check";
    case TransferStep::Pack: return "Pack";
    case TransferStep::Mark: return "Mark";
    case TransferStep::Marking: return "Marking";
    case TransferStep::Marked: return "Marked";
    case TransferStep::Named: return "Named";
  }
  return "";
}

const char* ImportStepName(ImportStep step) {
  switch (step) {
    case ImportStep::Copy: return "Copy";
    case ImportStep::Stage: return "Stage";
    case ImportStep::DropInfo: return "DropInfo";
    case ImportStep::Register: return "Register";
    case ImportStep::Rename: return "Rename";
  }
  return "";
}

int PostForever(const QString& database, quint32 seed) {
  TMAdoConnection db;
  if (!db.Open(database)) return Fail("database: " + db.LastError());
  db.SetBusyTimeout(30000);
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "AMMINISTRATORE", "STAZ2", {}});
  test::BookAccounts accounts;
  if (!test::LoadBookAccounts(db, &accounts)) return Fail("piano dei conti non leggibile");
  test::BalancedBookGenerator generator(accounts, company.YearStart(), company.YearEnd(), seed);
  for (int n = 1;; ++n) {
    const test::GeneratedEntry e = generator.Next(2 + generator.Below(6));
    NestedTransaction tx(db);
    if (!tx.Began()) return Fail("transazione: " + tx.BeginFailure().Message());
    qint64 iddoc = 0;
    Outcome r = test::WithEdit(
        company, iddoc, [&](DocumentEdit& edit) { return WriteGiocon(edit, e.description, e.centre, "", e.date); });
    if (r)
      r = test::WithEdit(company, iddoc,
                         [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); });
    if (r) r = tx.Commit();
    if (!r) return Fail("salvataggio: " + r.Message());
    std::cout << "saved " << n << std::endl;
  }
}

int HoldLock(const QString& dataRoot, const QString& name) {
  DataRoot = dataRoot;
  HeldFile lock;
  if (!AcquireNamedLock(name, lock, true)) {
    std::cout << "busy" << std::endl;
    return 1;
  }
  std::cout << "held" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  ReleaseNamedLock(name, lock, true);
  return 0;
}

int SendAsHeadOffice(const QString& installation, const QString& company, const QString& year, int month) {
  SetupFolders(InstallationProgramFolder(installation));
  TMAdoConnection db;
  if (!db.Open(GetCompanyDatabasePath(company))) return Fail("database: " + db.LastError());
  TransferRun run;
  run.companyCode = company;
  run.companyFolder = GetCompanyFolder(company);
  run.companyDatabase = GetCompanyDatabasePath(company);
  run.operatorCode = "SYS";
  run.programKind = "VIVURA";  // a client's installation: its site is read from the file
  run.templatePath = TransferTemplatePath();
  run.serial = EnsureInstallationSerial(InstallationSettingsFile());
  run.parametersFile = TransferParametersFile(company);
  run.note = "Trasferimento della sede principale";
  run.kind = 1;
  run.now = QDateTime::currentDateTime();
  TransferSelection selection;
  selection.par = ReadTrasfPar(run.parametersFile, run.programKind);
  selection.par.SEDE = "00";
  selection.par.CheckFattAcq = selection.par.CheckFattVen = selection.par.CheckCorrisp = true;
  selection.par.CheckMOVPRIMA = true;
  selection.par.ANNO = year;
  selection.par.MESE = month;
  selection.par.TRIM = 0;
  selection.par.DADATA = selection.par.ADATA = QDate();
  if (!WriteTrasfPar(run.parametersFile, selection.par)) return Fail("parametri non scrivibili");
  TransferExtract extract;
  if (Outcome r = ExtractTransfer(db, selection, &extract); !r) return Fail(r.Message());
  QString package;
  RunProgress progress;
  KillAtProgress(&progress);
  const auto kill = [](TransferStep step) {
    HoldAtStep(ExportStepName(step));
    KillAtStep(ExportStepName(step));
    return false;
  };
  if (Outcome r = WriteTransfer(db, run, extract, &package, progress, kill); !r) return Fail(r.Message());
  std::cout << package.toStdString() << std::endl;
  return 0;
}

int ExportCompany(const QString& installation, const QString& company, const QString& destination) {
  SetupFolders(InstallationProgramFolder(installation));
  TMAdoConnection global;
  if (!global.Open(GlobalDatabasePath)) return Fail("archivio ditte: " + global.LastError());
  CompanyRow row;
  if (Outcome r = ReadCompanyRow(global, company, &row); !r) return Fail(r.Message());
  const QString source = GetCompanyDatabasePath(company);
  const Outcome r =
      WriteCompanyExport(source, destination, ExportInfoFor(row, "SYS", "CRVWIN", QDateTime::currentDateTime(), source));
  if (!r) return Fail(r.Message());
  std::cout << "exported" << std::endl;
  return 0;
}

int Restore(const QString& installation, const QString& file) {
  SetupFolders(InstallationProgramFolder(installation));
  TMAdoConnection global;
  if (!global.Open(GlobalDatabasePath)) return Fail("archivio ditte: " + global.LastError());
  global.SetBusyTimeout(30000);
  const auto kill = [](ImportStep step) {
    KillAtStep(ImportStepName(step));
    return false;
  };
  CompanyImport import("CRVWIN");
  Outcome r = import.Read(file, kill);
  if (r) r = import.Check();
  if (r) r = import.Install(global, kill);
  if (!r) return Fail(r.Message());
  std::cout << "installed " << import.Info().COD.toStdString() << std::endl;
  return 0;
}

int ImportAsOffice(const QString& installation, const QString& company, const QString& package, int pause,
                   const QString& loggedIn) {
  SetupFolders(InstallationProgramFolder(installation));
  if (!loggedIn.isEmpty())
    if (Outcome r = ConnectUser(loggedIn, company); !r) return Fail("log-in: " + r.Message());
  const QString operatorCode = loggedIn.isEmpty() ? QStringLiteral("SYS") : loggedIn;
  TMAdoConnection db;
  if (!db.Open(GetCompanyDatabasePath(company))) return Fail("database: " + db.LastError());
  db.SetBusyTimeout(30000);
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  CompanyContext context(db, company, paracon, CompanyDecimals(), Session{operatorCode, "AMMINISTRATORE", "STAZ2", {}});
  ReceiverState receiver;
  receiver.site = "XX";
  receiver.currency = paracon.MONETABASE;
  receiver.fiscalYearStart = context.YearStart();
  RunProgress progress;
  int steps = 0;
  KillAtProgress(&progress);
  progress.step = [&, killing = progress.step] {
    if (killing) killing();
    if (pause > 0 && ++steps == pause) {
      std::cout << "writing" << std::endl;
      for (;;) QThread::sleep(1);
    }
  };
  crv::test::NoAnswers answers;
  TransferImportReport report;
  const QString operatorFolder = InstallationProgramFolder(installation) + "/config/userSTAZ2";
  if (Outcome r = ImportTransferPackage(context, package, operatorFolder, receiver, answers, &report, progress); !r)
    return Fail(r.Message());
  std::cout << report.Text().toStdString() << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == "post") return PostForever(args[2], args[3].toUInt());
  if (args.size() == 4 && args[1] == "lock") return HoldLock(args[2], args[3]);
  if (args.size() >= 5 && args.size() <= 7 && args[1] == "import")
    return ImportAsOffice(args[2], args[3], args[4], args.value(5).toInt(), args.value(6));
  if (args.size() == 6 && args[1] == "transfer") return SendAsHeadOffice(args[2], args[3], args[4], args[5].toInt());
  if (args.size() == 4 && args[1] == "restore") return Restore(args[2], args[3]);
  if (args.size() == 5 && args[1] == "export") return ExportCompany(args[2], args[3], args[4]);
  return Fail("uso: crv_exchange_station post <database> <seed> | lock <data root> <nome> | transfer <installazione> "
              "<ditta> <anno> <mese> | import <installazione> <ditta> <pacchetto> [<pausa> [<operatore>]] | restore <installazione> "
              "<file> | export <installazione> <ditta> <destinazione>");
}
