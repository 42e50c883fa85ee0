#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

// Fills one transfer database: each sent document with every row it needs
// and every master row those name, each row once. The transfer database is
// the connection's main database and the company file is attached to it,
// so rows travel by INSERT ... SELECT of the mirror's columns (the mirrors
// are checked to have the company's columns in the same order first, less
// the program's own, which no package carries). The
// documents of a call are copied in chunks of kDocumentsPerRead, each chunk
// as one selection read in one short transaction of its own (the company's
// read lock is never held for the whole copy: other workstations commit
// between chunks): each table of theirs by one statement over it, in id
// order, then every code their rows name, once per code. A document sent
// by another export since the extraction (its FLAGTRASF above the kind's
// mark) is left out. A failed or abandoned writer leaves a partial file,
// which the caller deletes. A row that cannot be copied fails the run,
// naming table and key.
class TransferWriter {
 public:
  // Documents read per transaction.
  static constexpr int kDocumentsPerRead = 256;

  // The tables a sent VAT document travels with, its header first (with
  // kind 3 its open items too); a journal-only entry travels with GIOCON
  // and MOVCON (with kind 3 its open items too). The side records' tables come from their description
  // (ledger/engine/side_record_kinds.h), but for the withholding's payment
  // record and the leasing rows, which stay with the sender.
  static QStringList SentDocumentTables(int kind);
  static QStringList SentSideTables(int kind);

  // kind: the transfer kind (3 adds the open items of each document).
  TransferWriter(QString companyDatabase, int kind, RunProgress progress = {});
  ~TransferWriter();
  TransferWriter(const TransferWriter&) = delete;
  TransferWriter& operator=(const TransferWriter&) = delete;

  // Copies the template to path (an existing file is refused: a transfer
  // is never overwritten) and opens it.
  Outcome CreateTransferDatabase(const QString& templatePath, const QString& path);
  // Opens the transfer database with the company attached and checks that
  // every mirror table has the company table's columns in the same order.
  Outcome OpenTransferTables(const QString& path);

  // The VAT documents (MOVIVA ids): header, rows, journal entry, causals,
  // customer or supplier, codes and accounts. An id no longer in MOVIVA
  // is skipped.
  Outcome CopyVatDocuments(const QList<qint64>& ids);
  // Journal-only entries (GIOCON ids) with their lines and causal; with
  // kind 3 the open items they open or settle too.
  Outcome CopyJournalEntries(const QList<qint64>& ids);
  // Changed customers and suppliers (codes) with their chains.
  Outcome CopyChangedCustomersSuppliers(const QStringList& customers, const QStringList& suppliers);
  // The deletions listed (MOVCANC ids, transfer_deletions.h) not sent
  // since by another export.
  Outcome CopyDeletions(const QList<qint64>& ids);
  // The map rows of the documents and deletions copied so far that came
  // in by an import (transfer_origins.h): their receiver that sent them
  // takes them as its own.
  Outcome CopyOrigins();
  // The packages the company imported (transfer_numbers.h).
  Outcome CopyReceivedPackages();
  // The rows an account key names: a customer ("C-"), a supplier ("F-")
  // or a sub-account with its account, its group and its description.
  Outcome CopyAccountChain(const QString& key);

  // The header row "01" of the transfer.
  struct Info {
    QString MONETABASE, NOTE, NOMEPROC, VERSIONE, SEDE, SERIAL;
    QDateTime DATAORA;
    QDate MOV_DAL, MOV_AL;
  };
  Outcome WriteInfoRow(const Info& info);

  // The earliest and latest registration date (DATREG of MOVIVA, GIOCON and
  // MOVCON) among the rows copied so far; invalid when none has one.
  Outcome SentPeriod(QDate* from, QDate* to);

  // ANADITTA "01" copied, everything committed, the database closed.
  Outcome FinishTransferDatabase();

  // Rows appended per table, for the check of the closed database.
  const QMap<QString, int>& Appended() const { return appended_; }

 private:
  Outcome Fail(const FailureText& what);
  // what, with the reason and kind of the lower failure why.
  Outcome Fail(const QString& what, const Outcome& why);
  // copy run on each chunk of ids selected (SelectDocuments on table), in a
  // read transaction of its own; steps: progress steps per chunk.
  Outcome InShortReads(const QList<qint64>& ids, const QString& table, const QString& title, int steps,
                       const std::function<bool()>& copy);
  // A table the company's side writes whole in one statement (copy), in a
  // read transaction of its own, its rows counted as appended to table.
  Outcome CopyWholeTable(const char* table, Outcome (*copy)(TMAdoConnection&, int*));
  bool CopySelectedVatDocuments();
  // Widens the period sent to the registration dates of the selected
  // documents' rows (vat: their MOVIVA rows too).
  bool NoteSelectedPeriod(bool vat);
  // Fail for the routines that answer true or false: false.
  bool Refused(const FailureText& what);
  // Copies the row of table with key values unless the transfer has it;
  // copied says whether a row was appended.
  bool CopyOnce(const QString& table, const QVariantList& key, bool* copied);
  // Copies every row of table whose column equals value.
  bool CopyRowsWhere(const QString& table, const QString& column, const QVariant& value);
  // The documents of ids (MOVIVA or GIOCON) the company has and the
  // transfer lacks, each once: the selection the copies below work on, in
  // id order. count: how many.
  bool SelectDocuments(const QString& table, const QList<qint64>& ids, int* count);
  // Every row of table (keyed by IDDOC) of the selected documents, in id
  // order; a row the transfer already has is left as it is.
  bool CopySelectedRows(const QString& table);
  // copy run on each distinct non-blank value of column in the company
  // rows of the selected documents.
  bool ForEachSelectedValue(const QString& table, const QString& column,
                            const std::function<bool(const QString&)>& copy);
  // The journal lines of the selected documents with the codes they and
  // their journal heads name.
  bool CopySelectedJournalLines();
  // The side records of the selected documents that the kind's packages
  // carry (openItemsOnly: those only the head office receives), each with
  // the codes its rows name.
  bool CopySelectedSideRecords(bool openItemsOnly);
  bool CopyCustomer(const QString& code);
  bool CopySupplier(const QString& code);
  bool CopyWithholding(const QString& code);
  bool CopyCentre(const QString& code);
  bool CopyUnit(const QString& code);
  bool CopyJournalCausal(const QString& code);
  bool Chain(const QString& key);
  QVariant CompanyValue(const QString& sql, const QVariantList& params);

  QString companyDatabase_;
  int kind_;
  RunProgress progress_;
  TMAdoConnection db_;
  QMap<QString, QStringList> keys_;  // primary-key columns per table
  QMap<QString, QStringList> copied_;  // the columns a package carries, per table
  // " (columns) SELECT <alias>columns" of a table's rows copied into the package.
  QString CopiedColumns(const QString& table, const QString& alias) const;
  QMap<QString, int> appended_;
  QSet<QString> handled_;  // table and key of the rows the transfer holds
  QString firstDate_, lastDate_;  // the period sent so far, "YYYY-MM-DD"
  FailureText failure_;
};

}  // namespace crv
