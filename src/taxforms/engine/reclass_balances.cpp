/*
 * Looks up one account's opening or fiscal balance in a Cp850 text file whose lines hold a key and
 * two balances. The caller gets the separator from ReclassSeparator and passes it to
 * ReadReclassBalance, which scans from the top for each request and keeps nothing between calls.
 * The first line with the key ends the search, so damage after it goes unnoticed, while a bad line
 * before it fails the call.
 */
#include "taxforms/engine/reclass_balances.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "platform/codepage.h"

namespace crv {
namespace {

// Longer lines are no balances line; reading stops there instead of
// swallowing a damaged file whole.
constexpr qint64 kMaxLineBytes = 4096;

Outcome LineFailure(const QString& path, int line, const QString& why) {
  return Outcome::Failure(QStringLiteral("File dei saldi di riclassificazione ") + path + QStringLiteral(", riga ") +
                          QString::number(line) + QStringLiteral(": ") + why);
}

// A balance: an optional sign, up to 15 digits and up to 6 decimals after
// "." or ","; an empty field is 0.
bool ReadBalance(const QString& text, double* value) {
  static const QRegularExpression number(QStringLiteral("^[+-]?\\d{1,15}([.,]\\d{1,6})?$"));
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    *value = 0;
    return true;
  }
  if (!number.match(t).hasMatch()) return false;
  QString normal = t;
  normal.replace(QLatin1Char(','), QLatin1Char('.'));
  *value = normal.toDouble();
  return true;
}

}  // namespace

QChar ReclassSeparator(const QString& modelYear) {
  // Compares as text, which orders four-digit years correctly: "2003" gives a comma, "2004" a
  // semicolon. With the comma, a balance can have decimals only after ".", as "12,50" would be
  // split into two fields.
  return modelYear < QLatin1String("2004") ? QLatin1Char(',') : QLatin1Char(';');
}

Outcome ReadReclassBalance(const QString& path, QChar separator, const QString& key, ReclassColumn column,
                           double* balance) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return Outcome::Failure(QStringLiteral("File dei saldi di riclassificazione ") + path +
                            QStringLiteral(" non leggibile"));
  const QString wanted = key.trimmed();
  for (int line = 1; !file.atEnd(); ++line) {
    // One byte more than the limit leaves room for the newline of a line of exactly 4096 bytes.
    QByteArray bytes = file.readLine(kMaxLineBytes + 1);
    if (bytes.size() > kMaxLineBytes && !bytes.endsWith('\n'))
      return LineFailure(path, line, QStringLiteral("riga troppo lunga"));
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    const QString text = DecodeText(bytes, CodePage::Cp850);
    if (text.trimmed().isEmpty()) continue;
    const QStringList fields = text.split(separator);
    if (fields.size() < 3)
      return LineFailure(path, line, QStringLiteral("mancano i campi (separatore \"") + separator +
                                         QStringLiteral("\")"));
    double opening = 0, fiscal = 0;
    // Both balances are checked before the key is compared, whichever column was asked for.
    if (!ReadBalance(fields.at(1), &opening))
      return LineFailure(path, line, QStringLiteral("il saldo iniziale \"") + fields.at(1).trimmed() +
                                         QStringLiteral("\" non è un numero"));
    if (!ReadBalance(fields.at(2), &fiscal))
      return LineFailure(path, line, QStringLiteral("il saldo fiscale \"") + fields.at(2).trimmed() +
                                         QStringLiteral("\" non è un numero"));
    if (fields.at(0).trimmed() == wanted) {
      *balance = column == ReclassColumn::Opening ? opening : fiscal;
      return Outcome::Success();
    }
  }
  *balance = 0;
  // A key that is not found gives 0 and success, which the caller cannot tell from a stored
  // balance of 0.
  return Outcome::Success();
}

}  // namespace crv
