/*
 * Shows a quadro's records in a small tool window, with buttons to move by record and by section.
 * Execute stores the model, year and companies in conf_, PrepareQuadro copies what quadro_ needs
 * from there and opens it behind view_, and the dialog then runs. Whichever way it ends,
 * EndPreview notes the record reached and closes the quadro. ended_ pairs each opening with a
 * single closing.
 */
#include "taxforms/windows/preview_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/form_placement.h"
#include "taxforms/windows/current_environment.h"
#include "taxforms/windows/quadro_view.h"

namespace crv {

// conf_ and quadro_ each start from the environment as it is at construction; an operator or
// company changed later does not reach them through it.
TWinPCAnteprima::TWinPCAnteprima(QWidget* parent)
    : QDialog(parent), conf_(CurrentTaxFormEnvironment()), quadro_(CurrentTaxFormEnvironment()) {
  setObjectName(QStringLiteral("WinPCAnteprima"));
  setWindowTitle(QStringLiteral("Anteprima"));
  setWindowFlag(Qt::Tool, true);
  resize(688, 456);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  PANEL_LOGOPROC_ANTE = new QLabel(QStringLiteral("..."), this);
  PANEL_LOGOPROC_ANTE->setObjectName(QStringLiteral("PANEL_LOGOPROC_ANTE"));
  PANEL_LOGOPROC_ANTE->setFixedWidth(41);
  Titolo_testo = new QLabel(QStringLiteral("Anteprima .."), this);
  Titolo_testo->setObjectName(QStringLiteral("Titolo_testo"));
  bar->addWidget(PANEL_LOGOPROC_ANTE);
  bar->addWidget(Titolo_testo, 1);
  auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
  };
  BANTEFIRST = button("BANTEFIRST", QStringLiteral("|<"), QStringLiteral("Inizio"));
  BANTEPRIOR = button("BANTEPRIOR", QStringLiteral("<"), QStringLiteral("Precedente"));
  BANTENEXT = button("BANTENEXT", QStringLiteral(">"), QStringLiteral("Successivo"));
  BANTELAST = button("BANTELAST", QStringLiteral(">|"), QStringLiteral("Ultimo"));
  BSEZPREV = button("BSEZPREV", QStringLiteral("<<"), QStringLiteral("Sezione \nprecedente"));
  BSEZNEXT = button("BSEZNEXT", QStringLiteral(">>"), QStringLiteral("Sezione\nsuccessiva"));
  BANTECLOSE = button("BANTECLOSE", QStringLiteral("X"), QStringLiteral("Chiudi\nanteprima [F9]"));
  box->addLayout(bar);
  view_ = new TPCodeQuadroView(quadro_, nullptr, this);
  view_->setObjectName(QStringLiteral("PCodeQuadroAnte"));
  // Stays hidden until PrepareQuadro has a quadro to show.
  view_->hide();
  box->addWidget(view_, 1);
  // conf_ is handed over by address, so it has to live as long as quadro_ uses it.
  quadro_.SetConfPCode(&conf_);
  quadro_.SetActiveSep(false);
  quadro_.SetVirtualPathBin(vPathProgram);
  // The caption follows title_ through this callback, set before quadro_ receives title_ so that
  // no change from it is missed.
  title_.onChange = [this] { Titolo_testo->setText(title_.Text()); };
  quadro_.SetLabelInfoQuadro(&title_);
  connect(BSEZPREV, &QToolButton::clicked, this, [this] { quadro_.PrevSection(); });
  connect(BSEZNEXT, &QToolButton::clicked, this, [this] { quadro_.NextSection(); });
  connect(BANTEFIRST, &QToolButton::clicked, this, [this] { quadro_.FirstQuadroRecord(); });
  connect(BANTEPRIOR, &QToolButton::clicked, this, [this] { quadro_.PriorQuadroRecord(); });
  connect(BANTENEXT, &QToolButton::clicked, this, [this] { quadro_.NextQuadroRecord(); });
  connect(BANTELAST, &QToolButton::clicked, this, [this] { quadro_.LastQuadroRecord(); });
  connect(BANTECLOSE, &QToolButton::clicked, this, &QDialog::reject);
}

// Covers a window destroyed without passing through done; after a normal close EndPreview returns
// at once.
TWinPCAnteprima::~TWinPCAnteprima() { EndPreview(); }

// With prepared true nothing is opened here: the quadro must already have been opened through
// PrepareQuadro, and the name and record given are only stored.
bool TWinPCAnteprima::Execute(const QString& quadro, const QString& model, const QString& year,
                              const QString& company, const QString& linkedCompany, int record, bool prepared) {
  PANEL_LOGOPROC_ANTE->setText(model);
  conf_.SetModName(model);
  conf_.SetAnnoFisc(year);
  conf_.SetCodDitta(company);
  conf_.SetCodDittaCon(linkedCompany);
  quadroName_ = quadro;
  record_ = record;
  if (!prepared) PrepareQuadro();
  // Set before exec, because changing the flags of a visible window hides it.
  if (HostControl) setWindowFlag(Qt::FramelessWindowHint, true);
  return exec() == QDialog::Accepted;
}

void TWinPCAnteprima::PrepareQuadro() {
  // Read from conf_, so conf_ must be filled before this call, as Execute does.
  quadro_.SetAnnoFisc(conf_.AnnoFisc());
  quadro_.SetModName(conf_.ModName());
  quadro_.SetCompanyCode(conf_.CodDitta());
  // Replaces the folder set in the constructor; the model "ANACOM" has its own.
  quadro_.SetVirtualPathBin(conf_.ModName() == QLatin1String("ANACOM") ? vPathBinAna : ProgramFolderKind);
  quadro_.SetCurrentQuadro(quadroName_);
  view_->show();
  // The view is shown and its character cell measured before the quadro opens on it.
  view_->MeasureCharacterCell();
  quadro_.OpenHidden(record_);
  // Arms EndPreview: left true, it would return at once, with the quadro still open and
  // EndingRecord not updated.
  ended_ = false;
}

void TWinPCAnteprima::EndPreview() {
  if (ended_) return;
  ended_ = true;
  // Taken before CloseHidden, while the quadro is still open on its record.
  EndingRecord = quadro_.CurrentRecTable();
  view_->hide();
  quadro_.CloseHidden();
}

// QDialog's handler is not called, so Enter does not press a default button.
void TWinPCAnteprima::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
}

void TWinPCAnteprima::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After QDialog::showEvent, which may position the dialog itself and would undo the placement.
  if (HostControl) PlaceFormOverPanel(this, HostControl);
}

// accept and reject both come through done, so EndingRecord is set by the time exec returns.
void TWinPCAnteprima::done(int result) {
  EndPreview();
  QDialog::done(result);
}

}  // namespace crv
