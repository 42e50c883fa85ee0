#pragma once
#include <QDialog>

#include "data/lists/list_object.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace crv {

// Fills a tree with the sections of a list file, LINK sections as folders.
void LoadListTree(const QString& listFile, QTreeWidget* tree, TObjLib* lib, TListObjectKinds filter);

// The list object chooser: a tree of a file's sections.
class TWinSELOBJ : public QDialog {
  Q_OBJECT
 public:
  explicit TWinSELOBJ(QWidget* parent = nullptr);

  bool SelectListObject(const QString& listFile, TListObjectKinds kinds);

  QString ChosenListFile, ChosenSection;
  TListObjectKind ChosenKind = lkNone;
  QTreeWidget* Tree() const { return tree_; }
  void PressOk();
  void ChooseCurrent();  // Enter and double click

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clear();
  TObjRec* RecordOf(QTreeWidgetItem* item) const;

  TObjLib Objects;
  QTreeWidget* tree_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace crv
