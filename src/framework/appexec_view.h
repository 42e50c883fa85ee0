#pragma once
#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace crv {

// Shows a file or address the operator asked to see. Old Write documents
// (".WRI" anywhere in the path) open in the program's own viewer and give
// false once it closes; anything else goes to the system's "open" action
// and gives whether the system took it. An empty path gives false.
bool ViewTextFile(const QString& path);

// Hands a file the program has just written (a print, an export) to the
// system's "open" action and tells the operator where the file is, whether
// or not a viewer shows it, so that it can always be found.
void ShowWrittenFile(const QString& path);

// The text of a Write document (the run between its 128-byte header and
// the end of text the header gives); any other content is taken whole.
QString WriteDocumentText(const QByteArray& bytes);

// The read-only viewer of old text documents.
class TWinFormVisWri : public QDialog {
  Q_OBJECT
 public:
  explicit TWinFormVisWri(QWidget* parent = nullptr);
  // Loads the file into the viewer and shows it modally.
  void ShowFile(const QString& path);
  // Loads without showing.
  void LoadFile(const QString& path);

  QLabel* LAB_TITLE;
  QPushButton* BSTAMPA;
  QPushButton* BCANCEL;
  QPlainTextEdit* AdvMemo;

 private:
  void BSTAMPAClick();
};

}  // namespace crv
