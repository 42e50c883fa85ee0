#pragma once
// The controls of an accrual or deferral (description, kind, period,
// amount, income-statement account, days and the two shares) with the
// strip of two years of months that shows the period as a bar: shared by
// the accruals dialog of a document and the accruals register.
#include <QList>
#include <QObject>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace crv {

class RegisterFormRows;
class TBaseform;
class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;

class AccrualForm : public QObject {
 public:
  // The fields on the rows of r (the last row left open for the caller).
  AccrualForm(TBaseform* form, RegisterFormRows& r);
  // The month strip and its bar at the end of box.
  void AddStrip(QWidget* parent, QVBoxLayout* box);

  // DURATA (while the window edits), TOTFISC and TOTSUCC from the period
  // and the fiscal year, then the month labels and the bar.
  void ComputeShares();
  void PlaceBar();

  bool eventFilter(QObject* watched, QEvent* event) override;

  TMEditStr *DES, *CONTO;
  TMComboBox* TIPO;
  TMEditDate *DATINI, *DATEND;
  TMEditNum *IMPORTO, *DURATA, *TOTFISC, *TOTSUCC;
  QFrame* PANEL_DURATA = nullptr;
  QFrame* BAR = nullptr;

 private:
  TBaseform* form_;
  QList<QLabel*> months_;
  bool computing_ = false;
};

}  // namespace crv
