// A workstation that stores a definitive journal print on the
// multi-company book (journal_book_print.h). Its file layer kills the process
// at a chosen moment of the commit that writes the two databases:
//
//   crv_book_station <company database> <global database> <moment>
//     begun     the commit has just begun (its super-journal is about to be
//               made): neither file written yet;
//     written   the company file is written and synced, the global file is
//               about to be written;
//     finished  the super-journal is gone: both files are committed, their
//               journals not yet removed;
//     none      nobody kills it; prints "stored" when the store succeeded.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "printing/tools/journal_book_print.h"

using namespace crv;

namespace {

// ------------------------------------------------- a killing file layer

enum class Moment { None, Begun, Written, Finished };
Moment killAt = Moment::None;
std::string globalName;  // the global database's file name
std::string superJournal;
sqlite3_vfs* real = nullptr;
sqlite3_vfs killer;

void Die() { std::raise(SIGKILL); }

struct KillerFile {
  sqlite3_file base;
  sqlite3_file* inner;
  bool globalMain;
};

sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<KillerFile*>(f)->inner; }

int Close(sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (killAt == Moment::Written && reinterpret_cast<KillerFile*>(f)->globalMain && !superJournal.empty()) Die();
  return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Inner(f)->pMethods->xTruncate(Inner(f), s); }
int Sync(sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Inner(f)->pMethods->xFileSize(Inner(f), s); }
int Lock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); }
int Unlock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); }
int CheckReserved(sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Inner(f)->pMethods->xFileControl(Inner(f), op, a); }
int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
int Characteristics(sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); }

sqlite3_io_methods methods;

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<KillerFile*>(file);
  f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
  f->globalMain = false;
  f->base.pMethods = nullptr;
  if (flags & SQLITE_OPEN_SUPER_JOURNAL) {
    if (killAt == Moment::Begun) Die();
    superJournal = name ? name : "";
  }
  const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  f->globalMain = (flags & SQLITE_OPEN_MAIN_DB) && name &&
                  QFileInfo(QString::fromUtf8(name)).fileName().toStdString() == globalName;
  f->base.pMethods = &methods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  const int rc = real->xDelete(real, name, syncDir);
  if (killAt == Moment::Finished && !superJournal.empty() && name && superJournal == name) Die();
  return rc;
}

void InstallKillerFiles() {
  real = sqlite3_vfs_find(nullptr);
  killer = *real;
  killer.iVersion = 1;  // no shared memory, no memory map: a rollback journal only
  killer.szOsFile = int(sizeof(KillerFile)) + real->szOsFile;
  killer.zName = "crv_killer";
  killer.xOpen = Open;
  killer.xDelete = Delete;
  std::memset(&methods, 0, sizeof methods);
  methods.iVersion = 1;
  methods.xClose = Close;
  methods.xRead = Read;
  methods.xWrite = Write;
  methods.xTruncate = Truncate;
  methods.xSync = Sync;
  methods.xFileSize = FileSize;
  methods.xLock = Lock;
  methods.xUnlock = Unlock;
  methods.xCheckReservedLock = CheckReserved;
  methods.xFileControl = FileControl;
  methods.xSectorSize = SectorSize;
  methods.xDeviceCharacteristics = Characteristics;
  sqlite3_vfs_register(&killer, 1);
}

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return Fail("uso: crv_book_station <ditta> <globale> begun|written|finished|none");
  const QString moment = args[3];
  killAt = moment == "begun"      ? Moment::Begun
           : moment == "written"  ? Moment::Written
           : moment == "finished" ? Moment::Finished
                                  : Moment::None;
  globalName = QFileInfo(args[2]).fileName().toStdString();
  InstallKillerFiles();

  TMAdoConnection db, global;
  if (!db.Open(args[1])) return Fail("ditta: " + db.LastError());
  if (!global.Open(args[2])) return Fail("globale: " + global.LastError());
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  paracon.OKMULTIAZ = true;
  Session session{"SYS", "AMMINISTRATORE", "STAZ1", QString()};
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), session);

  const Outcome stored = test::StoreJournalOnBook(company, db, &global);
  if (!stored) return Fail("memorizzazione: " + stored.Message());
  std::cout << "stored" << std::endl;
  return 0;
}
