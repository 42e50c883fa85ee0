/*
 * Builds the empty transfer database by replaying the CREATE TABLE statements of a company
 * database into a new file, then dropping the program's own columns and adding INFO.
 * InstallTransferTemplate prepares the source, a temporary copy of the empty company that must be
 * updated before its layout is read, and hands it to WriteTransferTemplate. That one works on a
 * ".part" file and gives it the target's name only after the commit and the close, so a failure
 * while the tables are being made leaves the existing template alone.
 */
#include "exchange/engine/transfer_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/company_paths.h"
#include "common/folders.h"
#include "data/failure_reason.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "exchange/engine/company_export_file.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_origins.h"
#include "exchange/engine/transfer_tables.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"
#include "data/schema/installation.h"
#include "data/schema/upkeep_columns.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

namespace {

// Entries are parted by semicolons, each a column name, a type letter and, where one applies, a
// width: "COD,A,2" has width 2, "DATAORA,D" has none. INFO is spelled out here because it is not
// copied from the company.
constexpr const char* kInfoFields =
    "COD,A,2;MONETABASE,A,10;DATAORA,D;MOV_DAL,D;MOV_AL,D;NOTE,M;NOMEPROC,A,16;VERSIONE,A,10;SEDE,A,2;SERIAL,A,20";

Outcome Failed(const QString& why) {
  return Outcome::Failure(QStringLiteral("Creazione del database vuoto per il trasferimento non riuscita: ") + why);
}


// The package's layout: the VAT documents with the side records that
// always travel, the journal entries, the side records for the head
// office, the registers, the asset register and the side tables a package
// holds empty (ledger/engine/side_record_kinds.h says which go where).
QStringList MirrorTablesInOrder() {
  // Picks the side tables of one travel kind, in the order of kSideTables. The loop variable must
  // stay a reference: membership is tested by address, and the address of a copy would never be
  // found.
  const auto side = [](SideTableTravel travel) {
    QStringList tables;
    for (const SideTable& t : kSideTables)
      if (t.travel == travel && SideTablesOfTheKinds().contains(&t)) tables << QString::fromLatin1(t.name);
    return tables;
  };
  return QStringList{"ANADITTA", "MOVIVA", "RIGIVA"} + side(SideTableTravel::Always) +
         QStringList{"GIOCON", "MOVCON"} + side(SideTableTravel::HeadOfficeOnly) +
         QStringList{"CAUIVA", "CAUCON",  "CAUCONRIG", "CLIENTI", "FORNITO", "CODRIT",     "CODIVA",
                     "CENTRI", "UNIPRO",  "DESCONTI",  "MASTRI",  "CONTI",   "SOTTOC",     "MOVCESPNEW",
                     "CESPITINEW", "CESPITIINC"} +
         side(SideTableTravel::EmptyTable);
}

}  // namespace

const QStringList& TransferMirrorTables() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // Initialisation of a local static is thread-safe, which matters as validation also asks for the
  // list from worker threads.
  static const QStringList tables = MirrorTablesInOrder();
  return tables;
}

QString TransferTemplatePath() { return QDir(DataFolder).filePath(QStringLiteral("T-vuoto.mdb")); }

Outcome WriteTransferTemplate(const QString& upToDateCompany, const QString& target) {
  TMAdoConnection company;
  if (!company.Open(upToDateCompany)) return Failed(company.LastError());
  // The working file sits beside the target, so the final rename stays within one folder.
  const QString partial = target + QStringLiteral(".part");
  // A leftover from an interrupted run would already hold tables, and the CREATE TABLE statements
  // would fail on them.
  RemoveDatabaseFile(partial);
  {
    TMAdoConnection out;
    if (!out.Open(partial, true)) return Failed(out.LastError());
    // The statements in one transaction: the template is whole or not
    // written (the scope rolls back whatever ends it early).
    Outcome written = [&]() -> Outcome {
      NestedTransaction tx(out);
      if (!tx.Began()) return tx.BeginFailure();
      // The company's own statement keeps its columns, their order and its
      // primary key; its other indexes are not needed.
      for (const QString& table : TransferMirrorTables() + QStringList{QString::fromLatin1(kDeletionsTable),
                                                                       QString::fromLatin1(kOriginsTable)}) {
        bool ok = false;
        const QString sql = company
                                .SelectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                                            "name = ? COLLATE NOCASE"),
                                             {table}, &ok)
                                .toString();
        if (!ok || sql.isEmpty())
          return Outcome::Failure(QStringLiteral("manca la tabella ") + table + QStringLiteral(" della ditta"));
        if (!out.Execute(sql)) return FailureWithReason(table, out.LastError());
        // A package keeps the layout peers read: the program's own columns
        // stay out of it.
        for (const QString& own : CompanyUpkeepColumnsOf(table)) {
          // DROP COLUMN fails on a column that is not there, so each one is looked up first. Only
          // the table's side is upper-cased, so the listed name must already be in upper case to
          // match.
          const bool has =
              out.SelectValue(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE upper(name) = ?"),
                              {table, own})
                  .toInt() > 0;
          if (has && !out.Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, own)))
            return FailureWithReason(table, out.LastError());
        }
      }
      const std::optional<QString> info =
          BuildCreateTableSql(QStringLiteral("INFO"), ParseFieldList(QString::fromLatin1(kInfoFields)), {"COD"});
      if (!info || !out.Execute(*info)) return FailureWithReason(QStringLiteral("INFO"), out.LastError());
      return tx.Commit();
    }();
    // Closed before the file is deleted or renamed, since some systems refuse both while it is
    // open.
    out.Close();
    if (!written) {
      RemoveDatabaseFile(partial);
      return Failed(written.Message());
    }
  }
  // QFile::rename does not overwrite, so the old template has to go first; by now the new one is
  // committed and closed.
  RemoveDatabaseFile(target);
  if (!QFile::rename(partial, target)) {
    RemoveDatabaseFile(partial);
    return Failed(QStringLiteral("file ") + target + QStringLiteral(" non scrivibile"));
  }
  return Outcome::Success();
}

Outcome InstallTransferTemplate() {
  QTemporaryDir work;
  if (!work.isValid()) return Failed(QStringLiteral("cartella di lavoro non creabile"));
  const QString copy = work.filePath(QStringLiteral("KV-VUOTO") + DatabaseFileExt());
  if (!QFile::copy(EmptyCompanyTemplatePath(), copy)) return Failed(QStringLiteral("archivio ditta vuoto mancante"));
  // QFile::copy carries the source's permissions over, and a read-only source would give a copy
  // that the schema update could not write.
  QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QString error;
  if (!UpdateCompanyDatabase(copy, QStringLiteral("0000"), &error)) return Failed(error);
  return WriteTransferTemplate(copy, TransferTemplatePath());
}

}  // namespace crv
