#pragma once
#include <QDialog>
#include <QString>

#include "data/mem_dataset.h"

class QLabel;
class QPushButton;

namespace crv {

class TDBGrid;
class TField;
class TMAdoConnection;

// The texts the list shows for DITTE.TIPOCONT (0 "Ordinaria" ... 3 "Sempl.
// profess.") and DITTE.OKARCSTD (0 "No", -1 "Si"); other values show nothing.
QString AccountingTypeText(const QString& stored);
QString StandardArchiveText(const QString& stored);

// The field list of the input box that searches a column:
// "<label>,<type letter>,<width>", with ",2" after the letter "#". Text
// "A", small and ordinary integers "%", floating point and currency "#",
// dates "D", anything else "A".
QString FindFieldInputList(const TField& field);

// The companies the log-in offers: a list of DITTE on the log-in's own
// connection to the global database, filtered by the operator's group and
// without the disabled companies, ordered by name.
class TWinSelDitta2009 : public QDialog {
  Q_OBJECT
 public:
  explicit TWinSelDitta2009(TMAdoConnection* connection, QWidget* parent = nullptr);
  ~TWinSelDitta2009() override;

  // The operator's group; empty: every company.
  QString Group;
  // Shows the list modally; true when a company was chosen (ChosenCode).
  bool Execute();
  QString ChosenCode;

  // Fills the list without showing it (Execute runs it first).
  void LoadCompanies();

  TMemDataSet DITTE;
  TDBGrid* Lista;
  QLabel* Titolo_testo;
  QPushButton *BFIND, *BFINDFIELD, *BFIRST, *BPRIOR, *BNEXT, *BLAST, *BSORT, *BOK, *BCANCEL;

  void BFINDClick();
  void BFINDFIELDClick();
  void BSORTClick();
  void OrderByColumn(int column);
  // Moves to the first row whose field begins with text (case counts).
  bool LocateFrom(const QString& fieldName, const QVariant& value);

  // The height that shows every row (and an empty one below them) on a
  // screen that high: at least kMinimumHeight, at most the screen less 8.
  int HeightForRows(int screenHeight) const;
  static constexpr int kMinimumHeight = 200;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Move(int step);
  TMAdoConnection* connection_;
};

}  // namespace crv
