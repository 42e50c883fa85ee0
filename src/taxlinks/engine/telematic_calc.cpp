/*
 * Runs two external calculators on one taxpayer's return in a telematic file and turns their
 * answers into "NAME.n=value" lines. The parameter path scans the return's C records, gathers the
 * values of the quadri they show through code maps, lays them out as a fixed-width record and
 * reads the calculator's record back. The sector study path does the like through DATISET.TXT and
 * GERICOUT.TXT, leaves the engine's result in the caller's S record, and a separate step decodes
 * that by position. Both paths share the reader, whose position they move and put back, and its
 * euro flag. Expected failures are shown through the host, while damaged data is thrown as
 * TelematicFailure.
 */
#include "taxlinks/engine/telematic_calc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/folders.h"
#include "platform/codepage.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/quadro_host.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/name_values.h"
#include "taxlinks/engine/param_calculator.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/engine/telematic_reader.h"
#include "taxlinks/engine/telematic_records.h"

namespace crv {

namespace {

const QString kMissingFile = QStringLiteral("File mancante: ");

// ---- Which quadri a return's C records show, by year and model kind.
struct QuadroCodes {
  // The last letter of the name later picks the code map and the calculator variant. Finding one
  // of the codes in a record is enough to show the quadro, but the activity code is looked up
  // behind the first one, so the order of the codes matters.
  QString quadro;  // RE, RF, RG
  QStringList codes;
};

// The order of the list decides the sequence numbers when one record shows several quadri. For
// years 01 to 03 the test is just U60 or not, so an unknown kind gets the three-quadro set. Other
// unmatched pairs give an empty list, and the caller then reports that it found no data.
QList<QuadroCodes> QuadriOfReturn(const QString& yy, const QString& kind) {
  const bool recent = yy == QLatin1String("01") || yy == QLatin1String("02") || yy == QLatin1String("03");
  const bool u60 = kind == QLatin1String("U60");
  const QString re = QStringLiteral("RE"), rf = QStringLiteral("RF"), rg = QStringLiteral("RG");
  if (recent && !u60)
    return {{re, {"RE001001", "RE005001"}}, {rf, {"RF001001", "RF002001", "RF003001"}}, {rg, {"RG001001", "RG010001"}}};
  if (recent) return {{rf, {"RF001001", "RF003001", "RF004001"}}};
  const bool y99 = yy == QLatin1String("99"), y00 = yy == QLatin1String("00");
  if ((y00 || y99) && kind == QLatin1String("UNI"))
    return {{rf, {"RS001002", "RF001001", "RF002001"}}, {rg, {"RS001002", "RG010001"}}, {re, {"RE001002", "RE006001"}}};
  if (y00 && kind == QLatin1String("U50"))
    return {{rf, {"RS001002", "RF002001", "RF003001"}}, {rg, {"RS001002", "RG010001"}}, {re, {"RE001002", "RE006001"}}};
  if (y99 && kind == QLatin1String("U50"))
    return {{rf, {"RP001002", "RA002001", "RA003001"}}, {rg, {"RP001002", "RB010001"}}, {re, {"RC001002", "RC006001"}}};
  if (y00 && u60) return {{rf, {"RS001002", "RF002001", "RF003001"}}};
  if (y99 && u60) return {{rf, {"RB001002", "RA002001", "RA003001"}}};
  return {};
}

// The value of an 8-character code of a C record (16 characters).
QString CodeValue(const QString& record, const QString& code) {
  // Takes the first occurrence. A missing code gives an empty text, which fails the caller's
  // prefix test, and a value at the very end of the record may be shorter than 16 characters.
  const qsizetype at = record.indexOf(code);
  return at < 0 ? QString() : record.mid(at + code.size(), 16);
}

// Turns a failed seek into an exception, so that no scan goes on from a wrong place. Being able to
// throw, it must not be used in a destructor.
void Restore(TelematicReader& reader, qint64 position) {
  if (Outcome back = reader.Seek(position); !back) throw TelematicFailure(back.Message());
}

// Reads every record from the reader's position to the end.
template <typename Visit>
void EachRecord(TelematicReader& reader, Visit visit) {
  // The visitor may move the reader, but must put it back before returning, because the next
  // record is read from wherever the reader then stands.
  for (;;) {
    bool atEnd = false;
    if (Outcome next = reader.Next(&atEnd); !next) throw TelematicFailure(next.Message());
    if (atEnd) return;
    visit(reader.Record());
  }
}

QStringList LoadCodeMap(const QString& path) {
  QStringList lines;
  if (Outcome loaded = TelematicReader::LoadCodeMap(path, &lines); !loaded) throw TelematicFailure(loaded.Message());
  return lines;
}

// The last line gets its line end too, and an empty list writes an empty text.
bool WriteLines(const QString& path, const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return WriteTextFile(path, text);
}

// Positions count from 1, as in the record tables: position 481 with length 11 reads the string
// indexes 480 to 490. Blank or non-numeric text counts as 0, so this suits amounts that may be
// left out, not fields that must be present.
double RecordAmount(const QString& record, int position, int length) {
  bool ok = false;
  const double v = record.mid(position - 1, length).trimmed().toDouble(&ok);
  return ok ? v : 0;
}

// ---- The calculator's input record of a return's quadro.
// Columns: 740 kind 2 | 740 kind 1 | 750 and 761 kind 2 | 750 and 761 kind 1 | 760.
// A cell is a target name, "0" (zeros), "0/w" (zeros over w characters),
// "-" (inside such a span), or "$CF", "$ATT", "$KIND", "$VAR", "1", "2".
struct TelParamRow {
  int position;
  int length;
  const char* type;
  const char* cells[5];
};

// The rows follow on without gaps from position 1 to 600. A span's width must equal the rows it
// covers: "0/77" at 192 covers seven rows of 11 up to 268, "0/25" at 274 five rows of 5 up to 298,
// "0/20" at 279 the last four of these. Changing a span means changing the dashes below it as
// well.
const TelParamRow kTelParamRows[] = {
    {1, 16, "AN", {"$CF", "$CF", "$CF", "$CF", "$CF"}},
    {17, 5, "AN", {"$ATT", "$ATT", "$ATT", "$ATT", "$ATT"}},
    {22, 1, "AN", {"$2", "$1", "$2", "$1", "$KIND"}},
    {23, 4, "AN", {"$VAR", "$VAR", "$VAR", "$VAR", "$VAR"}},
    {27, 11, "N", {"PA5", "PA37", "PA5", "PA37", "PA5"}},
    {38, 11, "N", {"PA7", "PA40.1", "PA7", "PA40.1", "PA7"}},
    {49, 11, "N", {"PA3", "0", "PA3", "0", "PA3"}},
    {60, 11, "N", {"PA8", "0", "PA8", "0", "PA8"}},
    {71, 11, "N", {"PA9", "PA33", "PA9", "PA33", "PA9"}},
    {82, 11, "N", {"PA15", "PA34", "PA15", "PA34", "PA15"}},
    {93, 11, "N", {"PA16", "PA34.1", "PA16", "PA34.1", "PA16"}},
    {104, 11, "N", {"P13.2", "PA35.2", "PA10.1", "PA35.2", "PA10.1"}},
    {115, 11, "N", {"PA10", "PA36", "PA11", "PA36", "PA11"}},
    {126, 11, "N", {"PA11", "PA30", "PA11.1", "PA30", "PA11.1"}},
    {137, 11, "N", {"PA11.1", "PA41", "PA11.2", "PA41", "PA11.2"}},
    {148, 11, "N", {"PA11.2", "PA42", "PA13", "PA42", "PA13"}},
    {159, 11, "N", {"PA13", "PA43", "PA14", "PA43", "PA14"}},
    {170, 11, "N", {"PA14", "PA44", "PA14.1", "PA44", "PA14.1"}},
    {181, 11, "N", {"PA14.1", "PA31", "PA1", "PA31", "PA1"}},
    {192, 11, "N", {"PA1", "0/77", "PA2", "0/77", "PA2"}},
    {203, 11, "N", {"PA2", "-", "PA2.1", "-", "PA2.1"}},
    {214, 11, "N", {"PA2.1", "-", "PA4", "-", "PA4"}},
    {225, 11, "N", {"PA4", "-", "PA4.1", "-", "PA4.1"}},
    {236, 11, "N", {"PA4.1", "-", "PA6", "-", "PA6"}},
    {247, 11, "N", {"PA6", "-", "PA6.1", "-", "PA6.1"}},
    {258, 11, "N", {"PA6.1", "-", "0", "-", "0"}},
    {269, 1, "X", {"PA18.1", "PA18.1", "PA18.1", "PA18.1", "PA18.1"}},
    {270, 3, "N", {"PA18.3", "PA18.3", "PA18.3", "PA18.3", "PA18.3"}},
    {273, 1, "N", {"STATUS.COD", "STATUS.COD", "STATUS.COD", "STATUS.COD", "STATUS.COD"}},
    {274, 5, "N", {"MESI.ASS", "0/25", "MESI.ASS", "0", "MESI.ASS"}},
    {279, 5, "N", {"MESI.FAM", "-", "MESI.SOC1", "MESI.SOC1", "0/20"}},
    {284, 5, "N", {"0/15", "-", "MESI.SOC2", "MESI.SOC2", "-"}},
    {289, 5, "N", {"-", "-", "MESI.SOC3", "MESI.SOC3", "-"}},
    {294, 5, "N", {"-", "-", "MESI.SOC4", "MESI.SOC4", "-"}},
    {299, 11, "N", {"PA16.1", "PA30.1", "PA16.1", "PA30.1", "PA16.1"}},
    {310, 11, "N", {"PA16.2", "0", "PA16.2", "0", "PA16.2"}},
    // The rest by kind only (kind 2 cells first, then kind 1).
    {321, 11, "N", {"0", "0", "0", "0", "0"}},
    {332, 1, "X", {"IVA.ES", "IVA.ES", "IVA.ES", "IVA.ES", "IVA.ES"}},
    {333, 11, "N", {"IVA.A", "IVA.A", "IVA.A", "IVA.A", "IVA.A"}},
    {344, 11, "N", {"IVA.B", "IVA.B", "IVA.B", "IVA.B", "IVA.B"}},
    {355, 11, "N", {"IVA.C", "IVA.C", "IVA.C", "IVA.C", "IVA.C"}},
    {366, 11, "N", {"IVA.D", "IVA.D", "IVA.D", "IVA.D", "IVA.D"}},
    {377, 11, "N", {"IVA.E", "IVA.E", "IVA.E", "IVA.E", "IVA.E"}},
    {388, 4, "N", {"0", "0", "0", "0", "0"}},
    {392, 1, "N", {"$BLANK", "0", "$BLANK", "0", "$KIND392"}},
    {393, 132, "N", {"0", "0", "0", "0", "0"}},
    {525, 7, "N", {"0", "0", "0", "0", "0"}},
    {532, 2, "N", {"0", "0", "0", "0", "0"}},
    {534, 1, "N", {"0", "0", "0", "0", "0"}},
    {535, 44, "N", {"0", "0", "0", "0", "0"}},
    {579, 22, "N", {"0", "0", "0", "0", "0"}},
};

// ---- Sector studies

struct STelFields {
  // Start positions in the S record, counted from 1, except selectorLength, which is a width. The
  // other widths are fixed where the fields are read: 5 for the activity, 30 for surname and first
  // name, 60 for the company, 4 for annoMod, 2 for legal and key.
  int activity, surname, firstName, company, annoMod, selector, selectorLength, legal, key;
};

// Every year other than 99 and 00 falls to the last row, so a new year with a moved field needs
// its own line here.
STelFields SFieldsOf(const QString& yy) {
  if (yy == QLatin1String("99")) return {100, 108, 138, 168, 44, 73, 1, 71, 105};
  if (yy == QLatin1String("00")) return {100, 114, 144, 174, 110, 107, 1, 108, 105};
  return {90, 105, 135, 165, 95, 101, 2, 103, 99};
}

// The study code map by selector; empty for none. re: an RE study.
QString StudyMapName(const QString& yy, int selector, bool* re) {
  *re = false;
  const bool old = yy == QLatin1String("99") || yy == QLatin1String("00");
  const bool recent = yy == QLatin1String("01") || yy == QLatin1String("02") || yy == QLatin1String("03");
  if (old) {
    // The numbering differs between the two year groups: selector 1 means RF in 99 and 00 but RE
    // from 01 to 03. For example, year 01 with selector 5 gives SU5001RF.txt.
    switch (selector) {
      case 1: return QStringLiteral("SUNI") + yy + QStringLiteral("RF.TXT");
      case 2: return QStringLiteral("SUNI") + yy + QStringLiteral("RG.TXT");
      case 3: return QStringLiteral("SU50") + yy + QStringLiteral("RF.txt");
      case 4: return QStringLiteral("SU50") + yy + QStringLiteral("RG.txt");
      case 5: return QStringLiteral("SU60") + yy + QStringLiteral("RF.txt");
      default: return {};
    }
  }
  // Year 04 also ends here without a map, although it has an engine command. The caller takes an
  // empty name as no values to extract and goes on with the study.
  if (!recent) return {};
  switch (selector) {
    case 1: *re = true; return QStringLiteral("SUNI") + yy + QStringLiteral("RE.TXT");
    case 2: return QStringLiteral("SUNI") + yy + QStringLiteral("RF.TXT");
    case 3: return QStringLiteral("SUNI") + yy + QStringLiteral("RG.TXT");
    case 4: *re = true; return QStringLiteral("SU50") + yy + QStringLiteral("RE.txt");
    case 5: return QStringLiteral("SU50") + yy + QStringLiteral("RF.txt");
    case 6: return QStringLiteral("SU50") + yy + QStringLiteral("RG.txt");
    case 7: return QStringLiteral("SU60") + yy + QStringLiteral("RF.txt");
    default: return {};
  }
}

// The paths are relative, so the command depends on being started with the engine's folder. An
// empty result for an unlisted year is treated by the caller as an engine that did not start.
QString StudyCommandLine(const QString& yy) {
  if (yy == QLatin1String("99") || yy == QLatin1String("00"))
    return QStringLiteral("jre\\bin\\jre -mx1024m -cp . model.ArchivioEsterno GericoInvisibile");
  if (yy == QLatin1String("01") || yy == QLatin1String("02"))
    return QStringLiteral("jre\\bin\\jre -mx1024m -cp .; controller.InvisibileCtrl GericoInvisibile");
  if (yy == QLatin1String("03"))
    return QStringLiteral("jre\\bin\\jre -mx1024m -cp .;jfc.jar;etymon.jar;Libreria.jar;gerico2003.jar "
                          "controller.InvisibileCtrl gericoinvisibile");
  if (yy == QLatin1String("04"))
    return QStringLiteral("jre\\bin\\jre -mx1024m -cp .;jfc.jar;etymon.jar;Libreria.jar;GericoMotore.jar;"
                          "gerico2004.jar controller.InvisibileCtrl gericoinvisibile");
  return {};
}

}  // namespace

// ---- Parameters

QString FindActivityCode(const QString& record, const QString& firstCode, const QString& letter, QuadroHost& host) {
  // Looks at the 11 characters behind the code and asks the user only when they are blank or the
  // code is absent. A refused prompt returns an empty code, with which the caller still tries the
  // calculation.
  const qsizetype at = firstCode.isEmpty() ? -1 : record.indexOf(firstCode);
  QString code = at < 0 ? QString() : record.mid(at + firstCode.size(), 11).trimmed();
  if (!code.isEmpty()) return code;
  QStringList values;
  const QString prompt = QStringLiteral("Non trovo codice attività nel telematico (") + letter + QLatin1Char(')');
  if (host.InputBox(QStringLiteral("Calcolo parametri"), prompt + QStringLiteral(",A,6,0"), &values))
    code = values.value(0).trimmed();
  return code;
}

// Calculates a quadro at the first C record that shows it and passes over later records of the
// same quadro. The sequence number goes up before the calculation, so a failed quadro leaves a
// gap: if the first fails and the second succeeds, the results carry ".2" alone.
void CalcReturnParameters(TelematicReader& reader, const QString& modelAndYear, const QString& taxCode,
                          qint64 position, const QString& statusCode, const QString& pa183, bool euro,
                          QStringList& params, QuadroHost& host, const LinkRun& run) {
  reader.euroReturn = euro;
  const QString yy = modelAndYear.right(2);
  const QString kind = reader.modelKind;
  const QList<QuadroCodes> quadri = QuadriOfReturn(yy, kind);
  const bool recent = yy == QLatin1String("01") || yy == QLatin1String("02") || yy == QLatin1String("03");
  const bool u60 = kind == QLatin1String("U60");
  // Wider than its name: it holds for year 00 with every kind. Among the listed quadri this leaves
  // just year 99 with U50 for the last branch below.
  const bool olderUni = yy == QLatin1String("00") || (yy == QLatin1String("99") && kind == QLatin1String("UNI"));
  const qint64 saved = reader.Position();
  Restore(reader, position);
  QStringList computed;
  int sequence = 0;
  EachRecord(reader, [&](const QString& record) {
    if (record.at(0) != QLatin1Char('C') || RecordTaxCode(record) != taxCode.trimmed()) return;
    for (const QuadroCodes& q : quadri) {
      if (computed.contains(q.quadro)) continue;
      bool shown = false;
      for (const QString& code : q.codes) shown = shown || record.contains(code);
      if (!shown) continue;
      const QString letter = q.quadro.right(1);
      const QString ownModule = RecordText(record, 18, 8).trimmed();
      QString module = ownModule;
      qint64 readFrom = position;
      // Years 99 and 00 filter the data records by module, so the right module and starting point
      // must be found first. RE keeps the module of this record and the return's own position; the
      // others are searched from the start of the file, where the tax code and module pick out the
      // records.
      if (!recent) {
        if (q.quadro == QLatin1String("RE")) {
          readFrom = position;
        } else if (olderUni || u60) {
          readFrom = 0;
          module = q.quadro == QLatin1String("RF") && u60 ? ownModule : QStringLiteral("00000001");
        } else {
          // Year 99, model U50: the module comes from the RP001003 value.
          const QString prefix = q.quadro == QLatin1String("RF") ? QStringLiteral("RA") : QStringLiteral("RB");
          const QString value = CodeValue(record, QStringLiteral("RP001003")).trimmed();
          // A value naming another quadro skips this record without marking the quadro as done or
          // using up a sequence number, so a later C record can still supply it.
          if (!value.startsWith(prefix)) continue;
          // A value of "RA03" gives "00000003", the same eight characters that a record holds at
          // 18 to 25.
          module = QStringLiteral("000000") + value.mid(2, 2);
          readFrom = 0;
        }
      }
      const QString activity = FindActivityCode(record, q.codes.first(), letter, host);
      ++sequence;
      // The nested calculation reads through the same reader. Going back to the place just after
      // this C record keeps the outer scan from repeating or skipping records, whatever the
      // calculation did.
      const qint64 here = reader.Position();
      if (!CalcQuadroParameters(reader, modelAndYear, taxCode, activity, module, letter, readFrom, statusCode, pa183,
                                euro, params, sequence, host, run))
        host.ShowError(QStringLiteral("Non è stato possibile calcolare i parametri per quadro ") + q.quadro +
                       QStringLiteral(" Mod. ") + module.right(2) + QStringLiteral(" Cod.Attività: ") + activity);
      Restore(reader, here);
      // Marked after a failure too, so the same error is not shown again for each further record
      // of the quadro.
      computed << q.quadro;
    }
  });
  Restore(reader, saved);
  reader.euroReturn = false;
  if (computed.isEmpty())
    host.ShowError(QStringLiteral("Dichiarazione soggetta a parametri ma non trovo i dati: ") + taxCode);
}

QString BuildReturnParamRecord(const QStringList& targets, const QString& taxCode, const QString& activity,
                               const QString& model, const QString& variant, int kind, bool convert) {
  // Column 4 is the one for 760 and also the fallback for a model not named here, the empty one
  // included. Model 761 shares the columns of 750.
  int column = 4;
  if (model == QLatin1String("740")) column = kind == 2 ? 0 : 1;
  else if (model == QLatin1String("750") || model == QLatin1String("761")) column = kind == 2 ? 2 : 3;
  QString record = BlankStudyRecord();
  for (const TelParamRow& row : kTelParamRows) {
    QString cell = QLatin1String(row.cells[column]);
    // From position 321 on, the fifth cell is not read: column 4 borrows the kind 2 or kind 1
    // cell. That is why "$KIND392" needs no branch below: position 392 becomes "$BLANK" for kind 2
    // and "0" for kind 1.
    if (row.position >= 321 && column == 4) cell = QLatin1String(row.cells[kind == 2 ? 0 : 1]);
    // The row that opened the span has already written these characters. Going on would look "-"
    // up as a target name and write over them.
    if (cell == QLatin1String("-")) continue;
    QString type = QLatin1String(row.type);
    int length = row.length;
    QString value;
    if (cell == QLatin1String("$CF")) value = taxCode;
    else if (cell == QLatin1String("$ATT")) value = activity;
    else if (cell == QLatin1String("$KIND")) value = QString::number(kind);
    else if (cell == QLatin1String("$1") || cell == QLatin1String("$2")) value = cell.mid(1);
    else if (cell == QLatin1String("$VAR")) value = variant;
    else if (cell == QLatin1String("$BLANK")) type = QStringLiteral("AN");
    else if (cell.startsWith(QLatin1String("0"))) {
      // This test works because no target name in the table begins with "0". With "0/25" the part
      // after the slash replaces the row's width of 5, so a single write fills 25 characters.
      value = QStringLiteral("0");
      if (cell.contains(QLatin1Char('/'))) length = cell.section(QLatin1Char('/'), 1).toInt();
    } else {
      value = ListValue(targets, cell);
    }
    // Only the amounts (the 11-character fields) are turned into lire: the
    // status code, days and months are counts.
    PutTelField(record, value, row.position, type, length, convert && length == 11);
  }
  return record.left(kParamRecordLength);
}

// Extracts the quadro's values, builds the calculator record, runs it and appends ten lines to
// params. A false return means that params is untouched, since the lines are added after the last
// check. A missing code map is shown to the user but does not stop the run.
bool CalcQuadroParameters(TelematicReader& reader, const QString& modelAndYear, const QString& taxCode,
                          const QString& activity, const QString& module, const QString& letter, qint64 readFrom,
                          const QString& statusCode, const QString& pa183, bool euro, QStringList& params,
                          int sequence, QuadroHost& host, const LinkRun& run) {
  const QString yy = modelAndYear.right(2);
  const bool old = yy == QLatin1String("99") || yy == QLatin1String("00");
  // 1. The values of the return by the quadro's code map.
  QStringList codes, targets;
  // With "UNI99" and letter "F" this is PUNI99RF.TXT. The year and the three-letter kind are cut
  // from the same text further on, so modelAndYear must keep that form.
  const QString mapPath =
      InFolder(reader.structFolder, QStringLiteral("P") + modelAndYear + QStringLiteral("R") + letter + ".TXT");
  if (!QFileInfo::exists(mapPath)) {
    host.ShowError(kMissingFile + QDir::toNativeSeparators(mapPath));
  } else {
    SplitCodeMap(LoadCodeMap(mapPath), &codes, &targets);
    const qint64 saved = reader.Position();
    Restore(reader, readFrom);
    EachRecord(reader, [&](const QString& record) {
      if (RecordTaxCode(record) != taxCode.trimmed()) return;
      const QChar kind = record.at(0);
      // The older years keep a quadro's data in C and D records told apart by module, with
      // 8-character codes and 16-character values. The later years have no module test here; their
      // U records are matched by activity instead and use 6-character codes with 11-character
      // values.
      if (old) {
        if ((kind == QLatin1Char('C') || kind == QLatin1Char('D')) && RecordText(record, 18, 8) == module)
          TelematicReader::ExtractByCodes(record, codes, 8, 16);
        return;
      }
      if (kind == QLatin1Char('U')) {
        if (RecordText(record, 90, 5) == activity) TelematicReader::ExtractByCodes(record, codes, 6, 11);
      } else if (kind != QLatin1Char('B') && kind != QLatin1Char('Z') && kind != QLatin1Char('S') &&
                 kind != QLatin1Char('T')) {
        TelematicReader::ExtractByCodes(record, codes, 8, 16);
      }
    });
    // The values gather in codes over the whole scan, since a quadro may be spread over several
    // records, and pass to the targets once the scan has ended.
    TelematicReader::FillTargets(codes, targets);
    Restore(reader, saved);
  }
  // 2-3. The values kept for inspection, then the quadro's own two.
  if (!WriteLines(InFolder(run.exchangeFolder, QStringLiteral("VALPAR-") + letter + module.right(2) + ".TXT"),
                  targets)) {
    host.ShowError(QStringLiteral("Errore durante la scrittura del file di trasferimento"));
    return false;
  }
  // Both values come from the caller and are set after the map's values, so that they prevail. The
  // VALPAR file is written before this and therefore does not show them.
  SetListValue(targets, QStringLiteral("STATUS.COD"), statusCode);
  SetListValue(targets, QStringLiteral("PA18.3"), pa183);
  // 4-7. Kind, model, variant and the record.
  const int kind = letter == QLatin1String("E") ? 1 : 2;
  const QString modelKind = modelAndYear.left(3);
  QString model, variant;
  if (modelKind == QLatin1String("UNI")) {
    model = QStringLiteral("740");
    variant = QStringLiteral("740") + letter;
  } else if (modelKind == QLatin1String("U50")) {
    model = QStringLiteral("750");
    variant = letter == QLatin1String("F") ? QStringLiteral("750A")
              : letter == QLatin1String("G") ? QStringLiteral("750B")
                                             : QStringLiteral("750C");
  } else if (modelKind == QLatin1String("U60")) {
    model = QStringLiteral("760");
    variant = QStringLiteral("760A");
  } else if (modelKind == QLatin1String("U61")) {
    model = QStringLiteral("761");
    variant = QStringLiteral("761I");
  }
  reader.euroReturn = euro;
  const QString record = BuildReturnParamRecord(targets, taxCode, activity, model, variant, kind, euro);
  // 8-11. The calculator.
  const ParamRunResult calculated = RunParamCalculator(record, host, run);
  if (calculated.status != ParamRunStatus::Consistent) return false;
  // 12. The results.
  const QString& result = calculated.record;
  const QString n = QLatin1Char('.') + QString::number(sequence);
  bool ok = false;
  // Index 387 is position 388. The rate has two implied decimals, so "2000" becomes 20. Unlike the
  // amounts, a blank rate is not taken as 0: it marks the file as damaged, because a wrong rate
  // would pass unnoticed into the results.
  double rate = result.mid(387, 4).trimmed().toDouble(&ok);
  if (!ok)
    throw TelematicFailure(QStringLiteral("File danneggiato: ") + QDir::toNativeSeparators(ParamRecordFile(run)) +
                           QStringLiteral(", riga 1, posizione 388: aliquota non numerica"));
  if (rate > 0) rate /= 100;
  // The way back from the conversion made when the record was built: a euro return sends its
  // amounts in lire, so the results must return to euro before they are stored beside the return's
  // own values.
  auto amount = [&](int position) {
    const double v = RecordAmount(result, position, 11);
    return GeneralNumberText(euro ? ThousandLireToEuro(v) : v);
  };
  // Indexes the record directly, so the result must reach at least position 527, the last flag
  // read below.
  auto flag = [&](int position) { return result.at(position - 1) == QLatin1Char('1') ? QStringLiteral("X") : QString(); };
  params << QStringLiteral("CODATT") + n + QLatin1Char('=') + activity
         << QStringLiteral("PERCIVA") + n + QLatin1Char('=') + GeneralNumberText(rate)
         << QStringLiteral("TOT.RICAVI") + n + QLatin1Char('=') + amount(481)
         << QStringLiteral("MAGG.RICAVI") + n + QLatin1Char('=') + amount(492)
         << QStringLiteral("MAGG.IVA") + n + QLatin1Char('=') + amount(503)
         << QStringLiteral("MAGG.IVAINT") + n + QLatin1Char('=') + amount(514)
         << QStringLiteral("CONGRUO") + n + QLatin1Char('=') + flag(525)
         << QStringLiteral("ESCLUSA") + n + QLatin1Char('=') + flag(527)
         << QStringLiteral("ADEGUAMENTO") + n + QLatin1Char('=') + ListValue(targets, QStringLiteral("ADEGUAMENTO"))
         << QStringLiteral("PRO") + n + QLatin1Char('=') + (letter == QLatin1String("E") ? QStringLiteral("X") : QString());
  return true;
}

// ---- Sector studies

bool RunReturnSectorStudy(TelematicReader& reader, QString& sRecord, const QString& yy, qint64 position,
                          QString* studyCode, int sequence, QStringList& studies, QuadroHost& host,
                          const LinkRun& run) {
  const bool old = yy == QLatin1String("99") || yy == QLatin1String("00");
  const QString engine = run.geriFolder;
  const QString exchange = run.geriLinkFolder;
  // The place just behind the S record. The search for the T records of later years starts here,
  // and the caller finds the reader here again on return.
  const qint64 afterS = reader.Position();
  ProgressWindow progress(run.progress, QStringLiteral("Esecuzione del calcolo in corso"), 5);
  run.progress.Step();
  // Runs on every way out, exceptions included. It ignores a failed seek instead of calling
  // Restore, because throwing from a destructor during unwinding would end the program.
  struct Reposition {
    TelematicReader& reader;
    qint64 at;
    // Back to a place already read; a failure shows at the next read.
    ~Reposition() { (void)reader.Seek(at); }
  } reposition{reader, afterS};

  const QString input = InFolder(exchange, QStringLiteral("DATISET.TXT"));
  const STelFields f = SFieldsOf(yy);
  const QString taxCodeRaw = RecordText(sRecord, 2, 16);
  const QString activity = RecordText(sRecord, f.activity, 5);
  const QString annoMod = RecordText(sRecord, f.annoMod, 4);
  const QString selector = RecordText(sRecord, f.selector, f.selectorLength);
  const QString legal = RecordText(sRecord, f.legal, 2);
  const QString key = RecordText(sRecord, f.key, 2);

  // 4-5. The study of the activity.
  QString layoutPath;
  studyCode->clear();
  {
    bool read = false;
    // The first line whose first five characters are the activity wins. A line "12345 ABCDE.TXT"
    // gives the layout ABCDE.TXT in the engine folder and the study code ABCDE.
    const QString index = InFolder(reader.structFolder, QStringLiteral("STUDI") + yy + QStringLiteral(".TEL"));
    for (const QString& line : FileLines(index, &read))
      if (line.left(5) == activity) {
        layoutPath = InFolder(engine, line.mid(6).trimmed());
        *studyCode = line.mid(6, 5);
        break;
      }
  }
  // The layout is needed just for 99 and 00, whose T record is built from it. Later years copy the
  // T records from the return and go on without one, even with an empty study code.
  if (old && (layoutPath.isEmpty() || !QFileInfo::exists(layoutPath))) {
    host.ShowError(kMissingFile + QDir::toNativeSeparators(layoutPath));
    return false;
  }
  // 6-7. Name and header.
  QString name = RecordText(sRecord, f.company, 60).trimmed();
  if (name.isEmpty())
    name = RecordText(sRecord, f.surname, 30).trimmed() + QLatin1Char(' ') + RecordText(sRecord, f.firstName, 30).trimmed();
  const QString taxCode = taxCodeRaw.trimmed();
  QStringList out;
  QString header;
  // In the older form the header is final at once, so header and S record go out now. In the later
  // form the header must wait for the record count, known only after the T records are collected.
  if (old) {
    TelStudyHeaderDated(header, taxCode, name);
    out << header << sRecord;
  } else {
    TelStudyHeader(header, taxCode, name);
  }
  run.progress.Step();
  // 9-11. The values of the study by the selector's code map.
  Restore(reader, position);
  bool reStudy = false;
  bool selectorOk = false;
  // A blank or non-numeric selector becomes 0, which matches no map. A two-character field such as
  // " 5" is trimmed first and reads as 5.
  const int selectorNumber = selector.trimmed().toInt(&selectorOk);
  const QString mapName = StudyMapName(yy, selectorOk ? selectorNumber : 0, &reStudy);
  QStringList codes, targets;
  if (!mapName.isEmpty()) {
    const QString mapPath = InFolder(reader.structFolder, mapName);
    if (!QFileInfo::exists(mapPath)) {
      host.ShowError(kMissingFile + QDir::toNativeSeparators(mapPath));
      return false;
    }
    SplitCodeMap(LoadCodeMap(mapPath), &codes, &targets);
  }
  // Starts at the return's position, not behind the S record, because the study also draws on the
  // C and D records. T records need the shorter 6 and 11 character layout.
  EachRecord(reader, [&](const QString& record) {
    if (RecordTaxCode(record) != taxCode) return;
    const QChar kind = record.at(0);
    if (kind == QLatin1Char('C') || kind == QLatin1Char('D')) TelematicReader::ExtractByCodes(record, codes, 8, 16);
    else if (kind == QLatin1Char('T')) TelematicReader::ExtractByCodes(record, codes, 6, 11);
  });
  TelematicReader::FillTargets(codes, targets);
  const QString n = QLatin1Char('.') + QString::number(sequence);
  // Empty values are left out, but the PRO line is added even when empty. These lines go in before
  // the engine runs, so studies keeps them if the calculation later fails.
  for (const QString& line : targets)
    if (!LineValue(line).isEmpty()) studies << LineName(line) + n + QLatin1Char('=') + LineValue(line);
  studies << QStringLiteral("PRO") + n + QLatin1Char('=') + (reStudy ? QStringLiteral("X") : QString());
  Restore(reader, afterS);

  QStringList kept;
  if (old) {
    // 12. The study's own record from its layout.
    SectorStudyLayout layout;
    if (Outcome loaded = LoadLayout(layoutPath, &layout); !loaded) throw TelematicFailure(loaded.Message());
    // The identifying fields are taken from the S record after the map's values are filled in, so
    // the T record agrees with the S record written just before it. The tax code goes in untrimmed
    // here.
    SetListValue(targets, QStringLiteral("CODFISC"), taxCodeRaw);
    SetListValue(targets, QStringLiteral("CODATT"), activity);
    SetListValue(targets, QStringLiteral("NRMOD"), QStringLiteral("01"));
    SetListValue(targets, QStringLiteral("DIC"), selector);
    SetListValue(targets, QStringLiteral("NATGIU"), legal);
    // Conversion follows the reader's euro flag as it stands at this call; CalcReturnParameters
    // leaves that flag false when it finishes.
    out << BuildTelRecord(QStringLiteral("T"), layout, targets, annoMod, reader.euroReturn);
    WriteLines(InFolder(run.exchangeFolder, QStringLiteral("VALSET-") + *studyCode + QStringLiteral(".TXT")), targets);
  } else {
    // 13. The T records of the same taxpayer, activity and key.
    run.progress.Step();
    // The tax code is compared untrimmed, and activity and key must match too, so that T records
    // of another study of the same taxpayer stay out. The order of the file is kept.
    EachRecord(reader, [&](const QString& record) {
      if (record.at(0) == QLatin1Char('T') && RecordText(record, 2, 16) == taxCodeRaw &&
          RecordText(record, 90, 5) == activity && RecordText(record, 99, 2) == key)
        kept << record;
    });
  }
  run.progress.Step();
  // 15-16. Trailer, count and the file.
  QString trailer;
  if (old) {
    TelStudyTrailerDated(trailer, taxCode, name);
    out << trailer;
  } else {
    TelStudyTrailer(trailer, taxCode, name);
    // The 3 are the header, the S record and the trailer: two T records give 5. Both header and
    // trailer carry the count, so they are completed before being added to the output.
    const QString count = QString::number(kept.size() + 3);
    PutTelField(header, count, 78, QStringLiteral("N"), 8, false);
    PutTelField(trailer, count, 78, QStringLiteral("N"), 8, false);
    out << header << sRecord << kept << trailer;
  }
  const QString output = InFolder(exchange, QStringLiteral("GERICOUT.TXT"));
  {
    QFile file(input);
    const QByteArray bytes = EncodeText(out.join(QString()));
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    file.close();
    // The previous result is removed before the engine starts. Otherwise a run that produced
    // nothing would pass the existence check below with the figures of an earlier study.
    QFile::remove(output);
    if (!written) {
      progress.Close();
      host.ShowError(QStringLiteral("Errore durante la scrittura del file di trasferimento"));
      host.ShowError(QStringLiteral("Errore durante il calcolo"));
      return false;
    }
  }
  // 18. The engine.
  run.progress.SubPhase(QStringLiteral(" ATTENDERE..."), 1);
  run.progress.SubStep();
  run.progress.Step();
  const QString command = StudyCommandLine(yy);
  const bool started = !command.isEmpty() && RunAndWait(AddBackslash(engine), command,
                                                        {QStringLiteral("-elabora"), QDir::toNativeSeparators(input)});
  progress.Close();
  if (!started) {
    host.ShowError(QStringLiteral("Errore durante il calcolo"));
    return false;
  }
  // 19. The result record.
  if (!QFileInfo::exists(output)) return false;
  bool read = false;
  const QStringList lines = FileLines(output, &read);
  const int wanted = old ? 3 : 1;
  if (!read || lines.size() < wanted || lines.at(wanted - 1).size() < 1000)
    throw TelematicFailure(DamagedLine(output, qMin(int(lines.size()) + 1, wanted)).Message());
  // The caller's S record is replaced just here, so on a false return it still holds the input
  // record.
  sRecord = lines.at(wanted - 1);
  const QString report = InFolder(exchange, QStringLiteral("ESITO.TXT"));
  if (QFileInfo::exists(report)) host.OpenDocument(report);
  return true;
}

void ReadStudyResult(const QString& result, const QString& yy, QStringList& studies, const QString& studyCode,
                     int sequence) {
  const QString n = QLatin1Char('.') + QString::number(sequence);
  auto add = [&](const char* name, const QString& value) { studies << QLatin1String(name) + n + QLatin1Char('=') + value; };
  add("STUDIO", studyCode);
  struct Positions {
    // Start positions counted from 1. The widths are fixed where they are read: 11 for the four
    // amounts, 4 for media, 1 for congruo and each flag. In the older years' row this runs on
    // without gaps: 457, 468, 479, 483, 494, 505.
    int rif, min, media, ivaRif, ivaMin, congruo;
    QList<int> flags;
  };
  Positions p;
  if (yy == QLatin1String("99") || yy == QLatin1String("00")) {
    add("CODATT", RecordText(result, 100, 5));
    p = {457, 468, 479, 483, 494, 505, {801, 828, 855}};
  } else if (yy == QLatin1String("01") || yy == QLatin1String("02") || yy == QLatin1String("03")) {
    const QString activity = RecordText(result, 90, 5);
    add("CODATT", activity);
    static const QStringList groupA = QStringLiteral(
        "28110 28210 28220 28300 28401 28402 28403 28404 28510 28610 28621 28630 28710 28720 28730 28741 28742 "
        "28743 28751 28752 28753 28754 28755 28756").split(QLatin1Char(' '));
    static const QStringList groupB = QStringLiteral(
        "28520 28622 29111 29112 29120 29130 29141 29142 29211 29212 29221 29222 29231 29232 29241 29242 29243 "
        "29244 29311 29321 29322 29400 29510 29520 29530 29541 29542 29543 29550 29561 29562 29563 29564 29565 "
        "29600 29710 29720").split(QLatin1Char(' '));
    // The engine places its results differently by activity, and the last row serves every
    // activity not named. Activity 60250 has its own row for year 02 alone; in 01 and 03 it takes
    // the last row.
    if (groupA.contains(activity)) p = {455, 466, 477, 481, 492, 503, {757, 784, 811}};
    else if (activity == QLatin1String("1830B")) p = {413, 424, 435, 439, 450, 461, {761, 788}};
    else if (groupB.contains(activity)) p = {435, 446, 457, 461, 472, 583, {757, 784, 840}};
    else if (activity == QLatin1String("74112")) p = {413, 424, 435, 439, 450, 461, {840}};
    else if (activity == QLatin1String("74202")) p = {403, 414, 425, 429, 440, 451, {747}};
    else if (activity == QLatin1String("7420C")) p = {413, 424, 435, 439, 450, 461, {759}};
    else if (activity == QLatin1String("60250") && yy == QLatin1String("02"))
      p = {435, 446, 457, 461, 472, 483, {759, 786}};
    else p = {413, 424, 435, 439, 450, 461, {757, 784, 811}};
  } else {
    // Other years, 04 among them, end here with just the STUDIO line added.
    return;
  }
  add("RICAVO.RIF", RecordText(result, p.rif, 11));
  add("RICAVO.MIN", RecordText(result, p.min, 11));
  add("IVA.MEDIA", RecordText(result, p.media, 4));
  add("IVA.RIF", RecordText(result, p.ivaRif, 11));
  add("IVA.MIN", RecordText(result, p.ivaMin, 11));
  add("CONGRUO", RecordText(result, p.congruo, 1));
  int coherent = 0;
  // Adds up the digits found at the flag positions, a blank counting as 0: "1", blank and "1" give
  // 2. The number of flags varies from one to three by activity, so the same sum does not mean the
  // same degree of coherence everywhere.
  for (int at : p.flags) coherent += RecordText(result, at, 1).toInt();
  add("COERENTE", QString::number(coherent));
}

}  // namespace crv
