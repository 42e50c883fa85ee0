/*
 * Shows the import dialog and passes the operator's choice back to the caller. Widgets and form
 * are synchronised by hand: ReadControls copies the path and options into form, a form method does
 * the work, and ShowForm writes the result back to the widgets. ChooseTelematicReturn runs the
 * dialog through Execute and reads the choice from form after acceptance. The file name has a
 * second route, since a change of its edit writes form.file and updates the "&Elabora" button.
 */
#include "taxlinks/windows/telematic_import_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/run_values.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/small_controls.h"

namespace crv {

namespace {

QLineEdit* ReadOnlyEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

TWinDlgImpTel::TWinDlgImpTel(QWidget* parent)
    : QDialog(parent), form(OperatorConfigFolder, ProgressWindowRoutines()) {
  setObjectName(QStringLiteral("WinDlgImpTel"));
  setWindowTitle(QStringLiteral(" Importazione da telematico"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new TMPanel(this);
  title->setText(QStringLiteral(" Importazione dati da files telematici ..."));
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Specificare il percorso di ricerca (es: c:\\entratel\\documenti\\controllati) "), this));

  auto* pathRow = new QHBoxLayout;
  EditPath = new QLineEdit(this);
  EditPath->setObjectName(QStringLiteral("EditPath"));
  auto* browse = new QToolButton(this);
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), EditPath->text());
    // Cancelling the folder chooser returns an empty string, which must not wipe the path already
    // entered.
    if (!folder.isEmpty()) EditPath->setText(folder);
  });
  ButtonEstrai = new QPushButton(QStringLiteral("Ricerca"), this);
  ButtonEstrai->setObjectName(QStringLiteral("ButtonEstrai"));
  pathRow->addWidget(EditPath, 1);
  pathRow->addWidget(browse);
  pathRow->addWidget(ButtonEstrai);
  layout->addLayout(pathRow);

  auto* keys = new QGridLayout;
  const QStringList labels = {QStringLiteral("Codice Fiscale"), QStringLiteral("Dich."), QStringLiteral("Anno"),
                              QStringLiteral("Nome File telematico"), QStringLiteral("Pos")};
  EditCODFISC = ReadOnlyEdit(this);
  EditDIC = ReadOnlyEdit(this);
  EditANNO = ReadOnlyEdit(this);
  EditFILETELEM = ReadOnlyEdit(this);
  EditPOS = ReadOnlyEdit(this);
  // The edits, names and labels are matched by index, which is also the grid column; a new field
  // needs its entry at the same place in all three. Column 3, the file name, is the one stretched
  // below.
  const QList<QLineEdit*> edits = {EditCODFISC, EditDIC, EditANNO, EditFILETELEM, EditPOS};
  const QStringList names = {QStringLiteral("EditCODFISC"), QStringLiteral("EditDIC"), QStringLiteral("EditANNO"),
                             QStringLiteral("EditFILETELEM"), QStringLiteral("EditPOS")};
  for (int i = 0; i < edits.size(); ++i) {
    edits[i]->setObjectName(names[i]);
    keys->addWidget(new QLabel(labels[i], this), 0, i);
    keys->addWidget(edits[i], 1, i);
  }
  EditCODFISC->setMinimumWidth(150);
  EditFILETELEM->setMinimumWidth(260);
  keys->setColumnStretch(3, 1);
  layout->addLayout(keys);

  auto* options = new QHBoxLayout;
  options->addWidget(new QLabel(QStringLiteral("Files telematici trovati:"), this));
  options->addStretch(1);
  CheckOTTIMA = new QCheckBox(QStringLiteral("Ricerca ottimizzata"), this);
  CheckSUBDIR = new QCheckBox(QStringLiteral("Includi sottocartelle"), this);
  CheckSVUOTA = new QCheckBox(QStringLiteral("Svuota lista"), this);
  for (QCheckBox* c : {CheckOTTIMA, CheckSUBDIR, CheckSVUOTA}) {
    // The same starting values as the form's own options; ReadControls overwrites those with the
    // state of these boxes before a search.
    c->setChecked(true);
    options->addWidget(c);
  }
  layout->addLayout(options);

  ListDIC = new QListWidget(this);
  ListDIC->setObjectName(QStringLiteral("ListDIC"));
  layout->addWidget(ListDIC, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonELABORA = new QPushButton(QStringLiteral("&Elabora"), this);
  // Stays disabled until EditFILETELEMChange finds that the chosen file exists.
  ButtonELABORA->setEnabled(false);
  ButtonANNULLA = new QPushButton(QStringLiteral("&annulla"), this);
  buttons->addWidget(ButtonELABORA);
  buttons->addWidget(ButtonANNULLA);
  layout->addLayout(buttons);
  resize(720, 420);

  connect(ButtonEstrai, &QPushButton::clicked, this, &TWinDlgImpTel::ButtonESTRAIClick);
  connect(ListDIC, &QListWidget::itemClicked, this, &TWinDlgImpTel::ListDICClick);
  connect(EditFILETELEM, &QLineEdit::textChanged, this, &TWinDlgImpTel::EditFILETELEMChange);
  connect(ButtonELABORA, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
}

// The key fields are read-only and are not read back here; form remains the source for the tax
// code, model and year.
void TWinDlgImpTel::ReadControls() {
  form.path = EditPath->text();
  form.optimised = CheckOTTIMA->isChecked();
  form.subFolders = CheckSUBDIR->isChecked();
  form.clearList = CheckSVUOTA->isChecked();
}

void TWinDlgImpTel::ShowForm() {
  EditPath->setText(form.path);
  // Upper case is for display only: the search compares the form's tax code, model and year as
  // they were given.
  EditCODFISC->setText(form.taxCode.toUpper());
  EditDIC->setText(form.model.toUpper());
  EditANNO->setText(form.yy.toUpper());
  EditFILETELEM->setText(form.file);
  EditPOS->setText(form.position);
  // textChanged is not emitted when the text stays the same, so the button's state is refreshed
  // explicitly.
  EditFILETELEMChange();
}

void TWinDlgImpTel::FormShow() {
  // A damaged path file is reported, but the dialog still opens with the path form already had.
  if (Outcome shown = form.Show(); !shown) ShowErrorBox(shown.Message());
  ShowForm();
}

void TWinDlgImpTel::FormClose() {
  ReadControls();
  form.Close();
}

void TWinDlgImpTel::ButtonESTRAIClick() {
  // The controls must be read before the search, and ShowForm must follow it, because the search
  // may change the file, year and position.
  ReadControls();
  form.Search();
  // form.list already contains any earlier hits that were kept, so the widget is rebuilt from it
  // in full. Its rows therefore match the indexes Pick uses.
  ListDIC->clear();
  ListDIC->addItems(form.list);
  ShowForm();
}

void TWinDlgImpTel::ListDICClick() {
  // Saves a path typed since the last search; otherwise ShowForm would put the old one back in the
  // edit.
  ReadControls();
  // Must come before Pick: clearing the edit runs EditFILETELEMChange, which empties form.file and
  // would erase the file just picked.
  EditFILETELEM->clear();
  form.Pick(ListDIC->currentRow());
  ShowForm();
}

void TWinDlgImpTel::EditFILETELEMChange() {
  form.file = EditFILETELEM->text();
  ButtonELABORA->setEnabled(form.CanElaborate());
}

void TWinDlgImpTel::done(int result) {
  // Both accept and reject arrive here, so the search path is saved on cancelling as well.
  FormClose();
  QDialog::done(result);
}

bool TWinDlgImpTel::Execute(const QString& taxCode, const QString& model, const QString& yy) {
  // The keys are set before FormShow, which copies them into the read-only edits.
  form.taxCode = taxCode;
  form.model = model;
  form.yy = yy;
  FormShow();
  // Subtracting the dialog's own centre gives its top left corner: on an available area of 1920 x
  // 1040 at the origin, a 720 x 420 dialog moves to 959 - 359 = 600 and 519 - 209 = 310.
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  return exec() == QDialog::Accepted;
}

bool ChooseTelematicReturn(const QString& taxCode, const QString& model, const QString& yy, TelematicChoice* choice) {
  TWinDlgImpTel dialog;
  // On cancel choice is left untouched, so callers must check the result before using it.
  if (!dialog.Execute(taxCode, model, yy)) return false;
  choice->file = dialog.form.file;
  bool ok = false;
  const qint64 position = dialog.form.position.trimmed().toLongLong(&ok);
  // A position that does not parse as a number becomes 0, the start of the file.
  choice->position = ok ? position : 0;
  choice->yy = dialog.form.yy;
  return true;
}

}  // namespace crv
