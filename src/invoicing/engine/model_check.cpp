/*
 * Measures an invoice model's page, settings and fields against number ranges and the paper, and
 * reports the first thing wrong as an Italian text, with an empty string meaning no objection.
 * Range checks come first and geometry after, so the box arithmetic works on bounded sizes. A
 * field goes through FieldFitProblem, which drops kinds that do not print and passes the rest to
 * the laser or the dot-matrix branch chosen by TModelPrintPage. Each branch tests the corner, then
 * the sizes, then the whole box. The Designed functions build that page from the designer's values
 * and run the same checks, and no state is kept between calls.
 */
#include "invoicing/engine/model_check.h"

#include <QFileInfo>
#include <cmath>
#include <optional>

#include "invoicing/engine/document_data.h"
#include "invoicing/engine/field_room.h"
#include "invoicing/engine/model_content.h"
#include "invoicing/engine/model_files.h"
#include "platform/inifile.h"

namespace crv {

namespace {

const QString kDirect = QStringLiteral("AGHIDIRETTA");

QString Range(const TValueRange& range) {
  return QString::number(range.low) + QLatin1Char('-') + QString::number(range.high);
}

// The first problem of a list of named values.
struct TNamedValue {
  // Points at a string literal and is read as Latin-1, so names with other characters would come
  // out garbled.
  const char* name;
  // Wider than the int bounds of the range, so a value is compared before anything can cut it
  // down.
  qint64 value;
  TValueRange range;
};

// Takes the array by reference so that its length is deduced. The order of the array decides which
// problem the user reads when several values are out of range.
template <size_t N>
QString FirstProblem(const TNamedValue (&values)[N]) {
  for (const TNamedValue& v : values)
    if (QString problem = RangeProblem(QLatin1String(v.name), v.value, v.range); !problem.isEmpty()) return problem;
  return {};
}

double PagePixels(double mm) { return MmToPixels(mm); }

// The column of a field's first character, as the dot-matrix printer
// works it out, in 64 bits.
qint64 DotMatrixColumn(const ModelFieldRecord& r, const TDotMatrixGeometry& g) {
  // Rounds twice, first to a whole pixel and then to a column of 9.9 pixels. With a scale of 1,
  // Left 100 gives 100 / 9.9 = 10.1, so column 10. Columns count from 0 and the left margin is not
  // yet in.
  return std::llround(std::nearbyint(std::nearbyint(double(r.Left) * g.scale) / 9.9));
}

// The page line a field starts on (the first detail row for a row field);
// empty when its band does not print.
std::optional<qint64> DotMatrixPageLine(const ModelFieldRecord& r, const TDotMatrixGeometry& g,
                                        const ModelPageRecord& page) {
  const qint64 line = r.Top / 18;
  const QString section = r.Sez.trimmed();
  if (section == QLatin1String("R")) {
    if (!g.detailEnabled) return std::nullopt;
    return qint64(page.MARGINETOP) + line;
  }
  if (section == QLatin1String("P")) {
    if (!g.footerEnabled) return std::nullopt;
    // Lines the detail rows take in the design. A rowLines of 0 or 1 both count as one line a row,
    // and the product is made in 64 bits.
    const qint64 body = g.rowLines > 1 ? qint64(g.rowLines) * g.rowsPerPage : g.rowsPerPage;
    return qint64(g.pageLength) - g.footerLines + (line - g.headerLines - body);
  }
  return qint64(page.MARGINETOP) + line;
}

}  // namespace

Outcome DamagedModel(const QString& path, const QString& reason) {
  return Outcome::Failure(DamagedModelMessage(path) + QStringLiteral(": ") + reason);
}

// A field with a blank Campo is named by its record number, such as "Campo7", so that the message
// still points at one field.
QString FieldError(const ModelFieldRecord& record, const QString& reason) {
  const QString name = record.Campo.trimmed().isEmpty() ? QStringLiteral("Campo") + QString::number(record.Nro)
                                                        : record.Campo.trimmed();
  return QStringLiteral("Errore nel campo ") + name + QStringLiteral(": ") + reason;
}

// Both bounds belong to the range: with 0-9, the value 9 gives an empty text and 10 gives "<name>
// 10 fuori dai limiti 0-9".
QString RangeProblem(const QString& name, qint64 value, const TValueRange& range) {
  if (range.Holds(value)) return {};
  return name + QLatin1Char(' ') + QString::number(value) + QStringLiteral(" fuori dai limiti ") + Range(range);
}

QString StoredFieldProblem(const ModelFieldRecord& r) {
  const TNamedValue values[] = {{"Lunghezza", r.Lunghezza, kFieldCharacters},
                                {"Righe", r.Righe, kFieldLines},
                                {"Decimali", r.Decimali, kDecimals},
                                {"Width", r.Width, kFieldSize},
                                {"Height", r.Height, kFieldSize},
                                {"FontDim", r.FontDim, kFontSize},
                                {"FrameWidth", r.FrameWidth, kFrameWidth}};
  return FirstProblem(values);
}

// A negative count is refused as well as one above the limit: 2000 records pass, 2001 and -1 do
// not.
Outcome CheckRecordCount(const QString& modelPath, int count) {
  if (const QString problem = RangeProblem(QStringLiteral("Numero di campi"), count, kModelRecords); !problem.isEmpty())
    return DamagedModel(modelPath, problem);
  return Outcome::Success();
}

// NrRighe is reported as TIPODOC, the name its value goes by in the settings, so the message names
// a key the user can find.
QString PageRecordProblem(const ModelPageRecord& p) {
  const TNamedValue values[] = {
      {"TIPODOC", p.NrRighe, kRowLines}, {"AGHI", p.AGHI, kPrinterKinds}, {"CPI", p.CPI, kPitches}};
  return FirstProblem(values);
}

// The Problem functions return bare text, which the designer's checks use as it is. The Check
// functions wrap that text in a failed Outcome that names the file.
Outcome CheckPageRecord(const ModelPageRecord& p, const QString& sizPath) {
  if (const QString problem = PageRecordProblem(p); !problem.isEmpty()) return DamagedModel(sizPath, problem);
  return Outcome::Success();
}

QString LaserPageProblem(const ModelPageRecord& p, const TLaserGeometry& g) {
  const TNamedValue values[] = {{"LARGHEZZA", p.LARGHEZZA, kPageMillimetres},
                                {"ALTEZZA", p.ALTEZZA, kPageMillimetres},
                                {"TESTATA", p.TESTATA, kPagePartMillimetres},
                                {"CORPO", p.CORPO, kPagePartMillimetres},
                                {"RIGHIDOC", p.RIGHIDOC, kRowsPerPage},
                                {"MARGINELEFT", p.MARGINELEFT, kPagePartMillimetres},
                                {"MARGINETOP", p.MARGINETOP, kPagePartMillimetres}};
  if (const QString problem = FirstProblem(values); !problem.isEmpty()) return problem;
  // Uses the body height from the geometry, not the record's CORPO, and leaves the footer out of
  // the sum. On a page of 297 mm, a margin of 10, a header of 100 and a body of 150 make 260 and
  // fit, while a body of 190 makes 300 and is refused. A sum equal to the page height passes.
  const qint64 used = qint64(p.MARGINETOP) + p.TESTATA + g.corpo;
  if (used > p.ALTEZZA)
    return QStringLiteral("margine, intestazione e corpo (%1 mm) più lunghi della pagina (%2 mm)")
        .arg(used)
        .arg(p.ALTEZZA);
  return {};
}

Outcome CheckLaserPage(const ModelPageRecord& p, const TLaserGeometry& g, const QString& sizPath) {
  if (const QString problem = LaserPageProblem(p, g); !problem.isEmpty()) return DamagedModel(sizPath, problem);
  return Outcome::Success();
}

// Reads the raw text of the keys, so that a value that is no number is reported and not taken for
// a default. It stops at the first bad key, in the order of the table.
Outcome CheckDotMatrixSettings(const QString& parPath) {
  IniFile ini;
  ini.load(parPath);
  // The margin limits are one below the largest page, 255 columns by 99 lines, because margins
  // count from 0. Whether a margin suits the actual page is left to DotMatrixPageProblem.
  const struct {
    const char* key;
    TValueRange range;
  } keys[] = {{"TIPODOC", kRowLines},         {"LARGHEZZA", kDotMatrixColumns}, {"ALTEZZA", kDotMatrixLines},
              {"TESTATA", kDotMatrixHeaderLines}, {"RIGHIDOC", kRowsPerPage},    {"MARGINELEFT", {0, 254}},
              {"MARGINETOP", {0, 98}},        {"CPI", kPitches},                {"COPIE", kCopies},
              {"SELSTP", kPorts}};
  for (const auto& k : keys) {
    const QString key = QLatin1String(k.key);
    if (!ini.keyExists(kDirect, key)) continue;
    const QString text = ini.readString(kDirect, key).trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // An empty text also fails the conversion, so it is tested before ok to get its own message. A
    // number too long for 64 bits fails too and is reported as not a number.
    if (text.isEmpty()) return DamagedModel(parPath, key + QStringLiteral(" senza valore"));
    if (!ok) return DamagedModel(parPath, key + QStringLiteral(" \"") + text + QStringLiteral("\" non è un numero"));
    if (const QString problem = RangeProblem(key, value, k.range); !problem.isEmpty())
      return DamagedModel(parPath, problem);
  }
  return Outcome::Success();
}

// Margins count from 0, so one equal to the page width or length is already off the paper: on 80
// columns the last valid left margin is 79.
QString DotMatrixPageProblem(const TDotMatrixGeometry& g, const ModelPageRecord& page) {
  if (page.MARGINELEFT < 0 || page.MARGINELEFT >= g.pageColumns)
    return QStringLiteral("MARGINELEFT %1 oltre la larghezza della pagina (%2 caratteri)")
        .arg(page.MARGINELEFT)
        .arg(g.pageColumns);
  if (page.MARGINETOP < 0 || page.MARGINETOP >= g.pageLength)
    return QStringLiteral("MARGINETOP %1 oltre la lunghezza della pagina (%2 righe)")
        .arg(page.MARGINETOP)
        .arg(g.pageLength);
  if (g.detailEnabled) {
    // Lines left for the rows once the margin, the header and a printing footer are taken off: 66
    // - 6 - 2 - 20 = 38. Only one detail row has to fit here. The lowest row is measured field by
    // field in DotMatrixBox.
    const int room = g.pageLength - (g.footerEnabled ? g.footerLines : 0) - page.MARGINETOP - g.headerLines;
    if (g.rowsPerPage < 1 || room < g.detailLines)
      return QStringLiteral("le righe del documento non trovano posto nella pagina");
  }
  return {};
}

Outcome CheckDotMatrixPage(const TDotMatrixGeometry& g, const ModelPageRecord& page, const QString& parPath) {
  if (const QString problem = DotMatrixPageProblem(g, page); !problem.isEmpty()) return DamagedModel(parPath, problem);
  return Outcome::Success();
}

namespace {

// Shows Left and Top as the record holds them, in design pixels, and not the place on the paper
// worked out from them.
QString OffThePage(const ModelFieldRecord& r) {
  return QStringLiteral("posizione (%1, %2) fuori dalla pagina").arg(r.Left).arg(r.Top);
}

bool IsPicture(const ModelFieldRecord& r) { return r.TipoRec.trimmed().toUpper() == QLatin1String("I"); }

// What to change of a field that crosses an edge of the paper.
QString MoveOrShrink(const QString& property) {
  return QStringLiteral(" (spostare il campo o ridurne ") + property + QLatin1Char(')');
}


// Positions beyond this many design pixels (some 26 metres) are off any
// page; the box arithmetic below stays well inside 64 bits.
constexpr qint64 kFarPosition = 100000;

// Barcodes print on neither printer, pictures only on the page printer's
// own layouts (not AGHI 1), unstored records nowhere.
bool PrintsField(const ModelFieldRecord& r, const TModelPrintPage& page) {
  if (!r.Stored()) return false;
  const QString kind = r.TipoRec.trimmed().toUpper();
  if (kind == QLatin1String("I")) return !page.dotMatrix && !page.laser.dotMatrixLayout;
  return kind == QLatin1String("L") || kind == QLatin1String("C") || kind == QLatin1String("E");
}

// The height of a text field's font on the page printer, in design pixels:
// its size in points at 96 to the inch (the printer's default 8 points, and
// Courier New 10 on a dot-matrix layout). A box lower than its font does
// not hold its text.
qint64 LaserFontPixels(const ModelFieldRecord& r, const TLaserGeometry& g) {
  // Rounded up so that no part of a pixel is lost: 8 points are 10.67 pixels and become 11, 10
  // points are 13.33 and become 14.
  const int points = g.dotMatrixLayout ? 10 : (r.FontDim > 0 ? r.FontDim : 8);
  return qint64(std::ceil(points * 96.0 / 72.0));
}

// A field's box on the paper, in design pixels: where its band puts it,
// in the lowest detail row for a row field.
struct TLaserBox {
  qint64 left = 0, top = 0, right = 0, bottom = 0;
};

TLaserBox LaserBox(const ModelFieldRecord& r, const TLaserGeometry& g, const ModelPageRecord& page) {
  TLaserBox box;
  box.left = g.marginLeft + qint64(LaserElementLeft(r, g));
  const QString section = r.Sez.trimmed();
  // A background field is placed from the top margin, whatever its section says. Pictures and
  // other fields carry this switch in different members.
  const bool onPage = IsPicture(r) ? r.Sfondo : r.SfondoTesto;
  if (onPage) {
    box.top = qint64(g.marginTop) + r.Top;
  } else if (section == QLatin1String("R")) {
    // Rows go down in equal steps, so the lowest one is the one that can cross the bottom edge.
    // With 20 rows of 30 pixels it starts 19 * 30 = 570 pixels below the first. A RIGHIDOC of 0
    // counts as one row, which keeps the offset from turning negative.
    const qint64 lastRow = qint64(std::max(page.RIGHIDOC, 1) - 1) * g.detail;
    box.top = qint64(g.marginTop) + g.header + lastRow + LaserSectionTop(section, r.Top, page, g);
  } else if (section == QLatin1String("P")) {
    // Measured up from the bottom of the paper, so the top margin is not added as it is for the
    // other bands.
    box.top = qint64(PagePixels(g.paperHeightMm)) - g.footer + LaserSectionTop(section, r.Top, page, g);
  } else {
    box.top = qint64(g.marginTop) + LaserSectionTop(section, r.Top, page, g);
  }
  box.right = box.left + r.Width;
  // A text box lower than its font is measured at the font's height: Height 5 with 8 points counts
  // as 11 pixels. Pictures keep their own height.
  box.bottom = box.top + std::max<qint64>(r.Height, IsPicture(r) ? 0 : LaserFontPixels(r, g));
  return box;
}

QString LaserFieldProblem(const ModelFieldRecord& r, const TLaserGeometry& g, const ModelPageRecord& page) {
  const qint64 width = qint64(PagePixels(g.paperWidthMm)), height = qint64(PagePixels(g.paperHeightMm));
  // Comes before any measuring, so that a wild position in a damaged record never enters the
  // arithmetic below.
  if (r.Left < 0 || r.Top < 0 || r.Left > kFarPosition || r.Top > kFarPosition) return OffThePage(r);
  // A picture's Left is taken unscaled, while other fields are scaled to the layout.
  const double left = g.marginLeft + (IsPicture(r) ? double(r.Left) : double(r.Left) * g.scale);
  if (left >= width || double(g.marginTop) + r.Top >= height) return OffThePage(r);
  const TNamedValue values[] = {{"larghezza", r.Width, kFieldSize},
                                {"altezza", r.Height, kFieldSize},
                                {"dimensione carattere", r.FontDim, kFontSize},
                                {"decimali", r.Decimali, kDecimals},
                                {"bordo", r.FrameWidth, kFrameWidth}};
  if (const QString problem = FirstProblem(values); !problem.isEmpty()) return problem;
  const TLaserBox box = LaserBox(r, g, page);
  // The footer's place is a subtraction from the paper height, so a box can start above the paper
  // even when Left and Top are not negative.
  if (box.left < 0 || box.top < 0) return OffThePage(r);
  // The right edge is the first pixel past the box, so a box that ends exactly at the paper's
  // width still fits.
  if (box.right > width && !IsSeparatorLine(r))
    return QStringLiteral("esce dal bordo destro della pagina (da %1 a %2 pixel su %3)")
               .arg(box.left)
               .arg(box.right)
               .arg(width) +
           MoveOrShrink(QStringLiteral("la \"Larghezza\""));
  // A text box may owe its height to its font, so the advice for text also offers a smaller
  // "Punti". For a picture only the height can help.
  if (box.bottom > height)
    return QStringLiteral("esce dal bordo inferiore della pagina (da %1 a %2 pixel su %3)")
               .arg(box.top)
               .arg(box.bottom)
               .arg(height) +
           MoveOrShrink(IsPicture(r) ? QStringLiteral("l'\"Altezza\"") : QStringLiteral("l'\"Altezza\" o i \"Punti\""));
  return {};
}

// Works on its own copy, so the record's text stays as it is. Only spaces are dropped, not tabs or
// line breaks.
QString WithoutTrailingBlanks(QString text) {
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

// A field's box on the page of text: first column and line (in the lowest
// detail row for a row field), width and height. Due-date fields take
// their width from Lunghezza, as the printer does.
struct TTextBox {
  // Column and line count from 0, and messages add 1 to them.
  qint64 column = 0, line = 0, width = 0, height = 1;
  bool printsLine = true;  // false when the field's band does not print
};

TTextBox DotMatrixBox(const ModelFieldRecord& r, const TDotMatrixGeometry& g, const ModelPageRecord& page) {
  TTextBox box;
  const bool dueDate = r.TipoRec.trimmed().toUpper() == QLatin1String("L") &&
                       ClassifyDataField(r) == DataFieldSource::DueDate;
  box.column = qint64(page.MARGINELEFT) + DotMatrixColumn(r, g);
  // Width becomes columns by the same 9.9 step as the position but without the scale: Width 100
  // gives 10 columns. A due date of Lunghezza 10 takes 10 columns whatever its Width.
  box.width = dueDate ? qint64(r.Lunghezza) : std::llround(std::nearbyint(std::nearbyint(double(r.Width)) / 9.9));
  // A field with Righe 0 still takes one line.
  box.height = std::max<qint64>(r.Righe, 1);
  // A fixed text that grows to its length takes as many columns as it has
  // characters.
  if (r.AutoSize && r.TipoRec.trimmed().toUpper() == QLatin1String("C") && !IsSeparatorLine(r))
    box.width = std::max<qint64>(box.width, WithoutTrailingBlanks(r.Contenuto).size());
  const std::optional<qint64> line = DotMatrixPageLine(r, g, page);
  // When the band does not print, line holds no real position, so the checks on lines must look at
  // printsLine first.
  box.printsLine = line.has_value();
  box.line = line.value_or(0);
  // Moves from the first detail row to the lowest: 10 rows of 2 lines add 9 * 2 = 18 lines.
  if (r.Sez.trimmed() == QLatin1String("R")) box.line += qint64(std::max(g.rowsPerPage, 1) - 1) * g.detailLines;
  return box;
}

QString DotMatrixFieldProblem(const ModelFieldRecord& r, const TDotMatrixGeometry& g, const ModelPageRecord& page) {
  if (r.Left < 0 || r.Top < 0 || r.Left > kFarPosition || r.Top > kFarPosition) return OffThePage(r);
  const qint64 column = qint64(page.MARGINELEFT) + DotMatrixColumn(r, g);
  const std::optional<qint64> line = DotMatrixPageLine(r, g, page);
  // The column is tested even when the band does not print, the line only when there is one. For a
  // row field this is the first row, and the lowest is covered by the box below.
  if (column >= g.pageColumns || (line && (*line < 0 || *line >= g.pageLength))) return OffThePage(r);
  const TNamedValue values[] = {{"larghezza", r.Width, kFieldSize},
                                {"altezza", r.Height, kFieldSize},
                                {"lunghezza", r.Lunghezza, kFieldSize},
                                {"righe", r.Righe, kFieldSize},
                                {"decimali", r.Decimali, kDecimals}};
  if (const QString problem = FirstProblem(values); !problem.isEmpty()) return problem;
  const TTextBox box = DotMatrixBox(r, g, page);
  if (box.column + box.width > g.pageColumns && !IsSeparatorLine(r)) {
    const bool dueDate = r.TipoRec.trimmed().toUpper() == QLatin1String("L") &&
                         ClassifyDataField(r) == DataFieldSource::DueDate;
    // Adding 1 turns the first column into the user's count from 1, and column + width is then the
    // last one. A field at column 75 with width 10 on 80 columns reads "76-85 su 80".
    return QStringLiteral("esce dal bordo destro della pagina (colonne %1-%2 su %3)")
               .arg(box.column + 1)
               .arg(box.column + box.width)
               .arg(g.pageColumns) +
           MoveOrShrink(dueDate ? QStringLiteral("il \"Numero caratteri\"") : QStringLiteral("la \"Larghezza\""));
  }
  if (box.printsLine && box.line + box.height > g.pageLength)
    return QStringLiteral("esce dal bordo inferiore della pagina (righe %1-%2 su %3)")
               .arg(box.line + 1)
               .arg(box.line + box.height)
               .arg(g.pageLength) +
           MoveOrShrink(QStringLiteral("il \"Numero righe\""));
  return {};
}

}  // namespace

// Leaves dotMatrix false and the text geometry at its defaults, so text must not be read from this
// page.
TModelPrintPage LaserPrintPage(const ModelPageRecord& page) {
  TModelPrintPage p;
  p.page = page;
  p.laser = LaserGeometry(page);
  return p;
}

// The geometry comes from the caller and must belong to the same page record, because the checks
// combine the margins of one with the lengths of the other. The laser member stays at its
// defaults.
TModelPrintPage DotMatrixPrintPage(const ModelPageRecord& page, const TDotMatrixGeometry& geometry) {
  TModelPrintPage p;
  p.dotMatrix = true;
  p.page = page;
  p.text = geometry;
  return p;
}

TModelPrintPage DesignedPrintPage(const ModelPageRecord& page, const TDesignerPrintValues& values) {
  // AGHI 0 and 1 go to the page printer and 2 to the dot-matrix one. Other values are not refused
  // here but in DesignedPageProblem, which has to run first.
  if (page.AGHI < 2) return LaserPrintPage(page);
  return DotMatrixPrintPage(page, DotMatrixGeometry(page, {values.columns, values.lines, values.headerLines}));
}

// An empty text also comes back for a field that does not print at all, so it does not prove that
// the field will appear.
QString FieldFitProblem(const ModelFieldRecord& record, const TModelPrintPage& page) {
  if (!PrintsField(record, page)) return {};
  return page.dotMatrix ? DotMatrixFieldProblem(record, page.text, page.page)
                        : LaserFieldProblem(record, page.laser, page.page);
}

QStringList ModelFieldErrors(const QList<ModelFieldRecord>& records, const TModelPrintPage& page) {
  QStringList errors;
  for (const ModelFieldRecord& record : records)
    if (const QString reason = FieldFitProblem(record, page); !reason.isEmpty()) errors << FieldError(record, reason);
  return errors;
}

// The order matters: AGHI is checked before it chooses the printer, and the designer's sizes
// before the dot-matrix geometry is worked out from them. RIGHIDOC comes from the page record, the
// other three values from the designer.
QString DesignedPageProblem(const ModelPageRecord& page, const TDesignerPrintValues& values) {
  if (const QString problem = PageRecordProblem(page); !problem.isEmpty()) return problem;
  if (page.AGHI < 2) return LaserPageProblem(page, LaserGeometry(page));
  const TNamedValue direct[] = {{"LARGHEZZA", values.columns, kDotMatrixColumns},
                                {"ALTEZZA", values.lines, kDotMatrixLines},
                                {"TESTATA", values.headerLines, kDotMatrixHeaderLines},
                                {"RIGHIDOC", page.RIGHIDOC, kRowsPerPage}};
  if (const QString problem = FirstProblem(direct); !problem.isEmpty()) return problem;
  const TDotMatrixLayout layout{values.columns, values.lines, values.headerLines};
  return DotMatrixPageProblem(DotMatrixGeometry(page, layout), page);
}

QStringList DesignedFieldErrors(const ModelPageRecord& page, const TDesignerPrintValues& values,
                                const QList<ModelFieldRecord>& records) {
  const TModelPrintPage printed = DesignedPrintPage(page, values);
  // Errors at the paper's edges come first, then those about content. A field that fails both ways
  // can appear twice.
  return ModelFieldErrors(records, printed) + ModelContentErrors(records, printed);
}

QString DesignedModelProblem(const ModelPageRecord& page, const TDesignerPrintValues& values,
                             const QList<ModelFieldRecord>& records) {
  // Fields are measured only on a page that passed, since their boxes are worked out from its
  // sizes.
  if (const QString problem = DesignedPageProblem(page, values); !problem.isEmpty()) return problem;
  return DesignedFieldErrors(page, values, records).join(QLatin1Char('\n'));
}

QString DesignedFieldProblem(const ModelFieldRecord& record, const ModelPageRecord& page,
                             const TDesignerPrintValues& values) {
  return FieldFitProblem(record, DesignedPrintPage(page, values));
}

// Gives the box without judging it, so it may reach past the paper. The unit depends on
// page.dotMatrix, and boxes from different printers must not be compared.
QRectF FieldPageBox(const ModelFieldRecord& r, const TModelPrintPage& page) {
  if (!PrintsField(r, page)) return {};
  if (page.dotMatrix) {
    const TTextBox box = DotMatrixBox(r, page.text, page.page);
    return QRectF(box.column, box.line, box.width, box.height);
  }
  const TLaserBox box = LaserBox(r, page.laser, page.page);
  return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom));
}

// Does not ask PrintsField, so a barcode is measured here like any other field, while
// FieldFitProblem would let it pass.
bool FieldInside(const ModelFieldRecord& r, const TModelPrintPage& page) {
  return page.dotMatrix ? DotMatrixFieldInside(r, page.text, page.page) : LaserFieldInside(r, page.laser, page.page);
}

bool LaserFieldInside(const ModelFieldRecord& r, const TLaserGeometry& g, const ModelPageRecord& page) {
  if (!LaserFieldProblem(r, g, page).isEmpty()) return false;
  // A header row stays above the body.
  return r.Sez.trimmed() != QLatin1String("T") || qint64(r.Top) + r.Height <= g.header;
}

bool DotMatrixFieldInside(const ModelFieldRecord& r, const TDotMatrixGeometry& g, const ModelPageRecord& page) {
  if (!DotMatrixFieldProblem(r, g, page).isEmpty()) return false;
  const TTextBox box = DotMatrixBox(r, g, page);
  // DotMatrixFieldProblem finds no fault with the lines of a band that does not print, so such a
  // field has to be turned down here.
  if (!box.printsLine) return false;
  // A header row stays above the body.
  return r.Sez.trimmed() == QLatin1String("P") || box.line + box.height <= qint64(page.MARGINETOP) + g.headerLines;
}

}  // namespace crv
