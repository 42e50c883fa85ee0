/*
 * Edits a quadro's notes as plain text and decides when they are written and when closing must ask
 * first. Execute loads the text and runs the dialog; the "ok" path goes through SaveText, the
 * "Esci" path through closeEvent. Both depend on modified_, which typing sets and a load or a
 * successful save sets anew. readOnly_ overrides it, so a read-only text neither counts as changed
 * nor gets saved.
 */
#include "taxforms/windows/notes_editor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/model_year.h"
#include "framework/operator_windows.h"
#include "taxforms/engine/help_pages.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/windows/quadro_label.h"

namespace crv {

TWinPCEDIT::TWinPCEDIT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WinPCEDIT"));
  setWindowTitle(QStringLiteral(" Editor .."));
  resize(792, 439);
  setMinimumWidth(580);
  auto* box = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  LAB_TITLE = new QLabel(QStringLiteral(" Titolo ... "), this);
  LAB_TITLE->setObjectName(QStringLiteral("LAB_TITLE"));
  BOK = new QPushButton(QStringLiteral("ok"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BOK->setToolTip(QStringLiteral("Conferma [F2]"));
  BCANCEL = new QPushButton(QStringLiteral("Esci"), this);
  BCANCEL->setObjectName(QStringLiteral("BCANCEL"));
  BCANCEL->setToolTip(QStringLiteral("Esci [ESC]"));
  // The keyboard stays with the editor after a click on either button.
  for (QPushButton* b : {BOK, BCANCEL}) b->setFocusPolicy(Qt::NoFocus);
  top->addWidget(LAB_TITLE, 1);
  top->addWidget(BOK);
  top->addWidget(BCANCEL);
  box->addLayout(top);
  auto* ruler = new QLabel(QStringLiteral(".........1.........2.........3.........4.........5.........6.........7.........8...."), this);
  ruler->setObjectName(QStringLiteral("Panel5"));
  ruler->setFont(QuadroLabelFont(11));
  box->addWidget(ruler);
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("Editor"));
  // Same font and size as the ruler, and no wrapping below, so that the ruler's columns match
  // those of the text.
  editor_->setFont(QuadroLabelFont(11));
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->addWidget(editor_, 1);
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    // setPlainText emits textChanged too; loading_ keeps a load from counting as the operator's
    // change.
    if (!loading_) modified_ = true;
  });
  connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
  connect(BCANCEL, &QPushButton::clicked, this, [this] { BCANCELClick(); });
}

bool TWinPCEDIT::Execute(const QString& fileName, const QString& templateName, const QString& title) {
  LAB_TITLE->setText(title.isEmpty() ? QStringLiteral(" Editor di testi ... ") : QLatin1Char(' ') + title + QLatin1Char(' '));
  // Kept for BOKClick, which saves to this name.
  fileName_ = fileName;
  LoadText(fileName, templateName);
  return exec() == QDialog::Accepted;
}

void TWinPCEDIT::LoadText(const QString& fileName, const QString& templateName) {
  loading_ = true;
  bool fromTemplate = false;
  editor_->setPlainText(LoadNotesText(fileName, templateName, &fromTemplate));
  loading_ = false;
  // Assigned rather than only set, so a change left from an earlier text does not carry over.
  modified_ = fromTemplate && !readOnly_;
}

void TWinPCEDIT::SetReadOnly(bool on) {
  readOnly_ = on;
  editor_->setReadOnly(on);
  // With the flag cleared, closing does not ask about a text that could not be saved.
  if (on) modified_ = false;
}

bool TWinPCEDIT::SaveText(const QString& fileName) {
  if (readOnly_) {
    ShowErrorBox(kReadOnlyDeclaration);
    return false;
  }
  const Outcome saved = SaveNotesText(fileName, editor_->toPlainText());
  if (!saved) {
    ShowErrorBox(saved.Message());  // the old notes stay; the window stays open
    return false;
  }
  // Reached only after a successful save; after a failed one the text still counts as changed and
  // closing still asks.
  modified_ = false;
  return true;
}

void TWinPCEDIT::BOKClick() {
  // An unchanged text closes without writing the file. A read-only one goes to SaveText even so,
  // to have the refusal shown.
  if ((modified_ || readOnly_) && !SaveText(fileName_)) return;
  // A close event arriving while accept runs passes without the question.
  accepting_ = true;
  accept();
  accepting_ = false;
}

// close and not reject, so that closeEvent can ask and keep the window open.
void TWinPCEDIT::BCANCELClick() { close(); }

void TWinPCEDIT::keyPressEvent(QKeyEvent* event) {
  // Left to QDialog, Esc would call reject directly.
  if (event->key() == Qt::Key_Escape && BCANCEL->isEnabled()) return BCANCELClick();
  if (event->key() == Qt::Key_F2 && BOK->isEnabled()) return BOKClick();
  QDialog::keyPressEvent(event);
}

void TWinPCEDIT::closeEvent(QCloseEvent* event) {
  if (!accepting_ && modified_ &&
      !AskConfirmation(QString::fromUtf8("Il testo è stato modificato\rUscire senza salvare?"), 0)) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TWinPCEDIT::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The years compare as text, which suits four digits: "2010" is past "2009", "2008" is not.
  if (ModelYear >= QLatin1String("2009")) editor_->setFixedWidth(741);
}

}  // namespace crv
