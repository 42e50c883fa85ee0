/*
 * Builds external entry files in memory, so that a test states only the fields it cares about and
 * takes the defaults for the rest. Each record lays its fields over a blank text at fixed places,
 * then encodes it and adds the end byte; ExternalFile joins the records in order, with nothing
 * before or between them.
 */
#pragma once
#include <QByteArray>
#include <QString>

#include <vector>

#include "platform/codepage.h"

namespace crv::test {

// Records of the external entry file as the other package writes them:
// 7,000 characters of fields at fixed places and an end byte,
// Windows-1252. Only the fields the import reads are filled; amounts are
// in cents.
struct ExternalVatLine {
  qint64 taxable = 0;
  // The pointer is not owned, so give it a string literal or text that outlives the record.
  const char* code = "";
  qint64 vat = 0;
};

struct ExternalRecord {
  QString company = QStringLiteral("00001");
  QString name = QStringLiteral("FORNITORE UNO SRL");
  QString address = QStringLiteral("VIA ROMA 1");
  QString postcode = QStringLiteral("20100");
  QString town = QStringLiteral("MILANO");
  QString province = QStringLiteral("MI");
  QString taxCode;
  QString vatNumber = QStringLiteral("01234567890");
  QString natural = QStringLiteral(" ");
  QString country;
  QString causal = QStringLiteral("001");
  QString causalText = QStringLiteral("FATTURA ACQ.");
  QString date = QStringLiteral("15032026");   // positions 380-387
  QString date2;                               // positions 372-379
  QString number = QStringLiteral("00015");
  QString series;
  std::vector<ExternalVatLine> lines = {{100000, "020", 22000}};
  // Zero is written as it stands; giving a total makes a record whose total differs from its
  // lines.
  qint64 total = -1;  // the lines' sum when negative
  QString payment;

  QByteArray Bytes() const {
    QString text(7000, QLatin1Char(' '));
    // Places count from 1, hence at - 1. Cutting and padding to exactly length keeps the text at
    // 7,000 characters, so no later field shifts.
    auto put = [&text](int at, int length, const QString& value) {
      text.replace(at - 1, length, value.left(length).leftJustified(length, QLatin1Char(' ')));
    };
    // 100000 cents in 12 places become 000000100000. Amounts must be non-negative and fit, as put
    // would cut the last digits of a longer one.
    auto amount = [&put](int at, int length, qint64 cents) {
      put(at, length, QString::number(cents).rightJustified(length, QLatin1Char('0')));
    };
    put(1, 5, company);
    put(13, 32, name);
    put(45, 30, address);
    put(75, 5, postcode);
    put(80, 25, town);
    put(105, 2, province);
    put(107, 16, taxCode);
    put(123, 11, vatNumber);
    put(134, 1, natural);
    put(137, 4, country);
    put(268, 3, causal);
    put(271, 15, causalText);
    put(372, 8, date2);
    put(380, 8, date);
    put(396, 5, number);
    put(401, 2, series);
    qint64 sum = 0;
    // Each line takes 31 places: the first starts at 475 and its VAT ends at 505, the eighth
    // starts at 692 and ends at 722, right before the total at 723. Lines past the eighth are
    // neither written nor summed.
    for (size_t k = 0; k < lines.size() && k < 8; ++k) {
      const int at = 475 + 31 * int(k);
      amount(at, 12, lines[k].taxable);
      put(at + 12, 3, QString::fromLatin1(lines[k].code));
      amount(at + 20, 11, lines[k].vat);
      sum += lines[k].taxable + lines[k].vat;
    }
    // With the default line the sum is 100000 + 22000, written as 000000122000.
    amount(723, 12, total < 0 ? sum : total);
    put(887, 3, payment);
    return EncodeText(text) + QByteArray("\n");
  }
};

inline QByteArray ExternalFile(const std::vector<ExternalRecord>& records) {
  QByteArray bytes;
  for (const ExternalRecord& r : records) bytes += r.Bytes();
  return bytes;
}

}  // namespace crv::test
