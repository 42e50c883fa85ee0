#pragma once
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <vector>

namespace crv {

// The kinds of a typed key value, in the order of their tags 0 to 16.
enum class KeyKind {
  Integer, Boolean, Char, Extended, ShortString, Pointer, PChar, Object, Class, WideChar,
  PWideChar, AnsiString, Currency, Variant, Interface, WideString, Int64
};

// One element of the list of typed values that seeks and lookups take.
struct TKeyValue {
  KeyKind kind = KeyKind::Variant;
  QVariant value;  // for the pointer kinds: invalid means a null pointer

  TKeyValue() = default;
  TKeyValue(KeyKind k, QVariant v) : kind(k), value(std::move(v)) {}
  TKeyValue(int v) : kind(KeyKind::Integer), value(v) {}
  TKeyValue(bool v) : kind(KeyKind::Boolean), value(v) {}
  TKeyValue(double v) : kind(KeyKind::Extended), value(v) {}
  TKeyValue(const QString& v) : kind(KeyKind::AnsiString), value(v) {}
  TKeyValue(const char* v) : kind(KeyKind::AnsiString), value(QString::fromUtf8(v)) {}
  TKeyValue(qint64 v) : kind(KeyKind::Int64), value(qlonglong(v)) {}
};

using TKeyValues = std::vector<TKeyValue>;

// The value a key compares with. Kinds that name objects, wide characters,
// interfaces and 64-bit integers (and a non-null pointer) are refused with
// EDatabaseError "Valore chiave non ammesso".
void KeyValueToVariant(const TKeyValue& key, QVariant& out);

}  // namespace crv
