/*
 * Builds and runs the print options dialog and writes the operator's answers into the shared print
 * options. One instance is reused for the whole run, so Execute first calls PrepareShow, which
 * undoes the limits of the previous print and applies those requested for this one. The buttons
 * and keys lead to Confirm, which commits the field being edited, collects the options from the
 * visible tab, tries the dot-matrix port and closes the dialog. The queue and orientation live in
 * CurrentPrinter and CurrentLandscape, from which LoadPrinterState refills the page printer tab.
 */
#include "printing/windows/print_setup_window.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/colour.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/mradio_button.h"
#include "printing/engine/printer_ports.h"
#include "printing/windows/printer_queues.h"

namespace crv {

namespace {

// Lives until the end of the run; the application deletes it with the
// other top-level windows.
QPointer<TWinPrnSetup>& Instance() {
  // QPointer turns null by itself when the window is deleted, so PrintSetup() then returns nullptr
  // instead of a dangling pointer, and AskPrintOptions goes on without the dialog.
  static QPointer<TWinPrnSetup> instance;
  return instance;
}

int IntOf(const TMEditNum* edit) { return int(std::lround(edit->Value().ToDouble())); }
void SetInt(TMEditNum* edit, int v) { edit->SetValue(Currency::FromUnits(v)); }

TMEditNum* Number(QWidget* parent, TRuzevConf* conf, const char* name, int digits, const QString& help) {
  auto* e = new TMEditNum(parent, conf);
  e->setObjectName(QLatin1String(name));
  e->SetNrDec(0);
  e->SetLenVis(digits);
  e->HelpOnLine = help;
  return e;
}

void SetEditable(TMEditNum* edit, bool editable) {
  edit->setReadOnly(!editable);
  edit->SetColorField(editable ? cfNormal : cfReadOnly);
}

const QColor kDateLabel = ColorFromBgr(0x804000);
const QColor kGreyLabel = ColorFromBgr(0xC0C0C0);

}  // namespace

TWinPrnSetup* PrintSetup() { return Instance().data(); }

// A second call does nothing while the first instance is alive.
void CreatePrintSetup() {
  if (!Instance()) Instance() = new TWinPrnSetup();
}

// Options is a reference to the object PrintOptions() returns, so what the dialog writes is at
// once what the print code reads; there is no copy to hand back.
TWinPrnSetup::TWinPrnSetup(QWidget* parent) : TWinDialog(parent), Options(PrintOptions()) {
  setObjectName(QStringLiteral("WinPrnSetup"));
  setWindowTitle(QStringLiteral(" Opzioni stampa ..."));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  Config->DisableConfOK = true;
  PANEL_KEY->hide();
  // The confirm button of the base dialog serves as the preview button here; printing and PDF get
  // buttons of their own further down.
  BOK->setText(QStringLiteral("Antepr."));
  BOK->setToolTip(QStringLiteral("Anteprima di stampa [F2]"));

  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  Pages = new QTabWidget(area);
  Pages->setObjectName(QStringLiteral("Pages"));
  box->addWidget(Pages);

  // ---- page printer
  PageLaser = new QWidget;
  PageLaser->setObjectName(QStringLiteral("PageLaser"));
  auto* laser = new QGridLayout(PageLaser);
  auto* printerLabel = new QLabel(QStringLiteral(" &Stampante selezionata ... "), PageLaser);
  SELPRINT = new TMComboBox(PageLaser, Config);
  SELPRINT->setObjectName(QStringLiteral("SELPRINT"));
  SELPRINT->addItem(QStringLiteral("predefinita"));
  printerLabel->setBuddy(SELPRINT);
  SELCASSETTO = new TMComboBox(PageLaser, Config);
  SELCASSETTO->setObjectName(QStringLiteral("SELCASSETTO"));
  SELCASSETTO->addItem(QStringLiteral("predefinito"));
  SELCASSETTO->HelpOnLine = QStringLiteral("Indicare il cassetto di uscita della carta");
  PAG1 = Number(PageLaser, Config, "PAG1", 5, QStringLiteral("Stampa da pagina ..."));
  PAG2 = Number(PageLaser, Config, "PAG2", 5, QStringLiteral("a pagina ... ( 0 = ultima )"));
  NCOPIE = Number(PageLaser, Config, "NCOPIE", 6, QStringLiteral("Numero copie ..."));
  TIPOCARTA = new TMComboBox(PageLaser, Config);
  TIPOCARTA->setObjectName(QStringLiteral("TIPOCARTA"));
  // The order matters: the index is stored as Options.PaperType, and PaperChosen and
  // CollectOptions treat index 1 as the landscape sheet.
  TIPOCARTA->addItems({QStringLiteral("A4 "), QStringLiteral("A4 orizzontale"), QStringLiteral("modulo 24,0 cm x 11'"),
                       QStringLiteral("modulo 37,5 cm x 11'"), QStringLiteral("modulo 24,0 cm x 12'"),
                       QStringLiteral("modulo 37,5 cm x 12'")});
  TIPOCARTA->HelpOnLine = QStringLiteral("Tipo carta");
  TIPOSTP_PANEL = new TMRadioButton(PageLaser, Config);
  TIPOSTP_PANEL->setObjectName(QStringLiteral("TIPOSTP_PANEL"));
  TIPOSTP_PANEL->SetItems({QStringLiteral("a colori"), QStringLiteral("bianco e nero"), QStringLiteral("lettura facilitata")});
  TIPOSTP_PANEL->setToolTip(QStringLiteral("Stampa a colori / Stampa in bianco e nero / Stampa a lettura facilitata"));
  ORIENT_PANEL = new TMRadioButton(PageLaser, Config);
  ORIENT_PANEL->setObjectName(QStringLiteral("ORIENT_PANEL"));
  ORIENT_PANEL->SetItems({QStringLiteral("Verticale"), QStringLiteral("Orizzontale")});
  // Hidden and disabled, yet still in use: the panel carries the orientation from PaperChosen to
  // CollectOptions.
  ORIENT_PANEL->hide();
  ORIENT_PANEL->setEnabled(false);
  OKSTPDATA = new TMCheckBox(PageLaser, Config);
  OKSTPDATA->setObjectName(QStringLiteral("OKSTPDATA"));
  LAB_STPDATA = new QLabel(QStringLiteral("stampa\ndata/ora"), PageLaser);
  LAB_STPDATA->setObjectName(QStringLiteral("LAB_STPDATA"));
  int row = 0;
  laser->addWidget(printerLabel, row, 0);
  laser->addWidget(SELPRINT, row++, 1, 1, 3);
  laser->addWidget(new QLabel(QStringLiteral("Cassetto"), PageLaser), row, 0);
  laser->addWidget(SELCASSETTO, row++, 1, 1, 3);
  laser->addWidget(new QLabel(QStringLiteral("Stampa da pagina"), PageLaser), row, 0);
  laser->addWidget(PAG1, row, 1);
  laser->addWidget(new QLabel(QStringLiteral("a pagina"), PageLaser), row, 2);
  laser->addWidget(PAG2, row++, 3);
  laser->addWidget(new QLabel(QStringLiteral("Numero copie"), PageLaser), row, 0);
  laser->addWidget(NCOPIE, row++, 1);
  laser->addWidget(new QLabel(QStringLiteral("Tipo carta"), PageLaser), row, 0);
  laser->addWidget(TIPOCARTA, row++, 1, 1, 3);
  laser->addWidget(TIPOSTP_PANEL, row, 0, 1, 2);
  auto* dateBox = new QHBoxLayout;
  dateBox->addWidget(OKSTPDATA);
  dateBox->addWidget(LAB_STPDATA);
  dateBox->addStretch(1);
  laser->addLayout(dateBox, row++, 2, 1, 2);
  laser->addWidget(ORIENT_PANEL, row++, 0);
  laser->setRowStretch(row, 1);
  Pages->addTab(PageLaser, QStringLiteral("&1 Stampa laser"));

  // ---- dot-matrix printer
  PageAghi = new QWidget;
  PageAghi->setObjectName(QStringLiteral("PageAghi"));
  auto* aghi = new QGridLayout(PageAghi);
  TPSELPORTA = new TMRadioButton(PageAghi, Config);
  TPSELPORTA->setObjectName(QStringLiteral("TPSELPORTA"));
  TPSELPORTA->setTitle(QStringLiteral(" Stampa su .."));
  // The item index becomes Options.PortIndex, and the port name is built from it as index + 1, so
  // the items must stay in port order.
  TPSELPORTA->SetItems({QStringLiteral("&1 - LPT1"), QStringLiteral("&2 - LPT2"), QStringLiteral("&3 - LPT3")});
  TPTIPOSTP = new TMRadioButton(PageAghi, Config);
  TPTIPOSTP->setObjectName(QStringLiteral("TPTIPOSTP"));
  TPTIPOSTP->setTitle(QStringLiteral(" Tipo stampa .."));
  TPTIPOSTP->SetItems({QStringLiteral("&1 - Normale"), QStringLiteral("&2 - Media"), QStringLiteral("&3 - Compressa")});
  TPMAXRIGHE = Number(PageAghi, Config, "TPMAXRIGHE", 6, QStringLiteral("Numero righe lunghezza modulo"));
  TOTCOPIE = Number(PageAghi, Config, "TOTCOPIE", 6, QStringLiteral("Numero delle copie da stampare ..."));
  NPAG1 = Number(PageAghi, Config, "NPAG1", 5, QStringLiteral("Stampa a partire dalla pagina numero .."));
  NPAG2 = Number(PageAghi, Config, "NPAG2", 5, QStringLiteral("Stampa fino alla pagina numero .. ( 0 = tutte )"));
  aghi->addWidget(TPSELPORTA, 0, 0, 4, 1);
  aghi->addWidget(TPTIPOSTP, 0, 1, 4, 1);
  aghi->addWidget(new QLabel(QStringLiteral("Righe modulo"), PageAghi), 4, 0);
  aghi->addWidget(TPMAXRIGHE, 4, 1);
  aghi->addWidget(new QLabel(QStringLiteral("Numero copie"), PageAghi), 5, 0);
  aghi->addWidget(TOTCOPIE, 5, 1);
  aghi->addWidget(new QLabel(QStringLiteral("Da pagina"), PageAghi), 6, 0);
  aghi->addWidget(NPAG1, 6, 1);
  aghi->addWidget(new QLabel(QStringLiteral("A pagina"), PageAghi), 7, 0);
  aghi->addWidget(NPAG2, 7, 1);
  aghi->setRowStretch(8, 1);
  Pages->addTab(PageAghi, QStringLiteral("&2 Stampa aghi"));

  // ---- buttons, above the preview and cancel buttons of the base
  auto* okBox = static_cast<QVBoxLayout*>(PANEL_OK->layout());
  BPRINT = new QPushButton(QStringLiteral("Stp F5"), PANEL_OK);
  BPRINT->setObjectName(QStringLiteral("BPRINT"));
  BPRINT->setToolTip(QStringLiteral("Stampa [F5]"));
  BPRINTPDF = new QPushButton(QStringLiteral("Pdf .."), PANEL_OK);
  BPRINTPDF->setObjectName(QStringLiteral("BPRINTPDF"));
  BPRINTPDF->setToolTip(QStringLiteral("Stampa in formato \r\nAcrobat PDF ..."));
  BSETUP = new QPushButton(QStringLiteral("Configura stampante"), PANEL_OK);
  BSETUP->setObjectName(QStringLiteral("BSETUP"));
  BSETUP->setToolTip(QStringLiteral("Configura stampante [F7]"));
  // Inserting at the current position of BOK pushes BOK down each time, so the three buttons end
  // up above it in the order of this list.
  for (QPushButton* b : {BPRINT, BPRINTPDF, BSETUP}) {
    b->setFocusPolicy(Qt::NoFocus);
    okBox->insertWidget(okBox->indexOf(BOK), b);
  }
  BOK->show();
  BCANCEL->show();
  // Wide enough for the longest caption, "Configura stampante", in the
  // operator's font, with the panel's margins and frame.
  PANEL_OK->setFixedWidth(std::max(130, PANEL_OK->sizeHint().width()));

  SetInt(TPMAXRIGHE, 72);
  SetInt(TOTCOPIE, 1);
  SetInt(NCOPIE, 1);

  connect(BPRINT, &QPushButton::clicked, this, [this] { Confirm(false, false); });
  connect(BPRINTPDF, &QPushButton::clicked, this, [this] { Confirm(false, true); });
  connect(BSETUP, &QPushButton::clicked, this, [this] { SetupClick(); });
  // The three handlers below act only while their list has the focus, on the page printer tab.
  // Values set by the program while the focus is elsewhere are therefore not taken for a choice of
  // the operator.
  SELPRINT->OnChangeValue = [this](QObject*, int, int v) {
    if (SELPRINT->hasFocus() && !DotMatrixPage() && !Options.DotMatrix) PrinterChosen(v);
  };
  SELCASSETTO->OnChangeValue = [this](QObject*, int, int v) {
    // List indexes start at 0 and ApplyBin counts from 1: the first slot arrives as v = 0 and is
    // applied as position 1.
    if (SELCASSETTO->hasFocus() && !DotMatrixPage() && !Options.DotMatrix) ApplyBin(v + 1);
  };
  TIPOCARTA->OnChangeValue = [this](QObject*, int, int v) {
    if (TIPOCARTA->hasFocus() && !DotMatrixPage() && !Options.DotMatrix) PaperChosen(v);
  };
  // No focus test here: the option follows the box whoever changes it.
  OKSTPDATA->OnChangeValue = [this](QObject*, bool, bool v) { Options.PrintDate = v; };
  Config->FocusNEW = SELPRINT;
  Config->FocusVAR = SELPRINT;
  resize(560, 380);
  if (TWinINFOREC::SplashStep) TWinINFOREC::SplashStep();
}

// The visible tab decides which kind of printer is meant; Options.DotMatrix follows it only on
// confirmation.
bool TWinPrnSetup::DotMatrixPage() const { return Pages->currentWidget() == PageAghi; }

// Readies the reused dialog for one print. The order counts: everything is enabled first, then the
// restrictions of this print take things away, so a limit of the previous print does not linger.
// The printer state comes last, because it depends on the open tab and on the forced orientation.
void TWinPrnSetup::PrepareShow() {
  // 1. Everything offered again.
  for (QWidget* w : std::initializer_list<QWidget*>{TIPOCARTA, TIPOSTP_PANEL, OKSTPDATA, BOK, BPRINTPDF})
    w->setEnabled(true);
  for (TMEditNum* e : {PAG1, PAG2, NCOPIE, NPAG1, NPAG2, TOTCOPIE}) SetEditable(e, true);
  TIPOCARTA->SetValue(0);
  QPalette p = LAB_STPDATA->palette();
  p.setColor(QPalette::WindowText, kDateLabel);
  LAB_STPDATA->setPalette(p);
  Pages->setTabVisible(1, true);
  // 2. The page to open on.
  if ((!Options.DotMatrix && !Options.ForceDotMatrix) || Options.NoDotMatrix) {
    Pages->setCurrentWidget(PageLaser);
    BSETUP->setEnabled(true);
  } else {
    Pages->setCurrentWidget(PageAghi);
    BPRINTPDF->setEnabled(false);
    BSETUP->setEnabled(false);
    // While this flag is set, the page printer lists ignore the operator and LoadPrinterState
    // returns at once. Clearing it keeps that tab usable if the operator switches to it.
    Options.DotMatrix = false;  // set again on confirmation
  }
  if (Options.ForceLaser) Pages->setCurrentWidget(PageLaser);
  // 3. A definitive print: one copy of everything, no PDF.
  if (Options.DefinitivePrint) {
    // The request is used up here, so the next showing is an ordinary one unless it is set again.
    // NoPdf is set in its place, and the check further down disables the PDF button from it.
    Options.DefinitivePrint = false;
    for (TMEditNum* e : {NPAG1, NPAG2, PAG1, PAG2}) {
      SetInt(e, 0);
      SetEditable(e, false);
    }
    for (TMEditNum* e : {TOTCOPIE, NCOPIE}) {
      SetInt(e, 1);
      SetEditable(e, false);
    }
    Options.NoPdf = true;
  } else {
    // The page range starts again from 0, meaning the whole print, while a number of copies left
    // from the previous showing is kept if it is at least 1.
    for (TMEditNum* e : {NPAG1, NPAG2, PAG1, PAG2}) SetInt(e, 0);
    for (TMEditNum* e : {TOTCOPIE, NCOPIE})
      if (IntOf(e) < 1) SetInt(e, 1);
  }
  // 4. Forced dot-matrix layout.
  TPTIPOSTP->setEnabled(!Options.ForceDotMatrix);
  SetEditable(TPMAXRIGHE, !Options.ForceDotMatrix);
  // 5-6. One-shot restrictions.
  if (Options.NoPageRange)
    for (TMEditNum* e : {NPAG1, NPAG2, PAG1, PAG2}) {
      SetInt(e, 0);
      SetEditable(e, false);
    }
  if (Options.SingleCopy)
    for (TMEditNum* e : {TOTCOPIE, NCOPIE}) {
      SetInt(e, 1);
      SetEditable(e, false);
    }
  if (Options.NoPdf) BPRINTPDF->setEnabled(false);
  if (Options.NoDotMatrix) Pages->setTabVisible(1, false);
  if (Options.NoPreview) BOK->setEnabled(false);
  if (Options.NoPrintDate) {
    OKSTPDATA->SetValue(false);
    // Written directly as well, so the option does not depend on the box reporting a change.
    Options.PrintDate = false;
    OKSTPDATA->setEnabled(false);
    QPalette grey = LAB_STPDATA->palette();
    grey.setColor(QPalette::WindowText, kGreyLabel);
    LAB_STPDATA->setPalette(grey);
  }
  // Must come before LoadPrinterState, which sets the paper list from CurrentLandscape: were that
  // still true, the list would jump back to the landscape sheet.
  if (Options.ForcePortrait) {
    TIPOCARTA->SetValue(0);
    TIPOCARTA->setEnabled(false);
    ApplyForcedOrientation();
  }
  // 7.
  LoadPrinterState();
  Options.PreviewFitWidth = true;
  Options.PreviewFitPage = Options.PreviewActualSize = false;
}

// Refills the queue and slot lists from the system and brings the options in line with
// CurrentPrinter and CurrentLandscape. It does nothing for a dot-matrix print. The functions of
// the printer system may be unset, so each is tested before it is called.
void TWinPrnSetup::LoadPrinterState() {
  if (Options.DotMatrix || DotMatrixPage()) return;
  loading_ = true;
  TPrinterSystem& system = PrinterSystem();
  const QStringList queues = system.queues ? system.queues() : QStringList();
  // The system's default queue is taken only while no queue is known, so a later choice of the
  // operator survives the next reload.
  if (CurrentPrinter.isEmpty() && system.defaultQueue) CurrentPrinter = system.defaultQueue();
  // clear() and addItems() move the current index; with signals blocked, the refill does not pass
  // for a selection.
  SELPRINT->blockSignals(true);
  SELPRINT->clear();
  if (queues.isEmpty()) {
    SELPRINT->addItem(QStringLiteral("predefinita"));
  } else {
    SELPRINT->addItems(queues);
  }
  // A queue no longer listed gives indexOf -1, which is raised to 0, so the first queue is
  // selected. With queues A and B and CurrentPrinter B, the result is 1.
  const int current = std::max(0, int(queues.indexOf(CurrentPrinter)));
  SELPRINT->SetValue(current);
  SELPRINT->blockSignals(false);
  // The name stays empty when there are no queues, and SetupPrinter then leaves the printer's
  // queue untouched.
  Options.PrinterName = queues.isEmpty() ? QString() : queues.value(current);
  ORIENT_PANEL->SetValue(CurrentLandscape ? 1 : 0);
  // Input slots: a queue without any leaves the list and the code as they are.
  const TInputSlots found = system.inputSlots ? system.inputSlots(Options.PrinterName) : TInputSlots{};
  if (!found.names.isEmpty()) {
    SELCASSETTO->blockSignals(true);
    SELCASSETTO->clear();
    SELCASSETTO->addItems(found.names);
    binCodes_.clear();
    // Codes are the positions counted from 1, which leaves 0 free to mean no slot.
    for (int i = 0; i < found.names.size(); ++i) binCodes_.push_back(i + 1);
    if (found.defaultIndex >= 0) {
      Options.BinCode = binCodes_[found.defaultIndex];
      Options.BinName = found.names.value(found.defaultIndex);
      SELCASSETTO->SetValue(found.defaultIndex);
    }
    SELCASSETTO->blockSignals(false);
  }
  TIPOCARTA->SetValue(CurrentLandscape ? 1 : 0);
  loading_ = false;
}

// With three slots listed, position 3 gives code 3, while positions 0 and 4 give 0.
int TWinPrnSetup::BinCodeAt(int position) const {
  if (position < 1 || position > int(binCodes_.size())) return 0;
  return binCodes_[position - 1];
}

void TWinPrnSetup::ApplyBin(int position) {
  Options.BinCode = BinCodeAt(position);
  // The name is cleared along with the code, so a position outside the list leaves no stale slot
  // name for SetupPrinter.
  Options.BinName = Options.BinCode > 0 ? SELCASSETTO->itemText(position - 1) : QString();
}

void TWinPrnSetup::ApplyForcedOrientation() {
  if (!Options.ForcePortrait) return;
  CurrentLandscape = false;
  ORIENT_PANEL->SetValue(0);
}

void TWinPrnSetup::PrinterChosen(int index) {
  const QString queue = SELPRINT->itemText(index);
  // The placeholder shown when the system lists no queues; it names no real queue, so
  // CurrentPrinter must not take it.
  if (queue == QLatin1String("predefinita")) return;
  CurrentPrinter = queue;
  // Slots belong to a queue, so the lists are read again for the new one.
  LoadPrinterState();
}

// Only type 1 is landscape; the A4 sheet and the continuous forms, types 0 and 2 to 5, set the
// panel to vertical.
void TWinPrnSetup::PaperChosen(int type) { ORIENT_PANEL->SetValue(type == 1 ? 1 : 0); }

void TWinPrnSetup::SetupClick() {
  if (!CommitCurrentField()) return;
  // A local copy goes to the page setup, so a cancelled setup leaves CurrentLandscape as it was.
  bool landscape = CurrentLandscape;
  TPrinterSystem& system = PrinterSystem();
  if (system.pageSetup && system.pageSetup(CurrentPrinter, landscape)) CurrentLandscape = landscape;
  // Runs after the setup, so that a landscape choice made there does not get past a print that
  // forces portrait.
  ApplyForcedOrientation();
  LoadPrinterState();
}

void TWinPrnSetup::CollectOptions() {
  if (DotMatrixPage()) {
    Options.DotMatrix = true;
    // The clamp turns a value such as -1 into 0, so the port name built below stays within LPT1 to
    // LPT3.
    Options.PortIndex = std::clamp(TPSELPORTA->Value(), 0, 2);
    Options.PrintType = std::clamp(TPTIPOSTP->Value(), 0, 2);
    Options.FormLines = IntOf(TPMAXRIGHE);
    // One line less than the form: the initial 72 lines give a page length of 71.
    Options.PageLength = Options.FormLines - 1;
    Options.FromPage = IntOf(NPAG1);
    Options.ToPage = IntOf(NPAG2);
    Options.Copies = IntOf(TOTCOPIE);
    Options.PortName = QStringLiteral("LPT%1").arg(Options.PortIndex + 1);
  } else {
    // Must be stored before LoadPrinterState below, which writes the panel and the paper list from
    // CurrentLandscape and would otherwise put the old orientation back.
    CurrentLandscape = ORIENT_PANEL->Value() == 1;
    Options.DotMatrix = false;
    Options.FromPage = IntOf(PAG1);
    Options.ToPage = IntOf(PAG2);
    Options.Copies = IntOf(NCOPIE);
    LoadPrinterState();
    SelectedPrinterName = Options.PrinterName;
    SelectedBinCode = Options.BinCode;
  }
  if (Options.Copies < 1) Options.Copies = 1;
  Options.PaperType = TIPOCARTA->Value();
  Options.Portrait = Options.PaperType != 1;
  Options.Colour = TIPOSTP_PANEL->Value() == 0;
  Options.BlackAndWhite = TIPOSTP_PANEL->Value() == 1;
  Options.EasyReading = TIPOSTP_PANEL->Value() == 2;
  Options.PrintDate = OKSTPDATA->Value();
}

// Sends the printer's initial codes as a trial, which also sets the print type. Page printers and
// previews pass without touching a port. On failure the message is shown and false keeps the
// dialog open, so the operator can pick another port.
bool TWinPrnSetup::TestPort() {
  if (!Options.DotMatrix || Options.Preview) return true;
  const Outcome sent = SendToPort(ProgramFolder, Options.PortName,
                                  PortInitCodes(Options.PrintType, Options.SendPageLength, IntOf(TPMAXRIGHE)));
  if (!sent) {
    ShowErrorBox(sent.Message());
    return false;
  }
  return true;
}

// The steps depend on each other: the commit brings in the value still being typed, CollectOptions
// reads the fields, and TestPort needs the preview flag already set. A refused field or a failed
// port leaves the dialog open, in the second case with the options already written.
void TWinPrnSetup::Confirm(bool preview, bool pdf) {
  if (!CommitCurrentField()) return;
  CollectOptions();
  Options.Preview = preview;
  Options.Pdf = pdf;
  if (!TestPort()) return;
  SetModalResult(mrOk);
}

void TWinPrnSetup::BOKClick() {
  // The F2 and F12 keys call this method directly, without a click, so the disabled state has to
  // be checked here.
  if (BOK->isEnabled()) Confirm(true, false);
}

void TWinPrnSetup::BCANCELClick() { SetModalResult(mrCancel); }

bool TWinPrnSetup::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Combinations with Ctrl or Alt are left to the base dialog; Shift makes no difference.
  const bool plain = !(shift & (Qt::ControlModifier | Qt::AltModifier));
  if (plain) {
    switch (key) {
      case Qt::Key_F5:
        // The key counts as handled even when the button is disabled, so it does not travel on to
        // the base dialog.
        if (BPRINT->isEnabled()) BPRINT->click();
        return true;
      case Qt::Key_F7:
        if (BSETUP->isEnabled()) BSETUP->click();
        return true;
      case Qt::Key_F2:
      case Qt::Key_F12:
        // When neither PDF nor preview is allowed, the preview keys print instead.
        if (Options.NoPdf && Options.NoPreview) {
          if (BPRINT->isEnabled()) BPRINT->click();
        } else {
          BOKClick();
        }
        return true;
      case Qt::Key_Escape:
        BCANCELClick();
        return true;
      default:
        break;
    }
  }
  return TWinDialog::FormKeyDown(key, shift);
}

void TWinPrnSetup::Closing() { Options.ClearOneShotRequests(); }

// PrepareShow runs after the field modes and keys are set, so its disabled and read-only fields
// have the last word. Closing runs after a cancel as well as a confirmation, so the one-shot
// requests are cleared either way.
bool TWinPrnSetup::Execute() {
  if (!Prepared) PrepareForm();
  DoInitDisplay();
  Config->SetStatusForm(sfVAR);
  Config->SetControlsVarMode();
  SetKeyButton(2, false);
  SetKeyButton(5, false);
  SetKeyButton(7, false);
  PrepareShow();
  const bool ok = ShowModal() == mrOk;
  Closing();
  return ok;
}

}  // namespace crv
