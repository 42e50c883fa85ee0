// Another workstation logging in: runs the log-in dialog of the program on
// an installation with the given operator, password and company, confirms
// it, and prints one line: "ok" or "refused", a tab, and the texts of the
// error boxes shown, joined by "|". Then it keeps its log-in until a line
// arrives on standard input.
#include <QApplication>
#include <QTimer>
#include <iostream>
#include <string>

#include "framework/operator_boxes.h"
#include "framework/medit_str.h"
#include "shell/startup/login_dialog.h"

using namespace crv;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) {
    std::cout << "usage: login_station <installation> <operator> <password> <company>" << std::endl;
    return 2;
  }
  ScriptedBoxes boxes;
  boxes.fallbackAnswer = false;
  TWinSelUser2009 dialog(args[1], {});
  QTimer::singleShot(0, &dialog, [&] {
    dialog.COD->SetValue(args[2]);
    dialog.PASSWORD->SetValue(args[3]);
    dialog.CODDITTA->SetValue(args[4]);
    dialog.BOKClick();
    if (dialog.ModalResult() != mrOk) dialog.SetModalResult(mrCancel);
  });
  const bool ok = dialog.Execute();
  std::cout << (ok ? "ok" : "refused") << '\t' << boxes.errors.join('|').toStdString() << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
