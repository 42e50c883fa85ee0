#pragma once
#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>

#include "common/outcome.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/field_address.h"
#include "taxforms/engine/mbf.h"
#include "taxforms/engine/pcode_types.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/engine/quadro_source.h"

// Compiled form programs written as readable lines, for tests and the
// runner's proofs. A line is "[label:] MNEMONIC op, op, ..."; several
// instructions may share a line separated by " / ". Mnemonics are the
// opcode names with or without "PCode" ("CALC", "PCodeCalc"), any case, or
// "#n" for a raw opcode byte. Operands:
//   A          the field named A (kind 1)
//   12, -3.5   numbers: a 16-bit integer (kind 3) or an MBF double (kind 5)
//   "text"     a text (kind 6)
//   SYS(c,d)   a system value (kind 7); +d, REL(-d) and ROW(d) the
//              relative fields (codes 1, 15 and 17)
//   OBJ("o->p"), OBJN("o->p")  object properties (kinds 15, 16)
//   N(...), T(...)  number and text expressions, items left to right and
//              apart: operands, operators + - * / & opN, comparisons
//              = <> > < >= <= cmpN, connectors AND OR
//   RAW(hex)   an operand's bytes as written
// Labels: "L:" makes the position the change handler of field L (the target
// of Goto and Gosub); "A.ARRIVE:" and "A.DEPART:" the field's other
// handlers; "@LOAD:", "@CREATE:", "@UPDATE:", "@OK:", "@ABORT:" and
// "@DELETE:" the quadro's routines. Lines starting with "//" are comments.

namespace crv::test {

class PCodeAssembler {
 public:
  explicit PCodeAssembler(QuadroSource& source) : source_(source) {}

  // Appends the lines' instructions to the source's program.
  Outcome Assemble(const QString& text) {
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
      for (QString line : SplitTop(raw, QStringLiteral(" / "))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QStringLiteral("//"))) continue;
        static const QRegularExpression label(QStringLiteral("^([@A-Za-z0-9_.]+):\\s*"));
        for (auto m = label.match(line); m.hasMatch(); m = label.match(line)) {
          if (Outcome placed = PlaceLabel(m.captured(1)); !placed) return placed;
          line = line.mid(m.capturedLength()).trimmed();
        }
        if (line.isEmpty()) continue;
        if (Outcome added = Instruction(line); !added) return Outcome::Failure(added.Message() + ": " + line);
      }
    }
    return Outcome::Success();
  }

  // The position of the next instruction.
  int Here() const { return kProgramBannerLength + 1 + int(source_.instructions.size()); }

 private:
  Outcome PlaceLabel(const QString& name) {
    const int here = Here();
    if (name.startsWith(QLatin1Char('@'))) {
      const QString routine = name.mid(1).toUpper();
      TDefHeader& h = source_.header;
      if (routine == QLatin1String("LOAD")) h.SetLoadPc(here);
      else if (routine == QLatin1String("CREATE")) h.SetCreatePc(here);
      else if (routine == QLatin1String("UPDATE")) h.SetUpdatePc(here);
      else if (routine == QLatin1String("OK")) h.SetOkPc(here);
      else if (routine == QLatin1String("ABORT")) h.SetAbortPc(here);
      else if (routine == QLatin1String("DELETE")) h.SetDeletePc(here);
      else return Outcome::Failure("routine sconosciuta " + name);
      return Outcome::Success();
    }
    const QString field = name.section(QLatin1Char('.'), 0, -2).isEmpty() ? name : name.section(QLatin1Char('.'), 0, -2);
    const QString which = field == name ? QString() : name.section(QLatin1Char('.'), -1).toUpper();
    const int n = FieldNumber(field == name ? name : field);
    if (n == 0) return Outcome::Failure("etichetta senza campo " + name);
    TFieldRecord& f = source_.fields[n - 1];
    if (which.isEmpty()) f.SetChangePc(here);
    else if (which == QLatin1String("ARRIVE")) f.SetArrivePc(here);
    else if (which == QLatin1String("DEPART")) f.SetDepartPc(here);
    else if (which == QLatin1String("CHANGE")) f.SetChangePc(here);
    else return Outcome::Failure("etichetta sconosciuta " + name);
    return Outcome::Success();
  }

  int FieldNumber(const QString& name) const {
    for (int i = 0; i < source_.fields.size(); ++i)
      if (source_.fields.at(i).Name() == name) return i + 1;
    return 0;
  }

  static int Opcode(const QString& mnemonic) {
    if (mnemonic.startsWith(QLatin1Char('#'))) return mnemonic.mid(1).toInt();
    for (int op = 0; op < kTypePcodeCount; ++op) {
      const QString name = TypePcodeName(op);
      if (name.compare(mnemonic, Qt::CaseInsensitive) == 0 || name.mid(5).compare(mnemonic, Qt::CaseInsensitive) == 0)
        return op;
    }
    return -1;
  }

  Outcome Instruction(const QString& line) {
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString mnemonic = space < 0 ? line : line.left(space);
    const int op = Opcode(mnemonic);
    if (op < 0 || op > 255) return Outcome::Failure("istruzione sconosciuta " + mnemonic);
    const QStringList operands =
        space < 0 ? QStringList() : SplitTop(line.mid(space + 1), QStringLiteral(","));
    QByteArray bytes;
    bytes.append(char(op));
    bytes.append(char(operands.size()));
    for (const QString& o : operands) {
      QByteArray encoded;
      if (Outcome made = Operand(o.trimmed(), &encoded); !made) return made;
      bytes.append(encoded);
    }
    source_.instructions.append(bytes);
    return Outcome::Success();
  }

  static QByteArray WithLength(int kind, const QByteArray& body) {
    QByteArray b;
    b.append(char(kind));
    b.append(char(body.size()));
    b.append(body);
    return b;
  }

  static QByteArray NumberOperand(double v) {
    QByteArray b;
    if (v == std::trunc(v) && v >= -32768 && v <= 32767) {
      b.resize(3);
      b[0] = 3;
      WriteWord(b, 1, int(v));
      return b;
    }
    const TMbfDouble mbf = DoubleToMbf(v);
    b.append(char(5));
    b.append(reinterpret_cast<const char*>(mbf.data()), 8);
    return b;
  }

  static QByteArray Small(int kind, int code) {
    QByteArray b;
    b.append(char(kind));
    b.append(char(code));
    return b;
  }

  Outcome Operand(const QString& o, QByteArray* out) {
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    static const QRegularExpression relative(QStringLiteral("^([+-])(\\d+)$"));
    static const QRegularExpression call(QStringLiteral("^([A-Za-z]+)\\((.*)\\)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    if (o.startsWith(QLatin1Char('"')) && o.endsWith(QLatin1Char('"')) && o.size() >= 2) {
      *out = WithLength(6, o.mid(1, o.size() - 2).toLatin1());
      return Outcome::Success();
    }
    if (const auto r = relative.match(o); r.hasMatch() && o.startsWith(QLatin1Char('+'))) {
      *out = QByteArray("\x07\x01", 2) + char(r.captured(2).toInt());
      return Outcome::Success();
    }
    if (number.match(o).hasMatch()) {
      *out = NumberOperand(o.toDouble());
      return Outcome::Success();
    }
    if (const auto c = call.match(o); c.hasMatch()) {
      const QString what = c.captured(1).toUpper(), inside = c.captured(2).trimmed();
      if (what == QLatin1String("SYS")) {
        const QStringList cd = inside.split(QLatin1Char(','));
        *out = QByteArray(1, 7) + char(cd.value(0).trimmed().toInt()) + char(cd.value(1).trimmed().toInt());
        return Outcome::Success();
      }
      if (what == QLatin1String("REL") || what == QLatin1String("ROW")) {
        // REL(-d): the field d before the current one; ROW(d): the d-th of its row.
        const int d = inside.toInt();
        const int code = what == QLatin1String("ROW") ? 17 : d < 0 ? 15 : 1;
        *out = QByteArray(1, 7) + char(code) + char(std::abs(d));
        return Outcome::Success();
      }
      if (what == QLatin1String("OBJ") || what == QLatin1String("OBJN")) {
        *out = WithLength(what == QLatin1String("OBJ") ? 15 : 16, inside.mid(1, inside.size() - 2).toLatin1());
        return Outcome::Success();
      }
      if (what == QLatin1String("RAW")) {
        *out = QByteArray::fromHex(inside.toLatin1());
        return Outcome::Success();
      }
      if (what == QLatin1String("N") || what == QLatin1String("T")) return Expression(what == "N" ? 10 : 11, inside, out);
    }
    const int field = FieldNumber(o);
    if (field == 0) return Outcome::Failure("operando sconosciuto " + o);
    *out = TFieldAddress::Of(field, source_.fields.at(field - 1)).Encode();
    return Outcome::Success();
  }

  Outcome Expression(int type, const QString& text, QByteArray* out) {
    QByteArray items;
    int count = 0;
    static const QHash<QString, int> operators = {{"+", 1}, {"-", 2}, {"*", 3}, {"/", 4}, {"&", 1}};
    static const QHash<QString, int> comparisons = {{">", 10}, {"<", 11}, {">=", 12}, {"<=", 13}, {"<>", 14}, {"=", 15}};
    for (const QString& token : SplitTop(text, QStringLiteral(" "))) {
      const QString t = token.trimmed();
      if (t.isEmpty()) continue;
      ++count;
      if (operators.contains(t)) items.append(Small(2, operators.value(t)));
      else if (t.startsWith(QLatin1String("op"))) items.append(Small(2, t.mid(2).toInt()));
      else if (comparisons.contains(t)) items.append(Small(8, comparisons.value(t)));
      else if (t.startsWith(QLatin1String("cmp"))) items.append(Small(8, t.mid(3).toInt()));
      else if (t == QLatin1String("AND")) items.append(Small(13, 20));
      else if (t == QLatin1String("OR")) items.append(Small(13, 21));
      else if (t.startsWith(QLatin1String("con"))) items.append(Small(13, t.mid(3).toInt()));
      else {
        QByteArray operand;
        if (Outcome made = Operand(t, &operand); !made) return made;
        items.append(operand);
      }
    }
    if (items.size() > 255) return Outcome::Failure("espressione troppo lunga");
    out->clear();
    out->append(char(10));
    out->append(char(items.size()));
    out->append(char(count));
    out->append(char(type));
    out->append(items);
    return Outcome::Success();
  }

  // Splits at separator outside quotes and parentheses.
  static QStringList SplitTop(const QString& text, const QString& separator) {
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c == QLatin1Char('"')) quoted = !quoted;
      else if (!quoted && c == QLatin1Char('(')) ++depth;
      else if (!quoted && c == QLatin1Char(')')) --depth;
      else if (!quoted && depth == 0 && text.mid(i, separator.size()) == separator) {
        parts.append(text.mid(from, i - from));
        from = i + separator.size();
        i = from - 1;
      }
    }
    parts.append(text.mid(from));
    return parts;
  }

  QuadroSource& source_;
};

// The source with the program assembled from the lines (the failure names
// the line that did not assemble).
inline Outcome AssembleInto(QuadroSource& source, const QString& lines) {
  source.instructions.clear();
  return PCodeAssembler(source).Assemble(lines);
}

}  // namespace crv::test
