#pragma once
// One run of the transfer import (transfer_import.h): what it decided and
// what it wrote so far, and the routines every part of it writes rows
// through. Known only to the import's own files: the masters' decisions
// (import_masters.cpp), the documents (import_documents.cpp), the rows
// (import_rows.cpp), the maps (import_maps.cpp), the books moved
// (import_books.cpp) and the versions held (import_held.cpp).
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "entry/engine/document_agreement.h"
#include "exchange/engine/document_map.h"
#include "exchange/engine/received_open_items.h"
#include "exchange/engine/import_report.h"
#include "exchange/engine/transfer_import_versions.h"
#include "exchange/engine/transfer_plan.h"
#include "exchange/engine/transfer_row.h"
#include "ledger/engine/journal_line_ticks.h"
#include "ledger/engine/ledger_balances.h"
#include "ledger/engine/period_marks.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// A stored or received value as text, without the blanks that pad it.
inline QString TrimmedText(const QVariant& v) { return v.toString().trimmed(); }

// What the import decided for one master row of the transfer.
struct CodeDecision {
  QString dest;
  bool insert = false;  // written from the transfer (plain registers)
};

struct ImportRun {
  CompanyContext& company;
  TMAdoConnection& transfer;
  QString sender;
  QString discName;
  QHash<QString, QHash<QString, CodeDecision>> codes;  // by register, then the sender's code
  QSet<qint64> leftOut;                                // documents left out whole
  QSet<QString> clearedOperations;                     // TIPOOPE codes a GIOCON row loses
  // The receiver's own reconciliation ticks of a document the sender's
  // version replaces, by its id here: given back to the same lines once
  // the new ones are written.
  QHash<qint64, TickedJournalLines> receiverTicks;
  QHash<QString, QStringList> companyColumns;
  TransferImportReport* report = nullptr;
  qint64 lastVatId = 0;
  QString lastVatYear;
  // The earliest period the written rows touch, as a posting remembers it:
  // by register and registration year, by VAT year, by journal year. The
  // prints and calculations from there on are lowered once at the end.
  PeriodMarks written;
  qint64 headerRead = 0;
  QString headerRegister, headerYear;
  int headerMonth = 0;
  // Built once per run, not once per row: the parsed remap lists and the
  // INSERT of each table (with the columns it was built for).
  QHash<QString, QList<QPair<QString, QString>>> remapLists;
  QHash<QString, std::pair<QStringList, QString>> inserts;
  // The document id map read last: the rows of a document come together
  // and each asks for it more than once. A store forgets it.
  std::optional<std::pair<qint64, StoredMapping>> lastDocumentMap;
  // What the written journal lines move in the balances, added up per
  // account, centre, month and kind of amount, and applied at the end of
  // the rows as one line each: the same relative updates, once per
  // account instead of once per line (what it holds is bounded by the
  // chart of accounts, not by the documents).
  QHash<QString, TMovconRow> balanceMoves;
  // The time the run stamps on what it writes, taken once: the clock reads
  // the time zone's file on every call.
  QDateTime stamp;
  // Which versions this package brings are older than the company's.
  SenderVersions versions;
  // The open items and payment lines written, settled at the end.
  ReceivedOpenItems openItems;
  // When the sender's export made the package (transfer_numbers.h).
  QString exported;
  // The documents the rule refuses (the sender's ids, with the fault):
  // left out alone, named.
  QMap<qint64, QString> refused;
  // What the package does, document by document (transfer_plan.h): built
  // with the package's check, built again when the company changed since.
  TransferPlan plan;
  bool planFresh = false;
  // The documents whose version here stays while the package's is held
  // beside it (a change at both ends) or waits for the other side of its
  // pair: their rows are kept as they would be written, not written.
  struct Held {
    PlannedDocument plan;
    QString what;
    QList<TransferRow> rows;
  };
  QHash<qint64, Held> held;
  QList<qint64> heldOrder;
  // Whether any version is held or deletion kept as the documents are
  // written (most imports find none).
  bool anythingWaits = true;
  // The sender's documents a link written in this run kept an id for.
  QSet<qint64> awaitedThisRun;
  // The receiver's year: a document's dated columns are written as its
  // own writers give them (transfer_documents_check.h).
  PostingYear year;
  // The flags each header table loses in a receiver without open items,
  // by table (asked once a table).
  QHash<QString, QStringList> openItemFlags;
  // The sender's ids of this company's own documents (transfer_origins.h).
  QHash<qint64, qint64> ownDocuments;

  TMAdoConnection& Db();

  // import_held.cpp: documents left out, held, settled.
  bool Refused(qint64 id, const QString& what);
  Outcome LeaveOutOlder(qint64 id, const RowVersion& stored, qint64 dest, bool here, const QString& what);
  void Hold(const PlannedDocument& p, const QString& what);
  Outcome Settled(qint64 id);
  Outcome SettleHeld();

  // import_books.cpp: what the written rows move in the books.
  Outcome AddToBalances(const TMovconRow& line);
  Outcome ApplyBalanceMoves();
  void NoteWrittenPeriod(const TransferRow& row);
  Outcome InvalidateWrittenPeriods();
  Outcome TellRepeatedSalesNumber(qint64 dest);

  // import_maps.cpp: the maps of codes and ids.
  StoredMapping LookupCodeMap(const QString& map, const QString& code);
  StoredMapping LookupIdMap(const QString& map, qint64 id);
  RowVersion CodeVersion(const QString& map, const QString& code, const TransferRow& row, const QString& dest);
  Outcome StoreCodeMap(const QString& map, const QString& code, const RowVersion& version, const QString& dest);
  Outcome StoreIdMap(const QString& map, qint64 id, bool notImport, const RowVersion& version, qint64 dest);
  Outcome AwaitDocument(qint64 id, qint64* dest);
  QString MappedCode(const QString& map, const QString& code);

  // import_rows.cpp: the rows, renumbered and written.
  QStringList CompanyColumns(const QString& table);
  bool CompanyHas(const QString& table, const QString& column, const QVariant& value);
  void PrefillRemap(TransferRow& row, const QString& list);
  Outcome ApplyRemapList(TransferRow& row, const QString& list, bool strict);
  Outcome CopyImportedRow(TransferRow row, const QString& list);
  Outcome ForEachRow(const QString& table, const QString& order, const std::function<Outcome(TransferRow&)>& fn,
                     const QString& where = {}, const QVariantList& params = {});

 private:
  Outcome StoreMap(const QString& map, const QVariant& orig, bool notImport, const RowVersion& version,
                   const QVariant& dest, bool awaited = false);
  void MarkImported(TransferRow& row);
  Outcome InsertRow(const TransferRow& row);
};

// The parts of a run, in the import's order (transfer_import.cpp).
// import_masters.cpp: the masters' decisions (no transaction open), then
// the masters written.
Outcome ResolveMasters(ImportRun& run, TransferResolver& resolver);
Outcome WriteMasters(ImportRun& run, const RunProgress& progress);
// import_documents.cpp: the documents as the plan says, then their rows.
Outcome WriteDocuments(ImportRun& run, const RunProgress& progress);

}  // namespace crv
