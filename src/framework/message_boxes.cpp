/*
 * Builds the error box, the yes/no question and the wait box, with the key handling the first two
 * share. A caller constructs a box, gives it its text through Setup or SetMessage, which also
 * sizes and centres it, and then opens it. The question's default answer can still be changed
 * after Setup, because the focus is placed when the box shows. ActsOn tells whether a key would do
 * something in a box, even before it is visible, while keyPressEvent acts on letters once it is
 * open.
 */
#include "framework/message_boxes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/form_placement.h"
#include "framework/font_table.h"

namespace crv {
namespace {

// CustomizeWindowHint turns off the default title bar buttons and WindowTitleHint brings back just
// the title, so a box is left through its own buttons or Esc.
constexpr Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowStaysOnTopHint;

QLabel* Header(QWidget* parent) {
  auto* l = new QLabel(" Attenzione !", parent);
  l->setObjectName("PANEL_TITLE");
  l->setAutoFillBackground(true);
  l->setStyleSheet("background:#788cbc; color:white; font: " + NamedFontCss(QStringLiteral("Verdana"), 9, true) +
                   "; padding:3px;");
  return l;
}

QLabel* Message(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName("Testo");
  l->setWordWrap(true);
  // A word-wrapped label has no natural width; the minimum keeps long texts from being laid out
  // narrow and tall.
  l->setMinimumWidth(320);
  l->setStyleSheet("color:#505050; font: " + NamedFontCss(QStringLiteral("Verdana"), 9) + ";");
  return l;
}

// The picture starts hidden, so the box that owns it must show it.
QLabel* Picture(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
  l->setAlignment(Qt::AlignTop);
  l->hide();
  return l;
}

// Texts keep the Windows line breaks they were written with.
QString ShownText(const QString& text) {
  QString t = text;
  // Pairs are replaced first: "a\r\nb" becomes two lines, whereas replacing the single '\r' first
  // would leave an empty line between them.
  t.replace("\r\n", "\n").replace('\r', '\n');
  return t;
}

// The letter a button's caption underlines ("&Si": S), none without one.
QChar UnderlinedLetter(const QString& caption) {
  // Stops one short of the end, so a trailing "&" underlines nothing. In "A && &B" the pair is
  // skipped as a whole and the result is B.
  for (int i = 0; i + 1 < caption.size(); ++i) {
    if (caption.at(i) != QLatin1Char('&')) continue;
    if (caption.at(i + 1) != QLatin1Char('&')) return caption.at(i + 1).toUpper();
    ++i;  // "&&" is a plain ampersand
  }
  return QChar();
}

}  // namespace

namespace {

// The letter typed alone or with Alt, none for any other key.
QChar TypedLetter(const QKeyEvent& e) {
  // Shift and the keypad flag are dropped, so "s" and "S" count alike; Ctrl stays in the mask and
  // rules the key out. Key_A to Key_Z have the codes of the capital letters, which is why the key
  // can be compared with the upper-case result of UnderlinedLetter.
  const Qt::KeyboardModifiers mods = e.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if ((mods == Qt::NoModifier || mods == Qt::AltModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
    return QChar(char16_t(e.key()));
  return QChar();
}

}  // namespace

QList<QPushButton*> LetterButtonsBox::Buttons() const {
  QList<QPushButton*> usable;
  // Hidden or not, as the box is asked before it shows.
  for (QPushButton* button : findChildren<QPushButton*>())
    if (!button->isHidden() && button->isEnabled()) usable << button;
  return usable;
}

bool LetterButtonsBox::ActsOn(const QKeyEvent& key) const {
  const QList<QPushButton*> buttons = Buttons();
  // A letter is settled here: one that no usable button underlines does nothing in the box.
  if (const QChar letter = TypedLetter(key); !letter.isNull())
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const QPushButton* b) { return UnderlinedLetter(b->text()) == letter; });
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // With a single button there is nowhere to move, so the error box does not claim these keys
      // while the question does.
      return buttons.size() > 1;
    default:
      return false;
  }
}

void LetterButtonsBox::keyPressEvent(QKeyEvent* e) {
  if (const QChar letter = TypedLetter(*e); !letter.isNull()) {
    for (QPushButton* button : Buttons()) {
      // Buttons() also returns those of a box not yet shown, hence the extra visibility test. If
      // two buttons underline the same letter, the first one found is clicked.
      if (!button->isVisible() || UnderlinedLetter(button->text()) != letter) continue;
      e->accept();
      button->click();
      return;
    }
  }
  // Letters without a button and the other keys go on to QDialog, which handles Enter and Esc.
  QDialog::keyPressEvent(e);
}

void CentreOnScreen(QWidget* window) {
  // The size must be final before the frame is measured. A 400 x 200 frame on a free area of 1920
  // x 1040 at the origin lands at 760, 420. Without a screen the window is resized but not moved.
  window->adjustSize();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect r = window->frameGeometry();
  r.moveCenter(screen->availableGeometry().center());
  window->move(r.topLeft());
}

TWinFORMERR::TWinFORMERR(QWidget* parent) : LetterButtonsBox(parent, kBoxFlags) {
  setObjectName("WinFORMERR");
  setWindowTitle(" Attenzione");
  setModal(true);
  auto* root = new QVBoxLayout(this);
  PANEL_TITLE = Header(this);
  root->addWidget(PANEL_TITLE);
  auto* body = new QHBoxLayout;
  ICONA00 = Picture(this, "ICONA00", QStyle::SP_MessageBoxWarning);
  ICONA01 = Picture(this, "ICONA01", QStyle::SP_MessageBoxInformation);
  Testo = Message(this);
  body->addWidget(ICONA00);
  body->addWidget(ICONA01);
  body->addWidget(Testo, 1);
  root->addLayout(body);
  BCANCEL = new QPushButton("&Esci", this);
  BCANCEL->setObjectName("BCANCEL");
  BCANCEL->setToolTip("Chiudi la finestra ..");
  // Enter presses this button, and Esc ends the dialog through the same reject().
  BCANCEL->setDefault(true);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BCANCEL);
  root->addLayout(buttons);
}

void TWinFORMERR::Setup(const QString& message, int kind) {
  // Both pictures are set on each call, so a box set up again with another kind does not keep the
  // earlier picture.
  ICONA00->setVisible(kind == 0);
  ICONA01->setVisible(kind == 1);
  const bool information = kind == 1;
  setWindowTitle(information ? QStringLiteral(" Informazione") : QStringLiteral(" Attenzione"));
  PANEL_TITLE->setText(information ? QStringLiteral(" Informazione") : QStringLiteral(" Attenzione !"));
  // A job done is no alarm: only errors and warnings sound.
  if (!information) QApplication::beep();
  Testo->setText(ShownText(message));
  // Comes after the text and picture, since both decide the size that centring works with.
  CentreOnScreen(this);
  KeepDialogSize(this);
}

TWinFORMMSG::TWinFORMMSG(QWidget* parent) : LetterButtonsBox(parent, kBoxFlags) {
  setObjectName("WinFORMMSG");
  setWindowTitle(" Conferma");
  setModal(true);
  auto* root = new QVBoxLayout(this);
  root->addWidget(Header(this));
  auto* body = new QHBoxLayout;
  // The member named Picture hides the helper function inside this class, so the call needs the
  // namespace.
  Picture = crv::Picture(this, "ICONA", QStyle::SP_MessageBoxQuestion);
  Picture->show();
  Testo = Message(this);
  body->addWidget(Picture);
  body->addWidget(Testo, 1);
  root->addLayout(body);
  BOK = new QPushButton("&Si     ", this);
  BOK->setObjectName("BOK");
  BOK->setToolTip("Conferma");
  BCANCEL = new QPushButton("&No", this);
  BCANCEL->setObjectName("BCANCEL");
  BCANCEL->setToolTip("Annulla ..");
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BOK);
  buttons->addWidget(BCANCEL);
  root->addLayout(buttons);
  // Gives first_ a button from the start: showEvent uses it without a null test, even if the
  // caller sets no order.
  SetTabOrder(0);
}

void TWinFORMMSG::Setup(const QString& question) {
  QApplication::beep();
  Testo->setText(ShownText(question));
  CentreOnScreen(this);
  KeepDialogSize(this);
}

// Keeps first_, the tab order and the default button in step, so the button that gets the focus is
// also the one Enter presses.
void TWinFORMMSG::SetTabOrder(int defaultAnswer) {
  first_ = defaultAnswer == 1 ? BOK : BCANCEL;
  QPushButton* second = first_ == BOK ? BCANCEL : BOK;
  setTabOrder(first_, second);
  first_->setDefault(true);
  second->setDefault(false);
}

void TWinFORMMSG::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The tab reason makes styles that mark only keyboard focus draw the frame, so the operator sees
  // which answer is ready.
  first_->setFocus(Qt::TabFocusReason);
}

TWinFormAttendi::TWinFormAttendi(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("WinFormAttendi");
  setWindowTitle(" Attenzione");
  setWindowOpacity(200.0 / 255.0);
  setAutoFillBackground(true);
  setStyleSheet("TWinFormAttendi, QWidget#WinFormAttendi { background:#f4f4f4; border:1px solid #788cbc; }");
  auto* root = new QHBoxLayout(this);
  auto* pic = new QLabel(this);
  pic->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
  root->addWidget(pic);
  lab_msg = new QLabel(this);
  lab_msg->setObjectName("lab_msg");
  lab_msg->setStyleSheet("font: " + NamedFontCss(QStringLiteral("Verdana"), 10, true) + "; color:#303060;");
  root->addWidget(lab_msg, 1);
  SetMessage("Elaborazione\r\nin corso ...");
}

void TWinFormAttendi::SetMessage(const QString& text) {
  lab_msg->setText(ShownText(text));
  // Centred again for each text, as the box grows or shrinks with it.
  CentreOnScreen(this);
}

void TWinFormAttendi::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Only takes the box off the screen: the object stays alive and the work it announces is not
    // told.
    hide();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TWinFormAttendi::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Paints at once instead of queuing an update, because the caller may start long work without
  // returning to the event loop.
  repaint();
}

}  // namespace crv
