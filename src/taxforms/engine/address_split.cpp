#include "taxforms/engine/address_split.h"

#include <array>

namespace crv {
namespace {

struct Marker {
  int position = 0;  // 1-based; 0 when none
  int length = 0;
};

// The first marker found, in the markers' order. The markers other than
// "," count only at the start of a word: a plain search finds "N " inside
// "SAN" or "DON" and splits "VIA SAN MARCO 3" in the middle of a name.
Marker NumberMarker(const QString& address) {
  if (const qsizetype comma = address.indexOf(QLatin1Char(',')); comma >= 0) return {int(comma) + 1, 1};
  const QString upper = address.toUpper();
  static const std::array<QString, 5> words = {QStringLiteral("N."), QStringLiteral("N "), QStringLiteral("NR."),
                                               QStringLiteral("NUM."), QStringLiteral("NUMERO")};
  for (const QString& word : words) {
    for (qsizetype at = upper.indexOf(word); at >= 0; at = upper.indexOf(word, at + 1)) {
      if (at == 0 || !upper.at(at - 1).isLetterOrNumber()) return {int(at) + 1, int(word.size())};
    }
  }
  return {};
}

int FirstBlank(const QString& address) { return int(address.indexOf(QLatin1Char(' '))) + 1; }

}  // namespace

QString AddressToponym(const QString& address) {
  const int a = FirstBlank(address);
  return a >= 2 ? address.left(a - 1) : QString();
}

QString AddressStreet(const QString& address) {
  const int a = FirstBlank(address);
  const int b = NumberMarker(address).position;
  if (a >= 2 && a < b) {
    const int count = b - a - 1;
    return count == 0 ? address.mid(a) : address.mid(a, count);
  }
  if (a >= 2) return address.mid(a);
  if (b >= 2) return address.left(b - 1);
  return address;
}

QString AddressNumber(const QString& address) {
  const Marker m = NumberMarker(address);
  return m.position >= 2 ? address.mid(m.position - 1 + m.length) : QString();
}

}  // namespace crv
