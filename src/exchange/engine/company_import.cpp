#include "exchange/engine/company_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <exception>
#include <memory>
#include <utility>

#include "common/company_paths.h"
#include "common/folders.h"
#include "common/program_identity.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/schema/installation.h"
#include "data/schema/upkeep_tables.h"
#include "exchange/engine/company_export_file.h"
#include "exchange/engine/transfer_table_check.h"
#include "exchange/engine/working_files.h"
#include "exchange/engine/transfer_tables.h"
#include "data/ado_table.h"
#include "data/named_lock.h"
#include "data/audit_stamps.h"
#include "data/nested_transaction.h"
#include "platform/paths.h"

namespace crv {

namespace {

const QString kFailed = QStringLiteral("Importazione non riuscita");


// Where a company export file is copied to be read, and the prefixes of
// the working names: in the data folder, and in a company folder beside
// the database it will become.
const QString kStagePrefix = QStringLiteral(".importa-ditta-");
QString InstallPrefix(const QString& code) { return QStringLiteral(".") + GetCompanyDatabaseName(code) + QStringLiteral("-"); }

// What killed imports left: copies in the data folder, and working copies
// in any company folder.
void RemoveDeadImports() {
  RemoveDeadRunLeftovers(DataFolder, kStagePrefix);
  QDir data(DataFolder);
  for (const QString& folder : data.entryList({QStringLiteral("QV-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
    RemoveDeadRunLeftovers(data.filePath(folder), InstallPrefix(folder.mid(3)));
}

// midway is told when the first part is written.
bool CopyContents(const QString& from, const QString& to, QString* why, const std::function<bool()>& midway) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly)) {
    *why = in.errorString();
    return false;
  }
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    *why = out.errorString();
    return false;
  }
  QByteArray buffer;
  bool first = true;
  while (!(buffer = in.read(1 << 20)).isEmpty()) {
    if (out.write(buffer) != buffer.size()) {
      *why = out.errorString();
      return false;
    }
    if (std::exchange(first, false) && midway && midway()) {
      *why = QStringLiteral("copia interrotta");
      return false;
    }
  }
  if (in.error() != QFileDevice::NoError) {
    *why = in.errorString();
    return false;
  }
  return out.flush();
}

Outcome FailedStep(const FailureText& what) { return FailureWithReason(kFailed, what, QStringLiteral("\n")); }

// The structure a company file of an earlier release will have once the
// schema update has run on it: its tables alone, with its VERSIONE row,
// made aside in folder and brought up to date as the company will be when
// it is opened. A release the update does not know, or cannot bring up
// to date, is refused.
Outcome UpdatedStructure(const QString& file, const QString& release, const QString& folder, QString* made) {
  *made = QDir(folder).filePath(QStringLiteral("KV-STRUTTURA") + DatabaseFileExt());
  const QString unknown = QStringLiteral("versione archivi \"%1\" non aggiornabile da questo programma").arg(release);
  {
    TMAdoConnection shape;
    if (!shape.Open(*made, true)) return FailureWithReason(unknown, shape.LastError(), " (", ")");
    if (!shape.Execute(QStringLiteral("ATTACH DATABASE ? AS origine"), {file}))
      return FailureWithReason(unknown, shape.LastError(), " (", ")");
    QList<QVariantList> tables;
    if (!shape.Select(QStringLiteral("SELECT sql FROM origine.sqlite_master WHERE type = 'table' AND sql IS NOT NULL "
                                     "AND name NOT LIKE 'sqlite_%'"),
                      {}, &tables))
      return FailureWithReason(unknown, shape.LastError(), " (", ")");
    for (const QVariantList& t : tables)
      if (!shape.Execute(t[0].toString())) return FailureWithReason(unknown, shape.LastError(), " (", ")");
    if (!shape.Execute(QStringLiteral("INSERT INTO main.VERSIONE SELECT * FROM origine.VERSIONE")) ||
        !shape.Execute(QStringLiteral("DETACH DATABASE origine")))
      return FailureWithReason(unknown, shape.LastError(), " (", ")");
  }
  QString error;
  if (!UpdateCompanyDatabase(*made, QStringLiteral("0000"), &error)) return FailureWithReason(unknown, FailureText(FailureKind::Other, error), " (", ")");
  return Outcome::Success();
}

// Every table of an up-to-date empty company, measured in a company file
// (CheckTableAgainstCompany): present with every column of the same nature,
// at this schema release in the file itself, at an earlier one once the
// schema update has run (UpdatedStructure: a table or column the update
// does not add is missing for good); the key, no key twice, numbers and
// dates where the company keeps them. The empty company is made aside from
// the installation's template.
Outcome CheckCompanyTables(TMAdoConnection& file, const QString& path) {
  // Made once per template: the schema update takes a while.
  static std::unique_ptr<QTemporaryDir> work;
  static QString madeFrom;
  const QFileInfo source(EmptyCompanyTemplatePath());
  const QString stamp = source.absoluteFilePath() + QString::number(source.lastModified().toMSecsSinceEpoch());
  if (!work || madeFrom != stamp ||
      !QFileInfo::exists(work->filePath(QStringLiteral("KV-VUOTO") + DatabaseFileExt()))) {
    work = std::make_unique<QTemporaryDir>();
    madeFrom.clear();
    if (!work->isValid()) return Outcome::Failure(QStringLiteral("cartella di lavoro non creabile"));
    const QString made = work->filePath(QStringLiteral("KV-VUOTO") + DatabaseFileExt());
    if (!QFile::copy(source.absoluteFilePath(), made))
      return Outcome::Failure(QStringLiteral("archivio ditta vuoto mancante: ") + source.absoluteFilePath());
    QFile(made).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    if (!UpdateCompanyDatabase(made, QStringLiteral("0000"), &error)) return Outcome::Failure(error);
    madeFrom = stamp;
  }
  TMAdoConnection company;
  const QString reference = work->filePath(QStringLiteral("KV-VUOTO") + DatabaseFileExt());
  if (!company.Open(reference)) return Outcome::Failure(company.LastError());
  const QString release = QStringLiteral("SELECT REL FROM VERSIONE WHERE COD = '01'");
  const QString theirs = file.SelectValue(release).toString();
  const bool older = theirs != company.SelectValue(release).toString();
  // What the file will be once opened: itself, or its structure updated.
  QTemporaryDir aside;
  TMAdoConnection updated;
  TMAdoConnection* shape = &file;
  QString afterUpdate;
  if (older) {
    QString made;
    if (!aside.isValid()) return Outcome::Failure(QStringLiteral("cartella di lavoro non creabile"));
    if (Outcome r = UpdatedStructure(path, theirs, aside.path(), &made); !r) return r;
    if (!updated.Open(made)) return Outcome::Failure(updated.LastError());
    shape = &updated;
    afterUpdate = QStringLiteral(" (versione archivi %1, neppure dopo l'aggiornamento)").arg(theirs);
  }
  QList<QVariantList> tables;
  if (!company.Select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                     "ORDER BY name"),
                      {}, &tables))
    return Outcome::Failure(company.LastError());
  for (const QVariantList& t : tables) {
    const QString table = t[0].toString();
    if (TableColumns(*shape, table).isEmpty()) {
      // A table a later release added without a new version: the company
      // gets it when it is opened.
      if (CompanyUpkeepTable(table)) continue;
      return Outcome::Failure(QStringLiteral("tabella %1 mancante").arg(table) + afterUpdate);
    }
    if (older) {
      if (const QString v = CheckTableAgainstCompany(company, updated, table); !v.isEmpty())
        return Outcome::Failure(v + afterUpdate);
      if (TableColumns(file, table).isEmpty()) continue;  // the update creates it
    }
    if (const QString v = CheckTableAgainstCompany(company, file, table, older); !v.isEmpty())
      return Outcome::Failure(v);
  }
  return Outcome::Success();
}

}  // namespace

CompanyImport::CompanyImport(QString programKind)
    : programKind_(programKind.isEmpty() ? QString::fromLatin1(ProgramKind) : std::move(programKind)) {}

CompanyImport::~CompanyImport() { RemoveDatabaseFile(staged_); }

Outcome CompanyImport::Read(const QString& chosenFile, const ImportStepFault& fault) {
  RemoveDatabaseFile(staged_);
  staged_.clear();
  const QString name = QFileInfo(chosenFile).fileName();
  auto damaged = [&](const FailureText& what) {
    RemoveDatabaseFile(staged_);
    staged_.clear();
    return FailedStep(ReasonWith(name, what));
  };
  // Checked on a copy: opening a database may write to it (a journal left
  // beside it is rolled back), and the chosen file must stay as it is.
  if (!run_.Held()) return damaged(run_.LockFailure());
  RemoveDeadImports();
  staged_ = run_.ReserveFile(DataFolder, kStagePrefix, QStringLiteral(".part"));
  if (staged_.isEmpty()) return damaged(QStringLiteral("copia di lavoro non creabile nella cartella dati"));
  QString why;
  if (!CopyContents(chosenFile, staged_, &why, [&] { return fault && fault(ImportStep::Copy); }))
    return damaged(QStringLiteral("file non leggibile (") + why + ')');
  TMAdoConnection db;
  if (!db.Open(staged_))
    return damaged(ReasonWith(QStringLiteral("il file non è un archivio leggibile"), db.LastError(), " (", ")"));
  if (Outcome r = ReadCompanyExportInfo(db, &info_); !r) return damaged(r.Message());
  if (Outcome r = CheckCompanyTables(db, staged_); !r) return damaged(r.Message());
  return Outcome::Success();
}

Outcome CompanyImport::Check() const {
  if (info_.OKFISC == -1 && programKind_ != QLatin1String("FISCALI"))
    return Outcome::Failure(QStringLiteral("Formato dati non compatibile"));
  if (info_.OKSULVARO == -1 && programKind_ != QLatin1String("VIVURA"))
    return Outcome::Failure(QStringLiteral("Formato dati origine Sulvaro"));
  if (info_.OKCORVELA == -1 && programKind_ != QLatin1String("CRVWIN"))
    return Outcome::Failure(QStringLiteral("Formato dati origine CorvelaQv"));
  if (PathExistsNoCase(GetCompanyDatabasePath(info_.COD)))
    return Outcome::Failure(QStringLiteral("La ditta [") + info_.COD + QStringLiteral("] esiste già"));
  return Outcome::Success();
}

Outcome CompanyImport::Install(TMAdoConnection& global, const ImportStepFault& fault) {
  auto failing = [&](ImportStep step) { return fault && fault(step); };
  if (staged_.isEmpty() || !IsValidCompanyCode(info_.COD)) return FailedStep(QStringLiteral("nessun file letto"));

  // One installation of a company at a time, over every workstation: the
  // journals a deleted database of that code left are removed under it,
  // before a new database takes the name they would be played back into.
  const QString installing = QStringLiteral("IMPORTA") + info_.COD;
  HeldFile lock;
  if (!WaitForNamedLock(installing, lock, true, 100, 50))
    return FailedStep(QStringLiteral("importazione della ditta ") + info_.COD +
                      QStringLiteral(" in corso su un'altra postazione"));
  struct Unlock {
    QString name;
    HeldFile& lock;
    ~Unlock() { ReleaseNamedLock(name, lock, true); }
  } unlock{installing, lock};
  if (Outcome r = Check(); !r) return r;

  // What this run wrote, removed again unless the run ends well.
  const QString folder = ResolvePath(GetCompanyFolder(info_.COD));
  const QString target = QDir(folder).filePath(GetCompanyDatabaseName(info_.COD));
  struct Written {
    QString folder, temporary, target;
    std::pair<TMAdoConnection*, QString> registered{nullptr, QString()};  // the DITTE row appended
    bool done = false;
    ~Written() {
      if (done) return;
      RemoveDatabaseFile(temporary);
      if (!folder.isEmpty()) QDir().rmdir(folder);  // only when empty
      // The row stays when another workstation installed the company
      // meanwhile: it names that workstation's database now.
      if (registered.first && !PathExistsNoCase(target))
        registered.first->Execute(QStringLiteral("DELETE FROM DITTE WHERE COD = ?"), {registered.second});
    }
  } written;
  written.target = target;

  if (!QFileInfo(folder).isDir()) {
    if (!EnsureFolder(folder)) return FailedStep(QStringLiteral("cartella ditta non creabile: ") + folder);
    written.folder = folder;
  }
  RemoveDeadRunLeftovers(folder, InstallPrefix(info_.COD));
  if (!PathExistsNoCase(target)) {
    QFile::remove(target + QStringLiteral("-journal"));
    RemoveOrphanSuperJournals(target);
  }
  // 1. Into the company folder under a temporary name.
  written.temporary = run_.ReserveFile(folder, InstallPrefix(info_.COD), QStringLiteral(".part"));
  if (written.temporary.isEmpty() || failing(ImportStep::Stage) || !QFile::remove(written.temporary) ||
      !QFile::rename(staged_, written.temporary))
    return FailedStep(QStringLiteral("copia nella cartella ditta non riuscita"));
  staged_.clear();
  // 2. A company database in use never holds INFODITTA.
  {
    TMAdoConnection db;
    if (failing(ImportStep::DropInfo) || !db.Open(written.temporary) ||
        !db.Execute(QStringLiteral("DROP TABLE INFODITTA")))
      return FailedStep(ReasonWith(QStringLiteral("tabella INFODITTA non eliminata"), db.LastError()));
  }
  // 3. The company in DITTE before its database takes its name: a run
  // stopped between the two (a killed program) leaves a registered company
  // without a database, which the same import completes, never a database
  // no company names, which every later import refuses as existing.
  try {
    NestedTransaction tx(global);
    if (!tx.Began()) return FailedStep(tx.BeginFailure().Message());
    bool ok = false;
    const bool registered =
        global.SelectValue(QStringLiteral("SELECT count(*) FROM DITTE WHERE COD = ?"), {info_.COD}, &ok).toInt() > 0;
    if (!ok) return FailedStep(ReasonWith(QStringLiteral("archivio ditte non leggibile"), global.LastError()));
    if (!registered) {
      TMAdoTable ditte(&global);
      ditte.SetTableName(QStringLiteral("DITTE"));
      ditte.SetIndexName(QStringLiteral("PrimaryKey"));
      ditte.Open();
      ditte.Append();
      if (!StampChangedRecord(ditte)) return FailedStep(QStringLiteral("archivio ditte: colonne di controllo"));
      ditte.FieldByName(QStringLiteral("COD"))->SetAsString(info_.COD);
      ditte.FieldByName(QStringLiteral("DES"))->SetAsString(info_.DES);
      ditte.FieldByName(QStringLiteral("TIPOCONT"))->SetAsInteger(info_.TIPOCONT);
      ditte.FieldByName(QStringLiteral("OKARCSTD"))->SetAsInteger(info_.OKARCSTD);
      ditte.FieldByName(QStringLiteral("GRUPPO"))->SetAsString(info_.GRUPPO);
      ditte.Post();
      ditte.Close();
    }
    if (failing(ImportStep::Register)) return FailedStep(QStringLiteral("archivio ditte non aggiornato"));
    if (Outcome r = tx.Commit(); !r) return FailedStep(r.Message());
    if (!registered) written.registered = {&global, info_.COD};
  } catch (const std::exception& e) {
    return FailedStep(QStringLiteral("archivio ditte non aggiornato: ") + QString::fromUtf8(e.what()));
  }
  // 4. Under its own name; a database that appeared meanwhile is kept.
  if (failing(ImportStep::Rename) || PathExistsNoCase(target) || !QFile::rename(written.temporary, target))
    return FailedStep(QStringLiteral("file ditta non installato: ") + target);
  written.temporary.clear();
  written.done = true;
  return Outcome::Success();
}

}  // namespace crv
