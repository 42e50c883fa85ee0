#pragma once
#include <QString>

#include "common/outcome.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// A transfer is named by its sender's installation serial and its number
// (T-<serial>-<number>.mdb), which the sender's exports draw in turn: the
// receiver orders the versions a package brings by that number
// (transfer_import_versions.h), so a number is never drawn twice nor
// below one already sent, and a received name that carries none is not
// read as one.

// FLAGVALUE row (year "*") naming the last transfer whose marks committed.
inline constexpr char kLastSentTransferFlag[] = "TRASF.ULTIMO.INVIO";

// The highest number the parameters window lets an operator type (its
// field holds five digits).
inline constexpr int kLargestTransferNumber = 99999;

// The serial and number of "T-<serial>-<number>.mdb" (letters and digits
// for the serial, 1 to 5 digits of a number from 1 for the number, either
// case); false for any other name.
bool ParseTransferName(const QString& name, QString* serial, int* number);
// The number of such a name; 0 for any other name.
int TransferNumberOf(const QString& name);

// Why a received package's name cannot order what it brings (empty when
// it can): it must read "T-<serial>-<number>.mdb".
QString TransferNameFault(const QString& name);

// The number of the last transfer this company sent (the one recorded as
// last sent by the export's marks), and the serial it went under; 0 and
// empty when none is recorded. A read that fails (a busy company among
// them) is a failure, never "none sent".
Outcome ReadLastSentTransferNumber(TMAdoConnection& company, int* last, QString* serial = nullptr);

// Why prog cannot be the next transfer's number (empty when it can): it
// must be 1 to kLargestTransferNumber, digits only, and above the last
// one sent. When the last one sent cannot be read it says why (busy when
// the company is), of that kind: the number is never accepted unread.
FailureText TransferProgRefusal(TMAdoConnection& company, const QString& prog);

// The moment the sender's export made the transfer (its INFO row's
// DATAORA as stored): what tells a package imported again (the same
// export) from another that reuses its number. Empty when it has none.
QString TransferExportedAt(TMAdoConnection& transfer);

// The package's INFO.DATAORA read as a moment: a fault as the package
// checks answer them ("tabella INFO, colonna DATAORA, riga COD=01: ...")
// when it is missing or not a date and time; empty when it is one.
FailureText CheckTransferMoment(TMAdoConnection& transfer);

// The package discName, exported at exported, is not another export under
// a number of the same sender already imported into company: a package
// imported again comes from the same export (a copy damaged on the way
// and then whole is still the same): the moments are compared as moments,
// whatever text they were stored in. Refused naming both, with the highest
// number of that sender imported here, above which the sender sends its
// documents again.
Outcome CheckTransferNumberNotReused(TMAdoConnection& company, const QString& discName, const QString& exported);

// Every package names the packages its sender imported
// (received_packages.h): a sender restored from a backup no longer knows the numbers it
// sent since, and learns from its receiver's next package which of them
// the receiver holds, so that its next export takes the first number the
// receiver can take. A receiver of an earlier release ignores the table.
// FLAGVALUE rows (year "*"), one per installation serial: the highest
// number of its transfers a receiver said it imported.
inline constexpr char kHeldTransferFlag[] = "TRASF.PRESSO.";

// The receiver's side. A number is believed only where it follows this
// company's own record of its transfers (the last one it sent, or a number
// a receiver said before): the package's numbers of this company's serial
// above it must follow one another. The check's fault names the first that
// does not (empty when none); inside the import's transaction the highest
// that follows is kept, never lowered.
FailureText CheckNumbersReceiverHolds(TMAdoConnection& company, TMAdoConnection& transfer);
Outcome KeepNumbersReceiverHolds(CompanyContext& company, TMAdoConnection& transfer);
// The highest number of serial's transfers a receiver said it holds (0
// when none said it).
Outcome ReadNumberReceiversHold(TMAdoConnection& company, const QString& serial, int* held);

}  // namespace crv
