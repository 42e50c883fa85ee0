#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;

namespace crv {

// The state of a desk calculator: the number being typed, the pending
// operation and its left operand; the Italian decimal comma on display.
class CalculatorState {
 public:
  void Digit(int d);
  void Point();
  // '+', '-', '*', '/': runs the pending operation first.
  void Operator(QChar op);
  void Equals();
  void Clear();
  void ChangeSign();
  // The number shown ("Errore" after a division by zero).
  QString Display() const;
  double Value() const { return current_; }

 private:
  void Apply();
  double current_ = 0, left_ = 0;
  QString typed_;
  QChar pending_;
  bool error_ = false;
};

// The calculator of the main window's "?" menu.
class TCalculatorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TCalculatorDialog(QWidget* parent = nullptr);
  CalculatorState State;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Press(const QString& key);
  QLineEdit* display_;
};

}  // namespace crv
