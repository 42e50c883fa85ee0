#pragma once
#include <QColor>
#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace crv {

class TDataSet;
class TMAdoTable;

// The dialog that creates or changes one appointment of an agenda.
class TWinAgendaItem : public QDialog {
  Q_OBJECT
 public:
  explicit TWinAgendaItem(QWidget* parent = nullptr);
  ~TWinAgendaItem() override;

  // Creates (key 0 or less) or changes the row KEYFIELD = key of the agenda
  // code, on the given table or, with none, on the dialog's own AGENDA table
  // of the agenda connection. True when a row was saved; false when the
  // operator left, the save failed, or the agenda database is not open
  // (nothing shown then).
  bool Execute(const QString& code, const QString& title, TDataSet* table, qint64 key);

  // The colour of the swatch (invalid: the planner's default).
  QColor SwatchColor() const { return swatch_; }
  void SetSwatchColor(const QColor& colour);

  QLabel* LAB_TITOLO;
  QDateEdit* EDIT_DATA;
  QTimeEdit* EDIT_STARTTIME;
  QTimeEdit* EDIT_ENDTIME;
  QLineEdit* EDIT_SUBJECT;
  QPlainTextEdit* EDIT_NOTES;
  QComboBox* EDIT_IMAGE;
  QComboBox* EDIT_SHAPE;
  QPushButton* EDIT_COLOR;
  QPushButton* BOK;
  QPushButton* BCANCEL;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void LoadItem();
  bool SaveItem();
  void PickColour();

  QString code_;
  qint64 key_ = 0;
  TDataSet* table_ = nullptr;
  std::unique_ptr<TMAdoTable> ownTable_;
  QColor swatch_;
};

}  // namespace crv
