/*
 * Turns the operand bytes of a compiled instruction into a PCodeValue: a text, a number and a flag
 * telling which of the two counts. OperandValue branches on the kind byte and hands fields to
 * ValueAt, system values to SystemValue and expressions to ExpressionValue, which steps through
 * its items and comes back to OperandValue for the simple ones. Numbers are calculated and
 * compared in ten-thousandths, and a truth value is the number -1 for true and 0 for false.
 */
#include <QTime>

#include <cmath>
#include <cstring>

#include "common/clock.h"
#include "common/currency.h"
#include "common/rounding.h"
#include "common/text_routines.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/mbf.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_obj.h"
#include "taxforms/engine/pcode_numbers.h"
#include "taxforms/engine/pcode_quadro.h"

// Operand values of form programs: constants, fields, system values, object
// properties and the expressions, read left to right without precedence.

namespace crv {
namespace {

double Arithmetic(int op, double left, double right) {
  const long double a = TenThousandths(left), b = TenThousandths(right);
  long double r = 0;
  switch (op) {
    case 1: r = a + b; break;
    case 2: r = a - b; break;
    case 3: r = std::nearbyint(a * b / 10000.0L); break;
    // Division by zero answers 0 instead of an infinity. 1 / 3 gives 3333 ten-thousandths, that is
    // 0.3333.
    case 4: r = b == 0 ? 0 : std::nearbyint(a / b * 10000.0L); break;
    case 10: r = a > b ? -10000 : 0; break;
    case 11: r = a < b ? -10000 : 0; break;
    case 12: r = a >= b ? -10000 : 0; break;
    case 13: r = a <= b ? -10000 : 0; break;
    case 14: r = a != b ? -10000 : 0; break;
    case 15: r = a == b ? -10000 : 0; break;
    // With no operator read yet (op 0) the right side replaces the left, which is how the first
    // operand gets into the accumulator.
    default: r = b; break;
  }
  return RoundAmount(4, double(r / 10000.0L));
}

template <typename T>
bool Compares(int code, const T& l, const T& r) {
  switch (code) {
    case 10: return l > r;
    case 11: return l < r;
    case 12: return l >= r;
    case 13: return l <= r;
    case 14: return l != r;
    case 15: return l == r;
    // Any other code answers true, including the 0 that stands while no comparison has been read.
    default: return true;
  }
}

bool Comparison(int code, bool numbers, double leftNumber, double rightNumber, const QString& leftText,
                const QString& rightText) {
  if (code == 22) {
    // L alone: 0 true, -1 false; any other left side answers false.
    if (!numbers) return false;
    const long double l = TenThousandths(leftNumber);
    return l == 0;
  }
  if (numbers) return Compares(code, TenThousandths(leftNumber), TenThousandths(rightNumber));
  // Texts compare byte by byte in Latin-1: "Z" comes before "a", and "10" before "9".
  return Compares(code, leftText.toLatin1(), rightText.toLatin1());
}

// Part d of the last list description split at ";" (quotes respected).
PCodeValue ListDescriptionPart(const QString& description, int d) {
  const QString part = GetCsvField(description, QLatin1Char(';'), d);
  // Parts 0 and 1 are returned as text, later parts as numbers.
  if (d <= 1) return {part, 0, false};
  return {QString(), ItalianNumber(part), true};
}

}  // namespace

// data points at the kind byte and size covers the whole item, kind byte included. The
// fixed-length kinds read their bytes without looking at size, so the item must be complete before
// the call; ExpressionValue checks this for its own items.
PCodeValue TPCodeRun::OperandValue(int kind, const char* data, int size) {
  switch (kind) {
    case 1:
      // fromRawData wraps the program bytes without copying them, so they must stay in place while
      // the address is decoded.
      return ValueAt(TFieldAddress::Decode(QByteArray::fromRawData(data, TFieldAddress::kSize)));
    case 3:
      // Low byte first, and signed: bytes 2C 01 give 300, FF FF give -1.
      return {QString(), double(int16_t(uint16_t(uchar(data[1]) | (uchar(data[2]) << 8)))), true};
    case 4: {
      TMbfSingle mbf;
      std::memcpy(mbf.data(), data + 1, 4);
      return {QString(), double(MbfToSingle(mbf)), true};
    }
    case 5: {
      TMbfDouble mbf;
      std::memcpy(mbf.data(), data + 1, 8);
      return {QString(), MbfToDouble(mbf), true};
    }
    case 6:
      // Byte 1 holds the text length, so the characters start at byte 2.
      return {QString::fromLatin1(data + 2, size - 2), 0, false};
    case 7:
      return SystemValue(uchar(data[1]), uchar(data[2]));
    case 10: case 11: case 12:
      return ExpressionValue(data, size);
    case 15: case 16: {
      const QString spec = QString::fromLatin1(data + 2, size - 2);
      // Splits "object->property" and puts both in capitals; without an arrow the whole text is
      // the object and the property is empty.
      const qsizetype arrow = spec.indexOf(QStringLiteral("->"));
      const QString object = (arrow < 0 ? spec : spec.left(arrow)).toUpper();
      const QString property = arrow < 0 ? QString() : spec.mid(arrow + 2).toUpper();
      TPCodeObj* host = quadro.PCodeObj();
      if (kind == 15) {
        QString value;
        bool error = false;
        if (host) host->GetValStr(quadro, object, property, value, error);
        // No host, or a host that reports an error, gives an empty text here and 0 in the numeric
        // case below; the program goes on.
        return {host && !error ? value : QString(), 0, false};
      }
      Currency value;
      bool error = false;
      if (host) host->GetValNum(quadro, object, property, value, error);
      return {QString(), host && !error ? value.ToDouble() : 0, true};
    }
    default:
      return {QString(), 0, true};
  }
}

// The header takes four bytes, the last being the result type: 10 number, 11 text. Operators are
// remembered and applied when the next operand arrives, so 2 + 3 * 4 runs as 2, 5, 20. A
// comparison sets the left side aside and starts the right one; a connector closes the group.
PCodeValue TPCodeRun::ExpressionValue(const char* data, int size) {
  const int type = uchar(data[3]);
  const bool numbers = type == 10;
  const char* p = data + 4;
  const char* end = data + size;
  int op = 0, cmp = 0, connector = 0;
  bool logic = false, seenComparison = false;
  double accumulator = 0, leftNumber = 0;
  QString text, leftText;
  // Folds the finished comparison into logic through the connector that came before it: 20 is
  // "and", 21 is "or", 0 marks the first group. "Or" and "and" rank equally, so true or false and
  // false gives false.
  auto combine = [&] {
    const bool r = Comparison(cmp, numbers, leftNumber, accumulator, leftText, text);
    if (connector == 0) logic = r;
    else if (connector == 20) logic = logic && r;
    else if (connector == 21) logic = logic || r;
  };
  while (p < end) {
    const int kind = uchar(p[0]);
    int itemSize = 1;
    switch (kind) {
      case 1: itemSize = TFieldAddress::kSize; break;
      case 2: case 8: case 13: itemSize = 2; break;
      case 3: case 7: case 9: itemSize = 3; break;
      case 4: itemSize = 5; break;
      case 5: itemSize = 9; break;
      // The length byte may itself lie past the end; size 0 then leads to the refusal below.
      case 6: case 15: case 16: itemSize = p + 1 < end ? 2 + uchar(p[1]) : 0; break;
      case 10: case 11: case 12: itemSize = p + 1 < end ? 4 + uchar(p[1]) : 0; break;
      default: break;
    }
    // Checked before the item's contents are read, so a wrong length cannot carry the reading past
    // the expression.
    if (itemSize == 0 || p + itemSize > end) {
      Refuse(QStringLiteral("espressione oltre la sua area"));
      return {};
    }
    if (kind == 2) {
      op = uchar(p[1]);
    } else if (kind == 8) {
      cmp = uchar(p[1]);
      // What has accumulated becomes the left side, and the right side starts from nothing.
      leftNumber = accumulator;
      leftText = text;
      accumulator = 0;
      text.clear();
      seenComparison = true;
    } else if (kind == 13) {
      combine();
      connector = uchar(p[1]);
      cmp = 0;
      leftNumber = accumulator = 0;
      leftText.clear();
      text.clear();
    } else {
      const PCodeValue v =
          (kind == 1 || kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 15 || kind == 16)
              ? OperandValue(kind, p, itemSize)
              : PCodeValue{QString(), 0, true};
      // An operand that failed ends the whole expression, with no further items read.
      if (failed) return {};
      if (numbers) {
        accumulator = Arithmetic(op, accumulator, v.numeric ? v.number : ItalianNumber(v.text));
      } else if (type == 11) {
        const QString t = v.numeric ? GeneralNumberText(v.number) : v.text;
        // Operator 1 appends; any other replaces the text gathered so far.
        text = op == 1 ? text + t : t;
      }
    }
    p += itemSize;
  }
  if (seenComparison) {
    // No connector follows the last group, so it is folded in here. Once a comparison was seen the
    // result is a truth value, even for a text expression.
    combine();
    return {QString(), logic ? -1.0 : 0.0, true};
  }
  if (numbers) return {QString(), accumulator, true};
  if (type == 11) return {text, 0, false};
  return {QString(), 0, true};
}

// c chooses the value; d matters only to the field offsets (1, 15, 17) and the list description
// (5).
PCodeValue TPCodeRun::SystemValue(int c, int d) {
  const TaxFormEnvironment& env = quadro.Environment();
  const int current = quadro.CurrentFieldNumber();
  auto text = [](const QString& t) { return PCodeValue{t, 0, false}; };
  auto number = [](double v) { return PCodeValue{QString(), v, true}; };
  switch (c) {
    case 1: return ValueAt(FieldOfNumber(current + d));
    case 15: return ValueAt(FieldOfNumber(current - d));
    // Counts d from 1 along the current field's row, walking back to the row's first field. With
    // fields 10 to 12 on one row and 12 current, d = 2 gives field 11. It relies on the fields of
    // a row having consecutive numbers.
    case 17: {
      int first = current;
      const int row = quadro.FieldRecord(current).Row();
      while (first > 1 && quadro.FieldRecord(first - 1).Row() == row) --first;
      return ValueAt(FieldOfNumber(first + d - 1));
    }
    case 2: {
      // The storage type of the field whose event is running decides whether the saved text or the
      // saved number counts.
      const int type = quadro.FieldRecord(quadro.runningEventField_).StorageType();
      const bool numeric = type == kStorageInteger || type == kStorageSingle || type == kStorageDouble ||
                           type == kStorageRecordNo;
      return {machine.eventCurrentText, machine.eventCurrentNumber, numeric};
    }
    case 3: return number(machine.eventOldValue);
    case 4: return number(machine.resultFlag ? -1 : 0);
    case 5: return ListDescriptionPart(quadro.LastListDescription(), d);
    case 6: return text(env.accountingCompanyName);
    case 7: return text(QString());
    case 9: case 21: case 22: return number(1);
    case 10: return text(quadro.FieldRecord(current).Name().trimmed());
    case 11: return text(quadro.Header().Name().trimmed());
    case 13: return text(env.operatorCode);
    case 14: return text(env.operatorName);
    case 16: return number(machine.lastSelection);
    case 20: return number(quadro.OwnRecordNumber());
    case 25: return number(quadro.saving_ ? -1 : 0);
    case 26: return text(machine.lastKeyCode);
    case 43: {
      static constexpr const char* kinds[] = {"ANTEPRIMA", "AGHI", "LASER", "PDF"};
      const int output = quadro.Session().printOutput;
      // The range test guards the array: an output kind outside 0 to 3 gives an empty text.
      return text(output >= 0 && output <= 3 ? QString::fromLatin1(kinds[output]) : QString());
    }
    case 44: {
      static constexpr const char* modes[] = {"PROVA", "DEFINITIVA", "RISTAMPA"};
      const int mode = quadro.Session().printMode;
      return text(mode >= 0 && mode <= 2 ? QString::fromLatin1(modes[mode]) : QString());
    }
    // Eight digits without separators: 5 March 2011 is "05032011".
    case 45: return text(Today().toString(QStringLiteral("ddMMyyyy")));
    case 46: return number(quadro.Editing() && quadro.OpenMode() != 3 ? -1 : 0);
    case 47: {
      TConfPCode* conf = quadro.ConfPCode();
      return text(conf ? conf->CodDitta() : env.accountingCompanyCode);
    }
    case 48: return text(quadro.ConfPCode() ? quadro.ConfPCode()->ModName() : QString());
    case 49: return text(quadro.ConfPCode() ? quadro.ConfPCode()->GetVirtualPath(vPathModelli) : QString());
    case 50: return number(quadro.IsEuro() ? -1 : 0);
    case 51: return text(env.temporaryFolder);
    case 54: return text(Now().time().toString(QStringLiteral("HH:mm:ss")));
    default:
      // 23-42, 52 and 53 are company columns the loader keeps only in the
      // tax-return package's own build: empty texts in this program.
      if ((c >= 23 && c <= 42) || c == 52 || c == 53) return text(QString());
      return number(0);
  }
}

}  // namespace crv
