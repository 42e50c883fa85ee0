/*
 * Imports one taxpayer's return from a telematic file into a quadro. ImportFromTelematico takes
 * the operator's choice, settles years and folders, loads the code map if the kind names one, then
 * has ReadTelematicReturn collect the entries and one of the writers put them into the quadro.
 * TelematicLists carries the data between the two stages, and its values list is both input (the
 * code map) and output (the values found). The writers run only after a complete read, so a return
 * that cannot be read leaves the quadro untouched.
 */
#include "taxlinks/engine/telematic_import.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "common/dates.h"
#include "common/folders.h"
#include "common/rounding.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxlinks/engine/gerico_calc.h"
#include "taxlinks/engine/gerico_engine.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/name_values.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/engine/telematic_calc.h"
#include "taxlinks/engine/telematic_reader.h"

namespace crv {

namespace {

// A box may stand in the list under either of two names; it counts as ticked only when one of them
// holds exactly "1".
bool Ticked(const QStringList& front, const char* a, const char* b) {
  return ListValue(front, QLatin1String(a)) == QLatin1String("1") || ListValue(front, QLatin1String(b)) == QLatin1String("1");
}

// Amounts of the kind "PAR" in 1/10000, as integers.
qint64 Units(const QString& text) {
  double v = 0;
  // Unreadable text counts as 0, so one missing term does not stop a sum. Working in integers
  // keeps sums and differences exact to four decimals: 20.5 becomes 205000.
  if (!ReadStudyNumber(text, &v)) return 0;
  return qint64(std::llround(v * 10000));
}
// A number the Part requires to be one: a text that is not raises.
qint64 RequiredUnits(const QString& text) {
  double v = 0;
  // WriteTelematicParams calls this outside the try block of ReadTelematicReturn, so the error
  // goes up to the caller of ImportFromTelematico.
  if (!ReadStudyNumber(text, &v)) throw ConversionError(NotANumber(text).Message().toStdString());
  return qint64(std::llround(v * 10000));
}
double FromUnits(qint64 units) { return double(units) / 10000; }

// Text that is not a whole number, empty text and "1.5" included, gives 0.
int IntegerOrZero(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// 1999 is the exception to the "geri20" + yy rule, which would give "geri2099"; it shares the
// folder "geri2000" with the year 2000.
QString EngineFolderName(const QString& year, const QString& yy) {
  return year == QLatin1String("1999") ? QStringLiteral("geri2000") : QStringLiteral("geri20") + yy;
}

}  // namespace

Outcome TelematicEngineFolder(const QString& year, const QString& yy, const LinkRun& run, QString* folder) {
  const QString list = InFolder(run.programFolder, QStringLiteral("gerico.dir"));
  bool read = false;
  const QStringList lines = FileLines(list, &read);
  // The first line is checked before it becomes part of a path. A missing or empty gerico.dir is
  // no error and leads to the default root.
  if (read && !lines.isEmpty() && HasControlBytes(lines.first())) return DamagedLine(list, 1);
  const QString root = read && !lines.isEmpty() ? lines.first().trimmed() : QStringLiteral("c:\\zembralo\\fiscali");
  *folder = GericoPath(root + QLatin1Char('\\') + EngineFolderName(year, yy));
  return Outcome::Success();
}

// Any other model type gives an empty code.
QString TelematicModelCode(int modelType) {
  switch (modelType) {
    case 1: return QStringLiteral("UNI");
    case 2: return QStringLiteral("U50");
    case 3: return QStringLiteral("U60");
    case 4: return QStringLiteral("U61");
    default: return {};
  }
}

bool ReadTelematicReturn(TelematicReader& reader, const QString& taxCode, const QString& model, const QString& yy,
                         const QString& file, const QString& structFolder, const QString& kind, qint64 position,
                         TelematicLists& lists, const QString& statusCode, const QString& pa183, QuadroHost& host,
                         const LinkRun& run) {
  // lists.values is not cleared here because it still holds the code map on entry.
  lists.frontispiece.clear();
  lists.studies.clear();
  lists.params.clear();
  const bool all = kind.isEmpty() || kind == QLatin1String("ALL");
  const bool values = all || kind == QLatin1String("VAL");
  // "PAR" needs the frontispiece too: its boxes decide whether the parameters apply and whether
  // the amounts are in euro.
  const bool front = all || kind == QLatin1String("ANA") || kind == QLatin1String("PAR");
  const bool calculations = all || kind == QLatin1String("PAR");
  QStringList codes, fields;
  if (values) SplitCodeMap(lists.values, &codes, &fields);
  reader.structFolder = structFolder;
  // Closes the reader on every way out, early returns and exceptions included. It stands outside
  // the try block, so the file is still open while the catch block shows its message.
  struct Closer {
    TelematicReader& r;
    ~Closer() { r.Close(); }
  } closer{reader};
  try {
    if (Outcome opened = reader.Open(file); !opened) return false;
    if (reader.Size() < kTelematicMinimumSize) return false;
    bool atEnd = false;
    if (Outcome first = reader.Next(&atEnd); !first) throw TelematicFailure(first.Message());
    const bool aRecord = reader.Record().at(0) == QLatin1Char('A');
    // Model and year stand side by side in the A record, as in "UNI01". If the first record is of
    // another type both stay empty. A mismatch returns false without a message.
    const QString fileModel = aRecord ? RecordText(reader.Record(), 16, 3) : QString();
    const QString fileYear = aRecord ? RecordText(reader.Record(), 19, 2) : QString();
    if (fileModel != model || fileYear != yy) return false;
    // The seek comes after the header check, which needs the file's first record. With position 0
    // the search simply goes on from the second record.
    if (position > 0)
      if (Outcome moved = reader.Seek(position); !moved) throw TelematicFailure(moved.Message());
    QString bRecord;
    // The first B record with the tax code wins; reaching the end of the file means the return is
    // not there.
    for (;;) {
      if (Outcome next = reader.Next(&atEnd); !next) throw TelematicFailure(next.Message());
      if (atEnd) return false;
      if (reader.Record().at(0) == QLatin1Char('B') && RecordTaxCode(reader.Record()) == taxCode.trimmed()) break;
    }
    bRecord = reader.Record();
    // Taken before the loop below moves the reader on: the parameters and every sector study start
    // from the end of the B record.
    const qint64 returnPosition = reader.Position();
    const QString layout = InFolder(structFolder, model + yy + QStringLiteral("B.TEL"));
    // Values alone also read the frontispiece when its layout is there: its
    // euro box decides whether the amounts are converted.
    if (front || (values && QFileInfo::exists(layout))) {
      // Only a kind that asks for the frontispiece can fail here, since values alone enter this
      // block only when the layout exists.
      if (!QFileInfo::exists(layout)) {
        host.ShowError(QStringLiteral("File mancante: ") + QDir::toNativeSeparators(layout));
        return false;
      }
      if (Outcome read = reader.ReadTelLayout(layout, lists.frontispiece); !read) throw TelematicFailure(read.Message());
    }
    const bool old = yy == QLatin1String("99") || yy == QLatin1String("00");
    // The test turns round with the year: in 99 and 00 a ticked SETT box rules the parameters out,
    // in other years a ticked PARAM box is what calls for them.
    const bool applies = old ? !Ticked(lists.frontispiece, "@ SETT", "SETT") : Ticked(lists.frontispiece, "@ PARAM", "PARAM");
    // Years are compared as text, so the 9x years must be excluded first: "99" would otherwise
    // pass as later than "03". From "03" on the amounts are in euro without the box, while "02"
    // still needs it.
    const bool euro = Ticked(lists.frontispiece, "@ EURO", "EURO") || (!yy.startsWith(QLatin1Char('9')) && yy >= QLatin1String("03"));
    // The calculation keeps the reader's position, so the loop below still starts with the record
    // after the B record.
    if (applies && calculations) {
      CalcReturnParameters(reader, model + yy, RecordTaxCode(bRecord), returnPosition, statusCode, pa183, euro,
                           lists.params, host, run);
    }
    int studyCount = 0;
    // The return's own records run until the next B record, a Z record or the end of the file.
    for (;;) {
      if (Outcome next = reader.Next(&atEnd); !next) throw TelematicFailure(next.Message());
      if (atEnd) break;
      const QString record = reader.Record();
      const QChar type = record.at(0);
      if (type == QLatin1Char('B') || type == QLatin1Char('Z')) break;
      if (type == QLatin1Char('S')) {
        if (!calculations) continue;
        QString result = record;
        QString studyCode;
        // Counted before the engine runs, so a study that fails leaves a gap in the numbering
        // instead of shifting the later ones.
        ++studyCount;
        if (RunReturnSectorStudy(reader, result, yy, returnPosition, &studyCode, studyCount, lists.studies, host, run))
          ReadStudyResult(result, yy, lists.studies, studyCode, studyCount);
        continue;
      }
      if (!values) continue;
      // ExtractByCodes puts what it finds into the entries of codes, which gather values over all
      // the records of the return.
      if (type == QLatin1Char('U') && yy != QLatin1String("00")) TelematicReader::ExtractByCodes(record, codes, 6, 11);
      else TelematicReader::ExtractByCodes(record, codes, 8, 16);
    }
    if (values) {
      // The map has been split into codes and fields, so the list can now take the results. Entry
      // i of one belongs to entry i of the other; a code without a value yields no line, and its
      // field in the quadro is not written.
      lists.values.clear();
      for (int i = 0; i < codes.size() && i < fields.size(); ++i) {
        const QString value = LineValue(codes.at(i)).trimmed();
        if (!value.isEmpty()) lists.values << LineName(fields.at(i)).trimmed() + QLatin1Char('=') + value;
      }
      // Tells WriteTelematicValues that the amounts are already in euro and must not be converted.
      if (euro) lists.values << QStringLiteral("__EURO=S");
    }
    return true;
  } catch (const TelematicFailure& failure) {
    // The lists may be partly filled at this point; the false result keeps ImportFromTelematico
    // from writing them.
    host.ShowError(failure.Message());
    return false;
  }
}

void WriteTelematicFrontispiece(TPCodeQuadro& quadro, const QStringList& frontispiece) {
  for (const QString& line : frontispiece) {
    const QString name = LineName(line);
    // Names starting with "@" serve the box tests during reading and are not written to the
    // quadro.
    if (name.startsWith(QLatin1Char('@'))) continue;
    QString value = LineValue(line);
    // Zero filling of 5, 6 or 8 characters stands for an empty field; zeros of another length are
    // written as they are.
    if (value == QLatin1String("00000") || value == QLatin1String("000000") || value == QLatin1String("00000000"))
      value.clear();
    quadro.PutTextBySpec(name, value);
  }
}

void WriteTelematicValues(TPCodeQuadro& quadro, const QStringList& values, bool conversion) {
  // Conversion needs both the caller's request and the absence of the euro marker.
  const bool lire = conversion && FindName(values, QStringLiteral("__EURO")) < 0;
  for (const QString& line : values) {
    const QString name = LineName(line).trimmed();
    QString value = LineValue(line).trimmed();
    if (lire) {
      const int field = quadro.FindField(name);
      double v = 0;
      // Only numeric fields are converted, from thousands of lire to whole euro: 1000 gives
      // 1000000 / 1936.27 = 516.46, written as 516. Texts and unreadable numbers pass unchanged.
      if (field > 0 && quadro.GetFieldRecord(field).StorageType() == kStorageDouble && ReadStudyNumber(value, &v))
        value = StudyNumberText(RoundHalfUp(0, v * 1000 / 1936.27));
    }
    quadro.PutTextBySpec(name, value);
  }
}

void WriteTelematicParams(TPCodeQuadro& quadro, const TelematicLists& lists, const QString& yy, const QString& y) {
  // One counter runs through parameters and studies, so groups have no gaps: parameters 1 and 3
  // plus study 1 become groups 1, 2 and 3.
  int group = 0;
  // Reads group at the moment of the call, so each block must raise it before writing its fields.
  // Group 2 of income year 2001 gives ".2.2001".
  auto suffix = [&] { return QLatin1Char('.') + QString::number(group) + QLatin1Char('.') + y; };
  auto text = [&](const char* field, const QString& value) { quadro.PutTextBySpec(QLatin1String(field) + suffix(), value); };
  auto number = [&](const char* field, qint64 units) { quadro.SetNumByName(QLatin1String(field) + suffix(), FromUnits(units)); };
  // A study's rate and reference revenue must be numbers: checked before
  // anything is written, so that a failure leaves the quadro as it was.
  for (int k = 1; k <= 4; ++k) {
    const QString n = QLatin1Char('.') + QString::number(k);
    if (ListValue(lists.studies, QStringLiteral("CODATT") + n).isEmpty()) continue;
    RequiredUnits(ListValue(lists.studies, QStringLiteral("IVA.MEDIA") + n));
    RequiredUnits(ListValue(lists.studies, QStringLiteral("RICAVO.RIF") + n));
  }
  const QStringList& p = lists.params;
  for (int k = 1; k <= 4; ++k) {
    const QString n = QLatin1Char('.') + QString::number(k);
    const QString activity = ListValue(p, QStringLiteral("CODATT") + n);
    if (activity.isEmpty()) continue;
    ++group;
    const qint64 top = Units(ListValue(p, QStringLiteral("MAGG.IVAINT") + n));
    const qint64 revenue = Units(ListValue(p, QStringLiteral("TOT.RICAVI") + n));
    const qint64 raised = Units(ListValue(p, QStringLiteral("MAGG.RICAVI") + n));
    const qint64 adjustment = Units(ListValue(p, QStringLiteral("ADEGUAMENTO") + n));
    text("CODATT", activity);
    text("PAR", QStringLiteral("X"));
    // The fields that belong to studies are written empty, so the group does not keep marks from a
    // study it held before.
    text("SET", QString());
    text("CODSTUDIO", QString());
    number("RICPUNT", top);
    number("MAXRIC", raised > adjustment ? top - revenue : raised);
    number("INCRIC", adjustment);
    // For this income year the raised revenue is also kept by itself, under a name such as
    // MAXRIC.1.2001.CCP, even where MAXRIC took the difference.
    if (y == QLatin1String("2001"))
      quadro.SetNumByName(QStringLiteral("MAXRIC") + suffix() + QStringLiteral(".CCP"), FromUnits(raised));
    number("PERCIVA", Units(ListValue(p, QStringLiteral("PERCIVA") + n)));
    text("CON", ListValue(p, QStringLiteral("CONGRUO") + n));
    text("COE", QString());
    text("PRO", ListValue(p, QStringLiteral("PRO") + n));
  }
  const QStringList& s = lists.studies;
  for (int k = 1; k <= 4; ++k) {
    const QString n = QLatin1Char('.') + QString::number(k);
    const QString activity = ListValue(s, QStringLiteral("CODATT") + n);
    if (activity.isEmpty()) continue;
    ++group;
    auto v = [&](const char* name) { return Units(ListValue(s, QLatin1String(name) + n)); };
    const QString pro = ListValue(s, QStringLiteral("PRO") + n);
    // The declared revenue is put together from different entries by year. For "00", with F14 100,
    // F15 20, F07 10, F08 5, F03 30 and F04 25, it is 100 + 20 + 10 - 5 - 30 + 25 = 120.
    qint64 declared = 0;
    if (yy == QLatin1String("99") || yy == QLatin1String("00"))
      declared = v("F14") + v("F15") + v("F07") - v("F08") - v("F03") + v("F04");
    else if (yy == QLatin1String("01") || yy == QLatin1String("02") || yy == QLatin1String("03"))
      declared = pro == QLatin1String("X") ? v("J07") : v("F14") + v("F16") - v("F16.1") + v("F07") - v("F08") - v("F03") + v("F04");
    qint64 rate = RequiredUnits(ListValue(s, QStringLiteral("IVA.MEDIA") + n));
    // Turns a percentage into a fraction while still in units: 20.5 is 205000, then 2050, written
    // as 0.205. The integer division drops digits beyond the fourth decimal.
    if (rate > 0) rate /= 100;
    const qint64 reference = RequiredUnits(ListValue(s, QStringLiteral("RICAVO.RIF") + n));
    text("CODATT", activity);
    text("PAR", QString());
    text("SET", QStringLiteral("X"));
    text("CODSTUDIO", ListValue(s, QStringLiteral("STUDIO") + n));
    number("PERCIVA", rate);
    number("RICPUNT", reference);
    // Negative when the declared revenue is above the reference.
    number("MAXRIC", reference - declared);
    // In the engine's outcome codes 0 is what sets the "X", here and for COE.
    text("CON", IntegerOrZero(ListValue(s, QStringLiteral("CONGRUO") + n)) == 0 ? QStringLiteral("X") : QString());
    text("COE", IntegerOrZero(ListValue(s, QStringLiteral("COERENTE") + n)) == 0 ? QStringLiteral("X") : QString());
    text("PRO", pro);
    number("INCRIC", v("ADEGUAMENTO"));
  }
  if (group > 0 && y == QLatin1String("2001"))
    quadro.PutTextBySpec(QStringLiteral("OKEURO.") + y,
                         ListValue(lists.frontispiece, QStringLiteral("EURO")) == QLatin1String("1") ? QStringLiteral("X")
                                                                                                     : QString());
}

bool ImportFromTelematico(TPCodeQuadro& quadro, const TelematicChooser& chooser, const QString& taxCode,
                          int modelType, const QString& year, const QString& kind, bool conversion) {
  const QString model = TelematicModelCode(modelType);
  TelematicReader reader;
  reader.modelKind = model;
  QString yy = year.right(2);
  QString fullYear = year;
  TelematicChoice choice;
  if (!chooser || !chooser(taxCode, model, yy, &choice)) return false;
  // Without a year from the caller, the one picked in the dialog applies: "99" gives 1999, "02"
  // gives 2002.
  if (yy.isEmpty()) {
    yy = choice.yy;
    fullYear = yy == QLatin1String("99") ? QStringLiteral("1999") : QStringLiteral("20") + yy;
  }
  bool yearOk = false;
  const int yearNumber = fullYear.toInt(&yearOk);
  // The quadro's fields are named by income year, one before the return's year: a 2002 return
  // fills fields ending in ".2001". A year that is not a number leaves y empty.
  const QString y = fullYear.isEmpty() || !yearOk ? QString() : QString::number(yearNumber - 1);

  QuadroHost& host = quadro.Host();
  LinkRun run = LinkRunOf(quadro);
  QString engine;
  if (Outcome found = TelematicEngineFolder(fullYear, yy, run, &engine); !found) {
    host.ShowError(found.Message());
    return false;
  }
  // Only "PAR" starts the calculation engine, so the other kinds work without it installed. The
  // same folder name under the program folder is the second place tried.
  if (kind == QLatin1String("PAR") && !HasFile(engine, QStringLiteral("gerico.bat"))) {
    engine = AddBackslash(run.programFolder) + EngineFolderName(fullYear, yy);
    if (!HasFile(engine, QStringLiteral("gerico.bat"))) {
      host.ShowError(QStringLiteral("Occorre installare il motore di calcolo di gerico."));
      return false;
    }
  }
  // Must be set before the read, which hands this run to the parameters and sector study
  // calculations.
  run.geriFolder = engine;
  run.geriLinkFolder = run.exchangeFolder;
  const QString structFolder = InFolder(run.programFolder, QStringLiteral("struct"));

  TelematicLists lists;
  QString readKind = kind;
  QString statusCode, pa183;
  if (kind == QLatin1String("PAR")) {
    // Inputs of the parameters calculation that come from the quadro and not from the telematic
    // file.
    statusCode = quadro.GetTextBySpec(QStringLiteral("STATUS.COD.") + y);
    pa183 = quadro.GetTextBySpec(QStringLiteral("PA18.3.") + y);
  } else if (kind != QLatin1String("ANA")) {
    // A map named by the program is a plain name inside struct, never a path.
    const QString map = InFolder(structFolder, kind);
    if (IsPlainFileName(kind) && !kind.trimmed().isEmpty() && QFileInfo(map).isFile()) {
      // Loaded before the read, because ReadTelematicReturn expects the code map in lists.values.
      if (Outcome loaded = TelematicReader::LoadCodeMap(map, &lists.values); !loaded) {
        host.ShowError(loaded.Message());
        return false;
      }
      // The reader and the writers know the kind "VAL", not the names of single maps.
      readKind = QStringLiteral("VAL");
    }
  }
  if (!ReadTelematicReturn(reader, taxCode, model, yy, choice.file, structFolder, readKind, choice.position, lists,
                           statusCode, pa183, host, run))
    return false;
  if (readKind == QLatin1String("ANA")) WriteTelematicFrontispiece(quadro, lists.frontispiece);
  else if (readKind == QLatin1String("VAL")) WriteTelematicValues(quadro, lists.values, conversion);
  else if (readKind == QLatin1String("PAR")) WriteTelematicParams(quadro, lists, yy, y);
  return true;
}

}  // namespace crv
