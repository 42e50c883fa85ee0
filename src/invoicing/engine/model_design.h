#pragma once
// The model designer's logic, without widgets: the field list it keeps (the
// design's master copy, written to the model on saving), the storing rules
// per kind of field, the placing of new fields from the field list, the
// sections by page position, the snapping to the grid and to the cells of a
// dot-matrix printer, and the page settings.
//
// Positions here are page positions in design pixels (the surface's
// position plus its scroll).
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "invoicing/engine/field_list_file.h"
#include "invoicing/engine/model_parts.h"
#include "invoicing/engine/model_store.h"

namespace crv {

// Alignment as the designer's list holds it (-1 left, 0 centred, 1 right)
// and as the files do (0 left, 2 centred, 1 right).
int ListAlignment(quint8 stored);
quint8 FileAlignment(int listed);

// A row of the designer's field list: the record with its alignment in the
// list's form.
struct TDesignField {
  ModelFieldRecord record;  // record.Allineamento is not used here
  int alignment = -1;
  int Number() const { return record.Nro; }
};
TDesignField DesignFieldOf(const ModelFieldRecord& record);
ModelFieldRecord RecordOf(const TDesignField& field);

// What a control on the design surface shows of its field.
struct TControlState {
  QString name;               // "Campo" and the number
  int left = 0, top = 0;      // page position
  int width = 0, height = 0;
  int alignment = -1;         // list form
  QString fontName;
  int fontSize = 10;
  int fontColor = 0, backColor = 0xFFFFFF;  // BGR
  bool bold = false, italic = false, underline = false;
  QString text;
  int tag = 0;
};

// The storing rules: what the record of a field becomes from its control.
// Data fields, barcodes and expressions keep their own kind; fixed texts
// also take the control's text; pictures lose every text and number member.
ModelFieldRecord StoredField(const ModelFieldRecord& current, const TControlState& control,
                             const ModelPageRecord& page);

enum class DocumentSide { None, Customer, Supplier };

// How a new field is placed: at the click point, one column right of the
// last field (its left + width + 9.9) or one row below it (top + 18).
enum class Placement { AtPoint, NextColumn, NextRow };

struct TNewFieldLook {
  QString fontName;  // empty: "Courier New"
  int fontSize = 0;  // 0: 10
  bool bold = false, italic = false, underline = false;  // the last one set wins
};

// A field created from an entry of the field list.
struct TNewField {
  ModelFieldRecord record;
  QString text;  // what the control shows
  int tag = 0;   // 0 data field, 1 fixed text, 2 separator line, n: the entry of an expression
};
TNewField NewFieldFromEntry(const TFieldListEntry& entry, const QString& treeText, int number, Placement placement,
                            const QPoint& point, const QRect& last, int surfaceWidth, int lineHeight,
                            const TNewFieldLook& look, const ModelPageRecord& page);

// Snapping. Column line n (1..count) lies at n x gridX div 10 + 1, row line
// n at n x gridY div 10 - 2 (spacings in tenths of a pixel). With the grid
// the value goes to the nearer of the two lines around it (a tie to the
// later; before the first line the first, after the last the last).
// Without it a dot-matrix model (AGHI above 0) snaps to its 9.9 x 18 cells
// and a laser model stays.
int GridLine(int n, int spacingTenths, int offset);
int SnapToLines(int value, int spacingTenths, int offset, int count);
int SnapLeft(int left, bool snapX, int gridX, int columnCount, bool dotMatrix);
int SnapTop(int top, bool snapY, int gridY, int rowCount, bool dotMatrix);

// The Col and Rig boxes of a dot-matrix model at a page position.
int CellColumn(int x);
int CellRow(int y);

class TModelDesign {
 public:
  QString ModelPath;
  bool Modified = false;
  ModelPageRecord Page = A4Page();
  TDesignerPrintValues Print;
  QList<TDesignField> Fields;  // in the list's order
  // The records of the file the design does not show, written back as
  // read where they stood (model_store.h).
  QList<THeldRecord> Held;
  int LastNumber = 0;           // the highest number given
  // The operator answered yes to the text-background question: every field
  // stored from now on loses SfondoTesto (until another model is loaded).
  bool ClearTextBackground = false;

  bool DotMatrix() const { return Page.AGHI > 0; }

  // Starts a new design (a model not yet on disk) or loads one. Records
  // without "*" and pictures whose file is missing ("Non esiste il file "
  // and its name into *messages) are held, not shown, and the later fields
  // are numbered one lower for each.
  Outcome Load(const QString& modelPath, const QString& modelsFolder, QStringList* messages);
  // What the operator is told of the held records without "*": which they
  // are, that the printers skip them and that saving keeps them. Empty
  // when there are none.
  QString HeldNote() const;
  // Writes the model to modelPath (the .SDF, its .siz and .par) and clears
  // the modified flag. A model its printer could not print whole is not
  // written: "Modello non salvato: ..." and every field that does not fit.
  Outcome Save(const QString& modelPath);

  // The fields as the model file holds them, in the list's order.
  QList<ModelFieldRecord> Records() const;
  // What the model's printer would refuse of the design, with the page and
  // settings given (by default its own): the page's problem, else each field
  // that would not print whole, one a line; empty when it prints whole.
  QString PrintProblem() const { return PrintProblem(Page, Print); }
  QString PrintProblem(const ModelPageRecord& page, const TDesignerPrintValues& print) const;

  // What a change would make the model's printer refuse that it does not
  // refuse now, one a line: storing `record` (moved, resized, its font or
  // format changed), or other page settings. A field that fits now and
  // would not fit after it (its box across an edge, or too little room for
  // its widest value, its own or because its neighbour took it) is named;
  // fields that did not fit before are left to the save, so that an old
  // model can be mended one field at a time. Empty when the change can be
  // taken.
  QString ChangeProblem(const ModelFieldRecord& record) const;
  // The documents the model will not print, among those carrying up to
  // `most` instalments or VAT rates, and what to change (model_parts.h);
  // empty when it prints them all, or when its page cannot be printed at
  // all.
  QString PartLimits(const TPartCounts& most) const;
  // A part whose lines skip one (a deleted VAT line, a schedule without
  // SCA2): what the model prints and the fields to add (PartGapMessage);
  // empty when none does.
  QString PartGaps() const;
  // A line of a part the model holds twice (copied elsewhere): it prints
  // twice (PartRepeatMessage); empty when none is.
  QString PartRepeats() const;
  QString PageChangeProblem(const ModelPageRecord& page, const TDesignerPrintValues& print) const;

  TDesignField* Find(int number);
  // Into the list under its number: an existing row is replaced, otherwise
  // one is added. A picture has its text members cleared.
  void Store(const ModelFieldRecord& record);
  // "Non è possibile cancel. il campo" when there is no such row.
  Outcome Remove(int number);
  // True when storing the record must ask the text-background question:
  // SfondoTesto on a field outside the header.
  bool AsksTextBackground(const ModelFieldRecord& record) const;
  int NextNumber() { return ++LastNumber; }

  // A field named CODFOR makes a supplier document, one named CODCLI a
  // customer document.
  DocumentSide Side() const;

  // Page settings: a page type preset, or one value (width, height, header,
  // body, rows stored as at least 1).
  void SetPageType(const QString& type);
  enum class PageValue { Width, Height, Header, Body, Rows, RowLines, MarginTop, MarginLeft, Cpi, Printer };
  void SetPageValue(PageValue which, int value);
  // Every text field takes the font's family (sizes unchanged); a name the
  // model cannot hold (ModelFontProblem) changes nothing.
  Outcome ChangeFont(const QString& fontName);
};

// Why a font cannot be given to a model's fields: its family's name (the
// name without the foundry a font box or dialog may add, as every path
// stores it: FamilyWithoutFoundry) is longer than a model file holds, and
// the printers would print in another font. Empty when it can.
QString ModelFontProblem(const QString& fontName);

// Which controls of the field properties dialog a field enables: the
// barcode type only on a field named BARCODE, the background picture only
// for a picture, the text background only in the header, separators, words
// and euro only for an amount (Valuta "$"). On a direct dot-matrix model a
// right-aligned field with separators cannot size itself.
struct TPropertyActivation {
  bool barcode = false, pictureBackground = false, textBackground = false, money = false;
  bool noAutoSize = false;
};
TPropertyActivation PropertyActivation(const ModelFieldRecord& record, const QString& fieldName, int aghi);

// The confirmation of the field properties dialog: the controls' texts
// written back into the record.
struct TPropertyValues {
  QString nro, tipo, sez, tabella, contenuto, len, righe, largh, altez;
  int decimali = 0, frameWidth = 1, alignment = 0;  // alignment in file form
  bool frameTop = false, frameLeft = false, frameRight = false, frameBottom = false;
  QString fontName;
  int fontSize = 10, fontColor = 0, backColor = 0xFFFFFF;
  bool italic = false, bold = false, underline = false;
  bool transparent = false, autoSize = false, stretch = false;
  bool separators = false, words = false, euro = false;
  bool follows = false, lastPage = false;
  bool pictureBackground = false, textBackground = false, showZero = false, fillZero = false;
  int barcode = 0;  // 0 "No Barcode", 1..5 a barcode
};
// Refused with "'<text>' non è un valore intero valido" when Largh or Altez
// is not a number; the record is then unchanged.
Outcome ApplyProperties(const TPropertyValues& values, const QString& surfaceName, ModelFieldRecord* record);

}  // namespace crv
