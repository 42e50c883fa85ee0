#pragma once
#include <QString>

namespace crv {

// A street address written on one line ("VIA ROMA, 10") split into street
// type, street name and house number, and joined back. Markers are looked
// for in the upper-case text; the parts are taken from the text as written.

// The text before the first blank, when that blank is not the first
// character; else empty.
QString ExtractStreetType(const QString& address);
QString ExtractStreetName(const QString& address);
// The text after the house-number marker ("," "N." "N " "N°" "NR." "NUM."
// "NUMERO", else a last blank followed by a digit 1-9); else empty.
QString ExtractHouseNumber(const QString& address);
// Type (unchanged), name after a blank, number after ", ", extra after a
// blank; empty parts and their separators left out.
QString BuildStreetAddress(const QString& streetType, const QString& streetName, const QString& houseNumber,
                           const QString& extra);

}  // namespace crv
