#pragma once
#include <QDialog>
#include <QList>
#include <QVariantList>

#include "framework/lists/inpbox_fields.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace crv {

// The input box behind every find-by-key command: fields built at run time
// from a field list ("Codice,A,6,0;Data,D,10,0").
class TWinINPBOX : public QDialog {
  Q_OBJECT
 public:
  explicit TWinINPBOX(QWidget* parent = nullptr);

  // Shows the box; on OK fills values (null for empty fields) and the
  // results below. Throws std::invalid_argument for a bad length.
  bool Execute(const QString& caption, const QString& fieldList, const QString& names, QVariantList& values);

  int FieldCount = 0;
  int FilledCount = 0;
  int FirstEmpty = 0;
  QString FilledNames;
  QVariantList FilledValues;

  QList<QLineEdit*> Edits() const { return edits_; }
  // Validates the field being left; false keeps the box open.
  bool CommitFocus();
  void Confirm();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QVariant FieldValue(int k, bool* valid) const;

  QWidget* panel_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QList<InpBoxField> fields_;
  QList<QLineEdit*> edits_;  // nullptr for a field without edit
};

}  // namespace crv
