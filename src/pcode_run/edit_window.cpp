/*
 * Shows one quadro in a plain window and lets the operator work on it through the engine. The
 * constructor joins the engine's quadro to its view, labels and host; Open then says which record
 * to load and must succeed before there is anything to edit. Leaving a field may put an exit
 * request into the quadro, which is picked up from the event loop and turned into a save, a move
 * or a close. Section paging takes another path, through a key filter on the whole application.
 */
#include "edit_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "common/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "taxforms/windows/quadro_view.h"

namespace crv {
namespace {

// Data and programs both come from the one root of the options; whatever is not overwritten keeps
// its value from the current environment.
TaxFormEnvironment EnvironmentOf(const RunOptions& o) {
  TaxFormEnvironment env = CurrentTaxFormEnvironment();
  env.dataRoot = o.root;
  env.programFolder = o.root;
  env.operatorCode = o.operatorCode;
  env.modelYear = o.year;
  return env;
}

}  // namespace

TRunEditWindow::TRunEditWindow(const RunOptions& options, QWidget* parent)
    : QWidget(parent), options_(options), conf_(EnvironmentOf(options)), quadro_(EnvironmentOf(options)),
      host_(this) {
  setObjectName(QStringLiteral("PcodeRunEdit"));
  setWindowTitle(QStringLiteral("pcode_run - quadro ") + options.quadro);
  ruzev_ = new TRuzevConf(this);
  ruzev_->setObjectName(QStringLiteral("Config"));
  auto* box = new QVBoxLayout(this);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("LabelInfoQuadro"));
  view_ = new TPCodeQuadroView(quadro_, ruzev_, this);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LabelMessage"));
  help_ = new QLabel(this);
  help_->setObjectName(QStringLiteral("HelpLine"));
  box->addWidget(title_);
  box->addWidget(view_, 1);
  box->addWidget(message_);
  box->addWidget(help_);
  ruzev_->OnHelpOnLine = [this](TRuzevConf*, const QString& text) { help_->setText(text); };
  // The engine writes to plain QuadroLabel objects, and these callbacks carry each change over to
  // the real widgets.
  titleLabel_.onChange = [this] { title_->setText(titleLabel_.Text()); };
  messageLabel_.onChange = [this] {
    message_->setText(messageLabel_.Text());
    message_->setVisible(messageLabel_.Visible());
  };
  quadro_.SetHost(&host_);
  quadro_.SetConfPCode(&conf_);
  quadro_.SetLabelInfoQuadro(&titleLabel_);
  quadro_.SetLabelMessage(&messageLabel_);
  // The handler already installed is captured before the assignment replaces it, so it still runs
  // first. The zero timer delays AfterFieldExit until the exit handling has returned, because it
  // may close the window or change the record under the editor being left.
  ruzev_->onExitField = [this, previous = ruzev_->onExitField](QObject* editor) {
    if (previous) previous(editor);
    QTimer::singleShot(0, this, [this] { AfterFieldExit(); });
  };
  qApp->installEventFilter(this);
  resize(820, 700);
}

TRunEditWindow::~TRunEditWindow() { qApp->removeEventFilter(this); }

// Year, model and company have to be set before the folders are ensured and the files opened. A
// record of 0 means none was given, and the quadro is told so instead of being sent to record 0.
bool TRunEditWindow::Open(QString* error) {
  conf_.SetAnnoFisc(options_.year);
  conf_.SetModName(options_.model);
  conf_.SetCodDitta(options_.company);
  conf_.EnsureFolders();
  quadro_.SetCompanyCode(options_.company);
  quadro_.SetCurrentQuadro(options_.quadro);
  quadro_.SetRecordGiven(options_.record > 0);
  if (options_.record > 0) quadro_.SetCurrentRecTable(options_.record);
  const Outcome opened = quadro_.OpenModelFiles(0);
  if (!opened) {
    *error = opened.Message();
    return false;
  }
  // Opening can succeed without yielding a quadro, so this case gets its own message.
  if (!quadro_.IsOpen()) {
    *error = QStringLiteral("Quadro ") + options_.quadro + QStringLiteral(" non presente in ") + quadro_.BinFolder();
    return false;
  }
  view_->MeasureCharacterCell();
  quadro_.Display();
  return true;
}

// The request is copied and cleared before it is served: the question box runs its own event loop,
// and a request left standing could be served twice. For action 3 with target record 5, the record
// is saved and the move to 5 follows only if the save succeeded.
void TRunEditWindow::AfterFieldExit() {
  TExitRequest& exit = quadro_.MutableExitRequest();
  if (!exit.requested) return;
  const TExitRequest asked = exit;
  exit = TExitRequest();
  switch (asked.action) {
    case 1:
      if (AskConfirmation(QStringLiteral("Confermi uscita senza salvare"), 0)) close();
      break;
    case 2:
      if (quadro_.SaveCurrentRecord(false)) messageLabel_.SetText(QStringLiteral("Record salvato"));
      break;
    case 3:
    case 4:
      if (quadro_.SaveCurrentRecord(false)) quadro_.GotoQuadroRecord(asked.targetRecord);
      break;
    default:
      break;
  }
}

// Being installed on the application, this sees a key before the focused editor does, and
// returning true keeps it from that editor. The modifiers must be exactly Ctrl, so
// Ctrl+Shift+Right still reaches the editor for selecting text.
bool TRunEditWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && isActiveWindow()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Right) {
      quadro_.NextSection();
      return true;
    }
    if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Left) {
      quadro_.PrevSection();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace crv
