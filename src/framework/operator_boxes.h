#pragma once
#include <QString>

#include <functional>
#include <QStringList>

#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

// The error box, the yes/no question and the wait box. Code at every layer
// calls the free routines below; the window framework installs the real
// windows at start-up, tests install a scripted implementation. With none
// installed (tools without a screen) errors go to stderr and every question
// answers its default.
class OperatorBoxes {
 public:
  virtual ~OperatorBoxes() = default;
  virtual void ErrorBox(const QString& text, int kind) = 0;
  // defaultAnswer 1 puts "Si" first (Enter answers yes); anything else "No".
  virtual bool Confirmation(const QString& text, int defaultAnswer) = 0;
  virtual void WaitBoxShow(const QString& text) = 0;
  virtual void WaitBoxClose() = 0;
};

// Installs the implementation (not owned); nullptr restores the headless one.
void InstallOperatorBoxes(OperatorBoxes* boxes);

bool ShowErrorBox(const QString& text, int kind = 0);
// A notice an engine handed back after its work: a job done in an
// information box, anything to check as a warning; in order, for a list.
void ShowNotice(const Notice& notice);
void ShowNotices(const Notices& notices);
// A failure's box: a busy company is said once per operation, as the
// operation answers it (data/busy_wait.h); any other failure as it is.
bool ShowErrorBox(const FailureText& failure, int kind = 0);
bool ShowErrorBox(const Outcome& failure, int kind = 0);
bool AskConfirmation(const QString& text, int defaultAnswer = 0);
void ShowWaitBox(const QString& text = QString());
void CloseWaitBox();

// Scripted boxes for tests: records every text (those of information
// boxes, kind 1, also apart), answers questions from a queue (then the
// fallback answer).
class ScriptedBoxes : public OperatorBoxes {
 public:
  ScriptedBoxes() { InstallOperatorBoxes(this); }
  ~ScriptedBoxes() override { InstallOperatorBoxes(nullptr); }
  void ErrorBox(const QString& text, int kind) override {
    errors << text;
    if (kind == 1) informations << text;
  }
  bool Confirmation(const QString& text, int) override {
    questions << text;
    if (asked) asked(text);
    return answers.isEmpty() ? fallbackAnswer : answers.takeFirst();
  }
  void WaitBoxShow(const QString& text) override { waits << text; }
  void WaitBoxClose() override {}

  QStringList errors, informations, questions, waits;
  QList<bool> answers;
  bool fallbackAnswer = false;
  // Runs while a question is on screen, before it is answered.
  std::function<void(const QString& question)> asked;
};

}  // namespace crv
