#include "taxforms/windows/file_wait_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace crv {

TWinFileWait::TWinFileWait(const QString& path, std::function<bool(int ms)> finished, FileWaitCause cause,
                           QWidget* parent)
    : LetterButtonsBox(parent, Qt::Dialog | Qt::WindowTitleHint), finished_(std::move(finished)) {
  setObjectName("WinFileWait");
  setWindowTitle(QStringLiteral(" Attesa del file"));
  setModal(true);
  auto* root = new QVBoxLayout(this);
  const QString what = cause == FileWaitCause::HeldElsewhere
                           ? QStringLiteral(" è in uso da un altro posto di lavoro.\nAttendere, o Interrompi per rinunciare.")
                           : QStringLiteral(" non risponde.\nAttendere, o Interrompi per fermare il programma del quadro.");
  Testo = new QLabel(QStringLiteral("Il file ") + path + what, this);
  Testo->setObjectName("Testo");
  Testo->setWordWrap(true);
  Testo->setMinimumWidth(420);  // a path of the declaration's folders reads on a line or two
  root->addWidget(Testo);
  BSTOP = new QPushButton(QStringLiteral("&Interrompi"), this);
  BSTOP->setObjectName("BSTOP");
  BSTOP->setDefault(true);
  connect(BSTOP, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BSTOP);
  root->addLayout(buttons);
}

bool TWinFileWait::Wait() {
  if (finished_(0)) return true;
  // Sized to its text before it shows: a wrapped text sized by the window
  // manager keeps the box resizing, never painted.
  CentreOnScreen(this);
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [this] {
    if (finished_(0)) accept();
  });
  poll.start(50);
  return exec() == QDialog::Accepted;
}

}  // namespace crv
