/*
 * Extracts the movements still to be transferred, lists them, and on confirmation writes them as a
 * transfer and sends the package. F11 asks for the selection and fills Extracted, which feeds the
 * lists, the printing and the export alike. Exports that broke off are settled before a number is
 * proposed and again before rows are listed. ConfirmNew works on the last extraction without
 * reading the movements again, so Extracted must always match what the lists show.
 */
#include "exchange/windows/transfer_export_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "common/company_paths.h"
#include "common/folders.h"
#include "common/program_identity.h"
#include "common/run_values.h"
#include "data/installation_serial.h"
#include "exchange/engine/installation_site.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/windows/transfer_dialogs.h"
#include "exchange/windows/transfer_list_captions.h"
#include "exchange/windows/transfer_sending.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/input_box.h"
#include "framework/lists/win_formsel.h"
#include "framework/mcombo_box.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "framework/progress.h"
#include "framework/window_run_values.h"
#include "platform/drive_paths.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/mail_form.h"

namespace crv {

namespace {

// Each phase closes the bar of the one before it and opens its own. Nothing here closes the last
// bar, so the caller must do it when the run ends.
RunProgress WindowProgress() {
  RunProgress p;
  p.phase = [](const QString& text, int total) {
    ProgressClose();
    ProgressOpen(text, total);
  };
  p.step = [] { ProgressStep(); };
  return p;
}

}  // namespace

TWinTrasfCont::TWinTrasfCont(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinTrasfCont");
  setWindowTitle(QStringLiteral(" Movimenti contabili da trasferire"));
  ProcedureNo = kProcedure;
  Config->ClassPrint = QStringLiteral("TRASFCON");
  Config->DisableConfOK = true;
  SetKeyCaption(5, QStringLiteral("Stampa"));
  SetKeyCaption(11, QStringLiteral("Estrai"));
  operatorFolder_ = CurrentSession().operatorFolder;
  // The parameter is used once: an opening with 3 gives Kind 3 and resets it to 0, so that the
  // next window opened without one gets kind 1.
  Kind = SharedOpeningParameter > 0 ? SharedOpeningParameter : 1;
  SharedOpeningParameter = 0;

  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Ordinamento"), area));
  ORDINAMENTO = new TMComboBox(area, Config);
  ORDINAMENTO->setObjectName("ORDINAMENTO");
  ORDINAMENTO->addItems({QStringLiteral("Data e Numero Documento"), QStringLiteral("Ragione Sociale")});
  ORDINAMENTO->NotReadTable = ORDINAMENTO->NotWriteTable = true;
  top->addWidget(ORDINAMENTO);
  EstraiButton = new QPushButton(QStringLiteral("&Estrai dati da traferire"), area);
  EstraiButton->setObjectName("EstraiButton");
  EstraiButton->setToolTip(QStringLiteral("Estrai i dati da trasferire"));
  top->addWidget(EstraiButton);
  top->addStretch(1);
  DELPANEL = new QLabel(area);
  DELPANEL->setObjectName("DELPANEL");
  top->addWidget(DELPANEL);
  box->addLayout(top);

  // Builds heading, count label and grid over a data set in memory. The columns must be defined
  // before Open, and the captions need the fields that come from them.
  auto grid = [&](const char* name, const QString& title, TMemDataSet& data, QLabel** total,
                  const QList<std::tuple<const char*, TFieldType, int>>& columns) {
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(title, area));
    head->addStretch(1);
    *total = new QLabel(QStringLiteral(" Rec: 0"), area);
    head->addWidget(*total);
    box->addLayout(head);
    for (const auto& [field, type, size] : columns) data.FieldDefs().Add(QString::fromLatin1(field), type, size);
    data.Open();
    CaptionTransferList(data);
    // IDDOC stays in the data set but is not shown in the grid.
    data.FieldByName(QStringLiteral("IDDOC"))->Visible = false;
    auto* g = new TDBGrid(area);
    g->setObjectName(QString::fromLatin1(name));
    g->SetDataSet(&data);
    StyleGrid(g);
    box->addWidget(g, 1);
    return g;
  };
  // FillLists finds these columns by name, so a column renamed or removed here must be changed
  // there too.
  ListaMovIVA = grid("ListaMovIVA", QStringLiteral("  Movimenti iva"), QueryMov, &TOTRECPANEL,
                     {{"IDDOC", ftInteger, 0},
                      {"DESIVA", ftString, 16},
                      {"DATREG", ftDate, 0},
                      {"NRDOC", ftString, 8},
                      {"DATDOC", ftDate, 0},
                      {"DES", ftString, 30},
                      {"TOTFATT", ftFloat, 0}});
  TOTRECPANEL->setObjectName("TOTRECPANEL");
  ListaGioCon = grid("ListaGioCon", QStringLiteral("  Prima nota"), QueryGio, &TOTRECPANEL2,
                     {{"IDDOC", ftInteger, 0}, {"DESMOV", ftString, 75}, {"DATREG", ftDate, 0}});
  TOTRECPANEL2->setObjectName("TOTRECPANEL2");

  connect(EstraiButton, &QPushButton::clicked, this, [this] { EstraiButtonClick(); });
  ORDINAMENTO->OnChangeValue = [this](QObject*, int, int) { ORDINAMENTOChange(); };

  // The four steps that need a dialog are held in members that can be replaced. Their callers test
  // each one before calling it, and an unset one counts as no answer.
  AskSite = [] {
    return InputBox(QStringLiteral("Sede da trasferire"), QStringLiteral("Indicare il codice sede: "), QString());
  };
  // The record is copied out only after mrOk, so a cancelled dialog leaves the caller's selection
  // alone.
  ChooseSelection = [this](TRecTrasfPar* par) {
    TWinTrasfSelCont dialog(this);
    dialog.Prepare(TransferParametersFile(CurrentCompanyCode), TransferProgramKind(InstallationSettingsFile()),
                   CurrentCompanyContext().FiscalYear());
    if (dialog.ShowModal() != mrOk) return false;
    *par = dialog.Record();
    return true;
  };
  // The answer tells a cancelled note from an empty one: an empty note that is confirmed lets the
  // export go on.
  AskNote = [this](QString* note) {
    TNoteTrasfForm form(this);
    if (form.exec() != QDialog::Accepted) return false;
    *note = form.NoteMemo->toPlainText();
    return true;
  };
  SendPackage = [this](const QString& package) { return SendThroughDialog(package); };
  resize(900, 600);
}

TWinTrasfCont::~TWinTrasfCont() = default;

// The kind is known only from the constructor on, so its caption is added to the title here.
void TWinTrasfCont::InitDisplay() {
  TWinNormal::InitDisplay();
  setWindowTitle(QStringLiteral(" Movimenti contabili da trasferire - ") +
                 QString::fromUtf8(TransferKindOf(Kind).exportCaption));
  for (int key : {3, 4, 6, 8}) SetKeyButton(key, false);
  SetKeyButton(5, true);
  SetKeyButton(11, true);
  SaveKeyState();
  UpdateKeyPanel();
}

void TWinTrasfCont::EstraiButtonClick() { PRESS_F11Click(); }

// Asks in a fixed order: the site for kinds that need one, then the settling, then the period and
// number. A cancel in the selection dialog ends here, with the lists as they were.
void TWinTrasfCont::PRESS_F11Click() {
  TWinNormal::PRESS_F11Click();
  if (TransferKindOf(Kind).oneSite) {
    // Trimmed first, so an answer of blanks also falls back to the head office.
    Site = AskSite ? AskSite().trimmed() : QString();
    if (Site.isEmpty()) Site = QString::fromLatin1(kHeadOfficeSite);
  }
  // The dialog proposes the next number still free.
  if (!SettleEarlierExports()) return;
  TRecTrasfPar par;
  if (!ChooseSelection || !ChooseSelection(&par)) return;
  Selection.par = par;
  // From now on a change of order may extract again; before the first selection there would be no
  // period to use.
  Selected = true;
  Extract();
}

// The order is part of the selection given to the engine, so the rows are extracted again instead
// of being sorted in the grid.
void TWinTrasfCont::ORDINAMENTOChange() {
  if (Selected) Extract();
}

// Rebuilds the selection from the window's present state, except for the period record that F11
// stored. A change of order comes here without passing through F11, which is why the settling is
// repeated. On failure the lists are not refilled.
bool TWinTrasfCont::Extract() {
  Selection.kind = Kind;
  Selection.site = Site;
  Selection.order = ORDINAMENTO->Value();
  Selection.fiscalYear = CurrentCompanyContext().FiscalYear();
  // What a dead export left is settled before anything is listed: its
  // transfer is then complete, its rows no longer offered.
  if (!SettleEarlierExports()) return false;
  const Outcome r = ExtractTransfer(CurrentCompanyContext().Connection(), Selection, &Extracted);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  FillLists();
  return true;
}

// Asks for the run without making a serial, so that merely listing movements does not write one
// into the installation's settings.
bool TWinTrasfCont::SettleEarlierExports() {
  // An installation without its serial yet has sent nothing.
  const TransferRun run = CurrentRun(QString(), false);
  if (run.serial.isEmpty()) return true;
  if (Outcome settled = SettleTransferExports(CurrentCompanyContext().Connection(), run); !settled) {
    ShowErrorBox(settled.Message());
    return false;
  }
  return true;
}

// Copies Extracted into the two data sets, emptied first so that rows do not pile up from one
// extraction to the next. After an export it is called with a blank extract to clear the window.
void TWinTrasfCont::FillLists() {
  // A date the row lacks stays empty.
  auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
  QueryMov.EmptyTable();
  for (const TransferVatLine& l : Extracted.vat) {
    QueryMov.Append();
    QueryMov.FieldByName(QStringLiteral("IDDOC"))->SetValue(l.IDDOC);
    QueryMov.FieldByName(QStringLiteral("DESIVA"))->SetAsString(l.DESIVA);
    QueryMov.FieldByName(QStringLiteral("DATREG"))->SetValue(date(l.DATREG));
    QueryMov.FieldByName(QStringLiteral("NRDOC"))->SetAsString(l.NRDOC);
    QueryMov.FieldByName(QStringLiteral("DATDOC"))->SetValue(date(l.DATDOC));
    QueryMov.FieldByName(QStringLiteral("DES"))->SetAsString(l.DES);
    QueryMov.FieldByName(QStringLiteral("TOTFATT"))->SetAsFloat(l.TOTFATT);
    QueryMov.Post();
  }
  // Appending leaves the cursor on the last row; the list is to open at its top.
  QueryMov.First();
  QueryGio.EmptyTable();
  for (const TransferJournalLine& l : Extracted.journal) {
    QueryGio.Append();
    QueryGio.FieldByName(QStringLiteral("IDDOC"))->SetValue(l.IDDOC);
    QueryGio.FieldByName(QStringLiteral("DESMOV"))->SetAsString(l.DESMOV);
    QueryGio.FieldByName(QStringLiteral("DATREG"))->SetValue(date(l.DATREG));
    QueryGio.Post();
  }
  QueryGio.First();
  TOTRECPANEL->setText(QStringLiteral(" Rec: %1").arg(Extracted.vat.size()));
  TOTRECPANEL2->setText(QStringLiteral(" Rec: %1").arg(Extracted.journal.size()));
  // Deleted movements have no grid, only this count: 3 of them show 3 after the text, none leaves
  // the label blank.
  DELPANEL->setText(Extracted.deletions.isEmpty()
                        ? QString()
                        : QStringLiteral(" Movimenti cancellati da trasferire: %1").arg(Extracted.deletions.size()));
  StyleGrid(ListaMovIVA);
  StyleGrid(ListaGioCon);
  ListaMovIVA->setFocus();
}

// What there is to print is judged by Extracted, the source of both grids. An empty list or
// another answer prints nothing.
void TWinTrasfCont::PRESS_F5Click() {
  const int choice =
      SelectFromTextList(QStringLiteral("Stampa .."),
                         QStringLiteral("1 - Stampa lista movimenti iva, 2 - Stampa lista prima nota"));
  TAutoGroup report;
  if (choice == 1 && !Extracted.vat.isEmpty())
    report.PrintGrid(*ListaMovIVA, QStringLiteral("Lista movimenti iva da trasferire"));
  else if (choice == 2 && !Extracted.journal.isEmpty())
    report.PrintGrid(*ListaGioCon, QStringLiteral("Lista movimenti prima nota da trasferire"));
}

// The checks run from the cheapest to the one that writes: extraction done, something to send,
// consent, note, serial. Any refusal up to there returns false before WriteTransfer, with the
// extraction kept for another try.
bool TWinTrasfCont::ConfirmNew() {
  if (!Extracted.extracted) {
    ShowErrorBox(QStringLiteral("Bisogna eseguire l'estrazione dal pulsante \"Estrai\""));
    return false;
  }
  if (Extracted.Empty()) {
    ShowErrorBox(QStringLiteral("Nessun movimento da trasferire"));
    return false;
  }
  // Nothing is written, and no number used, until the operator agrees.
  if (!AskConfirmation(QStringLiteral("Eseguire l'esportazione?"))) return false;
  QString note;
  if (!AskNote || !AskNote(&note)) return false;
  // Only here may a serial be created, after consent and note, so a cancelled export leaves none
  // behind. An empty one stops the export.
  const TransferRun run = CurrentRun(note, true);
  if (run.serial.isEmpty()) {
    ShowErrorBox(QStringLiteral("Errore durante il trasferimento\nFile config/installazione.ini non scrivibile"));
    return false;
  }
  QString package;
  QStringList notes;
  Outcome r = WriteTransfer(CurrentCompanyContext().Connection(), run, Extracted, &package, WindowProgress(), {}, &notes);
  // Closes the bar of the last phase on success and failure alike, before any message box opens.
  ProgressClose();
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  // These notes come with a successful export: they are shown one by one and do not stop it.
  for (const QString& n : notes) ShowErrorBox(n);
  LastPackage = package;
  // The rows are now in a written transfer, so the extract and the lists are emptied before the
  // sending starts.
  Extracted = TransferExtract{};
  FillLists();
  // The transfer is complete before it is sent. If the sending is given up the window still closes
  // and answers true, and the stored transfer can be sent later from TWinConsCont with F11.
  if (SendPackage && SendPackage(package)) ShowErrorBox(QStringLiteral("Trasferimento effettuato con successo."), 1);
  close();
  return true;
}

// Gathers the values afresh at each call, so that settling and writing see the present company,
// settings and time. makeSerial decides whether a serial that is lacking may be created or is just
// reported as empty.
TransferRun TWinTrasfCont::CurrentRun(const QString& note, bool makeSerial) const {
  TransferRun run;
  run.companyCode = CurrentCompanyCode;
  run.companyFolder = GetCompanyFolder(CurrentCompanyCode);
  run.companyDatabase = CurrentCompanyContext().Connection().FileName();
  run.operatorCode = OperatorCode;
  run.programKind = TransferProgramKind(InstallationSettingsFile());
  run.templatePath = TransferTemplatePath();
  run.serial = makeSerial ? EnsureInstallationSerial(InstallationSettingsFile())
                          : ReadInstallationSerial(InstallationSettingsFile());
  run.parametersFile = TransferParametersFile(CurrentCompanyCode);
  run.note = note;
  run.kind = Kind;
  run.now = CurrentCompanyContext().Now();
  return run;
}

bool TWinTrasfCont::SendThroughDialog(const QString& package) { return SendTrasfFile(package, operatorFolder_, this); }

}  // namespace crv
