#pragma once
// TWinPosCampo ("Posizionamento Campo"): the position and size of one field
// typed as numbers (top, left, height, width in design pixels).
#include <QDialog>
#include <QRect>

class QLineEdit;
class QPushButton;

namespace crv {

class TWinPosCampo : public QDialog {
  Q_OBJECT
 public:
  explicit TWinPosCampo(QWidget* parent = nullptr);

  void Fill(int top, int left, int height, int width);
  // The values typed (x left, y top); valid after a confirmation.
  QRect Values() const;

  QLineEdit *Alto, *Sinistra, *Altezza, *Largh;
  QPushButton *BOK, *BCANCEL;
};

}  // namespace crv
