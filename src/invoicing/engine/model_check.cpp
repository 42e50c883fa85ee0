#include "invoicing/engine/model_check.h"

#include <QFileInfo>
#include <cmath>
#include <optional>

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
  const char* name;
  qint64 value;
  TValueRange range;
};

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
    const qint64 body = g.rowLines > 1 ? qint64(g.rowLines) * g.rowsPerPage : g.rowsPerPage;
    return qint64(g.pageLength) - g.footerLines + (line - g.headerLines - body);
  }
  return qint64(page.MARGINETOP) + line;
}

}  // namespace

Outcome DamagedModel(const QString& path, const QString& reason) {
  return Outcome::Failure(DamagedModelMessage(path) + QStringLiteral(": ") + reason);
}

QString FieldError(const ModelFieldRecord& record, const QString& reason) {
  const QString name = record.Campo.trimmed().isEmpty() ? QStringLiteral("Campo") + QString::number(record.Nro)
                                                        : record.Campo.trimmed();
  return QStringLiteral("Errore nel campo ") + name + QStringLiteral(": ") + reason;
}

QString RangeProblem(const QString& name, qint64 value, const TValueRange& range) {
  if (range.Holds(value)) return {};
  return name + QLatin1Char(' ') + QString::number(value) + QStringLiteral(" fuori dai limiti ") + Range(range);
}

QString PageRecordProblem(const ModelPageRecord& p) {
  const TNamedValue values[] = {
      {"TIPODOC", p.NrRighe, kRowLines}, {"AGHI", p.AGHI, kPrinterKinds}, {"CPI", p.CPI, kPitches}};
  return FirstProblem(values);
}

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

Outcome CheckDotMatrixSettings(const QString& parPath) {
  IniFile ini;
  ini.load(parPath);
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
    if (text.isEmpty()) return DamagedModel(parPath, key + QStringLiteral(" senza valore"));
    if (!ok) return DamagedModel(parPath, key + QStringLiteral(" \"") + text + QStringLiteral("\" non è un numero"));
    if (const QString problem = RangeProblem(key, value, k.range); !problem.isEmpty())
      return DamagedModel(parPath, problem);
  }
  return Outcome::Success();
}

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

QString DesignedFieldProblem(const ModelFieldRecord& record, const ModelPageRecord& page,
                             const TDesignerPrintValues& values) {
  if (page.AGHI < 2) return LaserFieldProblem(record, LaserGeometry(page));
  const TDotMatrixLayout layout{values.columns, values.lines, values.headerLines};
  return DotMatrixFieldProblem(record, DotMatrixGeometry(page, layout), page);
}

QString LaserFieldProblem(const ModelFieldRecord& r, const TLaserGeometry& g) {
  const bool picture = r.TipoRec.trimmed().toUpper() == QLatin1String("I");
  const double left = g.marginLeft + (picture ? double(r.Left) : double(r.Left) * g.scale);
  const double top = double(g.marginTop) + r.Top;
  if (r.Left < 0 || r.Top < 0 || left >= PagePixels(g.paperWidthMm) || top >= PagePixels(g.paperHeightMm))
    return QStringLiteral("posizione (%1, %2) fuori dalla pagina").arg(r.Left).arg(r.Top);
  const TNamedValue values[] = {{"larghezza", r.Width, kFieldSize},
                                {"altezza", r.Height, kFieldSize},
                                {"dimensione carattere", r.FontDim, kFontSize},
                                {"decimali", r.Decimali, kDecimals},
                                {"bordo", r.FrameWidth, kFrameWidth}};
  return FirstProblem(values);
}

bool LaserFieldInside(const ModelFieldRecord& r, const TLaserGeometry& g) {
  if (r.Left < 0 || r.Top < 0 || !kFieldSize.Holds(r.Width) || !kFieldSize.Holds(r.Height)) return false;
  const double right = g.marginLeft + double(r.Left) * g.scale + r.Width;
  const double bottom = r.Sez.trimmed() == QLatin1String("T") ? double(r.Top) + r.Height
                                                               : double(g.marginTop) + r.Top + r.Height;
  const double limit = r.Sez.trimmed() == QLatin1String("T") ? double(g.header) : PagePixels(g.paperHeightMm);
  return right <= PagePixels(g.paperWidthMm) && bottom <= limit;
}

QString DotMatrixFieldProblem(const ModelFieldRecord& r, const TDotMatrixGeometry& g, const ModelPageRecord& page) {
  if (r.Left < 0 || r.Top < 0)
    return QStringLiteral("posizione (%1, %2) fuori dalla pagina").arg(r.Left).arg(r.Top);
  const qint64 column = qint64(page.MARGINELEFT) + DotMatrixColumn(r, g);
  const std::optional<qint64> line = DotMatrixPageLine(r, g, page);
  if (column >= g.pageColumns || (line && (*line < 0 || *line >= g.pageLength)))
    return QStringLiteral("posizione (%1, %2) fuori dalla pagina").arg(r.Left).arg(r.Top);
  const TNamedValue values[] = {
      {"larghezza", r.Width, kFieldSize}, {"altezza", r.Height, kFieldSize}, {"decimali", r.Decimali, kDecimals}};
  return FirstProblem(values);
}

bool DotMatrixFieldInside(const ModelFieldRecord& r, bool dueDate, const TDotMatrixGeometry& g,
                          const ModelPageRecord& page) {
  if (r.Left < 0 || r.Top < 0) return false;
  const std::optional<qint64> line = DotMatrixPageLine(r, g, page);
  if (!line || *line < 0) return false;
  const qint64 width = dueDate ? r.Lunghezza : std::llround(std::nearbyint(double(r.Width)) / 9.9);
  const qint64 height = std::max<qint64>(r.Righe, 1);
  const qint64 column = qint64(page.MARGINELEFT) + DotMatrixColumn(r, g);
  const qint64 bottom = r.Sez.trimmed() == QLatin1String("P") ? g.pageLength : qint64(page.MARGINETOP) + g.headerLines;
  return column >= 0 && column + width <= g.pageColumns && *line + height <= bottom;
}

}  // namespace crv
