#pragma once
// The printer settings of a model (model.par, sections LASER_INK and
// AGHIDIRETTA) and the hand-edited files of the models folder: FORMULE.ini
// (formulas and print-time inputs), PRINTER.INI (pitch codes of the
// dot-matrix printer). All INI files go through IniFile.
#include <QByteArray>
#include <QString>

#include "invoicing/engine/model_records.h"

namespace crv {

class IniFile;

// What the designer keeps of a model's direct dot-matrix printing besides
// the page record: line width in characters, page and header length in
// lines, copies and printer port.
struct TDesignerPrintValues {
  int columns = 136;      // AGHIDIRETTA LARGHEZZA
  int lines = 72;         // AGHIDIRETTA ALTEZZA
  int headerLines = 23;   // AGHIDIRETTA TESTATA
  int copies = 1;         // COPIE of both sections
  int port = 1;           // AGHIDIRETTA SELSTP, 1..3
  bool operator==(const TDesignerPrintValues&) const = default;
};

// Writes every key of both sections: LASER_INK carries the page record and
// the copies; AGHIDIRETTA the page record with the direct values in place of
// LARGHEZZA, ALTEZZA and TESTATA, the copies and the port. Other keys of the
// file (MODE) are kept.
void WritePrintModelSettings(IniFile& ini, const ModelPageRecord& page, const TDesignerPrintValues& values);
// The designer's reading: AGHIDIRETTA LARGHEZZA 136, ALTEZZA 72, TESTATA 23,
// COPIE 1, SELSTP 1 when missing.
TDesignerPrintValues ReadDesignerPrintValues(const QString& parPath);

// LASER_INK COPIE, 1 when missing.
int ReadLaserCopies(const QString& parPath);

// The text geometry of a direct dot-matrix model: section AGHIDIRETTA
// overrides the page record (TIPODOC 0, Tipo empty, CORPO 110, PIEDE 0,
// RIGHIDOC 25, MARGINELEFT 0, MARGINETOP 0, CPI 1 when missing; AGHI is
// not read) and gives the line width (LARGHEZZA, 136) and the page and
// header lengths in lines (ALTEZZA 72, TESTATA 6).
struct TDotMatrixLayout {
  int pageColumns = 136;
  int formLines = 72;   // ALTEZZA; the page is one line shorter
  int headerLines = 6;
};
TDotMatrixLayout ReadDotMatrixSettings(const QString& parPath, ModelPageRecord& page);

// What the print options dialog gets from AGHIDIRETTA: copies (COPIE 1),
// port index (SELSTP 1, less one), lines per page (ALTEZZA 72), the Epson
// mode (MODE "EPSON") and the print type from CPI (1): above 1 compressed
// (2), otherwise the CPI value.
struct TDotMatrixSetup {
  int copies = 1;
  int portIndex = 0;
  int lines = 72;
  bool epson = false;
  int printType = 1;
};
TDotMatrixSetup ReadDotMatrixSetup(const QString& parPath);

// FORMULE.ini: one section per field name (the trimmed NomeCampo).
// FORMULA, trimmed; empty when the file, section or key is missing.
QString ReadFormulaText(const QString& formulaPath, const QString& fieldName);
// The input of a field: prompt (Des), the column whose value fills the box
// (Table, Campo) and whether the answer is written back (Save, upper case).
struct TInputDefinition {
  QString prompt, table, column, save;
};
// False when the file cannot be read.
bool ReadInputDefinition(const QString& formulaPath, const QString& fieldName, TInputDefinition* out);

// PRINTER.INI: [MASTER] PRINTER names a section whose CPI10 .. CPI20 keys
// list decimal character codes separated by commas. Missing file, key or
// section: no codes.
struct TPrinterCodes {
  QByteArray pitch[5];  // CPI10, CPI12, CPI15, CPI17, CPI20
};
TPrinterCodes ReadPrinterCodes(const QString& printerIniPath);

// The files of the models folder by name, found in any letter case.
QString FormulaFilePath(const QString& modelsFolder);
QString PrinterCodesPath(const QString& modelsFolder);

}  // namespace crv
