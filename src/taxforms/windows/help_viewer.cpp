/*
 * Shows a help text one screenful at a time in a maximized modal dialog. pages_ holds the position
 * in the opened file: buttons, keys and searches move it, then Redisplay fetches the text for that
 * position and puts it in items_, which label_ draws. ShowHelp goes through Prepare, so the file
 * is open and its first screen laid out before the dialog runs. The number of lines follows the
 * viewport's height, so a resize also ends in Redisplay.
 */
#include "taxforms/windows/help_viewer.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/operator_windows.h"
#include "framework/lists/win_inpbox.h"
#include "taxforms/windows/quadro_label.h"

namespace crv {

TWinHelp::TWinHelp(QWidget* parent) : QDialog(parent), host_(this) {
  setObjectName(QStringLiteral("WinHelp"));
  setWindowTitle(QStringLiteral("Nembrio HELP"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral(" Riferimenti Legislativi ..."), this);
  title->setObjectName(QStringLiteral("Titolo_testo"));
  top->addWidget(title, 1);
  auto* keys = new QWidget(this);
  keys->setObjectName(QStringLiteral("PANEL_TASTI"));
  auto* keyRow = new QHBoxLayout(keys);
  auto button = [&](const char* name, const QString& caption, const QString& hint) {
    auto* b = new QToolButton(keys);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // Without focus on the buttons, the arrow and paging keys are not taken by a button just
    // clicked.
    b->setFocusPolicy(Qt::NoFocus);
    keyRow->addWidget(b);
    return b;
  };
  BRICERCA = button("BRICERCA", QStringLiteral("Cerca"), QStringLiteral("Ricerca [F3]"));
  BRIPRICERCA = button("BRIPRICERCA", QStringLiteral("Ripeti"), QStringLiteral("Ripeti Ricerca [F5]"));
  BHOME = button("BHOME", QStringLiteral("|<"), QStringLiteral("Inizio Help [INIZIO]"));
  BPGUP = button("BPGUP", QStringLiteral("<<"), QStringLiteral("Pagina Precedente [PG-SU]"));
  BUP = button("BUP", QStringLiteral("<"), QStringLiteral("Riga Precedente [SU]"));
  BDOWN = button("BDOWN", QStringLiteral(">"), QStringLiteral("Riga Successiva [GIU]"));
  BPGDN = button("BPGDN", QStringLiteral(">>"), QStringLiteral("Pagina Successivo [PAG-GIU]"));
  BLAST = button("BLAST", QStringLiteral(">|"), QStringLiteral("Fine Help [FINE]"));
  BESCI = button("BESCI", QStringLiteral(" Esci"), QStringLiteral("Esci [ESC]"));
  top->addWidget(keys);
  box->addLayout(top);
  quadro_ = new QScrollArea(this);
  quadro_->setObjectName(QStringLiteral("Quadro"));
  quadro_->setFrameShape(QFrame::NoFrame);
  // Vertical movement belongs to pages_, which supplies just the lines on screen; a scroll bar
  // would move only within the current screenful.
  quadro_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The label works on the items_ of this window, so Redisplay changes what it draws by refilling
  // items_. setWidget then hands the label to the scroll area, which deletes it.
  label_ = new TPCodeLabelSez(items_);
  quadro_->setWidget(label_);
  box->addWidget(quadro_, 1);
  lineHeight_ = new QLabel(this);
  lineHeight_->setObjectName(QStringLiteral("Label1"));
  lineHeight_->hide();
  // The Part's button mix-up kept: the Home button pages up and the page-up
  // button goes to the start.
  connect(BHOME, &QToolButton::clicked, this, [this] { pages_.PageUp(); Redisplay(); });
  connect(BPGUP, &QToolButton::clicked, this, [this] { pages_.Home(); Redisplay(); });
  // A move in pages_ changes nothing on screen by itself, so it needs the Redisplay after it.
  connect(BUP, &QToolButton::clicked, this, [this] { pages_.LineUp(); Redisplay(); });
  connect(BDOWN, &QToolButton::clicked, this, [this] { pages_.LineDown(); Redisplay(); });
  connect(BPGDN, &QToolButton::clicked, this, [this] { pages_.PageDown(); Redisplay(); });
  connect(BLAST, &QToolButton::clicked, this, [this] { pages_.End(); Redisplay(); });
  // No Redisplay in these two handlers: Search and FindNext do it themselves.
  connect(BRICERCA, &QToolButton::clicked, this, [this] { AskAndSearch(); });
  connect(BRIPRICERCA, &QToolButton::clicked, this, [this] { FindNext(); });
  connect(BESCI, &QToolButton::clicked, this, &QDialog::reject);
  setWindowState(Qt::WindowMaximized);
}

TWinHelp::~TWinHelp() = default;

// Whole lines only: a viewport 610 high with characters 20 high gives 30. The lower bound of 1
// keeps a viewport shorter than a line from asking for an empty page.
int TWinHelp::LinesOnScreen() const { return qMax(1, quadro_->viewport()->height() / label_->CharHeight()); }

// False means that the operator has already been told why, so ShowHelp returns without a message
// of its own.
bool TWinHelp::Prepare(const QString& helpFile, int topic) {
  const Outcome opened = pages_.Open(helpFile, topic, LinesOnScreen());
  if (!opened) {
    ShowErrorBox(opened.Message());
    return false;
  }
  Redisplay();
  return true;
}

void TWinHelp::ShowHelp(const QString& helpFile, int topic) {
  if (!QFile::exists(helpFile)) return;
  if (!Prepare(helpFile, topic)) return;
  exec();
}

void TWinHelp::Redisplay() {
  // The line count is measured again at each call, since the viewport may have changed since the
  // last one.
  const QByteArray text = pages_.Redisplay(LinesOnScreen());
  // Updates stay off while items_ is emptied and refilled, so that no half-built screen is
  // painted.
  label_->setUpdatesEnabled(false);
  items_.Clear();
  items_.SetSectionText(text);
  // The label covers at least the viewport: a hint of 900 by 400 in a viewport of 800 by 600 gives
  // 900 by 600, the extra width left to horizontal scrolling.
  label_->resize(label_->sizeHint().expandedTo(quadro_->viewport()->size()));
  label_->setUpdatesEnabled(true);
  label_->update();
}

void TWinHelp::Search(const QString& text) {
  pages_.Search(text, host_);
  Redisplay();
}

void TWinHelp::FindNext() {
  pages_.FindNext(host_);
  Redisplay();
}

void TWinHelp::AskAndSearch() {
  QStringList values;
  const bool typed = host_.InputBox(QStringLiteral("Ricerca... "), QStringLiteral("Testo: ,A,40,0"), &values);
  // A prompt given up still reaches Search, with an empty text.
  Search(typed ? values.value(0) : QString());
}

void TWinHelp::keyPressEvent(QKeyEvent* event) {
  // Keys pressed with Shift stop here and do not reach QDialog either.
  if (event->modifiers() & Qt::ShiftModifier) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_PageUp: pages_.PageUp(); break;
    case Qt::Key_PageDown: pages_.PageDown(); break;
    case Qt::Key_Up: pages_.LineUp(); break;
    case Qt::Key_Down: pages_.LineDown(); break;
    case Qt::Key_Home: pages_.Home(); break;
    case Qt::Key_End: pages_.End(); break;
    // F3 and F5 return at once because their methods redraw; the movement keys above break out to
    // the single Redisplay at the end.
    case Qt::Key_F3: AskAndSearch(); return;
    case Qt::Key_F5: FindNext(); return;
    default: QDialog::keyPressEvent(event); return;
  }
  Redisplay();
}

void TWinHelp::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Redisplay();
}

}  // namespace crv
