#include "printing/engine/printed_content.h"

#include <utility>

#include "data/prepared_statements.h"

namespace crv {

const char* const kPrintChangedMeanwhile =
    "Alcuni movimenti sono stati modificati da un altro posto di lavoro durante la stampa\r"
    "ripetere la stampa";
const char* const kRegisterMarkedMeanwhile =
    "Alcuni movimenti sono stati stampati sul bollato da un altro posto di lavoro\r"
    "ripetere la stampa";
const char* const kBookPrintedMeanwhile =
    "Il registro è stato stampato sul bollato da un altro posto di lavoro durante la stampa\r"
    "ripetere la stampa";

Outcome PrintChangedMeanwhile() {
  return Outcome::Failure(FailureKind::Changed, QString::fromUtf8(kPrintChangedMeanwhile));
}
Outcome RegisterMarkedMeanwhile() {
  return Outcome::Failure(FailureKind::Changed, QString::fromUtf8(kRegisterMarkedMeanwhile));
}
Outcome BookPrintedMeanwhile() {
  return Outcome::Failure(FailureKind::Changed, QString::fromUtf8(kBookPrintedMeanwhile));
}

PrintedContent& PrintedContent::operator<<(const QString& field) {
  text_ += field.toUtf8() + '\x1f';
  return *this;
}

PrintedContent& PrintedContent::operator<<(double number) { return *this << QString::number(number, 'g', 17); }

QByteArray PrintedContent::Take() { return std::exchange(text_, {}); }

Outcome SameAsPrinted(const QByteArray& printed, const QByteArray& now) {
  return printed == now ? Outcome::Success() : PrintChangedMeanwhile();
}

Outcome NoneLeftUnprinted(TMAdoConnection& db, const QString& countSql, const QVariantList& params) {
  Prepared count(db, countSql);
  if (!count.Query(params)) return Outcome::Failure(count.Error());
  if (count.Row() && count.Int(0) > 0) return PrintChangedMeanwhile();
  return Outcome::Success();
}

}  // namespace crv
