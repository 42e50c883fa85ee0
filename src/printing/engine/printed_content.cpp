#include "printing/engine/printed_content.h"

#include <utility>

namespace crv {

const char* const kPrintChangedMeanwhile =
    "Alcuni movimenti sono stati modificati da un altro posto di lavoro durante la stampa\r"
    "ripetere la stampa";

PrintedContent& PrintedContent::operator<<(const QString& field) {
  text_ += field.toUtf8() + '\x1f';
  return *this;
}

PrintedContent& PrintedContent::operator<<(double number) { return *this << QString::number(number, 'g', 17); }

QByteArray PrintedContent::Take() { return std::exchange(text_, {}); }

Outcome SameAsPrinted(const QByteArray& printed, const QByteArray& now) {
  return printed == now ? Outcome::Success()
                        : Outcome::Failure(FailureKind::Changed, QString::fromUtf8(kPrintChangedMeanwhile));
}

}  // namespace crv
