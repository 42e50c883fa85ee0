/*
 * Asks for an origin company and the kinds of reclassification to take from it, runs the copy into
 * the current company and tells the caller whether codes changed. Execute sets the boxes for the
 * caller's mode and waits in ShowModal; BOKClick then drives CopyCodes, which reads the boxes
 * through Choice. The engine decides on refusals and does the copying, while the dialog supplies
 * confirmation, progress and messages. Changed and copied_ carry the outcome back to Execute,
 * which clears both before showing the form.
 */
#include "analysis/windows/reclassification_copy_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "analysis/engine/reclassification_copy.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "framework/form_rows.h"
#include "framework/mcheck_box.h"
#include "framework/medit_str.h"

namespace crv {

TWinDLGRICAFISC_F1::TWinDLGRICAFISC_F1(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGRICAFISC_F1");
  setWindowTitle(QStringLiteral(" Copia riclassificazione da altra ditta"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  PANEL_KEY->hide();

  auto* page = new QWidget(LayoutArea());
  FormRows r(this, page);
  CODDITTA = r.LinkedCode("CODDITTA", QStringLiteral("Copia riclassificazione dalla ditta .."), 4,
                          {QStringLiteral("DITTE"), QStringLiteral("DATI_GLOBAL"), QStringLiteral("DITTE")}, 40);
  CODDITTA->SetInputType(esTextNum);
  CODDITTA->HelpOnLine = QStringLiteral("Codice ditta origine");
  // LinkedCode makes the description edit itself, so it is looked up by its derived name before
  // being renamed. DITTA_DES stays null if no such edit is found.
  DITTA_DES = page->findChild<TMEditStr*>(QStringLiteral("CODDITTA_DES"));
  if (DITTA_DES) DITTA_DES->setObjectName(QStringLiteral("DITTA_DES"));
  r.Row();
  r.Heading(QStringLiteral(" Tipo riclassificazione da copiare"));
  // Each box gets its starting value here, before the handlers below are attached, so neither
  // handler runs while the form is still being built.
  auto box = [&r](const char* name, const char* caption, bool on) {
    TMCheckBox* b = r.Check(QString::fromLatin1(name), QString::fromUtf8(caption));
    b->SetValue(on);
    r.Row();
    return b;
  };
  OKTUTTI = box("OKTUTTI", "Tutte ( copia tutte le tipologie di riclassificazione )", false);
  OKRICAFISC = box("OKRICAFISC", "Riclassificazione fiscale ( primaria e secondaria )   ( redditi )", true);
  OKRICAPLURI = box("OKRICAPLURI", "Riclassificazione costi/ricavi pluriennali                  ( redditi )", true);
  OKRICACOMODO = box("OKRICACOMODO", "Riclassificazione prospetto società di comodo         ( 750 / 760 )", true);
  OKRICACAPITALE = box("OKRICACAPITALE", "Riclassificazione prospetto capitale e riserve          ( 760 )", true);
  OKCLASSE = box("OKCLASSE", "Riclassificazione economica        ( Iva e simulazione di chiusura )", false);
  OKRICAUE = box("OKRICAUE", "Riclassificazione UE                                             ( Bilancio Ue )", false);
  r.Heading(QStringLiteral(" Opzioni di copia"));
  OKDES = box("OKDES", "Copia solo se anche la descrizione sottoconto è uguale", true);
  OKNORIC = box("OKNORIC", "Copia solo se la destinazione non è già riclassificata", false);
  OKAUX3 = box("OKAUX3", "...", false);
  OPDEFAULT = box("OPDEFAULT", "Imposta valori predefiniti di default", true);
  PANEL_BAR = new QFrame(page);
  PANEL_BAR->setObjectName("PANEL_BAR");
  auto* bar = new QHBoxLayout(PANEL_BAR);
  bar->addWidget(new QLabel(QStringLiteral("Copia in corso .."), PANEL_BAR));
  ProgressBar = new QProgressBar(PANEL_BAR);
  ProgressBar->setObjectName("ProgressBar");
  bar->addWidget(ProgressBar, 1);
  r.Layout()->addWidget(PANEL_BAR);
  PANEL_BAR->hide();
  r.Stretch();
  auto* layout = new QVBoxLayout(LayoutArea());
  layout->addWidget(page);
  for (TMCheckBox* b : {OKTUTTI, OKRICAFISC, OKRICAPLURI, OKRICACOMODO, OKRICACAPITALE, OKCLASSE, OKRICAUE, OKDES,
                        OKNORIC, OKAUX3, OPDEFAULT})
    b->NotReadTable = b->NotWriteTable = true;
  CODDITTA->NotReadTable = CODDITTA->NotWriteTable = true;
  // Every state the boxes take runs their handling, whoever sets it.
  OKTUTTI->OnChangeValue = [this](QObject*, bool, bool) { OKTUTTIClick(); };
  OPDEFAULT->OnChangeValue = [this](QObject*, bool, bool) { OPDEFAULTClick(); };
  Config->FocusVAR = CODDITTA;
  resize(760, 470);  // the origin company's name fits beside its code
}

// Ticking OKTUTTI ticks the six kinds and locks them. Unticking only unlocks them: all six stay
// ticked, and the selection made before is not restored.
void TWinDLGRICAFISC_F1::OKTUTTIClick() {
  const bool all = OKTUTTI->Value();
  for (TMCheckBox* b : {OKRICAFISC, OKRICAPLURI, OKRICACOMODO, OKRICACAPITALE, OKCLASSE, OKRICAUE}) {
    if (all) b->SetValue(true);
    b->setEnabled(!all);
  }
}

// While OPDEFAULT is on, OKDES is held ticked and OKNORIC unticked. Turning it off frees both but
// leaves those values as the starting point.
void TWinDLGRICAFISC_F1::OPDEFAULTClick() {
  const bool defaults = OPDEFAULT->Value();
  if (defaults) {
    OKDES->SetValue(true);
    OKNORIC->SetValue(false);
  }
  OKDES->setEnabled(!defaults);
  OKNORIC->setEnabled(!defaults);
}

// OKTUTTI needs no field of its own, because its handler has already ticked the six kinds read
// here. The origin's accounting kind is looked up in DITTE by the trimmed code; the current
// company's comes from RecParacon, which is expected to be filled already.
ReclassificationCopy TWinDLGRICAFISC_F1::Choice() const {
  ReclassificationCopy copy;
  copy.originCode = CODDITTA->Value().trimmed();
  bool ok = false;
  copy.originKind =
      DataControl->DBGlobal.SelectValue(QStringLiteral("SELECT TIPOCONT FROM DITTE WHERE COD = ?"), {copy.originCode}, &ok)
          .toInt();
  copy.currentCode = CurrentCompanyCode;
  copy.currentKind = RecParacon.accountingType;
  copy.fiscal = OKRICAFISC->Value();
  copy.multiYear = OKRICAPLURI->Value();
  copy.dormant = OKRICACOMODO->Value();
  copy.capital = OKRICACAPITALE->Value();
  copy.economic = OKCLASSE->Value();
  copy.eu = OKRICAUE->Value();
  copy.sameDescription = OKDES->Value();
  copy.onlyUnclassified = OKNORIC->Value();
  return copy;
}

// Works in a fixed order: refusal, confirmation, copy. A refusal, a declined confirmation or a
// failed copy returns false, and BOKClick then leaves the dialog open for another try.
bool TWinDLGRICAFISC_F1::CopyCodes() {
  const ReclassificationCopy copy = Choice();
  const QString path = GetCompanyDatabasePath(copy.originCode);
  // An empty code counts as a missing database without the disk being asked.
  const QString refusal = CopyRefusal(copy, !copy.originCode.isEmpty() && QFileInfo(path).isFile());
  if (!refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Copia riclassificazione dalla ditta ") + copy.originCode + QStringLiteral(" ?")))
    return false;
  PANEL_BAR->show();
  RunProgress progress;
  progress.phase = [this](const QString& title, int total) {
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a phase with
    // a total of 0 gets a maximum of 1 and shows an empty bar.
    ProgressBar->setMaximum(qMax(1, total));
    ProgressBar->setValue(0);
    // The copy runs inside this call, so the bar is painted at once and not left to the event
    // loop.
    repaint();
    ProgressOpen(title, total);
  };
  progress.step = [this] {
    ProgressBar->setValue(ProgressBar->value() + 1);
    ProgressStep();
  };
  ReclassificationCopyResult result;
  const Outcome r =
      CopyReclassificationCodes(CurrentCompanyContext().Connection(), DataControl->DBScan, path, copy, progress, &result);
  ProgressClose();
  PANEL_BAR->hide();
  // Notices are shown even when the copy failed, ahead of the failure's own message.
  for (const QString& notice : result.notices) ShowErrorBox(notice);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  Changed = result.changed;
  return true;
}

void TWinDLGRICAFISC_F1::BOKClick() {
  if (!BOK->isEnabled()) return;
  // The disabled button, with the test above, turns away a second confirmation while the first is
  // still being handled. It is enabled again on success and failure alike.
  BOK->setEnabled(false);
  // The field being edited is committed first, so that Choice reads the company code just typed;
  // if the commit fails, nothing is copied.
  const bool done = CommitCurrentField() && CopyCodes();
  BOK->setEnabled(true);
  if (!done) return;
  copied_ = true;
  SetModalResult(mrOk);
}

bool TWinDLGRICAFISC_F1::Execute(const QString& mode) {
  Changed = false;
  copied_ = false;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // Only the six kinds are filled and read back here, as a carrier for ApplyCopyMode; the company
  // codes and options are left to Choice.
  ReclassificationCopy kinds;
  kinds.fiscal = OKRICAFISC->Value();
  kinds.multiYear = OKRICAPLURI->Value();
  kinds.dormant = OKRICACOMODO->Value();
  kinds.capital = OKRICACAPITALE->Value();
  kinds.economic = OKCLASSE->Value();
  kinds.eu = OKRICAUE->Value();
  ApplyCopyMode(mode, &kinds);
  OKRICAFISC->SetValue(kinds.fiscal);
  OKRICAPLURI->SetValue(kinds.multiYear);
  OKRICACOMODO->SetValue(kinds.dormant);
  OKRICACAPITALE->SetValue(kinds.capital);
  OKCLASSE->SetValue(kinds.economic);
  OKRICAUE->SetValue(kinds.eu);
  OKAUX3->setEnabled(false);
  // Called directly to bring the enabled states in line with the boxes. OPDEFAULT, for instance,
  // was ticked in the constructor before its handler was attached, so on first use the second call
  // is what locks OKDES and OKNORIC.
  OKTUTTIClick();
  OPDEFAULTClick();
  ShowModal();
  SetStatus(sfNORMAL);
  // copied_ tells a dialog closed without copying from a finished copy that changed nothing. Both
  // return false, but only the finished copy shows a message.
  if (!copied_) return false;
  ShowErrorBox(QString::fromUtf8(Changed ? kCopyUpdated : kCopyNothingToUpdate), 1);
  return Changed;
}

}  // namespace crv
