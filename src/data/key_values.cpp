/*
 * Turns a typed key value into the plain variant a key is compared with, choosing the conversion
 * by its kind tag; each accepted kind returns from the switch, so whatever breaks out of it
 * reaches the refusal at the end.
 */
#include "data/key_values.h"

#include "data/db_errors.h"

namespace crv {

void KeyValueToVariant(const TKeyValue& key, QVariant& out) {
  switch (key.kind) {
    case KeyKind::Integer:
      out = QVariant(key.value.toInt());
      return;
    case KeyKind::Boolean:
      out = QVariant(key.value.toBool());
      return;
    case KeyKind::Char:
      // Keeps one character at most: "AB" gives "A", and an empty text stays empty.
      out = QVariant(key.value.toString().left(1));
      return;
    case KeyKind::Extended:
    case KeyKind::Currency:
      out = QVariant(key.value.toDouble());
      return;
    case KeyKind::ShortString:
    case KeyKind::AnsiString:
      out = QVariant(key.value.toString());
      return;
    case KeyKind::Variant:
      // An invalid value leaves out as the caller passed it, so out should come in empty.
      if (key.value.isValid()) out = key.value;
      return;
    case KeyKind::Pointer:
    case KeyKind::PChar:
      if (!key.value.isValid()) return;  // a null pointer: left empty
      break;
    default:
      break;
  }
  DatabaseError(QStringLiteral("Valore chiave non ammesso"));
}

}  // namespace crv
