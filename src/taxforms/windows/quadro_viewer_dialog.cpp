/*
 * Runs one quadro in a modal dialog, for a record named directly or found through a fiscal link.
 * ShowLinkedQuadro resolves the link and calls Execute, which fills the header, stores the
 * parameters in conf_ and enters ShowModal. showEvent then starts a timer, whose second tick calls
 * ShowQuadro and afterwards ends the dialog. The sequence relies on OpenModel running until the
 * quadro closes, because the session flags are reset and the modal result is set right after it.
 * Closing by button or Escape therefore only sends a request to the quadro.
 */
#include "taxforms/windows/quadro_viewer_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "books/fiscal_database.h"
#include "books/fiscal_link_check.h"
#include "framework/operator_windows.h"
#include "common/text_routines.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "framework/form_placement.h"
#include "framework/operator_right_check.h"
#include "framework/ruzev_conf.h"
#include "taxforms/windows/current_environment.h"
#include "taxforms/windows/quadro_view.h"
#include "taxforms/windows/quadro_windows_wiring.h"

namespace crv {

TWinDlgFormFiscali::TWinDlgFormFiscali(QWidget* parent)
    : TWinDialog(parent), conf_(CurrentTaxFormEnvironment()), quadro_(CurrentTaxFormEnvironment()), host_(this) {
  // ShowQuadro sets the viewMode and readOnly flags on this session.
  quadro_.SetSession(NewWindowSession());
  setObjectName(QStringLiteral("WinDlgFormFiscali"));
  setWindowTitle(QStringLiteral(" Visualizza quadro"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  PANEL_OK->hide();
  PANEL_KEY->hide();
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  box->setContentsMargins(0, 0, 0, 0);
  PANEL_TOP = new QFrame(area);
  PANEL_TOP->setObjectName(QStringLiteral("PANEL_TOP"));
  PANEL_TOP->setFixedHeight(35);
  auto* top = new QGridLayout(PANEL_TOP);
  top->setContentsMargins(4, 0, 4, 0);
  top->setVerticalSpacing(0);
  auto caption = [&](const char* name, const QString& text, int column) {
    auto* l = new QLabel(text, PANEL_TOP);
    l->setObjectName(QString::fromLatin1(name));
    top->addWidget(l, 0, column);
  };
  // Values sit in bold in row 1 under their captions in row 0. Column 1, the company description,
  // has no caption and takes the spare width.
  auto value = [&](const char* name, int column) {
    auto* l = new QLabel(PANEL_TOP);
    l->setObjectName(QString::fromLatin1(name));
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    top->addWidget(l, 1, column);
    return l;
  };
  caption("Label1", QStringLiteral("codice ditta modulo fiscali"), 0);
  LAB_CODDITTA = value("LAB_CODDITTA", 0);
  LAB_DESDITTA = value("LAB_DESDITTA", 1);
  caption("Label4", QStringLiteral("anno"), 2);
  LAB_ANNO = value("LAB_ANNO", 2);
  caption("Label2", QStringLiteral("modello"), 3);
  LAB_MOD = value("LAB_MOD", 3);
  caption("Label3", QStringLiteral("quadro"), 4);
  LAB_QUADRO = value("LAB_QUADRO", 4);
  top->setColumnStretch(1, 1);
  BCLOSEQUADRO = new QPushButton(QStringLiteral("chiudi"), PANEL_TOP);
  BCLOSEQUADRO->setObjectName(QStringLiteral("BCLOSEQUADRO"));
  BCLOSEQUADRO->setToolTip(QStringLiteral("Chiudi visualizzazione \nquadro ed esci .."));
  // Without a focus policy the button leaves the focus in the field editor when it is clicked.
  BCLOSEQUADRO->setFocusPolicy(Qt::NoFocus);
  top->addWidget(BCLOSEQUADRO, 0, 5, 2, 1);
  box->addWidget(PANEL_TOP);
  view_ = new TPCodeQuadroView(quadro_, Config, area);
  // Replaces the one-row step the view set while measuring its cell; a later MeasureCharacterCell
  // call sets that step again.
  view_->verticalScrollBar()->setSingleStep(18);
  view_->hide();
  row_ = new QHBoxLayout;
  row_->addWidget(view_, 1);
  box->addLayout(row_, 1);
  connect(BCLOSEQUADRO, &QPushButton::clicked, this, [this] { BCLOSEQUADROClick(); });

  quadro_.SetConfPCode(&conf_);
  quadro_.SetHost(&host_);
  quadro_.SetActiveSep(true);
  quadro_.SetVirtualPathBin(vPathBinAna);
  // The engine writes its messages and title to plain label objects; these callbacks carry the
  // text to the widgets.
  messageLabel_.onChange = [this] { HelpText->setText(messageLabel_.Text()); };
  titleLabel_.onChange = [this] { LAB_QUADRO->setToolTip(titleLabel_.Text()); };
  quadro_.SetLabelMessage(&messageLabel_);
  quadro_.SetLabelInfoQuadro(&titleLabel_);
  quadro_.onValidField = [this](TPCodeQuadro&) { CommitCurrentField(); };
  InstallQuadroWindows(host_, quadro_, this, view_);
  // Without DataControl there is no company table, and Execute leaves the description empty.
  if (DataControl) {
    DITTE_FISC = std::make_unique<TMAdoTable>(&DataControl->DBFiscali);
    DITTE_FISC->SetTableName(QStringLiteral("DITTE"));
    DITTE_FISC->SetIndexName(QStringLiteral("PrimaryKey"));
    DITTE_FISC->ReadOnly = true;
    quadro_.SetTableDitte(DITTE_FISC.get());
  }
  Timer = new QTimer(this);
  Timer->setInterval(50);
  connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  PlaceFormOnMonitor(this, 0, 0.8);
  const QRect placed = geometry();
  // Keeps the right edge while the width becomes 810. QRect::right() is left + width - 1, hence
  // the + 1: a form at x 100 and 1000 wide has right() 1099 and moves to x 290.
  setGeometry(placed.right() + 1 - 810, placed.top(), 810, placed.height());
}

// Detached before the members are destroyed, so the quadro no longer points to host_ while they
// go.
TWinDlgFormFiscali::~TWinDlgFormFiscali() { quadro_.SetHost(nullptr); }

bool TWinDlgFormFiscali::ShowLinkedQuadro(const QString& year, const QString& module, const QString& key,
                                          const QString& recordNumber, const QString& settings) {
  // The operator's right is checked before the link is looked up, so a refusal ends here with
  // nothing changed.
  if (!CheckOperatorRight(QStringLiteral("MENUFISC"), true)) return false;
  TRecLinkFiscali link;
  const Outcome linked = CheckFiscalLink(CurrentFiscalLinkCaller(), year, module, key, recordNumber, settings, &link);
  if (!linked) {
    ShowErrorBox(linked.Message());
    return false;
  }
  RecLinkFiscali = link;
  // FileName is read as name=value pairs parted by semicolons: "A=1;;B=2" sets A to 1 and B to 2,
  // and the empty part is skipped.
  if (!settings.isEmpty()) {
    for (const QString& item : link.FileName.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      SetGlobalValue(GetField(item, QLatin1Char('='), 0), GetField(item, QLatin1Char('='), 1));
  }
  const bool result = Execute(link.FiscalCompany, link.Year, link.Module, link.IdKey, link.NrRec);
  // The global values and the fiscal database stay in place for the whole modal run and are
  // released whatever Execute returned.
  ClearGlobalValues();
  CloseFiscalDatabase();
  return result;
}

bool TWinDlgFormFiscali::Execute(const QString& company, const QString& year, const QString& model,
                                 const QString& quadro, int record) {
  // The years are compared as text, which orders four-digit years correctly: "2006" is refused and
  // "2007" passes. An empty year passes too.
  if (!year.isEmpty() && year < QLatin1String("2007")) {
    ShowErrorBox(QString::fromUtf8("La funzione è attiva solo con quadri creati dal 2007 in poi"));
    return false;
  }
  LAB_DESDITTA->clear();
  if (DITTE_FISC && DataControl && DataControl->DBFiscali.Connected()) {
    // The description is only for display, so a failure to read it leaves the label empty and the
    // quadro still opens.
    try {
      DITTE_FISC->Open();
      if (SeekKey(*DITTE_FISC, TKeyValues{TKeyValue(company)}))
        LAB_DESDITTA->setText(QLatin1Char(' ') + DITTE_FISC->FieldByName(QStringLiteral("DES"))->AsString());
    } catch (const std::exception&) {
    }
  }
  LAB_CODDITTA->setText(QLatin1Char(' ') + company);
  LAB_ANNO->setText(QLatin1Char(' ') + year);
  LAB_MOD->setText(QLatin1Char(' ') + model);
  LAB_QUADRO->setText(QLatin1Char(' ') + quadro);
  Config->SetStatusForm(sfVAR);
  Config->SetControlsVarMode();
  // ShowQuadro reads these back from conf_ when the timer fires, so they have to be set before
  // ShowModal.
  conf_.SetAnnoFisc(year);
  conf_.SetModName(model);
  conf_.SetCodDitta(company);
  quadroName_ = quadro;
  record_ = record;
  // Zero is what lets showEvent start the timer, so resetting it allows the same dialog to be
  // executed again.
  ticks_ = 0;
  const int result = ShowModal();
  if (DITTE_FISC) DITTE_FISC->Close();
  return result == mrOk;
}

void TWinDlgFormFiscali::showEvent(QShowEvent* event) {
  TWinDialog::showEvent(event);
  // The display starts once, about 100 ms after the dialog first shows.
  if (ticks_ == 0 && !Timer->isActive()) Timer->start();
}

void TWinDlgFormFiscali::TimerTimer() {
  if (++ticks_ < 2) return;
  // Stopped before ShowQuadro, because a tick arriving while the quadro is open would pass the
  // count test and open it again. ticks_ stays at 2, so a repeated show event does not restart the
  // timer.
  Timer->stop();
  ShowQuadro(quadroName_, record_);
  // Reached once the quadro has closed; mrCancel makes Execute return false.
  SetModalResult(mrCancel);
}

void TWinDlgFormFiscali::SetEditable(bool editable) {
  // Read by ShowQuadro when it opens the quadro, so it has to be set beforehand; only the title
  // changes at once.
  editable_ = editable;
  setWindowTitle(editable ? QStringLiteral(" Modifica quadro") : QStringLiteral(" Visualizza quadro"));
}

void TWinDlgFormFiscali::SetSidePanel(QWidget* panel) {
  panel->setParent(view_->parentWidget());
  // Index 0 puts the panel to the left of the quadro view.
  row_->insertWidget(0, panel);
  // The quadro keeps its 78 columns: the dialog grows to the left.
  const int extra = qMax(panel->minimumWidth(), panel->sizeHint().width());
  const QRect placed = geometry();
  // With a 200-pixel panel, a dialog at x 290 and 810 wide moves to x 90 and becomes 1010 wide,
  // its right edge unchanged. From x 100 the left edge stops at 0 and the rest of the growth goes
  // to the right.
  setGeometry(qMax(0, placed.left() - extra), placed.top(), placed.width() + extra, placed.height());
}

void TWinDlgFormFiscali::ShowQuadro(const QString& quadro, int record) {
  QuadroSession& session = quadro_.Session();
  session.viewMode = !editable_;
  session.readOnly.SetByHost(!editable_);
  // An empty model name and "ANACOM" use vPathBinAna; other models use vPathBinMod.
  quadro_.SetVirtualPathBin(!conf_.ModName().isEmpty() && conf_.ModName() != QLatin1String("ANACOM") ? vPathBinMod
                                                                                                    : vPathBinAna);
  // The view was created hidden and has to be visible before OpenModel places editors in it.
  view_->show();
  quadro_.SetEnvironment(CurrentTaxFormEnvironment());
  quadro_.SetAnnoFisc(conf_.AnnoFisc());
  quadro_.SetModName(conf_.ModName());
  quadro_.SetCompanyCode(conf_.CodDitta());
  quadro_.SetCurrentQuadro(quadro);
  // Runs when the quadro has all its parameters but is not open yet, the last point at which a
  // caller can adjust it.
  if (onShowQuadro) onShowQuadro();
  quadro_.OpenModel(record);
  // The flags hold for this one display, so they are reset as soon as OpenModel returns.
  session.viewMode = false;
  session.readOnly.SetByHost(false);
}

TPCodeQuadro& TWinDlgFormFiscali::ShownQuadro() {
  // The host may be showing a quadro other than quadro_; closing and section keys must reach that
  // one.
  TPCodeQuadro* shown = host_.ShownQuadro();
  return shown ? *shown : quadro_;
}

void TWinDlgFormFiscali::BCLOSEQUADROClick() {
  TPCodeQuadro& shown = ShownQuadro();
  // This only asks. The dialog itself ends when OpenModel returns to TimerTimer.
  if (shown.IsOpen()) shown.RequestClose(2);
}

bool TWinDlgFormFiscali::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  TPCodeQuadro& shown = ShownQuadro();
  const bool viewMode = shown.Session().viewMode;
  // Ctrl+Left and Ctrl+Right page the sections here only in view mode. While editing, the field
  // editor gets them and reports them as CtrlLeft and CtrlRight through KeyOf.
  if (viewMode && shown.IsOpen() && shift == Qt::ControlModifier && key == Qt::Key_Left) {
    shown.PrevSection();
    return true;
  }
  if (viewMode && shown.IsOpen() && shift == Qt::ControlModifier && key == Qt::Key_Right) {
    shown.NextSection();
    return true;
  }
  if (key == Qt::Key_Escape) {
    BCLOSEQUADROClick();
    // Escape is consumed even when no quadro is open, so the base dialog does not act on it.
    return true;
  }
  // The quadro's editor takes its own keys (the ones that end an input).
  for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
    if (qobject_cast<TPCodeQuadroView*>(w)) return false;
  // Reached only when the focus is outside a quadro view; the false returned above leaves the key
  // to the focused editor.
  return TWinDialog::FormKeyDown(key, shift);
}

}  // namespace crv
