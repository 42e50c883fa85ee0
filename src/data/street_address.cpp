/*
 * Splits and rejoins one-line addresses by 1-based positions, where 0 means not found. The
 * extractors share the first blank and the house-number marker: "VIA ROMA, 10" has them at 4 and
 * 9. The cut parts keep their outer blanks, which joining trims from all but the type.
 */
#include "data/street_address.h"

namespace crv {

namespace {

// 1-based position of the house-number marker (0 when none) and its length.
int HouseNumberMarker(const QString& address, int* length) {
  // Letter by letter, so that positions match the text as written.
  QString upper = address;
  for (QChar& c : upper) c = c.toUpper();
  // The order of this list decides, not the place in the text: a comma wins over an earlier "N.".
  static const char* const markers[] = {",", "N.", "N ", "N°", "NR.", "NUM.", "NUMERO"};
  for (const char* marker : markers) {
    const QString m = QString::fromUtf8(marker);
    const qsizetype at = upper.indexOf(m);
    if (at >= 0) {
      *length = static_cast<int>(m.size());
      return static_cast<int>(at) + 1;
    }
  }
  const qsizetype blank = upper.lastIndexOf(' ');
  if (blank >= 0 && blank + 1 < upper.size()) {
    const QChar next = upper.at(blank + 1);
    if (next >= '1' && next <= '9') {
      *length = 1;
      return static_cast<int>(blank) + 1;
    }
  }
  *length = 0;
  return 0;
}

int FirstBlank(const QString& address) { return static_cast<int>(address.indexOf(' ')) + 1; }

}  // namespace

QString ExtractStreetType(const QString& address) {
  const int b = FirstBlank(address);
  return b >= 2 ? address.left(b - 1) : QString();
}

QString ExtractStreetName(const QString& address) {
  const int b = FirstBlank(address);
  int length = 0;
  const int m = HouseNumberMarker(address, &length);
  // For "VIA ROMA, 10" this takes 9 - 4 - 1 = 4 characters from index 4, "ROMA".
  if (b > 1 && b < m) return address.mid(b, m - b - 1);
  if (b > 1) return address.mid(b);
  if (m > 1) return address.left(m - 1);
  return address;
}

QString ExtractHouseNumber(const QString& address) {
  int length = 0;
  const int m = HouseNumberMarker(address, &length);
  return m >= 2 ? address.mid(m - 1 + length) : QString();
}

QString BuildStreetAddress(const QString& streetType, const QString& streetName, const QString& houseNumber,
                           const QString& extra) {
  QString out;
  // The separator goes in only after earlier text, so without a type "ROMA" and "10" give "ROMA,
  // 10" with no leading blank.
  const auto add = [&out](const QString& part, const QString& separator) {
    if (part.isEmpty()) return;
    if (!out.isEmpty()) out += separator;
    out += part;
  };
  add(streetType.trimmed().isEmpty() ? QString() : streetType, QString());
  add(streetName.trimmed(), QStringLiteral(" "));
  add(houseNumber.trimmed(), QStringLiteral(", "));
  add(extra.trimmed(), QStringLiteral(" "));
  return out;
}

}  // namespace crv
