#pragma once
#include <QString>

namespace crv {

class RuzevControl;
class TDataSet;
class TField;

// A dataset tagged -1 has no row to show: reading clears the controls.
int DataSetTag(const TDataSet* dataSet);
void SetDataSetTag(const TDataSet* dataSet, int tag);

// A control whose name contains "_" is bound to no column.
bool IsUnboundName(const QString& name);

// The per-class conversion between a control and its column. False when
// the control's class has no conversion (it then counts as written or read
// by the caller) or the value cannot be converted (an exception).
bool ReadBoundControl(RuzevControl* control, TField* field);
bool WriteBoundControl(RuzevControl* control, TField* field);
// The cleared value of a control shown for a dataset without a row.
void ClearBoundControl(RuzevControl* control);

}  // namespace crv
