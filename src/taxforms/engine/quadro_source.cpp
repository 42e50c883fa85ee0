/*
 * Turns a quadro into one editable text and reads such a text back into a QuadroSource.
 * QuadroSourceText walks the structure section by section and leaves out what can be derived or is
 * at its default; ParseQuadroSource goes line by line, sends each to the current section and fills
 * those gaps in at the end. HeaderKeys and FieldKeys are shared by both directions, so one entry
 * gives a key its writing and its reading. Sections may depend on earlier ones: list columns are
 * looked up by field name, so [FIELDS] has to precede [LIST n]. The result is copied to the caller
 * only after the last line was accepted.
 */
#include "taxforms/engine/quadro_source.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include "platform/codepage.h"

namespace crv {
namespace {

// ---- Screen text: OEM bytes as readable characters, "{n}" for a byte that
// would not show (controls, the soft hyphen of the sum marker) and for "{".

bool Escaped(uint8_t byte) {
  // Decodes the byte by itself and tests the resulting character, because whether it shows depends
  // on the code page and not on the byte value.
  const QChar c = DecodeText(QByteArray(1, char(byte)), CodePage::Cp850).at(0);
  // A no-break space would look like an ordinary blank, so it is escaped as well. "{" is written
  // as "{123}" because ScreenBytesOf takes any "{" as the start of an escape; a lone "}" needs no
  // escape, having a meaning only after "{".
  return !c.isPrint() || c.unicode() == 0xAD || c.unicode() == 0xA0 || byte == '{';
}

QString ScreenTextOf(const QByteArray& bytes) {
  QString out;
  for (char b : bytes) {
    const auto byte = uint8_t(b);
    if (Escaped(byte)) out += QLatin1Char('{') + QString::number(byte) + QLatin1Char('}');
    else out += DecodeText(QByteArray(1, b), CodePage::Cp850);
  }
  return out;
}

// Inverse of ScreenTextOf: "A{7}B" gives the three bytes 65, 7, 66. False when a "{" has no
// closing "}", or when what stands between them is not a number from 0 to 255; *out then holds the
// bytes read so far and is not to be used.
bool ScreenBytesOf(const QString& text, QByteArray* out) {
  out->clear();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('{')) {
      const qsizetype close = text.indexOf(QLatin1Char('}'), i);
      bool ok = false;
      const int byte = close < 0 ? -1 : text.mid(i + 1, close - i - 1).toInt(&ok);
      if (!ok || byte < 0 || byte > 255) return false;
      out->append(char(byte));
      // Leaves i on the "}", and the loop's own increment steps past it.
      i = close;
      continue;
    }
    out->append(EncodeText(QString(text.at(i)), CodePage::Cp850));
  }
  return true;
}

// Quotes only where Words would otherwise split or lose the value: when it is empty, has a blank
// or has a double quote. A value such as 5" becomes "5""", which Words reads back as 5".
QString Quoted(const QString& value) {
  if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('"'))) return value;
  QString v = value;
  v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + v + QLatin1Char('"');
}

// Splits "a b="c d" e" into words, double quotes grouping (doubled inside).
QStringList Words(const QString& line) {
  QStringList words;
  QString word;
  // The flag any records that a word has begun even if it has no characters yet, so that "" yields
  // an empty word while a run of blanks between words yields none.
  bool quoted = false, any = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (quoted) {
      // A doubled quote inside quotes stands for one quote character. It has to be tested before
      // the closing quote, or the first of the pair would end the group.
      if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
        word += c;
        ++i;
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = any = true;
    } else if (c == QLatin1Char(' ')) {
      if (any || !word.isEmpty()) words.append(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any || !word.isEmpty()) words.append(word);
  return words;
}

// Fifteen significant digits, the number a double can carry from decimal text and back without
// change.
QString Number(double v) { return QString::number(v, 'g', 15); }

// ---- Header keys

struct HeaderKey {
  const char* key;
  std::function<int(const TDefHeader&)> get;
  std::function<void(TDefHeader&, int)> set;
  bool always;
};

// One row per numeric header value, in the order written. Rows with the last flag true are written
// even when 0; the others only when not 0. A new row is enough for both the writer and the parser
// to know the key.
const QList<HeaderKey>& HeaderKeys() {
  static const QList<HeaderKey> keys = {
      {"record_size", &TDefHeader::RecordSize, &TDefHeader::SetRecordSize, true},
      {"record_mode", &TDefHeader::RecordMode, &TDefHeader::SetRecordMode, true},
      {"addressing", &TDefHeader::AddressingCode, &TDefHeader::SetAddressingCode, true},
      {"empty_length", &TDefHeader::EmptyTestLength, &TDefHeader::SetEmptyTestLength, true},
      {"work_size", &TDefHeader::WorkSize, &TDefHeader::SetWorkSize, false},
      {"load", &TDefHeader::LoadPc, &TDefHeader::SetLoadPc, false},
      {"create", &TDefHeader::CreatePc, &TDefHeader::SetCreatePc, false},
      {"update", &TDefHeader::UpdatePc, &TDefHeader::SetUpdatePc, false},
      {"ok", &TDefHeader::OkPc, &TDefHeader::SetOkPc, false},
      {"abort", &TDefHeader::AbortPc, &TDefHeader::SetAbortPc, false},
      {"delete", &TDefHeader::DeletePc, &TDefHeader::SetDeletePc, false},
      {"key", &TDefHeader::KeyPc, &TDefHeader::SetKeyPc, false},
      {"word164", &TDefHeader::Word164, &TDefHeader::SetWord164, false},
      {"word166", &TDefHeader::Word166, &TDefHeader::SetWord166, false},
      {"program_length", &TDefHeader::ProgramLength, &TDefHeader::SetProgramLength, false},
  };
  return keys;
}

// ---- Field keys, in the order they are written.

struct FieldKey {
  const char* key;
  std::function<QString(const TFieldRecord&)> get;
  std::function<bool(TFieldRecord&, const QString&)> set;
  bool always;
};

// Builds a row for a numeric field value from a getter and setter pair. The setter runs only when
// the whole text is an integer; otherwise false is returned and the parser refuses the line,
// leaving the record's value as it was.
FieldKey IntKey(const char* key, int (TFieldRecord::*get)() const, void (TFieldRecord::*set)(int), bool always) {
  return {key,
          [get](const TFieldRecord& f) { return QString::number((f.*get)()); },
          [set](TFieldRecord& f, const QString& v) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (ok) (f.*set)(n);
            return ok;
          },
          always};
}

// Text values are accepted as they come, so set cannot fail. They are not marked always, which
// leaves an empty one out of the text.
FieldKey TextKey(const char* key, QString (TFieldRecord::*get)() const, void (TFieldRecord::*set)(const QString&)) {
  return {key, [get](const TFieldRecord& f) { return (f.*get)(); },
          [set](TFieldRecord& f, const QString& v) {
            (f.*set)(v);
            return true;
          },
          false};
}

// The list is built once and handed out by reference, so the begin() and end() taken from separate
// calls in the parser belong to the same list and can be compared.
const QList<FieldKey>& FieldKeys() {
  static const QList<FieldKey> keys = {
      {"type", [](const TFieldRecord& f) { return QString(f.TypeChar()); },
       [](TFieldRecord& f, const QString& v) {
         // The type is exactly one character; an empty or longer value is refused before TypeChar
         // is touched.
         if (v.size() != 1) return false;
         f.SetTypeChar(v.at(0));
         return true;
       },
       true},
      IntKey("col", &TFieldRecord::Column, &TFieldRecord::SetColumn, true),
      IntKey("row", &TFieldRecord::Row, &TFieldRecord::SetRow, true),
      IntKey("width", &TFieldRecord::Width, &TFieldRecord::SetWidth, true),
      IntKey("dec", &TFieldRecord::Decimals, &TFieldRecord::SetDecimals, false),
      IntKey("pos", &TFieldRecord::Position, &TFieldRecord::SetPosition, true),
      IntKey("len", &TFieldRecord::Length, &TFieldRecord::SetLength, false),
      IntKey("store", &TFieldRecord::Storage, &TFieldRecord::SetStorage, true),
      IntKey("attr", &TFieldRecord::Attributes, &TFieldRecord::SetAttributes, false),
      IntKey("change", &TFieldRecord::ChangePc, &TFieldRecord::SetChangePc, false),
      IntKey("arrive", &TFieldRecord::ArrivePc, &TFieldRecord::SetArrivePc, false),
      IntKey("depart", &TFieldRecord::DepartPc, &TFieldRecord::SetDepartPc, false),
      IntKey("msg", &TFieldRecord::MessageNumber, &TFieldRecord::SetMessageNumber, false),
      IntKey("f3", &TFieldRecord::F3Pc, &TFieldRecord::SetF3Pc, false),
      IntKey("f6", &TFieldRecord::F6Pc, &TFieldRecord::SetF6Pc, false),
      IntKey("f8", &TFieldRecord::F8Pc, &TFieldRecord::SetF8Pc, false),
      IntKey("ctrld", &TFieldRecord::CtrlDPc, &TFieldRecord::SetCtrlDPc, false),
      TextKey("list", &TFieldRecord::ValueList, &TFieldRecord::SetValueList),
      TextKey("source", &TFieldRecord::LookupSource, &TFieldRecord::SetLookupSource),
      IntKey("topic", &TFieldRecord::HelpTopic, &TFieldRecord::SetHelpTopic, false),
      IntKey("link", &TFieldRecord::LinkedField, &TFieldRecord::SetLinkedField, false),
      IntKey("srcfield", &TFieldRecord::SourceField, &TFieldRecord::SetSourceField, false),
      {"max", [](const TFieldRecord& f) { return f.Maximum() == 0 ? QString::number(0) : Number(f.Maximum()); },
       [](TFieldRecord& f, const QString& v) {
         bool ok = false;
         const double d = v.toDouble(&ok);
         if (ok) f.SetMaximum(d);
         return ok;
       },
       false},
  };
  return keys;
}

// A value for which this holds is left out unless its key is marked always; on reading, the key is
// then not set and the new TFieldRecord keeps its initial value.
bool IsDefault(const QString& value) { return value.isEmpty() || value == QLatin1String("0"); }

}  // namespace

// Field numbers count from 1, while the list is indexed from 0. With field 1 at row 3 column 40,
// field 2 at row 3 column 10 and field 3 at row 5, row 3 gives 2, 1. Writer and parser both rely
// on this order: the writer omits a screen line's list when it equals this result, and the parser
// computes it again.
QList<int> FieldsOnRow(const QList<TFieldRecord>& fields, int row) {
  QList<int> numbers;
  for (int n = 1; n <= fields.size(); ++n)
    if (fields.at(n - 1).Row() == row) numbers.append(n);
  // The stable sort keeps fields that share a column in field table order, so the same table gives
  // the same list each time.
  std::stable_sort(numbers.begin(), numbers.end(),
                   [&](int a, int b) { return fields.at(a - 1).Column() < fields.at(b - 1).Column(); });
  return numbers;
}

namespace {

// A direct list column over the quadro's own file: the field at its
// position, or "@position:type:length:decimals" when no field sits there.
QString ListColumnSource(const QList<TFieldRecord>& fields, const THRecField& c) {
  // The first field that agrees in position and type gives its name, which reads better than
  // numbers and follows the field if its position is edited. Columns over another file than 1 take
  // the "@" form.
  for (const TFieldRecord& f : fields)
    if (f.Position() == c.position && f.TypeChar() == QLatin1Char(c.type) && c.file == 1) return f.Name();
  // Decimals are held as a digit character, with 0 for none. A column of type N at position 12,
  // length 8 and decimals '2' gives "@12:N:8:2"; without decimals the last part stays empty but
  // its colon remains.
  return QStringLiteral("@%1:%2:%3:%4")
      .arg(c.position)
      .arg(QChar::fromLatin1(c.type))
      .arg(c.length)
      .arg(c.decimals ? QString(QLatin1Char(c.decimals)) : QString());
}

// Fills position, type, length and decimals of *c from either form that ListColumnSource writes;
// width and alignment are left to the caller. A name is searched among the fields read so far, and
// the first match counts. False means a malformed "@" form or an unknown name, after which *c may
// be partly filled.
bool ListColumnOf(const QList<TFieldRecord>& fields, const QString& source, THRecField* c) {
  if (source.startsWith(QLatin1Char('@'))) {
    const QStringList p = source.mid(1).split(QLatin1Char(':'));
    bool ok1 = false, ok2 = false;
    // The split keeps empty parts, so an "@" source without decimals still has four of them.
    if (p.size() != 4 || p.at(1).size() != 1) return false;
    c->position = p.at(0).toInt(&ok1);
    c->type = p.at(1).at(0).toLatin1();
    c->length = p.at(2).toInt(&ok2);
    c->decimals = p.at(3).isEmpty() ? 0 : p.at(3).at(0).toLatin1();
    return ok1 && ok2;
  }
  for (const TFieldRecord& f : fields) {
    if (f.Name() != source) continue;
    c->position = f.Position();
    c->type = f.TypeChar().toLatin1();
    c->length = f.Length();
    // Turns the field's number of decimals into the digit character a list column holds: 2 gives
    // '2', 12 is capped to '9', and 0 gives a zero byte.
    c->decimals = f.Decimals() > 0 ? char('0' + qMin(9, f.Decimals())) : 0;
    return true;
  }
  return false;
}

}  // namespace

// Writes the sections in an order the parser can take, with fields ahead of the lists that name
// them. Optional parts are governed by their has flags or by being non-empty, so a section heading
// may stand with no lines under it.
QString QuadroSourceText(const QuadroSource& s) {
  QString out;
  auto line = [&](const QString& text) { out += text + QLatin1Char('\n'); };
  const TDefHeader& h = s.header;
  line(QStringLiteral("[QUADRO]"));
  // The parser starts from the marker '*', so the marker is written only for a header that does
  // not pass as valid, as the number of its first byte.
  if (!h.IsValid()) line(QStringLiteral("marker=") + QString::number(uint8_t(h.Bytes().at(0))));
  line(QStringLiteral("name=") + h.Name());
  line(QStringLiteral("title=") + h.Title());
  line(QStringLiteral("folder=") + h.FolderWord());
  line(QStringLiteral("documentation=") + h.DocumentationName());
  for (const HeaderKey& k : HeaderKeys()) {
    // With 64 instruction bytes a length of 97 is the derived one and is left out; the parser adds
    // the same 33 to the bytes it has read. Any other nonzero length is written and then overrides
    // the derivation.
    const int v = k.get(h);
    // The program length is the banner and the instructions unless told otherwise.
    if (QLatin1String(k.key) == QLatin1String("program_length") && v == 33 + s.instructions.size()) continue;
    if (k.always || v != 0) line(QLatin1String(k.key) + QLatin1Char('=') + QString::number(v));
  }
  for (int i = 1; i <= TDefHeader::kLinkedTables; ++i) {
    // The numbering starts at 1, as LinkedTable expects. Name, model and year are written
    // independently, so a table may have a ".year" line without a name line.
    const QString prefix = QStringLiteral("table") + QString::number(i);
    if (!h.LinkedTable(i).isEmpty()) line(prefix + QLatin1Char('=') + h.LinkedTable(i));
    if (!s.extension.LinkedModel(i).isEmpty()) line(prefix + QStringLiteral(".model=") + s.extension.LinkedModel(i));
    if (!s.extension.LinkedYear(i).isEmpty()) line(prefix + QStringLiteral(".year=") + s.extension.LinkedYear(i));
  }

  line(QString());
  line(QStringLiteral("[SCREEN]"));
  for (int i = 0; i < s.lines.size(); ++i) {
    const TScreenLine& l = s.lines.at(i);
    QList<int> listed;
    for (int k = 0; k < l.FieldCount(); ++k) listed.append(l.FieldNumber(k));
    QString fields;
    // The list is written only when it differs from the derived one. A line that holds no fields
    // although some have its row gets a bare "fields=", which the parser takes as an explicit
    // empty list and not as a request to derive.
    if (listed != FieldsOnRow(s.fields, i + 1)) {
      QStringList numbers;
      for (int n : listed) numbers.append(QString::number(n));
      fields = QStringLiteral("fields=") + numbers.join(QLatin1Char(','));
    }
    // The text may contain "|" unescaped: the parser cuts at the first and the last bar of the
    // line, and the part after the last one holds only the field list.
    line(QString::number(l.Section()) + QLatin1Char('|') + ScreenTextOf(l.TextBytes()) + QLatin1Char('|') + fields);
  }

  line(QString());
  line(QStringLiteral("[FIELDS]"));
  for (int n = 1; n <= s.fields.size(); ++n) {
    const TFieldRecord& f = s.fields.at(n - 1);
    QString text = QString::number(n) + QLatin1Char(' ') + Quoted(f.Name());
    for (const FieldKey& k : FieldKeys()) {
      const QString v = k.get(f);
      if (k.always || !IsDefault(v)) text += QLatin1Char(' ') + QLatin1String(k.key) + QLatin1Char('=') + Quoted(v);
    }
    line(text);
  }

  // The flag decides and not the list's size, so that comments present but empty stay distinct
  // from no comments at all. Messages and help work in the same way.
  if (s.hasComments) {
    line(QString());
    line(QStringLiteral("[COMMENTS]"));
    for (int n = 1; n <= s.comments.size(); ++n) {
      const THelpRecord& c = s.comments.at(n - 1);
      line(QString::number(n) + QLatin1Char('|') + QString::number(c.Topic()) + QLatin1Char('|') + c.HelpLine());
    }
  }
  if (s.hasMessages) {
    line(QString());
    line(QStringLiteral("[MESSAGES]"));
    for (int n = 1; n <= s.messages.size(); ++n) line(QString::number(n) + QLatin1Char('|') + s.messages.at(n - 1));
  }
  if (!s.instructions.isEmpty()) {
    line(QString());
    line(QStringLiteral("[PROGRAM]"));
    // Thirty-two bytes a line is for reading only; the parser joins lines of any length of at
    // least one byte.
    for (qsizetype at = 0; at < s.instructions.size(); at += 32)
      line(QString::fromLatin1(s.instructions.mid(at, 32).toHex(' ')));
  }
  if (s.hasHelp) {
    line(QString());
    line(QStringLiteral("[HELP]"));
    for (int n = 1; n <= s.helpLines.size(); ++n) line(QString::number(n) + QLatin1Char('|') + s.helpLines.at(n - 1));
  }
  for (int n = 1; n <= s.lists.size(); ++n) {
    const THRecList& l = s.lists.at(n - 1);
    // An unused list is skipped but still counts, so the number in the heading stays the list's
    // place. With only lists 1 and 3 valid, the headings are [LIST 1] and [LIST 3].
    if (!l.valid) continue;
    line(QString());
    line(QStringLiteral("[LIST ") + QString::number(n) + QLatin1Char(']'));
    line(QStringLiteral("title=") + l.title);
    if (!l.searchSpec.isEmpty()) line(QStringLiteral("search=") + l.searchSpec);
    for (const THRecTable& t : l.files)
      line(QStringLiteral("file=") + t.name + QLatin1Char(',') + QLatin1Char(t.folderKind) + QLatin1Char(',') +
           QString::number(t.recordSize));
    for (int c = 0; c < l.columns.size(); ++c) {
      const THRecField& f = l.columns.at(c);
      // value(c) gives an empty title when there are fewer titles than columns, where at(c) would
      // go out of range.
      line(QStringLiteral("column=") + l.columnTitles.value(c) + QLatin1Char('|') + ListColumnSource(s.fields, f) +
           QLatin1Char('|') + QString::number(f.width) + QLatin1Char('|') + QLatin1Char(f.alignment));
    }
  }
  for (const QuadroSourceRecord& r : s.records) {
    line(QString());
    line(QStringLiteral("[RECORD ") + QString::number(r.number) + QLatin1Char(']'));
    for (const auto& [name, value] : r.values) line(name + QLatin1Char('=') + value);
  }
  return out;
}

// Works on a local QuadroSource, so a refused text leaves *out as it was. The first line that does
// not read ends the parse, with its number counted from 1 over all lines, blank ones and remarks
// included.
Outcome ParseQuadroSource(const QString& text, QuadroSource* out) {
  QuadroSource s;
  s.header.SetMarker('*');
  QString section;
  // These point into s.records and s.lists. Appending to those may move their elements, so it
  // happens only at a heading, after both pointers have been reset.
  QuadroSourceRecord* record = nullptr;
  THRecList* list = nullptr;
  bool programLengthGiven = false;
  QList<bool> explicitFields;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int index = 0; index < lines.size(); ++index) {
    QString raw = lines.at(index);
    // Only a carriage return is removed here. Messages and help lines are later taken from raw,
    // and trimming it would lose blanks that belong to their text.
    if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
    auto refused = [&](const QString& reason) {
      return Outcome::Failure(QStringLiteral("Sorgente del quadro non valido, riga ") + QString::number(index + 1) +
                              QStringLiteral(": ") + reason);
    };
    const QString trimmed = raw.trimmed();
    // A line starting with ";" is a remark, except under [SCREEN], where it goes on to be read as
    // a screen line and is refused for want of a section number.
    if (section != QLatin1String("SCREEN") && (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))) continue;
    if (section == QLatin1String("SCREEN") && trimmed.isEmpty()) continue;
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
      section = trimmed.mid(1, trimmed.size() - 2);
      record = nullptr;
      list = nullptr;
      if (section.startsWith(QLatin1String("RECORD "))) {
        bool ok = false;
        const int number = section.mid(7).toInt(&ok);
        if (!ok || number < 1) return refused(QStringLiteral("numero di record errato"));
        s.records.append(QuadroSourceRecord{number, {}});
        record = &s.records.last();
        // The number is dropped from the section name so that the dispatch below can compare with
        // plain "RECORD"; LIST does the same. A repeated record heading adds another record,
        // whereas a repeated list heading reopens the same list.
        section = QStringLiteral("RECORD");
      } else if (section.startsWith(QLatin1String("LIST "))) {
        bool ok = false;
        const int number = section.mid(5).toInt(&ok);
        if (!ok || number < 1 || number > 100) return refused(QStringLiteral("numero di lista errato"));
        while (s.lists.size() < number) s.lists.append(THRecList());
        // Headings may skip numbers or come in any order: [LIST 3] first extends the list to three
        // entries, and only the third is marked valid here. The upper bound of 100 keeps a
        // mistyped number from creating a long run of empty lists.
        list = &s.lists[number - 1];
        list->valid = true;
        section = QStringLiteral("LIST");
      } else if (section == QLatin1String("HELP")) {
        s.hasHelp = true;
      } else if (section == QLatin1String("COMMENTS")) {
        s.hasComments = true;
      } else if (section == QLatin1String("MESSAGES")) {
        s.hasMessages = true;
      } else if (section != QLatin1String("QUADRO") && section != QLatin1String("SCREEN") &&
                 section != QLatin1String("FIELDS") && section != QLatin1String("PROGRAM")) {
        return refused(QStringLiteral("sezione sconosciuta ") + section);
      }
      continue;
    }
    if (section == QLatin1String("QUADRO")) {
      const qsizetype eq = raw.indexOf(QLatin1Char('='));
      if (eq < 0) return refused(QStringLiteral("manca ="));
      const QString key = raw.left(eq).trimmed(), value = raw.mid(eq + 1).trimmed();
      bool ok = true;
      // Matches "table4", "table4.model" and "table4.year". The second capture is empty for the
      // plain form, which is how name, model and year are told apart below.
      static const QRegularExpression tableKey(QStringLiteral("^table(\\d+)(\\.model|\\.year)?$"));
      const auto match = tableKey.match(key);
      if (key == QLatin1String("name")) s.header.SetName(value);
      else if (key == QLatin1String("title")) s.header.SetTitle(value);
      else if (key == QLatin1String("folder")) s.header.SetFolderWord(value);
      else if (key == QLatin1String("documentation")) s.header.SetDocumentationName(value);
      else if (key == QLatin1String("marker")) s.header.SetMarker(char(value.toInt(&ok)));
      else if (match.hasMatch()) {
        const int i = match.captured(1).toInt();
        // Also refuses a number too long for an int, since toInt then returns 0.
        if (i < 1 || i > TDefHeader::kLinkedTables) return refused(QStringLiteral("tabella collegata errata"));
        if (match.captured(2).isEmpty()) s.header.SetLinkedTable(i, value);
        else if (match.captured(2) == QLatin1String(".model")) s.extension.SetLinkedModel(i, value);
        else s.extension.SetLinkedYear(i, value);
        // Model and year live in the extension block, so either key marks the quadro as having
        // one, even with an empty value; a table name alone does not.
        if (!match.captured(2).isEmpty()) s.hasExtension = true;
      } else {
        auto k = std::find_if(HeaderKeys().begin(), HeaderKeys().end(),
                              [&](const HeaderKey& h) { return key == QLatin1String(h.key); });
        if (k == HeaderKeys().end()) return refused(QStringLiteral("chiave sconosciuta ") + key);
        k->set(s.header, value.toInt(&ok));
        if (key == QLatin1String("program_length")) programLengthGiven = true;
      }
      // The setters above may already have stored a 0 for text that is not a number. That does no
      // harm, as the refusal discards the whole local quadro.
      if (!ok) return refused(QStringLiteral("valore non numerico per ") + key);
    } else if (section == QLatin1String("SCREEN")) {
      // For "2|A|B|fields=3,1" the first bar ends section 2, the last one begins the field list,
      // and the text between is "A|B". A line with a single bar has both positions equal and is
      // refused.
      const qsizetype bar = raw.indexOf(QLatin1Char('|'));
      const qsizetype last = raw.lastIndexOf(QLatin1Char('|'));
      bool ok = false;
      const int sectionNumber = bar < 0 ? 0 : raw.left(bar).toInt(&ok);
      if (!ok || last <= bar) return refused(QStringLiteral("riga di schermo errata"));
      QByteArray bytes;
      // The width limit applies to the decoded bytes, not to the characters typed: "{7}" takes
      // three characters but one column.
      if (!ScreenBytesOf(raw.mid(bar + 1, last - bar - 1), &bytes) || bytes.size() > TScreenLine::kTextWidth)
        return refused(QStringLiteral("testo di schermo errato"));
      TScreenLine l;
      l.SetTextBytes(bytes);
      l.SetSection(sectionNumber);
      const QString tail = raw.mid(last + 1).trimmed();
      QList<int> listed;
      if (!tail.isEmpty()) {
        if (!tail.startsWith(QLatin1String("fields="))) return refused(QStringLiteral("elenco campi errato"));
        for (const QString& n : tail.mid(7).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
          listed.append(n.toInt(&ok));
          if (!ok) return refused(QStringLiteral("elenco campi errato"));
        }
        if (listed.size() > TScreenLine::kMaxFields) return refused(QStringLiteral("troppi campi sulla riga"));
      }
      l.SetFields(listed);
      // Kept in step with s.lines, one entry for each line. The derived lists have to wait until
      // all fields are read, since [FIELDS] normally follows [SCREEN].
      explicitFields.append(!tail.isEmpty());
      s.lines.append(l);
    } else if (section == QLatin1String("FIELDS")) {
      const QStringList words = Words(raw.trimmed());
      bool ok = false;
      const int n = words.isEmpty() ? 0 : words.first().toInt(&ok);
      // Fields are numbered 1, 2, 3 without gaps because screen lines refer to them by number; a
      // line left out or moved is caught here. At least the number and the name must be present.
      if (!ok || n != s.fields.size() + 1 || words.size() < 2) return refused(QStringLiteral("campo fuori sequenza"));
      TFieldRecord f;
      f.SetName(words.at(1));
      for (int w = 2; w < words.size(); ++w) {
        // Words has already removed the quotes, so the cut at the first "=" leaves any further "="
        // in the value. A word without "=" is refused, with the whole word reported as the key.
        const qsizetype eq = words.at(w).indexOf(QLatin1Char('='));
        const QString key = words.at(w).left(eq), value = words.at(w).mid(eq + 1);
        auto k = std::find_if(FieldKeys().begin(), FieldKeys().end(),
                              [&](const FieldKey& fk) { return key == QLatin1String(fk.key); });
        if (eq < 0 || k == FieldKeys().end()) return refused(QStringLiteral("chiave sconosciuta ") + key);
        if (!k->set(f, value)) return refused(QStringLiteral("valore errato per ") + key);
      }
      // Storage type and kind letter are not in the text but follow from type, attributes and
      // source field. They are set after the loop so that the keys can stand in any order.
      f.SetStorageType(StorageTypeOf(f.TypeChar()));
      f.SetKindLetter(KindLetterOf(f.Attributes(), f.SourceField()));
      s.fields.append(f);
    } else if (section == QLatin1String("COMMENTS") || section == QLatin1String("MESSAGES") ||
               section == QLatin1String("HELP")) {
      const QStringList parts = raw.split(QLatin1Char('|'));
      bool ok = false;
      const int n = parts.first().toInt(&ok);
      // The entries of the current section read so far; the number on the line must be one more,
      // as for fields.
      const int count = int(section == QLatin1String("COMMENTS")   ? s.comments.size()
                            : section == QLatin1String("MESSAGES") ? s.messages.size()
                                                                   : s.helpLines.size());
      if (!ok || n != count + 1) return refused(QStringLiteral("riga fuori sequenza"));
      if (section == QLatin1String("MESSAGES")) {
        s.messages.append(raw.mid(raw.indexOf(QLatin1Char('|')) + 1));
        continue;
      }
      if (section == QLatin1String("HELP")) {
        const QString text = raw.mid(raw.indexOf(QLatin1Char('|')) + 1);
        if (text.size() > 78) return refused(QStringLiteral("riga di aiuto oltre 78 caratteri"));
        s.helpLines.append(text);
        continue;
      }
      if (parts.size() < 3) return refused(QStringLiteral("commento errato"));
      THelpRecord c;
      c.SetTopic(parts.at(1).toInt(&ok));
      if (!ok) return refused(QStringLiteral("argomento non numerico"));
      // The text may itself contain bars: "1|12|A|B" is topic 12 with the help line "A|B", put
      // together again from the parts after the second.
      c.SetHelpLine(parts.mid(2).join(QLatin1Char('|')));
      s.comments.append(c);
    } else if (section == QLatin1String("PROGRAM")) {
      static const QRegularExpression hexBytes(QStringLiteral("^([0-9A-Fa-f]{2})( [0-9A-Fa-f]{2})*$"));
      // The strict check comes first because QByteArray::fromHex skips characters that are not hex
      // digits, and a typing error would silently shift the program's bytes.
      if (!hexBytes.match(trimmed).hasMatch()) return refused(QStringLiteral("byte di programma errati"));
      s.instructions += QByteArray::fromHex(trimmed.toLatin1());
    } else if (section == QLatin1String("LIST") && list) {
      const qsizetype eq = raw.indexOf(QLatin1Char('='));
      if (eq <= 0) return refused(QStringLiteral("manca ="));
      const QString key = raw.left(eq).trimmed(), value = raw.mid(eq + 1).trimmed();
      if (key == QLatin1String("title")) {
        list->title = value;
      } else if (key == QLatin1String("search")) {
        list->searchSpec = value;
      } else if (key == QLatin1String("file")) {
        const QStringList p = value.split(QLatin1Char(','));
        bool ok = false;
        // A name, a one-character folder kind and a record size, with at most ten files to a list.
        if (p.size() != 3 || p.at(1).size() != 1 || list->files.size() >= 10)
          return refused(QStringLiteral("file di lista errato"));
        list->files.append(THRecTable{p.at(0), p.at(1).at(0).toLatin1(), p.at(2).toInt(&ok)});
        if (!ok) return refused(QStringLiteral("file di lista errato"));
      } else if (key == QLatin1String("column")) {
        const QStringList p = value.split(QLatin1Char('|'));
        THRecField c;
        bool ok = false;
        // Title, source, width and alignment, as in "Importo|TOTALE|12|R". ListColumnOf must find
        // the source, so a column naming a field that has not been read yet is refused.
        if (p.size() != 4 || p.at(3).size() != 1 || !ListColumnOf(s.fields, p.at(1), &c) ||
            list->columns.size() >= 50)
          return refused(QStringLiteral("colonna di lista errata"));
        c.width = p.at(2).toInt(&ok);
        c.alignment = p.at(3).at(0).toLatin1();
        if (!ok) return refused(QStringLiteral("colonna di lista errata"));
        // Titles and columns are parallel lists, so both are appended only after the whole line
        // has passed.
        list->columnTitles.append(p.at(0));
        list->columns.append(c);
      } else {
        return refused(QStringLiteral("chiave sconosciuta ") + key);
      }
    } else if (section == QLatin1String("RECORD") && record) {
      const qsizetype eq = raw.indexOf(QLatin1Char('='));
      if (eq <= 0) return refused(QStringLiteral("manca ="));
      // Pairs keep their order and duplicates, and the names are not compared with the field table
      // here.
      record->values.append({raw.left(eq).trimmed(), raw.mid(eq + 1).trimmed()});
    } else {
      return refused(QStringLiteral("riga fuori sezione"));
    }
  }
  // Only lines without a "fields=" part get the derived list, cut to the number of fields a screen
  // line can hold. Line index i is screen row i + 1.
  for (int i = 0; i < s.lines.size(); ++i)
    if (!explicitFields.at(i)) s.lines[i].SetFields(FieldsOnRow(s.fields, i + 1).mid(0, TScreenLine::kMaxFields));
  if (!programLengthGiven) s.header.SetProgramLength(33 + int(s.instructions.size()));
  *out = s;
  return Outcome::Success();
}

}  // namespace crv
