/*
 * Constructs a frame as both widget and control, then hands it the configuration.
 */
#include "framework/frame.h"

#include "framework/ruzev_conf.h"

namespace crv {

TFrame::TFrame(QWidget* parent, TRuzevConf* conf) : QFrame(parent), RuzevControl(this) { SetRuzevConf(conf); }

}  // namespace crv
