/*
 * Asks for the port, pitch, copies and page range of a text print, and tries the port before
 * accepting them. Confirming commits the field in use, copies the controls into the public
 * options, sends the initialisation codes and closes with mrOk only if the port took them. When
 * Execute returns true, the caller can therefore read the options straight from the dialog.
 */
#include "printing/windows/text_setup_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/medit_num.h"
#include "framework/mradio_button.h"
#include "printing/engine/printer_ports.h"

namespace crv {

namespace {

// Rounds instead of truncating, so a double just under a whole number still gives that number.
int IntOf(const TMEditNum* edit) { return int(std::lround(edit->Value().ToDouble())); }

TMEditNum* Number(QWidget* parent, TRuzevConf* conf, const char* name, int digits, int value) {
  auto* e = new TMEditNum(parent, conf);
  e->setObjectName(QLatin1String(name));
  e->SetNrDec(0);
  e->SetLenVis(digits);
  e->SetValue(Currency::FromUnits(value));
  return e;
}

}  // namespace

TWinZRSetup::TWinZRSetup(QWidget* parent) : TWinDialog(parent) {
  setObjectName(QStringLiteral("WinZRSetup"));
  setWindowTitle(QStringLiteral("Scelta stampante"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  Config->DisableConfOK = true;
  PANEL_KEY->hide();
  BOK->setText(QStringLiteral("Stampa"));
  BOK->setToolTip(QStringLiteral("Conferma [F2]"));
  BCANCEL->setText(QStringLiteral("esci"));
  BCANCEL->setToolTip(QStringLiteral("Esci [ESC]"));
  BOK->show();
  BCANCEL->show();

  QWidget* area = LayoutArea();
  auto* grid = new QGridLayout(area);
  TPSELPORTA = new TMRadioButton(area, Config);
  TPSELPORTA->setObjectName(QStringLiteral("TPSELPORTA"));
  TPSELPORTA->SetItems({QStringLiteral("&1 - LPT1"), QStringLiteral("&2 - LPT2"), QStringLiteral("&3 - LPT3")});
  TPTIPOSTP = new TMRadioButton(area, Config);
  TPTIPOSTP->setObjectName(QStringLiteral("TPTIPOSTP"));
  TPTIPOSTP->SetItems({QStringLiteral("&1 - Normale"), QStringLiteral("&2 - Media"), QStringLiteral("&3 - Compressa")});
  TPMAXRIGHE = Number(area, Config, "TPMAXRIGHE", 6, 72);
  TOTCOPIE = Number(area, Config, "TOTCOPIE", 6, 1);
  // Both ends start at 0, which the preview counts as every page.
  NPAG1 = Number(area, Config, "NPAG1", 5, 0);
  NPAG2 = Number(area, Config, "NPAG2", 5, 0);
  grid->addWidget(TPSELPORTA, 0, 0, 4, 1);
  grid->addWidget(TPTIPOSTP, 0, 1, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("Righe modulo"), area), 4, 0);
  grid->addWidget(TPMAXRIGHE, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("Numero copie"), area), 5, 0);
  grid->addWidget(TOTCOPIE, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("Da pagina"), area), 6, 0);
  grid->addWidget(NPAG1, 6, 1);
  grid->addWidget(new QLabel(QStringLiteral("A pagina"), area), 7, 0);
  grid->addWidget(NPAG2, 7, 1);
  Config->FocusNEW = TPSELPORTA;
  Config->FocusVAR = TPSELPORTA;
  resize(420, 300);
}

void TWinZRSetup::CollectOptions() {
  // The clamp keeps a value outside the three choices, such as -1, within range; index 1 then
  // gives LPT2.
  PortIndex = std::clamp(TPSELPORTA->Value(), 0, 2);
  PortName = QStringLiteral("LPT%1").arg(PortIndex + 1);
  PrintType = std::clamp(TPTIPOSTP->Value(), 0, 2);
  // One less than the form's lines: the default 72 gives 71.
  PageLength = IntOf(TPMAXRIGHE) - 1;
  FromPage = IntOf(NPAG1);
  ToPage = IntOf(NPAG2);
  // A count of 0 still prints one copy.
  Copies = std::max(1, IntOf(TOTCOPIE));
}

bool TWinZRSetup::TestPort() {
  // Uses PortName and PrintType as last collected, so CollectOptions has to run first or the codes
  // go to the earlier port, LPT1 in a fresh dialog.
  const Outcome sent = SendToPort(ProgramFolder, PortName, PortInitCodes(PrintType, SendPageLength, IntOf(TPMAXRIGHE)));
  if (!sent) ShowErrorBox(sent.Message());
  return sent.Ok();
}

void TWinZRSetup::BOKClick() {
  if (!CommitCurrentField()) return;
  CollectOptions();
  // A refused port leaves the dialog open, so another one can be chosen.
  if (!TestPort()) return;
  SetModalResult(mrOk);
}

void TWinZRSetup::BCANCELClick() { SetModalResult(mrCancel); }

bool TWinZRSetup::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Combinations with Ctrl or Alt go to the base class; Shift does not stop F2, F12 or Esc from
  // working here.
  if (!(shift & (Qt::ControlModifier | Qt::AltModifier))) {
    if (key == Qt::Key_F2 || key == Qt::Key_F12) {
      BOKClick();
      return true;
    }
    if (key == Qt::Key_Escape) {
      BCANCELClick();
      return true;
    }
  }
  return TWinDialog::FormKeyDown(key, shift);
}

bool TWinZRSetup::Execute() {
  // The preparation is skipped if already done, while the display and the edit mode are set again
  // at each run.
  if (!Prepared) PrepareForm();
  DoInitDisplay();
  Config->SetStatusForm(sfVAR);
  Config->SetControlsVarMode();
  return ShowModal() == mrOk;
}

}  // namespace crv
