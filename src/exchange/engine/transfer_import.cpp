#include "exchange/engine/transfer_import.h"

#include <QFileInfo>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/folders.h"
#include "data/company_lock.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_parts.h"
#include "exchange/engine/awaited_documents.h"
#include "exchange/engine/import_run.h"
#include "exchange/engine/listed_document.h"
#include "exchange/engine/received_deletions.h"
#include "exchange/engine/received_packages.h"
#include "exchange/engine/transfer_conflicts.h"
#include "exchange/engine/transfer_documents_check.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_payments_check.h"
#include "exchange/engine/transfer_validation.h"
#include "exchange/engine/working_files.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/document_version.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

TransferImport::TransferImport(CompanyContext& company, QString database, QString discName, QString receiverSite)
    : company_(company),
      database_(std::move(database)),
      discName_(std::move(discName)),
      receiverSite_(std::move(receiverSite)) {
  d = std::make_unique<ImportRun>(ImportRun{company, transfer_});
}

TransferImport::~TransferImport() = default;

Outcome TransferImport::Open() {
  // What a package brings is ordered by the number its name carries: a
  // name without one, or a number the sender used before for another
  // content, could only lose changes.
  if (const QString fault = TransferNameFault(discName_); !fault.isEmpty())
    return Outcome::Failure(FailureKind::Refused, QStringLiteral("File specificato non valido !\n") + fault);
  if (Outcome r = ValidateTransferDatabase(company_.Connection(), database_, transfer_, &d->refused, receiverSite_,
                                           &d->plan);
      !r)
    return r;
  d->planFresh = true;
  d->ownDocuments = d->plan.OwnDocuments();
  d->discName = discName_;
  d->exported = TransferExportedAt(transfer_);
  if (Outcome r = CheckTransferNumberNotReused(company_.Connection(), discName_, d->exported); !r) return r;
  sender_ = TrimmedText(transfer_.SelectValue(QStringLiteral("SELECT SEDE FROM INFO WHERE COD = '01'")));
  d->sender = sender_;
  // The operation types whose payments, open items or F24 a receiver
  // does not take over.
  TMAdoConnection tables;
  if (!TablesDatabasePath.isEmpty() && tables.Open(TablesDatabasePath)) {
    const QStringList columns = TableColumns(tables, QStringLiteral("TIPOOPE"));
    QStringList marks;
    for (const QString& c : SideRecordOperationColumns())
      if (columns.contains(c)) marks << QStringLiteral("%1 = -1").arg(c);
    QList<QVariantList> rows;
    if (!marks.isEmpty() &&
        tables.Select(QStringLiteral("SELECT COD FROM TIPOOPE WHERE ") + marks.join(QStringLiteral(" OR ")), {}, &rows))
      for (const QVariantList& r : rows) d->clearedOperations.insert(TrimmedText(r[0]));
  }
  return Outcome::Success();
}

bool TransferImport::StageRow(const QString& table, const QString& code, const QString& list, TransferRow* out) {
  bool found = false;
  TransferImportReport scratch;
  TransferImportReport* kept = d->report;
  d->report = &scratch;
  const bool read = d->ForEachRow(
                        table, QStringLiteral("COD"),
                        [&](TransferRow& row) {
                          found = true;
                          d->PrefillRemap(row, list);
                          *out = row;
                          return Outcome::Success();
                        },
                        QStringLiteral("COD = ?"), {code})
                        .Ok();
  d->report = kept;
  // A row the package cannot give whole is not staged.
  return read && found;
}

Outcome TransferImport::AddAccountParents(const QString& subAccount) {
  const QString group = subAccount.left(2), account = subAccount.left(5);
  NestedTransaction tx(company_.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  TransferImportReport scratch;
  TransferImportReport* kept = d->report;
  d->report = &scratch;
  Outcome r = Outcome::Success();
  for (const auto& [table, code] : {std::pair{QStringLiteral("MASTRI"), group}, {QStringLiteral("CONTI"), account}}) {
    if (!r || d->CompanyHas(table, QStringLiteral("COD"), code)) continue;
    r = d->ForEachRow(
        table, QStringLiteral("COD"), [&](TransferRow& row) { return d->CopyImportedRow(row, QString()); },
        QStringLiteral("COD = ?"), {code});
  }
  d->report = kept;
  return r ? tx.Commit() : r;
}


// The decisions for the master rows, before anything is written
// (import_masters.cpp).
Outcome TransferImport::Resolve(TransferResolver& resolver) {
  TransferImportReport scratch;
  d->report = &scratch;
  if (Outcome r = d->versions.Read(d->Db(), discName_); !r) return r;
  return ResolveMasters(*d, resolver);
}

namespace {

Outcome Failed(const Outcome& r) {
  return FailureWithReason(QStringLiteral("Importazione non eseguita, nessun dato modificato."), r, QStringLiteral("\n"));
}

// What a run keeps of the last is forgotten; it stamps what it writes with
// one moment.
void BeginRun(ImportRun& run, TransferImportReport* report) {
  run.report = report;
  *run.report = TransferImportReport{};
  run.lastVatId = 0;
  run.lastVatYear.clear();
  run.written = PeriodMarks();
  run.headerRead = 0;
  run.lastDocumentMap.reset();
  run.balanceMoves.clear();
  run.openItems.Clear();
  run.stamp = run.company.Now();
  run.year = PostingYearOf(run.company);
  run.held.clear();
  run.heldOrder.clear();
  run.awaitedThisRun.clear();
}

// The plan the package was checked on, unless the company changed since
// (another station wrote, or this import already ran): then built again
// and the payments judged on it again.
Outcome RefreshPlan(ImportRun& run, const QString& receiverSite) {
  const bool fresh = run.planFresh && !run.plan.Stale(run.Db());
  run.planFresh = false;
  if (fresh) return Outcome::Success();
  if (Outcome r = run.plan.Build(run.Db(), run.transfer, run.discName, receiverSite); !r) return Failed(r);
  run.plan.Refuse(run.refused);
  if (const FailureText fault =
          CheckTransferPayments(run.Db(), run.transfer, ReceiverPostingYear(run.Db()).amountDecimals, run.plan);
      !fault.isEmpty())
    return Failed(FailureWithReason(QStringLiteral("File specificato non valido !"), fault, QStringLiteral("\n")));
  run.ownDocuments = run.plan.OwnDocuments();
  return Outcome::Success();
}

// What the sender deleted goes first: a document it posted again under
// the same id then arrives as new.
Outcome ApplyDeletions(ImportRun& run, const RunProgress& progress) {
  if (Outcome r = ApplyReceivedDeletions(run.company, run.transfer, run.sender, run.versions.Order(), run.discName,
                                         &run.report->notes, &run.report->removed, progress, run.ownDocuments,
                                         run.plan.Bases());
      !r)
    return r;
  run.lastDocumentMap.reset();
  QList<KeptDeletion> kept;
  if (Outcome r = ReadKeptDeletions(run.Db(), &kept); !r) return r;
  run.anythingWaits = !kept.isEmpty() || HeldVersionsCount(run.Db()) > 0;
  return Outcome::Success();
}

// The run's end: what it tells, the periods lowered, the numbers of this
// site the sender holds (its next export goes above them), the last VAT
// document and the package recorded as imported.
Outcome FinishRun(ImportRun& run) {
  run.report->notes << run.versions.Notes(run.discName);
  if (const int waiting = HeldVersionsCount(run.Db()); waiting > 0) run.report->notes << HeldVersionsNote(waiting);
  if (const QString awaited = AwaitedDocumentsNote(run.Db()); !awaited.isEmpty()) run.report->notes << awaited;
  if (Outcome r = run.InvalidateWrittenPeriods(); !r) return r;
  if (Outcome r = KeepNumbersReceiverHolds(run.company, run.transfer); !r) return r;
  run.report->marks = run.written;
  if (run.lastVatId > 0)
    if (Outcome r = SetCompanyFlagValue(run.company, run.lastVatYear,
                                        QStringLiteral("LAST.IDDOC.IVA.") + run.company.OperatorCode(), QString(),
                                        double(run.lastVatId));
        !r)
      return r;
  return RecordReceivedPackage(run.Db(), run.discName, run.company.Now(), run.exported);
}

}  // namespace

Outcome TransferImport::Write(TransferImportReport* report, const RunProgress& progress) {
  TransferImportReport local;
  BeginRun(*d, report ? report : &local);
  struct StampReset {
    QDateTime& stamp;
    ~StampReset() { stamp = QDateTime(); }
  } stampReset{d->stamp};
  // What it writes is the sender's: change stamps and transfer marks stay
  // as received.
  WritingReceived received(company_);
  NestedTransaction tx(d->Db());
  if (!tx.Began()) return Failed(tx.BeginFailure());
  // Another station may have imported a package of the same number since
  // this one was opened.
  if (Outcome r = CheckTransferNumberNotReused(d->Db(), discName_, d->exported); !r) return r;
  if (Outcome r = d->versions.Read(d->Db(), discName_); !r) return Failed(r);
  if (Outcome r = d->versions.OrderEarlierMappings(d->Db(), sender_); !r) return Failed(r);
  if (Outcome r = RefreshPlan(*d, receiverSite_); !r) return r;
  // With the company's write lock held no commit of it is under way: what
  // a killed commit of two databases left is recognised now.
  RemoveOrphanSuperJournals(d->Db().FileName());
  if (Outcome r = WriteMasters(*d, progress); !r) return Failed(r);
  if (Outcome r = ApplyDeletions(*d, progress); !r) return Failed(r);
  if (Outcome r = WriteDocuments(*d, progress); !r) return Failed(r);
  if (Outcome r = FinishRun(*d); !r) return Failed(r);
  if (Outcome r = tx.Commit(); !r) return Failed(r);
  return Outcome::Success();
}

Outcome ImportTransferPackage(CompanyContext& company, const QString& archive, const QString& operatorFolder,
                              const ReceiverState& receiver, TransferResolver& resolver, TransferImportReport* report,
                              const RunProgress& progress) {
  ExchangeRun run;
  QString database;
  if (Outcome r = OpenTrasfFile(archive, operatorFolder, run, &database); !r) return r;
  Outcome result = Outcome::Success();
  Notices released;
  if (!LockCompany(company.OperatorCode(), company.CompanyCode(), &released)) {
    RemoveReceivedTransfer(database);
    return Outcome::Failure(kImportNeedsTheCompanyAlone);
  }
  {
    CompanyLockHold hold(company.OperatorCode(), company.CompanyCode());
    TransferImport import(company, database, QFileInfo(database).fileName(), receiver.site);
    result = import.Open();
    if (result) result = CheckTransfer(company.Connection(), import.Transfer(), receiver, nullptr);
    if (result) result = import.Resolve(resolver);
    if (result) result = import.Write(report, progress);
    if (result && report) report->notes << NoticeTexts(released);
    import.Transfer().Close();
  }
  RemoveReceivedTransfer(database);
  return result;
}

}  // namespace crv
