#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_parameters.h"

namespace crv {

class TMAdoConnection;

// What one export of movements sends: the rows the selection finds, then
// the run that writes, checks, packs and marks them.

struct TransferSelection {
  int kind = 1;
  QString site;  // kind 4: the site whose imported rows go back ("00" when empty)
  TRecTrasfPar par;
  int fiscalYear = 0;  // the year when the selection names none
  int order = 0;       // 0 by date and number, 1 by name
};

struct TransferVatLine {
  qint64 IDDOC = 0;
  QString DESIVA;
  QDate DATREG;
  QString NRDOC;
  QDate DATDOC;
  QString DES;
  double TOTFATT = 0;
};
struct TransferJournalLine {
  qint64 IDDOC = 0;
  QString DESMOV;
  QDate DATREG;
};
struct TransferExtract {
  bool extracted = false;
  QList<TransferVatLine> vat;
  QList<TransferJournalLine> journal;
  QStringList customers, suppliers;  // changed since they were sent
  QList<qint64> deletions;           // documents deleted after they were sent
  bool Empty() const { return vat.isEmpty() && journal.isEmpty() && deletions.isEmpty(); }
};

// The VAT documents (ticked registers, the period, the activity, rows at
// the kind's mark or below), the journal-only entries, the changed
// customers and suppliers, and the deletions not sent yet, whatever the
// period and registers (transfer_deletions.h). Every value is bound.
Outcome ExtractTransfer(TMAdoConnection& company, const TransferSelection& selection, TransferExtract* out);

// The period of a selection: the month or quarter of its year, narrowed by
// its own dates.
PeriodRange SelectionPeriod(const TransferSelection& selection);

// Where and by whom the transfer is made.
struct TransferRun {
  QString companyCode;
  QString companyFolder;
  QString companyDatabase;
  QString operatorCode;
  QString programKind;
  QString templatePath;  // T-vuoto.mdb
  QString serial;        // the installation serial
  QString parametersFile;
  QString note;
  int kind = 1;
  QDateTime now;
};

// <company folder>/T-<serial>-<PROG>.mdb.
QString TransferDatabasePath(const TransferRun& run, const QString& prog);

// The moments of the run, for tests that make one fail or stop the process
// there. Up to Mark (inside the first write of the marks) the answer true
// fails the run; from Marking on (between two writes of the marks: the
// first committed, the transfer is sent) it is not asked whether to fail:
// whatever stops the run then, the next export completes it. Marked: all
// its marks are written.
enum class TransferStep { Copy, Check, Pack, Mark, Marking, Marked, Named };
using TransferStepFault = std::function<bool(TransferStep)>;

// The export: with the company taken for exclusive work (the company lock
// and the named lock "INVIO<company>", which a second export of the same
// company waits a few seconds for, then refuses), the rows copied into a
// new transfer database in short read transactions (a document another
// export sent meanwhile is left out), its INFO row written, the database
// closed and checked (integrity, INFO, each table's count), packed and the
// package checked, all in a working folder of the run; then the rows the
// transfer holds marked (MarkTransferred), in short write transactions
// that write FLAGTRASF and the versions sent, the first of which records
// the transfer as the last one sent (FLAGVALUE "*" kLastSentTransferFlag):
// no other workstation's save waits long, whatever the size of the
// transfer. A document whose rows another workstation changed or deleted
// since they were read is not marked (notes says how many): the next
// export sends it as it is then. Only then the database and its package
// take their names in the company folder and PROG and DATA of the
// parameters file advance. Any failure before the marks' first commit
// removes the working folder, marks nothing and leaves the parameters file
// as it was; the message is "Errore durante il trasferimento" and the
// failed step. One after it leaves the rest of the marks to the next
// export (notes says so). package: the .zip written.
//
// Whatever it then has to send, an export first settles what a dead one
// left (SettleTransferExports).
Outcome WriteTransfer(TMAdoConnection& company, const TransferRun& run, const TransferExtract& extract,
                      QString* package, const RunProgress& progress = {}, const TransferStepFault& fault = {},
                      QStringList* notes = nullptr);

// What exports that died left in the company folder, settled under the
// export's locks: the working folder of one whose marks were committed
// gives its files their names (the transfer is then listed and complete),
// and the marks it left unwritten are written (CompleteTransferMarks);
// any other is removed. From the parameters' next number on, a number a
// whole stored transfer bears is passed over, also one never marked as
// sent (left by an earlier version of the program, or shown so by a
// company file restored from a backup): a receiver may have it already.
// A database an earlier version left half written gives its number back.
Outcome SettleTransferExports(TMAdoConnection& company, const TransferRun& run);

// A stored transfer (a T-*.mdb of the company folder) is complete when it
// opens whole with its INFO row and the marks of the export that wrote it
// were committed: it is the transfer recorded as last sent, or a document
// of it that the company still has no longer bears the FLAGTRASF it was
// copied with (marked as sent, or changed since), or the company has none
// of its documents left. The failure says what is wrong.
Outcome CheckStoredTransfer(TMAdoConnection& company, const QString& transferDatabase);

// The package of a stored transfer packed again from its database (the
// consultation's "Copia"): refused, with CheckStoredTransfer's failure,
// when the transfer is not complete; written in a working folder and put
// in place whole. package: its path beside the database.
Outcome RepackStoredTransfer(TMAdoConnection& company, const QString& database, QString* package);

}  // namespace crv
