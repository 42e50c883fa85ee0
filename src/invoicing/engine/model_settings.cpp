/*
 * Reads and writes a model's printer settings and reads the formula, input and pitch-code files
 * beside it. Writing only fills an IniFile that the caller has loaded and will store; each reader
 * loads its file afresh and keeps nothing between calls. Most readers treat an unreadable file
 * like missing keys and return their defaults, while ReadInputDefinition reports it. The direct
 * dot-matrix section reuses the page's key names for characters and lines, so its width, height
 * and header travel apart from the page record.
 */
#include "invoicing/engine/model_settings.h"

#include <QDir>

#include "invoicing/engine/doc_text_helpers.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace crv {

namespace {

// The writer and the readers share these section names; with another spelling, settings already
// stored would no longer be found and the defaults would apply.
const QString kLaser = QStringLiteral("LASER_INK");
const QString kDirect = QStringLiteral("AGHIDIRETTA");

// Width, height and header are parameters because their unit depends on the section: millimetres
// from the page record for LASER_INK, characters and lines for AGHIDIRETTA. The other keys get the
// same values in both.
void WritePageKeys(IniFile& ini, const QString& section, const ModelPageRecord& p, int width, int height,
                   int header) {
  ini.writeInteger(section, QStringLiteral("TIPODOC"), p.NrRighe);
  ini.writeString(section, QStringLiteral("Tipo"), p.Tipo);
  ini.writeInteger(section, QStringLiteral("LARGHEZZA"), width);
  ini.writeInteger(section, QStringLiteral("ALTEZZA"), height);
  ini.writeInteger(section, QStringLiteral("TESTATA"), header);
  ini.writeInteger(section, QStringLiteral("CORPO"), p.CORPO);
  ini.writeInteger(section, QStringLiteral("PIEDE"), p.PIEDE);
  ini.writeInteger(section, QStringLiteral("RIGHIDOC"), p.RIGHIDOC);
  ini.writeInteger(section, QStringLiteral("MARGINELEFT"), p.MARGINELEFT);
  ini.writeInteger(section, QStringLiteral("MARGINETOP"), p.MARGINETOP);
  ini.writeInteger(section, QStringLiteral("AGHI"), p.AGHI);
  ini.writeInteger(section, QStringLiteral("CPI"), p.CPI);
}

// The result of load is dropped, so a caller can't tell a missing file from a missing key.
IniFile Loaded(const QString& path) {
  IniFile ini;
  ini.load(path);
  return ini;
}

QByteArray CodeList(const QString& text) {
  QByteArray codes;
  const int count = CountTokens(text, QLatin1Char(','));
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    const int code = TokenAt(text, QLatin1Char(','), i).trimmed().toInt(&ok);
    // A token that is no number, or no single byte, is skipped and the rest still count: "1,
    // 2,x,300,3" gives the bytes 1, 2 and 3.
    if (ok && code >= 0 && code <= 255) codes.append(char(code));
  }
  return codes;
}

}  // namespace

// Changes only the IniFile in memory. The caller must load the old file into it first, as
// SaveModel does, or the keys not written here are lost.
void WritePrintModelSettings(IniFile& ini, const ModelPageRecord& page, const TDesignerPrintValues& values) {
  WritePageKeys(ini, kLaser, page, page.LARGHEZZA, page.ALTEZZA, page.TESTATA);
  ini.writeInteger(kLaser, QStringLiteral("COPIE"), values.copies);
  WritePageKeys(ini, kDirect, page, values.columns, values.lines, values.headerLines);
  ini.writeInteger(kDirect, QStringLiteral("COPIE"), values.copies);
  ini.writeInteger(kDirect, QStringLiteral("SELSTP"), values.port);
}

// The defaults repeat the initial values of TDesignerPrintValues, so keep the two in step. The
// port stays counted from 1, as in the file.
TDesignerPrintValues ReadDesignerPrintValues(const QString& parPath) {
  const IniFile ini = Loaded(parPath);
  TDesignerPrintValues v;
  v.columns = ini.readInteger(kDirect, QStringLiteral("LARGHEZZA"), 136);
  v.lines = ini.readInteger(kDirect, QStringLiteral("ALTEZZA"), 72);
  v.headerLines = ini.readInteger(kDirect, QStringLiteral("TESTATA"), 23);
  v.copies = ini.readInteger(kDirect, QStringLiteral("COPIE"), 1);
  v.port = ini.readInteger(kDirect, QStringLiteral("SELSTP"), 1);
  return v;
}

int ReadLaserCopies(const QString& parPath) {
  return Loaded(parPath).readInteger(kLaser, QStringLiteral("COPIE"), 1);
}

// LARGHEZZA, ALTEZZA and TESTATA go to the layout, so the page keeps its own millimetres in those
// members, and its AGHI. The members set here are replaced even when the key is missing: the
// default wins over the caller's value.
TDotMatrixLayout ReadDotMatrixSettings(const QString& parPath, ModelPageRecord& page) {
  const IniFile ini = Loaded(parPath);
  auto value = [&ini](const char* key, int fallback) { return ini.readInteger(kDirect, QLatin1String(key), fallback); };
  page.NrRighe = value("TIPODOC", 0);
  page.Tipo = ini.readString(kDirect, QStringLiteral("Tipo"));
  page.CORPO = value("CORPO", 110);
  page.PIEDE = value("PIEDE", 0);
  page.RIGHIDOC = value("RIGHIDOC", 25);
  page.MARGINELEFT = value("MARGINELEFT", 0);
  page.MARGINETOP = value("MARGINETOP", 0);
  page.CPI = value("CPI", 1);
  TDotMatrixLayout layout;
  layout.pageColumns = value("LARGHEZZA", 136);
  layout.formLines = value("ALTEZZA", 72);
  layout.headerLines = value("TESTATA", 6);
  return layout;
}

TDotMatrixSetup ReadDotMatrixSetup(const QString& parPath) {
  const IniFile ini = Loaded(parPath);
  TDotMatrixSetup setup;
  setup.copies = ini.readInteger(kDirect, QStringLiteral("COPIE"), 1);
  // Stored from 1, used from 0: SELSTP 3 gives index 2.
  setup.portIndex = ini.readInteger(kDirect, QStringLiteral("SELSTP"), 1) - 1;
  // A missing page length is the layout's 72 lines: a one-line page sent to
  // an Epson printer would feed a sheet per line.
  setup.lines = ini.readInteger(kDirect, QStringLiteral("ALTEZZA"), 72);
  // Blanks and letter case don't matter, so " epson " counts; a missing or different MODE means no
  // Epson mode.
  setup.epson = ini.readString(kDirect, QStringLiteral("MODE")).trimmed().toUpper() == QLatin1String("EPSON");
  const int cpi = ini.readInteger(kDirect, QStringLiteral("CPI"), 1);
  // CPI 0 and 1 pass through as they are; 2, 3 and 4 all become 2.
  setup.printType = cpi > 1 ? 2 : cpi;
  return setup;
}

QString ReadFormulaText(const QString& formulaPath, const QString& fieldName) {
  // The name is trimmed because a decoded NomeCampo carries its padding, and with the blanks it
  // would not match the section.
  return Loaded(formulaPath).readString(fieldName.trimmed(), QStringLiteral("FORMULA")).trimmed();
}

bool ReadInputDefinition(const QString& formulaPath, const QString& fieldName, TInputDefinition* out) {
  IniFile ini;
  // Loads directly instead of through Loaded, as the result is needed here. On false, `out` is
  // untouched.
  if (!ini.load(formulaPath)) return false;
  const QString section = fieldName.trimmed();
  // The prompt keeps its text as read, while the names and the Save mark are trimmed for
  // comparing. True says only that the file was read: a field without a section gives empty texts.
  out->prompt = ini.readString(section, QStringLiteral("Des"));
  out->table = ini.readString(section, QStringLiteral("Table")).trimmed();
  out->column = ini.readString(section, QStringLiteral("Campo")).trimmed();
  out->save = ini.readString(section, QStringLiteral("Save")).trimmed().toUpper();
  return true;
}

TPrinterCodes ReadPrinterCodes(const QString& printerIniPath) {
  TPrinterCodes codes;
  const IniFile ini = Loaded(printerIniPath);
  const QString printer = ini.readString(QStringLiteral("MASTER"), QStringLiteral("PRINTER")).trimmed();
  // Without a printer name there is no section to look in, so all five pitches stay empty.
  if (printer.isEmpty()) return codes;
  // The order is that of the page's CPI values, 0 for 10 up to 4 for 20 characters per inch, so
  // CPI can serve as the index into pitch.
  const char* keys[] = {"CPI10", "CPI12", "CPI15", "CPI17", "CPI20"};
  for (int i = 0; i < 5; ++i) codes.pitch[i] = CodeList(ini.readString(printer, QLatin1String(keys[i])));
  return codes;
}

// The name has one fixed spelling here; ResolvePath matches it to the file's real letter case,
// which matters where file names are case-sensitive.
QString FormulaFilePath(const QString& modelsFolder) {
  return ResolvePath(QDir(modelsFolder).filePath(QStringLiteral("FORMULE.ini")));
}

QString PrinterCodesPath(const QString& modelsFolder) {
  return ResolvePath(QDir(modelsFolder).filePath(QStringLiteral("PRINTER.INI")));
}

}  // namespace crv
