#pragma once
#include <QFrame>

#include "framework/ruzev_control.h"

namespace crv {

// A frame: a group of controls made once and placed in several windows. The
// window's controller counts it among its data controls (IsRuzevControl);
// the frame itself answers none of the mode messages, its own controls do.
class TFrame : public QFrame, public RuzevControl {
  Q_OBJECT
 public:
  explicit TFrame(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  void HandleModeMessage(int) override {}

 protected:
  void RunEntry() override {}
  void RunExit() override {}
};

}  // namespace crv
