#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace crv {

// The notes editor of a quadro: a plain text in a fixed-pitch font under
// a ruler of 84 columns. "ok" (F2) saves a changed text, "Esci" (Esc) asks
// before losing a change. A missing notes file starts from the template,
// counted as a change so that "ok" writes it. Read-only, the text cannot be
// changed and "ok" is refused with the read-only message: nothing is saved.
class TWinPCEDIT : public QDialog {
  Q_OBJECT
 public:
  explicit TWinPCEDIT(QWidget* parent = nullptr);

  // True when the window closed with "ok".
  bool Execute(const QString& fileName, const QString& templateName, const QString& title);
  void SetReadOnly(bool on);
  bool ReadOnly() const { return readOnly_; }
  void LoadText(const QString& fileName, const QString& templateName);
  bool SaveText(const QString& fileName);
  bool Modified() const { return modified_; }
  QPlainTextEdit* Editor() const { return editor_; }
  void BOKClick();
  void BCANCELClick();

  QLabel* LAB_TITLE;
  QPushButton* BOK;
  QPushButton* BCANCEL;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QPlainTextEdit* editor_ = nullptr;
  QString fileName_;
  bool modified_ = false;
  bool loading_ = false;
  bool accepting_ = false;
  bool readOnly_ = false;
};

}  // namespace crv
