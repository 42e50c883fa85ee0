/*
 * Builds the progress window of a registry run and moves its texts and bars. The run calls it
 * between steps, and each showing ends by letting Qt paint, because a run working on the program's
 * own thread does not return to the event loop. The busy flag decides whether the window may
 * close.
 */
#include "exchange/windows/registry_run_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace crv {

TRegistryRunForm::TRegistryRunForm(const QString& caption, bool withSubjects, QWidget* parent)
    : QWidget(parent, Qt::Tool) {
  setWindowTitle(caption);
  auto* box = new QVBoxLayout(this);
  auto group = [&](QGroupBox*& g, const char* name, const QString& title, QLabel*& code, const char* codeName,
                   QLabel*& text, const char* textName) {
    g = new QGroupBox(title, this);
    g->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(g);
    code = new QLabel(g);
    code->setObjectName(QString::fromLatin1(codeName));
    code->setMinimumWidth(70);
    text = new QLabel(g);
    text->setObjectName(QString::fromLatin1(textName));
    row->addWidget(code);
    row->addWidget(text, 1);
    box->addWidget(g);
  };
  group(LAB_DITTA, "LAB_DITTA", QStringLiteral(" Ditta in elaborazione "), LAB_CODDITTA, "LAB_CODDITTA", LAB_RAGSOC,
        "LAB_RAGSOC");
  ProgressMain = new QProgressBar(this);
  ProgressMain->setObjectName("ProgressMain");
  box->addWidget(ProgressMain);
  // Without subjects LAB_SUB and ProgressSub stay null; the subject methods test them and do
  // nothing.
  if (withSubjects) {
    group(LAB_SUB, "LAB_SUB", QStringLiteral(" Cliente / fornitore in elaborazione "), LAB_CODCLI, "LAB_CODCLI",
          LAB_DESCLI, "LAB_DESCLI");
    ProgressSub = new QProgressBar(this);
    ProgressSub->setObjectName("ProgressSub");
    box->addWidget(ProgressSub);
  }
  resize(480, withSubjects ? 230 : 130);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void TRegistryRunForm::ShowCompany(const QString& code, const QString& name, int done, int total) {
  LAB_CODDITTA->setText(QLatin1Char(' ') + code);
  LAB_RAGSOC->setText(QLatin1Char(' ') + name);
  // The maximum goes first, since a QProgressBar ignores a value outside its range. With total 0
  // the maximum becomes 1, as a range of 0 to 0 would show Qt's endless bar; done 5 of 3 shows 3.
  ProgressMain->setMaximum(qMax(total, 1));
  ProgressMain->setValue(qBound(0, done, qMax(total, 1)));
  Breathe();
}

void TRegistryRunForm::ShowSubjectHeading(const QString& heading) {
  if (LAB_SUB) LAB_SUB->setTitle(heading);
}

void TRegistryRunForm::ShowSubject(const QString& code, const QString& name, int done, int total) {
  if (!ProgressSub) return;
  LAB_CODCLI->setText(QLatin1Char(' ') + code);
  LAB_DESCLI->setText(QLatin1Char(' ') + name);
  ProgressSub->setMaximum(qMax(total, 1));
  ProgressSub->setValue(qBound(0, done, qMax(total, 1)));
  Breathe();
}

// Input events stay queued, so a click or a key cannot start something else in the middle of the
// run.
void TRegistryRunForm::Breathe() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// A close() from the program is refused as well while busy, so the end of a run must clear the
// flag first.
void TRegistryRunForm::closeEvent(QCloseEvent* event) {
  if (busy_)
    event->ignore();
  else
    QWidget::closeEvent(event);
}

}  // namespace crv
