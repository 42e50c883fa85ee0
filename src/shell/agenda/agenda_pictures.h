#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// The kinds of agenda item (the IMAGE column), in the order of the item
// dialog's picture list, and the three item shapes.
struct AgendaPicture {
  QString label;
  int image;
};
const QList<AgendaPicture>& AgendaPictures();

// IMAGE of a picture-list position; 0 for a position outside the list.
int ImageOfPicturePosition(int position);
// Picture-list position of an IMAGE value; -1 when the list has none.
int PicturePositionOfImage(int image);

// "Rettangolo", "Bordi arrotondati", "Esagono": shape positions 0-2, stored
// in SHAPE as position + 1.
QStringList AgendaShapeNames();
enum AgendaShape { asRectangle = 0, asRounded = 1, asHexagon = 2 };

// The IMAGE numbers new items get in each kind of agenda.
constexpr int kSharedAgendaImage = 3;
constexpr int kPersonalAgendaImage = 8;
constexpr int kDeadlinesAgendaImage = 11;

// Codes of the shared and the deadlines agenda (an operator's own agenda is
// named by the operator code).
inline QString SharedAgendaCode() { return QStringLiteral("0000"); }
inline QString DeadlinesAgendaCode() { return QStringLiteral("SCAD"); }

}  // namespace crv
