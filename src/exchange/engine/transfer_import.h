#pragma once
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "data/ado_connection.h"
#include "exchange/engine/import_report.h"
#include "exchange/engine/transfer_check.h"
#include "exchange/engine/transfer_row.h"
#include "ledger/engine/period_marks.h"

namespace crv {

class CompanyContext;
struct ImportRun;

// The import of a received transfer database into the open company.
//
//   TransferImport import(company, database, "T-...-00003.mdb", "00");
//   Open()     checks the database (never trusted: any failure is
//              "File specificato non valido !" and what failed);
//   Resolve()  decides what every master row stands for, asking the
//              resolver where nothing matches (no transaction open);
//   Write()    writes the maps, the masters to add, the removals of the
//              documents the sender deleted (transfer_deletions.h), the
//              documents and their rows, the record of the package (received_packages.h), all in one
//              transaction:
//              any failure rolls the whole import back, naming table, key
//              and reason. A second run of the same package writes only
//              the NOTIMPORT marks and the stamp's date.
class TransferImport {
 public:
  // receiverSite: this installation's site code; the documents the
  // package says came from it are its own (transfer_origins.h).
  TransferImport(CompanyContext& company, QString database, QString discName, QString receiverSite = {});
  ~TransferImport();
  TransferImport(const TransferImport&) = delete;
  TransferImport& operator=(const TransferImport&) = delete;

  Outcome Open();
  TMAdoConnection& Transfer() { return transfer_; }
  QString SenderSite() const { return sender_; }

  Outcome Resolve(TransferResolver& resolver);
  Outcome Write(TransferImportReport* report, const RunProgress& progress = {});

  // The MASTRI and CONTI rows a sub-account of the transfer needs and the
  // company lacks, written from the transfer (the register window cannot
  // save a sub-account without them).
  Outcome AddAccountParents(const QString& subAccount);

  // A transfer row staged for a register window: the row of table with
  // primary code, with the remap list applied from the decisions so far.
  bool StageRow(const QString& table, const QString& code, const QString& list, TransferRow* row);

 private:
  std::unique_ptr<ImportRun> d;
  CompanyContext& company_;
  TMAdoConnection transfer_;
  QString database_, discName_, sender_, receiverSite_;
};

// The import writes a whole package in one transaction, so it runs with the
// company taken for exclusive work (the company lock): this is the answer
// when another operator holds the company or has it open.
inline const QString kImportNeedsTheCompanyAlone =
    QStringLiteral("Tutti i terminali devono essere chiusi per eseguire l'importazione.");

// A received package imported in one go (tools, tests, benchmark), with the
// company taken for exclusive work: opened, checked against the receiver,
// resolved and written; the unpacked copy is removed afterwards. messages
// gets the check's texts when it refuses. What the company lock released of
// stations that are gone ends the report's notes.
Outcome ImportTransferPackage(CompanyContext& company, const QString& archive, const QString& operatorFolder,
                              const ReceiverState& receiver, TransferResolver& resolver,
                              TransferImportReport* report = nullptr, const RunProgress& progress = {});

}  // namespace crv
