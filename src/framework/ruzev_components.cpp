#include "framework/ruzev_components.h"

#include "framework/frame.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit.h"
#include "framework/mmemo.h"
#include "framework/mradio_button.h"

namespace crv {

bool IsRuzevControl(const QObject* component) {
  // dynamic_cast rather than qobject_cast: a control asks while its own
  // constructor runs, when its most derived part does not exist yet.
  return dynamic_cast<const TMEdit*>(component) || dynamic_cast<const TMMemo*>(component) ||
         dynamic_cast<const TMCheckBox*>(component) || dynamic_cast<const TMRadioButton*>(component) ||
         dynamic_cast<const TMComboBox*>(component) || dynamic_cast<const TMDBGrid*>(component) ||
         dynamic_cast<const TFrame*>(component);
}

}  // namespace crv
