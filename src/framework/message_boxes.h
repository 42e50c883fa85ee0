#pragma once
#include <QDialog>
#include <QWidget>

class QLabel;
class QKeyEvent;
class QPushButton;

namespace crv {

// A box whose buttons answer the letter they underline, typed alone or
// with Alt ("s" for "Si", "n" for "No", "e" for "Esci"), wherever the
// keyboard is inside the box.
class LetterButtonsBox : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;
  // The key answers the box (Enter, Esc, the space on a button, a letter of
  // its buttons) or moves between its buttons.
  bool ActsOn(const QKeyEvent& key) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QList<QPushButton*> Buttons() const;
};

// Message box: one message, one "Esci" button. Kind 0 (errors and
// warnings) shows the warning picture under " Attenzione" with the
// exclamation beep; kind 1 (a job done, a notice) the information picture
// under " Informazione", silently; any other kind no picture.
class TWinFORMERR : public LetterButtonsBox {
  Q_OBJECT
 public:
  explicit TWinFORMERR(QWidget* parent = nullptr);
  void Setup(const QString& message, int kind);

  QLabel* PANEL_TITLE;
  QLabel* Testo;
  QLabel* ICONA00;
  QLabel* ICONA01;
  QPushButton* BCANCEL;
};

// Yes/no question; "No" answers unless the caller puts "Si" first.
class TWinFORMMSG : public LetterButtonsBox {
  Q_OBJECT
 public:
  explicit TWinFORMMSG(QWidget* parent = nullptr);
  void Setup(const QString& question);
  // defaultAnswer 1: "Si" first (Enter answers yes); otherwise "No" first.
  void SetTabOrder(int defaultAnswer);

  QLabel* Testo;
  QLabel* Picture;
  QPushButton* BOK;
  QPushButton* BCANCEL;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QPushButton* first_ = nullptr;
};

// Non-modal wait box; Esc hides it.
class TWinFormAttendi : public QWidget {
  Q_OBJECT
 public:
  explicit TWinFormAttendi(QWidget* parent = nullptr);
  void SetMessage(const QString& text);

  QLabel* lab_msg;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
};

// Centres a top-level window on the screen.
void CentreOnScreen(QWidget* window);

}  // namespace crv
