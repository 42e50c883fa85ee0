/*
 * Mirrors a TQuadriMnu as a tree widget and draws the node icons at run time. The constructor
 * hooks the menu's three callbacks and fills the tree at once, so items the menu already holds
 * appear without waiting for an event. Rebuild keeps nodes_ parallel to the menu's item list, and
 * ChangeStatus and NodeOf rely on that shared index. The destructor unhooks the callbacks through
 * menu_, so the menu has to outlive the tree.
 */
#include "taxforms/windows/quadri_menu_tree.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

#include <iterator>

#include "taxforms/engine/quadri_menu.h"

namespace crv {
namespace {

// Our own pictures of the menu's images: a disc for a quadro by its status
// (grey not required, yellow required, green with data, red with errors,
// blue compiled), a folder for a heading, squares for the quadri without a
// status (hollow when empty), and letters for the registry quadri.
struct ImageDraw {
  char shape;   // 'o' disc, 'f' folder, 's' square, 'h' hollow square, letter: that letter
  QRgb colour;
};
// The position in this table is the image number, so entries cannot be reordered: 5 is the folder,
// 13 the hollow green square.
constexpr ImageDraw kImages[] = {
    {'s', 0xff808080}, {'o', 0xffc0c0c0}, {'o', 0xffe0c000}, {'o', 0xff20a020}, {'o', 0xff2060d0},
    {'f', 0xffd0a040}, {'T', 0xff206080}, {'F', 0xff206080}, {'o', 0xffc0c0c0}, {'o', 0xffe0c000},
    {'o', 0xff20a020}, {'o', 0xff2060d0}, {'s', 0xff20a020}, {'h', 0xff20a020}, {'T', 0xffa0a0a0},
    {'F', 0xffa0a0a0}, {'S', 0xff206080}, {'S', 0xffa0a0a0}, {'h', 0xff808080},
};

}  // namespace

QIcon TQuadriMnuTree::Image(int n) {
  // An unknown number gives a null icon, which leaves the node without a picture.
  if (n < 0 || n >= int(std::size(kImages))) return {};
  const ImageDraw& d = kImages[n];
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = QColor::fromRgba(d.colour);
  p.setPen(colour.darker(150));
  switch (d.shape) {
    case 'o':
      p.setBrush(colour);
      p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      break;
    case 'f':
      p.setBrush(colour);
      p.drawRect(QRectF(1.5, 4.5, 13, 9));
      p.drawRect(QRectF(1.5, 2.5, 6, 2));
      break;
    case 's':
      p.setBrush(colour);
      // The half-pixel offsets put the one-pixel outline on pixel centres, which keeps it sharp
      // under antialiasing.
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      break;
    case 'h':
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      break;
    default: {
      QFont font = p.font();
      font.setPixelSize(13);
      font.setBold(true);
      p.setFont(font);
      p.setPen(colour);
      p.drawText(pixmap.rect(), Qt::AlignCenter, QString(QChar::fromLatin1(d.shape)));
    }
  }
  return QIcon(pixmap);
}

TQuadriMnuTree::TQuadriMnuTree(TQuadriMnu& menu, QWidget* parent) : QTreeWidget(parent), menu_(menu) {
  setObjectName(QStringLiteral("QuadriMnuTree"));
  setHeaderHidden(true);
  setColumnCount(1);
  menu_.onOpenMnu = [this] { Rebuild(); };
  menu_.onCloseMnu = [this] {
    // The pointers go first because clear() deletes the nodes they point to.
    nodes_.clear();
    clear();
  };
  menu_.onChangeStatus = [this](const TQuadriMnuItem& item) { ChangeStatus(item); };
  Rebuild();
}

TQuadriMnuTree::~TQuadriMnuTree() {
  menu_.onOpenMnu = nullptr;
  menu_.onCloseMnu = nullptr;
  menu_.onChangeStatus = nullptr;
}

void TQuadriMnuTree::Rebuild() {
  nodes_.clear();
  clear();
  const QList<TQuadriMnuItem>& items = menu_.Items();
  for (int i = 0; i < items.size(); ++i) {
    const TQuadriMnuItem& item = items.at(i);
    if (!item.hasNode) {
      // The null placeholder keeps nodes_.at(i) in step with menu item i.
      nodes_.append(nullptr);
      continue;
    }
    // A parent has to come earlier in the list to have its node by now. An item with no such
    // parent, or whose parent has no node, goes to the top level.
    QTreeWidgetItem* parent = item.parent >= 0 && item.parent < i ? nodes_.at(item.parent) : nullptr;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, item.caption.isEmpty() ? item.quadro : item.caption);
    node->setIcon(0, Image(item.image));
    node->setData(0, Qt::UserRole, item.status);
    nodes_.append(node);
  }
  expandAll();
}

QTreeWidgetItem* TQuadriMnuTree::NodeOf(int index) const {
  return index >= 0 && index < nodes_.size() ? nodes_.at(index) : nullptr;
}

void TQuadriMnuTree::ChangeStatus(const TQuadriMnuItem& item) {
  const QList<TQuadriMnuItem>& items = menu_.Items();
  for (int i = 0; i < items.size() && i < nodes_.size(); ++i) {
    // Items are matched by address, so the callback has to pass the element of the menu's own
    // list; a copy would match nothing.
    if (&items.at(i) != &item || !nodes_.at(i)) continue;
    nodes_.at(i)->setIcon(0, Image(item.image));
    nodes_.at(i)->setData(0, Qt::UserRole, item.status);
  }
  viewport()->update();
}

}  // namespace crv
