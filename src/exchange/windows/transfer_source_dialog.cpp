/*
 * Lets the operator pick a received archive from the diskette or from a folder. Choose sets the
 * source and maps it to a real folder, ListTransferArchives fills the list through
 * FindTransferArchives, and BOKClick puts the selected path in ChosenPath before accepting. While
 * the folder is the source, each change to the path refills the list. Confirming with nothing
 * selected also accepts the dialog, so the caller must expect an empty ChosenPath.
 */
#include "exchange/windows/transfer_source_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QVBoxLayout>

#include "common/folders.h"
#include "exchange/windows/dialog_buttons.h"
#include "framework/operator_boxes.h"
#include "platform/drive_paths.h"

namespace crv {

namespace {

// Empty without a proper operator folder: the choice is then not
// remembered rather than written into the working folder.
QString LastFolderFile(const QString& operatorFolder) {
  if (operatorFolder.isEmpty() || !QDir::isAbsolutePath(operatorFolder)) return {};
  return QDir(operatorFolder).filePath(QStringLiteral("sceltacq.txt"));
}

}  // namespace

QStringList FindTransferArchives(const QString& rawFolder) {
  QString folder = rawFolder;
  if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  QStringList found;
  // An empty name must stop here, because QDir would take it for the working folder and list the
  // archives found there. A lone separator also ends up empty and finds nothing.
  if (folder.isEmpty()) return found;
  QDir dir(folder);
  dir.setNameFilters({QStringLiteral("T-*.ZIP")});
  // The name filter ignores letter case as long as QDir::CaseSensitive is not among these flags,
  // so "t-01.zip" is found as well.
  dir.setFilter(QDir::Files);
  dir.setSorting(QDir::Unsorted | QDir::IgnoreCase);
  for (const QFileInfo& f : dir.entryInfoList()) found << f.filePath();
  return found;
}

TWinSelDiscoAcq::TWinSelDiscoAcq(const QString& operatorFolder, QWidget* parent)
    : QDialog(parent), operatorFolder_(operatorFolder) {
  setObjectName("WinSelDiscoAcq");
  setWindowTitle(QStringLiteral(" Selezione percorso"));
  auto* box = new QVBoxLayout(this);
  box->addWidget(new QLabel(QStringLiteral("Movimenti Contabili compressi nel file"), this));
  SCELTA_DISK = new QRadioButton(QStringLiteral("Dischetto (A:)"), this);
  SCELTA_DISK->setObjectName("SCELTA_DISK");
  SCELTA_PATH = new QRadioButton(QStringLiteral("Percorso ..."), this);
  SCELTA_PATH->setObjectName("SCELTA_PATH");
  auto* group = new QButtonGroup(this);
  group->setExclusive(false);  // no item selected at first
  group->addButton(SCELTA_DISK, Diskette);
  group->addButton(SCELTA_PATH, Folder);
  box->addWidget(SCELTA_DISK);
  box->addWidget(SCELTA_PATH);
  PERCORSO = new QLineEdit(this);
  PERCORSO->setObjectName("PERCORSO");
  PERCORSO->setEnabled(false);
  box->addWidget(PERCORSO);
  box->addWidget(new QLabel(QStringLiteral("Lista ditte trovate nel percorso"), this));
  BoxListaDitte = new QListWidget(this);
  BoxListaDitte->setObjectName("BoxListaDitte");
  box->addWidget(BoxListaDitte, 1);
  AddConfirmExitButtons(this, box, &BOK, &BCANCEL);

  QFile last(LastFolderFile(operatorFolder_));
  // The remembered path is restored before textChanged is connected and while choice_ is still
  // None, so opening the dialog searches no folder.
  if (last.open(QIODevice::ReadOnly | QIODevice::Text)) PERCORSO->setText(QTextStream(&last).readLine());
  connect(SCELTA_DISK, &QRadioButton::clicked, this, [this] { Choose(Diskette); });
  connect(SCELTA_PATH, &QRadioButton::clicked, this, [this] { Choose(Folder); });
  connect(PERCORSO, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (choice_ == Folder) ListTransferArchives(MapDrivePath(text, InstallationSettingsFile()));
  });
  connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  connect(BoxListaDitte, &QListWidget::itemDoubleClicked, this, [this] { BOKClick(); });
  resize(460, 380);
}

void TWinSelDiscoAcq::Choose(Choice choice) {
  choice_ = choice;
  // The button group is not exclusive, so both buttons are set here. This keeps at most one
  // checked, and checks a button again when a second click on it has just switched it off.
  SCELTA_DISK->setChecked(choice == Diskette);
  SCELTA_PATH->setChecked(choice == Folder);
  PERCORSO->setEnabled(choice == Folder);
  if (choice == Diskette) {
    if (!AskConfirmation(QStringLiteral("Inserire il dischetto in A: e confermare"))) return;
    QString refusal;
    const QString folder = MapDrivePath(QStringLiteral("A:\\"), InstallationSettingsFile(), &refusal);
    if (folder.isEmpty()) {
      ShowErrorBox(refusal);
      return;
    }
    ListTransferArchives(folder);
  } else if (choice == Folder) {
    // The path may have been restored from the last time, so it is listed at once without waiting
    // for an edit.
    ListTransferArchives(MapDrivePath(PERCORSO->text(), InstallationSettingsFile()));
    PERCORSO->setFocus();
  }
}

void TWinSelDiscoAcq::ListTransferArchives(const QString& folder) {
  // Qt stacks override cursors, so this call needs its restoreOverrideCursor below; a return added
  // in between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BoxListaDitte->clear();
  for (const QString& path : FindTransferArchives(folder)) {
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), BoxListaDitte);
    // The row shows the bare file name; the full path travels in UserRole, where BOKClick reads
    // it.
    item->setData(Qt::UserRole, path);
  }
  // The first archive is preselected, so confirming at once takes it.
  if (BoxListaDitte->count() > 0) BoxListaDitte->setCurrentRow(0);
  QApplication::restoreOverrideCursor();
}

QStringList TWinSelDiscoAcq::Listed() const {
  QStringList names;
  for (int i = 0; i < BoxListaDitte->count(); ++i) names << BoxListaDitte->item(i)->text();
  return names;
}

void TWinSelDiscoAcq::BOKClick() {
  Confirmed = true;
  QListWidgetItem* item = BoxListaDitte->currentItem();
  // A list can keep a current item that is no longer selected, so both are tested; otherwise a
  // deselected archive would still be returned.
  ChosenPath = item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
  // Only a folder is remembered, as typed and before drive mapping, so the next opening shows the
  // operator's own text. If the file cannot be opened, the path is not remembered and the dialog
  // still accepts.
  if (choice_ == Folder && !LastFolderFile(operatorFolder_).isEmpty()) {
    QDir().mkpath(operatorFolder_);
    QFile last(LastFolderFile(operatorFolder_));
    if (last.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      QTextStream(&last) << PERCORSO->text() << '\n';
  }
  accept();
}

}  // namespace crv
