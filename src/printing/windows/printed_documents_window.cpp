/*
 * Lists the files of one folder and lets the operator open or print them. Load points a file
 * system model at the folder and the table at the same root; from there a double click or the
 * context menu turns a row into a file path for OpenFile or PrintFile. The folder is kept in
 * folder_ for the button that opens it outside the program.
 */
#include "printing/windows/printed_documents_window.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "framework/appexec_view.h"
#include "printing/engine/print_options.h"
#include "printing/windows/pdf_file_print.h"
#include "printing/windows/print_requests.h"

namespace crv {

TWinConsultaStampe::TWinConsultaStampe(QWidget* parent) : QDialog(parent) {
  setObjectName("WinConsultaStampe");
  setWindowTitle(QStringLiteral(" Consulta documenti"));
  auto* box = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  model_ = new QFileSystemModel(this);
  // Subfolders are left out, so the list stays within the one folder.
  model_->setFilter(QDir::Files);
  // The model could rename or delete files on disk; read-only keeps this window to looking.
  model_->setReadOnly(true);
  ListaDoc = new QTableView(this);
  ListaDoc->setObjectName("ListaDoc");
  ListaDoc->setModel(model_);
  ListaDoc->setShowGrid(true);
  ListaDoc->setSortingEnabled(true);
  ListaDoc->sortByColumn(0, Qt::AscendingOrder);
  ListaDoc->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListaDoc->setSelectionMode(QAbstractItemView::SingleSelection);
  ListaDoc->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListaDoc->verticalHeader()->hide();
  ListaDoc->setWordWrap(false);
  ListaDoc->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ListaDoc->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  ListaDoc->setContextMenuPolicy(Qt::CustomContextMenu);
  body->addWidget(ListaDoc, 1);
  HINT = new QLabel(QStringLiteral(" Utilizzare il tasto \r\n destro del mouse \r\n per aprire o \r\n stampare un \r\n documento .. "),
                    this);
  HINT->setObjectName("HINT");
  body->addWidget(HINT, 0, Qt::AlignTop);
  box->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  BOPENPATH = new QPushButton(QStringLiteral("Apri cartella windows"), this);
  BOPENPATH->setObjectName("BOPENPATH");
  buttons->addWidget(BOPENPATH);
  buttons->addStretch(1);
  BOK = new QPushButton(QStringLiteral("antepr."), this);
  BOK->setObjectName("BOK");
  BOK->setEnabled(false);
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName("BCANCEL");
  buttons->addWidget(BOK);
  buttons->addWidget(BCANCEL);
  box->addLayout(buttons);
  resize(760, 520);

  connect(ListaDoc, &QWidget::customContextMenuRequested, this, &TWinConsultaStampe::ShowContextMenu);
  // The path belongs to the row, so a double click on the size or date column opens the file too.
  connect(ListaDoc, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OpenFile(model_->filePath(index)); });
  // folder_ is read at the moment of the click, so the button follows the latest Load.
  connect(BOPENPATH, &QPushButton::clicked, this, [this] {
    if (!ViewTextFile(folder_)) ShowErrorBox(QStringLiteral("Impossibile aprire la cartella ") + folder_);
  });
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

void TWinConsultaStampe::Load(const QString& folder) {
  folder_ = folder;
  // setRootPath returns the index of the folder; without setting it as the root, the table would
  // show the model's top level.
  ListaDoc->setRootIndex(model_->setRootPath(folder));
}

void TWinConsultaStampe::Execute(const QString& folder) {
  Load(folder);
  exec();
}

// Gives the names in the order the model holds them. The model reads a folder in the background,
// so a call right after Load may find few rows or none.
QStringList TWinConsultaStampe::ListedFiles() const {
  QStringList files;
  const QModelIndex root = ListaDoc->rootIndex();
  for (int row = 0; row < model_->rowCount(root); ++row) files << model_->fileName(model_->index(row, 0, root));
  return files;
}

void TWinConsultaStampe::OpenFile(const QString& path) {
  if (!ViewTextFile(path)) ShowErrorBox(QStringLiteral("Impossibile aprire il documento ") + path);
}

void TWinConsultaStampe::PrintFile(const QString& path) {
  // The options dialog is passed as a function, leaving the moment of asking to
  // AskAndPrintPdfFile.
  AskAndPrintPdfFile(path, AskPrintOptions);
}

// The position comes in viewport coordinates, as indexAt expects, and is mapped to the screen from
// the viewport too. A click below the last row opens no menu.
void TWinConsultaStampe::ShowContextMenu(const QPoint& at) {
  const QModelIndex index = ListaDoc->indexAt(at);
  if (!index.isValid()) return;
  // Taken before the menu opens, since the model may change its rows while the menu waits.
  const QString path = model_->filePath(index);
  QMenu menu(this);
  QAction* open = menu.addAction(QStringLiteral("Apri"));
  QAction* print = menu.addAction(QStringLiteral("Stampa"));
  // The printer takes the PDF documents; others print from their own program.
  print->setEnabled(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive));
  QAction* chosen = menu.exec(ListaDoc->viewport()->mapToGlobal(at));
  // Dismissing the menu gives a null action, which matches neither entry.
  if (chosen == open)
    OpenFile(path);
  else if (chosen == print)
    PrintFile(path);
}

}  // namespace crv
