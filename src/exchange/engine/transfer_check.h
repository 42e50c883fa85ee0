#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class ExchangeRun;
class TMAdoConnection;

// The receiving side's first steps: a received package opened, and the
// transfer inside checked against this company and this direction of
// exchange before anything is written.

// Unpacks a received package ("T-*.ZIP") into a fresh folder below
// ReceivingFolder(operatorFolder), named after the run ("ricevuto-<tag>-"),
// and answers the database inside, named after the package. The run must
// live until RemoveReceivedTransfer: the folders of dead runs are removed
// first. A package named as a warehouse transfer ("MAG" in its file name)
// is refused with "File specificato non valido !"; a package that does not
// unpack, or without its database, gets that line and a second one naming
// the package and what failed (entry and offset) or "File: " + path + " non
// trovato.". Nothing is left behind on a failure.
Outcome OpenTrasfFile(const QString& archive, const QString& operatorFolder, const ExchangeRun& run,
                      QString* database);
// Where received packages are unpacked: the operator's folder when it is
// set (an absolute path), else the installation's folder, else the
// system's temporary folder; never the process's working folder.
QString ReceivingFolder(const QString& operatorFolder);
// Removes the folder OpenTrasfFile unpacked database into.
void RemoveReceivedTransfer(const QString& database);

// What the receiver compares the transfer with.
struct ReceiverState {
  int kind = 1;            // the transfer kind of the import window
  QString site;            // the receiver's own site code
  QString currency;        // the company's base currency
  QDate fiscalYearStart;   // of the company's current fiscal year
};

// The checks of a received transfer, in order: the sender's VAT number,
// its currency, its archive version (at least "12.6" as text), its site
// against the receiver's and the kind, and the period against the start of
// the fiscal year (a package reaching past its end is taken, its documents
// dated as this company's own writers date them). messages gets every
// text to show; the outcome fails with
// "Non è possibile eseguire l'importazione" when there is any.
Outcome CheckTransfer(TMAdoConnection& company, TMAdoConnection& transfer, const ReceiverState& receiver,
                      QStringList* messages);

}  // namespace crv
