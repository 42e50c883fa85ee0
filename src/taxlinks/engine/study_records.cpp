/*
 * Builds the fixed-length records of the sector-study exchange, all of them through
 * PutRecordField, which places one value in a record without changing its size. BuildLayoutRecord
 * fills a positional record from one section of a layout. WriteCodedRecords and WriteCodedRecordsT
 * turn layout lines into items of code and value, which CodedRecords packs behind a header and
 * spreads over as many records as needed. The note, header and trailer builders place their own
 * fixed fields. Values come from a StudyFields quadro, and numbers pass through StudyNumberText
 * and ReadStudyNumber so that reading and writing agree on the decimal sign.
 */
#include "taxlinks/engine/study_records.h"

#include <cmath>

#include "common/clock.h"
#include "common/formats.h"
#include "taxforms/engine/number_text.h"
#include "taxlinks/engine/study_fields.h"

namespace crv {

QString BlankStudyRecord() { return QString(kStudyRecordLength, QLatin1Char(' ')); }

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The "A" at 1898 and the line end at 1899-1900 fill the record exactly. The line end needs
// "NOTRIM", since trimming would remove CR and LF as white space.
void CloseRecord(QString& record) {
  PutRecordField(record, QStringLiteral("A"), 1898, QStringLiteral("AN"), 1);
  PutRecordField(record, kCrLf, 1899, QStringLiteral("NOTRIM"), 2);
}

// The scale of the numeric formats "00" to "00000"; 0 for any other.
double Scale(const QString& format) {
  if (format == QLatin1String("00")) return 100;
  if (format == QLatin1String("000")) return 1000;
  if (format == QLatin1String("0000")) return 10000;
  if (format == QLatin1String("00000")) return 100000;
  return 0;
}

double SignScale(const QString& format) {
  if (format == QLatin1String("SEGNO")) return 100;
  if (format == QLatin1String("SEGNO2")) return 1000;
  if (format == QLatin1String("SEGNO4")) return 10000;
  return 0;
}

// The literal of a source "text" (its first and last characters dropped).
QString Literal(const QString& source) { return source.mid(1, source.size() - 2); }

// The value of type N zero-filled to the length, its last characters kept.
QString ZeroFilled(const QString& value, int length) {
  // The last characters are the low digits of a number: "1234567" in 5 gives "34567", and "42"
  // gives "00042".
  QString v = value;
  if (v.size() < length) v = QString(length - v.size(), QLatin1Char('0')) + v;
  return v.right(length);
}

// A coded value in its 11 characters.
QString CodedValue(const QString& value, const QString& type, int length) {
  // A number is zero-filled to its own length and then set to the right: "42" with length 5
  // becomes six blanks and "00042". Other types ignore the length, keep their first 11 characters
  // and stand to the left.
  if (type == QLatin1String("N")) {
    const QString filled = ZeroFilled(value.trimmed(), length);
    return filled.size() >= 11 ? filled.right(11) : QString(11 - filled.size(), QLatin1Char(' ')) + filled;
  }
  return value.trimmed().left(11).leftJustified(11, QLatin1Char(' '));
}

// Only an exact "0" counts as nothing; "00" or "0,00" still makes an item.
bool NoItem(const QString& value) { return value.trimmed().isEmpty() || value == QLatin1String("0"); }

// The header of a coded record of kind and form; the first item's position.
int WriteCodedHeader(QString& record, const QString& kind, bool newForm, StudyFields& q, const QString& code,
                     StudyFields* results) {
  // The header ends where the returned position begins, so a field added or widened here must move
  // that position too.
  const QString an = QStringLiteral("AN"), n = QStringLiteral("N"), x = QStringLiteral("X");
  auto put = [&record](const QString& v, int p, const QString& t, int l) { PutRecordField(record, v, p, t, l); };
  if (kind == QLatin1String("T")) {
    put(QStringLiteral("T"), 1, an, 1);
    put(q.Text(QStringLiteral("CODFISC")), 2, an, 16);
    put(QStringLiteral("1"), 18, n, 8);
    // The newer form's code field is one character wider (6 instead of 5), which moves the
    // following fields and the first item by one: 90 + 6 + 4 + 2 = 102, against 101 in the older
    // form.
    if (newForm) {
      put(q.Text(QStringLiteral("CODAT07")), 90, an, 6);
      put(q.AnnoFisc(), 96, n, 4);
      put(q.Text(QStringLiteral("NRMOD")), 100, an, 2);
      return 102;
    }
    put(q.Text(QStringLiteral("CODATT")), 90, an, 5);
    put(q.AnnoFisc(), 95, n, 4);
    put(q.Text(QStringLiteral("NRMOD")), 99, an, 2);
    return 101;
  }
  put(kind, 1, an, 1);
  put(code, 2, an, 16);
  put(QStringLiteral("1"), 18, n, 8);
  if (kind == QLatin1String("Q")) {
    if (q.Run().YearBefore(QStringLiteral("2002"))) {
      for (int p : {101, 102, 103, 105, 106}) put(QStringLiteral("0"), p, n, 1);
      put(q.Text(QStringLiteral("MP1")), 109, x, 1);
      put(q.Text(QStringLiteral("MA1")), 110, x, 1);
      put(q.Text(QStringLiteral("MP2")), 111, n, 11);
      return 122;
    }
    put(q.Run().modelYear, 95, n, 4);
    put(q.Text(QStringLiteral("DIC")), 99, n, 2);
    put(q.Text(QStringLiteral("ESCL")), 101, n, 1);
    for (int p : {102, 103, 104}) put(QStringLiteral("0"), p, n, 1);
    put(q.Text(QStringLiteral("EURO")), 105, x, 1);
    for (int p : {106, 107, 108}) put(QStringLiteral("0"), p, n, 1);
    put(QStringLiteral("  "), 109, QStringLiteral("NOTRIM"), 2);
    return 111;
  }
  // R
  if (q.Run().YearBefore(QStringLiteral("2002"))) {
    put(q.Text(QStringLiteral("UNI")), 101, n, 2);
    put(q.Text(QStringLiteral("IMPR")), 103, x, 1);
    return 104;
  }
  const bool from2005 = q.Run().YearFrom(QStringLiteral("2005"));
  put(q.Run().modelYear, 95, n, 4);
  if (from2005) put(QStringLiteral("0"), 99, n, 1);
  else put(QStringLiteral("  "), 99, QStringLiteral("NOTRIM"), 2);
  // Without results this stretch stays blank, but the position returned below is the same, so the
  // items stand in the same columns either way.
  if (results) {
    StudyFields& r = *results;
    put(r.Text(QStringLiteral("RICRIF")), 191, n, 11);
    put(r.Text(QStringLiteral("RICAMM")), 202, n, 11);
    // The rate goes out with two implied decimals: 12,34 becomes "1234".
    put(StudyNumberText(r.Number(QStringLiteral("ALIME")) * 100), 213, n, 4);
    put(r.Text(QStringLiteral("IVARIF")), 217, n, 11);
    put(r.Text(QStringLiteral("IVAAMM")), 228, n, 11);
    // Any text other than "CONGRUO", an empty one included, is written as "1".
    put(r.Text(QStringLiteral("ESITO")).trimmed() == QLatin1String("CONGRUO") ? QStringLiteral("0") : QStringLiteral("1"),
        239, n, 1);
    // The index blocks follow each other from 240. Before 2005 three blocks of 29 end at 326 and
    // the items start at 327; from 2005 five blocks of 30 end at 389 and the items start at 390,
    // or at 475 from 2007. The extra character in a block is the wider index code, and wide shifts
    // every later field of the block by it.
    const int blocks = from2005 ? 5 : 3, width = from2005 ? 30 : 29, wide = from2005 ? 1 : 0;
    for (int i = 1; i <= blocks; ++i) {
      const QString nn = QString::number(i).rightJustified(2, QLatin1Char('0'));
      const int at = 240 + width * (i - 1);
      put(r.Text(QStringLiteral("IR.COD.") + nn), at, from2005 ? n : an, 2 + wide);
      for (const QString& flag : {QStringLiteral("IR.CALC."), QStringLiteral("IR.COER.")}) {
        const QString v = r.Text(flag + nn).trimmed();
        // The two flags stand side by side after the code. A text that is neither "SI" nor "NO"
        // leaves its position blank, which keeps an index without a result apart from both
        // answers.
        const int p = at + 2 + wide + (flag == QLatin1String("IR.COER.") ? 1 : 0);
        if (v == QLatin1String("SI")) put(QStringLiteral("0"), p, n, 1);
        else if (v == QLatin1String("NO")) put(QStringLiteral("1"), p, n, 1);
      }
      const double value = r.Number(QStringLiteral("IR.VALORE.") + nn);
      // Sign and amount are separate fields, because the amount is zero-filled and has no room for
      // a minus: -3,5 gives "1" and then "00000350".
      put(value >= 0 ? QStringLiteral("0") : QStringLiteral("1"), at + 4 + wide, n, 1);
      put(StudyNumberText(std::fabs(value) * 100), at + 5 + wide, n, 8);
      put(StudyNumberText(r.Number(QStringLiteral("IR.MIN.") + nn) * 100), at + 13 + wide, n, 8);
      put(StudyNumberText(r.Number(QStringLiteral("IR.MAX.") + nn) * 100), at + 21 + wide, n, 8);
    }
  }
  if (!from2005) return 327;
  return q.Run().YearBefore(QStringLiteral("2007")) ? 390 : 475;
}

// The records of a coded writer: items placed one after the other, the
// record closed at 105 items.
class CodedRecords {
 public:
  // The quadro and the output are held by reference and must outlive the writer. The output is
  // cleared here, so records already in it are lost, and the first record is open as soon as the
  // object exists.
  CodedRecords(const QString& kind, bool newForm, StudyFields& q, const QString& code, StudyFields* results,
               QString& output)
      : kind_(kind), newForm_(newForm), q_(q), code_(code), results_(results), output_(output) {
    output_.clear();
    Start();
  }
  // Empty and zero values take no room: the next item moves up, and only placed items count
  // towards the 105.
  void Add(const QString& itemCode, const QString& value, const QString& type, int length) {
    if (NoItem(value)) return;
    // An item is 17 characters, 6 of code and 11 of value. PutRecordField trims it and pads it
    // again on the right, which changes nothing as long as the code is not empty; with an empty
    // code the value would slide to the left.
    const QString item = itemCode.left(6).leftJustified(6, QLatin1Char(' ')) + CodedValue(value, type, length);
    PutRecordField(record_, item, position_, QString(), 17);
    position_ += 17;
    // The full record is closed and the next one opened at once, header included. count_ starts at
    // 1 and grows here, so it takes in the record still open.
    if (++items_ == 105) {
      Finish();
      ++count_;
      Start();
    }
  }
  // Must be called once after the last Add: until then the open record is not in the output.
  int Close() {
    Finish();
    return count_;
  }

 private:
  // In the newer form only kind "T" carries a header and a closing mark; records of other kinds
  // hold nothing but items.
  bool Framed() const { return !newForm_ || kind_ == QLatin1String("T"); }
  void Start() {
    record_ = BlankStudyRecord();
    items_ = 0;
    // The header function also tells where the items start, so it runs even for a record without a
    // header. It then writes into a scratch record that is thrown away, and record_ stays blank.
    QString scratch = BlankStudyRecord();
    position_ = WriteCodedHeader(Framed() ? record_ : scratch, kind_, newForm_, q_, code_, results_);
  }
  void Finish() {
    if (Framed()) CloseRecord(record_);
    output_ += record_;
  }
  QString kind_;
  bool newForm_;
  StudyFields& q_;
  QString code_;
  StudyFields* results_;
  QString& output_;
  QString record_;
  int position_ = 0;
  int items_ = 0;
  int count_ = 1;
};

// The secondary quadro "MODN2" of an R record with results, closed when
// the writer ends.
class ResultsQuadro {
 public:
  // Opens the secondary quadro only for kind "R" with results wanted, from 2002 on. Otherwise
  // Fields() is null and the header leaves its results part blank.
  ResultsQuadro(StudyFields& q, bool wanted, const QString& kind) : q_(q) {
    if (wanted && kind == QLatin1String("R") && !q.Run().YearBefore(QStringLiteral("2002")))
      fields_ = q.OpenSecondary(QStringLiteral("MODN2"));
  }
  // Closes only what the constructor opened, on every way out of the caller.
  ~ResultsQuadro() {
    if (fields_) q_.CloseSecondary();
  }
  StudyFields* Fields() const { return fields_; }

 private:
  StudyFields& q_;
  StudyFields* fields_ = nullptr;
};

QString NotesText(StudyFields& q) {
  QString text;
  // Four-digit years compare correctly as text, so no conversion is needed.
  const int last = q.AnnoFisc().compare(QLatin1String("2004")) >= 0 ? 16 : 9;
  // The space keeps neighbouring notes apart. Empty notes still add theirs, so gaps can appear
  // inside the text, while those at the ends are trimmed.
  for (int i = 1; i <= last; ++i) text += q.Text(QStringLiteral("NOTE.") + QString::number(i)) + QLatin1Char(' ');
  return text.trimmed();
}

void BuildNote(QString& record, StudyFields& q, bool form07) {
  record = BlankStudyRecord();
  const QString an = QStringLiteral("AN");
  PutRecordField(record, QStringLiteral("X"), 1, an, 1);
  PutRecordField(record, q.Text(QStringLiteral("CODFISC")), 2, an, 16);
  PutRecordField(record, QStringLiteral("1"), 18, QStringLiteral("N"), 8);
  PutRecordField(record, QStringLiteral("   "), 26, QStringLiteral("NOTRIM"), 3);
  // The longer code moves the later fields by one and the notes give up one character, so in both
  // forms they end at 1897, just before the closing "A": 101 + 1797 - 1 and 102 + 1796 - 1.
  const int shift = form07 ? 1 : 0;
  PutRecordField(record, q.Text(form07 ? QStringLiteral("CODAT07") : QStringLiteral("CODATT")), 90, an, 5 + shift);
  PutRecordField(record, q.AnnoFisc(), 95 + shift, QStringLiteral("N"), 4);
  PutRecordField(record, q.Text(QStringLiteral("NRMOD")), 99 + shift, an, 2);
  PutRecordField(record, NotesText(q), 101 + shift, an, 1797 - shift);
  CloseRecord(record);
}

// The name takes 2 to 61 and the tax code 62 to 77, which leaves 78 onwards free for counts and
// dates.
void BuildFrame(QString& record, const QString& digit, const QString& taxCode, const QString& name) {
  record = BlankStudyRecord();
  PutRecordField(record, digit, 1, QStringLiteral("N"), 1);
  PutRecordField(record, name, 2, QStringLiteral("AN"), 60);
  PutRecordField(record, taxCode, 62, QStringLiteral("AN"), 16);
  CloseRecord(record);
}

// Adds its fields after BuildFrame, which blanks the record first; the other order would lose
// them. They run without gaps: 78-83, 84-89, 90-97 and 98-103.
void BuildFrameDated(QString& record, const QString& digit, const QString& taxCode, const QString& name) {
  BuildFrame(record, digit, taxCode, name);
  const QString n = QStringLiteral("N");
  PutRecordField(record, QStringLiteral("000000"), 78, n, 6);
  PutRecordField(record, QStringLiteral("000001"), 84, n, 6);
  PutRecordField(record, Today().toString(QStringLiteral("ddMMyyyy")), 90, n, 8);
  PutRecordField(record, QStringLiteral("000001"), 98, n, 6);
}

}  // namespace

void PutRecordField(QString& record, const QString& value, int position, const QString& type, int length) {
  // A field that would run past the end is dropped whole, not cut: at 1899 a length of 2 fits and
  // a length of 3 places nothing.
  if (position < 1 || length < 1 || position + length - 1 > kStudyRecordLength) return;
  if (record.size() < kStudyRecordLength) record = record.leftJustified(kStudyRecordLength, QLatin1Char(' '));
  // The cut comes before the trim, so leading blanks use up length: two blanks and "12345" in 5
  // leave "123", which type "N" turns into "00123".
  QString v = value.left(length);
  if (type != QLatin1String("NOTRIM")) v = v.trimmed();
  const bool empty = v.isEmpty();
  if (v.size() < length) {
    // An empty number becomes all zeros, an empty text all blanks.
    if (type == QLatin1String("N")) v = QString(length - v.size(), QLatin1Char('0')) + v;
    else v = v.leftJustified(length, QLatin1Char(' '));
  }
  if (type == QLatin1String("X")) v = v.trimmed() == QLatin1String("X") ? QStringLiteral("1") : QStringLiteral("0");
  // The parts are taken by place, so the date must come without separators: "31122004" becomes
  // "20041231".
  if (type == QLatin1String("D") && !empty) v = v.mid(4, 4) + v.mid(2, 2) + v.mid(0, 2);
  // Every placed value takes its length exactly, so the record keeps its size.
  v = v.left(length).leftJustified(length, QLatin1Char(' '));
  record.replace(position - 1, length, v);
}

QString StudyNumberText(double value) { return GeneralNumberText(value); }

// value is written only on success; on failure the caller's number stays as it was.
bool ReadStudyNumber(const QString& text, double* value) {
  QString t = text.trimmed();
  // A format without a decimal separator counts as using the comma.
  const QChar decimal = CurrentFormats().decimalSeparator.isNull() ? QLatin1Char(',') : CurrentFormats().decimalSeparator;
  if (decimal != QLatin1Char('.')) {
    // With another decimal sign a dot is refused. After the replacement below, "1.234" would
    // otherwise pass as a little over one when it may mean a thousand and more.
    if (t.contains(QLatin1Char('.'))) return false;
    t.replace(decimal, QLatin1Char('.'));
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  // The conversion also accepts words such as "inf" and "nan", which no record field can hold.
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

Outcome NotANumber(const QString& text) {
  return Outcome::Failure(QLatin1Char('\'') + text + QStringLiteral("' non è un numero valido"));
}

Outcome BuildLayoutRecord(const QString& letter, QString& record, StudyFields& quadro, bool includeResults,
                          const SectorStudyLayout& layout) {
  record = BlankStudyRecord();
  // For the letter K the section starts at the line whose source is exactly ="K", quotes included.
  const QString marker = QStringLiteral("=\"") + letter + QLatin1Char('"');
  int start = -1;
  for (int i = 0; i < layout.size() && start < 0; ++i)
    if (layout[i].source == marker) start = i;
  if (start < 0) return Outcome::Success();
  // Progress is announced for the whole layout although only one section is walked; the loop at
  // the end makes up the difference.
  quadro.Run().progress.SubPhase(quadro.QuadroName() + QLatin1Char('-') + letter, int(layout.size()));
  int steps = 0;
  bool haveSlot = false;
  LayoutLine slot;
  Outcome result = Outcome::Success();
  for (int i = start; i < layout.size(); ++i) {
    const LayoutLine& line = layout[i];
    ++steps;
    quadro.Run().progress.SubStep();
    QString source = line.source;
    // Without its "=" the section's first line is an ordinary literal, so the loop writes the
    // section letter itself at that line's position.
    if (source.startsWith(QLatin1Char('='))) source.remove(0, 1);
    if (includeResults && source.startsWith(QLatin1Char('#'))) source.remove(0, 1);
    if (source.startsWith(QLatin1Char('"'))) {
      PutRecordField(record, Literal(source), line.position, line.type, line.length);
      continue;
    }
    if (source == QLatin1String("@SKIP")) {
      // An empty value still takes the filling of its type: zeros for "N", "0" for "X", blanks for
      // the others.
      PutRecordField(record, QString(), line.position, line.type, line.length);
      continue;
    }
    if (source == QLatin1String("@NEWLINE")) {
      // The line's own type is ignored, because trimming would remove the CR and LF. Stopping here
      // keeps the sections that follow out of this record.
      PutRecordField(record, kCrLf, line.position, QStringLiteral("NOTRIM"), line.length);
      break;
    }
    if (source == QLatin1String("@ANNOMOD")) {
      PutRecordField(record, quadro.AnnoFisc(), line.position, line.type, line.length);
      continue;
    }
    if (source.contains(QLatin1String("->"))) source = line.source.mid(line.source.indexOf(QLatin1String("->")) + 2);
    const qsizetype slash = source.indexOf(QLatin1Char('/'));
    const QString name = (slash < 0 ? source : source.left(slash)).trimmed();
    // Without a slash the name doubles as the format, so a source of just "ESITO" is converted as
    // "ESITO/ESITO" would be. The coded writers leave the format empty in that case.
    const QString format = (slash < 0 ? source : source.mid(slash + 1)).trimmed();
    // Nothing is written yet: this line only reserves the place of the sign, which is known when
    // the next value with a sign format is read.
    if (name == QLatin1String("SEGNO_VAL")) {
      haveSlot = true;
      slot = line;
      continue;
    }
    if (name.isEmpty()) continue;
    QString value = quadro.Text(name);
    if (name == QLatin1String("DIC") && value == QLatin1String("A")) value = QStringLiteral("10");
    if (format == QLatin1String("SI")) {
      value = value.trimmed() == QLatin1String("SI") ? QStringLiteral("0") : QStringLiteral("1");
    } else if (format == QLatin1String("ESITO")) {
      value = value.trimmed() == QLatin1String("CONGRUO") ? QStringLiteral("0") : QStringLiteral("1");
    } else if (const double scale = Scale(format); scale > 0) {
      // An empty value is left empty rather than refused as a bad number. Under "00", "12,34"
      // becomes "1234".
      if (!value.isEmpty()) {
        double n = 0;
        if (!ReadStudyNumber(value, &n)) {
          result = NotANumber(value);
          break;
        }
        value = StudyNumberText(n * scale);
      }
    } else if (format == QLatin1String("X1")) {
      if (value == QLatin1String("X")) value = QStringLiteral("1");
    } else if (const double sign = SignScale(format); sign > 0) {
      // The sign goes to the reserved place and the value is written without it: "-12,5" under
      // "SEGNO" puts "1" in the slot and "1250" in its own field. The slot is used once, so the
      // next value needs its own "SEGNO_VAL" line.
      if (haveSlot) {
        PutRecordField(record, value.startsWith(QLatin1Char('-')) ? QStringLiteral("1") : QStringLiteral("0"),
                       slot.position, slot.type, slot.length);
        haveSlot = false;
      }
      if (!value.isEmpty() && value != QLatin1String("0")) {
        double n = 0;
        if (!ReadStudyNumber(value, &n)) {
          result = NotANumber(value);
          break;
        }
        value = StudyNumberText(std::fabs(n) * sign);
      }
    }
    if (line.type == QLatin1String("N")) {
      // A ticked box in a one-digit numeric field counts as 1; the letter would otherwise be
      // placed as it is.
      if (line.length == 1 && value.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0) value = QStringLiteral("1");
      // Filling here keeps the low digits of a number that is too long. PutRecordField alone would
      // cut it from the right and keep the high ones.
      value = ZeroFilled(value, line.length);
    }
    PutRecordField(record, value, line.position, line.type, line.length);
  }
  // Reports the steps for lines before the section and after its end, so the progress reaches the
  // announced total even after a failure.
  for (; steps < layout.size(); ++steps) quadro.Run().progress.SubStep();
  return result;
}

Outcome WriteCodedRecords(const QString& kind, QString& output, StudyFields& quadro, const SectorStudyLayout& layout,
                          const QString& code, bool includeResults, int* count) {
  // Stands before the writer because the writer's first header already reads the results fields.
  // Being destroyed after it, the secondary quadro stays open as long as the writer can use it.
  const ResultsQuadro results(quadro, includeResults, kind);
  CodedRecords records(kind, false, quadro, code, results.Fields(), output);
  quadro.Run().progress.SubPhase(quadro.QuadroName(), int(layout.size()));
  Outcome outcome = Outcome::Success();
  for (const LayoutLine& line : layout) {
    quadro.Run().progress.SubStep();
    QString source = line.source;
    if (source.startsWith(QLatin1Char('='))) source.remove(0, 1);
    QString value;
    if (source.startsWith(QLatin1Char('"'))) {
      value = Literal(source);
    } else if (source.startsWith(QLatin1Char('#')) || source == QLatin1String("@SKIP")) {
      // Result lines make no items here, even with results wanted: in this form they reach the
      // record through the header.
      continue;
    } else if (source == QLatin1String("@ANNOMOD")) {
      value = quadro.AnnoFisc();
    } else {
      const qsizetype arrow = source.indexOf(QLatin1String("->"));
      if (arrow >= 0) source = source.mid(arrow + 2);
      const qsizetype slash = source.indexOf(QLatin1Char('/'));
      const QString name = (slash < 0 ? source : source.left(slash)).trimmed();
      if (name.isEmpty()) continue;
      const QString format = slash < 0 ? QString() : source.mid(slash + 1).trimmed();
      if (format == QLatin1String("SEGNO")) {
        // Here "SEGNO" yields only the sign, and "POS" on another line gives the amount. For -250
        // the items are "1" and "250"; for 250 the sign "0" is dropped by Add and only the amount
        // remains.
        value = quadro.Number(name) >= 0 ? QStringLiteral("0") : QStringLiteral("1");
      } else if (format == QLatin1String("POS")) {
        const double n = quadro.Number(name);
        // A value that is not negative keeps its stored text, so its own formatting goes out
        // unchanged.
        value = n >= 0 ? quadro.Text(name) : StudyNumberText(-n);
      } else {
        value = quadro.Text(name);
      }
    }
    records.Add(line.code, value, line.type, line.length);
  }
  *count = records.Close();
  return outcome;
}

Outcome WriteCodedRecordsT(const QString& kind, QString& output, StudyFields& quadro, const SectorStudyLayout& layout,
                           int* count) {
  const bool studies = kind == QLatin1String("T");
  // The code is left empty because only headers of kinds other than "T" use it, and the newer form
  // writes none for them.
  CodedRecords records(kind, true, quadro, QString(), nullptr, output);
  quadro.Run().progress.SubPhase(quadro.QuadroName(), int(layout.size()));
  QString signCode;
  Outcome outcome = Outcome::Success();
  for (const LayoutLine& line : layout) {
    quadro.Run().progress.SubStep();
    QString source = line.source;
    if (source.startsWith(QLatin1Char('='))) source.remove(0, 1);
    QString value;
    if (source.startsWith(QLatin1Char('"'))) {
      // As in the other writers, a literal goes out without its quotes; its value then passes
      // through Add, so a literal "0" makes no item.
      value = Literal(source);
    } else if (source == QLatin1String("@SKIP") || (source.startsWith(QLatin1Char('#')) && !studies)) {
      // Kind "T" also writes the "#" lines, whose mark is removed further down; the other kinds
      // pass over them.
      continue;
    } else if (source == QLatin1String("@ANNOMOD")) {
      value = quadro.AnnoFisc();
    } else {
      const qsizetype arrow = source.indexOf(QLatin1String("->"));
      if (arrow >= 0) source = source.mid(arrow + 2);
      if (source.startsWith(QLatin1Char('#'))) source.remove(0, 1);
      const qsizetype slash = source.indexOf(QLatin1Char('/'));
      const QString name = (slash < 0 ? source : source.left(slash)).trimmed();
      if (name.isEmpty()) continue;
      if (name == QLatin1String("SEGNO_VAL")) {
        // Only the item code is kept. Whether a sign item is written depends on the value that
        // follows.
        signCode = line.code;
        continue;
      }
      const QString format = slash < 0 ? QString() : source.mid(slash + 1).trimmed();
      const double number = quadro.Number(name);
      if (const double sign = SignScale(format); sign > 0 && sign < 10000) {
        if (!signCode.isEmpty() && number < 0) {
          // The sign item must be added before its value, because items stand in the order of the
          // Add calls. With a sign code waiting, -12,5 under "SEGNO" gives an item "1" and then
          // "1250".
          records.Add(signCode, QStringLiteral("1"), QStringLiteral("N"), 1);
          signCode.clear();
          value = StudyNumberText(-number);
        } else if (!signCode.isEmpty()) {
          value = quadro.Text(name);
        } else {
          value = number >= 0 ? QStringLiteral("0") : QStringLiteral("1");
        }
        if (!value.trimmed().isEmpty() && value != QLatin1String("0")) {
          double n = 0;
          if (!ReadStudyNumber(value, &n)) {
            outcome = NotANumber(value);
            // Stops the items only. The open record is still closed and counted before the failure
            // is returned, so output and count are filled in that case too.
            break;
          }
          value = StudyNumberText(std::fabs(n) * sign);
        }
      } else if (format == QLatin1String("POS")) {
        value = number >= 0 ? quadro.Text(name) : StudyNumberText(-number);
      } else if (format == QLatin1String("X1")) {
        value = quadro.Text(name) == QLatin1String("X") ? QStringLiteral("1") : QString();
      } else if (format == QLatin1String("SI")) {
        const QString t = quadro.Text(name).trimmed();
        // Add drops "0" as well as an empty value, so only "NO" leaves an item; "SI" and an
        // unanswered index both go out as a missing code. The same holds for "ESITO", where only
        // "NON CONGRUO" does.
        value = t == QLatin1String("SI") ? QStringLiteral("0") : t == QLatin1String("NO") ? QStringLiteral("1") : QString();
      } else if (format == QLatin1String("ESITO")) {
        const QString t = quadro.Text(name).trimmed();
        value = t == QLatin1String("CONGRUO")       ? QStringLiteral("0")
                : t == QLatin1String("NON CONGRUO") ? QStringLiteral("1")
                                                    : QString();
      } else if (const double scale = Scale(format); scale > 0) {
        value = StudyNumberText(number * scale);
      } else {
        value = quadro.Text(name);
      }
    }
    records.Add(line.code, value, line.type, line.length);
  }
  *count = records.Close();
  return outcome;
}

void BuildNoteRecord(QString& record, StudyFields& quadro) { BuildNote(record, quadro, false); }
void BuildNoteRecord07(QString& record, StudyFields& quadro) { BuildNote(record, quadro, true); }

void BuildStudyHeader(QString& record, const QString& taxCode, const QString& name) {
  BuildFrame(record, QStringLiteral("0"), taxCode, name);
}
void BuildStudyTrailer(QString& record, const QString& taxCode, const QString& name) {
  BuildFrame(record, QStringLiteral("9"), taxCode, name);
}
void BuildStudyHeaderDated(QString& record, StudyFields& quadro) {
  BuildStudyHeaderDated(record, quadro.Text(QStringLiteral("CODFISC")), TaxpayerName(quadro));
}
void BuildStudyTrailerDated(QString& record, StudyFields& quadro) {
  BuildStudyTrailerDated(record, quadro.Text(QStringLiteral("CODFISC")), TaxpayerName(quadro));
}
void BuildStudyHeaderDated(QString& record, const QString& taxCode, const QString& name) {
  BuildFrameDated(record, QStringLiteral("0"), taxCode, name);
}
void BuildStudyTrailerDated(QString& record, const QString& taxCode, const QString& name) {
  BuildFrameDated(record, QStringLiteral("9"), taxCode, name);
}

// A "RAGSOC" of blanks counts as empty. The result is not trimmed, and with both personal names
// empty it is a single space, which becomes blanks when placed in a record.
QString TaxpayerName(StudyFields& quadro) {
  const QString name = quadro.Text(QStringLiteral("RAGSOC"));
  if (!name.trimmed().isEmpty()) return name;
  return quadro.Text(QStringLiteral("COGNOME")) + QLatin1Char(' ') + quadro.Text(QStringLiteral("NOME"));
}

}  // namespace crv
