/*
 * Turns transfer names into a serial and a number, and checks those numbers at both ends of an
 * exchange. The sending company's memory is in FLAGVALUE rows of year "*": one names the last
 * transfer sent, others hold, per serial, the highest number a receiver has declared.
 * TransferProgRefusal tests a typed number against the first only, while ReadHeldClaim weighs a
 * package's declarations against both. CheckNumbersReceiverHolds and KeepNumbersReceiverHolds both
 * work from that claim; the second writes nothing and still succeeds when the claim has a fault,
 * so the check has to run first for the fault to be reported.
 */
#include "exchange/engine/transfer_numbers.h"

#include <QRegularExpression>

#include <QMap>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/transfer_table_check.h"
#include "exchange/engine/transfer_tables.h"
#include "exchange/engine/received_packages.h"
#include "ledger/engine/company_flags.h"

namespace crv {

namespace {

// Both stored and received moments pass through here before they reach a message, so the operator
// sees one format whatever text each was stored in.
QString Moment(const QVariant& stored) {
  return DateTimeFromSql(stored).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

}  // namespace

// The outputs are written only on success: callers set their defaults beforehand and keep them for
// a name that does not match. " t-ab12-00042.MDB " gives serial "ab12" and number 42. The serial
// keeps the case it was written in, so callers compare it without regard to case.
bool ParseTransferName(const QString& name, QString* serial, int* number) {
  static const QRegularExpression pattern(QStringLiteral("^T-([A-Za-z0-9]+)-(\\d{1,5})\\.mdb$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(name.trimmed());
  if (!match.hasMatch()) return false;
  const int value = match.captured(2).toInt();
  // Five digits cannot go above 99999, so what this turns away today is zero, as in
  // T-AB12-00000.mdb. Zero must stay out because TransferNumberOf and the last sent number use it
  // for "none".
  if (value < 1 || value > kLargestTransferNumber) return false;
  *serial = match.captured(1);
  *number = value;
  return true;
}

int TransferNumberOf(const QString& name) {
  QString serial;
  int number = 0;
  return ParseTransferName(name, &serial, &number) ? number : 0;
}

QString TransferNameFault(const QString& name) {
  if (TransferNumberOf(name) > 0) return {};
  return QStringLiteral("il nome %1 non porta il numero del trasferimento del trasmittente (T-<matricola>-<numero da "
                        "1 a %2>.mdb): ciò che porta non può essere ordinato rispetto agli altri trasferimenti")
      .arg(name.trimmed())
      .arg(kLargestTransferNumber);
}

// An absent flag, or one whose text is not a transfer name, leaves 0 and an empty serial and is a
// success; only a failed read is a failure.
Outcome ReadLastSentTransferNumber(TMAdoConnection& company, int* last, QString* serial) {
  *last = 0;
  if (serial) serial->clear();
  bool read = false;
  const QString sent = company
                           .SelectValue(QStringLiteral("SELECT VALSTR FROM FLAGVALUE WHERE ANNO = '*' AND FLAGNAME = ?"),
                                        {QString::fromLatin1(kLastSentTransferFlag)}, &read)
                           .toString();
  if (!read)
    return FailureWithReason(QStringLiteral("Numero dell'ultimo trasferimento inviato non leggibile"),
                             company.LastError());
  QString named;
  // The serial goes through a local because the caller may pass none, while the parser writes to
  // both of its outputs.
  if (ParseTransferName(sent, &named, last) && serial) *serial = named;
  return Outcome::Success();
}

FailureText TransferProgRefusal(TMAdoConnection& company, const QString& prog) {
  const QString typed = prog.trimmed();
  // The limit of five characters is checked before the conversion, so toInt below cannot overflow.
  // The loop compares with '0' and '9' rather than asking QChar for a digit, which would also
  // accept the digits of other scripts.
  bool digits = !typed.isEmpty() && typed.size() <= 5;
  for (const QChar c : typed) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!digits) return QStringLiteral("Il progressivo deve essere formato da cifre");
  const int value = typed.toInt();
  if (value < 1) return QStringLiteral("Il progressivo deve essere maggiore di zero");
  int last = 0;
  if (const Outcome r = ReadLastSentTransferNumber(company, &last); !r) return r.Reason();
  // The last number itself is refused too: after 41, typing 41 or 00041 is turned down and 42 is
  // accepted. With nothing sent, last is 0 and any number from 1 passes.
  if (value <= last)
    return QStringLiteral("Il progressivo deve essere maggiore di %1, numero dell'ultimo trasferimento inviato: il "
                          "ricevente ordina i movimenti per numero di trasferimento")
        .arg(last, 5, 10, QLatin1Char('0'));
  return {};
}

QString TransferExportedAt(TMAdoConnection& transfer) {
  return transfer.SelectValue(QStringLiteral("SELECT DATAORA FROM INFO WHERE COD = '01'")).toString().trimmed();
}

// A failed read, a missing value and a text that is no moment each get their own answer, so the
// message says which of them it was. Years from 1900 to 2999 are accepted, both ends included.
FailureText CheckTransferMoment(TMAdoConnection& transfer) {
  bool read = false;
  const QVariant stored = transfer.SelectValue(QStringLiteral("SELECT DATAORA FROM INFO WHERE COD = '01'"), {}, &read);
  if (!read) return PackageUnreadable(QStringLiteral("INFO"), QStringLiteral("DATAORA"), transfer.LastError());
  const QString text = stored.toString().trimmed();
  if (text.isEmpty())
    return PackageFault(QStringLiteral("INFO"), QStringLiteral("DATAORA"), QStringLiteral("COD=01"),
                        QStringLiteral("data e ora del trasferimento mancanti"));
  const QDateTime moment = DateTimeFromSql(stored);
  if (!moment.isValid() || moment.date().year() < 1900 || moment.date().year() > 2999)
    return PackageFault(QStringLiteral("INFO"), QStringLiteral("DATAORA"), QStringLiteral("COD=01"),
                        QStringLiteral("data e ora non valide \"") + text + QLatin1Char('"'));
  return {};
}

// Same sender, same number and a different export moment together make a reuse. If number 7 was
// imported from an export of 10:00, a package 7 exported at 11:00 is refused, while the 10:00 one
// may come in again.
Outcome CheckTransferNumberNotReused(TMAdoConnection& company, const QString& discName, const QString& exported) {
  QString serial;
  int number = 0;
  const QDateTime made = DateTimeFromSql(exported);
  // A bad moment or name passes here because it cannot be compared; CheckTransferMoment and
  // TransferNameFault are what report those.
  if (!made.isValid() || !ParseTransferName(discName, &serial, &number)) return Outcome::Success();
  QList<ReceivedPackage> received;
  if (Outcome r = ReadReceivedPackages(company, &received); !r) return r;
  int highest = 0;
  const ReceivedPackage* reused = nullptr;
  for (const ReceivedPackage& row : received) {
    QString theirs;
    int taken = 0;
    if (!ParseTransferName(row.name, &theirs, &taken) || theirs.compare(serial, Qt::CaseInsensitive) != 0) continue;
    // Taken before the moments are compared, over all of this sender's numbers, since the message
    // asks for a number above the highest one and not merely above the reused one.
    highest = qMax(highest, taken);
    // A package an earlier release imported kept no export moment: it
    // cannot be told.
    const QDateTime stored = DateTimeFromSql(row.exported);
    // The pointer refers into received, which must stay unchanged until the message has been
    // built.
    if (taken == number && stored.isValid() && stored != made) reused = &row;
  }
  if (!reused) return Outcome::Success();
  return Outcome::Failure(FailureKind::Refused,
                          QStringLiteral("File specificato non valido !\n%1: il numero %2 del trasmittente %3 è già "
                                         "stato importato il %4 (%5, esportato il %6; questo il %7): il trasmittente "
                                         "ha riutilizzato il numero di un trasferimento, importazione non eseguita. "
                                         "Il trasmittente rimetta da trasferire i movimenti di questo trasferimento "
                                         "(Consultazione movimenti contabili, \"Ritrasferisci\") e li esporti con un "
                                         "numero superiore a %8, il più alto già importato")
                              .arg(discName.trimmed())
                              .arg(number)
                              .arg(serial, Moment(reused->imported), reused->name, Moment(reused->exported),
                                   Moment(exported))
                              .arg(highest, 5, 10, QLatin1Char('0')));
}

namespace {

// The highest number of this company's own transfers its sender says it
// holds that follows this company's own record: the last number it sent
// (the only serial it knows for its own, a company that never sent
// knowing none), or one a receiver said before and this company took.
// The package's numbers above the record are taken one after another; one
// that skips a number is refused, named. *serial empty: nothing to take.
struct HeldClaim {
  QString serial;
  // When fault is set, this is the number reached before the gap and is not to be stored.
  int number = 0;
  FailureText fault;
};

Outcome ReadHeldClaim(TMAdoConnection& company, TMAdoConnection& transfer, HeldClaim* out) {
  *out = HeldClaim{};
  // A package without the table declares nothing: the claim stays empty, which is no fault.
  if (TableColumns(transfer, QString::fromLatin1(kReceivedPackagesTable)).isEmpty()) return Outcome::Success();
  QString serial;
  int last = 0;
  if (Outcome r = ReadLastSentTransferNumber(company, &last, &serial); !r) return r;
  if (serial.isEmpty()) return Outcome::Success();
  int held = 0;
  if (Outcome r = ReadNumberReceiversHold(company, serial, &held); !r) return r;
  QList<ReceivedPackage> carried;
  if (Outcome r = ReadReceivedPackages(transfer, &carried); !r) return r;
  // The map sorts the numbers and folds repeated ones together; the walk below needs ascending
  // order to recognise a gap.
  QMap<int, QString> named;
  for (const ReceivedPackage& row : carried) {
    QString theirs;
    int number = 0;
    if (ParseTransferName(row.name, &theirs, &number) && theirs.compare(serial, Qt::CaseInsensitive) == 0)
      named.insert(number, row.name);
  }
  out->serial = serial.toUpper();
  out->number = qMax(last, held);
  // Kept apart because out->number moves on during the walk, while the message has to name the
  // starting point.
  const int record = out->number;
  // With 12 as the record and 11, 13, 14 and 16 declared, 11 is passed over, 13 and 14 raise the
  // number to 14, and 16 is the fault because 15 is missing.
  for (auto it = named.cbegin(); it != named.cend(); ++it) {
    if (it.key() <= out->number) continue;
    if (it.key() == out->number + 1) {
      out->number = it.key();
      continue;
    }
    out->fault = PackageFault(QString::fromLatin1(kReceivedPackagesTable), QStringLiteral("DISCNAME"),
                              QStringLiteral("DISCNAME=") + it.value(),
                              QStringLiteral("il trasmittente dichiara di aver importato il trasferimento %1 di questa "
                                             "sede, che non segue i suoi: l'ultimo inviato da questa sede è il %2 e il "
                                             "trasmittente non dichiara i numeri fra i due. Se questa sede li ha "
                                             "inviati, ne esporti uno con un progressivo superiore a %1 e importi di "
                                             "nuovo questo trasferimento; altrimenti il trasferimento è danneggiato")
                                  .arg(it.key())
                                  .arg(record, 5, 10, QLatin1Char('0')));
    // A gap is a fault of the package and not a failed read, so the outcome is a success and the
    // caller has to look at fault.
    return Outcome::Success();
  }
  return Outcome::Success();
}

}  // namespace

// Failed reads and gaps both come back as a reason to refuse, so an empty answer means that the
// records were read and the numbers follow.
FailureText CheckNumbersReceiverHolds(TMAdoConnection& company, TMAdoConnection& transfer) {
  HeldClaim claim;
  if (const Outcome r = ReadHeldClaim(company, transfer, &claim); !r)
    return ReasonWith(QStringLiteral("numeri dei trasferimenti di questa sede non leggibili"), r.Reason());
  return claim.fault;
}

Outcome KeepNumbersReceiverHolds(CompanyContext& company, TMAdoConnection& transfer) {
  HeldClaim claim;
  if (Outcome r = ReadHeldClaim(company.Connection(), transfer, &claim); !r) return r;
  if (claim.serial.isEmpty() || !claim.fault.isEmpty()) return Outcome::Success();
  int held = 0;
  if (Outcome r = ReadNumberReceiversHold(company.Connection(), claim.serial, &held); !r) return r;
  // Writing only above the stored number keeps the row from ever going down when an older package
  // is imported later.
  if (claim.number <= held) return Outcome::Success();
  return SetCompanyFlagValue(company, QStringLiteral("*"), QString::fromLatin1(kHeldTransferFlag) + claim.serial,
                             QString(), double(claim.number));
}

// The flag name ends with the serial trimmed and in upper case, the same form ReadHeldClaim gives
// the serial that KeepNumbersReceiverHolds writes under. Changing one side alone would make stored
// numbers impossible to find. With no row the value converts to 0.
Outcome ReadNumberReceiversHold(TMAdoConnection& company, const QString& serial, int* held) {
  *held = 0;
  bool read = false;
  const QVariant value = company.SelectValue(QStringLiteral("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '*' AND "
                                                            "FLAGNAME = ?"),
                                             {QString::fromLatin1(kHeldTransferFlag) + serial.trimmed().toUpper()},
                                             &read);
  if (!read) return FailureWithReason(QStringLiteral("FLAGVALUE"), company.LastError());
  *held = value.toInt();
  return Outcome::Success();
}

}  // namespace crv
