#include "printing/engine/printed_content.h"

#include <utility>

#include "data/prepared_statements.h"
#include "data/row_as_seen.h"

namespace crv {

namespace {

const char kRepeatThePrint[] = "ripetere la stampa";

}  // namespace

Outcome PrintChangedMeanwhile() {
  return ChangedSinceSeen(QStringLiteral("alcuni movimenti durante la stampa"), DoneElsewhere::Changed,
                          QString::fromUtf8(kRepeatThePrint));
}
Outcome RegisterMarkedMeanwhile() {
  return ChangedSinceSeen(QStringLiteral("alcuni movimenti"), DoneElsewhere::PrintedOnTheBook,
                          QString::fromUtf8(kRepeatThePrint));
}
Outcome BookPrintedMeanwhile() {
  return ChangedSinceSeen(QStringLiteral("il registro durante la stampa"), DoneElsewhere::PrintedOnTheBook,
                          QString::fromUtf8(kRepeatThePrint));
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
