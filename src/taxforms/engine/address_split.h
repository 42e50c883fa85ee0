#pragma once
#include <QString>

namespace crv {

// A street address split into toponym ("VIA"), street and house number.
// The number begins at the first marker found, in this order: ",", then at
// the start of a word "N.", "N ", "NR.", "NUM.", "NUMERO". No part is
// trimmed: "VIA ROMA, 12" gives "VIA", "ROMA" and " 12".
QString AddressToponym(const QString& address);
QString AddressStreet(const QString& address);
QString AddressNumber(const QString& address);

}  // namespace crv
