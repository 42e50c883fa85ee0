/*
 * Finds quadro fields from a spec such as NAME/GG/LC1, turns their values into text and stores
 * numbers or text back into them. Names go through FindField, which remembers its last hit in
 * lastFoundField_, so what a call finds depends on the calls before it. GetTextBySpec makes the
 * field's text and passes it through up to five modifiers, left to right. The two writers choose
 * by storage type how to store the value, and leave a field that is neither numeric nor text as it
 * is.
 */
#include "common/rounding.h"
#include "common/text_layout.h"
#include "common/text_routines.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_quadro.h"

// Reading and writing quadro fields by name, for the code that fills or
// reads quadri without their programs.

namespace crv {
namespace {

bool AllDigits(const QString& text) {
  for (QChar c : text)
    if (!c.isDigit()) return false;
  return true;
}

// A missing or unreadable number counts as 0, which LC and RC turn into an empty text.
int NumberAfter(const QString& modifier, int prefix) {
  bool ok = false;
  const int n = modifier.mid(prefix).toInt(&ok);
  return ok ? n : 0;
}

QString Words(double amount) { return AmountInWords(amount); }

}  // namespace

// The search starts after the last hit and wraps round, so repeated calls step through fields of
// the same name. With the name on fields 3 and 7, calls give 3, 7, 3. Reading a repeated name and
// then setting it therefore reaches two different fields. Returns 0 when nothing matches; names
// are compared with their case.
int TPCodeQuadro::FindField(const QString& name) {
  if (name.isEmpty() || name.toUpper() == QLatin1String("@SKIP")) return 0;
  const int count = FieldCount();
  if (lastFoundField_ >= count) lastFoundField_ = 0;
  const int start = lastFoundField_;
  auto found = [&](int n) { return lastFoundField_ = n; };
  for (int n = start + 1; n <= count; ++n)
    if (fields_.at(n - 1).Name() == name) return found(n);
  lastFoundField_ = 0;
  // With start at 0 the first loop has already seen every field. Otherwise this pass goes over all
  // of them, so the last hit itself is found again when it is the sole match.
  if (start > 0)
    for (int n = 1; n <= count; ++n)
      if (fields_.at(n - 1).Name() == name) return found(n);
  return found(0);
}

double TPCodeQuadro::GetNumByName(const QString& name) {
  const int n = FindField(name);
  if (n == 0) return 0;
  const FieldValue v = GetFieldValue(n);
  if (v.storageType == kStorageText && !v.text.isEmpty()) return StrToFloatSafe(v.text);
  return v.number;
}

QString TPCodeQuadro::GetTextBySpec(const QString& spec, bool blankZero) {
  const QString whole = spec.toUpper();
  if (whole == QLatin1String("@SKIP")) return {};
  const bool euro = IsEuro();
  // These specs are answered before any field is looked up, and must be the whole spec, without
  // modifiers.
  if (whole == QLatin1String("@DESEURO.1")) return euro ? QStringLiteral("EURO") : QStringLiteral("LIRE");
  if (whole == QLatin1String("@DESEURO.2")) return euro ? QString() : QStringLiteral("Equivalente in Euro");
  if (whole == QLatin1String("@DESEURO.3")) return euro ? QString() : QStringLiteral("EURO");
  const QString name = GetCsvField(spec, QLatin1Char('/'), 0);
  if (name.isEmpty()) return {};
  // A name made of digits is taken as the field number and does not move lastFoundField_. A number
  // too large for int becomes 0 and is refused by the range check.
  const int field = AllDigits(name) ? name.toInt() : FindField(name);
  if (field < 1 || field > FieldCount()) return {};
  const FieldValue v = GetFieldValue(field);
  QString t;
  double n = v.number;
  if (v.storageType == kStorageInteger || v.storageType == kStorageSingle || v.storageType == kStorageDouble) {
    t = GeneralNumberText(n);
    // Blanked before the modifiers run, while n stays 0 for those that test the number.
    if (blankZero && t == QLatin1String("0")) t.clear();
  } else if (v.storageType != kStorageRecordNo) {
    t = v.text;
  }
  bool euroZero = false;
  for (int i = 1; i <= 5; ++i) {
    const QString m = GetCsvField(spec, QLatin1Char('/'), i).toUpper();
    if (m.isEmpty()) break;
    // Looked up again on each pass, because the modifier before may have changed t. The number n
    // is changed by EUROTOLIRE alone, so SEGNO, ABS, L and LETM ignore any earlier cutting of the
    // text.
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (m == QLatin1String("EUROTOLIRE")) {
      if (n != 0) {
        // An amount of 100 becomes 193.627 and is rounded to 194; later modifiers work on 194.
        n = RoundHalfUp(0, n * 1.93627);
        t = GeneralNumberText(n);
      }
    } else if (m == QLatin1String("GG")) {
      t = t.mid(0, 2);
    } else if (m == QLatin1String("MM")) {
      t = t.mid(2, 2);
    } else if (m == QLatin1String("AA")) {
      t = t.right(4);
    } else if (m == QLatin1String("DATA")) {
      if (t.size() == 8) t = t.mid(0, 2) + '/' + t.mid(2, 2) + '/' + t.mid(4, 4);
    } else if (m == QLatin1String("DATA8")) {
      // 31122010 becomes 311210.
      if (!t.isEmpty()) t = t.left(4) + t.right(2);
    } else if (m == QLatin1String("SEGNO")) {
      t = n > 0 ? QStringLiteral("+") : n < 0 ? QStringLiteral("-") : QString();
    } else if (m == QLatin1String("ABS")) {
      t = GeneralNumberText(qAbs(n));
    } else if (m == QLatin1String("XM") || m == QLatin1String("XF")) {
      // XM turns X into M, and MX below turns M back into X; any other text becomes empty.
      t = t == QLatin1String("X") ? m.right(1) : QString();
    } else if (m == QLatin1String("MX") || m == QLatin1String("FX")) {
      t = t == m.left(1) ? QStringLiteral("X") : QString();
    } else if (m == QLatin1String("X1")) {
      t = t == QLatin1String("X") ? QStringLiteral("1") : QStringLiteral("0");
    } else if (m == QLatin1String("NOTX1")) {
      t = t == QLatin1String("X") ? QStringLiteral("0") : QStringLiteral("1");
    } else if (m == QLatin1String("SPACE")) {
      if (t.isEmpty()) t = QStringLiteral(" ");
    } else if (m.startsWith(QLatin1String("LC"))) {
      const int k = NumberAfter(m, 2);
      t = k < 1 ? QString() : t.left(k);
    } else if (m.startsWith(QLatin1String("RC"))) {
      const int k = NumberAfter(m, 2);
      t = k < 1 ? QString() : t.right(k);
    } else if (m == QLatin1String("L")) {
      t = Words(n);
    } else if (m == QLatin1String("LETM")) {
      t = Words(n * 1000);
    } else if (m == QLatin1String("M12")) {
      if (n > 0) t = QStringLiteral("12");
    } else if (m == QLatin1String("INT")) {
      if (comma >= 0) t = t.left(comma);
    } else if (m.startsWith(QLatin1String("DEC"))) {
      if (n != 0) {
        const QString zeros(qMax(0, NumberAfter(m, 3)), QLatin1Char('0'));
        // The zeros are added without cutting the decimals: DEC2 makes 500 of 12,5, and a
        // following LC2 makes 50 of that.
        t = comma >= 0 ? t.mid(comma + 1) + zeros : zeros;
      }
    } else if (m == QLatin1String("ARE") || m == QLatin1String("CENT")) {
      if (n != 0) {
        if (comma >= 0) {
          // The padding guarantees four decimals: 1,5 gives 50 for ARE and 00 for CENT.
          const QString decimals = (t + QStringLiteral("0000")).mid(comma + 1);
          t = m == QLatin1String("ARE") ? decimals.mid(0, 2) : decimals.mid(2, 2);
        } else {
          t = QStringLiteral("00");
        }
      }
    } else if (m == QLatin1String("ZERO.ON")) {
      // Kept in the object, so it also holds for later calls until ZERO.OFF; EUROZERO lasts for
      // this call alone.
      zeroDecimals_ = true;
    } else if (m == QLatin1String("ZERO.OFF")) {
      zeroDecimals_ = false;
    } else if (m == QLatin1String("EUROZERO")) {
      euroZero = true;
    }
  }
  if (euroZero) {
    if (!t.isEmpty()) t += QStringLiteral(",00");
  } else if (zeroDecimals_ && v.storageType == kStorageDouble && !t.isEmpty()) {
    t += euro ? QStringLiteral(",00") : QStringLiteral(".000");
  }
  return t;
}

void TPCodeQuadro::SetNumByName(const QString& name, double value) {
  const int n = FindField(name);
  if (n == 0) return;
  const int type = FieldRecord(n).StorageType();
  if (type == kStorageInteger || type == kStorageSingle || type == kStorageDouble) SetFieldNumber(n, value);
  else if (type == kStorageText) SetFieldTextValue(n, GeneralNumberText(value));
}

void TPCodeQuadro::PutTextBySpec(const QString& spec, const QString& text) {
  const QString name = GetCsvField(spec, QLatin1Char('/'), 0);
  const QString modifier = GetCsvField(spec, QLatin1Char('/'), 1);
  const int n = FindField(name);
  if (n == 0) return;
  const int type = FieldRecord(n).StorageType();
  if (type == kStorageInteger || type == kStorageSingle || type == kStorageDouble) {
    const double v = StrToFloatSafe(text);
    const double present = GetFieldNumber(n);
    // INC and DEC are matched in capitals only. With 10 in the field and the text 5, INC stores
    // 15, DEC stores 5 and no modifier stores 5. A text field ignores the modifier.
    SetFieldNumber(n, modifier == QLatin1String("INC") ? present + v : modifier == QLatin1String("DEC") ? present - v : v);
  } else if (type == kStorageText) {
    SetFieldTextValue(n, text);
  }
}

}  // namespace crv
