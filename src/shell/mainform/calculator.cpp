/*
 * A desk calculator in two layers: CalculatorState does the arithmetic and the dialog turns
 * buttons and keys into calls on it. Both kinds of input go through Press, which refreshes the
 * display after each one. Operations run strictly in the order typed, without precedence: 2 + 3 *
 * 4 = gives 20.
 */
#include "shell/mainform/calculator.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

namespace crv {

void CalculatorState::Digit(int d) {
  if (error_) Clear();
  // Drops a lone leading zero, so 0 then 7 shows 7 and not 07. An empty typed_ means the next
  // digit starts a new number.
  if (typed_ == QLatin1String("0")) typed_.clear();
  typed_ += QChar('0' + d);
  current_ = typed_.toDouble();
}

void CalculatorState::Point() {
  if (error_) Clear();
  if (typed_.contains('.')) return;
  typed_ += typed_.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
}

void CalculatorState::Apply() {
  if (pending_.isNull()) return;
  const double right = current_;
  if (pending_ == '+') current_ = left_ + right;
  if (pending_ == '-') current_ = left_ - right;
  if (pending_ == '*') current_ = left_ * right;
  // A zero divisor sets the error state, in which operators, equals and sign change are ignored
  // until a digit, the point or C clears it.
  if (pending_ == '/') {
    if (right == 0) {
      error_ = true;
      current_ = 0;
    } else {
      current_ = left_ / right;
    }
  }
  pending_ = QChar();
}

void CalculatorState::Operator(QChar op) {
  if (error_) return;
  // With an operation pending and nothing typed since, the operator is only replaced: 8 + * 2 =
  // gives 16.
  if (!typed_.isEmpty() || pending_.isNull()) Apply();
  left_ = current_;
  pending_ = op;
  typed_.clear();
}

void CalculatorState::Equals() {
  if (error_) return;
  // Without a second number the shown value serves as the right operand, so 5 + = gives 10.
  Apply();
  typed_.clear();
}

void CalculatorState::Clear() { *this = CalculatorState(); }

void CalculatorState::ChangeSign() {
  if (error_) return;
  current_ = -current_;
  if (!typed_.isEmpty()) typed_ = typed_.startsWith('-') ? typed_.mid(1) : QLatin1Char('-') + typed_;
}

QString CalculatorState::Display() const {
  if (error_) return QStringLiteral("Errore");
  const QLocale italian(QLocale::Italian, QLocale::Italy);
  // Text being typed is shown as it stands, so that 1,50 keeps its last zero while the operator
  // goes on typing.
  if (!typed_.isEmpty()) return QString(typed_).replace('.', italian.decimalPoint());
  // Ten fixed decimals guarantee a decimal comma, so stripping zeros cannot eat into the integer
  // part: 10 becomes "10,0000000000", then "10," and finally "10". They also hide binary rounding,
  // as 0.1 + 0.2 shows 0,3.
  QString text = italian.toString(current_, 'f', 10);
  text.remove(QRegularExpression(QStringLiteral("0+$")));
  if (text.endsWith(italian.decimalPoint())) text.chop(1);
  text.remove(italian.groupSeparator());
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

TCalculatorDialog::TCalculatorDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("Calcolatrice");
  setWindowTitle(QStringLiteral("Calcolatrice"));
  auto* grid = new QGridLayout(this);
  display_ = new QLineEdit(QStringLiteral("0"), this);
  display_->setReadOnly(true);
  display_->setAlignment(Qt::AlignRight);
  display_->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(display_, 0, 0, 1, 4);
  const char* const keys[5][4] = {{"C", "±", "/", "*"},
                                  {"7", "8", "9", "-"},
                                  {"4", "5", "6", "+"},
                                  {"1", "2", "3", "="},
                                  {"0", ",", "", ""}};
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 4; ++c) {
      const QString key = QString::fromUtf8(keys[r][c]);
      if (key.isEmpty()) continue;
      auto* b = new QPushButton(key, this);
      // Buttons take no focus, so key strokes keep reaching the dialog after a click.
      b->setFocusPolicy(Qt::NoFocus);
      connect(b, &QPushButton::clicked, this, [this, key] { Press(key); });
      grid->addWidget(b, r + 1, c);
    }
  }
}

void TCalculatorDialog::Press(const QString& key) {
  const QChar k = key.at(0);
  if (k.isDigit())
    State.Digit(k.digitValue());
  else if (k == ',' || k == '.')
    State.Point();
  else if (k == 'C')
    State.Clear();
  else if (key == QStringLiteral("±"))
    State.ChangeSign();
  else if (k == '=')
    State.Equals();
  else
    State.Operator(k);
  display_->setText(State.Display());
}

void TCalculatorDialog::keyPressEvent(QKeyEvent* e) {
  const QString text = e->text();
  // Handled here because QDialog would use Enter to press its default button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Press(QStringLiteral("="));
  } else if (e->key() == Qt::Key_Escape) {
    reject();
  } else if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) {
    // Only characters that Press understands get through, since it hands whatever it does not
    // recognise to Operator.
    Press(QStringLiteral("C"));
  } else if (!text.isEmpty() && QStringLiteral("0123456789,.+-*/=").contains(text.at(0))) {
    Press(text.left(1));
  } else {
    QDialog::keyPressEvent(e);
  }
}

}  // namespace crv
