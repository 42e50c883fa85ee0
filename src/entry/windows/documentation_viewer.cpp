/*
 * Shows a folder tree beside the files of the chosen folder, in a modal dialog, and opens or
 * prints a file from a context menu. Two file system models feed the two views: one lists
 * directories, the other files, and ChooseFolder carries the choice across as a path. The models
 * live as long as the dialog but are attached to the views just for the duration of ShowFolder.
 */
#include "entry/windows/documentation_viewer.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "common/appexec_launcher.h"
#include "platform/paths.h"

namespace crv {

// The year goes into the folder name as given: root /data and year 2024 make
// /data/FISCALI/FISC2024/DOCUMENTI/STA, which ResolvePath then works on.
QString DocumentationFolder(const QString& dataRoot, const QString& year) {
  const QString path = QDir(dataRoot).filePath(QStringLiteral("FISCALI/FISC") + year + QStringLiteral("/DOCUMENTI/STA"));
  return QDir::toNativeSeparators(ResolvePath(QDir::cleanPath(path)));
}

TWinViewDoc::TWinViewDoc(QWidget* parent) : QDialog(parent) {
  setObjectName("WinViewDoc");
  setWindowTitle(QStringLiteral("Documentazione"));
  // Only the system menu: closing the form gives it up.
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* box = new QVBoxLayout(this);
  LAB_TITLE = new QLabel(QStringLiteral(" Documentazione in linea .. "), this);
  LAB_TITLE->setObjectName("LAB_TITLE");
  QFont bold = LAB_TITLE->font();
  bold.setBold(true);
  LAB_TITLE->setFont(bold);
  box->addWidget(LAB_TITLE);

  auto* split = new QSplitter(this);
  Folders = new QFileSystemModel(this);
  Folders->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  Documents = new QFileSystemModel(this);
  Documents->setFilter(QDir::Files);
  ShellTreeView = new QTreeView(split);
  ShellTreeView->setObjectName("ShellTreeView");
  ShellTreeView->header()->hide();
  ShellList = new QTreeView(split);
  ShellList->setObjectName("ShellList");
  ShellList->setRootIsDecorated(false);
  ShellList->setAlternatingRowColors(true);
  ShellList->setContextMenuPolicy(Qt::CustomContextMenu);
  split->setStretchFactor(1, 2);
  box->addWidget(split, 1);
  auto* hint = new QLabel(QStringLiteral(" Utilizzare il tasto destro del mouse \n per aprire o stampare un documento .. "),
                          this);
  box->addWidget(hint);

  connect(ShellList, &QWidget::customContextMenuRequested, this, &TWinViewDoc::ShowMenu);
  resize(820, 520);
}

void TWinViewDoc::ChooseFolder(const QString& folder) {
  // A model index is valid in its own model alone, so the tree's index cannot be used here;
  // setRootPath gives the matching index in Documents.
  ShellList->setRootIndex(Documents->setRootPath(folder));
}

void TWinViewDoc::OpenDocument(const QString& path) { CurrentLauncher().OpenWithSystem(QUrl::fromLocalFile(path)); }

void TWinViewDoc::PrintDocument(const QString& path) {
  // No destination is passed, so lp uses the system's default printer. The path is a single
  // argument, whatever spaces it holds.
  ProcessRequest request;
  request.program = QStringLiteral("lp");
  request.arguments = {path};
  request.commandLine = BuildCommandLine(request.program, request.arguments);
  CurrentLauncher().Start(request);
}

void TWinViewDoc::ShowMenu(const QPoint& at) {
  // The position is in viewport coordinates, which is what indexAt expects and why the menu is
  // placed through the viewport below. A click beside the rows gives an invalid index and no menu.
  const QModelIndex index = ShellList->indexAt(at);
  if (!index.isValid()) return;
  const QString path = Documents->filePath(index);
  QMenu menu(this);
  QAction* open = menu.addAction(QStringLiteral("Apri"));
  QAction* print = menu.addAction(QStringLiteral("Stampa"));
  // Dismissing the menu returns null, which equals neither action, so nothing is done.
  QAction* chosen = menu.exec(ShellList->viewport()->mapToGlobal(at));
  if (chosen == open) OpenDocument(path);
  else if (chosen == print) PrintDocument(path);
}

bool TWinViewDoc::ShowFolder(const QString& root, const QString& year) {
  ShellTreeView->setModel(Folders);
  // The columns exist once the model is set, so hiding them has to follow setModel; column 0, the
  // name, stays.
  for (int c = 1; c < Folders->columnCount(); ++c) ShellTreeView->hideColumn(c);
  ShellList->setModel(Documents);
  ShellList->setSortingEnabled(true);
  ShellList->sortByColumn(0, Qt::AscendingOrder);
  // setModel gives the view a new selection model, so the connection is made at each showing and
  // after the model is set.
  connect(ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { ChooseFolder(Folders->filePath(current)); });
  // The root itself is not shown: its folders are the tree's first level.
  ShellTreeView->setRootIndex(Folders->setRootPath(root));
  // The tree has no chosen folder yet, so the list starts with the files lying directly in the
  // root.
  ChooseFolder(root);
  LAB_TITLE->setText(QStringLiteral(" Documentazione in linea anno fiscale: ") + year + QStringLiteral(" "));
  const bool ok = exec() == QDialog::Accepted;
  // Closed, the form shows nothing until the next folder.
  ShellTreeView->setModel(nullptr);
  ShellList->setModel(nullptr);
  return ok;
}

}  // namespace crv
