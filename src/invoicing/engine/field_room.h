#pragma once
// Where each text field of a model stands in its band when a document
// prints, and the room its text may take there: its own box and the free
// room beside it, on the side away from its anchor (a right-aligned amount
// to the left), below it for a field that grows downwards (Stretch), never
// over another field's box and never out of its band, so that a detail
// row's texts stay on their row. Free space two fields could both grow
// into is shared out by what their widest values need (widest_text.h).
// Both printers place their elements in these rooms and the designer
// checks the widest value of each field against them.
#include <QList>
#include <QRectF>
#include <functional>

#include "invoicing/engine/model_records.h"
#include "invoicing/engine/print_geometry.h"
#include "printing/engine/free_room.h"
#include "printing/engine/report_fonts.h"

namespace crv {

struct TFieldPlace {
  bool text = false;   // a text its printer lays out (data field, fixed text, expression)
  bool whole = false;  // printed whole in its room; a separator line of dashes is cut at the edge as drawn
  // In the field's band: design pixels on the page printer (a field laid on
  // the whole page in the page header's frame), columns and lines on the
  // dot-matrix printer.
  QRectF box;
  QRectF room;  // empty when the box lies outside its band
  int band = 0;  // fields of one band share its room
};

// One place for each record, in the records' order.
QList<TFieldPlace> LaserFieldPlaces(const QList<ModelFieldRecord>& records, const ModelPageRecord& page,
                                    const TLaserGeometry& geometry);
QList<TFieldPlace> DotMatrixFieldPlaces(const QList<ModelFieldRecord>& records, const ModelPageRecord& page,
                                        const TDotMatrixGeometry& geometry);

// The font a text field prints in on the page printer: its own (8 points
// when it has no size), Courier New 10 on a dot-matrix layout (AGHI 1).
TReportFont LaserFieldFont(const ModelFieldRecord& record, const TLaserGeometry& geometry);

// How a printer measures a field's text: its width and the height of a
// line, in design pixels (page printer) or characters and lines.
struct TFieldMeasure {
  std::function<double(const QString&)> width;
  double lineHeight = 1;
};
TFieldMeasure LaserFieldMeasure(const ModelFieldRecord& record, const TLaserGeometry& geometry);
TFieldMeasure DotMatrixFieldMeasure();

// The Qt alignment of a field's text: Allineamento 0 left, 1 right, 2
// centred, in the middle of its line.
int FieldAlignment(const ModelFieldRecord& record);
// How a field's text is written in its place, as its printer writes it
// (PlaceInRoom, printing/engine/free_room.h): the designer checks the
// field's widest value with it, the printers each text they print.
TTextRoom FieldTextRoom(const ModelFieldRecord& record, const TFieldPlace& place, const TFieldMeasure& measure,
                        bool dotMatrix);

// A separator line: a fixed text of dashes drawn across the page.
bool IsSeparatorLine(const ModelFieldRecord& record);

}  // namespace crv
