/*
 * Holds the three dialogs a transfer goes through: its period and number, the note for the
 * receiver, and the destination of the package. Each only collects a choice; extracting, packing
 * and sending belong to the callers. The selection dialog must be given its data with Prepare
 * before it is shown, and its record is the operator's choice only after ConfirmNew has succeeded.
 * The destination dialog remembers its last folder in a file of the operator's folder.
 */
#include "exchange/windows/transfer_dialogs.h"

#include <QButtonGroup>
#include <QFrame>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/windows/dialog_buttons.h"
#include "framework/form_rows.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"

namespace crv {

TWinTrasfSelCont::TWinTrasfSelCont(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinTrasfSelCont");
  setWindowTitle(QStringLiteral("Selezione"));
  Config->DisableConfOK = true;
  PANEL_KEY->hide();
  auto* area = new QWidget(LayoutArea());
  FormRows r(this, area);
  Fields.Build(r, QStringLiteral("Da Data:"), QStringLiteral("A Data:"), QStringLiteral("Prog:"), 30);
  r.Row();
  UltTrasfLabel = new QLabel(area);
  UltTrasfLabel->setObjectName("UltTrasfLabel");
  r.Add(UltTrasfLabel);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  Config->FocusNEW = Fields.CODATT;
}

// Keeps two records: record_ as read from the file, and a copy moved on to the next period for the
// fields. Leaving the dialog without confirming therefore changes neither the file nor record_.
void TWinTrasfSelCont::Prepare(const QString& parametersFile, const QString& programKind, int fiscalYear) {
  file_ = parametersFile;
  record_ = ReadTrasfPar(parametersFile, programKind);
  TRecTrasfPar shown = record_;
  // An empty year is filled in before the period is advanced, so the step starts from a record
  // that has one.
  if (shown.ANNO.isEmpty()) shown.ANNO = QString::number(fiscalYear);
  AdvanceTransferPeriod(&shown);
  // Lasts to the end of the method, so it covers the loading of the fields and the storing of
  // their original values.
  SilentScope silent(Config);
  Fields.Load(shown);
  // A standing periodicity decides the period.
  const bool manual = record_.SCELTA == 0;
  // SCELTA 0 leaves the six fields open; any other value locks them at the proposal just loaded.
  for (QWidget* w : std::initializer_list<QWidget*>{Fields.ANNO, Fields.PROG, Fields.DADATA, Fields.ADATA,
                                                    Fields.MESE, Fields.TRIMESTRE})
    w->setEnabled(manual);
  UltTrasfLabel->setText(record_.DATA.isValid()
                             ? QStringLiteral("Ultimo trasferimento: ") + record_.DATA.date().toString("dd/MM/yyyy")
                             : QString());
  Config->StoreOriginalValues();
}

bool TWinTrasfSelCont::ConfirmNew() {
  // The field still being edited is committed first, so that the number checked below is the one
  // on screen.
  if (!CommitCurrentField()) return false;
  // Never a number already sent: the receiver orders by it.
  if (const FailureText refusal = TransferProgRefusal(CurrentCompanyContext().Connection(), Fields.PROG->Value());
      !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    Fields.PROG->setFocus();
    return false;
  }
  // Reached only after the number is accepted: the fields go into record_, which is both written
  // to the file and returned by Record().
  Fields.Store(&record_);
  WriteTrasfPar(file_, record_);
  Config->StoreOriginalValues();
  SetModalResult(mrOk);
  return true;
}

TNoteTrasfForm::TNoteTrasfForm(QWidget* parent, bool readOnly) : QDialog(parent) {
  setObjectName("NoteTrasfForm");
  setWindowTitle(QStringLiteral("Inserimento Note ..."));
  auto* box = new QVBoxLayout(this);
  NoteLabel = new QLabel(QStringLiteral("Note da comunicare al ricevente"), this);
  NoteLabel->setObjectName("NoteLabel");
  box->addWidget(NoteLabel);
  NoteMemo = new QPlainTextEdit(this);
  NoteMemo->setObjectName("NoteMemo");
  NoteMemo->setReadOnly(readOnly);
  // Tab moves on to the buttons, as in every memo: no tab in the note.
  NoteMemo->setTabChangesFocus(true);
  box->addWidget(NoteMemo, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BOK = new QPushButton(QStringLiteral("conf."), this);
  BOK->setObjectName("BOK");
  // Enter confirms from outside the memo; inside an editable memo it starts a new line.
  BOK->setDefault(true);
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName("BCANCEL");
  buttons->addWidget(BOK);
  buttons->addWidget(BCANCEL);
  box->addLayout(buttons);
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, 260);
}

TWinSelDisco::TWinSelDisco(const QString& fileName, const QString& operatorFolder, QWidget* parent)
    : QDialog(parent), operatorFolder_(operatorFolder) {
  setObjectName("WinSelDisco");
  setWindowTitle(QStringLiteral(" Selezione percorso"));
  auto* box = new QVBoxLayout(this);
  box->addWidget(new QLabel(QStringLiteral("Copia del file di trasferimento:"), this));
  FILEDEST_PANEL = new QLabel(QStringLiteral(" ") + fileName, this);
  FILEDEST_PANEL->setObjectName("FILEDEST_PANEL");
  box->addWidget(FILEDEST_PANEL);
  auto* choice = new QGroupBox(this);
  choice->setObjectName("SCELTA");
  auto* rows = new QVBoxLayout(choice);
  group_ = new QButtonGroup(this);
  SCELTA_DISK = new QRadioButton(QStringLiteral("Dischetto (A:)"), choice);
  SCELTA_PATH = new QRadioButton(QStringLiteral("Percorso ..."), choice);
  SCELTA_MAIL = new QRadioButton(QStringLiteral("Email ........"), choice);
  PERCORSO = new QLineEdit(choice);
  PERCORSO->setObjectName("PERCORSO");
  EMAIL = new QLineEdit(choice);
  EMAIL->setObjectName("EMAIL");
  // The button ids are the Choice values, so the checked id converts straight to a Choice. With no
  // button checked Qt answers -1, which is None.
  group_->addButton(SCELTA_DISK, Diskette);
  group_->addButton(SCELTA_PATH, Folder);
  group_->addButton(SCELTA_MAIL, Email);
  rows->addWidget(SCELTA_DISK);
  rows->addWidget(SCELTA_PATH);
  rows->addWidget(PERCORSO);
  rows->addWidget(SCELTA_MAIL);
  rows->addWidget(EMAIL);
  box->addWidget(choice);
  AddConfirmExitButtons(this, box, &BOK, &BCANCEL);
  PERCORSO->setEnabled(false);
  EMAIL->setEnabled(false);
  QFile last(QDir(operatorFolder_).filePath(QStringLiteral("scelttra.txt")));
  // Only the first line is read, and trimming drops the line end that BOKClick writes. A missing
  // file leaves the path empty.
  if (last.open(QIODevice::ReadOnly)) PERCORSO->setText(QString::fromLocal8Bit(last.readLine()).trimmed());
  // idClicked comes from a click and not from setChecked, so Choose can check the button itself
  // without being called again.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { Choose(Choice(id)); });
  connect(BOK, &QPushButton::clicked, this, &TWinSelDisco::BOKClick);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  // Wide enough for its title and a folder's path.
  resize(460, sizeHint().height());
}

TWinSelDisco::Choice TWinSelDisco::Chosen() const { return Choice(group_->checkedId()); }

// Serves clicks and calls from code alike. None has no button: the checked one stays as it is and
// both text fields are disabled.
void TWinSelDisco::Choose(Choice choice) {
  if (QAbstractButton* b = group_->button(choice)) b->setChecked(true);
  PERCORSO->setEnabled(choice == Folder);
  EMAIL->setEnabled(choice == Email);
  if (choice == Folder) PERCORSO->setFocus();
  if (choice == Email) EMAIL->setFocus();
}

void TWinSelDisco::BOKClick() {
  if (Chosen() == Email) {
    const QString address = EMAIL->text();
    if (!address.contains(QLatin1Char('@')) || !address.contains(QLatin1Char('.'))) {
      ShowErrorBox(QStringLiteral("L'indirizzo E-mail inserito non è valido."));
      EMAIL->setFocus();
      return;
    }
  }
  Confirmed = true;
  if (Chosen() == Folder) {
    QFile last(QDir(operatorFolder_).filePath(QStringLiteral("scelttra.txt")));
    // The old path is overwritten, in the same local encoding the constructor reads. If the file
    // cannot be opened the dialog is accepted all the same and the folder is just not remembered.
    if (last.open(QIODevice::WriteOnly | QIODevice::Truncate)) last.write(PERCORSO->text().toLocal8Bit() + "\r\n");
  }
  accept();
}

}  // namespace crv
