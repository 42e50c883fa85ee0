/*
 * Brings the calculation's output file back into the quadro and writes a readable report of it.
 * ReadGericoResults checks the records it will use before it stores anything, then lets
 * StudyResultReader convert each result line, and finally sets the elaboration time and the
 * summary marks. The reader keeps a pending sign and an error mark between lines, so the order of
 * the layout lines matters. AppendOutcomeReport works from the fields stored by that earlier step
 * and from the report line it is given.
 */
#include "taxlinks/engine/study_results.h"

#include <QDir>
#include <QFile>

#include "common/clock.h"
#include "common/formats.h"
#include "common/template_line.h"
#include "platform/codepage.h"
#include "taxlinks/engine/study_fields.h"
#include "taxlinks/engine/study_records.h"

namespace crv {

namespace {

// Text that is empty or not a number counts as 0, so a blank result field never stops the reading.
double NumberOrZero(const QString& text) {
  double v = 0;
  return ReadStudyNumber(text, &v) ? v : 0;
}

// Undoes the scaling of the numeric formats: "1234" under "00" comes back as 12,34. The sign
// formats are not listed, as WriteNumber divides for them itself.
double Divisor(const QString& format) {
  if (format == QLatin1String("00000")) return 100000;
  if (format == QLatin1String("0000")) return 10000;
  if (format == QLatin1String("000")) return 1000;
  if (format == QLatin1String("00")) return 100;
  return 1;
}

// A result line's name and format, the "#" dropped from the name.
SourceName ResultName(const LayoutLine& line) {
  SourceName s = SplitSourceName(line.source);
  // Only the name loses its "#". In a source without a slash the format is the same text and keeps
  // it, so it matches no known format and the value is stored as a plain number.
  if (s.name.startsWith(QLatin1Char('#'))) s.name.remove(0, 1);
  return s;
}

bool IsSignValue(const QString& name) { return name.compare(QLatin1String("SEGNO_VAL"), Qt::CaseInsensitive) == 0; }

QString ReadFailure(const QString& path, int line, int column = 0) {
  QString text = QStringLiteral("Errore durante la lettura del file di dati del calcolo: ") +
                 QDir::toNativeSeparators(path) + QStringLiteral(", riga ") + QString::number(line);
  if (column > 0) text += QStringLiteral(", colonna ") + QString::number(column);
  return text;
}

// Gives the first control character's column, counted from 1, or 0 when there is none. Tabs are
// accepted.
int ControlColumn(const QString& line) {
  for (int i = 0; i < line.size(); ++i)
    if (line[i].unicode() < 0x20 && line[i] != QLatin1Char('\t')) return i + 1;
  return 0;
}

}  // namespace

void StudyResultReader::WriteNumber(const QString& name, const QString& format, const QString& raw) {
  double v = NumberOrZero(raw) / Divisor(format);
  // The amount arrives without a sign, and the sign comes from an earlier "SEGNO_VAL" line: "1250"
  // under "SEGNO" with sign_ at -1 is stored as -12,5. The sign is then reset, so it applies to
  // one value only.
  if (format == QLatin1String("SEGNO") || format == QLatin1String("SEGNO2")) {
    v = NumberOrZero(raw) / (format == QLatin1String("SEGNO") ? 100 : 1000);
    if (sign_ < 0) v = -v;
    sign_ = 1;
  }
  if (format == QLatin1String("ESITO")) {
    // The error mark outranks the value, because a calculation with errors has no valid outcome.
    // Without it, 0 or a blank field means "CONGRUO".
    quadro_.PutText(name, errorMark_ ? QStringLiteral("CON ERRORI")
                          : v != 0   ? QStringLiteral("NON CONGRUO")
                                     : QStringLiteral("CONGRUO"));
  } else if (format == QLatin1String("SI")) {
    // With the error mark set the answer is left empty, which AllCoherent counts as no answer
    // rather than as "SI".
    quadro_.PutText(name, errorMark_ ? QString() : v != 0 ? QStringLiteral("NO") : QStringLiteral("SI"));
  } else if (format == QLatin1String("X1")) {
    quadro_.PutText(name, v == 1 ? QStringLiteral("X") : QString());
  } else {
    quadro_.PutNumber(name, v);
  }
}

void StudyResultReader::ReadSResultRecord(const QString& record, const SectorStudyLayout& lines) {
  if (!record.startsWith(QLatin1Char('S'))) return;
  // The error mark belongs to the coded results only.
  const bool mark = errorMark_;
  errorMark_ = false;
  for (const LayoutLine& line : lines) {
    const SourceName s = ResultName(line);
    if (s.name.isEmpty()) continue;
    // Positions count from 1. A line without a usable position or length reads as empty, and its
    // field is still written.
    const QString raw = line.position > 0 && line.length > 0 ? record.mid(line.position - 1, line.length) : QString();
    if (IsSignValue(s.name)) {
      // Anything but an exact "1" means positive; the sign waits for the next value with a sign
      // format.
      sign_ = raw == QLatin1String("1") ? -1 : 1;
      continue;
    }
    if (line.type != QLatin1String("N")) {
      quadro_.PutText(s.name, raw);
      continue;
    }
    // In this record "X1" is dropped, so a 1 is stored as a number and not as "X".
    WriteNumber(s.name, s.format == QLatin1String("X1") ? QString() : s.format, raw.trimmed());
  }
  errorMark_ = mark;
}

void StudyResultReader::ReadTResultRecords(const QString& text, const SectorStudyLayout& lines, bool missingAsEmpty) {
  if (!text.startsWith(QLatin1Char('T'))) return;
  for (const LayoutLine& line : lines) {
    const SourceName s = ResultName(line);
    if (s.name.isEmpty()) continue;
    // Items are found by their code and not by position, since zero and empty items are absent
    // from the text and the others move up.
    const qsizetype at = line.code.isEmpty() ? -1 : text.indexOf(line.code);
    // With missingAsEmpty an absent item is handled as an empty one, which overwrites a value left
    // by an earlier calculation. An absent "SI" item thus becomes "SI", matching a writer that
    // leaves out zeros.
    if (at < 0 && !missingAsEmpty) continue;
    // The code takes 6 characters and the value the next 11: an item found at index 1 has its
    // value at 7 to 17.
    const QString value = at < 0 ? QString() : text.mid(at + 6, 11).trimmed();
    if (IsSignValue(s.name)) {
      sign_ = value == QLatin1String("1") ? -1 : 1;
      continue;
    }
    // The mark affects only the lines after this one, so the layout has to name "FLAG.CALC" before
    // the outcomes that depend on it.
    if (s.name == QLatin1String("FLAG.CALC") && value == QLatin1String("1")) errorMark_ = true;
    if (line.type != QLatin1String("N")) {
      quadro_.PutText(s.name, value);
      continue;
    }
    WriteNumber(s.name, s.format, value);
  }
}

QString CodedResultText(const QStringList& lines) {
  // ReadTResultRecords accepts only text that begins with "T", and the slices below start after
  // the header, so the letter is put back.
  QString text = QStringLiteral("T");
  // Each slice is the item area of a record, 105 items of 17 characters from position 102. Without
  // headers and closing marks the items of successive records join up and can be searched as one
  // text.
  for (const QString& line : lines)
    if (line.startsWith(QLatin1Char('T'))) text += line.mid(101, 1785);
  return text;
}

void SetElaborationTime(StudyFields& quadro) {
  const QDateTime now = Now();
  const QChar sep = CurrentFormats().timeSeparator.isNull() ? QLatin1Char(':') : CurrentFormats().timeSeparator;
  // Stored as eight digits without separators; AppendOutcomeReport cuts the day, month and year
  // out by place.
  quadro.PutText(QStringLiteral("ELAB.DATA"), now.date().toString(QStringLiteral("ddMMyyyy")));
  quadro.PutText(QStringLiteral("ELAB.ORA"),
                 now.time().toString(QStringLiteral("hh") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss")));
}

// One "NO" decides at once, and blanks are passed over: "SI", blank, "SI" is coherent. All blanks
// give false, so a study without indices is not marked coherent. The fields are numbered with two
// digits from "01".
bool AllCoherent(StudyFields& quadro, const QString& prefix, int count) {
  bool any = false;
  for (int i = 1; i <= count; ++i) {
    const QString v = quadro.Text(prefix + QString::number(i).rightJustified(2, QLatin1Char('0'))).trimmed();
    if (v == QLatin1String("NO")) return false;
    if (!v.isEmpty()) any = true;
  }
  return any;
}

Outcome ReadGericoResults(const QString& path, StudyFields& quadro, const SectorStudyLayout& sLines,
                          const SectorStudyLayout& tLines, QString* report) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Outcome::Failure(ReadFailure(path, 1));
  QStringList lines;
  for (QByteArray bytes : file.readAll().split('\n')) {
    if (bytes.endsWith('\r')) bytes.chop(1);
    lines << DecodeText(bytes);
  }
  // A file ending in a line break leaves an empty last piece after the split; it would otherwise
  // count as a record.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const LinkRun& run = quadro.Run();
  const bool year2000 = run.modelYear == QLatin1String("2000");
  const bool coded = run.YearFrom(QStringLiteral("2009"));
  // Everything is checked before anything is written back.
  const int needed = year2000 ? 3 : 2;
  if (lines.size() < needed) return Outcome::Failure(ReadFailure(path, int(lines.size()) + 1));
  // The lines have lost their CR and LF, so a whole record is 1898 characters, up to and including
  // its closing "A".
  const int kWhole = kStudyRecordLength - 2;
  // A record is torn when it stops before its 1898th character.
  auto check = [&](int index, int reach) -> QString {
    // Control characters are reported before length. A reach of 0 switches the length check off.
    if (const int column = ControlColumn(lines[index]); column > 0) return ReadFailure(path, index + 1, column);
    if (lines[index].size() < reach) return ReadFailure(path, index + 1, int(lines[index].size()) + 1);
    return {};
  };
  QStringList problems;
  if (year2000) {
    problems << check(1, 0) << check(2, kWhole);
  } else {
    // A second line that is not an "S" record needs no full length, because ReadSResultRecord
    // passes over it.
    problems << check(1, lines[1].startsWith(QLatin1Char('S')) ? kWhole : 0);
    if (coded)
      for (int i = 2; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1Char('T'))) problems << check(i, kWhole);
  }
  // Checks that pass return an empty string. They are removed so that first() is the earliest real
  // problem.
  problems.removeAll(QString());
  if (!problems.isEmpty()) return Outcome::Failure(problems.first());
  StudyResultReader reader(quadro);
  if (year2000) {
    // For 2000 no result field is read from the file: the third line is handed to the caller, and
    // AppendOutcomeReport takes such a line as its report.
    if (report) *report = lines[2];
  } else {
    reader.ReadSResultRecord(lines[1], sLines);
    if (coded) {
      // A sign read at the end of the "S" record must not turn the first signed value of the coded
      // records negative.
      reader.ResetSign();
      reader.ReadTResultRecords(CodedResultText(lines.mid(2)), tLines, true);
    }
  }
  SetElaborationTime(quadro);
  if (run.YearFrom(QStringLiteral("2003"))) {
    struct Mark {
      const char* field;
      const char* prefix;
    };
    // Each mark is emptied before it is set, so an "X" from an earlier calculation does not
    // survive a new result.
    quadro.PutText(QStringLiteral("CONGRUO"), QString());
    if (quadro.Text(QStringLiteral("ESITO")).trimmed() == QLatin1String("CONGRUO"))
      quadro.PutText(QStringLiteral("CONGRUO"), QStringLiteral("X"));
    QList<Mark> marks{{"COERENTE", "IR.COER."}, {"NE.COERENTE", "NE.COER."}};
    if (run.YearFrom(QStringLiteral("2008"))) marks.append(Mark{"NR.COERENTE", "NR.COER."});
    for (const Mark& m : marks) {
      const QString field = QLatin1String(m.field);
      quadro.PutText(field, QString());
      if (AllCoherent(quadro, QLatin1String(m.prefix))) quadro.PutText(field, QStringLiteral("X"));
    }
  }
  return Outcome::Success();
}

// The order of the names is the order of the index blocks in the report line. The list has three
// entries in every case, empty ones at the end, so the caller can index it without checking its
// size.
QStringList ReportIndexNames(const QString& quadro) {
  const QString rot = QStringLiteral("Rotazione di magazzino"), ric = QStringLiteral("Ricarico"),
                pro = QStringLiteral("Produttività per addetto"), ren = QStringLiteral("Rendimento per addetto"),
                resa = QStringLiteral("Resa del capitale"), oraria = QStringLiteral("Resa oraria"),
                teor = QStringLiteral("Produttività teorica annuale per addetto");
  const QString q = quadro.trimmed().toUpper();
  // This prefix is decided before the table, so a row for such a code would have no effect.
  if (q.startsWith(QLatin1String("SM"))) return {rot, ric, pro};
  struct Row {
    QStringList names;
    QStringList indices;
  };
  auto range = [](const QString& stem, QChar from, QChar to) {
    QStringList list;
    // Both ends are included: "SD07" from A to G gives seven codes.
    for (QChar c = from; c <= to; c = QChar(c.unicode() + 1)) list << stem + c;
    return list;
  };
  const QList<Row> rows = {
      {{"SD01A", "SD01B", "SD02U", "SG35U"}, {ric, pro}},
      {{"SD03U", "SD04D", "SG39U"}, {pro}},
      {{"SG44U"}, {teor}},
      {{"SD04A", "SD04E", "SD08U", "SD09A", "SD09B", "SD10A", "SD10B"}, {rot, pro}},
      {{"SD04B"}, {resa, pro}},
      {{"SD04C", "SD13U", "SD14U", "SD16U", "SD18U", "SD21U"}, {ren}},
      {QStringList{"SD06U", "SD09C", "SD09D"} + range(QStringLiteral("SD07"), 'A', 'G'), {rot, ren}},
      {{"SD09E"}, {rot, ren, resa}},
      {{"SD12U"}, {ric, rot, pro}},
      {{"SG31U", "SG32U", "SG43U", "SG46U", "SG47U", "SG49U"}, {QStringLiteral("Margine operativo lordo orario")}},
      {{"SG33U", "SG34U"}, {oraria, QStringLiteral("Incidenza sui ricavi")}},
      {{"SG36U", "SG37U", "SG62U", "SG64U"}, {rot, ric, pro}},
      {{"SG50U"}, {resa, ren}},
      {{"SG51U", "SG70U"}, {oraria}},
      {{"SG58U", "SG65U"}, {QStringLiteral("Ricavo medio per presenza"), teor}},
      {range(QStringLiteral("SG61"), 'A', 'H'), {resa, oraria}},
      {{"SG63U"}, {rot, pro}},
      {{"SG67U"}, {resa, QStringLiteral("Valore aggiunto per addetto")}},
      {{"SG68U"}, {oraria, resa}},
      {QStringList{"SG71U"} + range(QStringLiteral("SG69"), 'A', 'E'), {QStringLiteral("Redditività"), ren}},
  };
  for (const Row& r : rows)
    if (r.names.contains(q)) {
      QStringList names = r.indices;
      while (names.size() < 3) names << QString();
      return names;
    }
  return {QString(), QString(), QString()};
}

// Needs the date, time and result fields already stored in the quadro, and takes the index results
// from the report line by position.
Outcome AppendOutcomeReport(const QString& path, StudyFields& quadro, const QString& report, bool* coherent) {
  const QString valueMask = QStringLiteral("@______________________________  #_____________");
  const QString rateMask = QStringLiteral("@______________________________  #__________,__");
  auto number = [&quadro](const char* name) { return NumberOrZero(quadro.Text(QLatin1String(name))); };
  QStringList out;
  const QString date = quadro.Text(QStringLiteral("ELAB.DATA"));
  out << QString() << QStringLiteral("Elaborazione del: ") + date.mid(0, 2) + QLatin1Char('/') + date.mid(2, 2) +
                          QLatin1Char('/') + date.mid(4, 4) + QStringLiteral(" delle ore: ") +
                          quadro.Text(QStringLiteral("ELAB.ORA"));
  out << QString() << QStringLiteral("*************** ESITO DEL CALCOLO **************") << QString();
  const struct {
    const char* label;
    const char* field;
  } values[] = {{"Ricavo puntuale di riferimento", "RICRIF"},
                {"Ricavo minimo ammissibile", "RICAMM"},
                {"Aliquota media (%)", "ALIME"},
                {"I.V.A. dovuta sul puntuale", "IVARIF"},
                {"I.V.A. dovuta sul minimo", "IVAAMM"}};
  for (const auto& v : values) {
    const bool rate = QLatin1String(v.field) == QLatin1String("ALIME");
    out << FormatTemplate(rate ? rateMask : valueMask, {QString::fromUtf8(v.label), number(v.field)}) << QString();
  }
  // The outcome is set to the right in 11 characters, the length of "NON CONGRUO": "CONGRUO" keeps
  // four of the five blanks put before it.
  out << QString()
      << FormatTemplate(QStringLiteral("@______________________________     @__________"),
                        {QStringLiteral("Congruità"),
                         (QStringLiteral("     ") + quadro.Text(QStringLiteral("ESITO"))).right(11)})
      << QString();
  out << QString() << QStringLiteral("*************************** INDICI DI COERENZA ******************************")
      << QString() << QStringLiteral("Nome Indice                   Calcolato      Minimo     Massimo  Risultato   ")
      << QStringLiteral("---------------------------  ----------  ----------  ----------  ------------");
  const QStringList names = ReportIndexNames(quadro.QuadroName());
  // Start of each index's block, 27 characters apart. Within a block the flag stands first, and
  // the three amounts of 8 follow from offsets 2, 10 and 18.
  const int results[] = {801, 828, 855};
  bool allCoherent = true;
  for (int i = 0; i < 3; ++i) {
    // An index without a name is not printed and does not count towards the overall answer.
    if (names[i].isEmpty()) continue;
    const int at = results[i];
    // The amounts have two implied decimals: "00001250" prints as 12,50.
    auto amount = [&report](int from) { return NumberOrZero(report.mid(from - 1, 8).trimmed()) / 100; };
    const bool ok = report.mid(at - 1, 1) == QLatin1String("0");
    allCoherent = allCoherent && ok;
    out << QString()
        << FormatTemplate(QStringLiteral("@__________________________  #______,__  #______,__  #______,__  @___________"),
                          {names[i], amount(at + 2), amount(at + 10), amount(at + 18),
                           ok ? QStringLiteral("COERENTE") : QStringLiteral("NON COERENTE")});
  }
  // Set before the file is opened, so the caller gets the answer even when the writing fails.
  if (coherent) *coherent = allCoherent;
  QFile file(path);
  if (!file.open(QIODevice::Append))
    return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Errore durante la scrittura del file ") + QDir::toNativeSeparators(path));
  // The join puts line ends only between lines; the last one is added so that a later append
  // starts on a new line.
  const QByteArray bytes = EncodeText(out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  // A partial write counts as a failure, though the bytes already written stay in the file.
  if (file.write(bytes) != bytes.size())
    return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Errore durante la scrittura del file ") + QDir::toNativeSeparators(path));
  return Outcome::Success();
}

}  // namespace crv
