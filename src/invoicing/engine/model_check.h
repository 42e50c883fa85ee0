#pragma once
// What the document printers can print, in one place for both printers and
// the designer: the ranges of a model's page record, of its dot-matrix
// settings (model.par, section AGHIDIRETTA) and of its fields. A model
// outside them is refused with "Il modello <file> è danneggiato" and the
// reason, a field with "Errore nel campo <Campo>" and the reason, before
// anything prints: a damaged file never reaches the report engines.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "invoicing/engine/model_records.h"
#include "invoicing/engine/model_settings.h"
#include "invoicing/engine/print_geometry.h"

namespace crv {

struct TValueRange {
  int low = 0, high = 0;
  bool Holds(qint64 value) const { return value >= low && value <= high; }
};

// The page record (model.siz).
constexpr TValueRange kPageMillimetres{1, 999};   // LARGHEZZA, ALTEZZA
constexpr TValueRange kPagePartMillimetres{0, 999};  // TESTATA, CORPO, PIEDE, margins
constexpr TValueRange kRowsPerPage{0, 999};       // RIGHIDOC
constexpr TValueRange kRowLines{0, 99};           // NrRighe (TIPODOC)
constexpr TValueRange kPrinterKinds{0, 2};        // AGHI
constexpr TValueRange kPitches{0, 4};             // CPI
// AGHIDIRETTA of model.par: line width in characters, page and header
// length in lines, copies, port.
constexpr TValueRange kDotMatrixColumns{1, 255};
constexpr TValueRange kDotMatrixLines{2, 99};
constexpr TValueRange kDotMatrixHeaderLines{0, 99};
constexpr TValueRange kCopies{1, 9};
constexpr TValueRange kPorts{1, 3};
// A field: size in design pixels, font size in points, decimals, frame.
constexpr TValueRange kFieldSize{0, 10000};
constexpr TValueRange kFontSize{0, 254};
constexpr TValueRange kDecimals{0, 9};
constexpr TValueRange kFrameWidth{0, 9};
// The records of a model file: one page holds far fewer fields.
constexpr TValueRange kModelRecords{0, 2000};
// Characters (Lunghezza) and text lines (Righe) of a field.
constexpr TValueRange kFieldCharacters{0, 999};
constexpr TValueRange kFieldLines{0, 999};

// "Il modello <file name> è danneggiato: <reason>".
Outcome DamagedModel(const QString& path, const QString& reason);
// "Errore nel campo <Campo>: <reason>".
QString FieldError(const ModelFieldRecord& record, const QString& reason);

// "<name> <value> fuori dai limiti <low>-<high>", empty when inside.
QString RangeProblem(const QString& name, qint64 value, const TValueRange& range);

// The sizes a field record carries, each in the range any model can hold:
// "<name> <value> fuori dai limiti <low>-<high>" for the first outside,
// empty when all are inside. The printers and the designer refuse a model
// with such a field as they read it, before anything is measured.
QString StoredFieldProblem(const ModelFieldRecord& record);

// A model file of more records than any model holds is damaged: refused as
// it is read, before any record is.
Outcome CheckRecordCount(const QString& modelPath, int count);

// The members of the page record every printer reads.
QString PageRecordProblem(const ModelPageRecord& page);
Outcome CheckPageRecord(const ModelPageRecord& page, const QString& sizPath);
// The page of a page-printer model: its sizes, and a header and body that
// leave the body's rows on the paper.
QString LaserPageProblem(const ModelPageRecord& page, const TLaserGeometry& geometry);
Outcome CheckLaserPage(const ModelPageRecord& page, const TLaserGeometry& geometry, const QString& sizPath);
// Every AGHIDIRETTA key present in the settings file holds a whole number
// in its range (a missing key takes its default).
Outcome CheckDotMatrixSettings(const QString& parPath);
// A page of text on which a document's rows find room.
QString DotMatrixPageProblem(const TDotMatrixGeometry& geometry, const ModelPageRecord& page);
Outcome CheckDotMatrixPage(const TDotMatrixGeometry& geometry, const ModelPageRecord& page, const QString& parPath);
// The page a model prints on, as its printer lays it out: the page printer
// (AGHI 0 and 1) in design pixels, the dot-matrix printer (AGHI 2) in lines
// and character columns.
struct TModelPrintPage {
  bool dotMatrix = false;
  ModelPageRecord page;  // for the dot-matrix printer, as its settings left it
  TLaserGeometry laser;
  TDotMatrixGeometry text;
};
TModelPrintPage LaserPrintPage(const ModelPageRecord& page);
TModelPrintPage DotMatrixPrintPage(const ModelPageRecord& page, const TDotMatrixGeometry& geometry);
// The page of the designer's settings, for the printer the model's AGHI
// chooses.
TModelPrintPage DesignedPrintPage(const ModelPageRecord& page, const TDesignerPrintValues& values);

// The check every printer and the designer make of a field: the reason it
// cannot print whole on the page, empty when it can (or when its printer
// does not print it: barcodes, and pictures but on the page printer's own
// layouts). Its corner, its sizes and font in range, then its whole box
// (where each band and detail row puts it) inside the paper's four edges,
// so that no text is ever cut by an edge (a separator line of dashes may
// run past the right one).
QString FieldFitProblem(const ModelFieldRecord& record, const TModelPrintPage& page);
// "Errore nel campo <Campo>: <reason>" for each field that cannot print
// whole, in the model's order.
QStringList ModelFieldErrors(const QList<ModelFieldRecord>& records, const TModelPrintPage& page);

// The designer's settings as the model's printer would take them: the
// page's own problem, else every field that would not print whole (one a
// line): a box crossing an edge of the paper, or a box and its free room
// too small for the widest value the field can print (model_content.h);
// empty when the printer prints any document whole on the model.
QString DesignedPageProblem(const ModelPageRecord& page, const TDesignerPrintValues& values);
QStringList DesignedFieldErrors(const ModelPageRecord& page, const TDesignerPrintValues& values,
                                const QList<ModelFieldRecord>& records);
QString DesignedModelProblem(const ModelPageRecord& page, const TDesignerPrintValues& values,
                             const QList<ModelFieldRecord>& records);
// A field's box on the paper as the model's printer would take it (its
// edges only: the room it needs depends on the other fields, see
// DesignedFieldErrors).
QString DesignedFieldProblem(const ModelFieldRecord& record, const ModelPageRecord& page,
                             const TDesignerPrintValues& values);

// A field's box on the paper as its printer puts it (in the lowest detail
// row for a row field): design pixels on the page printer, columns and
// lines on the dot-matrix printer; empty for a field its printer does not
// print.
QRectF FieldPageBox(const ModelFieldRecord& record, const TModelPrintPage& page);

// Whether a field lies whole on the page and, in the header, inside its band
// (the rows added to a repeated part must).
bool FieldInside(const ModelFieldRecord& record, const TModelPrintPage& page);
bool LaserFieldInside(const ModelFieldRecord& record, const TLaserGeometry& geometry, const ModelPageRecord& page);
bool DotMatrixFieldInside(const ModelFieldRecord& record, const TDotMatrixGeometry& geometry,
                          const ModelPageRecord& page);

}  // namespace crv
