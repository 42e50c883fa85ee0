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

// The content is only compared with the one the same print makes again at
// its marking, twice for every row a book marks: the fields go in as they
// are in memory, no text made of them. A text by its length and units, a
// number by its bits (every digit: a cent changed is a change).
PrintedContent& PrintedContent::operator<<(const QString& field) {
  const qsizetype units = field.size();
  text_.append(reinterpret_cast<const char*>(&units), sizeof units);
  text_.append(reinterpret_cast<const char*>(field.constData()), units * qsizetype(sizeof(QChar)));
  return *this;
}

PrintedContent& PrintedContent::operator<<(double number) {
  text_.append(reinterpret_cast<const char*>(&number), sizeof number);
  return *this;
}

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
