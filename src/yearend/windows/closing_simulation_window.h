#pragma once
// TWinSIMULA ("Simulazione di chiusura"): the one-page estimate of the
// year's result (yearend/engine/closing_simulation.h); every change works
// the figures out again, nothing is written and there is nothing to
// confirm.
#include <map>

#include "framework/window_dialog.h"
#include "yearend/engine/closing_simulation.h"

namespace crv {

class TMEditNum;

class TWinSIMULA : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 309;
  explicit TWinSIMULA(QWidget* parent = nullptr);

  void InitDisplay() override;
  // The figures shown again after a change.
  void ShowFigures();

  std::map<QString, TMEditNum*> Fields;
  ClosingSimulation Simulation;
};

}  // namespace crv
