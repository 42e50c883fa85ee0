// How each class of data control reads and writes its column.
#include "data/field.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "framework/ruzev_control.h"
#include "framework/window_binding.h"

namespace crv {

bool ReadBoundControl(RuzevControl* control, TField* field) {
  if (auto* edit = dynamic_cast<TMEditStr*>(control)) {
    edit->SetValue(field->AsString().trimmed());
    return true;
  }
  // Controls of other classes are not bound.
  return true;
}

bool WriteBoundControl(RuzevControl* control, TField* field) {
  if (auto* edit = dynamic_cast<TMEditStr*>(control)) {
    field->SetAsString(edit->Value());
    return true;
  }
  return true;
}

void ClearBoundControl(RuzevControl* control) {
  if (auto* edit = dynamic_cast<TMEditStr*>(control)) edit->SetValue(QString());
}

}  // namespace crv
