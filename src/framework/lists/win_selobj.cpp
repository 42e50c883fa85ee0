/*
 * Shows the sections of a list file as a tree and returns the one the operator picks. LoadListTree
 * walks the file, filling the record library and, through TreeTarget, one tree item per section,
 * each carrying a raw pointer to its record. Moving the current item copies that record into the
 * Chosen fields, and SelectListObject checks them once the dialog has closed.
 */
#include "framework/lists/win_selobj.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/lists/list_files.h"
#include "framework/operator_boxes.h"

namespace crv {

namespace {

class TreeTarget : public ListWalkTarget {
 public:
  explicit TreeTarget(QTreeWidget* tree) : tree_(tree) {}
  void* AddEntry(void* parent, const QString& title, const QString&, const QString&, TListObjectKind kind,
                 TObjRec* rec) override {
    // A null parent means a top-level entry. The returned item comes back as the parent of nested
    // entries, hence the cast from void*.
    auto* item = parent ? new QTreeWidgetItem(static_cast<QTreeWidgetItem*>(parent)) : new QTreeWidgetItem(tree_);
    item->setText(0, title);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(rec)));
    item->setIcon(0, tree_->style()->standardIcon(kind == lkLink ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    return item;
  }

 private:
  QTreeWidget* tree_;
};

}  // namespace

void LoadListTree(const QString& listFile, QTreeWidget* tree, TObjLib* lib, TListObjectKinds filter) {
  // The tree is emptied first, so no item still points at a record when the library is cleared.
  if (tree) tree->clear();
  if (lib) lib->Clear();
  if (!tree) {
    if (const QString problem = WalkListFile(listFile, filter, lib, nullptr); !problem.isEmpty()) ShowErrorBox(problem);
    return;
  }
  TreeTarget target(tree);
  if (const QString problem = WalkListFile(listFile, filter, lib, &target); !problem.isEmpty()) ShowErrorBox(problem);
}

TWinSELOBJ::TWinSELOBJ(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TWinSELOBJ"));
  setWindowTitle(QStringLiteral(" Scelta ..."));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Selezionare la lista"), this);
  title->setStyleSheet(QStringLiteral("font-weight: bold;"));
  layout->addWidget(title);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("Lista"));
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(tree_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(QStringLiteral("Si"), this);
  ok_->setObjectName(QStringLiteral("BOK"));
  ok_->setToolTip(QStringLiteral("Conferma"));
  // Without auto-default, Enter on a focused button is passed on to keyPressEvent instead of
  // clicking the button.
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton(QStringLiteral("No"), this);
  cancel_->setObjectName(QStringLiteral("BCANCEL"));
  cancel_->setToolTip(QStringLiteral("Annulla .."));
  cancel_->setAutoDefault(false);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  resize(360, 420);
  connect(ok_, &QPushButton::clicked, this, &TWinSELOBJ::PressOk);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseCurrent(); });
  // An item without a record leaves the Chosen fields as they were. Links are copied too, so their
  // kind has to be tested later.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (TObjRec* rec = RecordOf(item)) {
      ChosenListFile = rec->ListFile;
      ChosenSection = rec->Section;
      ChosenKind = rec->Kind;
    }
  });
}

TObjRec* TWinSELOBJ::RecordOf(QTreeWidgetItem* item) const {
  return item ? static_cast<TObjRec*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TWinSELOBJ::Clear() {
  ChosenListFile.clear();
  ChosenSection.clear();
  ChosenKind = lkNone;
}

// Accepts a link as well, which SelectListObject then turns into "nothing chosen".
void TWinSELOBJ::PressOk() {
  if (RecordOf(tree_->currentItem())) accept();
}

// Stricter than PressOk: on a link the dialog stays open, so a double click or Enter on a folder
// does not end the choice.
void TWinSELOBJ::ChooseCurrent() {
  TObjRec* rec = RecordOf(tree_->currentItem());
  if (rec && rec->Kind != lkLink) accept();
}

void TWinSELOBJ::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ChooseCurrent();
    return;
  }
  // Handled here because QDialog would reject on Escape even with the cancel button disabled.
  if (event->key() == Qt::Key_Escape) {
    if (cancel_->isEnabled()) reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TWinSELOBJ::SelectListObject(const QString& listFile, TListObjectKinds kinds) {
  Clear();
  LoadListTree(listFile, tree_, &Objects, kinds);
  tree_->expandAll();
  tree_->setFocus();
  // Acceptance alone is not enough: a link or a record without a section name counts as no choice,
  // and the Chosen fields are then emptied so that callers never see a half-valid selection.
  const bool ok = exec() == QDialog::Accepted && ChosenKind != lkLink && !ChosenSection.isEmpty();
  if (!ok) Clear();
  return ok;
}

}  // namespace crv
