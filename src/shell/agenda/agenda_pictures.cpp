/*
 * Keeps the single list pairing picture labels with IMAGE numbers and searches it in both
 * directions for the item dialog.
 */
#include "shell/agenda/agenda_pictures.h"

namespace crv {

const QList<AgendaPicture>& AgendaPictures() {
  // Built on the first call and kept, so the returned reference stays valid. Position and number
  // differ: "Riunione" is at position 3 but has image 1.
  static const QList<AgendaPicture> pictures = {
      {QStringLiteral("Appuntamento 1"), 8}, {QStringLiteral("Appuntamento 2"), 9},
      {QStringLiteral("Appuntamento 3"), 10}, {QStringLiteral("Riunione"), 1},
      {QStringLiteral("Promemoria"), 3},     {QStringLiteral("Telefonare a .."), 12},
      {QStringLiteral("Scrivere a .."), 7},  {QStringLiteral("Scadenza"), 11},
      {QStringLiteral("Appunti"), 2},
  };
  return pictures;
}

int ImageOfPicturePosition(int position) {
  const auto& pictures = AgendaPictures();
  // Also covers the -1 a combo box reports with nothing selected.
  if (position < 0 || position >= pictures.size()) return 0;
  return pictures.at(position).image;
}

int PicturePositionOfImage(int image) {
  const auto& pictures = AgendaPictures();
  for (int i = 0; i < pictures.size(); ++i)
    if (pictures.at(i).image == image) return i;
  return -1;
}

QStringList AgendaShapeNames() {
  // The order must match AgendaShape.
  return {QStringLiteral("Rettangolo"), QStringLiteral("Bordi arrotondati"),
          QStringLiteral("Esagono")};
}

}  // namespace crv
