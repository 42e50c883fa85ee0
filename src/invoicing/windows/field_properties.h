#pragma once
// TPropert ("Proprieta Campo"): every property of one field of a print
// model. The designer fills it from the field's record (ShowProprieta), and
// its confirmation writes the controls back into the record and raises
// Confirmed; cancelling leaves the record alone.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>

#include "invoicing/engine/model_design.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace crv {

class TPropert : public QDialog {
  Q_OBJECT
 public:
  explicit TPropert(QWidget* parent = nullptr);

  // Fills the controls from the record, then applies the activation rules.
  // `surfaceName` is the field's name on the surface ("Campo" and its
  // number), aghi the model's printer kind.
  void Fill(const ModelFieldRecord& record, const QString& surfaceName, int aghi);
  // The record as confirmed (valid after Confirmed).
  const ModelFieldRecord& Record() const { return record_; }
  bool Confirmed = false;

  // BOK: writes the controls back; a number that is not one, or a record
  // CheckRecord refuses, keeps the dialog open with its message.
  void BOKClick();
  // Why the model could not take the record as confirmed ("": it can); the
  // designer checks the field's box and room on the paper.
  std::function<QString(const ModelFieldRecord& record)> CheckRecord;
  TPropertyValues Values() const;

  QLineEdit *Nro, *Campo, *Tabella, *Contenuto, *Tipo, *Sez, *Len, *Righe, *Largh, *Altez, *Font, *Punti;
  QSpinBox *Decimali, *FrameWidth, *UpDown2;
  QCheckBox *FrameTop, *FrameLeft, *FrameRight, *FrameBottom;
  QToolButton *Sinistra, *Centro, *Destra, *Corsivo, *Grassetto, *Sottolineato;
  QLabel* Carattere;
  QCheckBox *Trasparente, *AutoSize, *Stretch, *Separatori, *InLettere, *Euro, *Segue, *LastPage;
  QCheckBox *SfondoImg, *SfondoTesto, *ShowZero, *FillZeroDx;
  QComboBox* TipoBarcode;
  QPushButton *BOK, *BCANCEL, *ApriDlgFont, *Testo, *Sfondo;

  // Replaceable by tests: the font and colour dialogs (false when cancelled).
  std::function<bool(QFont& font)> FontDialog;
  std::function<bool(QColor& colour)> ColorDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SectionChanged();
  void ShowSample();
  void ChooseFont();
  void ChooseColour(bool background);
  int Alignment() const;

  ModelFieldRecord record_;
  QString surfaceName_;
  QString fontName_;
  QColor textColour_ = Qt::black, backColour_ = Qt::white;
};

}  // namespace crv
