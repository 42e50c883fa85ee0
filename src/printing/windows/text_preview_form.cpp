/*
 * Shows a text report one page at a time from its own copy of the pages. Buttons and keys both
 * change page through ShowPage, which keeps current_ within range and refreshes the status line.
 * Keys arrive either through the event filter on PageView or through the dialog's keyPressEvent,
 * and both pass them to HandleKey first. PrintClick runs the port dialog, sends the chosen pages
 * and adds them to PagesSentToPort, which the caller can read after the preview.
 */
#include "printing/windows/text_preview_form.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "platform/codepage.h"
#include "printing/engine/printer_ports.h"
#include "printing/windows/text_setup_window.h"

namespace crv {

namespace {

QPushButton* Button(QWidget* parent, QLayout* layout, const char* name, const QString& text, const QString& hint) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  // Clicking a button leaves the keyboard focus in the page view, so the arrow and page keys go on
  // working there.
  b->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(b);
  return b;
}

}  // namespace

TZRPreviewForm::TZRPreviewForm(const std::vector<TTextPage>& pages, const QString& title, QWidget* parent)
    : QDialog(parent), pages_(pages) {
  setObjectName(QStringLiteral("ZRPreviewForm"));
  setWindowTitle(title.isEmpty() ? QStringLiteral("Anteprima di stampa ...") : title);
  auto* main = new QVBoxLayout(this);
  auto* caption = new QLabel(QStringLiteral("Anteprima di stampa ..."), this);
  caption->setObjectName(QStringLiteral("Titolo_testo"));
  main->addWidget(caption);
  auto* bar = new QHBoxLayout;
  main->addLayout(bar);
  BHOME = Button(this, bar, "BHOME", QStringLiteral("<<"), QStringLiteral("Prima pagina"));
  BPREV = Button(this, bar, "BPREV", QStringLiteral("<"), QStringLiteral("Pagina precedente"));
  BNEXT = Button(this, bar, "BNEXT", QStringLiteral(">"), QStringLiteral("Pagina successiva"));
  BEND = Button(this, bar, "BEND", QStringLiteral(">>"), QStringLiteral("Ultima pagina"));
  BPRINT = Button(this, bar, "BPRINT", QStringLiteral("Stampa"), QStringLiteral("Stampa [F5]"));
  BSAVE = Button(this, bar, "BSAVE", QStringLiteral("Salva"), QStringLiteral("Salva stampa corrente [ F8 ]"));
  SETUP = Button(this, bar, "SETUP", QStringLiteral("Configura stampante"), QStringLiteral("Configura stampante"));
  bar->addStretch(1);
  BESCI = Button(this, bar, "BESCI", QStringLiteral("Esci"), QStringLiteral("Esci [ESC]"));
  PageView = new QPlainTextEdit(this);
  PageView->setObjectName(QStringLiteral("PageView"));
  PageView->setReadOnly(true);
  PageView->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  PageView->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSize(10);
  PageView->setFont(mono);
  // The filter sees a key before the text view does, so PageUp and PageDown change the report page
  // instead of scrolling the text.
  PageView->installEventFilter(this);
  main->addWidget(PageView, 1);
  auto* foot = new QHBoxLayout;
  Status = new QLabel(QStringLiteral("Elaborazione ..."), this);
  Status->setObjectName(QStringLiteral("Status"));
  LAB_ELABORAZIONE = new QLabel(QStringLiteral(" elaborazione in corso \n .. Attendere ! ... "), this);
  LAB_ELABORAZIONE->hide();
  ProgressBar = new QProgressBar(this);
  ProgressBar->hide();
  foot->addWidget(Status, 1);
  foot->addWidget(LAB_ELABORAZIONE);
  foot->addWidget(ProgressBar);
  main->addLayout(foot);

  connect(BHOME, &QPushButton::clicked, this, [this] { ShowPage(1); });
  // May ask for page 0, and BNEXT for one past the last; ShowPage brings both back into range.
  connect(BPREV, &QPushButton::clicked, this, [this] { ShowPage(current_ - 1); });
  connect(BNEXT, &QPushButton::clicked, this, [this] { ShowPage(current_ + 1); });
  connect(BEND, &QPushButton::clicked, this, [this] { ShowPage(PageCount()); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(SETUP, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(BSAVE, &QPushButton::clicked, this, [this] {
    // Looked up at each click, so a chooser assigned after construction is still used.
    const QString name = SaveFileChooser ? SaveFileChooser()
                                         : QFileDialog::getSaveFileName(this, QStringLiteral("Salva stampa"), QString(),
                                                                        QStringLiteral("Text files (*.txt);;All files (*.*)"));
    if (!name.isEmpty()) SaveTo(name);
  });
  connect(BESCI, &QPushButton::clicked, this, [this] { close(); });
  ShowPage(1);
}

void TZRPreviewForm::ShowPage(int page, bool caretAtEnd) {
  // Besides clearing the view, this return protects the clamp below, whose upper bound would be 0
  // and so under its lower bound of 1.
  if (pages_.empty()) {
    PageView->clear();
    UpdatePageStatus();
    return;
  }
  // With 5 pages, 0 becomes 1 and 6 becomes 5. current_ is 1-based, hence the -1 when indexing
  // pages_.
  current_ = std::clamp(page, 1, PageCount());
  PageView->setPlainText(pages_[current_ - 1].lines.join(QLatin1Char('\n')));
  QTextCursor c = PageView->textCursor();
  // The end is used when Up leaves the top of the following page, so that the caret goes on
  // upwards from the last line.
  c.movePosition(caretAtEnd ? QTextCursor::End : QTextCursor::Start);
  PageView->setTextCursor(c);
  UpdatePageStatus();
}

void TZRPreviewForm::UpdatePageStatus() {
  Status->setText(QStringLiteral("Pag. %1 di %2").arg(pages_.empty() ? 0 : current_).arg(PageCount()));
}

bool TZRPreviewForm::SaveTo(const QString& fileName) {
  if (!WriteTextFile(fileName, TextPagesAsFile(pages_))) {
    ShowErrorBox(QStringLiteral("Nome di file errato ..."));
    return false;
  }
  return true;
}

void TZRPreviewForm::PrintClick() {
  TWinZRSetup setup(this);
  const bool chosen = SetupRunner ? SetupRunner(setup) : setup.Execute();
  if (!chosen) return;
  // The printer gets its pitch again before the pages.
  QByteArray bytes = PortInitCodes(setup.PrintType, false, 0);
  // The dialog is a local object but still alive here, so its options can be read after it has
  // closed.
  bytes += TextPortBytes(pages_, setup.FromPage, setup.ToPage, setup.Copies);
  const Outcome sent = SendToPort(ProgramFolder, setup.PortName, bytes);
  // A failed send returns before the tally, so PagesSentToPort counts no page of it.
  if (!sent) {
    ShowErrorBox(sent.Message());
    return;
  }
  // The range as the port bytes took it: both ends given, or every page.
  const bool range = setup.FromPage >= 1 && setup.ToPage >= 1;
  // With 10 pages, 3 to 20 counts min(20, 10) - 3 + 1 = 8, and 12 to 15 gives -1, raised to 0.
  // Copies are not multiplied in, and repeated prints add up.
  PagesSentToPort += range ? std::max(0, std::min(setup.ToPage, PageCount()) - setup.FromPage + 1) : PageCount();
}

// True means the key is used up; false lets the view or the dialog handle it in its usual way.
bool TZRPreviewForm::HandleKey(QKeyEvent* e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const QTextCursor c = PageView->textCursor();
  switch (e->key()) {
    case Qt::Key_Escape:
      // Goes through the button to reach the same close and question. The key is used up even when
      // the button is disabled, so QDialog's own Esc handling does not run.
      if (BESCI->isEnabled()) BESCI->click();
      return true;
    case Qt::Key_PageUp:
      ctrl ? ShowPage(1) : ShowPage(current_ - 1);
      return true;
    case Qt::Key_PageDown:
      ctrl ? ShowPage(PageCount()) : ShowPage(current_ + 1);
      return true;
    case Qt::Key_Up:
      // Turns the page only when the caret is at the very start of the text; elsewhere, and on
      // page 1, the view just moves its caret.
      if (c.position() == 0 && current_ >= 2) {
        ShowPage(current_ - 1, true);
        return true;
      }
      return false;
    case Qt::Key_Down:
      // The mirror of Up: the caret must be at the very end, and the next page opens with it at
      // the start.
      if (c.atEnd() && current_ < PageCount()) {
        ShowPage(current_ + 1);
        return true;
      }
      return false;
    case Qt::Key_F5:
      if (e->modifiers() == Qt::NoModifier && BPRINT->isEnabled()) {
        BPRINT->click();
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TZRPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps the key from PageView; other events and keys go on as usual.
  if (watched == PageView && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

void TZRPreviewForm::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

void TZRPreviewForm::closeEvent(QCloseEvent* event) {
  // Runs for close() from the exit button as well as for the window's own close; ignoring the
  // event keeps the preview open.
  if (!AskConfirmation(QStringLiteral("Confermi uscita ?"))) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace crv
