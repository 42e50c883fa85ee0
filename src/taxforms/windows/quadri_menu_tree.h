#pragma once
#include <QIcon>
#include <QTreeWidget>

namespace crv {

class TQuadriMnu;
struct TQuadriMnuItem;

// The section menu of a model as a tree: one node per item under its parent
// (levels 0-10), the picture of its status beside the caption. It follows
// the menu: rebuilt when the menu opens, emptied when it closes, and a
// node's picture changes with its quadro's status.
class TQuadriMnuTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TQuadriMnuTree(TQuadriMnu& menu, QWidget* parent = nullptr);
  ~TQuadriMnuTree() override;

  void Rebuild();
  // The picture of image number n of the menu (0-18).
  static QIcon Image(int n);
  // The node of menu item index (nullptr when it has none).
  QTreeWidgetItem* NodeOf(int index) const;

 private:
  void ChangeStatus(const TQuadriMnuItem& item);

  TQuadriMnu& menu_;
  QList<QTreeWidgetItem*> nodes_;
};

}  // namespace crv
