#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"
#include "common/run_progress.h"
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
  bool Empty() const { return vat.isEmpty() && journal.isEmpty(); }
};

// The VAT documents (ticked registers, the period, the activity, rows at
// the kind's mark or below), the journal-only entries and the changed
// customers and suppliers. Every value is bound.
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

// The steps of the run, for tests that make one fail.
enum class TransferStep { Copy, Check, Pack, Mark };
using TransferStepFault = std::function<bool(TransferStep)>;

// The export: with the company taken for exclusive work, the rows copied
// into a new transfer database, its INFO row written, the database closed
// and checked (integrity, INFO, each table's count), packed beside it and
// the package checked; only then every sent row marked, in one
// transaction that writes FLAGTRASF alone, and PROG and DATA of the
// parameters file advanced. Any failure deletes the transfer's files,
// marks nothing and leaves the parameters file as it was; the message is
// "Errore durante il trasferimento" and the failed step. package: the .zip
// written.
Outcome WriteTransfer(TMAdoConnection& company, const TransferRun& run, const TransferExtract& extract,
                      QString* package, const RunProgress& progress = {}, const TransferStepFault& fault = {});

}  // namespace crv
