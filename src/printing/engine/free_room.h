#pragma once
// The room a printed text may take beside its own box, the lines a text
// breaks into without losing a character, and where each line of a text
// stands in its room (PlaceInRoom). Both report engines place their whole
// cells with them (see TReportCell::room), and the print models' designer
// checks the widest value of each field with the same routine before
// anything prints: a text grows out of its box only into free room, never
// over another box or past its band.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

namespace crv {

// Which ways a text may grow out of its box: away from the side it is
// anchored to (a right-aligned amount grows to the left).
enum class THorizontalGrowth { None, Right, Left, Both };
enum class TVerticalGrowth { None, Down, Both };

// The growth of a text aligned so (Qt alignment flags).
THorizontalGrowth HorizontalGrowthOf(int alignment);

// The largest rectangle around `box` (clipped to `bounds`) that keeps clear
// of every other box and inside `bounds`, grown only the ways given; a way
// of growing on both sides grows as much on each, so that a centred text
// keeps its centre. Boxes that already overlap `box` are the model's own
// doing and do not stop it. Empty when the box lies outside its bounds.
QRectF FreeRoom(const QRectF& box, THorizontalGrowth horizontal, TVerticalGrowth vertical, const QList<QRectF>& others,
                const QRectF& bounds);

// The text broken into lines that each `fits`: at blanks where it can, and
// a word too long for a line of its own at the last character that fits,
// so that no character is lost. Empty for an empty text, and when not even
// one character fits.
QStringList WrapWhole(const QString& text, const std::function<bool(const QString&)>& fits);

// How a text is written in its room.
struct TTextRoom {
  QRectF box;   // the field's own box
  QRectF room;  // where its text may stand (FreeRoom of the box)
  int alignment = Qt::AlignLeft | Qt::AlignVCenter;  // Qt alignment flags
  bool wrap = false;  // broken into lines (WrapWhole) down from the box's top
  std::function<double(const QString&)> width;  // of a line of text
  double lineHeight = 1;
  // A page of text: each line starts at a whole column, the first on the
  // box's own line.
  bool wholeCells = false;
};

struct TTextLine {
  QString text;
  QRectF rect;
};

// How far below a box's top a line of text centred in it stands.
double FirstLineOffset(double boxHeight, double lineHeight);

// The lines of `text` as they stand in the room: one line (or, wrapped, as
// many as it takes), each aligned across the room's width; on a page of
// pictures a single line is centred in the room's height, wrapped lines run
// down from where a single line of the box stands (FirstLineOffset), so
// that a row's cells line up with their first line, starting higher (never
// above the box's top) where the room below is short. False when the room
// does not hold them whole; an empty text holds with no line.
bool LayOutInRoom(const QString& text, const TTextRoom& room, QList<TTextLine>* lines);

// The one way a whole text is placed, by the printers and by the designer
// for the widest value of a field: as it is, else without its blanks at the
// ends, else, when it `cutsVisibly`, cut with "..." where the room ends;
// each way only when none of its lines meets another text already placed
// (`firstMeeting` gives that text's id, -1 for none).
struct TPlacedText {
  bool placed = false;
  QList<TTextLine> lines;
  int over = -1;  // the first text a way of writing it would stand over
};
TPlacedText PlaceInRoom(const QString& text, const TTextRoom& room, bool cutsVisibly,
                        const std::function<int(const QRectF&)>& firstMeeting);

// A text cut visibly so that `holds` takes it: its longest start, trailing
// blanks dropped, followed by "..."; empty when not even "..." holds. A
// text `holds` takes whole is not cut.
QString CutToHold(const QString& text, const std::function<bool(const QString&)>& holds);

}  // namespace crv
